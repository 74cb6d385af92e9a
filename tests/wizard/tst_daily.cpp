/*
 * Tests the pasture management screen, "frmdaily". Each test builds a GuiFixture, starts an
 * assessment through startAssessment and then shows the screen. It drives the two lists, the
 * ground-cover scroll bar and the irrigation YES/NO buttons, then checks three things: the codes
 * written into the assessment, the warnings recorded by MessageBox, and which screens are loaded
 * or visible. The reload tests first write a farmCode row with insertFarmCode and call
 * markPaddockLoaded, so the screen opens from a saved paddock. Every test ends with
 * verifyMessageBoxesConsumed.
 */
#include "engine/codes.h"
#include "questionsupport.h"
#include "ui/messagebox.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

using namespace questions;
using codes::ChoiceList;

namespace {

// Object name of the screen under test, used by every control lookup below.
const QString screen = QStringLiteral("frmdaily");
// Exact warning texts that Go to Report shows. The tests compare them whole, so any change in
// wording or punctuation fails them.
const QString rateMessage = QStringLiteral("Please select your choice from the Stocking rate box!");
const QString pastureMessage = QStringLiteral("Please select your choice from the Dominant Pasture box!");

// Farm Information has to be filled before the screen is shown, because Back and the scoring
// follow the enterprise held in the assessment. Dairy is the default, and the state is left at
// startAssessment's Victoria.
void showPasture(const QString& enterprise = QStringLiteral("Dairy"))
{
    startAssessment(enterprise);
    Screens::instance().show(ScreenId::frmdaily);
}

// Stocking rate list.
QComboBox* rateBox()
{
    return control<QComboBox>(screen, "cborate");
}

// Dominant pasture list.
QComboBox* pastureBox()
{
    return control<QComboBox>(screen, "cbodominant");
}

// Ground-cover scroll bar. Its value is echoed in lblStatus and scored into a cover code.
QScrollBar* cover()
{
    return control<QScrollBar>(screen, "hscover");
}

// Text of a label on the screen, found by object name.
QString label(const char* name)
{
    return control<QLabel>(screen, QLatin1String(name))->text();
}

QRadioButton* option(const char* name)
{
    return control<QRadioButton>(screen, QLatin1String(name));
}

// Clicks Go to Report, which checks both lists before it writes the codes and leaves.
void goToReport()
{
    control<QPushButton>(screen, "cmdReport")->click();
}

} // namespace

// Each test with a matching _data slot runs once per row added there.
class TestPasture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutAndTexts();
    void emptyBoxStopsReport_data();
    void emptyBoxStopsReport();
    void listCodes_data();
    void listCodes();
    void groundCover_data();
    void groundCover();
    void irrigationLabel();
    void goToReportLeaves();
    void backFollowsEnterprise_data();
    void backFollowsEnterprise();
    void backKeepsAnswers();
    void resetPageEmpties();
    void reload_data();
    void reload();
    void resetPageRestoresSavedPaddock();
};

// The state of a freshly shown screen: no list choice, scroll bar at 0 and NO checked, along with
// the fixed texts, icons and menu captions.
void TestPasture::layoutAndTexts()
{
    GuiFixture fixture;
    showPasture();
    QWidget* window = screenWidget(screen);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorlan"));
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    verifyWindowFits(window, QSize(792, 546));
    QCOMPARE(label("Label1"), QStringLiteral("Pasture management"));
    QCOMPARE(option("optyes")->text(), QStringLiteral("YES"));
    QCOMPARE(option("optno")->text(), QStringLiteral("NO"));
    QCOMPARE(control<QPushButton>(screen, "cmdback")->text(), QStringLiteral("Back"));
    QCOMPARE(control<QPushButton>(screen, "cmdReport")->text(), QStringLiteral("Go to Report"));
    for (const char* icon : {"imgStockingrate", "imgPasture", "imgGroundCover", "Image1", "Image2"})
        QVERIFY2(control<QWidget>(screen, QLatin1String(icon))->isVisible(), icon);
    // isVisibleTo(window) checks the label against its own window. The result does not depend on
    // whether the window itself is mapped on screen.
    QVERIFY(!control<QLabel>(screen, "lblirrigation")->isVisibleTo(window));

    for (QComboBox* box : {rateBox(), pastureBox()}) {
        QVERIFY(!box->isEditable());
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QString());
    }
    // The items must equal the engine's code tables in order, because a list index is what gets
    // scored.
    QCOMPARE(items(rateBox()), codes::entries(ChoiceList::StockingRate));
    QCOMPARE(items(pastureBox()), codes::entries(ChoiceList::PastureType));
    // The item text contains two spaces. listCodes and the reload checks select it by this exact
    // text.
    QCOMPARE(pastureBox()->itemText(2), QStringLiteral("Shallow rooted  perennials"));
    QCOMPARE(cover()->minimum(), 0);
    QCOMPARE(cover()->maximum(), 100);
    QCOMPARE(cover()->singleStep(), 1);
    QCOMPARE(cover()->pageStep(), 5);
    QCOMPARE(cover()->value(), 0);
    QCOMPARE(label("lblStatus"), QStringLiteral("0"));
    QVERIFY(option("optno")->isChecked());

    QCOMPARE(control<QMenu>(screen, "menufunction")->title(), QStringLiteral("Function"));
    const QStringList captions{menuItem(screen, "menuInstruct")->text(), menuItem(screen, "menusummary")->text(),
                               menuItem(screen, "menureset")->text(), menuItem(screen, "menustart")->text()};
    QCOMPARE(captions, (QStringList{"Instructions", "See Summary", "Reset Page", "Restart Program"}));
    QCOMPARE(menuItem(screen, "menuexit")->text(), QStringLiteral("Exit"));
    verifyMessageBoxesConsumed();
}

// Row "both empty": the stocking rate check comes first, so only its warning shows, and the rate
// code stays at the 0 that markAnswers leaves. Row "pasture type empty": index 3 ("Very High") is
// written as rate code 8 before the pasture check stops the move.
void TestPasture::emptyBoxStopsReport_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rateCode");
    QTest::newRow("both empty") << -1 << rateMessage << 0;
    QTest::newRow("pasture type empty") << 3 << pastureMessage << 8;
}

// markAnswers makes unwritten codes recognisable: dominant reads 0 and cover reads 4. The scroll
// bar's own 0 would score 8, so a cover of 4 proves the cover was not written. pastureNextform is
// set beforehand so the test can see the warning clear it.
void TestPasture::emptyBoxStopsReport()
{
    QFETCH(int, rate);
    QFETCH(QString, message);
    QFETCH(int, rateCode);
    GuiFixture fixture;
    showPasture();
    markAnswers();
    state().pastureNextform = true;
    rateBox()->setCurrentIndex(rate);
    goToReport();
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Warning"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
    QVERIFY(!state().pastureNextform);
    QCOMPARE(int(writtenCodes().rate), rateCode);
    QCOMPARE(writtenCodes().dominant, qint16(0));
    QCOMPARE(writtenCodes().cover, qint16(4));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmdaily));
    // A failed check never loads the report screen.
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmReport));
    verifyMessageBoxesConsumed();
}

// List positions 0 to 3 score 1, 2, 4 and 8 on both lists.
void TestPasture::listCodes_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("pasture");
    QTest::addColumn<int>("rateCode");
    QTest::addColumn<int>("pastureCode");
    QTest::newRow("Low, Lucerne") << "Low"
                                  << "Lucerne" << 1 << 1;
    QTest::newRow("Medium, deep rooted") << "Medium"
                                         << "Deep rooted perennials" << 2 << 2;
    QTest::newRow("High, shallow rooted") << "High"
                                          << "Shallow rooted  perennials" << 4 << 4;
    QTest::newRow("Very High, annual") << "Very High"
                                       << "Annual Species" << 8 << 8;
}

// setCurrentText selects the item whose text matches exactly. No markAnswers here, so the codes
// come straight from a fresh assessment.
void TestPasture::listCodes()
{
    QFETCH(QString, rate);
    QFETCH(QString, pasture);
    QFETCH(int, rateCode);
    QFETCH(int, pastureCode);
    GuiFixture fixture;
    showPasture();
    rateBox()->setCurrentText(rate);
    pastureBox()->setCurrentText(pasture);
    goToReport();
    QVERIFY(!MessageBox::shownTexts().contains(rateMessage));
    QVERIFY(!MessageBox::shownTexts().contains(pastureMessage));
    QCOMPARE(int(writtenCodes().rate), rateCode);
    QCOMPARE(int(writtenCodes().dominant), pastureCode);
    QVERIFY(state().pastureNextform);
    verifyMessageBoxesConsumed();
}

// Cover bands are 0–49 → 8, 50–69 → 4, 70–80 → 2 and 81–100 → 1. There is one row on each side of
// every boundary, plus both ends of the range.
void TestPasture::groundCover_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    for (const auto& [value, code] : {std::pair{0, 8}, {49, 8}, {50, 4}, {69, 4}, {70, 2}, {80, 2}, {81, 1}, {100, 1}})
        QTest::addRow("%d", value) << value << code;
}

void TestPasture::groundCover()
{
    QFETCH(int, value);
    QFETCH(int, code);
    GuiFixture fixture;
    showPasture();
    // Moves the bar away from the target first, so the following setValue really changes it and
    // fires the update. The start value is 0, so the target 0 goes by way of 60.
    cover()->setValue(value == 0 ? 60 : 0);
    cover()->setValue(value);
    QCOMPARE(label("lblStatus"), QString::number(value));
    // Index 0 on both lists gets Go to Report past its checks, so the cover code is written.
    rateBox()->setCurrentIndex(0);
    pastureBox()->setCurrentIndex(0);
    goToReport();
    QCOMPARE(int(writtenCodes().cover), code);
    verifyMessageBoxesConsumed();
}

// A fresh screen shows lowercase "no". Any click on a button rewrites the label as "Yes" or "No".
void TestPasture::irrigationLabel()
{
    GuiFixture fixture;
    showPasture();
    QCOMPARE(label("lblirrigation"), QStringLiteral("no"));
    // A click on the NO already chosen counts as an answer.
    QTest::mouseClick(option("optno"), Qt::LeftButton, Qt::NoModifier, QPoint(8, option("optno")->height() / 2));
    QVERIFY(option("optno")->isChecked());
    QCOMPARE(label("lblirrigation"), QStringLiteral("No"));
    option("optyes")->click();
    QCOMPARE(label("lblirrigation"), QStringLiteral("Yes"));
    option("optno")->click();
    QCOMPARE(label("lblirrigation"), QStringLiteral("No"));
    verifyMessageBoxesConsumed();
}

// Example: index 1 → rate 2, index 2 → dominant 4, and cover 75 falls in 70–80 → 2. The pasture
// screen is hidden but stays loaded.
void TestPasture::goToReportLeaves()
{
    GuiFixture fixture;
    showPasture();
    rateBox()->setCurrentIndex(1);
    pastureBox()->setCurrentIndex(2);
    cover()->setValue(75);
    goToReport();
    Screens& screens = Screens::instance();
    QVERIFY(screens.isLoaded(ScreenId::frmdaily));
    QVERIFY(!screens.isVisible(ScreenId::frmdaily));
    // The report screen is only checked when Screens has a factory registered for it.
    if (screens.hasFactory(ScreenId::frmReport))
        QVERIFY(screens.isVisible(ScreenId::frmReport));
    QCOMPARE(writtenCodes().rate, qint16(2));
    QCOMPARE(writtenCodes().dominant, qint16(4));
    QCOMPARE(writtenCodes().cover, qint16(2));
    verifyMessageBoxesConsumed();
}

// Dairy, and no enterprise at all, lead Back to the dairy factor screen. Beef and Sheep lead to
// the beef/sheep screen. The other screen is never loaded.
void TestPasture::backFollowsEnterprise_data()
{
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("notShown");
    QTest::newRow("Dairy") << "Dairy" << int(ScreenId::frmdairyfactor) << int(ScreenId::frmbeefsheep);
    QTest::newRow("Beef") << "Beef" << int(ScreenId::frmbeefsheep) << int(ScreenId::frmdairyfactor);
    QTest::newRow("Sheep") << "Sheep" << int(ScreenId::frmbeefsheep) << int(ScreenId::frmdairyfactor);
    QTest::newRow("no enterprise") << "" << int(ScreenId::frmdairyfactor) << int(ScreenId::frmbeefsheep);
}

// Back does not check the lists, so no warning is shown even with both empty.
void TestPasture::backFollowsEnterprise()
{
    QFETCH(QString, enterprise);
    QFETCH(int, shown);
    QFETCH(int, notShown);
    GuiFixture fixture;
    showPasture(enterprise);
    control<QPushButton>(screen, "cmdback")->click();
    Screens& screens = Screens::instance();
    QVERIFY(!screens.isVisible(ScreenId::frmdaily));
    QVERIFY(screens.isVisible(ScreenId(shown)));
    QVERIFY(!screens.isLoaded(ScreenId(notShown)));
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    verifyMessageBoxesConsumed();
}

// Back hides the screen without unloading it, so showing it again finds every answer where it was
// left.
void TestPasture::backKeepsAnswers()
{
    GuiFixture fixture;
    showPasture();
    rateBox()->setCurrentIndex(3);
    pastureBox()->setCurrentIndex(1);
    cover()->setValue(65);
    option("optyes")->click();
    control<QPushButton>(screen, "cmdback")->click();
    Screens::instance().show(ScreenId::frmdaily);
    QCOMPARE(rateBox()->currentIndex(), 3);
    QCOMPARE(pastureBox()->currentIndex(), 1);
    QCOMPARE(cover()->value(), 65);
    QCOMPARE(label("lblStatus"), QStringLiteral("65"));
    QVERIFY(option("optyes")->isChecked());
    QCOMPARE(label("lblirrigation"), QStringLiteral("Yes"));
    verifyMessageBoxesConsumed();
}

// With no saved paddock, Reset Page returns to the fresh state, including the lowercase "no", and
// keeps the list items.
void TestPasture::resetPageEmpties()
{
    GuiFixture fixture;
    showPasture();
    rateBox()->setCurrentIndex(2);
    pastureBox()->setCurrentIndex(2);
    cover()->setValue(90);
    option("optyes")->click();
    menuItem(screen, "menureset")->trigger();
    QCOMPARE(rateBox()->currentIndex(), -1);
    QCOMPARE(pastureBox()->currentIndex(), -1);
    QCOMPARE(items(rateBox()), codes::entries(ChoiceList::StockingRate));
    QCOMPARE(cover()->value(), 0);
    QCOMPARE(label("lblStatus"), QStringLiteral("0"));
    QVERIFY(option("optno")->isChecked());
    QCOMPARE(label("lblirrigation"), QStringLiteral("no"));
    verifyMessageBoxesConsumed();
}

// The saved irrigation word matches "yes" in any case, and any other word reads as NO. List
// indexes outside the lists, or null ones, leave the list empty (-1). A ground cover that is not a
// number, such as "lots", sets the bar to 0.
void TestPasture::reload_data()
{
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QVariant>("pasture");
    QTest::addColumn<QString>("groundcover");
    QTest::addColumn<QString>("irrigation");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<int>("pastureIndex");
    QTest::addColumn<int>("coverValue");
    QTest::addColumn<bool>("irrigated");
    QTest::newRow("irrigated, Yes") << QVariant(3) << QVariant(0) << "65"
                                    << "Yes" << 3 << 0 << 65 << true;
    QTest::newRow("irrigated, yes") << QVariant(0) << QVariant(3) << "100"
                                    << "yes" << 0 << 3 << 100 << true;
    QTest::newRow("irrigated, YES") << QVariant(1) << QVariant(2) << "81"
                                    << "YES" << 1 << 2 << 81 << true;
    QTest::newRow("not irrigated, No") << QVariant(2) << QVariant(1) << "0"
                                       << "No" << 2 << 1 << 0 << false;
    QTest::newRow("not irrigated, no") << QVariant(2) << QVariant(1) << "50"
                                       << "no" << 2 << 1 << 50 << false;
    QTest::newRow("irrigation word unknown") << QVariant(0) << QVariant(0) << "49"
                                             << "maybe" << 0 << 0 << 49 << false;
    QTest::newRow("nothing chosen") << QVariant(-1) << QVariant(-1) << "7"
                                    << "No" << -1 << -1 << 7 << false;
    QTest::newRow("indexes outside lists") << QVariant(4) << QVariant(-2) << "70"
                                           << "No" << -1 << -1 << 70 << false;
    QTest::newRow("no values") << QVariant() << QVariant() << "lots"
                               << "" << -1 << -1 << 0 << false;
}

// The order matters: the row must be in the store before markPaddockLoaded reads it, and the flags
// must be set before the screen is shown, so that showing it fills from the saved row.
void TestPasture::reload()
{
    QFETCH(QVariant, rate);
    QFETCH(QVariant, pasture);
    QFETCH(QString, groundcover);
    QFETCH(QString, irrigation);
    QFETCH(int, rateIndex);
    QFETCH(int, pastureIndex);
    QFETCH(int, coverValue);
    QFETCH(bool, irrigated);
    GuiFixture fixture;
    insertFarmCode(fixture.store(), {{paddock::colStockrate, rate},
                                     {paddock::colPasture, pasture},
                                     {paddock::colGroundcover, groundcover},
                                     {paddock::colIrrigation, irrigation}});
    markPaddockLoaded();
    showPasture();
    // Odd saved values are loaded silently, without any warning.
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    QCOMPARE(rateBox()->currentIndex(), rateIndex);
    QCOMPARE(pastureBox()->currentIndex(), pastureIndex);
    QCOMPARE(cover()->value(), coverValue);
    QCOMPARE(label("lblStatus"), QString::number(coverValue));
    QCOMPARE(option("optyes")->isChecked(), irrigated);
    QCOMPARE(option("optno")->isChecked(), !irrigated);
    // After a reload the label is capitalised even when the stored word was lowercase.
    QCOMPARE(label("lblirrigation"), irrigated ? QStringLiteral("Yes") : QStringLiteral("No"));
    QVERIFY(!control<QLabel>(screen, "lblirrigation")->isVisibleTo(screenWidget(screen)));
    verifyMessageBoxesConsumed();
}

// With a paddock loaded, Reset Page puts back the saved row rather than emptying the screen. Index
// 1 reads "Medium", index 3 reads "Annual Species", "65" sets the bar, and "yes" checks YES.
void TestPasture::resetPageRestoresSavedPaddock()
{
    GuiFixture fixture;
    insertFarmCode(fixture.store(), {{paddock::colStockrate, 1},
                                     {paddock::colPasture, 3},
                                     {paddock::colGroundcover, "65"},
                                     {paddock::colIrrigation, "yes"}});
    markPaddockLoaded();
    showPasture();
    rateBox()->setCurrentIndex(-1);
    cover()->setValue(10);
    option("optno")->click();
    menuItem(screen, "menureset")->trigger();
    QCOMPARE(rateBox()->currentText(), QStringLiteral("Medium"));
    QCOMPARE(pastureBox()->currentText(), QStringLiteral("Annual Species"));
    QCOMPARE(cover()->value(), 65);
    QCOMPARE(label("lblStatus"), QStringLiteral("65"));
    QVERIFY(option("optyes")->isChecked());
    QCOMPARE(label("lblirrigation"), QStringLiteral("Yes"));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestPasture)
#include "tst_daily.moc"
