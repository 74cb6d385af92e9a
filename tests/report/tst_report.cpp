/*
 * Tests the on-screen results window frmReport. openReport drives the wizard to the report with a
 * prepared set of answers, and the window reads its coefficients from the fixture's store. The
 * tests check widget geometry converted from twips to pixels, captions, fonts and menus, and the
 * rankings, rounded scores, reasons and painted colours for several farms. They also cover missing
 * or invalid coefficient rows, the More links, and the Back, Start Again, Exit, Instructions, help
 * and Print commands. Each test builds its own GuiFixture, changes or damages its store first when
 * needed, and ends by requiring every armed message-box answer to be used.
 */
#include "reportwizard.h"

#include "engine/answers.h"
#include "engine/calculation.h"
#include "report/resultsview.h"
#include "wizard/frmsummary.h"
#include "ui/messagebox.h"
#include "ui/picture.h"
#include "ui/program.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <sqlite3.h>

using namespace reportwizard;

namespace {

// The rows of the report, top to bottom, with the objectNames of their boxes.
struct RowNames
{
    Pathway pathway;
    const char* ranking;
    const char* score;
    const char* reason;
    const char* more;
};

// Report rows from top to bottom, in the order of the Pathway values; missingRows maps each entry
// to its table by its index here, so the order matters.
const RowNames rows[] = {
    {Pathway::prunoff, "lblrunoffP", "lblrunoffPscore", "lblwhyprunoff", "lblprunoffMore"},
    {Pathway::psubsurface, "lblsubsurfaceP", "lblsubsurfacePscore", "lblwhypsubsurface", "lblpsubsurfaceMore"},
    {Pathway::pdrainage, "lbldeepP", "lbldeepPscore", "lblwhypdrainage", "lblpdrainageMore"},
    {Pathway::nrunoff, "lblrunoffN", "lblrunoffNscore", "lblwhynrunoff", "lblnrunoffMore"},
    {Pathway::nsubsurface, "lblsubsurfaceN", "lblsubsurfaceNscore", "lblwhynsubsurface", "lblnsubsurfaceMore"},
    {Pathway::ndrainage, "lbldeepN", "lbldeepNscore", "lblwhyndrainage", "lblndrainageMore"},
    {Pathway::nemission, "lblNemission", "lblNemissionscore", "lblwhynemission", "lblnemissionMore"},
};

// Looks up a QLabel in frmReport by objectName.
QLabel* reportLabel(const char* name)
{
    return control<QLabel>(QStringLiteral("frmReport"), QLatin1String(name));
}

// Matches on the padded text, so an unpadded "High" would fall through to pure red like "Very
// High".
QColor colourOf(const QString& ranking)
{
    if (ranking == QLatin1String(" Low "))
        return QColor(0x00, 0xFF, 0x00);
    if (ranking == QLatin1String(" Medium "))
        return QColor(0xFF, 0x80, 0x80);
    if (ranking == QLatin1String(" High "))
        return QColor(0xFF, 0x80, 0x00);
    return QColor(0xFF, 0x00, 0x00);
}

// The colour a person sees just inside the box's border.
QColor paintedColour(QLabel* box)
{
    // Grabs the whole report and samples the pixel 4 px right and down from the box's corner,
    // mapped into the report, so the colour checked is the one drawn, whatever way it was set.
    const QImage image = report()->grab().toImage();
    return image.pixelColor(box->mapTo(report(), QPoint(4, 4)));
}

bool linkShown(const char* name)
{
    // isVisibleTo judges visibility against the report itself, independent of whether the report
    // is on screen.
    return reportLabel(name)->isVisibleTo(report());
}

const QString lowText = QStringLiteral(" Low ");

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void captionsAndMenus();
    void rankings_data();
    void rankings();
    void missingRows_data();
    void missingRows();
    void longReasonsAndMoreLink();
    void backRecomputes_data();
    void backRecomputes();
    void regionOfReloadedPaddock();
    void startAgain_data();
    void startAgain();
    void exitAsksNothing_data();
    void exitAsksNothing();
    void instructions();
    void helpWindows_data();
    void helpWindows();
    void printAsksFirst_data();
    void printAsksFirst();
    void storeFailure_data();
    void storeFailure();
};

void TestReport::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inFrame");
    QTest::addColumn<QRect>("twips");
    const auto add = [](const char* name, bool inFrame, int x, int y, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << inFrame << QRect(x, y, w, h);
    };
    // Each rectangle is in twips relative to the parent: the client area, or Frame2 when inFrame
    // is true.
    add("Label31", false, 3840, 120, 4215, 495);
    add("lblname", false, 2520, 960, 3000, 375);
    add("lblpaddock", false, 2520, 1560, 3000, 375);
    add("lblregion", false, 7440, 960, 3000, 375);
    add("Label7", false, 6240, 1440, 2775, 255);
    add("cmdSave", false, 7440, 1680, 1695, 375);
    add("cmdPrint", false, 9360, 1680, 1095, 375);
    // Four pixels taller than drawn, so that its bottom edge shows below the last reason box.
    add("Frame2", false, 1080, 2280, 9615, 5415 + 4 * 15);
    add("imgScore", true, 4320, 120, 465, 375);
    add("Label9", true, 4800, 120, 4095, 375);
    add("Label11", true, 120, 720, 2400, 375);
    add("lblrunoffP", true, 2520, 720, 1065, 375);
    add("lblsubsurfacePscore", true, 3600, 1320, 675, 375);
    add("lblwhypdrainage", true, 4800, 1920, 4095, 495);
    add("lblprunoffMore", true, 9000, 840, 495, 255);
    add("lblpsubsurfaceMore", true, 9000, 1440, 495, 255);
    add("lblpdrainageMore", true, 9000, 2040, 495, 255);
    add("lblrunoffN", true, 2520, 3120, 1065, 375);
    add("lblnrunoffMore", true, 8880, 3120, 495, 255);
    add("lblnsubsurfaceMore", true, 8880, 3840, 495, 255);
    add("lblndrainageMore", true, 8880, 4440, 495, 255);
    add("lblnemissionMore", true, 8880, 5040, 495, 255);
    add("lblNemissionscore", true, 3600, 4920, 675, 375);
    add("lblwhynemission", true, 4800, 4920, 4095, 495);
    add("cmdHighNum", false, 1080, 7800, 4335, 375);
}

void TestReport::layout()
{
    QFETCH(QString, name);
    QFETCH(bool, inFrame);
    QFETCH(QRect, twips);
    GuiFixture fixture;
    openReport(dairyVictoria());
    // 11880 / 15 = 792 and 8490 / 15 = 566 pixels, at 15 twips per pixel.
    QCOMPARE(report()->size(), QSize(11880 / 15, 8490 / 15));
    QWidget* widget = control(QStringLiteral("frmReport"), name);
    QCOMPARE(widget->parentWidget(), inFrame ? static_cast<QWidget*>(report()->Frame2) : report()->client());
    // Integer division truncates, e.g. 4215 / 15 = 281 and 1065 / 15 = 71, so the widget geometry
    // must match the truncated values.
    QCOMPARE(widget->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    // Everything lies inside the client area, below the menu bar.
    QVERIFY(report()->client()->rect().contains(widget->mapTo(report()->client(), widget->rect().bottomRight())));
}

void TestReport::captionsAndMenus()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    frmReport* r = report();
    QCOMPARE(r->windowTitle(), QStringLiteral("Quorlan"));
    // Neither a close button nor a minimise button is allowed, so the window can only be left
    // through its own commands.
    QVERIFY(!(r->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(r->windowFlags() & Qt::WindowMinimizeButtonHint));
    const QList<std::pair<QLabel*, QString>> captions{
        {r->Label31, QStringLiteral("Report")},
        {r->Label1, QStringLiteral("Name")},
        {r->Label3, QStringLiteral("Paddock/Area")},
        {r->Label5, QStringLiteral("Region")},
        {r->Label7, QStringLiteral("Save the paddock before printing")},
        {reportLabel("Label10"), QStringLiteral("Risk Ranking")},
        {reportLabel("Label8"), QStringLiteral("Score")},
        {reportLabel("Label6"), QStringLiteral("(Max of 8)")},
        {reportLabel("Label9"), QStringLiteral("The factors that contribute to a High or Very High risk of loss are:")},
        {reportLabel("Label2"), QStringLiteral("Phosphorus")},
        {reportLabel("Label4"), QStringLiteral("Nitrogen")},
        {reportLabel("Label11"), QStringLiteral("Runoff")},
        {reportLabel("Label15"), QStringLiteral("Subsurface Lateral Flow ")},
        {reportLabel("Label19"), QStringLiteral("Deep Drainage")},
        {reportLabel("Label13"), QStringLiteral("Runoff")},
        {reportLabel("Label17"), QStringLiteral("Subsurface Lateral Flow")},
        {reportLabel("Label21"), QStringLiteral("Deep Drainage")},
        {reportLabel("Label23"), QStringLiteral("Gaseous Emission")},
    };
    for (const auto& [label, text] : captions)
        QCOMPARE(label->text(), text);
    QCOMPARE(r->Frame2->title(), QStringLiteral("Nutrient loss pathway"));
    QCOMPARE(r->cmdSave->text(), QStringLiteral("Save this paddock"));
    QCOMPARE(r->cmdPrint->text(), QStringLiteral("Print Report"));
    QCOMPARE(r->cmdPrint->toolTip(), QStringLiteral("Save the paddock before print it."));
    QCOMPARE(r->cmdHighNum->text(), QStringLiteral("Management options to reduce P and N Risk "));
    QCOMPARE(r->cmdBack->text(), QStringLiteral("Back"));
    QCOMPARE(r->cmdfinish->text(), QStringLiteral("Exit"));
    QCOMPARE(r->cmdRestart->text(), QStringLiteral("Start Again"));

    QCOMPARE(r->Label31->font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(r->Label31->font().pointSizeF(), 18.0);
    QVERIFY(r->Label31->font().bold());
    QVERIFY(r->Frame2->Label2->font().bold() && r->Frame2->Label4->font().bold());
    QCOMPARE(r->Frame2->Line1->frameShape(), QFrame::HLine);
    for (const RowNames& row : rows) {
        QLabel* more = reportLabel(row.more);
        QCOMPARE(more->text(), QStringLiteral("More"));
        QCOMPARE(more->font().pointSizeF(), 8.25);
        QVERIFY(more->font().underline());
        QCOMPARE(more->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(more->alignment(), Qt::AlignCenter);
        QVERIFY(reportLabel(row.reason)->wordWrap());
        QCOMPARE(reportLabel(row.ranking)->alignment(), Qt::AlignCenter);
        // Score boxes must paint plain white whatever the ranking, unlike the ranking boxes.
        QCOMPARE(paintedColour(reportLabel(row.score)), QColor(Qt::white));
    }

    // The report's own menu and command first; the farm overview's menu comes after them.
    const QList<QAction*> barItems = r->menuBar()->actions();
    // Exactly three menu bar entries, in the order Functions, the Exit command, then Farm.
    QCOMPARE(barItems.size(), 3);
    QCOMPARE(barItems[0]->menu(), r->btnfunc);
    QCOMPARE(r->btnfunc->title(), QStringLiteral("Functions"));
    QCOMPARE(barItems[1]->objectName(), QStringLiteral("btnexit"));
    QCOMPARE(barItems[1]->text(), QStringLiteral("Exit "));
    QCOMPARE(barItems[2]->menu(), r->menuFarm);
    QCOMPARE(r->menuFarm->title(), QStringLiteral("Farm"));
    QStringList items;
    for (QAction* action : r->btnfunc->actions())
        items << action->objectName() + QLatin1Char('=') + action->text();
    QCOMPARE(items, QStringList({QStringLiteral("menuInstruct=Instructions"), QStringLiteral("btnBack=Go back "),
                                 QStringLiteral("btnsave=Save Paddock"), QStringLiteral("btnrestart=Start again "),
                                 QStringLiteral("btnprint=Print Report")}));
    verifyMessageBoxesConsumed();
}

void TestReport::rankings_data()
{
    // Rows of the report from top to bottom: P runoff, P subsurface, P drainage, N runoff,
    // N subsurface, N drainage, N gaseous emission.
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("rankings");
    // Scores show the value rounded to a whole number: 3.7 gives "4", 9.375 gives "9", 1.6 gives
    // "2".
    QTest::addColumn<QStringList>("scores");
    // In every row, reasons are filled for High and Very High rankings and empty for Low and
    // Medium.
    QTest::addColumn<QStringList>("reasons");

    // Dairy, region 13 (surplus water 4), not irrigated. Plain sums of the codes (transport + source):
    // P runoff 31 + 25 -> 7.0; P subsurface 18 + 19 -> 3.7; P drainage 24 + 19 -> 4.3; N runoff 31 + 19
    // -> 5.0; N subsurface 18 + 15 -> 3.3; N drainage 24 + 15 -> 3.9; N gaseous 16 -> 1.6.
    // P subsurface is Medium with two factors at 8: no reasons.
    QTest::newRow("dairy VIC 13") << dairyVictoria()
                                  << QStringList{QStringLiteral("Very High"),
                                                 QStringLiteral(" Medium "),
                                                 QStringLiteral(" Medium "),
                                                 QStringLiteral(" High "),
                                                 lowText,
                                                 QStringLiteral(" High "),
                                                 lowText}
                                  << QStringList{"7", "4", "4", "5", "3", "4", "2"}
                                  << QStringList{QStringLiteral("Fertiliser timing,Pasture type,"),
                                                 QString(),
                                                 QString(),
                                                 QStringLiteral("Fertiliser timing,Pasture type,"),
                                                 QString(),
                                                 QStringLiteral("Fertiliser timing,Pasture type,Watertable,"),
                                                 QString()};

    // Beef, region 28 (surplus water 1), irrigated: surplus water 2. Effluent rate 4 lifts the N source
    // rate to 4; P rate 8. P runoff 39 + 36 -> 9.375; P subsurface 16 + 40 -> 5.6; P drainage 7 + 40
    // -> 4.7; N runoff 39 + 23 -> 6.2; N subsurface 16 + 20 -> 3.6; N drainage 7 + 20 -> 2.7;
    // N gaseous 24 -> 2.4.
    QTest::newRow("beef WA 28") << beefWesternAustralia()
                                << QStringList{QStringLiteral("Very High"),
                                               QStringLiteral(" High "),
                                               QStringLiteral(" Medium "),
                                               QStringLiteral("Very High"),
                                               lowText,
                                               lowText,
                                               QStringLiteral(" Medium ")}
                                << QStringList{"9", "6", "5", "6", "4", "3", "2"}
                                << QStringList{
                                       QStringLiteral("Soil P test,Hotspots,P rate,Stocking rate,Slope,Land shape,"
                                                      "Proximity,"),
                                       QStringLiteral("P rate,Stocking rate,Soil P test,Hotspots,Topsoil P fixation,"
                                                      "Proximity,"),
                                       QString(),
                                       QStringLiteral("Stocking rate,Hotspots,Slope,Land shape,Proximity,"),
                                       QString(),
                                       QString(),
                                       QString()};

    // Sheep, region 3 (surplus water 8), irrigated: surplus water stays 8. P runoff 40 + 25 -> 8.125;
    // P subsurface 21 + 10 -> 3.1; P drainage 15 + 10 -> 2.5, shown "3"; N runoff 40 + 23 -> 6.3;
    // N subsurface 21 + 15 -> 3.6; N drainage 15 + 15 -> 3.0; N gaseous 23 -> 2.3.
    QTest::newRow("sheep QLD 3") << sheepQueensland()
                                 << QStringList{QStringLiteral("Very High"), lowText, lowText,
                                                QStringLiteral("Very High"), lowText, QStringLiteral(" Medium "),
                                                QStringLiteral(" Medium ")}
                                 << QStringList{"8", "3", "3", "6", "4", "3", "2"}
                                 << QStringList{QStringLiteral("Groundcover,Topsoil P fixation,Soil profile type,"
                                                               "Surplus water,Waterlogging,"),
                                                QString(),
                                                QString(),
                                                QStringLiteral("Groundcover,N rate,Soil profile type,Surplus water,"
                                                               "Waterlogged area,"),
                                                QString(),
                                                QString(),
                                                QString()};
}

void TestReport::rankings()
{
    QFETCH(Answers, answers);
    QFETCH(QStringList, rankings);
    QFETCH(QStringList, scores);
    QFETCH(QStringList, reasons);
    GuiFixture fixture;
    // The expected sums in rankings_data are worked for the store as useRoundCoefficients leaves
    // it, so it runs before openReport.
    useRoundCoefficients(fixture.store(), answers.regionNo);
    openReport(answers);

    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    QCOMPARE(reportLabel("lblname")->text(), answers.farm);
    QCOMPARE(reportLabel("lblpaddock")->text(), answers.paddock);
    QCOMPARE(reportLabel("lblregion")->text(), answers.region);
    for (int i = 0; i < 7; ++i) {
        const RowNames& row = rows[i];
        QLabel* ranking = reportLabel(row.ranking);
        QCOMPARE(ranking->text(), rankings[i]);
        QCOMPARE(paintedColour(ranking), colourOf(rankings[i]));
        QCOMPARE(reportLabel(row.score)->text(), scores[i]);
        QCOMPARE(reportLabel(row.reason)->text(), reasons[i]);
        // The reasons kept in results() for that pathway must equal the label text, so the screen
        // and the stored result agree.
        QCOMPARE(report()->results()[std::size_t(row.pathway)].reasons, reasons[i]);
        // The longest reason list in these rows is 76 characters and no More link shows;
        // longReasonsAndMoreLink expects one at 84.
        QVERIFY(!linkShown(row.more));
    }
    QCOMPARE(MessageBox::shown().size(), 0);
    verifyMessageBoxesConsumed();
}

void TestReport::missingRows_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("every table") << QStringList{"n_runoff", "n_subsurface", "n_drainage", "n_gaseous",
                                                "p_runoff", "p_subsurface", "p_drainage"};
    QTest::newRow("n_gaseous only") << QStringList{"n_gaseous"};
}

void TestReport::missingRows()
{
    QFETCH(QStringList, tables);
    GuiFixture fixture;
    const Answers answers = everythingAtEight();
    useRoundCoefficients(fixture.store(), answers.regionNo);
    QStringList expected;
    for (const QString& table : tables) {
        // Deleting region 13's row from a table must raise one Ok message naming that query, in
        // the order the tables are listed.
        execSql(fixture.store(), QStringLiteral("DELETE FROM %1 WHERE ID=13;").arg(table));
        expected << QStringLiteral("No records were returned using the query SELECT * FROM %1 where ID=13;").arg(table);
    }
    openReport(answers);

    QCOMPARE(MessageBox::shownTexts(), expected);
    for (const MessageBox::Shown& box : MessageBox::shown())
        QCOMPARE(box.buttons, int(MessageBox::Ok));
    for (const RowNames& row : rows) {
        // The table for the row is picked by the row's index in rows, so this list follows the
        // same order.
        const QString table = QStringList{"p_runoff",     "p_subsurface", "p_drainage", "n_runoff",
                                          "n_subsurface", "n_drainage",   "n_gaseous"}[int(&row - rows)];
        if (!tables.contains(table)) {
            // A table that still has its row must rank above Low, so the Low in the emptied rows
            // can only come from the missing table.
            QVERIFY(reportLabel(row.ranking)->text() != lowText);
            continue;
        }
        // A pathway whose table row is missing falls back to " Low " in green, with score 0, no
        // reasons and no More link.
        QCOMPARE(reportLabel(row.ranking)->text(), lowText);
        QCOMPARE(paintedColour(reportLabel(row.ranking)), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(reportLabel(row.score)->text(), QStringLiteral("0"));
        QCOMPARE(reportLabel(row.reason)->text(), QString());
        QVERIFY(!linkShown(row.more));
    }
    verifyMessageBoxesConsumed();
}

void TestReport::longReasonsAndMoreLink()
{
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 13);
    openReport(everythingAtEight());

    const QString nRunoff = QStringLiteral(
        "Fertiliser timing,Groundcover,N rate,Stocking rate,Hotspots,Effluent method/timing,Slope,"
        "Soil profile type,Runoff modifying features,Land shape,Surplus water,Waterlogged area,Proximity,"
        "Pasture type,");
    // The length pins the full fourteen-factor text, which the label must hold whole even though
    // the box shows less.
    QCOMPARE(nRunoff.size(), 198);
    QCOMPARE(reportLabel("lblrunoffN")->text(), QStringLiteral("Very High"));
    QCOMPARE(reportLabel("lblwhynrunoff")->text(), nRunoff);
    QVERIFY(linkShown("lblnrunoffMore"));

    const QString nGaseous =
        QStringLiteral("Fertiliser timing,Hotspots,N rate,Stocking rate,Waterlogging,Effluent method/timing,");
    QCOMPARE(nGaseous.size(), 84);
    QCOMPARE(reportLabel("lblwhynemission")->text(), nGaseous);
    QVERIFY(linkShown("lblnemissionMore"));

    auto* more = control<MoreLink>(QStringLiteral("frmReport"), QStringLiteral("lblnrunoffMore"));
    // Clicking More shows the pathway's full reasons in an Ok message titled High Risk Factors.
    QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().title, QStringLiteral("High Risk Factors"));
    QCOMPARE(MessageBox::shown().constFirst().text, nRunoff);
    QCOMPARE(MessageBox::shown().constFirst().buttons, int(MessageBox::Ok));
    // Each link shows its own pathway.
    QTest::mouseClick(control<MoreLink>(QStringLiteral("frmReport"), QStringLiteral("lblnemissionMore")),
                      Qt::LeftButton);
    QCOMPARE(MessageBox::shown().constLast().text, nGaseous);
    verifyMessageBoxesConsumed();
}

void TestReport::backRecomputes_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("Back") << false;
    QTest::newRow("Go back ") << true;
}

void TestReport::backRecomputes()
{
    QFETCH(bool, menu);
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 13);
    openReport(dairyVictoria());
    QCOMPARE(reportLabel("lblrunoffNscore")->text(), QStringLiteral("5"));

    if (menu)
        report()->btnBack->trigger();
    else
        QTest::mouseClick(report()->cmdBack, Qt::LeftButton);
    // Back closes and unloads the report and shows frmdaily, from both the button and the menu.
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmReport));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmdaily));

    // Ground cover from 60 % (4) to 90 % (1): N runoff 28 + 16 -> 4.4, P runoff 28 + 22 -> 6.25.
    on<QScrollBar>("frmdaily", "hscover")->setValue(90);
    // Coming back to the report recomputes with the new answer rather than showing the old scores.
    goToReport();
    // 4.4 shows as "4" and ranks High; P runoff's 6.25 shows as "6" yet stays Very High, so the
    // score text and the ranking are checked separately.
    QCOMPARE(reportLabel("lblrunoffNscore")->text(), QStringLiteral("4"));
    QCOMPARE(reportLabel("lblrunoffN")->text(), QStringLiteral(" High "));
    QCOMPARE(reportLabel("lblrunoffPscore")->text(), QStringLiteral("6"));
    QCOMPARE(reportLabel("lblrunoffP")->text(), QStringLiteral("Very High"));
    verifyMessageBoxesConsumed();
}

void TestReport::regionOfReloadedPaddock()
{
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 28);
    Answers onTheMap = beefWesternAustralia();
    onTheMap.state = QStringLiteral("Victoria");
    onTheMap.region = QStringLiteral("Central and North East");
    onTheMap.regionNo = 13;
    // The map answers give Victoria region 13, while the assessment is then set to region 28.
    answerFarmAndRegion(onTheMap);
    answerQuestions(beefWesternAustralia());
    // The report takes the region of the assessment in progress (a reloaded paddock's saved region, or
    // the last region clicked), not whatever a state map's hidden labels hold.
    state().assessment.region = QStringLiteral("Great Southern");
    state().assessment.regionNo = 28;
    state().chkLoadReport = true;
    goToReport();
    // Only region 28's coefficients were adjusted, and its P runoff score of 9 matches beef WA
    // 28's 9.375 in rankings_data, so the score proves region 28 was used.
    QCOMPARE(reportLabel("lblregion")->text(), QStringLiteral("Great Southern"));
    QCOMPARE(report()->scored().regionNo, qint16(28));
    QCOMPARE(reportLabel("lblrunoffPscore")->text(), QStringLiteral("9"));
    verifyMessageBoxesConsumed();
}

void TestReport::startAgain_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("Start Again") << false;
    QTest::newRow("Start again ") << true;
}

void TestReport::startAgain()
{
    QFETCH(bool, menu);
    GuiFixture fixture;
    openReport(dairyVictoria());
    Screens& screens = Screens::instance();
    WizardState& s = state();
    // Every load flag is set first so the test can see which ones the restart clears.
    s.chkLoad = s.chkLoadLand = s.chkLoadDairy = s.chkLoadBeef = s.chkLoadDaily = s.chkLoadReport = true;

    if (menu)
        report()->btnrestart->trigger();
    else
        QTest::mouseClick(report()->cmdRestart, Qt::LeftButton);
    settle();

    for (ScreenId id : {ScreenId::frmReport, ScreenId::frmlandchar, ScreenId::frmbeefsheep, ScreenId::frmdaily,
                        ScreenId::frmdairyfactor})
        QVERIFY2(!screens.isLoaded(id), qPrintable(screenName(id)));
    QVERIFY(!s.chkLoad && !s.chkLoadLand && !s.chkLoadDairy && !s.chkLoadBeef && !s.chkLoadDaily);
    // chkLoadReport is the one flag that stays set after the restart.
    QVERIFY(s.chkLoadReport);
    // The two routes differ: the menu shows the title screen and leaves Farm Information unloaded,
    // while the button opens Farm Information afresh with empty fields.
    if (menu) {
        QVERIFY(screens.isVisible(ScreenId::frmtitle));
        QVERIFY(!screens.isLoaded(ScreenId::frmInfo));
    } else {
        // Farm Information loaded afresh, empty; the title screen stays hidden.
        QVERIFY(screens.isVisible(ScreenId::frmInfo));
        QVERIFY(!screens.isVisible(ScreenId::frmtitle));
        QCOMPARE(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtfarm"))->text(), QString());
        QCOMPARE(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtPaddock"))->text(), QString());
        QVERIFY(!control<QRadioButton>(QStringLiteral("frmInfo"), QStringLiteral("optdairy"))->isChecked());
    }
    QCOMPARE(MessageBox::shown().size(), 0);
    verifyMessageBoxesConsumed();
}

void TestReport::exitAsksNothing_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("Exit") << false;
    QTest::newRow("Exit ") << true;
}

void TestReport::exitAsksNothing()
{
    QFETCH(bool, menu);
    GuiFixture fixture;
    openReport(dairyVictoria());
    const int before = program::exitCount();
    if (menu)
        report()->btnexit->trigger();
    else
        QTest::mouseClick(report()->cmdfinish, Qt::LeftButton);
    // Exit is counted once, asks nothing and saves nothing: farmInfo still has no rows.
    QCOMPARE(program::exitCount(), before + 1);
    QCOMPARE(MessageBox::shown().size(), 0);
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT count(*) FROM farmInfo;")), QStringList{"0"});
    verifyMessageBoxesConsumed();
}

void TestReport::instructions()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    report()->menuInstruct->trigger();
    QVERIFY(Screens::instance().isVisible(ScreenId::frminstruction));
    // The instructions open while the report stays visible.
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    verifyMessageBoxesConsumed();
}

void TestReport::helpWindows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("window");
    QTest::newRow("imgScore") << QStringLiteral("imgScore") << int(ScreenId::frmScoreHelp);
    QTest::newRow("cmdHighNum") << QStringLiteral("cmdHighNum") << int(ScreenId::frmHighNumbers);
}

void TestReport::helpWindows()
{
    QFETCH(QString, control);
    QFETCH(int, window);
    GuiFixture fixture;
    const auto id = ScreenId(window);
    openReport(dairyVictoria());
    // The global scope is named because the fetched QString called control hides the function.
    QWidget* clickable = ::control(QStringLiteral("frmReport"), control);
    // Clicks the centre of the control; the help window opens while the report stays visible.
    QTest::mouseClick(clickable, Qt::LeftButton, Qt::NoModifier, clickable->rect().center());
    QVERIFY(Screens::instance().isVisible(id));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    verifyMessageBoxesConsumed();
}

void TestReport::printAsksFirst_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("cmdPrint") << false;
    QTest::newRow("btnprint") << true;
}

void TestReport::printAsksFirst()
{
    QFETCH(bool, menu);
    GuiFixture fixture;
    openReport(dairyVictoria());
    // Answering No to the question leaves the report open and shows nothing else.
    MessageBox::armAnswers({MessageBox::No});
    if (menu)
        report()->btnprint->trigger();
    else
        QTest::mouseClick(report()->cmdPrint, Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("Have you saved the paddock?")});
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    verifyMessageBoxesConsumed();
}

void TestReport::storeFailure_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("file gone") << QStringLiteral("remove") << QStringLiteral("missing");
    // Each row damages the store before the report opens, and explanation is text the warning must
    // contain; the other damage strings are SQL run as given.
    QTest::newRow("table missing") << QStringLiteral("DROP TABLE p_drainage;") << QStringLiteral("p_drainage");
    QTest::newRow("not a number") << QStringLiteral("UPDATE n_gaseous SET w_hotspot='lots' WHERE ID=13;")
                                  << QStringLiteral("n_gaseous");
    // Values no coefficient can hold: the report refuses to rank with them rather than rank wrongly.
    QTest::newRow("negative coefficient") << QStringLiteral("UPDATE p_runoff SET w_slope=-0.177 WHERE ID=13;")
                                          << QStringLiteral("p_runoff holds -0.177 at position 12 for region 13");
    QTest::newRow("infinite coefficient") << QStringLiteral("UPDATE n_runoff SET source=1e999 WHERE ID=13;")
                                          << QStringLiteral("Quorlan does not rank with them");
    // 250 exceeds the upper limit of 1 that the warning names.
    QTest::newRow("coefficient above 1") << QStringLiteral("UPDATE n_gaseous SET w_timing=250 WHERE ID=13;")
                                         << QStringLiteral("which is above 1");
    QTest::newRow("damaged") << QStringLiteral("overwrite") << QString();
    QTest::newRow("locked") << QStringLiteral("lock") << QStringLiteral("in use by another program");
}

void TestReport::storeFailure()
{
    QFETCH(QString, damage);
    QFETCH(QString, explanation);
    GuiFixture fixture;
    // Another program holding the store for writing keeps every reader out until it lets go.
    sqlite3* holder = nullptr;
    const auto release = qScopeGuard([&holder] { sqlite3_close(holder); });
    if (damage == QLatin1String("lock")) {
        QCOMPARE(sqlite3_open(QFile::encodeName(fixture.store()).constData(), &holder), SQLITE_OK);
        // The exclusive transaction with a delete is never committed, so the store stays locked
        // through openReport until the guard closes the connection.
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM farmInfo;", nullptr, nullptr, nullptr), SQLITE_OK);
    } else if (damage == QLatin1String("remove")) {
        QVERIFY(QFile::remove(fixture.store()));
    } else if (damage == QLatin1String("overwrite")) {
        QFile file(fixture.store());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // 4096 bytes of one repeated value overwrite the start of the file, including the SQLite
        // header.
        file.write(QByteArray(4096, '\x5a'));
    } else {
        // Any other damage string is itself SQL run against the store.
        execSql(fixture.store(), damage);
    }
    const Answers answers = dairyVictoria();
    openReport(answers);

    // Exactly one warning appears, and the report is neither shown nor, after settle, still
    // loaded; frmdaily is shown again.
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown box = MessageBox::shown().constFirst();
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.icon, MessageBox::Warning);
    QVERIFY(!box.text.isEmpty());
    QVERIFY2(box.text.contains(explanation), qPrintable(box.text));
    QVERIFY(!Screens::instance().isVisible(ScreenId::frmReport));
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmReport));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmdaily));
    // Every answer stays where it was.
    QCOMPARE(on<QLineEdit>("frmInfo", "txtfarm")->text(), answers.farm);
    QCOMPARE(on<QComboBox>("frmlandchar", "cbowatertable")->currentIndex(), answers.groundwater);
    QCOMPARE(on<QComboBox>("frmdairyfactor", "cbotiming")->currentIndex(), answers.timing);
    QCOMPARE(on<QComboBox>("frmdaily", "cbodominant")->currentIndex(), answers.dominant);
    QCOMPARE(on<QScrollBar>("frmdaily", "hscover")->value(), answers.cover);
    QCOMPARE(codesOf(state().assessment).dominant, qint16(8));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
