#pragma once

#include <QFont>

// The font the layouts were drawn for (Liberation Sans, metric-compatible with the original), at a
// point size.
QFont uiFont(double pointSize = 8.25, bool bold = false);
