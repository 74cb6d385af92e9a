#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Every message box of the program goes through here. A test switches it to test mode, arms the
// answers it wants and reads back what was shown; no modal loop runs then.
class MessageBox
{
public:
    enum Button { NoButton = 0x0, Ok = 0x1, Yes = 0x2, No = 0x4, Overwrite = 0x8, SaveAsNew = 0x10, Cancel = 0x20 };
    enum Icon { NoIcon, Information, Warning, Question, Critical };

    // The program's title, used as caption of informational boxes.
    static QString programTitle();

    // "Warning", exclamation icon, OK: the box of every failed check.
    static Button warning(QWidget* parent, const QString& text);
    // Program title (or the given title), one OK button.
    static Button information(QWidget* parent, const QString& text, Icon icon = Information,
                              const QString& title = programTitle());
    // Yes and No buttons.
    static Button question(QWidget* parent, const QString& title, const QString& text, Icon icon);
    // A question whose answers Yes and No cannot word: any of Overwrite ("Overwrite"), SaveAsNew
    // ("Save as new") and Cancel, in that order; Escape and closing the box answer Cancel.
    static Button choose(QWidget* parent, const QString& title, const QString& text, Icon icon, int buttons,
                         Button defaultButton);
    static Button show(QWidget* parent, Icon icon, const QString& title, const QString& text, int buttons,
                       Button defaultButton);

    struct Shown
    {
        Icon icon;
        QString title;
        QString text;
        int buttons;
        // The rectangle, in screen coordinates, that the box is centred over.
        QRect over;
    };

    // Where a box with this parent is centred: over the parent's window once it is on screen. A
    // window still opening is hidden and not yet in its place, so a box raised from its load steps
    // is centred over the program's window that is on screen, or over the screen itself when none
    // is (where every window of the program opens, centred). Null stands for the screen.
    static QWidget* ownerWindow(QWidget* parent);
    static QRect placeOver(QWidget* parent);

    // Test mode: boxes are recorded instead of shown; each box takes the next armed answer, or OK
    // when it has an OK button. A box without OK and with no armed answer is recorded as unanswered
    // (and answers Cancel, or No).
    static void setTestMode(bool on);
    static bool testMode();
    static void armAnswers(const QList<Button>& answers);
    static int unusedAnswers();
    static int unansweredQuestions();
    static QList<Shown> shown();
    static QStringList shownTexts();
    static void clear();
};
