/*
 * Supplies the pieces the help windows are built from: a white, grey-bordered page, a push button
 * that wraps its caption, plain wrapped text labels, and a heading colour taken from
 * colours::colourText. WrapButton answers layout queries from the same inset rectangle it paints
 * its caption into, so the height a layout grants matches the lines drawn.
 */
#include "helpwidgets.h"

#include "ui/colours.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

const QColor panelBorder(0xa9, 0xb4, 0xbd);
// The height every WrapButton gets at least, even with a one-line caption.
constexpr int buttonMinimumHeight = 25;
constexpr int captionMarginX = 6;
constexpr int captionMarginY = 4;

} // namespace

HelpPanel::HelpPanel(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    // The page is white under every palette, so its texts are dark under every palette too.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
}

void HelpPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(panelBorder);
    // Shrinking by one pixel keeps the right and bottom border lines inside the widget; without it
    // they would fall just outside and not show.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

WrapButton::WrapButton(const QString& objectName, const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setObjectName(objectName);
    // Enter belongs to the window's default button, whichever page button has the focus.
    setAutoDefault(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrapButton::textRect(const QRect& within) const
{
    return within.adjusted(captionMarginX, captionMarginY, -captionMarginX, -captionMarginY);
}

int WrapButton::heightForWidth(int width) const
{
    // The caption is measured in the same inset box paintEvent draws into, with a tall box so
    // wrapping is limited only by width.
    const QRect bounds =
        fontMetrics().boundingRect(textRect(QRect(0, 0, width, 1000)), Qt::AlignCenter | Qt::TextWordWrap, text());
    // Adds both vertical margins and two more pixels. For example, a caption 13 pixels high needs
    // 23, so the minimum of 25 applies; 26 pixels across two lines need 36.
    return std::max(buttonMinimumHeight, bounds.height() + 2 * captionMarginY + 2);
}

QSize WrapButton::sizeHint() const
{
    // Width for the whole trimmed caption on one line, plus both margins and 16 more. A 100-pixel
    // caption hints 128, leaving 116 for text, so it stays on one line; trailing blanks add
    // nothing.
    const int width = fontMetrics().horizontalAdvance(text().trimmed()) + 2 * captionMarginX + 16;
    return {width, heightForWidth(width)};
}

QSize WrapButton::minimumSizeHint() const
{
    return {40, buttonMinimumHeight};
}

void WrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With the text cleared, the style draws only the button frame, and the wrapped caption is
    // drawn over it instead.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = textRect(rect());
    // Shifts the caption one pixel right and down while pressed.
    painter.drawItemText(area.translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter | Qt::TextWordWrap,
                         palette(), isEnabled(), text(), QPalette::ButtonText);
}

QLabel* helpText(const QString& objectName, const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text, so runs of blanks in help strings reach the screen as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void useHighlightColour(QLabel* label)
{
    colours::colourText(label);
}
