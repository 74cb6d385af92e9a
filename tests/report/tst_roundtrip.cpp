// Assess, save, start again, load the saved paddock, and find every answer back on every screen.
#include "reportwizard.h"
#include "ui/messagebox.h"
#include "wizard/frmLoadPaddock.h"
#include "wizard/frmsummary.h"

#include <QAbstractItemView>
#include <QAction>
#include <QListWidget>
#include <QtTest>

using namespace reportwizard;

namespace {

// Collects the texts of 22 report labels in a fixed order: seven pathway results, their seven
// scores, seven reason lists, then the region. Later lists are compared element by element, so
// this order must stay the same between the two calls.
QStringList reportTexts()
{
    QStringList texts;
    for (const char* name : {"lblrunoffP",          "lblsubsurfaceP",    "lbldeepP",          "lblrunoffN",
                             "lblsubsurfaceN",      "lbldeepN",          "lblNemission",      "lblrunoffPscore",
                             "lblsubsurfacePscore", "lbldeepPscore",     "lblrunoffNscore",   "lblsubsurfaceNscore",
                             "lbldeepNscore",       "lblNemissionscore", "lblwhyprunoff",     "lblwhypsubsurface",
                             "lblwhypdrainage",     "lblwhynrunoff",     "lblwhynsubsurface", "lblwhyndrainage",
                             "lblwhynemission",     "lblregion"})
        texts << on<QLabel>("frmReport", name)->text();
    return texts;
}

// Drives the load dialog the way a user would. It picks the farm from the combo's popup, expects
// exactly one paddock, the saved one, clicks it and presses Load. A failed QVERIFY only returns
// from this helper, so callers check QTest::currentTestFailed afterwards.
void loadPaddock(const Answers& a)
{
    QTest::mouseClick(on<QPushButton>("frmInfo", "cmdLoadPaddock"), Qt::LeftButton);
    auto* window = static_cast<frmLoadPaddock*>(screenWidget(QStringLiteral("frmLoadPaddock")));
    QVERIFY(window->isVisible());
    QComboBox* farms = window->cboFarm;
    const int index = farms->findText(a.farm, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(a.farm));
    // The farm is chosen in the open popup and confirmed with Return, so the combo commits it as
    // on a user's pick, not through a bare setCurrentIndex.
    farms->showPopup();
    farms->view()->setCurrentIndex(farms->model()->index(index, 0));
    QTest::keyClick(farms->view(), Qt::Key_Return);
    QListWidget* paddocks = window->LstPaddock;
    QCOMPARE(paddocks->count(), 1);
    QCOMPARE(paddocks->item(0)->text(), a.paddock);
    // Clicks the middle of the item's drawn rectangle so the selection goes through the list's
    // mouse handling.
    QTest::mouseClick(paddocks->viewport(), Qt::LeftButton, {}, paddocks->visualItemRect(paddocks->item(0)).center());
    QTest::mouseClick(window->cmdLoad, Qt::LeftButton);
    settle();
    // A completed load closes the dialog; if it is still visible, the load did not go through.
    QVERIFY(!window->isVisible());
}

// Walks Farm Information, Land Features, the nutrient screen and the daily screen with Next,
// comparing every widget with the answers. It leaves the wizard on the daily screen, where
// goToReport carries on.
void checkScreensShow(const Answers& a)
{
    auto* info = Screens::instance().get<frmInfo>(ScreenId::frmInfo);
    QVERIFY(info->isVisible());
    QCOMPARE(info->txtfarm->text(), a.farm);
    QCOMPARE(info->txtPaddock->text(), a.paddock);
    QCOMPARE(info->optbeef->isChecked(), a.enterprise == Enterprise::Beef);
    QCOMPARE(info->optsheep->isChecked(), a.enterprise == Enterprise::Sheep);
    QCOMPARE(info->optdairy->isChecked(), a.enterprise == Enterprise::Dairy);
    QCOMPARE(info->lblstatus->text(), a.state);
    QVERIFY(info->cmdNext->isVisible());
    auto* summary = Screens::instance().get<frmsummary>(ScreenId::frmsummary);
    QCOMPARE(summary->lblregion->text(), a.region);
    QCOMPARE(summary->lblRegionNo->text(), QString::number(a.regionNo));

    QTest::mouseClick(info->cmdNext, Qt::LeftButton);
    for (const BoxAnswer& answer : landAnswers(a))
        QCOMPARE(on<QComboBox>("frmlandchar", answer.box)->currentIndex(), answer.index);
    QCOMPARE(on<QScrollBar>("frmlandchar", "hsdistance")->value(), a.distance);
    // A distance of 301 is the top of the scrollbar and reads "300+", as in the Queensland sheep
    // row; any other value shows as its number.
    QCOMPARE(on<QLabel>("frmlandchar", "lblStatus")->text(),
             a.distance == 301 ? QStringLiteral("300+") : QString::number(a.distance));
    QTest::mouseClick(on<QPushButton>("frmlandchar", "cmdnext"), Qt::LeftButton);

    const char* nutrient = nutrientScreen(a);
    QVERIFY(screenWidget(QLatin1String(nutrient))->isVisible());
    // Olsen is expected for Victoria and Tasmania and Colwell for every other state, with exactly
    // one of the two checked.
    const bool olsen = a.state == QLatin1String("Victoria") || a.state == QLatin1String("Tasmania");
    QCOMPARE(on<QRadioButton>(nutrient, "optOlsen")->isChecked(), olsen);
    QCOMPARE(on<QRadioButton>(nutrient, "optColwell")->isChecked(), !olsen);
    for (const BoxAnswer& answer : nutrientAnswers(a))
        QCOMPARE(on<QComboBox>(nutrient, answer.box)->currentIndex(), answer.index);
    QCOMPARE(on<QRadioButton>(nutrient, "optYes")->isChecked(), a.effluent);
    // The effluent combos show only after "yes", so rate and method are checked only in that case.
    QCOMPARE(on<QComboBox>(nutrient, "cboeffluentA")->isVisible(), a.effluent);
    if (a.effluent) {
        QCOMPARE(on<QComboBox>(nutrient, "cboeffluentA")->currentIndex(), a.erate);
        QCOMPARE(on<QComboBox>(nutrient, "cboeffluentB")->currentIndex(), a.emethod);
    }
    QTest::mouseClick(on<QPushButton>(nutrient, "cmdnext"), Qt::LeftButton);

    QCOMPARE(on<QComboBox>("frmdaily", "cborate")->currentIndex(), a.rate);
    QCOMPARE(on<QComboBox>("frmdaily", "cbodominant")->currentIndex(), a.dominant);
    QCOMPARE(on<QScrollBar>("frmdaily", "hscover")->value(), a.cover);
    QCOMPARE(on<QLabel>("frmdaily", "lblStatus")->text(), QString::number(a.cover));
    QCOMPARE(on<QRadioButton>("frmdaily", "optyes")->isChecked(), a.irrigation);
    QCOMPARE(on<QRadioButton>("frmdaily", "optno")->isChecked(), !a.irrigation);
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedPaddockComesBackOnEveryScreen_data();
    void savedPaddockComesBackOnEveryScreen();
    void pageResetRefillsAReloadedScreen();
    void valuesTheWizardCannotShowAreSavedBack();
};

// Four rows. The last one checks that a farm name with an apostrophe, double quotes, a percent
// sign and a non-ASCII letter survives saving and loading, together with effluent rate 0, the
// blank entry.
void TestRoundTrip::savedPaddockComesBackOnEveryScreen_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::newRow("dairy, Victoria, Olsen, no effluent, dry") << dairyVictoria();
    QTest::newRow("beef, Western Australia, Colwell, effluent, irrigated") << beefWesternAustralia();
    QTest::newRow("sheep, Queensland, 300+, irrigated") << sheepQueensland();
    Answers sheepWithEffluent = sheepQueensland();
    sheepWithEffluent.farm = QStringLiteral("O'Brien's \"Top\" 100% \u00C9tang");
    sheepWithEffluent.effluent = true;
    sheepWithEffluent.erate = 0; // the blank entry
    sheepWithEffluent.emethod = 3;
    sheepWithEffluent.irrigation = false;
    QTest::newRow("sheep, awkward farm name, blank effluent rate") << sheepWithEffluent;
}

// Saves the report, restarts from the title screen and reloads the paddock. Every screen and the
// report must then show what they showed before, and a second save must overwrite rather than add.
void TestRoundTrip::savedPaddockComesBackOnEveryScreen()
{
    QFETCH(Answers, answers);
    GuiFixture fixture;
    openReport(answers);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    // Snapshot of the first report, compared at the end with the one rebuilt from the loaded
    // paddock.
    const QStringList before = reportTexts();

    QTest::mouseClick(on<QPushButton>("frmReport", "cmdSave"), Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("The paddock is successfully saved!")});
    MessageBox::clear();

    // "Start again " from the menu: title screen, empty wizard.
    report()->findChild<QAction*>(QStringLiteral("btnrestart"))->trigger();
    settle();
    QTest::mouseClick(on<QPushButton>("frmtitle", "cmdstart"), Qt::LeftButton);
    // An empty farm name shows the restart cleared the wizard, so what follows is filled only by
    // the load.
    QVERIFY(on<QLineEdit>("frmInfo", "txtfarm")->text().isEmpty());

    loadPaddock(answers);
    // Stops here because the helper's failed checks do not end this test by themselves.
    if (QTest::currentTestFailed())
        return;
    checkScreensShow(answers);
    if (QTest::currentTestFailed())
        return;
    goToReport();
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    // Same texts in the same order: loading reproduced every result, score, reason list and the
    // region.
    QCOMPARE(reportTexts(), before);
    QVERIFY(MessageBox::shown().isEmpty());

    // Saving the loaded paddock asks before it overwrites, and keeps one pair.
    MessageBox::armAnswers({MessageBox::Yes, MessageBox::Ok});
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdSave"), Qt::LeftButton);
    // The armed Yes answers the overwrite question; the last shown text must be the success
    // message.
    QCOMPARE(MessageBox::shownTexts().last(), QStringLiteral("The paddock is successfully saved!"));
    // One row in each table after two saves proves the second save replaced the first one.
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT count(*) FROM farmCode")), QStringList{"1"});
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT count(*) FROM farmInfo")), QStringList{"1"});
    verifyMessageBoxesConsumed();
}

// After a reload, the screens' reset menu restores the loaded answers, not blank ones. On Farm
// Information it keeps the farm name but hides Next.
void TestRoundTrip::pageResetRefillsAReloadedScreen()
{
    GuiFixture fixture;
    const Answers a = beefWesternAustralia();
    openReport(a);
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdSave"), Qt::LeftButton);
    MessageBox::clear();
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdRestart"), Qt::LeftButton); // "Start Again"
    settle();
    loadPaddock(a);
    QTest::mouseClick(on<QPushButton>("frmInfo", "cmdNext"), Qt::LeftButton);
    // Both values are changed before the reset; the comparisons below expect the loaded answers
    // back.
    on<QComboBox>("frmlandchar", "cboslope")->setCurrentIndex(0);
    on<QScrollBar>("frmlandchar", "hsdistance")->setValue(200);
    screenWidget(QStringLiteral("frmlandchar"))->findChild<QAction*>(QStringLiteral("menureset"))->trigger();
    QCOMPARE(on<QComboBox>("frmlandchar", "cboslope")->currentIndex(), a.slope);
    QCOMPARE(on<QScrollBar>("frmlandchar", "hsdistance")->value(), a.distance);

    // Resetting Farm Information keeps the loaded farm name but leaves Next hidden, so that
    // screen's answers must be given again before moving on.
    screenWidget(QStringLiteral("frmInfo"))->findChild<QAction*>(QStringLiteral("menureset"))->trigger();
    QCOMPARE(on<QLineEdit>("frmInfo", "txtfarm")->text(), a.farm);
    QVERIFY(on<QPushButton>("frmInfo", "cmdNext")->isHidden());
}

// The stored enterprise and region are set to values no wizard option offers. Loading must report
// both in a single message, and a later save must keep them while storing the answer that was
// changed.
void TestRoundTrip::valuesTheWizardCannotShowAreSavedBack()
{
    GuiFixture fixture;
    const Answers a = dairyVictoria();
    openReport(a);
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdSave"), Qt::LeftButton);
    // Values that no option and no map of the wizard offers, saved by something else than the wizard.
    execSql(fixture.store(), QStringLiteral("UPDATE farmInfo SET enterprise = 'Goats', regionno = 45; "
                                            "UPDATE farmCode SET enterprise = 'Goats', regionno = 45; "
                                            "DELETE FROM paddockCheck;"));
    MessageBox::clear();
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdRestart"), Qt::LeftButton);
    settle();
    loadPaddock(a);
    if (QTest::currentTestFailed())
        return;
    // On failure, every shown message is printed, separated by dashes, to show what appeared
    // instead.
    QVERIFY2(MessageBox::shown().size() == 1, qPrintable(MessageBox::shownTexts().join(QStringLiteral("\n---\n"))));
    QVERIFY2(MessageBox::shown().constFirst().text.contains(QStringLiteral("Enterprise: \"Goats\"")),
             qPrintable(MessageBox::shown().constFirst().text));
    QVERIFY(MessageBox::shown().constFirst().text.contains(QStringLiteral("Region number: \"45\"")));
    MessageBox::clear();

    // Through the wizard without choosing an enterprise or a region again, one answer changed.
    QVERIFY(!on<QRadioButton>("frmInfo", "optdairy")->isChecked());
    // Goes on without choosing an enterprise or region, so the unusual stored values are still in
    // force at the save.
    QTest::mouseClick(on<QPushButton>("frmInfo", "cmdNext"), Qt::LeftButton);
    QTest::mouseClick(on<QPushButton>("frmlandchar", "cmdnext"), Qt::LeftButton);
    QTest::mouseClick(on<QPushButton>("frmdairyfactor", "cmdnext"), Qt::LeftButton);
    // The only changed answer; the saved groundcover of 90 proves this save came from the wizard.
    on<QScrollBar>("frmdaily", "hscover")->setValue(90);
    goToReport();
    MessageBox::clear(); // region 45 has no coefficient rows: one message per table
    // One Yes, for the overwrite question raised because the paddock already exists.
    MessageBox::armAnswers({MessageBox::Yes});
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdSave"), Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts().last(), QStringLiteral("The paddock is successfully saved!"));
    // Joins the three columns with '|' so that each table yields one string; a single-element list
    // also means exactly one row.
    for (const char* table : {"farmInfo", "farmCode"})
        QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT enterprise || '|' || regionno || '|' || groundcover "
                                                          "FROM %1")
                                               .arg(QLatin1String(table))),
                 QStringList{QStringLiteral("Goats|45|90")});
    verifyMessageBoxesConsumed();
}

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
