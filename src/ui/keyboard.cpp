/*
 * Gives a window its meaning for Enter through a single EnterPresses filter per window, found
 * among the window's children or created on first use. Because of this, useEnter and
 * setDefaultButton can be called in any order, and more than once, without adding filters. The
 * filter clicks the focused push button of that window, otherwise the stored default button.
 */
#include "keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace keyboard {

namespace {

// Watches the window for the Enter presses that no control of it took.
class EnterPresses : public QObject
{
public:
    explicit EnterPresses(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("enterPresses"));
        window->installEventFilter(this);
    }

    void setButton(QPushButton* button) { m_button = button; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The keypad flag is masked off so that the keypad's Enter counts; any other modifier,
        // such as Ctrl, leaves the press to others.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QPushButton* target = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // A focused button that belongs to another window is ignored, and the default button is
        // used instead.
        if (!target || target->window() != m_window)
            target = m_button;
        if (!target || !target->isVisible() || !target->isEnabled())
            return false;
        target->click();
        // Returning true consumes the press once a button has been clicked.
        return true;
    }

private:
    QWidget* m_window;
    // A QPointer turns null when the button is deleted, so a destroyed default is caught by the
    // null check below.
    QPointer<QPushButton> m_button;
};

EnterPresses* enterPresses(QWidget* window)
{
    for (QObject* child : window->children()) {
        // dynamic_cast is needed here because EnterPresses has no Q_OBJECT, so qobject_cast cannot
        // recognise it.
        if (auto* found = dynamic_cast<EnterPresses*>(child))
            return found;
    }
    return new EnterPresses(window);
}

} // namespace

void useEnter(QWidget* window)
{
    enterPresses(window);
}

void setDefaultButton(QWidget* window, QPushButton* button)
{
    enterPresses(window)->setButton(button);
}

} // namespace keyboard
