/*
 * Tests the path through the wizard: title screen, Farm Information, a state map, one of its
 * regions, then the land characteristics screen. It also covers the summary, the instructions, the
 * menu captions, page reset, exit and restart. Screens is the shared instance that holds the
 * windows and the WizardState. Tests find windows through get<T>, and check isLoaded and isVisible
 * to see which screens exist and which are shown. State and region pictures are clicked through
 * clickThroughWindow at a point inside the picture's mask, so only the shaped area of the picture
 * receives the click.
 */
#include "testsupport.h"
#include "wizard/frmInfo.h"
#include "wizard/frminstruction.h"
#include "wizard/frmsummary.h"
#include "wizard/frmtitle.h"
#include "ui/messagebox.h"
#include "ui/picture.h"
#include "ui/program.h"
#include "ui/screens.h"
#include "wizard/statemap.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Shorthand for the Screens instance used throughout.
Screens& screens()
{
    return Screens::instance();
}

// Clicks Start on the title, which is how every flow test reaches Farm Information.
frmInfo* startAndShowInfo()
{
    auto* title = screens().get<frmtitle>(ScreenId::frmtitle);
    title->cmdstart->click();
    return screens().get<frmInfo>(ScreenId::frmInfo);
}

// A click on a state picture is where Farm Information checks its entries and then opens that
// state's map.
void clickState(frmInfo* info, Picture* picture)
{
    Q_UNUSED(info);
    // The mask holds the picture's shape. It must not be empty, or no point would be inside it.
    const QRegion shape = picture->mask();
    QVERIFY(!shape.isEmpty());
    // The centre of the largest rectangle of the shape lies inside it.
    QRect best;
    // Iterating a QRegion yields its rectangles. The largest one gives the most room around its
    // centre.
    for (const QRect& r : shape) {
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    }
    clickThroughWindow(picture, best.center());
}

// Flattens the menu bar into one list: top-level captions as they are, and each submenu item
// indented by two spaces. An entry without a submenu, such as Exit on Farm Information, stays
// unindented.
QStringList menuCaptions(QWidget* window)
{
    QStringList captions;
    for (QAction* top : window->findChild<QMenuBar*>()->actions()) {
        captions << top->text();
        if (QMenu* menu = top->menu()) {
            for (QAction* item : menu->actions())
                captions << QStringLiteral("  ") + item->text();
        }
    }
    return captions;
}

} // namespace

class TestFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsOnTheTitleScreen();
    void farmChecks_data();
    void farmChecks();
    void roadToARegion_data();
    void roadToARegion();
    void keyboardReachesAStateAndARegion();
    void summaryShowsTheAssessmentSoFar();
    void summaryClosesOnOkAndWhenLeft();
    void instructionsFromTheTitleLeaveItVisible();
    void menus_data();
    void menus();
    void pageResetEmptiesFarmInformation();
    void exitEndsWithoutAsking();
    void restartKeepsFlagsAndShowsTitle();
};

// Only the title exists at first, and every load flag in WizardState starts false. Start then
// hides the title and shows an empty Farm Information with Next hidden.
void TestFlow::startsOnTheTitleScreen()
{
    GuiFixture fixture;
    auto* title = screens().get<frmtitle>(ScreenId::frmtitle);
    QVERIFY(title->isVisible());
    QVERIFY(title->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(title->lblProductName->text(), QStringLiteral("Quorlan"));
    QCOMPARE(title->lblCompanyProduct->text(), QStringLiteral("Harwend"));
    QCOMPARE(title->cmdstart->text(), QStringLiteral("Start"));
    QCOMPARE(title->cmdinstruction->text(), QStringLiteral("Instructions"));
    for (ScreenId id : {ScreenId::frmInfo, ScreenId::frmsummary, ScreenId::frmWA, ScreenId::frminstruction})
        QVERIFY(!screens().isLoaded(id));
    const WizardState& s = screens().state();
    QVERIFY(!s.chkLoad && !s.chkLoadLand && !s.chkLoadDairy && !s.chkLoadBeef && !s.chkLoadDaily && !s.chkLoadReport);

    title->cmdstart->click();
    QVERIFY(!title->isVisible());
    auto* info = screens().get<frmInfo>(ScreenId::frmInfo);
    QVERIFY(info->isVisible());
    QVERIFY(info->cmdNext->isHidden());
    QVERIFY(info->txtfarm->text().isEmpty());
    QVERIFY(!(info->windowFlags() & Qt::WindowCloseButtonHint));
}

// The checks run in a fixed order: farm name, then paddock, then enterprise. Only the first
// failure is reported, so an empty farm wins even when the enterprise is missing too. Names made
// only of spaces count as given.
void TestFlow::farmChecks_data()
{
    QTest::addColumn<QString>("farm");
    QTest::addColumn<QString>("paddock");
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << "" << "" << "" << "Please input the farm name!";
    QTest::newRow("no farm, paddock, no enterprise") << "" << "P" << "" << "Please input the farm name!";
    QTest::newRow("no paddock") << "F" << "" << "optbeef" << "Please input the paddock name!";
    QTest::newRow("no enterprise") << "F" << "P" << "" << "Please choose the enterprise!";
    QTest::newRow("blank names pass") << "   " << " " << "optsheep" << "";
    QTest::newRow("all given") << "F" << "P" << "optdairy" << "";
}

// The entries are checked when the South Australia picture is clicked. On success its map opens
// and the state name fills lblstatus. On failure there is one Warning box with only Ok, Farm
// Information stays open, and the map is never loaded.
void TestFlow::farmChecks()
{
    QFETCH(QString, farm);
    QFETCH(QString, paddock);
    QFETCH(QString, enterprise);
    QFETCH(QString, message);
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    QTest::keyClicks(info->txtfarm, farm);
    QTest::keyClicks(info->txtPaddock, paddock);
    if (!enterprise.isEmpty())
        info->findChild<QRadioButton*>(enterprise)->click();
    clickState(info, info->imgSA);
    if (message.isEmpty()) {
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(screens().isVisible(ScreenId::frmSA));
        QVERIFY(!info->isVisible());
        QCOMPARE(info->lblstatus->text(), QStringLiteral("South Australia"));
    } else {
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, QStringLiteral("Warning"));
        QCOMPARE(box.icon, MessageBox::Warning);
        QCOMPARE(box.buttons, int(MessageBox::Ok));
        QVERIFY(info->isVisible());
        QVERIFY(!screens().isLoaded(ScreenId::frmSA));
        QVERIFY(info->lblstatus->text().isEmpty());
    }
    verifyMessageBoxesConsumed();
}

// Each row names a state picture on Farm Information and an enterprise button.
void TestFlow::roadToARegion_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("enterprise");
    QTest::newRow("Victoria, dairy") << "imgVIC" << "optdairy";
    QTest::newRow("New South Wales, beef") << "imgNSW" << "optbeef";
    QTest::newRow("Western Australia, sheep") << "imgWA" << "optsheep";
    QTest::newRow("Queensland, beef") << "imgQLD" << "optbeef";
    QTest::newRow("Tasmania, dairy") << "imgTAS" << "optdairy";
}

void TestFlow::roadToARegion()
{
    QFETCH(QString, state);
    QFETCH(QString, enterprise);
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    QTest::keyClicks(info->txtfarm, QStringLiteral("Glenrock"));
    QTest::keyClicks(info->txtPaddock, QStringLiteral("Creek"));
    info->findChild<QRadioButton*>(enterprise)->click();
    auto* picture = info->findChild<Picture*>(state);
    QVERIFY(picture);
    QVERIFY(picture->cursor().shape() == Qt::BitmapCursor);
    clickState(info, picture);
    // The map screen's name is "frm" followed by the picture name after "img", so "imgVIC" gives
    // "frmVIC".
    auto* map = qobject_cast<StateMapScreen*>(screens().loaded(QStringLiteral("frm") + state.mid(3)));
    QVERIFY(map);
    QVERIFY(map->isVisible());
    // The state name written into lblstatus is the picture's tooltip.
    QCOMPARE(info->lblstatus->text(), picture->toolTip());
    // Clicks a point inside the last region of the map's layout. Choosing a region closes the map,
    // writes the region's name and number, and opens land characteristics.
    const maps::Piece& region = map->layout().regions.last();
    clickThroughWindow(map->client(), region.inside);
    QVERIFY(!map->isVisible());
    QCOMPARE(map->lblstatus->text(), region.name);
    QCOMPARE(map->lblscore->text(), QString::number(region.regionNo));
    QVERIFY(screens().isVisible(ScreenId::frmlandchar));
    QVERIFY(!info->isVisible());
}

// Key events only reach a focused widget in the active window, so the test waits for activation
// before typing.
void TestFlow::keyboardReachesAStateAndARegion()
{
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    QVERIFY(QTest::qWaitForWindowActive(info));
    info->txtfarm->setFocus();
    QTest::keyClicks(info->txtfarm, QStringLiteral("Glenrock"));
    QTest::keyClick(info->txtfarm, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Creek"));
    QCOMPARE(info->txtPaddock->text(), QStringLiteral("Creek"));
    info->optbeef->setFocus();
    QTest::keyClick(info->optbeef, Qt::Key_Space);
    QVERIFY(info->optbeef->isChecked());
    // Tab on until the Victorian picture has the focus, then Space opens its map.
    for (int i = 0; i < 20 && QApplication::focusWidget() != info->imgVIC; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(info->imgVIC));
    QTest::keyClick(info->imgVIC, Qt::Key_Space);
    auto* vic = screens().get<StateMapScreen>(ScreenId::frmVIC);
    QVERIFY(vic->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(vic));
    Picture* first = vic->regionPictures().first();
    first->setFocus();
    // Return on a focused region picture chooses that region, and its "tag" property is what
    // lblscore shows.
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(vic->lblscore->text(), first->property("tag").toString());
}

// The summary copies the current Farm Information entries each time it opens. State and region
// stay empty, and the region number stays hidden, until a region is chosen.
void TestFlow::summaryShowsTheAssessmentSoFar()
{
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    QTest::keyClicks(info->txtfarm, QStringLiteral("Glenrock"));
    QTest::keyClicks(info->txtPaddock, QStringLiteral("Creek"));
    info->optsheep->click();
    info->findChild<QAction*>(QStringLiteral("menusummary"))->trigger();
    auto* summary = screens().get<frmsummary>(ScreenId::frmsummary);
    QVERIFY(summary->isVisible());
    QCOMPARE(summary->lblfarm->text(), QStringLiteral("Glenrock"));
    QCOMPARE(summary->lblpaddock->text(), QStringLiteral("Creek"));
    QCOMPARE(summary->lblenterprise->text(), QStringLiteral("Sheep"));
    QVERIFY(summary->lblstate->text().isEmpty());
    QVERIFY(summary->lblregion->text().isEmpty());
    QVERIFY(summary->lblRegionNo->isHidden());
    summary->OKButton->click();
    QVERIFY(!summary->isVisible());

    // Names as they stand when it opens; the region after a click, kept across closing and restart.
    info->txtfarm->setText(QStringLiteral("Glenrock East"));
    clickState(info, info->imgTAS);
    auto* tas = screens().get<StateMapScreen>(ScreenId::frmTAS);
    clickThroughWindow(tas->client(), tas->layout().regions.first().inside);
    tas->findChild<QAction*>(QStringLiteral("menusummary"))->trigger();
    QCOMPARE(summary->lblfarm->text(), QStringLiteral("Glenrock East"));
    QCOMPARE(summary->lblstate->text(), QStringLiteral("Tasmania"));
    QCOMPARE(summary->lblregion->text(), tas->layout().regions.first().name);
    summary->OKButton->click();
    // After a restart, Farm Information is loaded afresh and its names are empty, yet the chosen
    // region still shows. settle runs before the summary is shown again.
    screens().restartProgram(ScreenId::frmtitle);
    settle();
    screens().show(ScreenId::frmsummary);
    QCOMPARE(summary->lblregion->text(), tas->layout().regions.first().name);
    QVERIFY(summary->lblfarm->text().isEmpty()); // Farm Information loaded afresh
}

// The summary closes itself when another window becomes active. QTRY_VERIFY polls, because that
// closing follows the activation event rather than the call.
void TestFlow::summaryClosesOnOkAndWhenLeft()
{
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    screens().show(ScreenId::frmsummary);
    auto* summary = screens().get<frmsummary>(ScreenId::frmsummary);
    QVERIFY(QTest::qWaitForWindowActive(summary));
    info->activateWindow();
    QTRY_VERIFY(!summary->isVisible());
}

// Instructions opened from the title leave the title visible. Their own Start unloads them and
// opens Farm Information, and the title still stays visible.
void TestFlow::instructionsFromTheTitleLeaveItVisible()
{
    GuiFixture fixture;
    auto* title = screens().get<frmtitle>(ScreenId::frmtitle);
    title->cmdinstruction->click();
    auto* instructions = screens().get<frminstruction>(ScreenId::frminstruction);
    QVERIFY(instructions->isVisible());
    QVERIFY(title->isVisible());
    QVERIFY(instructions->findChild<QLabel*>(QStringLiteral("Label4"))->text() ==
            QStringLiteral("To use the Index, follow these steps"));
    instructions->cmdstart->click();
    settle();
    QVERIFY(!screens().isLoaded(ScreenId::frminstruction));
    QVERIFY(screens().isVisible(ScreenId::frmInfo));
    QVERIFY(title->isVisible());

    // "Close" unloads it.
    screens().show(ScreenId::frminstruction);
    screens().get(ScreenId::frminstruction)->findChild<QAction*>(QStringLiteral("menuclose"))->trigger();
    settle();
    QVERIFY(!screens().isLoaded(ScreenId::frminstruction));
}

// Each screen has its own menu captions and capitalisation. On the instructions screen, Exit sits
// inside Function rather than at the top level.
void TestFlow::menus_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("frmInfo") << int(ScreenId::frmInfo)
                             << QStringList{"Function", "  Instructions", "  Load Paddock", "  See Summary",
                                            "  Page Reset", "  Restart Program", "Exit"};
    QTest::newRow("frmNSW") << int(ScreenId::frmNSW)
                            << QStringList{"Function", "  Instructions", "  See summary", "  Restart program", "Exit"};
    QTest::newRow("frminstruction") << int(ScreenId::frminstruction)
                                    << QStringList{"Function", "  Close", "  Start program", "  Exit"};
}

// The menu bar is read from the screen returned by get for each row's id.
void TestFlow::menus()
{
    QFETCH(int, screen);
    QFETCH(QStringList, captions);
    GuiFixture fixture;
    QCOMPARE(menuCaptions(screens().get(ScreenId(screen))), captions);
}

// Choosing an enterprise shows its name in lblenterprise. Page Reset clears the names, the state
// and the enterprise buttons, and hides that label.
void TestFlow::pageResetEmptiesFarmInformation()
{
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    QTest::keyClicks(info->txtfarm, QStringLiteral("F"));
    QTest::keyClicks(info->txtPaddock, QStringLiteral("P"));
    info->optbeef->click();
    QCOMPARE(info->lblenterprise->text(), QStringLiteral("Beef"));
    info->lblstatus->setText(QStringLiteral("Victoria"));
    info->findChild<QAction*>(QStringLiteral("menureset"))->trigger();
    QVERIFY(info->txtfarm->text().isEmpty());
    QVERIFY(info->txtPaddock->text().isEmpty());
    QVERIFY(info->lblstatus->text().isEmpty());
    QVERIFY(!info->optbeef->isChecked() && !info->optsheep->isChecked() && !info->optdairy->isChecked());
    QVERIFY(info->lblenterprise->isHidden());
}

// Exit ends the program straight away, with no question about the unsaved farm name.
// program::exitCount records the request.
void TestFlow::exitEndsWithoutAsking()
{
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    QTest::keyClicks(info->txtfarm, QStringLiteral("unsaved"));
    info->findChild<QAction*>(QStringLiteral("menuexit"))->trigger();
    QCOMPARE(program::exitCount(), 1);
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!info->isVisible());
}

// Restart unloads Farm Information and shows the title. The flags in WizardState survive, so
// chkLoadLand stays set, but the names typed are gone when Start opens Farm Information again.
void TestFlow::restartKeepsFlagsAndShowsTitle()
{
    GuiFixture fixture;
    frmInfo* info = startAndShowInfo();
    screens().state().chkLoadLand = true;
    QTest::keyClicks(info->txtfarm, QStringLiteral("F"));
    info->findChild<QAction*>(QStringLiteral("menustart"))->trigger();
    settle();
    QVERIFY(!screens().isLoaded(ScreenId::frmInfo));
    QVERIFY(screens().isVisible(ScreenId::frmtitle));
    QVERIFY(screens().state().chkLoadLand);
    screens().get<frmtitle>(ScreenId::frmtitle)->cmdstart->click();
    QVERIFY(screens().get<frmInfo>(ScreenId::frmInfo)->txtfarm->text().isEmpty());
}

QTEST_MAIN(TestFlow)
#include "tst_flow.moc"
