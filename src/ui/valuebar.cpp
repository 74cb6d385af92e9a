#include "valuebar.h"

#include <QPainter>
#include <QStyleOption>

ValueBar::ValueBar(const QString& objectName, int maximum, QWidget* parent, Qt::Orientation orientation)
    : QScrollBar(orientation, parent)
{
    setObjectName(objectName);
    setRange(0, maximum);
    setFocusPolicy(Qt::StrongFocus);
    // A scroll bar's keys move the view it scrolls (Left adds); a bar that answers a question moves
    // as a slider does, Right and Up towards the larger value. A page turner keeps Down for the next page.
    if (orientation == Qt::Horizontal)
        setInvertedControls(false);
}

void ValueBar::setValueText(std::function<QString(int)> text)
{
    m_text = std::move(text);
}

QString ValueBar::valueText() const
{
    return m_text ? m_text(value()) : QString::number(value());
}

void ValueBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    // The style draws no focus on a scroll bar; as the styles do for other controls, the outline
    // shows once the keyboard has moved the focus.
    QStyleOption option;
    option.initFrom(this);
    if (!(option.state & QStyle::State_HasFocus) || !(option.state & QStyle::State_KeyboardFocusChange))
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
