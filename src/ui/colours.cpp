/*
 * Computes the WCAG relative luminance and contrast ratio of colours, and moves a wanted colour's
 * HSL lightness step by step until it reaches a contrast ratio against a background. TextColour is
 * created as a child of a label, so it is deleted with the label. It sets the label's WindowText
 * and Highlight roles to the result of readableOn, and does so again whenever the label receives a
 * palette change. Each call to colourText creates one more of these objects.
 */
#include "colours.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace colours {

namespace {

double channel(double value)
{
    // Linearises one sRGB channel given in 0..1. Values up to 0.04045 lie on the straight segment,
    // and the rest follow the 2.4 power curve. For example, 0.5 becomes ((0.5 + 0.055) /
    // 1.055)^2.4 ≈ 0.214.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    // Converting to RGB first lets colours held in HSL or another spec give their proper red,
    // green and blue fractions.
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to each side keeps the ratio finite for pure black. Black against white gives
    // (1 + 0.05) / (0 + 0.05) = 21, and swapping a and b gives the same result.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, double ratio)
{
    if (contrastRatio(wanted, background) >= ratio)
        return wanted;
    // Decides the direction of the search: lighten on a background darker than luminance 0.18,
    // darken on any other.
    const bool darkBackground = luminance(background) < 0.18;
    const QColor hsl = wanted.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    const float step = darkBackground ? 0.01F : -0.01F;
    // A hundred steps of 0.01 span the whole lightness range from any start, and the clamp holds
    // later candidates at 0 or 1. For example, lightness 0.40 on a dark background tries 0.41
    // first, then 0.42, and so on.
    for (int i = 0; i < 100; ++i) {
        lightness = std::clamp(lightness + step, 0.0F, 1.0F);
        // Hue, saturation and alpha are kept, so only the lightness changes.
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness, wanted.alphaF());
        if (contrastRatio(candidate, background) >= ratio)
            return candidate.toRgb();
    }
    // Reached when no lightness gives the ratio; plain white or black is the most contrasting
    // colour on that side.
    return darkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace colours

namespace colours {

namespace {

// The window colour behind a widget: that of the nearest widget that sets a palette of its own (a
// white help page, say), else the application's.
QColor backgroundOf(const QWidget* widget)
{
    // Starts at the parent, so the label's own palette, which apply sets, is never mistaken for
    // its background.
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetPalette) && w->palette().isBrushSet(QPalette::Active, QPalette::Window))
            return w->palette().color(QPalette::Window);
    }
    // Takes the application palette for this widget's class when no ancestor sets a window colour.
    return QApplication::palette(widget).color(QPalette::Window);
}

// Parented to the label, so it lives and dies with it.
class TextColour : public QObject
{
public:
    TextColour(QLabel* label, const QColor& wanted)
        : QObject(label)
        , m_label(label)
        , m_wanted(wanted)
    {
        label->installEventFilter(this);
        apply();
    }

protected:
    // A change of the application's palette reaches a window's controls as a change of their own.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // m_applying skips the PaletteChange that the label's own setPalette in apply sends;
        // without it, apply would call itself without end.
        if (watched == m_label && !m_applying &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
            apply();
        // Never consumes the event, so the label still handles its palette change.
        return false;
    }

private:
    void apply()
    {
        // The rollback puts m_applying back to false when apply returns, whichever way it returns.
        const QScopedValueRollback<bool> applying(m_applying, true);
        // An invalid wanted colour is resolved again on every apply, so the text follows the
        // highlight of whichever palette is current.
        const QColor wanted = m_wanted.isValid() ? m_wanted : QApplication::palette(m_label).color(QPalette::Highlight);
        const QColor colour = readableOn(wanted, backgroundOf(m_label), ownColourRatio);
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Highlight, colour);
        m_label->setPalette(palette);
    }

    QLabel* m_label;
    QColor m_wanted;
    bool m_applying = false;
};

} // namespace

void colourText(QLabel* label, const QColor& wanted)
{
    new TextColour(label, wanted);
}

} // namespace colours
