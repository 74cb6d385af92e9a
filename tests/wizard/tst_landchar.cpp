/*
 * Qt Test suite for the wizard's land features screen. It drives the seven choice boxes, the
 * distance scroll bar and the Function menu, then checks the codes written to the assessment, any
 * warning shown and which screen comes next. The boxes table links each box's object name to its
 * code list, to the PaddockAssessment member its code is written to and to its empty-box warning,
 * so most tests loop over it by index. Each test builds its own GuiFixture before showing the
 * screen and ends with verifyMessageBoxesConsumed.
 */
#include "engine/codes.h"
#include "questionsupport.h"
#include "ui/messagebox.h"
#include "ui/program.h"

#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

using namespace questions;
using codes::ChoiceList;

namespace {

// Object name of the screen, passed to every control lookup so that controls are found on this
// screen only.
const QString screen = QStringLiteral("frmlandchar");

// The seven boxes in the order Next tests them, with their lists and the message of an empty box.
struct Box
{
    const char* name;
    ChoiceList list;
    // Pointer to member, so loops can read the matching code of any box as
    // writtenCodes().*boxes[i].code without naming the field.
    qint16 PaddockAssessment::*code;
    const char* message;
};

// The order is significant: index i is both the position Next checks and the column order used in
// reload, and several tests use box(5) to mean the ground water box.
const Box boxes[] = {
    {"cboslope", ChoiceList::Slope, &PaddockAssessment::slope, "Please select your choice from the slope box!"},
    {"cboshape", ChoiceList::Shape, &PaddockAssessment::shape, "Please select your choice from the Shape box!"},
    {"cbowater", ChoiceList::Waterlogged, &PaddockAssessment::waterlogged,
     "Please select your choice from the Waterlogged Area % box!"},
    {"cborunoff", ChoiceList::RunoffFeatures, &PaddockAssessment::feature,
     "Please select your choice from the runoff modifying features box!"},
    {"cbosoilchar", ChoiceList::SoilProfile, &PaddockAssessment::soil,
     "Please select your choice from the soil profile type box!"},
    {"cbowatertable", ChoiceList::GroundWater, &PaddockAssessment::groundwater,
     "Please select your choice from the Ground Water box!"},
    {"cbosoilP", ChoiceList::PFixation, &PaddockAssessment::pbi,
     "Please select your choice from the Surface soil P retention box!"},
};
// Seven, the size of the table; it sizes the loops and noneChosen.
constexpr int boxCount = int(std::size(boxes));

// Looks the box up by name on every call, so after a restart unloads the screen the next call
// reaches the newly created widget rather than a stale pointer.
QComboBox* box(int i)
{
    return control<QComboBox>(screen, QLatin1String(boxes[i].name));
}

// The scroll bar whose value sets the distance code; 301 is shown as "300+".
QScrollBar* slider()
{
    return control<QScrollBar>(screen, "hsdistance");
}

// Text of the label that mirrors the scroll bar's value, as the user reads it.
QString valueBox()
{
    return control<QLabel>(screen, "lblStatus")->text();
}

// Defaults to Dairy so that a completed Next leads to the dairy screen unless a test passes
// another enterprise.
void showLandFeatures(const QString& enterprise = QStringLiteral("Dairy"))
{
    startAssessment(enterprise);
    Screens::instance().show(ScreenId::frmlandchar);
}

void pressNext()
{
    control<QPushButton>(screen, "cmdnext")->click();
}

// One current index per box, in table order; -1 means the box is empty.
QList<int> chosenIndexes()
{
    QList<int> indexes;
    for (int i = 0; i < boxCount; ++i)
        indexes << box(i)->currentIndex();
    return indexes;
}

// Seven -1 entries: the state of a freshly shown screen with nothing chosen.
const QList<int> noneChosen(boxCount, -1);

} // namespace

class TestLandFeatures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutAndTexts();
    void emptyBoxStopsNext_data();
    void emptyBoxStopsNext();
    void listCodes_data();
    void listCodes();
    void proximitySlider_data();
    void proximitySlider();
    void enterpriseBranch_data();
    void enterpriseBranch();
    void backKeepsAnswers();
    void resetPageEmpties();
    void restartKeepsCodes();
    void reload_data();
    void reload();
    void resetPageRestoresSavedPaddock();
    void exitEndsProgram();
};

// Checks the screen as first shown: no close button, every box read-only with the full list from
// codes::entries and nothing chosen, and the scroll bar from 0 to 301 starting at 0.
void TestLandFeatures::layoutAndTexts()
{
    GuiFixture fixture;
    showLandFeatures();
    QWidget* window = screenWidget(screen);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorlan"));
    // A missing close button leaves the menu and the buttons as the only ways to leave the screen.
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    verifyWindowFits(window, QSize(792, 546));
    QCOMPARE(control<QLabel>(screen, "Label1")->text(), QStringLiteral("Land Features"));
    QCOMPARE(control<QLabel>(screen, "Label7")->text(), QStringLiteral("More Info"));
    QCOMPARE(control<QPushButton>(screen, "cmbback")->text(), QStringLiteral("Back"));
    QCOMPARE(control<QPushButton>(screen, "cmdnext")->text(), QStringLiteral("Next"));
    // These two calls only look the images up; unlike the icons below, their visibility is not
    // checked.
    control<QWidget>(screen, "Image2");
    control<QWidget>(screen, "Image1");
    for (const char* icon : {"imgSlope", "imgShape", "ImgWaterArea", "imgRunoff", "imgWaterway", "imgSoilprofiletype",
                             "imgwatertable", "imgPBI"})
        QVERIFY(control<QWidget>(screen, QLatin1String(icon))->isVisible());

    for (int i = 0; i < boxCount; ++i) {
        QVERIFY2(!box(i)->isEditable(), boxes[i].name);
        QCOMPARE(items(box(i)), codes::entries(boxes[i].list));
        QCOMPARE(box(i)->currentIndex(), -1);
        QCOMPARE(box(i)->currentText(), QString());
    }
    QCOMPARE(slider()->orientation(), Qt::Horizontal);
    QCOMPARE(slider()->minimum(), 0);
    // 301 is one step past 300, so the top position can show "300+" instead of a number of metres.
    QCOMPARE(slider()->maximum(), 301);
    QCOMPARE(slider()->singleStep(), 1);
    QCOMPARE(slider()->pageStep(), 10);
    QCOMPARE(slider()->value(), 0);
    QCOMPARE(valueBox(), QStringLiteral("0"));

    QCOMPARE(control<QMenu>(screen, "menufunction")->title(), QStringLiteral("Function"));
    const QStringList captions{menuItem(screen, "menuInstruct")->text(), menuItem(screen, "menusummary")->text(),
                               menuItem(screen, "menureset")->text(), menuItem(screen, "menustart")->text()};
    QCOMPARE(captions, (QStringList{"Instructions", "See Summary", "Reset Page", "Restart Program"}));
    // The trailing blank is part of the expected caption, so a trimmed caption fails the
    // comparison.
    QCOMPARE(menuItem(screen, "menuexit")->text(), QStringLiteral("Exit "));
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::emptyBoxStopsNext_data()
{
    // One row per box, each naming the box that is left empty.
    QTest::addColumn<int>("empty");
    for (int i = 0; i < boxCount; ++i)
        QTest::addRow("%s empty", boxes[i].name) << i;
}

// Checks that Next stops at the first empty box. Each earlier box has its code written, the empty
// box and every later box stay 0, and only that box's warning is shown. The flag stays cleared and
// no dairy screen is loaded.
void TestLandFeatures::emptyBoxStopsNext()
{
    QFETCH(int, empty);
    GuiFixture fixture;
    showLandFeatures();
    // Run before the boxes are filled, which sets up the prior answers this test starts from.
    markAnswers();
    // Every other box holds its last entry: the boxes after the empty one are never tested.
    for (int i = 0; i < boxCount; ++i) {
        if (i != empty)
            box(i)->setCurrentIndex(box(i)->count() - 1);
    }
    // Set to true first so that the test can see a stopped Next clear it again.
    state().landNextform = true;
    pressNext();

    QCOMPARE(MessageBox::shownTexts(), QStringList{QLatin1String(boxes[empty].message)});
    QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Warning"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
    QVERIFY(!state().landNextform);
    for (int i = 0; i < boxCount; ++i) {
        // With empty = 3, boxes 0 to 2 expect the code of their last entry and boxes 3 to 6 expect
        // 0, because Next writes codes in table order and stops at the first empty box.
        const qint16 expected = i < empty ? codes::codeAt(boxes[i].list, box(i)->count() - 1) : qint16(0);
        QCOMPARE(writtenCodes().*boxes[i].code, expected);
    }
    // The same distance of 4 is expected whichever box is empty.
    QCOMPARE(writtenCodes().distance, qint16(4));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmlandchar));
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmdairyfactor));
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::listCodes_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<int>>("expected");
    // Codes double with each list position: index 0 gives 1, 1 gives 2, 2 gives 4 and 3 gives 8,
    // except for ground water.
    QTest::newRow("first entries") << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("second entries") << QList<int>{1, 1, 1, 1, 1, 1, 1} << QList<int>{2, 2, 2, 2, 2, 2, 2};
    // The third ground water entry "< 1.5 m" yields 8, never 4.
    QTest::newRow("third entries") << QList<int>{2, 2, 2, 2, 2, 2, 2} << QList<int>{4, 4, 4, 4, 4, 8, 4};
    // Ground water uses index 1 here because its list has only three entries; that index gives
    // code 2, as in the second row.
    QTest::newRow("fourth entries") << QList<int>{3, 3, 3, 3, 3, 1, 3} << QList<int>{8, 8, 8, 8, 8, 2, 8};
}

void TestLandFeatures::listCodes()
{
    QFETCH(QList<int>, indexes);
    QFETCH(QList<int>, expected);
    GuiFixture fixture;
    showLandFeatures();
    for (int i = 0; i < boxCount; ++i)
        box(i)->setCurrentIndex(indexes[i]);
    // Binds index 2 of the ground water box to the text "< 1.5 m", so the code 8 it yields is tied
    // to that entry.
    QCOMPARE(box(5)->currentIndex() == 2, box(5)->currentText() == QStringLiteral("< 1.5 m"));
    pressNext();
    // A Next with every box chosen shows no message.
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    for (int i = 0; i < boxCount; ++i)
        QCOMPARE(int(writtenCodes().*boxes[i].code), expected[i]);
    QVERIFY(state().landNextform);
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::proximitySlider_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("code");
    // Distance bands: below 30 gives 8, 30 to 99 gives 4, 100 to 300 gives 2, and the top value
    // 301 gives 1 and is shown as "300+".
    QTest::newRow("0") << 0 << "0" << 8;
    QTest::newRow("29") << 29 << "29" << 8;
    QTest::newRow("30") << 30 << "30" << 4;
    QTest::newRow("99") << 99 << "99" << 4;
    QTest::newRow("100") << 100 << "100" << 2;
    QTest::newRow("300") << 300 << "300" << 2;
    QTest::newRow("301") << 301 << "300+" << 1;
}

void TestLandFeatures::proximitySlider()
{
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(int, code);
    GuiFixture fixture;
    showLandFeatures();
    // First moves to a different value, because a scroll bar emits valueChanged only when its
    // value changes; without this the row for 0 would never update the label.
    slider()->setValue(value == 0 ? 150 : 0);
    slider()->setValue(value);
    QCOMPARE(valueBox(), shown);
    // Every box is filled so that Next completes and writes the distance code.
    for (int i = 0; i < boxCount; ++i)
        box(i)->setCurrentIndex(0);
    pressNext();
    QCOMPARE(int(writtenCodes().distance), code);
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::enterpriseBranch_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("notShown");
    QTest::newRow("Dairy") << "Dairy" << int(ScreenId::frmdairyfactor) << int(ScreenId::frmbeefsheep);
    QTest::newRow("Beef") << "Beef" << int(ScreenId::frmbeefsheep) << int(ScreenId::frmdairyfactor);
    QTest::newRow("Sheep") << "Sheep" << int(ScreenId::frmbeefsheep) << int(ScreenId::frmdairyfactor);
    // An empty enterprise takes the dairy branch, just as Dairy does.
    QTest::newRow("no enterprise") << "" << int(ScreenId::frmdairyfactor) << int(ScreenId::frmbeefsheep);
}

void TestLandFeatures::enterpriseBranch()
{
    QFETCH(QString, enterprise);
    QFETCH(int, shown);
    QFETCH(int, notShown);
    GuiFixture fixture;
    showLandFeatures(enterprise);
    for (int i = 0; i < boxCount; ++i)
        box(i)->setCurrentIndex(1);
    pressNext();
    Screens& screens = Screens::instance();
    // After Next the land screen is hidden but stays loaded, and the other branch's screen is
    // never loaded.
    QVERIFY(!screens.isVisible(ScreenId::frmlandchar));
    QVERIFY(screens.isLoaded(ScreenId::frmlandchar));
    QVERIFY(screens.isVisible(ScreenId(shown)));
    QVERIFY(!screens.isLoaded(ScreenId(notShown)));
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::backKeepsAnswers()
{
    GuiFixture fixture;
    showLandFeatures();
    // Distinct indexes for each box, so a mix-up between boxes on return would change the
    // comparison.
    const QList<int> answers{3, 2, 1, 0, 3, 2, 1};
    for (int i = 0; i < boxCount; ++i)
        box(i)->setCurrentIndex(answers[i]);
    slider()->setValue(301);

    control<QPushButton>(screen, "cmbback")->click();
    Screens& screens = Screens::instance();
    QVERIFY(!screens.isVisible(ScreenId::frmlandchar));
    QVERIFY(screens.isVisible(ScreenId::frmInfo));

    // Forward again: the hidden screen comes back as it was; its load steps do not run again.
    screens.show(ScreenId::frmlandchar);
    QCOMPARE(chosenIndexes(), answers);
    QCOMPARE(slider()->value(), 301);
    QCOMPARE(valueBox(), QStringLiteral("300+"));
    verifyMessageBoxesConsumed();
}

// Checks that Reset Page empties the boxes, refills them with the same lists and puts the scroll
// bar at 0, while the codes written by an earlier Next remain unchanged.
void TestLandFeatures::resetPageEmpties()
{
    GuiFixture fixture;
    showLandFeatures();
    for (int i = 0; i < boxCount; ++i)
        box(i)->setCurrentIndex(2);
    slider()->setValue(120);
    // Next is pressed first so that codes exist, and the screen is then shown again for the menu
    // to act on.
    pressNext();
    const PaddockAssessment written = writtenCodes();
    Screens::instance().show(ScreenId::frmlandchar);

    menuItem(screen, "menureset")->trigger();
    QCOMPARE(chosenIndexes(), noneChosen);
    for (int i = 0; i < boxCount; ++i) {
        QCOMPARE(box(i)->currentText(), QString());
        QCOMPARE(items(box(i)), codes::entries(boxes[i].list));
    }
    QCOMPARE(slider()->value(), 0);
    QCOMPARE(valueBox(), QStringLiteral("0"));
    // Only Next writes codes.
    QCOMPARE(writtenCodes().slope, written.slope);
    QCOMPARE(writtenCodes().distance, written.distance);
    verifyMessageBoxesConsumed();
}

// Checks that Restart Program unloads the land and dairy screens and shows the title screen. The
// written codes survive, but a new showing starts empty.
void TestLandFeatures::restartKeepsCodes()
{
    GuiFixture fixture;
    showLandFeatures();
    for (int i = 0; i < boxCount; ++i)
        box(i)->setCurrentIndex(0);
    slider()->setValue(301);
    pressNext();
    Screens& screens = Screens::instance();
    screens.show(ScreenId::frmlandchar);

    menuItem(screen, "menustart")->trigger();
    settle();
    QVERIFY(!screens.isLoaded(ScreenId::frmlandchar));
    QVERIFY(!screens.isLoaded(ScreenId::frmdairyfactor));
    QVERIFY(screens.isVisible(ScreenId::frmtitle));
    // The codes outlive the screen; the next showing starts empty.
    QCOMPARE(writtenCodes().slope, qint16(1));
    QCOMPARE(writtenCodes().distance, qint16(1));
    screens.show(ScreenId::frmlandchar);
    QCOMPARE(chosenIndexes(), noneChosen);
    QCOMPARE(valueBox(), QStringLiteral("0"));
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::reload_data()
{
    // Each row stores one list index per box and a waterway text, then gives the indexes and
    // scroll bar value the screen should show when it loads them.
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("waterway");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QString>("shown");
    // The text "300+" loads as 301, and plain numbers load as their own value.
    QTest::newRow("300+") << QList<int>{0, 1, 2, 3, 3, 2, 1} << "300+" << QList<int>{0, 1, 2, 3, 3, 2, 1} << 301
                          << "300+";
    QTest::newRow("120 m") << QList<int>{3, 2, 1, 0, 0, 1, 2} << "120" << QList<int>{3, 2, 1, 0, 0, 1, 2} << 120
                           << "120";
    QTest::newRow("300 m") << QList<int>{1, 1, 1, 1, 1, 1, 1} << "300" << QList<int>{1, 1, 1, 1, 1, 1, 1} << 300
                           << "300";
    QTest::newRow("nothing chosen") << QList<int>{-1, -1, -1, -1, -1, -1, -1} << "0" << noneChosen << 0 << "0";
    // The ground water list has three entries: index 3 lies outside it.
    QTest::newRow("index outside list") << QList<int>{4, 0, 99, 0, 0, 3, -5} << "29"
                                        << QList<int>{-1, 0, -1, 0, 0, -1, -1} << 29 << "29";
    // A waterway that is not a number leaves the scroll bar at 0.
    QTest::newRow("distance not a number")
        << QList<int>{0, 0, 0, 0, 0, 0, 0} << "far" << QList<int>{0, 0, 0, 0, 0, 0, 0} << 0 << "0";
}

// Checks that a saved paddock's row refills the screen when it loads: each box shows the entry at
// its stored index or stays empty, and the scroll bar and label match the waterway text, with no
// message shown.
void TestLandFeatures::reload()
{
    QFETCH(QList<int>, stored);
    QFETCH(QString, waterway);
    QFETCH(QList<int>, chosen);
    QFETCH(int, sliderValue);
    QFETCH(QString, shown);
    GuiFixture fixture;
    // Store columns in the order of the boxes table, so stored[i] lands in the column for box i.
    const int columns[] = {paddock::colSlope, paddock::colShape,       paddock::colWaterlogged, paddock::colFeature,
                           paddock::colSoil,  paddock::colGroundwater, paddock::colPbi};
    QHash<int, QVariant> row{{paddock::colWaterway, waterway}};
    for (int i = 0; i < boxCount; ++i)
        row[columns[i]] = stored[i];
    // The row is stored and marked as loaded before the screen is shown, because the screen reads
    // it while it loads.
    insertFarmCode(fixture.store(), row);
    markPaddockLoaded();
    showLandFeatures();

    QCOMPARE(chosenIndexes(), chosen);
    for (int i = 0; i < boxCount; ++i) {
        // An expected index of -1 expects empty text; any other index expects that entry of the
        // box's list.
        const QString text = chosen[i] < 0 ? QString() : codes::entries(boxes[i].list).at(chosen[i]);
        QCOMPARE(box(i)->currentText(), text);
    }
    QCOMPARE(slider()->value(), sliderValue);
    QCOMPARE(valueBox(), shown);
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::resetPageRestoresSavedPaddock()
{
    GuiFixture fixture;
    // Only the slope, ground water and waterway columns are stored.
    insertFarmCode(fixture.store(), {{paddock::colSlope, 2}, {paddock::colGroundwater, 2}, {paddock::colWaterway, "300+"}});
    markPaddockLoaded();
    showLandFeatures();
    box(0)->setCurrentIndex(0);
    box(5)->setCurrentIndex(-1);
    slider()->setValue(12);

    // With a paddock loaded, Reset Page restores the saved values rather than emptying the screen:
    // slope 2 becomes "Hilly  6 - 15 %", ground water 2 becomes "< 1.5 m", and "300+" becomes 301.
    menuItem(screen, "menureset")->trigger();
    QCOMPARE(box(0)->currentText(), QStringLiteral("Hilly  6 - 15 %"));
    QCOMPARE(box(5)->currentText(), QStringLiteral("< 1.5 m"));
    QCOMPARE(slider()->value(), 301);
    QCOMPARE(valueBox(), QStringLiteral("300+"));
    verifyMessageBoxesConsumed();
}

void TestLandFeatures::exitEndsProgram()
{
    GuiFixture fixture;
    showLandFeatures();
    // Exit is counted by program::exitCount, so the test compares the count before and after
    // instead of ending its own process.
    const int before = program::exitCount();
    menuItem(screen, "menuexit")->trigger();
    QCOMPARE(program::exitCount(), before + 1);
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestLandFeatures)
#include "tst_landchar.moc"
