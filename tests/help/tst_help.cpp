/*
 * Qt Test suite for the help window registered as frmTip, which shows one page at a time out of
 * the named panels in allPages. Each test builds a GuiFixture, opens a page through showHelpPage
 * via openAt, and then looks at widgets by object name or caption. The moves table drives both the
 * navigation rows and the check that no page button is left out. visiblePages is the main
 * assertion: after any opening or click, exactly the expected page must be shown. The later tests
 * cover closing by key or OK, unloading when another window becomes active, and geometry that must
 * neither clip nor stretch.
 */
#include "help/frmTip.h"
#include "help/help.h"
#include "testsupport.h"
#include "ui/picture.h"
#include "ui/screens.h"

#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QWindow>
#include <QtTest>
#include <algorithm>

namespace {

// The order matters because windowAndPages compares frmTip::pageNames() to this list element by
// element, and visiblePages reports names in this order. A page left out here can never show up in
// visiblePages or everyButtonIsListed, and it gets no data rows in the per-page tests.
const QStringList allPages{"picslope",        "picshape",
                           "picShapePic2",    "picShapePic1",
                           "picwater",        "picrunoff",
                           "picNetR",         "picNetD",
                           "picNoF",          "picNetA",
                           "picWaterway",     "picSoiltype",
                           "picSoilTypeA",    "picSoilTypeB",
                           "picSoilTypeC",    "picSoilTypeD",
                           "picsoilApic",     "picSoilBpic",
                           "picSoilCpic",     "picSoilDpic",
                           "picwatertable",   "picPBI",
                           "picSPT",          "picSPT2",
                           "picPrate",        "picNrate",
                           "picHotspot",      "picTimings",
                           "picTimingA",      "picTimingB",
                           "picTimingC",      "picTimingD",
                           "picEffluentRate", "picEffluentMethod",
                           "picEmethod1",     "picEmethod2",
                           "picEmethod3",     "picEmethod4",
                           "picStockingrate", "picPasture",
                           "picGroundCover"};

// Every page button: the page it is on, its caption, which of the buttons with that caption on the
// page it is (top to bottom), and the page it leads to.
struct Move
{
    const char* page;
    // Compared exactly with QPushButton::text(), so trailing blanks, as in two picEffluentMethod
    // rows, must match the button's caption character for character.
    const char* caption;
    // Index into the y-sorted list from buttonsOf. It is 0 for a unique caption, while picshape's
    // two "Picture" buttons need 0 for the upper one and 1 for the lower one.
    int nth;
    const char* target;
};

// Feeds every row of everyButtonLeadsToItsPage and is also compared as a multiset of page and
// caption pairs in everyButtonIsListed. A new button on a page therefore needs a row here, and a
// repeated caption needs one row per button.
const Move moves[] = {
    {"picshape", "Picture", 0, "picShapePic2"},
    {"picshape", "Picture", 1, "picShapePic1"},
    {"picShapePic2", "Back", 0, "picshape"},
    {"picShapePic1", "Back", 0, "picshape"},
    {"picrunoff", "Net Retention", 0, "picNetR"},
    {"picrunoff", "Net Deceleration", 0, "picNetD"},
    {"picrunoff", "No Features present", 0, "picNoF"},
    {"picrunoff", "Net Acceleration", 0, "picNetA"},
    {"picNetR", "Back to definition", 0, "picrunoff"},
    {"picNetD", "Back to definition", 0, "picrunoff"},
    {"picNoF", "Back to definition", 0, "picrunoff"},
    {"picNetA", "Back to definition", 0, "picrunoff"},
    {"picSoiltype", "High infiltration and drainage - deep sand or well structured uniform profile", 0, "picSoilTypeA"},
    {"picSoiltype", "Moderate infiltration and drainage when wet - medium textured profile", 0, "picSoilTypeB"},
    {"picSoiltype", "Moderate infiltration but poor drainage - sand or loam over heavy clay", 0, "picSoilTypeC"},
    {"picSoiltype", "Poor infiltration and drainage - heavy clay or hard surface", 0, "picSoilTypeD"},
    {"picSoilTypeA", "Pictures", 0, "picsoilApic"},
    {"picSoilTypeB", "Pictures", 0, "picSoilBpic"},
    {"picSoilTypeC", "Pictures", 0, "picSoilCpic"},
    {"picSoilTypeD", "Pictures", 0, "picSoilDpic"},
    {"picSoilTypeA", "Back to definition", 0, "picSoiltype"},
    {"picSoilTypeB", "Back to definition", 0, "picSoiltype"},
    {"picSoilTypeC", "Back to definition", 0, "picSoiltype"},
    {"picSoilTypeD", "Back to definition", 0, "picSoiltype"},
    {"picsoilApic", "Back to definition", 0, "picSoilTypeA"},
    {"picSoilBpic", "Back to definition", 0, "picSoilTypeB"},
    {"picSoilCpic", "Back to definition", 0, "picSoilTypeC"},
    {"picSoilDpic", "Back to definition", 0, "picSoilTypeD"},
    {"picTimings", "Apply when very low runoff or drainage risk", 0, "picTimingA"},
    {"picTimings", "Apply when low runoff or drainage risk", 0, "picTimingB"},
    {"picTimings", "Apply when moderate runoff or drainage risk", 0, "picTimingC"},
    {"picTimings", "Apply when high runoff or drainage risk", 0, "picTimingD"},
    {"picTimingA", "Back", 0, "picTimings"},
    {"picTimingB", "Back", 0, "picTimings"},
    {"picTimingC", "Back", 0, "picTimings"},
    {"picTimingD", "Back", 0, "picTimings"},
    {"picEffluentMethod", "Apply when very low runoff or drainage risk", 0, "picEmethod1"},
    {"picEffluentMethod", "Apply when low runoff or drainage risk        ", 0, "picEmethod2"},
    {"picEffluentMethod", "Apply when moderate runoff or drainage risk", 0, "picEmethod3"},
    {"picEffluentMethod", "Apply when high runoff or drainage risk       ", 0, "picEmethod4"},
    {"picEmethod1", "Back to definition", 0, "picEffluentMethod"},
    {"picEmethod2", "Back to definition", 0, "picEffluentMethod"},
    {"picEmethod3", "Back to definition", 0, "picEffluentMethod"},
    {"picEmethod4", "Back to definition", 0, "picEffluentMethod"},
};

// qobject_cast yields null when the looked-up object is null or is not an frmTip, so callers
// either QVERIFY the result or hold it in a QPointer.
frmTip* tipWindow()
{
    return qobject_cast<frmTip*>(Screens::instance().loaded(QStringLiteral("frmTip")));
}

QWidget* page(const QString& name)
{
    // findChild searches all descendants recursively, so a page may sit inside nested containers
    // and still be found by its object name.
    QWidget* found = screenWidget(QStringLiteral("frmTip"))->findChild<QWidget*>(name);
    // qFatal aborts the whole test run rather than failing one test, so a renamed or removed page
    // stops every later test too.
    if (!found)
        qFatal("frmTip has no page %s", qPrintable(name));
    return found;
}

QStringList visiblePages()
{
    QStringList names;
    // QWidget::isVisible() is true only when the page and all its ancestors are shown, so a hidden
    // window yields an empty list. Comparing the result with a one-element list therefore checks
    // that exactly that page is shown.
    for (const QString& name : allPages) {
        if (page(name)->isVisible())
            names << name;
    }
    return names;
}

// The page's buttons with that caption, top to bottom.
QList<QPushButton*> buttonsOf(const QString& pageName, const QString& caption)
{
    QList<QPushButton*> found;
    for (QPushButton* button : page(pageName)->findChildren<QPushButton*>()) {
        if (button->text() == caption)
            found << button;
    }
    // Sorting by y gives nth its top-to-bottom meaning. For picshape, the upper "Picture" button
    // becomes index 0 and leads to picShapePic2. std::sort is not stable, so two buttons with the
    // same y and caption would come out in unspecified order.
    std::sort(found.begin(), found.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    return found;
}

// QVERIFY inside this void helper records the failure and returns from the helper only, and the
// calling test then carries on.
void click(const QString& pageName, const QString& caption, int nth = 0)
{
    const QList<QPushButton*> buttons = buttonsOf(pageName, caption);
    // Checked before indexing, so a missing caption or a too-large nth fails with the page and
    // caption named instead of reading past the list.
    QVERIFY2(nth < buttons.size(), qPrintable(pageName + ": no button " + caption));
    // Requires the button to be shown, so a caption that exists only on a hidden page fails the
    // test instead of being clicked.
    QVERIFY(buttons[nth]->isVisible());
    QTest::mouseClick(buttons[nth], Qt::LeftButton);
}

// Opens the help window and lets it become the active window.
void openAt(const QString& pageName)
{
    showHelpPage(pageName);
    settle();
}

// Makes another window the active one, as a click on it would, and lets an unload finish.
void activate(QWidget* window)
{
    // processEvents delivers the activation change before settle waits, so an unload triggered by
    // the change can complete before the caller's assertions.
    window->activateWindow();
    QCoreApplication::processEvents();
    settle();
}

} // namespace

// QTest runs these private slots in declaration order. Each slot ending in _data fills the table
// for the slot of the same name without that suffix, which then runs once per row with a fresh
// GuiFixture.
class TestHelp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowAndPages();
    void openingShowsOnlyThatPage_data();
    void openingShowsOnlyThatPage();
    void titles_data();
    void titles();
    void textsKeepTheirBlanks_data();
    void textsKeepTheirBlanks();
    void everyButtonLeadsToItsPage_data();
    void everyButtonLeadsToItsPage();
    void everyButtonIsListed();
    void slopeThenShapeShowsOnlyShape();
    void reopeningWithoutLeavingShowsOnlyTheNewPage();
    void soilPicturesReturnToTheirOwnDefinition_data();
    void soilPicturesReturnToTheirOwnDefinition();
    void soilTestPages();
    void enterAndEscClose_data();
    void enterAndEscClose();
    void okCloses();
    void unloadsWhenAnotherWindowBecomesActive();
    void staysWhileItsOwnWindowIsActive();
    void unknownPageOpensNothing();
    void slopeAndShapeRows();
    void nothingIsClippedOrStretched_data();
    void nothingIsClippedOrStretched();
};

void TestHelp::windowAndPages()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picslope"));
    frmTip* tip = tipWindow();
    QVERIFY(tip);
    QCOMPARE(tip->windowTitle(), QStringLiteral("Quorlan"));
    QCOMPARE(tip->size(), QSize(565, 295));
    // WindowMinMaxButtonsHint combines the minimize and maximize hints, so the masked test fails
    // if either one is set.
    QVERIFY(!(tip->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!(tip->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(!tip->isModal());
    auto* ok = control<QPushButton>("frmTip", "cmdOK");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(464, 8, 81, 25));
    QVERIFY(ok->isDefault());

    // An exact, ordered comparison, so frmTip must list its pages in the same order as allPages.
    QCOMPARE(tip->pageNames(), allPages);
    for (const QString& name : allPages) {
        QWidget* panel = page(name);
        QCOMPARE(panel->pos(), QPoint(8, 8));
        // Three pages have their own sizes: picSPT is 441x229, picStockingrate is 441x261 and
        // picshape is 265x233. Every other page must be 265x229.
        const QSize expected = name == "picSPT"            ? QSize(441, 229)
                               : name == "picStockingrate" ? QSize(441, 261)
                               : name == "picshape"        ? QSize(265, 233)
                                                           : QSize(265, 229);
        QCOMPARE(panel->size(), expected);
    }
}

void TestHelp::openingShowsOnlyThatPage_data()
{
    QTest::addColumn<QString>("name");
    // Each row is named after its page, so a failure report names the page directly.
    for (const QString& name : allPages)
        QTest::newRow(qPrintable(name)) << name;
}

void TestHelp::openingShowsOnlyThatPage()
{
    QFETCH(QString, name);
    GuiFixture fixture;
    // The help window must not exist before the first opening, so openAt is what loads it in each
    // row.
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmTip));
    openAt(name);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmTip));
    QCOMPARE(visiblePages(), QStringList{name});
    // Without blocking the window that asked for it.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Screens::instance().isVisible(ScreenId::frmtitle));
}

void TestHelp::titles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("pointSize");
    // The titles include trailing blanks for picSoilCpic and picSPT, which are compared exactly.
    // The four picTiming pages use 8.25 points and all the others use 9.75.
    const struct
    {
        const char* page;
        const char* title;
        double size;
    } rows[] = {
        {"picslope", "Hill slope gradient", 9.75},
        {"picshape", "Dominant Shape", 9.75},
        {"picShapePic2", "Diverging hillslope", 9.75},
        {"picShapePic1", "Converging hillslope", 9.75},
        {"picwater", "Waterlogged area (%)", 9.75},
        {"picrunoff", "Runoff modifying features", 9.75},
        {"picNetR", "Net Retention", 9.75},
        {"picNetD", "Net Deceleration", 9.75},
        {"picNoF", "No Features present", 9.75},
        {"picNetA", "Net Acceleration", 9.75},
        {"picWaterway", "Proximity to nearest receiving waterway", 9.75},
        {"picSoiltype", "Soil profile type", 9.75},
        {"picSoilTypeA", "High infiltration and drainage", 9.75},
        {"picSoilTypeB", "Moderate infiltration and drainage when wet", 9.75},
        {"picSoilTypeC", "Moderate infiltration but poor drainage", 9.75},
        {"picSoilTypeD", "Poor infiltration and drainage", 9.75},
        {"picsoilApic", "High infiltration and drainage", 9.75},
        {"picSoilBpic", "Moderate infiltration and drainage when wet", 9.75},
        {"picSoilCpic", "Moderate infiltration but poor drainage ", 9.75},
        {"picSoilDpic", "Very slow infiltration", 9.75},
        {"picwatertable", "Minimum depth to water table", 9.75},
        {"picPBI", "P Buffering Index (0-10cm)", 9.75},
        {"picSPT", "Colwell P test (mg P/kg soil) ", 9.75},
        {"picSPT2", "Olsen P test (mg P/kg soil)", 9.75},
        {"picPrate", "Fertiliser P rate", 9.75},
        {"picNrate", "Fertiliser N rate", 9.75},
        {"picHotspot", "Nutrient Hotspots", 9.75},
        {"picTimings", "Timing of fertiliser application", 9.75},
        {"picTimingA", "Apply when very low runoff or drainage risk", 8.25},
        {"picTimingB", "Apply when low runoff or drainage risk", 8.25},
        {"picTimingC", "Apply when moderate runoff or drainage risk", 8.25},
        {"picTimingD", "Apply when high runoff or drainage risk", 8.25},
        {"picEffluentRate", "Effluent rate", 9.75},
        {"picEffluentMethod", "Effluent timing", 9.75},
        {"picEmethod1", "Apply when very low runoff or drainage risk", 9.75},
        {"picEmethod2", "Apply when low runoff or drainage risk", 9.75},
        {"picEmethod3", "Apply when moderate runoff or drainage risk", 9.75},
        {"picEmethod4", "Apply when high runoff or drainage risk", 9.75},
        {"picStockingrate", "Stocking rate/ha", 9.75},
        {"picPasture", "Pasture type", 9.75},
        {"picGroundCover", "Ground Cover", 9.75},
    };
    for (const auto& row : rows)
        QTest::newRow(row.page) << QString::fromLatin1(row.page) << QString::fromLatin1(row.title) << row.size;
}

void TestHelp::titles()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(double, pointSize);
    GuiFixture fixture;
    openAt(name);
    auto* label = page(name)->findChild<QLabel*>(QStringLiteral("lblTitle"));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), title);
    QVERIFY(label->font().bold());
    // QCOMPARE on doubles compares fuzzily, so a point size that is only rounded slightly
    // differently still matches.
    QCOMPARE(label->font().pointSizeF(), pointSize);
    // The title is the topmost text of its page.
    for (QLabel* other : page(name)->findChildren<QLabel*>())
        QVERIFY(other->y() >= label->y());
}

void TestHelp::textsKeepTheirBlanks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Each row keeps doubled, trailing or long runs of blanks, and textsKeepTheirBlanks compares
    // them exactly with the label text.
    QTest::newRow("slope row") << "picslope"
                               << "Gentle:  1 - 5 %";
    QTest::newRow("slope note") << "picslope"
                                << "Tractor required";
    QTest::newRow("shape row") << "picshape"
                               << "Flat:  < 1 % slope";
    QTest::newRow("retention caption") << "picNetR"
                                       << "water                                           feature";
    QTest::newRow("deceleration caption") << "picNetD"
                                          << "water             feature";
    QTest::newRow("no features caption") << "picNoF"
                                         << "water                    feature";
    QTest::newRow("acceleration caption") << "picNetA"
                                          << "water                  feature";
    QTest::newRow("soil B") << "picSoilTypeB"
                            << "Soils with a deep A horizon (> 50 cm) and a well structured B horizon or  poorly "
                               "structured gradational profiles. Horizons may remain wet for several days but less "
                               "than weeks after saturation.";
    QTest::newRow("PBI high") << "picPBI"
                              << "High (eg clay loams)  ";
    QTest::newRow("PBI medium") << "picPBI"
                                << "Medium (eg sandy loams)   ";
    QTest::newRow("PBI low range") << "picPBI"
                                   << "PBI<35";
    QTest::newRow("soil test depth") << "picSPT"
                                     << "10 cm depth";
    QTest::newRow("timing P") << "picTimingA"
                              << "Apply P when soil is dry and storm event is not forecast within 4 days.  ";
    QTest::newRow("effluent method 3")
        << "picEmethod3"
        << "Effluent applied when soils already waterlogged  or  heavy rain expected in <7 days.";
    QTest::newRow("pasture shallow") << "picPasture"
                                     << "Shallow rooted  perennials, eg >30% perennial ryegrass, white clover, "
                                        "cocksfoot or wallaby grass. ";
    QTest::newRow("ground cover") << "picGroundCover"
                                  << "Ground cover includes green and dead pasture, dung, organic matter, leaves, "
                                     "sticks, rocks and stubble.  ";
    QTest::newRow("stocking") << "picStockingrate"
                              << "Average yearly stocking rate across the grazing area (no. stock/ha)";
}

void TestHelp::textsKeepTheirBlanks()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    GuiFixture fixture;
    openAt(name);
    QLabel* found = nullptr;
    // When several labels carry the same text, the last one found is the one checked.
    for (QLabel* label : page(name)->findChildren<QLabel*>()) {
        if (label->text() == text)
            found = label;
    }
    QVERIFY2(found, qPrintable(text));
    QVERIFY(found->isVisible());
    // Under AutoText, a string Qt takes for rich text is rendered as HTML, which folds runs of
    // blanks. Requiring PlainText keeps the exact spacing on screen.
    QCOMPARE(found->textFormat(), Qt::PlainText);
}

void TestHelp::everyButtonLeadsToItsPage_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("target");
    for (const Move& move : moves) {
        // Row names read like "picshape: Picture (1)", so a failing row names the page, the
        // caption and the index.
        QTest::addRow("%s: %s (%d)", move.page, move.caption, move.nth)
            << QString::fromLatin1(move.page) << QString::fromLatin1(move.caption) << move.nth
            << QString::fromLatin1(move.target);
    }
}

void TestHelp::everyButtonLeadsToItsPage()
{
    QFETCH(QString, from);
    QFETCH(QString, caption);
    QFETCH(int, nth);
    QFETCH(QString, target);
    GuiFixture fixture;
    openAt(from);
    click(from, caption, nth);
    // After the click, only the target page may be shown and the window must stay open, so moving
    // between pages never closes help.
    QCOMPARE(visiblePages(), QStringList{target});
    QVERIFY(Screens::instance().isVisible(ScreenId::frmTip));
}

// Compares which buttons exist, not where they lead. Every QPushButton under any page, as "page |
// caption", must match the moves table as a sorted multiset. cmdOK is not under a page, so it is
// not counted, and nth and target are ignored here.
void TestHelp::everyButtonIsListed()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picslope"));
    QStringList onPages;
    for (const QString& name : allPages) {
        for (QPushButton* button : page(name)->findChildren<QPushButton*>())
            onPages << name + " | " + button->text();
    }
    QStringList listed;
    for (const Move& move : moves)
        listed << QString::fromLatin1(move.page) + " | " + QString::fromLatin1(move.caption);
    onPages.sort();
    listed.sort();
    QCOMPARE(onPages, listed);
}

void TestHelp::slopeThenShapeShowsOnlyShape()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picslope"));
    // The QPointer turns null once the window is destroyed. This lets the test prove that
    // activating frmtitle destroyed the first help window rather than just hiding it.
    QPointer<QWidget> first = tipWindow();
    QVERIFY(first && first->isActiveWindow());
    // The user clicks on another window of the program, then asks for the shape help.
    activate(screenWidget(QStringLiteral("frmtitle")));
    QVERIFY(first.isNull());
    // The second opening builds a new window, which must show picshape alone with nothing left
    // over from picslope.
    openAt(QStringLiteral("picshape"));
    QCOMPARE(visiblePages(), QStringList{"picshape"});
}

void TestHelp::reopeningWithoutLeavingShowsOnlyTheNewPage()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picSoiltype"));
    // Leaves picSoilTypeD showing, so the next openAt must hide a page reached by navigation, not
    // only the page first opened.
    click(QStringLiteral("picSoiltype"), QStringLiteral("Poor infiltration and drainage - heavy clay or hard surface"));
    openAt(QStringLiteral("picGroundCover"));
    QCOMPARE(visiblePages(), QStringList{"picGroundCover"});
}

void TestHelp::soilPicturesReturnToTheirOwnDefinition_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("pictures");
    QTest::newRow("A") << "High infiltration and drainage - deep sand or well structured uniform profile"
                       << "picSoilTypeA"
                       << "picsoilApic";
    QTest::newRow("B") << "Moderate infiltration and drainage when wet - medium textured profile"
                       << "picSoilTypeB"
                       << "picSoilBpic";
    QTest::newRow("C") << "Moderate infiltration but poor drainage - sand or loam over heavy clay"
                       << "picSoilTypeC"
                       << "picSoilCpic";
    QTest::newRow("D") << "Poor infiltration and drainage - heavy clay or hard surface"
                       << "picSoilTypeD"
                       << "picSoilDpic";
}

void TestHelp::soilPicturesReturnToTheirOwnDefinition()
{
    QFETCH(QString, choice);
    QFETCH(QString, definition);
    QFETCH(QString, pictures);
    GuiFixture fixture;
    // Walks down and back up the soil chain: the choice leads to the definition, then its
    // pictures, then back to that same definition, and finally back to picSoiltype. Each step
    // allows only the expected page to be visible.
    openAt(QStringLiteral("picSoiltype"));
    click(QStringLiteral("picSoiltype"), choice);
    QCOMPARE(visiblePages(), QStringList{definition});
    click(definition, QStringLiteral("Pictures"));
    QCOMPARE(visiblePages(), QStringList{pictures});
    click(pictures, QStringLiteral("Back to definition"));
    QCOMPARE(visiblePages(), QStringList{definition});
    click(definition, QStringLiteral("Back to definition"));
    QCOMPARE(visiblePages(), QStringList{"picSoiltype"});
}

void TestHelp::soilTestPages()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picSPT2"));
    QCOMPARE(visiblePages(), QStringList{"picSPT2"});
    // Both titles are compared exactly, including the trailing blank on the Colwell title.
    QCOMPARE(page("picSPT2")->findChild<QLabel*>("lblTitle")->text(), QStringLiteral("Olsen P test (mg P/kg soil)"));
    openAt(QStringLiteral("picSPT"));
    QCOMPARE(visiblePages(), QStringList{"picSPT"});
    QCOMPARE(page("picSPT")->findChild<QLabel*>("lblTitle")->text(), QStringLiteral("Colwell P test (mg P/kg soil) "));
    // The Colwell page is wide: the window's own picture gives way to it, and comes back for a narrow page.
    QVERIFY(!control<>("frmTip", "imgBackdrop")->isVisible());
    openAt(QStringLiteral("picSPT2"));
    QVERIFY(control<>("frmTip", "imgBackdrop")->isVisible());
}

void TestHelp::enterAndEscClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "cmdOK";
    QTest::newRow("Enter") << int(Qt::Key_Enter) << "cmdOK";
    QTest::newRow("Return") << int(Qt::Key_Return) << "cmdOK";
    QTest::newRow("Esc on a page button") << int(Qt::Key_Escape) << "Picture";
    QTest::newRow("Return on a page button") << int(Qt::Key_Return) << "Picture";
}

void TestHelp::enterAndEscClose()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    GuiFixture fixture;
    openAt(QStringLiteral("picshape"));
    QPointer<QWidget> tip = tipWindow();
    // The Picture button is fetched with first(), so picshape must have at least one;
    // slopeAndShapeRows checks that it has two.
    QWidget* target = focus == "cmdOK" ? control<QPushButton>("frmTip", "cmdOK")
                                       : buttonsOf(QStringLiteral("picshape"), focus).first();
    target->setFocus();
    // Both Enter and Return are covered because they are separate keys. Escape is also sent with
    // focus on a page button, not only on cmdOK.
    QTest::keyClick(target, Qt::Key(key));
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmTip));
    // tip being null shows the window object was destroyed, not just unloaded from Screens'
    // records.
    QVERIFY(tip.isNull());
}

void TestHelp::okCloses()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picPBI"));
    QTest::mouseClick(control<QPushButton>("frmTip", "cmdOK"), Qt::LeftButton);
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmTip));
    // The next opening starts afresh.
    openAt(QStringLiteral("picwater"));
    QCOMPARE(visiblePages(), QStringList{"picwater"});
}

void TestHelp::unloadsWhenAnotherWindowBecomesActive()
{
    GuiFixture fixture;
    // frminstruction is shown before help opens, so it exists to be activated later, after the
    // user has moved to picNetD.
    Screens::instance().show(ScreenId::frminstruction);
    settle();
    openAt(QStringLiteral("picrunoff"));
    click(QStringLiteral("picrunoff"), QStringLiteral("Net Deceleration"));
    // Activating another window unloads help even though the shown page differs from the one first
    // opened, and that other window stays visible.
    activate(screenWidget(QStringLiteral("frminstruction")));
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmTip));
    QVERIFY(Screens::instance().isVisible(ScreenId::frminstruction));
}

void TestHelp::staysWhileItsOwnWindowIsActive()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picrunoff"));
    click(QStringLiteral("picrunoff"), QStringLiteral("No Features present"));
    settle();
    // Activating the help window itself must neither unload it nor reset its page, so picNoF is
    // still the only page shown.
    activate(tipWindow());
    QVERIFY(Screens::instance().isVisible(ScreenId::frmTip));
    QCOMPARE(visiblePages(), QStringList{"picNoF"});
}

void TestHelp::unknownPageOpensNothing()
{
    GuiFixture fixture;
    // Must be registered before the call. QTest fails the test if this exact warning is not
    // emitted, and an unregistered warning would still be printed.
    QTest::ignoreMessage(QtWarningMsg, "showHelpPage: no help page named picnothing");
    showHelpPage(QStringLiteral("picnothing"));
    settle();
    // No openAt here, so the window must stay unloaded after an unknown name.
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmTip));
}

void TestHelp::slopeAndShapeRows()
{
    GuiFixture fixture;
    openAt(QStringLiteral("picslope"));
    // Each drawing and note sits to the right of its class, on the same line.
    const auto sameLine = [](QWidget* a, QWidget* b) {
        // Centers within 4 px vertically, and b must start right of a's right edge. For example,
        // with a at x=10 and width 50, b.x must exceed 60. geometry() and x() are parent-relative,
        // so this holds for widgets that share a parent.
        return qAbs(a->geometry().center().y() - b->geometry().center().y()) <= 4 && b->x() > a->x() + a->width();
    };
    const auto labelOn = [](const QString& pageName, const QString& text) -> QLabel* {
        for (QLabel* label : page(pageName)->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        // qFatal does not return, so the lambda needs no return after the loop, and a missing
        // label aborts the run.
        qFatal("no label %s", qPrintable(text));
    };
    QVERIFY(sameLine(labelOn("picslope", "Gentle:  1 - 5 %"), labelOn("picslope", "2 wheel drive")));
    QVERIFY(sameLine(labelOn("picslope", "Hilly:  6 -15 %"), labelOn("picslope", "4 wheel drive")));
    QVERIFY(sameLine(labelOn("picslope", "Steep: > 15 %"), labelOn("picslope", "Tractor required")));
    // The Flat row must sit above the Gentle row, which fixes the top of the slope table.
    QVERIFY(labelOn("picslope", "Flat:  < 1 %")->y() < labelOn("picslope", "Gentle:  1 - 5 %")->y());
    openAt(QStringLiteral("picshape"));
    const QList<QPushButton*> pictureButtons = buttonsOf(QStringLiteral("picshape"), QStringLiteral("Picture"));
    QCOMPARE(pictureButtons.size(), 2);
    // Index 0 is the upper button, so the Diverging row pairs with the button that moves sends to
    // picShapePic2.
    QVERIFY(sameLine(labelOn("picshape", "Diverging hillslope"), pictureButtons[0]));
    QVERIFY(sameLine(labelOn("picshape", "Converging hillslope"), pictureButtons[1]));
}

void TestHelp::nothingIsClippedOrStretched_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : allPages)
        QTest::newRow(qPrintable(name)) << name;
}

void TestHelp::nothingIsClippedOrStretched()
{
    QFETCH(QString, name);
    GuiFixture fixture;
    openAt(name);
    QWidget* panel = page(name);
    const QRect inside = panel->rect();
    for (QWidget* child : panel->findChildren<QWidget*>()) {
        // The child's origin is mapped into panel coordinates, so nested children are measured
        // against the page rectangle.
        const QRect box(child->mapTo(panel, QPoint(0, 0)), child->size());
        // QRect::contains with a rectangle requires it to lie entirely inside, with touching edges
        // allowed.
        QVERIFY2(inside.contains(box), qPrintable(child->objectName()));
    }
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        // A word-wrapped label is measured by the height it needs at its current width. Any other
        // label must fit its size hint in both width and height.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height(), qPrintable(label->text()));
        if (!label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    }
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        QVERIFY2(button->heightForWidth(button->width()) <= button->height(), qPrintable(button->text()));
    for (Picture* picture : panel->findChildren<Picture*>()) {
        // The picture's resource is loaded into a renderer. It must parse, and its widget size
        // must equal the SVG's default size so the drawing is not scaled.
        QSvgRenderer renderer(picture->resource());
        QVERIFY2(renderer.isValid(), qPrintable(picture->resource()));
        QCOMPARE(picture->size(), renderer.defaultSize());
    }
}

// QTEST_MAIN supplies main and the application object. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
