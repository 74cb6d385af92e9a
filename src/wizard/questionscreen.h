#pragma once

#include "engine/answers.h"
#include "ui/screen.h"

#include <QHash>
#include <QRect>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class Picture;
class StatusStrip;

// Where the parts of a question row sit, from the row's top edge: the question at the left, the
// answer in the middle and the help icon at the right.
namespace questionrow {

inline constexpr int labelX = 110;
inline constexpr int answerX = 395;
inline constexpr int answerWidth = 320;
inline constexpr int iconX = 736;

inline QRect question(int y)
{
    return QRect(labelX, y, answerX - labelX - 10, 24);
}

inline QRect answer(int y)
{
    return QRect(answerX, y, answerWidth, 24);
}

inline QRect icon(int y)
{
    return QRect(iconX, y + 1, 22, 22);
}

} // namespace questionrow

// What the three question screens (land features, nutrient management, pasture management) share:
// pick-only choice boxes filled from the engine's lists, help icons, the left picture strip, the
// answer test of "Next" and the reading of the saved paddock's farmCode row.
class QuestionScreen : public Screen
{
    Q_OBJECT
public:
    // The question screens measure 792 by 546, menu bar included.
    static constexpr QSize windowSize{792, 546};

    explicit QuestionScreen(ScreenId id);

    // Empties a box and fills it with a list; no entry is chosen and the text is empty.
    static void fill(QComboBox* box, codes::ChoiceList list);
    // Shows an assessment's answer to a question: its entry chosen, or none.
    static void showAnswer(QComboBox* box, Question question, const Assessment& assessment);

protected:
    // One choice box tested by "Next": its question and the message when it is empty.
    struct Asked
    {
        QComboBox* box;
        Question question;
        QString message;
    };

    // Tests the boxes in order. Each box holding an answer writes it into the assessment in progress
    // and sets nextform; the first empty box clears nextform, shows its message and stops the test
    // (answers written before it stay written). True when every box held an answer.
    bool answerQuestions(const std::vector<Asked>& asked, bool& nextform);
    Assessment& assessment() { return state().assessment; }

    // A choice box that offers its entries only: no typed text can reach the codes.
    QComboBox* choiceBox(const QString& objectName, const QRect& geometry);
    // A small help icon that opens a page of the factor help window, or runs its own handler.
    Picture* helpIcon(const QString& objectName, const QRect& geometry, std::function<void()> handler);
    Picture* helpIcon(const QString& objectName, const QRect& geometry, const QString& helpPage);
    // The decorative strip down the left edge.
    Picture* leftStrip(const QString& resource);
    // A bordered value box with centred text.
    QLabel* valueBox(const QString& objectName, const QString& text, const QRect& geometry);
    // The wizard's progress along the bottom edge, and the top of the row of buttons above it.
    StatusStrip* statusStrip(int step);
    int buttonRowY() const;
    // Ties a question's label to the controls that answer it and to its help icon: the label names
    // them to assistive technology, the icon is named after the question, and F1 on any of them
    // opens the help as the icon does. A question without help has no icon (null).
    void tieRow(QLabel* question, std::initializer_list<QWidget*> answers, Picture* icon);

private:
    // F1: the help of the question whose control has the focus, where it has one.
    void openFocusedHelp();

    QHash<QWidget*, Picture*> m_helpOf;
};
