/*
 * Asks the pasture-management questions: two code lists, a ground-cover bar with a number beside
 * it, and a YES/NO irrigation pair whose choice is copied into a hidden label. loadSteps fills the
 * lists and chooses NO. It then shows the saved assessment when chkLoadDaily is raised, and blanks
 * the answers otherwise. "Go to Report" lets answerQuestions handle the two list answers, then
 * copies the bar value and the label's irrigation word into the assessment in progress before the
 * report is shown. "Back" returns to the beef/sheep or the dairy screen, by enterprise.
 */
#include "frmdaily.h"

#include "ui/keyboard.h"
#include "ui/picture.h"
#include "ui/valuebar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using codes::ChoiceList;
using namespace questionrow;

namespace {

// Top y of each question row; question(), answer() and icon() take it to place the row's label,
// answer widget and help icon, so the four rows stand 60 to 70 pixels apart.
constexpr int rowRate = 90;
constexpr int rowPasture = 150;
constexpr int rowCover = 210;
constexpr int rowIrrigation = 280;

// Each is paired with its box in goToReport and handed to answerQuestions with it.
const QString msgRate = QStringLiteral("Please select your choice from the Stocking rate box!");
const QString msgPasture = QStringLiteral("Please select your choice from the Dominant Pasture box!");

const QString yesWord = irrigationWord(Irrigation::Yes);
const QString noWord = irrigationWord(Irrigation::No);
// What the irrigation label holds before the user has chosen.
const QString untouchedWord = irrigationWord(Irrigation::Untouched);

// The irrigation answer the hidden label records.
Irrigation irrigationOf(const QString& word)
{
    // Text that matches none of the three words, an empty label among them, reads as Untouched,
    // the same as no choice.
    for (Irrigation answer : {Irrigation::Yes, Irrigation::No, Irrigation::Untouched}) {
        if (word == irrigationWord(answer))
            return answer;
    }
    return Irrigation::Untouched;
}

} // namespace

frmdaily::frmdaily()
    : QuestionScreen(ScreenId::frmdaily)
{
    QMenu* menu = addMenu(QStringLiteral("menufunction"), QStringLiteral("Function"));
    addItem(menu, QStringLiteral("menuInstruct"), QStringLiteral("Instructions"), [this] { openInstructions(); });
    addItem(menu, QStringLiteral("menusummary"), QStringLiteral("See Summary"), [this] { openSummary(); });
    addItem(menu, QStringLiteral("menureset"), QStringLiteral("Reset Page"), [this] { pageReset(); });
    addItem(menu, QStringLiteral("menustart"), QStringLiteral("Restart Program"), [this] { restartProgram(); });
    addTopLevelItem(QStringLiteral("menuexit"), QStringLiteral("Exit"), [this] { exitProgram(); });
    fitWindow(windowSize);

    Image2 = leftStrip(QStringLiteral(":/art/strip_pasture.svg"));
    Label1 = heading(QStringLiteral("Label1"), QStringLiteral("Pasture management"), QRect(196, 8, 400, 40));
    Label8 = label(QStringLiteral("Label8"), QStringLiteral("More Info"), QRect(718, 60, 70, 18));

    QLabel* rateQuestion = label(QStringLiteral("Label2"), QStringLiteral("Stocking rate/ha"), question(rowRate));
    cborate = choiceBox(QStringLiteral("cborate"), answer(rowRate));
    imgStockingrate = helpIcon(QStringLiteral("imgStockingrate"), icon(rowRate), QStringLiteral("picStockingrate"));
    // tieRow joins a row's question label, its answer widgets and its help icon; the irrigation
    // row passes no icon.
    tieRow(rateQuestion, {cborate}, imgStockingrate);

    QLabel* pastureQuestion = label(QStringLiteral("Label3"), QStringLiteral("Pasture type"), question(rowPasture));
    cbodominant = choiceBox(QStringLiteral("cbodominant"), answer(rowPasture));
    imgPasture = helpIcon(QStringLiteral("imgPasture"), icon(rowPasture), QStringLiteral("picPasture"));
    tieRow(pastureQuestion, {cbodominant}, imgPasture);

    QLabel* coverQuestion = label(QStringLiteral("Label4"), QStringLiteral("Ground cover (%)"), question(rowCover));
    lblStatus = valueBox(QStringLiteral("lblStatus"), QStringLiteral("0"), QRect(answerX, rowCover, 50, 22));
    auto* coverBar = new ValueBar(QStringLiteral("hscover"), codes::coverMaximum, client());
    coverBar->setValueText([](int value) { return QString::number(value) + QLatin1Char('%'); });
    hscover = coverBar;
    hscover->setGeometry(answerX + 60, rowCover + 2, answerWidth - 60, 17);
    hscover->setSingleStep(1);
    hscover->setPageStep(5);
    // The number box follows the bar as it moves: the bar's own text carries the percent sign, the
    // box shows the bare number that the saved answer uses.
    connect(hscover, &QScrollBar::valueChanged, this,
            [this](int value) { lblStatus->setText(QString::number(value)); });
    label(QStringLiteral("Label5"), QStringLiteral("0%"), QRect(answerX + 60, rowCover + 20, 40, 16));
    QLabel* farEnd = label(QStringLiteral("Label6"), QStringLiteral("100%"),
                           QRect(answerX + answerWidth - 40, rowCover + 20, 40, 16));
    // Right-aligned so that "100%" ends under the bar's right end, at answerX + answerWidth.
    farEnd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imgGroundCover = helpIcon(QStringLiteral("imgGroundCover"), icon(rowCover), QStringLiteral("picGroundCover"));
    tieRow(coverQuestion, {hscover}, imgGroundCover);

    QLabel* irrigationQuestion = label(QStringLiteral("Label7"), QStringLiteral("Irrigation"), question(rowIrrigation));
    lblirrigation = label(QStringLiteral("lblirrigation"), untouchedWord, QRect(answerX + 200, rowIrrigation, 60, 20));
    lblirrigation->hide();
    // The group keeps YES and NO exclusive: checking one unchecks the other.
    auto* irrigationGroup = new QButtonGroup(this);
    optyes = new QRadioButton(QStringLiteral("YES"), client());
    optyes->setObjectName(QStringLiteral("optyes"));
    optyes->setGeometry(answerX, rowIrrigation + 2, 70, 20);
    optno = new QRadioButton(QStringLiteral("NO"), client());
    optno->setObjectName(QStringLiteral("optno"));
    optno->setGeometry(answerX + 100, rowIrrigation + 2, 70, 20);
    irrigationGroup->addButton(optyes);
    irrigationGroup->addButton(optno);
    // Saving reads the answer from the hidden label; a click on the chosen option counts as a choice too.
    for (QRadioButton* option : {optyes, optno}) {
        const QString word = option == optyes ? yesWord : noWord;
        connect(option, &QRadioButton::toggled, this, [this, word](bool on) {
            if (on)
                lblirrigation->setText(word);
        });
        connect(option, &QRadioButton::clicked, this, [this, word] { lblirrigation->setText(word); });
    }
    tieRow(irrigationQuestion, {optyes, optno}, nullptr);

    cmdback =
        button(QStringLiteral("cmdback"), QStringLiteral("Back"), QRect(500, buttonRowY(), 90, 30), [this] { back(); });
    cmdReport = button(QStringLiteral("cmdReport"), QStringLiteral("Go to Report"), QRect(605, buttonRowY(), 110, 30),
                       [this] { goToReport(); });
    status = statusStrip(4);
    keyboard::setDefaultButton(this, cmdReport);
}

void frmdaily::loadSteps()
{
    fill(cborate, ChoiceList::StockingRate);
    fill(cbodominant, ChoiceList::PastureType);
    // NO is chosen first and the label gets its word; showSaved switches to YES only for a saved
    // Yes, and emptyAnswers puts the label back to untouchedWord.
    chooseIrrigation(false);
    if (state().chkLoadDaily)
        showSaved(state().saved);
    else
        emptyAnswers();
    lblirrigation->hide();
}

void frmdaily::emptyAnswers()
{
    hscover->setValue(0);
    lblStatus->setText(QStringLiteral("0"));
    lblirrigation->setText(untouchedWord);
    cborate->setCurrentIndex(-1);
    cbodominant->setCurrentIndex(-1);
}

// A saved answer that is not Yes leaves NO chosen, as the load steps choose it.
void frmdaily::showSaved(const Assessment& saved)
{
    showAnswer(cborate, Question::StockingRate, saved);
    showAnswer(cbodominant, Question::PastureType, saved);
    hscover->setValue(saved.cover);
    // The box is written from the bar, not from saved.cover. The bar keeps its value within its
    // range, and setValue emits no valueChanged when the value is unchanged: a saved 0 on a bar
    // already at 0 would otherwise leave the box as it was.
    lblStatus->setText(QString::number(hscover->value()));
    if (saved.irrigation == Irrigation::Yes)
        chooseIrrigation(true);
}

void frmdaily::chooseIrrigation(bool yes)
{
    QRadioButton* option = yes ? optyes : optno;
    option->setChecked(true);
    lblirrigation->setText(yes ? yesWord : noWord);
}

void frmdaily::goToReport()
{
    // On false nothing below runs, the cover and irrigation are not written, and the screen stays
    // open.
    const bool answered = answerQuestions(
        {{cborate, Question::StockingRate, msgRate}, {cbodominant, Question::PastureType, msgPasture}},
        state().pastureNextform);
    if (!answered)
        return;
    assessment().cover = hscover->value();
    // Irrigation comes from the hidden label, not from the buttons: a label still holding
    // untouchedWord saves Untouched.
    assessment().irrigation = irrigationOf(lblirrigation->text());
    screens().hide(ScreenId::frmdaily);
    screens().show(ScreenId::frmReport);
}

void frmdaily::back()
{
    screens().hide(ScreenId::frmdaily);
    // usesBeefSheepScreen decides the previous screen: true goes back to frmbeefsheep, false to
    // frmdairyfactor.
    screens().show(usesBeefSheepScreen(assessment().enterprise) ? ScreenId::frmbeefsheep : ScreenId::frmdairyfactor);
}
