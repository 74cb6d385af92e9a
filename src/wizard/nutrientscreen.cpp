/*
 * Builds the nutrient management questions once for two screens, dairy and beef/sheep. The two
 * differ only in the NutrientDesign they pass: the screen id, the enterprise, the WizardState flag
 * that asks for a reload, and the WizardState member holding each one's own screen state. Two
 * radio pairs drive the rest. The soil test pair refills the soil P box with the matching list,
 * and the effluent pair shows or hides the effluent rate and timing rows. loadSteps fills the
 * lists and then shows a saved paddock or a fresh page. next records the test kind and the
 * effluent answer, checks the boxes through answerQuestions and moves on to frmdaily.
 */
#include "nutrientscreen.h"

#include "ui/helphook.h"
#include "ui/keyboard.h"
#include "ui/picture.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using codes::ChoiceList;
using namespace questionrow;

namespace {

constexpr int firstRowY = 66;
constexpr int rowStep = 44;

// Top edge of question row `row`. For example, row 5, the effluent row, sits at 66 + 5 * 44 = 286.
int rowY(int row)
{
    return firstRowY + row * rowStep;
}

// Each design names its screen, its enterprise, its reload flag and its NutrientScreenState
// member. The beef/sheep design carries Enterprise::Beef, so pRateList and effluentWord receive
// Beef for sheep paddocks too.
const NutrientDesign dairyDesign{ScreenId::frmdairyfactor, Enterprise::Dairy, &WizardState::chkLoadDairy,
                                 &WizardState::dairy};
const NutrientDesign beefSheepDesign{ScreenId::frmbeefsheep, Enterprise::Beef, &WizardState::chkLoadBeef,
                                     &WizardState::beefSheep};

const QString msgSoilP = QStringLiteral("Please select your choice from the Soil P test box!");
const QString msgPrate = QStringLiteral("Please select your choice from the Annual fertiliser P application rate box!");
const QString msgNrate = QStringLiteral("Please select your choice from the Nitrogen fertiliser rate box!");
const QString msgHotspot = QStringLiteral("Please select your choice from the Hotspot box!");
const QString msgTiming =
    QStringLiteral("Please select your choice from the Timing of nitrogen fertiliser application box!");
const QString msgEffluentRate = QStringLiteral("Please select the Effluent rate box!");
const QString msgEffluentTiming = QStringLiteral("Please select the Effluent application and timing box!");

// The soil test a new assessment starts with, by the state picked on Farm Information.
enum class DefaultTest { None, Colwell, Olsen };

// Exact, case-sensitive match on the state name from Farm Information. Any name outside both lists
// gives None, and no test is picked in advance.
DefaultTest defaultTest(const QString& stateName)
{
    static const QStringList olsenStates{QStringLiteral("Victoria"), QStringLiteral("Tasmania")};
    static const QStringList colwellStates{QStringLiteral("New South Wales"), QStringLiteral("Queensland"),
                                           QStringLiteral("South Australia"), QStringLiteral("Western Australia")};
    if (olsenStates.contains(stateName))
        return DefaultTest::Olsen;
    if (colwellStates.contains(stateName))
        return DefaultTest::Colwell;
    return DefaultTest::None;
}

} // namespace

frmdairyfactor::frmdairyfactor()
    : NutrientScreen(dairyDesign)
{}

frmbeefsheep::frmbeefsheep()
    : NutrientScreen(beefSheepDesign)
{}

NutrientScreen::NutrientScreen(const NutrientDesign& design)
    : QuestionScreen(design.id)
    , m_design(design)
{
    QMenu* menu = addMenu(QStringLiteral("menufunction"), QStringLiteral("Function"));
    addItem(menu, QStringLiteral("menuInstruct"), QStringLiteral("Instructions"), [this] { openInstructions(); });
    addItem(menu, QStringLiteral("menusum"), QStringLiteral("See Summary"), [this] { openSummary(); });
    addItem(menu, QStringLiteral("menureset"), QStringLiteral("Reset Page"), [this] { pageReset(); });
    addItem(menu, QStringLiteral("menustart"), QStringLiteral("Restart Program"), [this] { restartProgram(); });
    addTopLevelItem(QStringLiteral("menuexit"), QStringLiteral("Exit"), [this] { exitProgram(); });
    fitWindow(windowSize);

    Image2 = leftStrip(QStringLiteral(":/art/strip_nutrient.svg"));
    Label1 = heading(QStringLiteral("Label1"), QStringLiteral("Nutrient management"), QRect(196, 8, 400, 40));
    Label8 = label(QStringLiteral("Label8"), QStringLiteral("More Info"), QRect(718, 40, 70, 18));

    QLabel* soilTestQuestion =
        label(QStringLiteral("Label2"), QStringLiteral("Soil P test (0-10cm)"), question(rowY(0)));
    // The two test options share an exclusive QButtonGroup, so checking one unchecks the other.
    // Only the toggle to checked calls testChosen, so a switch runs it once rather than twice.
    auto* testGroup = new QButtonGroup(this);
    optColwell = new QRadioButton(QStringLiteral("Colwell"), client());
    optColwell->setObjectName(QStringLiteral("optColwell"));
    optColwell->setGeometry(answerX, rowY(0) - 10, 80, 20);
    optOlsen = new QRadioButton(QStringLiteral(" Olsen"), client());
    optOlsen->setObjectName(QStringLiteral("optOlsen"));
    optOlsen->setGeometry(answerX, rowY(0) + 12, 80, 20);
    testGroup->addButton(optColwell);
    testGroup->addButton(optOlsen);
    connect(optColwell, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            testChosen(false);
    });
    connect(optOlsen, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            testChosen(true);
    });
    cbosoilP = choiceBox(QStringLiteral("cbosoilP"), QRect(answerX + 85, rowY(0), answerWidth - 85, 24));
    // The help page is picked at click time from screenState().olsenTest, so it follows whichever
    // test was chosen last.
    imgSPT = helpIcon(QStringLiteral("imgSPT"), icon(rowY(0)), [this] {
        openHelpPage(screenState().olsenTest ? QStringLiteral("picSPT2") : QStringLiteral("picSPT"));
    });
    // The soil test row ties the box and both test options to the question label and icon.
    tieRow(soilTestQuestion, {cbosoilP, optColwell, optOlsen}, imgSPT);

    QLabel* pRateQuestion =
        label(QStringLiteral("Label5"), QStringLiteral("Fertiliser P rate (kg P/ha)"), question(rowY(1)));
    cboPrate = choiceBox(QStringLiteral("cboPrate"), answer(rowY(1)));
    imgPrate = helpIcon(QStringLiteral("imgPrate"), icon(rowY(1)), QStringLiteral("picPrate"));
    tieRow(pRateQuestion, {cboPrate}, imgPrate);

    QLabel* nRateQuestion =
        label(QStringLiteral("Label6"), QStringLiteral("Fertiliser N rate (kg N/ha)"), question(rowY(2)));
    cboNrate = choiceBox(QStringLiteral("cboNrate"), answer(rowY(2)));
    imgNrate = helpIcon(QStringLiteral("imgNrate"), icon(rowY(2)), QStringLiteral("picNrate"));
    tieRow(nRateQuestion, {cboNrate}, imgNrate);

    QLabel* hotspotQuestion =
        label(QStringLiteral("Label7"), QStringLiteral("Nutrient hotspots (% area of paddock)"), question(rowY(3)));
    cbohotspot = choiceBox(QStringLiteral("cbohotspot"), answer(rowY(3)));
    imgHotspot = helpIcon(QStringLiteral("imgHotspot"), icon(rowY(3)), QStringLiteral("picHotspot"));
    tieRow(hotspotQuestion, {cbohotspot}, imgHotspot);

    QLabel* timingQuestion =
        label(QStringLiteral("Label9"), QStringLiteral("Timing of fertiliser application"), question(rowY(4)));
    cbotiming = choiceBox(QStringLiteral("cbotiming"), answer(rowY(4)));
    imgTiming = helpIcon(QStringLiteral("imgTiming"), icon(rowY(4)), QStringLiteral("picTimings"));
    tieRow(timingQuestion, {cbotiming}, imgTiming);

    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Effluent applied"), question(rowY(5)));
    // The effluent pair has its own frame and button group, so its exclusivity is separate from
    // the test pair's.
    fraEffluent = new QFrame(client());
    fraEffluent->setObjectName(QStringLiteral("fraEffluent"));
    fraEffluent->setFrameShape(QFrame::NoFrame);
    fraEffluent->setGeometry(answerX, rowY(5) - 2, 200, 28);
    auto* effluentGroup = new QButtonGroup(this);
    optYes = new QRadioButton(QStringLiteral("YES"), fraEffluent);
    optYes->setObjectName(QStringLiteral("optYes"));
    optYes->setGeometry(0, 4, 70, 20);
    optNo = new QRadioButton(QStringLiteral("NO"), fraEffluent);
    optNo->setObjectName(QStringLiteral("optNo"));
    optNo->setGeometry(100, 4, 70, 20);
    effluentGroup->addButton(optYes);
    effluentGroup->addButton(optNo);
    // As with the test pair, only the option that becomes checked reports, so each YES/NO switch
    // calls effluentChosen once.
    connect(optYes, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            effluentChosen(true);
    });
    connect(optNo, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            effluentChosen(false);
    });
    imgEffluent = helpIcon(QStringLiteral("imgEffluent"), icon(rowY(5)), [this] { openEffluentHelp(); });
    tieRow(Label3, {optYes, optNo}, imgEffluent);

    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Effluent rate"), question(rowY(6)));
    cboeffluentA = choiceBox(QStringLiteral("cboeffluentA"), answer(rowY(6)));
    imgEffluentRate = helpIcon(QStringLiteral("imgEffluentRate"), icon(rowY(6)), QStringLiteral("picEffluentRate"));
    tieRow(Label4, {cboeffluentA}, imgEffluentRate);

    Label11 = label(QStringLiteral("Label11"), QStringLiteral("Effluent timing"), question(rowY(7)));
    cboeffluentB = choiceBox(QStringLiteral("cboeffluentB"), answer(rowY(7)));
    imgEffluentMethod = helpIcon(QStringLiteral("imgEffluentMethod"), icon(rowY(7)), QStringLiteral("picEffluentMethod"));
    tieRow(Label11, {cboeffluentB}, imgEffluentMethod);

    // What saving reads: the test kind and the effluent answer as words. Never shown.
    lblspttype = label(QStringLiteral("lblspttype"), QString(), QRect(answerX, 424, 80, 18));
    lblspttype->hide();
    lbleffluent = label(QStringLiteral("lbleffluent"), QString(), QRect(answerX + 90, 424, 80, 18));
    lbleffluent->hide();

    cmdback =
        button(QStringLiteral("cmdback"), QStringLiteral("Back"), QRect(520, buttonRowY(), 90, 30), [this] { back(); });
    cmdnext =
        button(QStringLiteral("cmdnext"), QStringLiteral("Next"), QRect(625, buttonRowY(), 90, 30), [this] { next(); });
    status = statusStrip(3);
    keyboard::setDefaultButton(this, cmdnext);
}

// Returns this screen's own part of WizardState through the design's member pointer: dairy for
// frmdairyfactor, beefSheep for frmbeefsheep.
NutrientScreenState& NutrientScreen::screenState()
{
    return state().*m_design.screenState;
}

void NutrientScreen::loadSteps()
{
    // The P rate list depends on the enterprise. The soil P box is not filled here, because its
    // list depends on the test and testChosen fills it.
    fill(cboPrate, pRateList(m_design.enterprise));
    fill(cboNrate, ChoiceList::NRate);
    fill(cbohotspot, ChoiceList::Hotspot);
    fill(cbotiming, ChoiceList::FertiliserTiming);
    fill(cboeffluentA, ChoiceList::EffluentRate);
    fill(cboeffluentB, ChoiceList::EffluentTiming);
    // reloadFlag points at chkLoadDairy or chkLoadBeef, depending on the design.
    if (state().*m_design.reloadFlag)
        showSaved(state().saved);
    else
        emptyAnswers();
    lblspttype->hide();
    lbleffluent->hide();
}

void NutrientScreen::emptyAnswers()
{
    // The soil P selection is cleared first. With DefaultTest::None no option gets checked, so the
    // soil P list and m_soilTest keep whatever they already held.
    cbosoilP->setCurrentIndex(-1);
    switch (defaultTest(assessment().state)) {
    case DefaultTest::Olsen:
        chooseTest(true);
        break;
    case DefaultTest::Colwell:
        chooseTest(false);
        break;
    case DefaultTest::None:
        break;
    }
    // A fresh page starts with effluent set to NO, which hides the rate and timing rows.
    chooseEffluent(false);
}

void NutrientScreen::showSaved(const Assessment& saved)
{
    // A saved assessment with no test unchecks both options and empties the soil P box. Otherwise
    // the test is chosen first, so the box holds the right list before showAnswer selects in it.
    if (saved.soilTest == SoilTest::None)
        noTestChosen();
    else
        chooseTest(saved.soilTest == SoilTest::Olsen);
    showAnswer(cbosoilP, Question::SoilP, saved);
    showAnswer(cboPrate, Question::PRate, saved);
    showAnswer(cboNrate, Question::NRate, saved);
    showAnswer(cbohotspot, Question::Hotspot, saved);
    // Effluent is set before its rows are filled. Their saved answers are shown only when effluent
    // was applied, and otherwise the boxes keep their previous selection.
    chooseEffluent(saved.effluent);
    if (saved.effluent) {
        showAnswer(cboeffluentA, Question::EffluentRate, saved);
        showAnswer(cboeffluentB, Question::EffluentTiming, saved);
    }
    showAnswer(cbotiming, Question::Timing, saved);
}

void NutrientScreen::chooseTest(bool olsen)
{
    // setChecked on a button that is already checked emits no toggled signal, so testChosen is
    // called directly in that case. Either way the list is refilled exactly once.
    QRadioButton* option = olsen ? optOlsen : optColwell;
    if (option->isChecked())
        testChosen(olsen);
    else
        option->setChecked(true);
}

void NutrientScreen::testChosen(bool olsen)
{
    // Swapping the test replaces the whole soil P list, so any earlier soil P selection belongs to
    // the old list. olsenTest feeds the help page, m_soilTest feeds next, and lblspttype holds the
    // word that saving reads.
    fill(cbosoilP, olsen ? ChoiceList::SoilPOlsen : ChoiceList::SoilPColwell);
    screenState().olsenTest = olsen;
    m_soilTest = olsen ? SoilTest::Olsen : SoilTest::Colwell;
    lblspttype->setText(soilTestWord(m_soilTest));
}

void NutrientScreen::noTestChosen()
{
    // An exclusive group will not let its checked button be unchecked, so exclusivity is turned
    // off while both options are cleared, then restored.
    QButtonGroup* group = optColwell->group();
    group->setExclusive(false);
    optColwell->setChecked(false);
    optOlsen->setChecked(false);
    group->setExclusive(true);
    cbosoilP->clear();
}

void NutrientScreen::chooseEffluent(bool yes)
{
    // Same pattern as chooseTest, so effluentChosen runs exactly once even when the option is
    // already checked.
    QRadioButton* option = yes ? optYes : optNo;
    if (option->isChecked())
        effluentChosen(yes);
    else
        option->setChecked(true);
}

void NutrientScreen::effluentChosen(bool yes)
{
    // The rate and timing rows, with their labels and help icons, are visible only while effluent
    // is YES.
    for (QWidget* row : std::initializer_list<QWidget*>{Label4, cboeffluentA, imgEffluentRate, Label11, cboeffluentB,
                                                        imgEffluentMethod})
        row->setVisible(yes);
    // The saved word depends on the enterprise as well as on the YES/NO answer.
    lbleffluent->setText(effluentWord(m_design.enterprise, yes));
}

void NutrientScreen::next()
{
    Assessment& a = assessment();
    // The test kind and the effluent answer are written before the check, so they stay in the
    // assessment even when answerQuestions keeps the user on this page.
    a.soilTest = m_soilTest;
    const bool effluentApplied = optYes->isChecked();
    a.effluent = effluentApplied;
    std::vector<Asked> asked{
        {cbosoilP, Question::SoilP, msgSoilP},   {cboPrate, Question::PRate, msgPrate},
        {cboNrate, Question::NRate, msgNrate},   {cbohotspot, Question::Hotspot, msgHotspot},
        {cbotiming, Question::Timing, msgTiming},
    };
    // The two effluent boxes are required only when effluent is YES; with NO, answerQuestions
    // never sees them.
    if (effluentApplied) {
        asked.push_back({cboeffluentA, Question::EffluentRate, msgEffluentRate});
        asked.push_back({cboeffluentB, Question::EffluentTiming, msgEffluentTiming});
    }
    if (!answerQuestions(asked, screenState().nextform))
        return;
    // Without effluent the effluent boxes keep their entries, saved as they stand but scored as 0.
    a.choice(Question::EffluentRate) = cboeffluentA->currentIndex();
    a.choice(Question::EffluentTiming) = cboeffluentB->currentIndex();
    // Both designs go on to frmdaily, and both return to frmlandchar on Back.
    screens().hide(m_design.id);
    screens().show(ScreenId::frmdaily);
}

void NutrientScreen::back()
{
    screens().hide(m_design.id);
    screens().show(ScreenId::frmlandchar);
}

void NutrientScreen::openEffluentHelp()
{
    // Effluent help opens its own screen on top of this one, not a help page, and this screen
    // stays shown.
    screens().show(ScreenId::frmEffluentApply);
}
