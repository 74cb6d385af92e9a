/*
 * Turns mouse and key events on one widget into clicked() through an event filter that the
 * constructor installs on it, the handler parented to that widget.
 */
#include "clickhandler.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

ClickHandler::ClickHandler(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
}

bool ClickHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Every press is taken, but only a left press arms the click.
        m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        event->accept();
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press dragged out and released outside the widget doesn't click, nor does a right
        // release after a left press.
        const bool click =
            m_pressed && mouse->button() == Qt::LeftButton && m_widget->rect().contains(mouse->position().toPoint());
        m_pressed = false;
        event->accept();
        if (click)
            Q_EMIT clicked();
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Keys act only while the widget takes focus, as ClickableAccessible offers its press;
        // other keys pass on.
        if (m_widget->focusPolicy() != Qt::NoFocus &&
            (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            event->accept();
            Q_EMIT clicked();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
