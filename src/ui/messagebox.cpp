/*
 * Funnels every message box through show. Outside test mode, show builds a QMessageBox with the
 * requested buttons and maps the clicked one back to a MessageBox::Button. In test mode, it
 * records the request together with the rectangle the box would be centred over, and returns an
 * armed answer or a default. The convenience functions only fix the title, icon, buttons and
 * default button. ownerWindow picks the parent's window if it is shown, else the active window,
 * else the first shown top-level window or dialog, and placeOver turns that choice into a
 * rectangle. All test state lives in one static struct: setTestMode resets it, while clear empties
 * it but leaves the mode as it is.
 */
#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>

namespace {

struct TestState
{
    bool on = false;
    QList<MessageBox::Button> answers;
    QList<MessageBox::Shown> shown;
    int unanswered = 0;
};

TestState& test()
{
    static TestState state;
    return state;
}

// NoIcon, like any value not listed, falls through to the final return.
QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information:
        return QMessageBox::Information;
    case MessageBox::Warning:
        return QMessageBox::Warning;
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::Critical:
        return QMessageBox::Critical;
    case MessageBox::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString MessageBox::programTitle()
{
    return QStringLiteral("Quorlan");
}

MessageBox::Button MessageBox::warning(QWidget* parent, const QString& text)
{
    return show(parent, Warning, QStringLiteral("Warning"), text, Ok, Ok);
}

MessageBox::Button MessageBox::information(QWidget* parent, const QString& text, Icon icon, const QString& title)
{
    return show(parent, icon, title, text, Ok, Ok);
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& title, const QString& text, Icon icon)
{
    return show(parent, icon, title, text, Yes | No, Yes);
}

MessageBox::Button MessageBox::choose(QWidget* parent, const QString& title, const QString& text, Icon icon,
                                      int buttons, Button defaultButton)
{
    return show(parent, icon, title, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::show(QWidget* parent, Icon icon, const QString& title, const QString& text, int buttons,
                                    Button defaultButton)
{
    if (test().on) {
        // An armed answer is returned as it stands, even when the box has no such button.
        test().shown.append({icon, title, text, buttons, placeOver(parent)});
        if (!test().answers.isEmpty())
            return test().answers.takeFirst();
        // For example, a warning has Ok and returns it without being counted. An unarmed question
        // with Yes and No is counted as unanswered and returns No.
        if (buttons & Ok)
            return Ok;
        ++test().unanswered;
        return (buttons & Cancel) ? Cancel : No;
    }
    // Qt centres a box over its parent's window, which must therefore be one on screen.
    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, ownerWindow(parent));
    // The order of this table is the order in which the buttons are added. Entries with a text
    // become custom buttons with the given role, and the others become Qt's standard buttons.
    const struct
    {
        Button button;
        QMessageBox::StandardButton standard;
        const char* text;
        QMessageBox::ButtonRole role;
    } kinds[] = {{Ok, QMessageBox::Ok, nullptr, QMessageBox::AcceptRole},
                 {Yes, QMessageBox::Yes, nullptr, QMessageBox::YesRole},
                 {No, QMessageBox::No, nullptr, QMessageBox::NoRole},
                 {Overwrite, QMessageBox::NoButton, "&Overwrite", QMessageBox::AcceptRole},
                 {SaveAsNew, QMessageBox::NoButton, "Save as &new", QMessageBox::AcceptRole},
                 {Cancel, QMessageBox::Cancel, nullptr, QMessageBox::RejectRole}};
    QList<std::pair<QAbstractButton*, Button>> added;
    for (const auto& kind : kinds) {
        if (!(buttons & kind.button))
            continue;
        QAbstractButton* button =
            kind.text ? box.addButton(QString::fromLatin1(kind.text), kind.role) : box.addButton(kind.standard);
        added.append({button, kind.button});
        if (kind.button == defaultButton)
            box.setDefaultButton(qobject_cast<QPushButton*>(button));
        // When a box has both No and Cancel, Cancel comes later in the table, so it ends up as the
        // Escape button.
        if (kind.button == Cancel || kind.button == No)
            box.setEscapeButton(button);
    }
    // Blocks in a modal loop until the box closes.
    box.exec();
    for (const auto& [button, answer] : added) {
        if (box.clickedButton() == button)
            return answer;
    }
    // Used when no added button matches what was clicked. It falls back to Cancel, then No, then
    // Ok.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

QWidget* MessageBox::ownerWindow(QWidget* parent)
{
    // A hidden parent window does not qualify, since a window that is still opening is not yet in
    // its place.
    if (parent && parent->window()->isVisible())
        return parent->window();
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only plain windows and dialogs qualify, skipping visible popups and tool tips; the first
        // in Qt's top-level list wins.
        if (window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            return window;
    }
    return nullptr;
}

QRect MessageBox::placeOver(QWidget* parent)
{
    if (const QWidget* owner = ownerWindow(parent))
        return owner->frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen at all, an empty rectangle is recorded.
    return screen ? screen->availableGeometry() : QRect();
}

void MessageBox::setTestMode(bool on)
{
    test() = TestState{};
    test().on = on;
}

bool MessageBox::testMode()
{
    return test().on;
}

void MessageBox::armAnswers(const QList<Button>& answers)
{
    test().answers.append(answers);
}

int MessageBox::unusedAnswers()
{
    return int(test().answers.size());
}

int MessageBox::unansweredQuestions()
{
    return test().unanswered;
}

QList<MessageBox::Shown> MessageBox::shown()
{
    return test().shown;
}

QStringList MessageBox::shownTexts()
{
    QStringList texts;
    for (const Shown& box : test().shown)
        texts << box.text;
    return texts;
}

void MessageBox::clear()
{
    test().shown.clear();
    // Unlike setTestMode, this keeps the test mode unchanged.
    test().answers.clear();
    test().unanswered = 0;
}
