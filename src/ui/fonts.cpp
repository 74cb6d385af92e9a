/*
 * Builds the interface font at the given point size and weight.
 */
#include "fonts.h"

QFont uiFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
