/*
 * Tests the Nutrient management step, which exists as two screens: frmdairyfactor for dairy and
 * frmbeefsheep for beef and sheep. Target records what differs between them: screen name and id,
 * the WizardState member holding the screen's state, the P rate list and the letter case of the
 * effluent word. NutrientScreenUnderTest starts an assessment for an enterprise and state, shows
 * the matching screen and finds controls by object name. The boxes table gives the seven combo
 * boxes in the order Next validates them, each with the PaddockAssessment field it writes and its
 * warning. Tests set boxes and options, press Next, Back or menu items, then check list contents,
 * written codes, effluent row visibility and recorded message boxes.
 */
#include "engine/codes.h"
#include "questionsupport.h"
#include "ui/messagebox.h"

#include <QMenu>
#include <QPushButton>

using namespace questions;
using codes::ChoiceList;

namespace {

// The screen of an enterprise and what differs between the two screens.
struct Target
{
    // Object name of the screen's window, used by get and screenWidget to find its controls.
    QString screen;
    ScreenId id;
    // Selects which NutrientScreenState inside WizardState belongs to this screen; screenState
    // applies it to state().
    NutrientScreenState WizardState::*screenState;
    // The P rate list differs between the two screens, while the other lists are shared.
    ChoiceList pRateList;
    // The label shows "Yes"/"No" on the beef and sheep screen and "yes"/"no" on the dairy screen.
    QString yesWord;
    QString noWord;
};

// Any enterprise other than Beef or Sheep, including an empty or misspelt one, gets the dairy
// screen.
Target target(const QString& enterprise)
{
    if (enterprise == QLatin1String("Beef") || enterprise == QLatin1String("Sheep"))
        return {QStringLiteral("frmbeefsheep"), ScreenId::frmbeefsheep, &WizardState::beefSheep,
                ChoiceList::PRateBeefSheep,     QStringLiteral("Yes"),  QStringLiteral("No")};
    return {QStringLiteral("frmdairyfactor"), ScreenId::frmdairyfactor, &WizardState::dairy,
            ChoiceList::PRateDairy,           QStringLiteral("yes"),    QStringLiteral("no")};
}

// The seven boxes in the order Next tests them.
struct Box
{
    const char* name;
    // The PaddockAssessment member that Next writes this box's code into; tests read it back
    // through writtenCodes().
    qint16 PaddockAssessment::*code;
    const char* message;
};

// The order matters: Next reports only the first empty box, and the boxes before it have already
// been written by then.
const Box boxes[] = {
    {"cbosoilP", &PaddockAssessment::spt, "Please select your choice from the Soil P test box!"},
    {"cboPrate", &PaddockAssessment::prate, "Please select your choice from the Annual fertiliser P application rate box!"},
    {"cboNrate", &PaddockAssessment::nrate, "Please select your choice from the Nitrogen fertiliser rate box!"},
    {"cbohotspot", &PaddockAssessment::hotspot, "Please select your choice from the Hotspot box!"},
    {"cbotiming", &PaddockAssessment::timing,
     "Please select your choice from the Timing of nitrogen fertiliser application box!"},
    {"cboeffluentA", &PaddockAssessment::effluentrate, "Please select the Effluent rate box!"},
    {"cboeffluentB", &PaddockAssessment::effluenttiming, "Please select the Effluent application and timing box!"},
};
constexpr int boxCount = int(std::size(boxes));
// Index of the first effluent box. Boxes 5 and 6 are shown only when effluent is YES, and an empty
// box there is tested only with YES chosen.
constexpr int effluentRate = 5;

// The six widgets of the two effluent rows, which must be shown or hidden together.
const char* const effluentRows[] = {"Label4",  "cboeffluentA", "imgEffluentRate",
                                    "Label11", "cboeffluentB", "imgEffluentMethod"};

class NutrientScreenUnderTest
{
public:
    // Victoria is the default state, whose default soil P test is Olsen. The screen is shown only
    // after the assessment has started.
    explicit NutrientScreenUnderTest(const QString& enterprise, const QString& stateName = QStringLiteral("Victoria"))
        : t(target(enterprise))
    {
        startAssessment(enterprise, stateName);
        Screens::instance().show(t.id);
    }

    // Finds a control of type T by object name on this target's screen.
    template <class T = QWidget> T* get(const char* name) const { return control<T>(t.screen, QLatin1String(name)); }
    QComboBox* box(int i) const { return get<QComboBox>(boxes[i].name); }
    QRadioButton* option(const char* name) const { return get<QRadioButton>(name); }
    NutrientScreenState& screenState() const { return state().*t.screenState; }
    QString text(const char* label) const { return get<QLabel>(label)->text(); }
    void next() const { get<QPushButton>("cmdnext")->click(); }

    // Sets every box to the same index, including the hidden effluent boxes.
    void answerAll(int index) const
    {
        for (int i = 0; i < boxCount; ++i)
            box(i)->setCurrentIndex(index);
    }
    // Gives each box's current index in boxes order, with -1 for an empty box.
    QList<int> chosen() const
    {
        QList<int> indexes;
        for (int i = 0; i < boxCount; ++i)
            indexes << box(i)->currentIndex();
        return indexes;
    }
    // Uses isVisibleTo the window so the answer does not depend on whether the window itself is on
    // screen. A mix of shown and hidden widgets ends the run through qFatal.
    bool effluentRowsShown() const
    {
        QWidget* window = screenWidget(t.screen);
        bool shown = true;
        bool hidden = true;
        for (const char* name : effluentRows) {
            const bool visible = get(name)->isVisibleTo(window);
            shown = shown && visible;
            hidden = hidden && !visible;
        }
        if (!shown && !hidden)
            qFatal("effluent rows partly shown");
        return shown;
    }

    Target t;
};

// Seven -1 values, meaning no box has a choice.
const QList<int> noneChosen(boxCount, -1);

// Colwell and Olsen name the checked test option; NoTest means neither option is checked.
enum TestKind { NoTest = -1, Colwell = 0, Olsen = 1 };

} // namespace

class TestNutrient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutAndTexts_data();
    void layoutAndTexts();
    void defaultTestFollowsState_data();
    void defaultTestFollowsState();
    void switchingTestEmptiesSoilP();
    void emptyBoxStopsNext_data();
    void emptyBoxStopsNext();
    void listCodes_data();
    void listCodes();
    void effluentRowsKeepAnswers_data();
    void effluentRowsKeepAnswers();
    void nextAndBack_data();
    void nextAndBack();
    void backKeepsAnswers();
    void resetPageEmpties();
    void reload_data();
    void reload();
    void resetPageRestoresSavedPaddock();
    void helpIcons();
};

void TestNutrient::layoutAndTexts_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::newRow("dairy") << "Dairy";
    QTest::newRow("beef and sheep") << "Sheep";
}

// Checks titles, captions, window size and menus. Every box must be non-editable, every list must
// match its code table and no box may start with a choice.
void TestNutrient::layoutAndTexts()
{
    QFETCH(QString, enterprise);
    GuiFixture fixture;
    NutrientScreenUnderTest s(enterprise);
    QWidget* window = screenWidget(s.t.screen);
    QCOMPARE(window->objectName(), s.t.screen);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorlan"));
    verifyWindowFits(window, QSize(792, 546));
    QCOMPARE(s.text("Label1"), QStringLiteral("Nutrient management"));
    QCOMPARE(s.text("Label8"), QStringLiteral("More Info"));
    QCOMPARE(s.text("Label3"), QStringLiteral("Effluent applied"));
    QCOMPARE(s.text("Label4"), QStringLiteral("Effluent rate"));
    QCOMPARE(s.text("Label11"), QStringLiteral("Effluent timing"));
    QCOMPARE(s.option("optColwell")->text(), QStringLiteral("Colwell"));
    QCOMPARE(s.option("optOlsen")->text(), QStringLiteral(" Olsen"));
    QCOMPARE(s.option("optYes")->text(), QStringLiteral("YES"));
    QCOMPARE(s.option("optNo")->text(), QStringLiteral("NO"));
    QCOMPARE(s.get<QPushButton>("cmdback")->text(), QStringLiteral("Back"));
    QCOMPARE(s.get<QPushButton>("cmdnext")->text(), QStringLiteral("Next"));
    QVERIFY(!s.get("lblspttype")->isVisibleTo(window));
    QVERIFY(!s.get("lbleffluent")->isVisibleTo(window));
    s.get("Image1");
    s.get("Image2");

    for (int i = 0; i < boxCount; ++i)
        QVERIFY2(!s.box(i)->isEditable(), boxes[i].name);
    // The soil P list is left out here because it depends on the state's default test, which
    // defaultTestFollowsState covers.
    QCOMPARE(items(s.box(1)), codes::entries(s.t.pRateList));
    QCOMPARE(items(s.box(2)), codes::entries(ChoiceList::NRate));
    QCOMPARE(items(s.box(3)), codes::entries(ChoiceList::Hotspot));
    QCOMPARE(items(s.box(4)), codes::entries(ChoiceList::FertiliserTiming));
    QCOMPARE(items(s.box(5)), codes::entries(ChoiceList::EffluentRate));
    // The first effluent rate entry is 32 spaces; it is a real choice and writes code 1, as
    // resetPageRestoresSavedPaddock shows.
    QCOMPARE(s.box(5)->itemText(0), QString(32, QLatin1Char(' ')));
    QCOMPARE(items(s.box(6)), codes::entries(ChoiceList::EffluentTiming));
    QCOMPARE(s.chosen(), noneChosen);

    QCOMPARE(s.get<QMenu>("menufunction")->title(), QStringLiteral("Function"));
    const QStringList captions{menuItem(s.t.screen, "menuInstruct")->text(), menuItem(s.t.screen, "menusum")->text(),
                               menuItem(s.t.screen, "menureset")->text(), menuItem(s.t.screen, "menustart")->text()};
    QCOMPARE(captions, (QStringList{"Instructions", "See Summary", "Reset Page", "Restart Program"}));
    QCOMPARE(menuItem(s.t.screen, "menuexit")->text(), QStringLiteral("Exit"));
    verifyMessageBoxesConsumed();
}

// Victoria and Tasmania default to Olsen and the other four states to Colwell. An empty name, or
// "victoria" in lower case, selects neither, so the state match is case-sensitive.
void TestNutrient::defaultTestFollowsState_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<QString>("stateName");
    QTest::addColumn<int>("kind");
    QTest::newRow("Victoria") << "Dairy"
                              << "Victoria" << int(Olsen);
    QTest::newRow("Tasmania") << "Beef"
                              << "Tasmania" << int(Olsen);
    QTest::newRow("New South Wales") << "Sheep"
                                     << "New South Wales" << int(Colwell);
    QTest::newRow("Queensland") << "Dairy"
                                << "Queensland" << int(Colwell);
    QTest::newRow("South Australia") << "Beef"
                                     << "South Australia" << int(Colwell);
    QTest::newRow("Western Australia") << "Dairy"
                                       << "Western Australia" << int(Colwell);
    QTest::newRow("no state") << "Sheep"
                              << "" << int(NoTest);
    QTest::newRow("letter case differs") << "Dairy"
                                         << "victoria" << int(NoTest);
}

// With NoTest the soil P box stays empty of items, and olsenTest is checked only when a kind was
// chosen. Effluent always starts at NO with its rows hidden.
void TestNutrient::defaultTestFollowsState()
{
    QFETCH(QString, enterprise);
    QFETCH(QString, stateName);
    QFETCH(int, kind);
    GuiFixture fixture;
    NutrientScreenUnderTest s(enterprise, stateName);
    QCOMPARE(s.option("optColwell")->isChecked(), kind == Colwell);
    QCOMPARE(s.option("optOlsen")->isChecked(), kind == Olsen);
    const QStringList expected =
        kind == NoTest ? QStringList()
                       : codes::entries(kind == Olsen ? ChoiceList::SoilPOlsen : ChoiceList::SoilPColwell);
    QCOMPARE(items(s.box(0)), expected);
    QCOMPARE(s.box(0)->currentText(), QString());
    QCOMPARE(s.text("lblspttype"), kind == NoTest ? QString() : kind == Olsen ? "Olsen" : "Colwell");
    if (kind != NoTest)
        QCOMPARE(s.screenState().olsenTest, kind == Olsen);
    QVERIFY(s.option("optNo")->isChecked());
    QVERIFY(!s.effluentRowsShown());
    QCOMPARE(s.text("lbleffluent"), s.t.noWord);
    verifyMessageBoxesConsumed();
}

// Switching the test kind reloads the soil P list and clears its choice, so Next then warns about
// the soil P box. Switching back clears it again, even after index 3 was set.
void TestNutrient::switchingTestEmptiesSoilP()
{
    GuiFixture fixture;
    NutrientScreenUnderTest s("Dairy", "Victoria");
    s.answerAll(1);
    QCOMPARE(s.box(0)->currentText(), QStringLiteral("7 - 15"));

    s.option("optColwell")->click();
    QCOMPARE(items(s.box(0)), codes::entries(ChoiceList::SoilPColwell));
    QCOMPARE(s.box(0)->currentIndex(), -1);
    QCOMPARE(s.text("lblspttype"), QStringLiteral("Colwell"));
    QVERIFY(!s.screenState().olsenTest);
    s.next();
    QCOMPARE(MessageBox::shownTexts(), QStringList{"Please select your choice from the Soil P test box!"});

    s.box(0)->setCurrentIndex(3);
    s.option("optOlsen")->click();
    QCOMPARE(items(s.box(0)), codes::entries(ChoiceList::SoilPOlsen));
    QCOMPARE(s.box(0)->currentIndex(), -1);
    QCOMPARE(s.text("lblspttype"), QStringLiteral("Olsen"));
    QVERIFY(s.screenState().olsenTest);
    // The other answers stay.
    QCOMPARE(s.chosen().mid(1), QList<int>(boxCount - 1, 1));
    verifyMessageBoxesConsumed();
}

// Adds rows for boxes 0 to 4 with effluent NO and for boxes 5 and 6 with YES, for dairy and beef:
// 14 rows in all.
void TestNutrient::emptyBoxStopsNext_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<bool>("effluent");
    QTest::addColumn<int>("empty");
    for (const char* enterprise : {"Dairy", "Beef"}) {
        for (int i = 0; i < effluentRate; ++i)
            QTest::addRow("%s %s empty", enterprise, boxes[i].name) << enterprise << false << i;
        for (int i = effluentRate; i < boxCount; ++i)
            QTest::addRow("%s YES, %s empty", enterprise, boxes[i].name) << enterprise << true << i;
    }
}

// nextform is set true before Next so that the test can see the failed check clear it. Boxes
// before the empty one must hold code 8, written for index 3, and the empty box and later ones
// must stay 0.
void TestNutrient::emptyBoxStopsNext()
{
    QFETCH(QString, enterprise);
    QFETCH(bool, effluent);
    QFETCH(int, empty);
    GuiFixture fixture;
    NutrientScreenUnderTest s(enterprise);
    if (effluent)
        s.option("optYes")->click();
    s.answerAll(3);
    s.box(empty)->setCurrentIndex(-1);
    markAnswers();
    s.screenState().nextform = true;
    s.next();

    QCOMPARE(MessageBox::shownTexts(), QStringList{QLatin1String(boxes[empty].message)});
    QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Warning"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
    QVERIFY(!s.screenState().nextform);
    for (int i = 0; i < boxCount; ++i)
        QCOMPARE(writtenCodes().*boxes[i].code, qint16(i < empty ? 8 : 0));
    QVERIFY(Screens::instance().isVisible(s.t.id));
    // The screen after this step, frmdaily, must not even be loaded when Next is refused.
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmdaily));
    verifyMessageBoxesConsumed();
}

// Index to code doubles: 0 gives 1, 1 gives 2, 2 gives 4 and 3 gives 8. With NO effluent both
// effluent codes are written as 0, whatever the boxes hold, and empty effluent boxes then pass.
void TestNutrient::listCodes_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<QString>("stateName");
    QTest::addColumn<bool>("effluent");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("first entries, effluent")
        << "Dairy"
        << "Victoria" << true << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("second entries, effluent")
        << "Beef"
        << "Queensland" << true << QList<int>{1, 1, 1, 1, 1, 1, 1} << QList<int>{2, 2, 2, 2, 2, 2, 2};
    // The moderate risk entry adds nothing as fertiliser timing but 4 as effluent timing.
    QTest::newRow("third entries, effluent")
        << "Dairy"
        << "New South Wales" << true << QList<int>{2, 2, 2, 2, 2, 2, 2} << QList<int>{4, 4, 4, 4, 0, 4, 4};
    QTest::newRow("fourth entries, effluent")
        << "Sheep"
        << "Tasmania" << true << QList<int>{3, 3, 3, 3, 3, 3, 3} << QList<int>{8, 8, 8, 8, 8, 8, 8};
    QTest::newRow("no effluent, boxes empty")
        << "Dairy"
        << "Victoria" << false << QList<int>{3, 2, 1, 0, 2, -1, -1} << QList<int>{8, 4, 2, 1, 0, 0, 0};
    QTest::newRow("no effluent, boxes answered")
        << "Beef"
        << "Victoria" << false << QList<int>{0, 1, 2, 3, 3, 3, 3} << QList<int>{1, 2, 4, 8, 8, 0, 0};
}

// Sets the effluent option and all seven indexes, presses Next, and compares each written code
// with the expected value.
void TestNutrient::listCodes()
{
    QFETCH(QString, enterprise);
    QFETCH(QString, stateName);
    QFETCH(bool, effluent);
    QFETCH(QList<int>, indexes);
    QFETCH(QList<int>, expected);
    GuiFixture fixture;
    NutrientScreenUnderTest s(enterprise, stateName);
    markAnswers();
    s.option(effluent ? "optYes" : "optNo")->click();
    for (int i = 0; i < boxCount; ++i)
        s.box(i)->setCurrentIndex(indexes[i]);
    s.next();
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    for (int i = 0; i < boxCount; ++i)
        QCOMPARE(int(writtenCodes().*boxes[i].code), expected[i]);
    QVERIFY(s.screenState().nextform);
    verifyMessageBoxesConsumed();
}

void TestNutrient::effluentRowsKeepAnswers_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::newRow("dairy") << "Dairy";
    QTest::newRow("beef") << "Beef";
}

// Hiding the effluent rows keeps their choices, and showing them again brings the same choices
// back. The label switches between the target's yes and no words.
void TestNutrient::effluentRowsKeepAnswers()
{
    QFETCH(QString, enterprise);
    GuiFixture fixture;
    NutrientScreenUnderTest s(enterprise);
    QVERIFY(!s.effluentRowsShown());
    QCOMPARE(s.text("lbleffluent"), s.t.noWord);

    s.option("optYes")->click();
    QVERIFY(s.effluentRowsShown());
    QCOMPARE(s.text("lbleffluent"), s.t.yesWord);
    s.box(5)->setCurrentIndex(2);
    s.box(6)->setCurrentIndex(3);

    s.option("optNo")->click();
    QVERIFY(!s.effluentRowsShown());
    QCOMPARE(s.text("lbleffluent"), s.t.noWord);
    QCOMPARE(s.box(5)->currentIndex(), 2);
    QCOMPARE(s.box(6)->currentIndex(), 3);

    s.option("optYes")->click();
    QVERIFY(s.effluentRowsShown());
    QCOMPARE(s.box(5)->currentIndex(), 2);
    QCOMPARE(s.box(6)->currentIndex(), 3);
    verifyMessageBoxesConsumed();
}

void TestNutrient::nextAndBack_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::newRow("dairy") << "Dairy";
    QTest::newRow("beef") << "Beef";
    QTest::newRow("sheep") << "Sheep";
}

// Next with every first entry chosen hides this screen but keeps it loaded and shows frmdaily.
// Back goes to frmlandchar.
void TestNutrient::nextAndBack()
{
    QFETCH(QString, enterprise);
    GuiFixture fixture;
    NutrientScreenUnderTest s(enterprise);
    Screens& screens = Screens::instance();
    s.answerAll(0);
    s.next();
    QVERIFY(!screens.isVisible(s.t.id));
    QVERIFY(screens.isLoaded(s.t.id));
    QVERIFY(screens.isVisible(ScreenId::frmdaily));

    // frmdaily is hidden and this screen is shown again so that Back is pressed from it.
    screens.hide(ScreenId::frmdaily);
    screens.show(s.t.id);
    s.get<QPushButton>("cmdback")->click();
    QVERIFY(!screens.isVisible(s.t.id));
    QVERIFY(screens.isVisible(ScreenId::frmlandchar));
    verifyMessageBoxesConsumed();
}

// After Back and show, every choice and option is kept, including Colwell. This proves that
// showing the screen again does not reapply Victoria's Olsen default.
void TestNutrient::backKeepsAnswers()
{
    GuiFixture fixture;
    NutrientScreenUnderTest s("Beef", "Victoria");
    // Away from the state's default test kind, so that a second run of the load steps would show.
    s.option("optColwell")->click();
    s.option("optYes")->click();
    const QList<int> answers{3, 2, 1, 0, 2, 0, 1};
    for (int i = 0; i < boxCount; ++i)
        s.box(i)->setCurrentIndex(answers[i]);

    s.get<QPushButton>("cmdback")->click();
    QVERIFY(!Screens::instance().isVisible(ScreenId::frmbeefsheep));
    Screens::instance().show(ScreenId::frmbeefsheep);
    QCOMPARE(s.chosen(), answers);
    QVERIFY(s.option("optColwell")->isChecked());
    QVERIFY(s.option("optYes")->isChecked());
    QVERIFY(s.effluentRowsShown());
    QCOMPARE(s.text("lblspttype"), QStringLiteral("Colwell"));
    QCOMPARE(s.text("lbleffluent"), QStringLiteral("Yes"));
    verifyMessageBoxesConsumed();
}

// Reset Page returns to the state default, Olsen for Tasmania. It empties all boxes and sets
// effluent to NO with its rows hidden.
void TestNutrient::resetPageEmpties()
{
    GuiFixture fixture;
    NutrientScreenUnderTest s("Dairy", "Tasmania");
    s.option("optColwell")->click();
    s.option("optYes")->click();
    s.answerAll(2);
    menuItem(s.t.screen, "menureset")->trigger();
    QVERIFY(s.option("optOlsen")->isChecked());
    QCOMPARE(items(s.box(0)), codes::entries(ChoiceList::SoilPOlsen));
    QCOMPARE(s.chosen(), noneChosen);
    QVERIFY(s.option("optNo")->isChecked());
    QVERIFY(!s.effluentRowsShown());
    QCOMPARE(s.text("lbleffluent"), QStringLiteral("no"));
    QCOMPARE(s.text("lblspttype"), QStringLiteral("Olsen"));
    QVERIFY(s.screenState().olsenTest);

    // Reset Page finding the default options already chosen still empties the soil P box.
    s.answerAll(1);
    menuItem(s.t.screen, "menureset")->trigger();
    QCOMPARE(s.chosen(), noneChosen);
    QCOMPARE(items(s.box(0)), codes::entries(ChoiceList::SoilPOlsen));
    QCOMPARE(s.text("lblspttype"), QStringLiteral("Olsen"));
    verifyMessageBoxesConsumed();
}

// Covers the effluent word read in several letter cases, an unknown test kind that leaves both
// options unchecked and soil P empty, and stored indexes that fall outside a box's list. In the
// last row the values 4, 9, -1, -3 and 7 give -1, while 2 and 3 are kept.
void TestNutrient::reload_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<QString>("testWord");
    QTest::addColumn<QString>("effluentWord");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("effluent");
    QTest::addColumn<QList<int>>("chosen");
    // stored: spt, prate, nrate, hotspot, timing, erate, emethod
    QTest::newRow("dairy, Colwell, yes") << "Dairy"
                                         << "Colwell"
                                         << "yes" << QList<int>{1, 2, 3, 0, 2, 0, 3} << int(Colwell) << true
                                         << QList<int>{1, 2, 3, 0, 2, 0, 3};
    QTest::newRow("beef, Olsen, Yes") << "Beef"
                                      << "Olsen"
                                      << "Yes" << QList<int>{3, 3, 0, 1, 1, 2, 1} << int(Olsen) << true
                                      << QList<int>{3, 3, 0, 1, 1, 2, 1};
    QTest::newRow("dairy reads Yes") << "Dairy"
                                     << "Olsen"
                                     << "Yes" << QList<int>{0, 0, 0, 0, 0, 1, 1} << int(Olsen) << true
                                     << QList<int>{0, 0, 0, 0, 0, 1, 1};
    QTest::newRow("sheep reads yes") << "Sheep"
                                     << "Colwell"
                                     << "yes" << QList<int>{0, 1, 2, 3, 3, 3, 2} << int(Colwell) << true
                                     << QList<int>{0, 1, 2, 3, 3, 3, 2};
    QTest::newRow("sheep reads YES") << "Sheep"
                                     << "Colwell"
                                     << "YES" << QList<int>{2, 2, 2, 2, 2, 2, 2} << int(Colwell) << true
                                     << QList<int>{2, 2, 2, 2, 2, 2, 2};
    // With no effluent the stored effluent indexes are not read.
    QTest::newRow("dairy, no") << "Dairy"
                               << "Olsen"
                               << "no" << QList<int>{2, 1, 0, 3, 3, 2, 2} << int(Olsen) << false
                               << QList<int>{2, 1, 0, 3, 3, -1, -1};
    QTest::newRow("dairy reads No") << "Dairy"
                                    << "Colwell"
                                    << "No" << QList<int>{0, 0, 0, 0, 0, 3, 3} << int(Colwell) << false
                                    << QList<int>{0, 0, 0, 0, 0, -1, -1};
    QTest::newRow("beef reads no") << "Beef"
                                   << "Olsen"
                                   << "no" << QList<int>{1, 1, 1, 1, 1, 1, 1} << int(Olsen) << false
                                   << QList<int>{1, 1, 1, 1, 1, -1, -1};
    QTest::newRow("unknown test kind") << "Dairy"
                                       << "Bray"
                                       << "no" << QList<int>{1, 1, 1, 1, 1, 1, 1} << int(NoTest) << false
                                       << QList<int>{-1, 1, 1, 1, 1, -1, -1};
    QTest::newRow("indexes outside lists")
        << "Beef"
        << "Colwell"
        << "yes" << QList<int>{4, 9, -1, -3, 2, 7, 3} << int(Colwell) << true << QList<int>{-1, -1, -1, -1, 2, -1, 3};
}

// Builds one stored farm-code row from the test kind word, the effluent word and the seven
// indexes. The row is inserted into the fixture's store and the paddock is marked loaded before
// the screen opens.
void TestNutrient::reload()
{
    QFETCH(QString, enterprise);
    QFETCH(QString, testWord);
    QFETCH(QString, effluentWord);
    QFETCH(QList<int>, stored);
    QFETCH(int, kind);
    QFETCH(bool, effluent);
    QFETCH(QList<int>, chosen);
    GuiFixture fixture;
    // Listed in boxes order, so stored[i] goes to the column of box i.
    const int columns[] = {paddock::colSpt,    paddock::colPrate, paddock::colNrate,  paddock::colHotspot,
                           paddock::colTiming, paddock::colErate, paddock::colEmethod};
    QHash<int, QVariant> row{{paddock::colSptType, testWord}, {paddock::colEffluent, effluentWord}};
    for (int i = 0; i < boxCount; ++i)
        row[columns[i]] = stored[i];
    insertFarmCode(fixture.store(), row);
    markPaddockLoaded();
    // The state would choose Colwell: the saved test kind wins.
    NutrientScreenUnderTest s(enterprise, "New South Wales");

    QCOMPARE(MessageBox::shownTexts(), QStringList());
    QCOMPARE(s.option("optColwell")->isChecked(), kind == Colwell);
    QCOMPARE(s.option("optOlsen")->isChecked(), kind == Olsen);
    if (kind != NoTest) {
        QCOMPARE(s.text("lblspttype"), kind == Olsen ? "Olsen" : "Colwell");
        QCOMPARE(s.screenState().olsenTest, kind == Olsen);
    }
    QCOMPARE(s.option("optYes")->isChecked(), effluent);
    QCOMPARE(s.option("optNo")->isChecked(), !effluent);
    QCOMPARE(s.effluentRowsShown(), effluent);
    QCOMPARE(s.text("lbleffluent"), effluent ? s.t.yesWord : s.t.noWord);
    QCOMPARE(s.chosen(), chosen);
    // The selected text is checked against the list of the kind that was loaded.
    if (chosen[0] >= 0)
        QCOMPARE(s.box(0)->currentText(),
                 codes::entries(kind == Olsen ? ChoiceList::SoilPOlsen : ChoiceList::SoilPColwell).at(chosen[0]));
    verifyMessageBoxesConsumed();
}

// With a saved paddock, Reset Page restores the saved row rather than Queensland's Colwell
// default. Next then writes timing index 2 as 0 and effluent rate index 0 as 1.
void TestNutrient::resetPageRestoresSavedPaddock()
{
    GuiFixture fixture;
    insertFarmCode(fixture.store(), {{paddock::colSptType, "Olsen"},
                                     {paddock::colSpt, 3},
                                     {paddock::colTiming, 2},
                                     {paddock::colEffluent, "Yes"},
                                     {paddock::colErate, 0}});
    markPaddockLoaded();
    NutrientScreenUnderTest s("Sheep", "Queensland");
    s.option("optColwell")->click();
    s.option("optNo")->click();
    // Timing is emptied before the reset to show that the reset fills it again from the saved row.
    s.box(4)->setCurrentIndex(-1);

    menuItem(s.t.screen, "menureset")->trigger();
    QVERIFY(s.option("optOlsen")->isChecked());
    QCOMPARE(s.box(0)->currentText(), QStringLiteral(">25 or soil not tested"));
    QCOMPARE(s.box(4)->currentText(), QStringLiteral("Apply when moderate runoff or drainage risk"));
    QVERIFY(s.option("optYes")->isChecked());
    QVERIFY(s.effluentRowsShown());
    QCOMPARE(s.box(5)->currentText(), QString(32, QLatin1Char(' ')));

    s.next();
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    QCOMPARE(writtenCodes().timing, qint16(0));
    QCOMPARE(writtenCodes().effluentrate, qint16(1));
    verifyMessageBoxesConsumed();
}

// Each help icon must be visible. The effluent icon opens frmEffluentApply only when a factory is
// registered for it, and otherwise leaves it unloaded.
void TestNutrient::helpIcons()
{
    GuiFixture fixture;
    NutrientScreenUnderTest s("Dairy", "Victoria");
    Screens& screens = Screens::instance();
    for (const char* icon : {"imgSPT", "imgPrate", "imgNrate", "imgHotspot", "imgTiming", "imgEffluent"})
        QVERIFY2(s.get(icon)->isVisible(), icon);

    QWidget* effluentIcon = s.get("imgEffluent");
    clickAt(effluentIcon, effluentIcon->rect().center());
    if (screens.hasFactory(ScreenId::frmEffluentApply))
        QVERIFY(screens.isVisible(ScreenId::frmEffluentApply));
    else
        QVERIFY(!screens.isLoaded(ScreenId::frmEffluentApply));

    // The soil P page follows the list shown: Olsen here, Colwell after switching.
    QWidget* soilIcon = s.get("imgSPT");
    // The first pass clicks the soil P icon while Olsen is chosen and expects picSPT2. The Colwell
    // click at the end of that pass makes the second pass expect picSPT.
    for (const char* page : {"picSPT2", "picSPT"}) {
        clickAt(soilIcon, soilIcon->rect().center());
        if (screens.hasFactory(ScreenId::frmTip))
            QVERIFY2(control<QWidget>("frmTip", QLatin1String(page))->isVisible(), page);
        s.option("optColwell")->click();
    }
    // The nutrient screen stays visible after the help pages open.
    QVERIFY(screens.isVisible(ScreenId::frmdairyfactor));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestNutrient)
#include "tst_nutrient.moc"
