#pragma once

#include <QString>

// Opens the factor help window frmTip at the page with the given objectName (for example "picslope"),
// with that page the only one visible, without blocking the caller.
void showHelpPage(const QString& pageName);
