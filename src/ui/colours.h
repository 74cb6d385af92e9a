#pragma once

#include <QColor>

class QLabel;

// Text colours that stay legible whatever palette the desktop gives the program.
namespace colours {

// The WCAG 2 contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `wanted`, made lighter (on a dark background) or darker (on a light one) with its hue kept, just
// enough to reach `ratio` against `background`; unchanged when it reaches it already.
QColor readableOn(const QColor& wanted, const QColor& background, double ratio);

// The ratio the program asks of the text it colours itself (headings, links): WCAG's for large text
// and for parts of a user interface. Text in the palette's own colours is left to the palette.
inline constexpr double ownColourRatio = 3.0;

// Colours the label's text in `wanted` (the palette's highlight when `wanted` is invalid), made
// readable on what the label stands on (ownColourRatio), now and again whenever the application's
// palette changes, as when the desktop turns dark while the program runs.
void colourText(QLabel* label, const QColor& wanted = QColor());

} // namespace colours
