/*
 * Building blocks shared by the question screens: pick-only choice boxes, help icons, the left
 * strip and the status strip placed from the client area's height, the answer test behind Next,
 * and F1 help. tieRow records which help icon belongs to each answer control and to the icon
 * itself. The F1 shortcut made in the constructor walks up from the focused widget to the first
 * recorded widget and clicks its icon.
 */
#include "questionscreen.h"

#include "statusstrip.h"
#include "ui/helphook.h"
#include "ui/messagebox.h"
#include "ui/picture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QShortcut>

namespace {

// Status strip placement: with a client area 500 high, the strip's top is at 500 - 6 - 62 = 432
// and the button row's top at 432 - 40 = 392.
constexpr int stripX = 106;
constexpr int stripWidth = 676;
constexpr int stripHeight = 62;
constexpr int bottomMargin = 6;
constexpr int buttonGap = 40;

} // namespace

QuestionScreen::QuestionScreen(ScreenId id)
    : Screen(id, windowSize)
{
    // The shortcut is a child of the screen and is deleted with it.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &QuestionScreen::openFocusedHelp);
}

bool QuestionScreen::answerQuestions(const std::vector<Asked>& asked, bool& nextform)
{
    for (const Asked& a : asked) {
        // A box never chosen has empty text, because fill leaves its index at -1.
        if (a.box->currentText().isEmpty()) {
            nextform = false;
            MessageBox::warning(this, a.message);
            return false;
        }
        // The answer is kept as the entry's position in its list, which showAnswer later uses to
        // choose the entry again.
        assessment().choice(a.question) = a.box->currentIndex();
        // With an empty list of boxes nextform keeps its value and the test returns true.
        nextform = true;
    }
    return true;
}

void QuestionScreen::fill(QComboBox* box, codes::ChoiceList list)
{
    box->clear();
    box->addItems(codes::entries(list));
    // Index -1 leaves the text empty, which answerQuestions reads as unanswered.
    box->setCurrentIndex(-1);
}

void QuestionScreen::showAnswer(QComboBox* box, Question question, const Assessment& answers)
{
    const int index = answers.choice(question);
    // A saved index outside the list, such as 7 in a five-entry list or any negative one, shows no
    // choice, so the question must be answered again.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

QComboBox* QuestionScreen::choiceBox(const QString& objectName, const QRect& geometry)
{
    auto* box = new QComboBox(client());
    box->setObjectName(objectName);
    box->setEditable(false);
    box->setGeometry(geometry);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

Picture* QuestionScreen::helpIcon(const QString& objectName, const QRect& geometry, std::function<void()> handler)
{
    auto* icon = new Picture(objectName, QStringLiteral(":/art/help.svg"), geometry, client());
    icon->setCursor(Qt::PointingHandCursor);
    icon->setKeyboardClickable(true);
    // The handler is moved into the lambda; tying the connection to this screen stops it once the
    // screen is deleted.
    connect(icon, &Picture::clicked, this, [handler = std::move(handler)] { handler(); });
    return icon;
}

Picture* QuestionScreen::helpIcon(const QString& objectName, const QRect& geometry, const QString& helpPage)
{
    return helpIcon(objectName, geometry, [helpPage] { openHelpPage(helpPage); });
}

Picture* QuestionScreen::leftStrip(const QString& resource)
{
    // The strip spans the client's full height, is not masked, and is lowered behind the screen's
    // other children.
    auto* strip = new Picture(QStringLiteral("Image2"), resource, QRect(0, 0, 96, client()->height()), client(), false);
    strip->lower();
    return strip;
}

QLabel* QuestionScreen::valueBox(const QString& objectName, const QString& text, const QRect& geometry)
{
    QLabel* box = label(objectName, text, geometry);
    box->setFrameShape(QFrame::Box);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

StatusStrip* QuestionScreen::statusStrip(int step)
{
    auto* strip = new StatusStrip(step, client());
    strip->setGeometry(stripX, client()->height() - bottomMargin - stripHeight, stripWidth, stripHeight);
    return strip;
}

int QuestionScreen::buttonRowY() const
{
    return client()->height() - bottomMargin - stripHeight - buttonGap;
}

void QuestionScreen::tieRow(QLabel* question, std::initializer_list<QWidget*> answers, Picture* icon)
{
    const QString words = question->text().trimmed();
    // The label's buddy is the first answer, so answers must not be empty.
    question->setBuddy(*answers.begin());
    for (QWidget* answer : answers) {
        // Option buttons carry their own captions; the question is what they answer.
        if (qobject_cast<QAbstractButton*>(answer))
            answer->setAccessibleDescription(words);
        else
            answer->setAccessibleName(words);
        if (icon)
            m_helpOf.insert(answer, icon);
    }
    if (!icon)
        return;
    icon->setAccessibleName(QStringLiteral("More Info: ") + words);
    // The icon maps to itself so F1 works while the icon has the focus.
    m_helpOf.insert(icon, icon);
}

void QuestionScreen::openFocusedHelp()
{
    // Climbing through parents lets focus on a widget nested inside a recorded control still find
    // its help; the walk stops at the screen.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (Picture* icon = m_helpOf.value(w)) {
            // A hidden icon makes F1 do nothing, and the search still ends here rather than trying
            // widgets further up.
            if (icon->isVisible())
                Q_EMIT icon->clicked();
            return;
        }
    }
}
