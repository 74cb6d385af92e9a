#pragma once

#include <QString>
#include <functional>

// The wizard opens factor help pages without knowing the help windows: the program registers how a
// page is opened, and a screen asks for it by the page's objectName (for example "picslope").
void setHelpPageOpener(std::function<void(const QString& pageName)> opener);
void openHelpPage(const QString& pageName);
