/*
 * Tests of the farm overview window, driven the way the user drives it. Each test builds a fresh
 * GuiFixture store, usually saves the fixture farm with its hand-worked coefficients, and opens
 * the overview from Load Paddock or from the report's menu. It then checks the table model's
 * texts, sort keys, colours, tooltips and accessible texts against the cells worked by hand. Other
 * tests sort by header and combo box, open a row and compare the wizard state with what Load
 * Paddock's own Load leaves, export to PDF (read back with pdftotext and pdfinfo), print preview
 * and CSV, and damage the store. init and cleanup bracket every test: a fresh output folder before
 * it, and no visible report viewer after it.
 */
#include "overviewfixture.h"

#include "overview/overviewprint.h"
#include "report/frmReport.h"
#include "report/report.h"
#include "report/reportviewer.h"
#include "store/sqlitestore.h"
#include "storedamage.h"
#include "ui/filedialog.h"
#include "ui/messagebox.h"
#include "ui/overviewhook.h"
#include "wizard/frmInfo.h"
#include "wizard/startup.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

using namespace fixture;

namespace {

// The four ranking backgrounds the table, the legend and the painted cells must show: green for
// Low, light red for Medium, orange for High, red for Very High.
const QColor green(0x00, 0xFF, 0x00);
const QColor lightRed(0xFF, 0x80, 0x80);
const QColor orange(0xFF, 0x80, 0x00);
const QColor red(0xFF, 0x00, 0x00);
// The up and down triangles appended to a cell whose ranking today differs from the saved one, for
// example "High (5) ▲" when a paddock saved as Low now ranks High.
const QString up = QStringLiteral("\u25B2");
const QString down = QStringLiteral("\u25BC");

// The report's colour of the ranking a cell text begins with.
QColor colourOf(const QString& cell)
{
    // No check here is a prefix of another, since "Very High" does not start with "High". Any text
    // matching none of them, "Low" included, falls through to green.
    if (cell.startsWith(QLatin1String("Very High")))
        return red;
    if (cell.startsWith(QLatin1String("High")))
        return orange;
    if (cell.startsWith(QLatin1String("Medium")))
        return lightRed;
    return green;
}

// "Very High (6) 6.125": the text a cell shows, and its exact score.
std::pair<QString, double> expectedCell(const char* cell)
{
    // Splits at the last blank, since the score itself holds no blank: "Very High (6) 6.125" gives
    // the text "Very High (6)" and the score 6.125.
    const QString text = QLatin1String(cell);
    const qsizetype cut = text.lastIndexOf(QLatin1Char(' '));
    return {text.left(cut), text.mid(cut + 1).toDouble()};
}

// Reads through the view's own model, so a row number means the row as sorted now, not the
// paddock's place in the store.
QVariant cellData(const frmFarmOverview* window, int row, int column, int role = Qt::DisplayRole)
{
    return window->tblPaddocks->model()->index(row, column).data(role);
}

QColor background(const frmFarmOverview* window, int row, int column)
{
    // The colour of the cell's background brush, for comparison with colourOf of the expected
    // text.
    return cellData(window, row, column, Qt::BackgroundRole).value<QBrush>().color();
}

// Runs a command-line tool and returns what it wrote to standard output. A tool that fails or
// takes more than 60 seconds ends the whole run with its standard error, not just the current
// test.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The pages of a PDF as pdftotext lays them out.
QStringList pdfPages(const QString& pdf)
{
    // With "-layout" the columns keep their places on each line, and "-" sends the text to
    // standard output. Pages come apart at form feeds. The final form feed leaves an empty last
    // piece, which is dropped so that the list holds exactly one entry per page.
    QStringList pages =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Returns the value after "Field:" on pdfinfo's matching line, trimmed: "Pages:   1" gives "1". If
// no line has that field it returns an empty string.
QString pdfInfo(const QString& pdf, const QString& field)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return QString();
}

// The line of a laid-out page that shows a paddock's row: its name at the start.
QString lineOf(const QString& page, const QString& name)
{
    // A row line starts with the name followed by at least two blanks, because the layout pads
    // between columns. This keeps it apart from a heading that merely mentions the name. The line
    // comes back trimmed, so that inOrder's anchors can match from its first character.
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(name + QLatin1String("  ")))
            return line.trimmed();
    }
    return QString();
}

// Texts in this order on one line, separated by blanks only.
bool inOrder(const QString& line, const QStringList& texts)
{
    // Each text is escaped, because cells such as "Low (3)" contain brackets. They are then joined
    // by runs of white space and anchored at both ends. The whole line must therefore be exactly
    // these texts in this order, with nothing between or around them.
    QStringList escaped;
    for (const QString& text : texts)
        escaped << QRegularExpression::escape(text);
    return QRegularExpression(QStringLiteral("^") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("$"))
        .match(line)
        .hasMatch();
}

// Returns the texts of every message box shown since the last clear, then clears them. Each later
// check therefore sees only the messages that came after it.
QStringList takeMessages()
{
    const QStringList texts = MessageBox::shownTexts();
    MessageBox::clear();
    return texts;
}

WizardState& wizard()
{
    // The wizard state shared by the screens, which loading a paddock fills in.
    return Screens::instance().state();
}

void clickHeader(const frmFarmOverview* window, int column)
{
    // Clicks the middle of the section in viewport coordinates, as a user would.
    // sectionViewportPosition allows for horizontal scrolling. Each click goes through the
    // header's own sort handling, so a second click on the same section reverses the order.
    QHeaderView* header = window->tblPaddocks->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

ReportViewer* shownViewer()
{
    // The first visible report viewer among the top-level widgets, or null when none is shown.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<ReportViewer*>(widget); viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

// What loading a paddock leaves behind: the answers, the chosen names, the flags and the windows.
struct Loaded
{
    // Everything compared between two loads, so that the overview's load can be held against Load
    // Paddock's field by field.
    Assessment saved;
    Assessment assessment;
    QString farm;
    QString paddock;
    // The six load flags, in the order whatWasLoaded reads them: chkLoad, then land, dairy, beef,
    // daily and report.
    QList<bool> flags;
    QStringList visibleWindows;
    QString farmName;
    QString paddockName;
    bool dairy = false;
    bool nextShown = false;
};

Loaded whatWasLoaded()
{
    // Pending events are processed first, so that the windows a load opens or closes have settled
    // before they are recorded.
    settle();
    Loaded l;
    const WizardState& s = wizard();
    l.saved = s.saved;
    l.assessment = s.assessment;
    l.farm = s.farm;
    l.paddock = s.paddock;
    l.flags = {s.chkLoad, s.chkLoadLand, s.chkLoadDairy, s.chkLoadBeef, s.chkLoadDaily, s.chkLoadReport};
    // Walks every ScreenId enumerator through its meta-enum and records the key names of the
    // visible screens. Comparing two such lists checks that the same windows are showing after
    // both loads.
    const QMetaEnum ids = QMetaEnum::fromType<ScreenId>();
    for (int i = 0; i < ids.keyCount(); ++i) {
        if (Screens::instance().isVisible(ScreenId(ids.value(i))))
            l.visibleWindows << QLatin1String(ids.key(i));
    }
    // What Farm Information shows after the load: both names, the dairy choice, and whether Next
    // is offered.
    auto* info = Screens::instance().get<frmInfo>(ScreenId::frmInfo);
    l.farmName = info->txtfarm->text();
    l.paddockName = info->txtPaddock->text();
    l.dairy = info->optdairy->isChecked();
    l.nextShown = info->cmdNext->isVisible();
    return l;
}

void verifySameLoad(const Loaded& a, const Loaded& b)
{
    // One comparison per field, so that a failure names the field that differs between the two
    // loads.
    QCOMPARE(a.saved, b.saved);
    QCOMPARE(a.assessment, b.assessment);
    QCOMPARE(a.farm, b.farm);
    QCOMPARE(a.paddock, b.paddock);
    QCOMPARE(a.flags, b.flags);
    QCOMPARE(a.visibleWindows, b.visibleWindows);
    QCOMPARE(a.farmName, b.farmName);
    QCOMPARE(a.paddockName, b.paddockName);
    QCOMPARE(a.dairy, b.dairy);
    QCOMPARE(a.nextShown, b.nextShown);
}

// Through the wizard from Farm Information (after a load) to the report.
void nextToReport()
{
    // The wizard's screens in the order Next leads through them: Farm Information, land features,
    // dairy factors, then the daily screen's Report button.
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdNext"))->click();
    control<QPushButton>(QStringLiteral("frmlandchar"), QStringLiteral("cmdnext"))->click();
    control<QPushButton>(QStringLiteral("frmdairyfactor"), QStringLiteral("cmdnext"))->click();
    control<QPushButton>(QStringLiteral("frmdaily"), QStringLiteral("cmdReport"))->click();
    settle();
}

// The column names of the paddock tables after the ID, joined with commas.
QString savedColumns()
{
    // Starts at colName, so the ID column is left out; copies then receive new IDs from the store.
    QStringList names;
    for (int i = paddock::colName; i < paddock::columnCount; ++i)
        names << QLatin1String(paddock::columnNames[std::size_t(i)]);
    return names.join(QLatin1Char(','));
}

// Copies of a saved paddock's two rows under other paddock names, in one statement per table.
void copyPaddock(const QString& store, const QString& from, const QStringList& names)
{
    // A temporary table holds the new names. Each paddock table then gets one INSERT … SELECT over
    // that table crossed with the source paddock's rows. The name and paddock columns are swapped
    // for the source's farm name and the new name, and every other column is prefixed with t.
    const QString columns = savedColumns();
    QString selected = columns;
    selected.replace(QStringLiteral("paddock,"), QStringLiteral("copy.name2,"));
    QStringList values;
    for (const QString& name : names)
        values << QStringLiteral("('%1')").arg(QString(name).replace(QLatin1Char('\''), QLatin1String("''")));
    QString sqlText = QStringLiteral("CREATE TEMP TABLE copy(name2 TEXT); INSERT INTO copy VALUES %1;")
                          .arg(values.join(QLatin1Char(',')));
    // Both tables get a copy, so every new paddock has its answers row and its results row, as a
    // real save would leave them.
    for (const char* table : {"farmInfo", "farmCode"}) {
        QString select = columns;
        select.replace(QStringLiteral("name,paddock,"), QStringLiteral("t.name,copy.name2,"));
        QString prefixed;
        for (const QString& column : select.split(QLatin1Char(',')))
            prefixed += (prefixed.isEmpty() ? QString() : QStringLiteral(",")) +
                        (column.contains(QLatin1Char('.')) ? column : QStringLiteral("t.") + column);
        // ORDER BY copy.rowid inserts the copies in the order the names were given, so their IDs,
        // and the overview's saved order, follow that list.
        sqlText += QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM copy, %1 t WHERE t.paddock = '%4' "
                                  "ORDER BY copy.rowid;")
                       .arg(QLatin1String(table), columns, prefixed, from);
    }
    execSql(store, sqlText);
}

// The program's store, counting the coefficient rows asked of it.
} // namespace

// Each slot is one test; Qt Test calls init before each and cleanup after each.
class TestOverview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void farmRowsPairsBothRowsOfEachPaddock();
    void coefficientRowsAreReadOncePerRegion();
    void everyCellAsWorkedByHand_data();
    void everyCellAsWorkedByHand();
    void windowSummaryAndLegend();
    void sortsByAnyColumn_data();
    void sortsByAnyColumn();
    void marksRankingsThatDifferFromTheSavedOnes();
    void openingARowLoadsAsLoadPaddockDoes_data();
    void openingARowLoadsAsLoadPaddockDoes();
    void openedFromTheReportForItsFarm();
    void farmWithoutPaddocks();
    void loadPaddockAsksForAFarmFirst();
    void paddockSavedTwiceIsShownTwice();
    void pdfShowsEveryPaddockAndRanking();
    void printPreviewShowsTheOverview();
    void twoHundredPaddocksRepeatTheHeaderOnEveryPage();
    void csvHasTheSameColumns();
    void csvCancelledOrUnwritable();
    void unreadableRowIsShownWithItsReason_data();
    void unreadableRowIsShownWithItsReason();
    void unreadableStoreGivesOneMessage_data();
    void unreadableStoreGivesOneMessage();
    void keyboardAndAccessibleNames();
    void legibleUnderADarkPalette();

private:
    // Created anew in init for each test. Replacing it destroys the previous folder object, and
    // its files go with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString outPath(const QString& name) const { return m_dir->filePath(name); }
};

void TestOverview::init()
{
    // csvCancelledOrUnwritable relies on starting with an empty folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestOverview::cleanup()
{
    // Closes a print preview a test left open, so it cannot be taken for the next test's viewer by
    // shownViewer.
    if (ReportViewer* viewer = shownViewer())
        viewer->close();
    settle();
}

// The store reads a whole farm at once: both rows of each paddock, paired by name in ID order.
void TestOverview::farmRowsPairsBothRowsOfEachPaddock()
{
    // The store is built so that farmRows meets each case at once. It holds a farm named with
    // apostrophes and another farm, and Lagoon saved twice with different answers. Creek keeps
    // only its farmInfo row, and Goanna only its farmCode row.
    GuiFixture fixture;
    useFixtureCoefficients(fixture.store());
    const QString other = QStringLiteral("Other farm");
    const QString quoted = QStringLiteral("O'Brien's");
    save(fixture.store(), assessmentOf(paddocks[0], quoted));
    save(fixture.store(), assessmentOf(paddocks[0]));                           // Lagoon
    save(fixture.store(), assessmentOf(paddockNamed(QStringLiteral("Creek")))); // Creek
    save(fixture.store(), assessmentOf(paddocks[1], other));
    Assessment again = assessmentOf(paddockNamed(QStringLiteral("Back Flat")));
    again.paddock = QStringLiteral("Lagoon");
    save(fixture.store(), again); // Lagoon saved a second time, with other answers
    // Creek keeps only its farmInfo row; a third row pair lacks its farmInfo row.
    execSql(fixture.store(), QStringLiteral("DELETE FROM farmCode WHERE paddock = 'Creek';"));
    save(fixture.store(), assessmentOf(paddockNamed(QStringLiteral("Goanna"))));
    execSql(fixture.store(), QStringLiteral("DELETE FROM farmInfo WHERE paddock = 'Goanna';"));

    // Reads the whole farm once and labels each pair by which of its rows are present.
    const std::vector<SavedPaddockRows> rows = store::open()->farmRows(farm);
    QStringList seen;
    for (const SavedPaddockRows& pair : rows) {
        // A half pair still names its paddock and farm through whichever row it has.
        const paddock::Record& any = pair.code ? *pair.code : *pair.info;
        seen << any[paddock::colPaddock].toString() + QLatin1String(pair.code ? " code" : "") +
                    QLatin1String(pair.info ? " info" : "");
        QCOMPARE(any[paddock::colName].toString(), farm);
        if (pair.code && pair.info) {
            // Both rows are of the same save: the same answers, as texts and as indexes.
            QCOMPARE((*pair.info)[paddock::colPaddock], (*pair.code)[paddock::colPaddock]);
            QCOMPARE((*pair.info)[paddock::colGroundcover], (*pair.code)[paddock::colGroundcover]);
            QCOMPARE((*pair.info)[paddock::colPrunoff], (*pair.code)[paddock::colPrunoff]);
        }
    }
    // In this store, the two complete Lagoon pairs come first in save order, then Goanna's lone
    // code row, then Creek's lone info row.
    QCOMPARE(seen, (QStringList{QStringLiteral("Lagoon code info"), QStringLiteral("Lagoon code info"),
                                QStringLiteral("Goanna code"), QStringLiteral("Creek info")}));
    // The second Lagoon is the one saved with Back Flat's answers, in both of its rows.
    QCOMPARE((*rows[1].code)[paddock::colSlope].toInt(), 0);
    // The second pair carries Back Flat's answers: slope index 0 in the code row and the saved Low
    // ranking in the info row. The ranking is stored with surrounding blanks here, unlike "Very
    // High".
    QCOMPARE((*rows[1].info)[paddock::colPrunoff].toString(), QStringLiteral(" Low "));
    QCOMPARE((*rows[0].info)[paddock::colPrunoff].toString(), QStringLiteral("Very High"));

    // The apostrophes in the farm name match its one saved pair. A name shaped like an SQL
    // condition matches no farm at all.
    const std::vector<SavedPaddockRows> quotedRows = store::open()->farmRows(quoted);
    QCOMPARE(int(quotedRows.size()), 1);
    QVERIFY(store::open()->farmRows(QStringLiteral("' OR '1'='1")).empty());
}

// A farm of fifteen paddocks in two regions reads fourteen coefficient rows, and ranks each paddock as
// the report would with the rows of its own region.
void TestOverview::coefficientRowsAreReadOncePerRegion()
{
    // Twelve fixture paddocks in region 16 and three copies of Airstrip in region 13 make fifteen
    // paddocks. The counting source wraps the store's rows and tallies each (pathway, region)
    // request.
    GuiFixture fixture;
    saveFarm(fixture.store());
    for (const char* name : {"Ridge", "Spring", "Willows"}) {
        Assessment a = assessmentOf(paddockNamed(QStringLiteral("Airstrip")));
        a.paddock = QLatin1String(name);
        a.region = QStringLiteral("Central and North East");
        a.regionNo = 13;
        save(fixture.store(), a);
    }
    QMap<QPair<int, int>, int> asked; // (pathway, region) -> times
    const CoefficientSource shippedRows = coefficientsOf(fixture.store());
    const CoefficientSource counting = [&](Pathway pathway, int regionNo) {
        ++asked[{int(pathway), regionNo}];
        return shippedRows(pathway, regionNo);
    };
    const FarmOverview overview = rankFarm(farm, store::open()->farmRows(farm), counting);
    QCOMPARE(int(overview.paddocks.size()), 15);
    // Seven pathways in two regions give fourteen distinct requests, each made once however many
    // paddocks share the region.
    QCOMPARE(asked.size(), 14);
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        QVERIFY(it.key().second == 13 || it.key().second == 16);
        QCOMPARE(it.value(), 1);
    }
    // Each paddock must match a fresh calculateReport of its own answers with its own region's
    // rows. The three region 13 copies are checked against Airstrip's answers in region 13.
    const CoefficientSource shipped = coefficientsOf(fixture.store());
    for (const OverviewPaddock& paddock : overview.paddocks) {
        const bool north = paddock.name == QLatin1String("Ridge") || paddock.name == QLatin1String("Spring") ||
                           paddock.name == QLatin1String("Willows");
        Assessment a = assessmentOf(paddockNamed(north ? QStringLiteral("Airstrip") : paddock.name));
        a.regionNo = north ? 13 : regionNo;
        PaddockAssessment scored = codesOf(a);
        const PathwayResults expected = calculateReport(scored, shipped, {});
        for (Pathway pathway : displayOrder) {
            QCOMPARE(paddock.results[std::size_t(pathway)].score, expected[std::size_t(pathway)].score);
            QCOMPARE(paddock.results[std::size_t(pathway)].ranking, expected[std::size_t(pathway)].ranking);
        }
    }
}

// One data row per fixture paddock, named after it, so a failure names the paddock.
void TestOverview::everyCellAsWorkedByHand_data()
{
    QTest::addColumn<QString>("name");
    for (const Paddock& p : paddocks)
        QTest::newRow(p.name) << QString::fromLatin1(p.name);
}

void TestOverview::everyCellAsWorkedByHand()
{
    QFETCH(QString, name);
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window && window->isVisible());
    const Paddock& p = paddockNamed(name);
    const int row = rowOf(window, name);
    QVERIFY(row >= 0);
    // Columns 1 to 7 are the pathways in report order. Each is checked for the cell text, the
    // exact score behind the sort, the colour of the ranking, black text, and no "saved as" note.
    for (int column = 1; column <= 7; ++column) {
        const auto [text, score] = expectedCell(p.cells[column - 1]);
        const QString where = QStringLiteral("%1, column %2").arg(name).arg(column);
        QCOMPARE(cellData(window, row, column).toString(), text);
        QCOMPARE(cellData(window, row, column, OverviewModel::sortKeyRole).toDouble(), score);
        QVERIFY2(background(window, row, column) == colourOf(text), qPrintable(where));
        QVERIFY2(cellData(window, row, column, Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::black),
                 qPrintable(where));
        // Saved with today's coefficients: nothing differs.
        QVERIFY2(!cellData(window, row, column, Qt::ToolTipRole).toString().contains(QLatin1String("saved as")),
                 qPrintable(where));
    }
    // The last column counts the pathways ranked High or Very High. Lagoon has five: N runoff, P
    // drainage and N drainage are High, and P runoff and N gaseous are Very High.
    QCOMPARE(cellData(window, row, overview::countColumn).toString(), QString::number(p.highCount));
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

void TestOverview::windowSummaryAndLegend()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QStringLiteral("frmFarmOverview"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Farm overview - Wattle Creek"));
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->lblTitle->text(), QStringLiteral("Farm overview: Wattle Creek"));
    // The counts come from the fixture cells. P in runoff has three Very High (Lagoon, Airstrip,
    // Goanna), four High, two Medium (Creek, Kurrajong) and three Low. A ranking no paddock
    // reached is left out, as Medium is for N in subsurface lateral flow.
    QCOMPARE(window->lblSummary->text(),
             QStringLiteral("12 paddocks. Paddocks per ranking: "
                            "P in runoff: 3 Very High, 4 High, 2 Medium, 3 Low; "
                            "N in runoff: 3 Very High, 5 High, 1 Medium, 3 Low; "
                            "P in subsurface lateral flow: 2 Very High, 6 High, 1 Medium, 3 Low; "
                            "N in subsurface lateral flow: 2 Very High, 5 High, 5 Low; "
                            "P in deep drainage: 1 Very High, 3 High, 4 Medium, 4 Low; "
                            "N in deep drainage: 2 Very High, 7 High, 3 Low; "
                            "N gaseous emission: 1 Very High, 7 High, 2 Medium, 2 Low"));

    // The columns: the paddock, the pathways in the report's order, the count.
    const QAbstractItemModel* model = window->tblPaddocks->model();
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    QCOMPARE(titles, (QStringList{"Paddock", "P in runoff", "N in runoff", "P in subsurface lateral flow",
                                  "N in subsurface lateral flow", "P in deep drainage", "N in deep drainage",
                                  "N gaseous emission", "High or Very High"}));
    // The rows come in the order the paddocks were saved, with no sort shown yet.
    QStringList saved;
    for (const Paddock& p : paddocks)
        saved << QLatin1String(p.name);
    QCOMPARE(namesAsShown(window), saved);
    // Section -1 means no column shows a sort indicator, so the rows are in save order.
    QCOMPARE(window->tblPaddocks->horizontalHeader()->sortIndicatorSection(), -1);

    // The legend: each ranking's word on its colour, in black.
    const std::pair<const char*, QColor> legend[] = {
        {"Low", green}, {"Medium", lightRed}, {"High", orange}, {"VeryHigh", red}};
    for (const auto& [word, colour] : legend) {
        auto* swatch = window->findChild<QLabel*>(QStringLiteral("lblLegend") + QLatin1String(word));
        QVERIFY2(swatch && swatch->isVisible(), word);
        QCOMPARE(swatch->text().remove(QLatin1Char(' ')), QLatin1String(word));
        QCOMPARE(swatch->palette().color(QPalette::Window), colour);
        QCOMPARE(swatch->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(swatch->autoFillBackground());
    }
    // The legend also explains the change marks, and its text holds the up triangle.
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("lblLegendMarks"))->text().contains(up));
    verifyMessageBoxesConsumed();
}

void TestOverview::sortsByAnyColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("names");
    // The first click on Paddock sorts A to Z, while the first click on a pathway or the count
    // puts the highest first. A second click reverses either.
    QTest::newRow("paddock A to Z") << 0 << 1 << QStringList{"Airstrip",   "Back Flat", "Creek",     "Dam Hill",
                                                             "East Gully", "Front",     "Goanna",    "Hay Shed",
                                                             "Ironbark",   "Junction",  "Kurrajong", "Lagoon"};
    QTest::newRow("paddock Z to A") << 0 << 2 << QStringList{"Lagoon",   "Kurrajong", "Junction",  "Ironbark",
                                                             "Hay Shed", "Goanna",    "Front",     "East Gully",
                                                             "Dam Hill", "Creek",     "Back Flat", "Airstrip"};
    // Equal scores keep the order saved: Front before Dam Hill, Creek before Kurrajong.
    QTest::newRow("P runoff highest first")
        << 1 << 1 << QStringList{"Goanna",   "Lagoon", "Airstrip",  "Hay Shed", "East Gully", "Front",
                                 "Dam Hill", "Creek",  "Kurrajong", "Ironbark", "Junction",   "Back Flat"};
    // Ties keep save order in both directions: Front and Dam Hill both score 3.5, and Creek and
    // Kurrajong both score 3.25. Front stays before Dam Hill and Creek before Kurrajong whether
    // highest or lowest comes first.
    QTest::newRow("P runoff lowest first")
        << 1 << 2 << QStringList{"Back Flat", "Junction",   "Ironbark", "Creek",    "Kurrajong", "Front",
                                 "Dam Hill",  "East Gully", "Hay Shed", "Airstrip", "Lagoon",    "Goanna"};
    // N gaseous emission ascending: Back Flat 1, Goanna 1.5, Creek and Ironbark 3, Front 4,
    // Airstrip and Hay Shed 4.5, East Gully 5, then the three at 6 in save order, and Lagoon 8
    // last.
    QTest::newRow("N gaseous lowest first")
        << 7 << 2 << QStringList{"Back Flat", "Goanna",     "Creek",    "Ironbark",  "Front",    "Airstrip",
                                 "Hay Shed",  "East Gully", "Junction", "Kurrajong", "Dam Hill", "Lagoon"};
    // By the count, the three paddocks with five High or Very High (Lagoon, Kurrajong, Hay Shed)
    // stay in save order, as do the four with three.
    QTest::newRow("most High first") << 8 << 1 << QStringList{"Airstrip",  "East Gully", "Dam Hill", "Lagoon",
                                                              "Kurrajong", "Hay Shed",   "Front",    "Creek",
                                                              "Junction",  "Ironbark",   "Goanna",   "Back Flat"};
}

void TestOverview::sortsByAnyColumn()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QStringList, names);
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    // Clicks on the heading as the user does; the header then shows its indicator on that column.
    for (int i = 0; i < clicks; ++i)
        clickHeader(window, column);
    QCOMPARE(namesAsShown(window), names);
    QCOMPARE(window->tblPaddocks->horizontalHeader()->sortIndicatorSection(), column);
    // Every cell moved with its paddock.
    for (int row = 0; row < names.size(); ++row) {
        const Paddock& p = paddockNamed(names[row]);
        for (int c = 1; c <= 7; ++c)
            QCOMPARE(cellData(window, row, c).toString(), expectedCell(p.cells[c - 1]).first);
    }
    // The sort box follows the heading, and sorts as the heading does.
    auto* sortBox = window->findChild<QComboBox*>(QStringLiteral("cboSort"));
    QVERIFY(sortBox);
    // The sort box holds the column number as item data and follows the heading's sort.
    QCOMPARE(sortBox->currentData().toInt(), column);
    // Index 0 brings back the saved order, shown by the first saved paddock returning to the top.
    sortBox->setCurrentIndex(0);
    QCOMPARE(namesAsShown(window).first(), QLatin1String(paddocks[0].name));
    verifyMessageBoxesConsumed();
}

// The coefficients of today against the rankings saved: after P runoff's row changes to
// 0.5 slope + 0.5 shape, some paddocks rank higher and some lower than when they were saved.
void TestOverview::marksRankingsThatDifferFromTheSavedOnes()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    // Saved with today's coefficients, no cell carries a change mark.
    for (int row = 0; row < 12; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const QString text = cellData(window, row, column).toString();
            QVERIFY2(!text.contains(up) && !text.contains(down), qPrintable(text));
        }
    }
    // The overview is closed and then reopened from Load Paddock, which stays open. The reopened
    // window ranks with the changed coefficients.
    window->cmdClose->click();
    settle();
    QVERIFY(!overviewWindow());

    // P runoff becomes 0.5 of the slope code plus 0.5 of the shape code. The codes are 1, 2, 4 and
    // 8, and the bounds stay Low up to 3.0, High from 3.3, and Very High above 6.0.
    execSql(fixture.store(), QStringLiteral("UPDATE p_runoff SET w_slope = 0.5, w_shape = 0.5 WHERE ID = 16;"));
    // And one saved ranking edited by hand: N gaseous emission of Back Flat saved as High.
    execSql(fixture.store(), QStringLiteral("UPDATE farmInfo SET nemission = ' High ' WHERE paddock = 'Back Flat';"));
    control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdOverview"))->click();
    window = overviewWindow();
    QVERIFY(window);

    const struct
    {
        const char* name;
        const char* text; // P in runoff today: 0.5 slope + 0.5 shape
        const char* note;
    } expected[] = {
        {"Lagoon", "High (5) \u25BC", "saved as Very High, now High"},   // 4 + 1 = 5
        {"Creek", "Low (3) \u25BC", "saved as Medium, now Low"},         // 2 + 0.5 = 2.5
        {"Airstrip", "High (5) \u25BC", "saved as Very High, now High"}, // 4 + 0.5 = 4.5
        {"Junction", "Low (2)", nullptr},                                // 1 + 1 = 2
        {"Front", "High (5)", nullptr},                                  // 1 + 4 = 5
        {"Back Flat", "Low (1)", nullptr},                               // 0.5 + 0.5
        {"Kurrajong", "Low (3) \u25BC", "saved as Medium, now Low"},     // 2 + 0.5
        {"Ironbark", "High (5) \u25B2", "saved as Low, now High"},       // 0.5 + 4 = 4.5
        {"East Gully", "High (4)", nullptr},                             // 2 + 2 = 4
        {"Hay Shed", "High (6)", nullptr},                               // 2 + 4 = 6
        {"Goanna", "Very High (8)", nullptr},                            // 4 + 4
        {"Dam Hill", "Low (3) \u25BC", "saved as High, now Low"},        // 2 + 1 = 3
    };
    for (const auto& e : expected) {
        const int row = rowOf(window, QLatin1String(e.name));
        QCOMPARE(cellData(window, row, 1).toString(), QString::fromUtf8(e.text));
        const QString tooltip = cellData(window, row, 1, Qt::ToolTipRole).toString();
        const QString spoken = cellData(window, row, 1, Qt::AccessibleTextRole).toString();
        if (e.note) {
            QCOMPARE(tooltip, QLatin1String(e.note));
            QVERIFY2(spoken.endsWith(QLatin1String(e.note)), qPrintable(spoken));
        } else {
            QVERIFY2(!tooltip.contains(QLatin1String("saved as")), qPrintable(tooltip));
        }
        // The colour is today's ranking.
        QCOMPARE(background(window, row, 1), colourOf(QString::fromUtf8(e.text)));
        // The other pathways did not change, except the ranking edited by hand.
        for (int column = 2; column <= 7; ++column) {
            // Back Flat's N gaseous emission still scores 1 (Low), but its saved ranking now reads
            // High, so only that cell gains a down mark.
            const bool edited = QLatin1String(e.name) == QLatin1String("Back Flat") && column == 7;
            const QString shown = cellData(window, row, column).toString();
            QCOMPARE(shown, expectedCell(paddockNamed(QLatin1String(e.name)).cells[column - 1]).first +
                                (edited ? QStringLiteral(" ") + down : QString()));
        }
    }
    QCOMPARE(cellData(window, rowOf(window, QStringLiteral("Back Flat")), 7, Qt::ToolTipRole).toString(),
             QStringLiteral("saved as High, now Low"));
    verifyMessageBoxesConsumed();
}

void TestOverview::openingARowLoadsAsLoadPaddockDoes_data()
{
    // Three ways of opening the chosen row, each expected to load exactly as Load Paddock's Load
    // does.
    QTest::addColumn<QString>("how");
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Open paddock") << "button";
}

void TestOverview::openingARowLoadsAsLoadPaddockDoes()
{
    QFETCH(QString, how);
    GuiFixture fixture;
    saveFarm(fixture.store());
    const QString name = QStringLiteral("Dam Hill");

    // Load Paddock's own "Load", as the reference.
    openLoadPaddock();
    auto* list = control<QListWidget>(QStringLiteral("frmLoadPaddock"), QStringLiteral("LstPaddock"));
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    list->setCurrentItem(items.first());
    control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdLoad"))->click();
    const Loaded byLoad = whatWasLoaded();
    QCOMPARE(byLoad.saved, assessmentOf(paddockNamed(name)));

    startQuorlan();
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    // After a sort the shown row differs from the paddock's place in the store, so the open must
    // find the paddock through the model, not by row number.
    clickHeader(window, 1); // sorted, so that the row is not the paddock's place in the store
    // Column 3 is used because any cell of the row opens its paddock, not only the name.
    const QModelIndex index = window->tblPaddocks->model()->index(rowOf(window, name), 3);
    if (how == QLatin1String("double-click")) {
        // A double-click as the window system delivers it: a click, then the second press.
        const QPoint at = window->tblPaddocks->visualRect(index).center();
        QTest::mouseClick(window->tblPaddocks->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(window->tblPaddocks->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else if (how == QLatin1String("Enter")) {
        window->tblPaddocks->setFocus();
        window->tblPaddocks->setCurrentIndex(index);
        QTest::keyClick(window->tblPaddocks, Qt::Key_Return);
    } else {
        window->tblPaddocks->setCurrentIndex(index);
        window->cmdOpen->click();
    }
    const Loaded byOverview = whatWasLoaded();
    verifySameLoad(byOverview, byLoad);
    // Opening closes the overview but leaves Load Paddock loaded, as after the reference load.
    QVERIFY(!overviewWindow());
    QVERIFY(Screens::instance().isLoaded(ScreenId::frmLoadPaddock));

    // Both go on the same way: Land Features shows the saved answers.
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdNext"))->click();
    // Next from Farm Information shows the saved slope index on Land Features.
    QCOMPARE(control<QComboBox>(QStringLiteral("frmlandchar"), QStringLiteral("cboslope"))->currentIndex(),
             paddockNamed(name).slope);
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

// From the report's own menu for the farm it shows; opening a paddock there replaces the report.
void TestOverview::openedFromTheReportForItsFarm()
{
    // Creek is loaded and taken through to its report, so that the overview is opened from the
    // report's menu.
    GuiFixture fixture;
    saveFarm(fixture.store());
    openLoadPaddock();
    auto* list = control<QListWidget>(QStringLiteral("frmLoadPaddock"), QStringLiteral("LstPaddock"));
    list->setCurrentItem(list->findItems(QStringLiteral("Creek"), Qt::MatchExactly).first());
    control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdLoad"))->click();
    nextToReport();
    auto* report = qobject_cast<frmReport*>(screenWidget(QStringLiteral("frmReport")));
    QVERIFY(report && report->isVisible());

    report->menuFarmOverview->trigger();
    frmFarmOverview* window = overviewWindow();
    QVERIFY(window && window->isVisible());
    // The report's overview is for the farm of the report's paddock.
    QCOMPARE(window->lblTitle->text(), QStringLiteral("Farm overview: Wattle Creek"));
    QCOMPARE(window->tblPaddocks->model()->rowCount(), 12);

    window->tblPaddocks->setFocus();
    window->tblPaddocks->setCurrentIndex(window->tblPaddocks->model()->index(rowOf(window, "Goanna"), 0));
    // The keypad Enter key here, where the other test uses Return; both open the current row.
    QTest::keyClick(window->tblPaddocks, Qt::Key_Enter);
    settle();
    QVERIFY(!overviewWindow());
    // Opening Goanna unloads the report and returns to Farm Information with Goanna's saved
    // answers.
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmReport));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmInfo));
    QCOMPARE(wizard().saved, assessmentOf(paddockNamed(QStringLiteral("Goanna"))));
    QCOMPARE(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtPaddock"))->text(),
             QStringLiteral("Goanna"));
    // The next report is computed afresh, for the paddock now loaded.
    nextToReport();
    // The report after Next shows the newly loaded paddock, not Creek.
    QCOMPARE(control<QLabel>(QStringLiteral("frmReport"), QStringLiteral("lblpaddock"))->text(),
             QStringLiteral("Goanna"));
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

void TestOverview::farmWithoutPaddocks()
{
    GuiFixture fixture;
    // Opened directly for a farm with no saved paddock, not through Load Paddock.
    openFarmOverview(nullptr, QStringLiteral("Nobody's farm"));
    frmFarmOverview* window = overviewWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->tblPaddocks->model()->rowCount(), 0);
    QCOMPARE(window->lblSummary->text(), QStringLiteral("No paddock of the farm \"Nobody's farm\" is saved."));
    // With no rows, every command that needs a paddock is disabled; only Close stays enabled.
    for (QPushButton* button : {window->cmdOpen, window->cmdPrint, window->cmdPdf, window->cmdCsv})
        QVERIFY(!button->isEnabled());
    QVERIFY(window->cmdClose->isEnabled());
    QCOMPARE(takeMessages(), QStringList{});
}

void TestOverview::loadPaddockAsksForAFarmFirst()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    Screens::instance().show(ScreenId::frmInfo);
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
    auto* button = control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdOverview"));
    // The button sits below Load Paddock's Close button and wholly inside its window.
    QCOMPARE(button->text(), QStringLiteral("Farm overview"));
    // Below the window's own buttons, inside the window.
    auto* close = control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdClose"));
    QVERIFY(button->y() > close->geometry().bottom());
    QVERIFY(button->window()->rect().contains(button->geometry()));
    button->click();
    // With no farm chosen, the button shows Load Paddock's message and no overview opens.
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("Please Select farm name!")});
    QVERIFY(!overviewWindow());

    openLoadPaddock();
    // After Reset clears the chosen farm, the same message comes again.
    control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdReset"))->click();
    button->click();
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("Please Select farm name!")});
    QVERIFY(!overviewWindow());
    verifyMessageBoxesConsumed();
}

// A paddock name saved twice is two rows, each ranked from its own pair of rows; opening either
// opens the first, as Load Paddock does.
void TestOverview::paddockSavedTwiceIsShownTwice()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    Assessment again = assessmentOf(paddockNamed(QStringLiteral("Back Flat")));
    again.paddock = QStringLiteral("Lagoon");
    save(fixture.store(), again);
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    // Saving Lagoon again adds a thirteenth row. The second Lagoon is last in save order and is
    // ranked from Back Flat's answers.
    QCOMPARE(window->tblPaddocks->model()->rowCount(), 13);
    QCOMPARE(namesAsShown(window).count(QStringLiteral("Lagoon")), 2);
    const int second = 12;
    QCOMPARE(cellData(window, second, 0).toString(), QStringLiteral("Lagoon"));
    for (int column = 1; column <= 7; ++column)
        QCOMPARE(cellData(window, second, column).toString(),
                 expectedCell(paddockNamed(QStringLiteral("Back Flat")).cells[column - 1]).first);
    // The tooltip of each Lagoon row says which copy it is.
    QVERIFY(cellData(window, second, 0, Qt::ToolTipRole).toString().contains(QLatin1String("copy 2")));
    QVERIFY(cellData(window, 0, 0, Qt::ToolTipRole).toString().contains(QLatin1String("copy 1")));
    // Opening the second copy loads the first Lagoon's answers, as Load Paddock does for a name
    // that is saved twice.
    QVERIFY(window->openRow(second));
    settle();
    QCOMPARE(wizard().saved, assessmentOf(paddockNamed(QStringLiteral("Lagoon"))));
    verifyMessageBoxesConsumed();
}

void TestOverview::pdfShowsEveryPaddockAndRanking()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    const QString pdf = outPath(QStringLiteral("overview.pdf"));
    // The armed path is the file dialog's answer. The dialog records its caption, suggested path
    // and filter.
    FileDialog::armAnswers({pdf});
    window->cmdPdf->click();
    QCOMPARE(FileDialog::asked().size(), 1);
    QCOMPARE(FileDialog::asked()[0].caption, QStringLiteral("Save Farm overview as PDF"));
    QVERIFY(FileDialog::asked()[0].suggestedPath.endsWith(QLatin1String("Farm overview - Wattle Creek.pdf")));
    QCOMPARE(FileDialog::asked()[0].filter, QStringLiteral("PDF files (*.pdf)"));

    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // A4 lying on its side: 842 points wide, 595 high.
    static const QRegularExpression size(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts \\(A4\\)$"));
    const QRegularExpressionMatch paper = size.match(pdfInfo(pdf, QStringLiteral("Page size")));
    QVERIFY2(paper.hasMatch(), qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
    QCOMPARE(qRound(paper.captured(1).toDouble()), 842);
    QCOMPARE(qRound(paper.captured(2).toDouble()), 595);
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Farm overview - Wattle Creek"));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString& page = pages[0];
    for (const QString& text : {QStringLiteral("Farm overview: Wattle Creek"),
                                QStringLiteral("Date : ") + report::dateText(QDate::currentDate()),
                                QStringLiteral("Page 1 of 1"), QStringLiteral("Paddocks per ranking: P in runoff")})
        QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral("\n") + page));
    // Each paddock's line must hold exactly its name, its seven cell texts without scores, and its
    // count, in that order.
    for (const Paddock& p : paddocks) {
        QStringList row{QLatin1String(p.name)};
        for (const char* cell : p.cells)
            row << expectedCell(cell).first;
        row << QString::number(p.highCount);
        const QString line = lineOf(page, QLatin1String(p.name));
        QVERIFY2(inOrder(line, row), qPrintable(line));
    }
    verifyMessageBoxesConsumed();
}

// "Print" shows the overview in the report's print preview, landscape, and its "Save as PDF" writes
// the same pages.
void TestOverview::printPreviewShowsTheOverview()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    window->cmdPrint->click();
    ReportViewer* viewer = shownViewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Farm overview - Wattle Creek"));
    // The preview's printer is set to landscape, and the twelve rows fit one page.
    QCOMPARE(viewer->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(viewer->previewWidget()->pageCount(), 1);
    const QString pdf = outPath(QStringLiteral("preview.pdf"));
    FileDialog::armAnswers({pdf});
    // The viewer's "Save as PDF" also asks the file dialog and writes the same page that Print
    // showed.
    viewer->savePdfAction()->trigger();
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(inOrder(lineOf(pages[0], QStringLiteral("Airstrip")),
                    {"Airstrip", "Very High (6)", "Very High (6)", "Very High (8)", "Very High (8)", "Very High (8)",
                     "Very High (8)", "High (5)", "7"}));
    viewer->close();
    settle();
    verifyMessageBoxesConsumed();
}

void TestOverview::twoHundredPaddocksRepeatTheHeaderOnEveryPage()
{
    GuiFixture fixture;
    // Paddock 1 is saved normally. Copies 199 down to 2, in descending order, give 200 rows whose
    // save order is the reverse of their numbers.
    useFixtureCoefficients(fixture.store());
    Assessment first = assessmentOf(paddockNamed(QStringLiteral("Creek")));
    first.paddock = QStringLiteral("Paddock 1");
    save(fixture.store(), first);
    QStringList names;
    for (int i = 200; i >= 2; --i)
        names << QStringLiteral("Paddock %1").arg(i);
    copyPaddock(fixture.store(), QStringLiteral("Paddock 1"), names);

    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    QCOMPARE(window->tblPaddocks->model()->rowCount(), 200);
    clickHeader(window, overview::paddockColumn);
    // Sorted by name, Paddock 2 follows Paddock 1. Plain text order would put Paddock 10 and
    // Paddock 100 first.
    QCOMPARE(namesAsShown(window).mid(0, 3), (QStringList{"Paddock 1", "Paddock 2", "Paddock 3"}));

    // The heading stays in view while the rows scroll.
    QHeaderView* header = window->tblPaddocks->horizontalHeader();
    // The heading's place is recorded before scrolling to the bottom, so that it can be shown
    // unmoved while the rows scroll.
    const QRect headerBefore = header->geometry();
    window->tblPaddocks->scrollToBottom();
    QVERIFY(window->tblPaddocks->verticalScrollBar()->value() > 0);
    QVERIFY(header->isVisible());
    QCOMPARE(header->geometry(), headerBefore);

    const QString pdf = outPath(QStringLiteral("two hundred.pdf"));
    FileDialog::armAnswers({pdf});
    window->cmdPdf->click();
    // The expected rows per page come from the same OverviewDocument of the rows as shown, at the
    // size the test gives it.
    const std::vector<int> perPage =
        OverviewDocument(farm, window->model()->paddocksAsShown()).rowsPerPage(QSizeF(16838, 11906));
    const int pageCount = int(perPage.size());
    QVERIFY(pageCount > 2);
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")).toInt(), pageCount);
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), pageCount);
    static const QRegularExpression paddockName(QStringLiteral("^\\s*Paddock (\\d+)\\s"));
    // Every page must repeat the title, the headings and its own "Page i of n", and continue the
    // numbering exactly where the previous page stopped.
    int next = 1;
    for (int i = 0; i < pageCount; ++i) {
        const QString& page = pages[i];
        for (const QString& text :
             {QStringLiteral("Farm overview: Wattle Creek"), QStringLiteral("Paddock"), QStringLiteral("P in runoff"),
              QStringLiteral("N in runoff"), QStringLiteral("P in subsurface"), QStringLiteral("N gaseous"),
              QStringLiteral("High or"), QStringLiteral("Page %1 of %2").arg(i + 1).arg(pageCount)})
            QVERIFY2(page.contains(text), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(text)));
        // The page holds the next rows in the order shown.
        QList<int> numbers;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch m = paddockName.match(line); m.hasMatch())
                numbers << m.captured(1).toInt();
        }
        QCOMPARE(numbers.size(), perPage[std::size_t(i)]);
        for (int number : numbers)
            QCOMPARE(number, next++);
    }
    // All 200 rows were printed once each, in order.
    QCOMPARE(next, 201);
    verifyMessageBoxesConsumed();
}

void TestOverview::csvHasTheSameColumns()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    // Names a spreadsheet could take for a formula or split at a comma.
    for (const char* name : {"=SUM(A1)", "North, upper"}) {
        Assessment a = assessmentOf(paddockNamed(QStringLiteral("Back Flat")));
        a.paddock = QLatin1String(name);
        save(fixture.store(), a);
    }
    // Goanna's saved P runoff is edited to Low, while today it ranks Very High.
    execSql(fixture.store(), QStringLiteral("UPDATE farmInfo SET prunoff = ' Low ' WHERE paddock = 'Goanna';"));
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    const QString csv = outPath(QStringLiteral("overview.csv"));
    FileDialog::armAnswers({csv});
    QVERIFY(window->saveAsCsv());
    QCOMPARE(FileDialog::asked()[0].caption, QStringLiteral("Save Farm overview as CSV"));
    QCOMPARE(FileDialog::asked()[0].filter, QStringLiteral("CSV files (*.csv)"));

    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, and lines end with CR LF. The text after the
    // final CR LF is empty, and 15 lines are left: the heading, twelve fixture rows and the two
    // added names.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines[0], QStringLiteral("Paddock,P in runoff,N in runoff,P in subsurface lateral flow,N in subsurface "
                                      "lateral flow,P in deep drainage,N in deep drainage,N gaseous emission,High or "
                                      "Very High"));
    for (int i = 0; i < 12; ++i) {
        const Paddock& p = paddocks[i];
        QStringList cells{QLatin1String(p.name)};
        for (const char* cell : p.cells)
            cells << expectedCell(cell).first;
        cells << QString::number(p.highCount);
        if (QLatin1String(p.name) == QLatin1String("Goanna"))
            cells[1] = QStringLiteral("\"Very High (8), saved as Low\"");
        QCOMPARE(lines[i + 1], cells.join(QLatin1Char(',')));
    }
    // Both added rows carry Back Flat's answers: Low (1) on every pathway and a count of 0.
    const QString lows = QStringLiteral(",Low (1),Low (1),Low (1),Low (1),Low (1),Low (1),Low (1),0");
    // The name starting with "=" is written behind an apostrophe, and the name with a comma is
    // quoted.
    QCOMPARE(lines[13], QStringLiteral("'=SUM(A1)") + lows);
    QCOMPARE(lines[14], QStringLiteral("\"North, upper\"") + lows);
    verifyMessageBoxesConsumed();
}

void TestOverview::csvCancelledOrUnwritable()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    // No answer is armed, so the dialog returns nothing, as a cancel does. The dialog was asked
    // once, no file was written and no message appeared.
    window->cmdCsv->click(); // no answer armed: cancelled
    QCOMPARE(FileDialog::asked().size(), 1);
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QCOMPARE(takeMessages(), QStringList{});

    // The folder in this path does not exist, so writing fails.
    const QString target = outPath(QStringLiteral("no such folder/overview.csv"));
    FileDialog::armAnswers({target});
    QVERIFY(!window->saveAsCsv());
    QVERIFY(!QFile::exists(target));
    const QStringList messages = takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("The farm overview could not be saved as ")),
             qPrintable(messages[0]));
    // After the failure a single message names it, and the overview stays open.
    QVERIFY(overviewWindow());
    verifyMessageBoxesConsumed();
}

void TestOverview::unreadableRowIsShownWithItsReason_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("opens");
    // Each case damages Creek's rows in one way. It gives the reason the row shows, and whether
    // the paddock can still be opened.
    QTest::newRow("index out of its list") << "UPDATE farmCode SET slope = 7 WHERE paddock = 'Creek';"
                                           << "Slope: \"7\" is not a whole number from 0 to 3" << true;
    QTest::newRow("no region") << "UPDATE farmCode SET regionno = NULL WHERE paddock = 'Creek';"
                               << "Region number: \"(nothing)\" is not a whole number from 1 to 29" << true;
    QTest::newRow("answers missing") << "DELETE FROM farmCode WHERE paddock = 'Creek';"
                                     << "only its results are in the store, not its answers" << false;
}

void TestOverview::unreadableRowIsShownWithItsReason()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QFETCH(bool, opens);
    GuiFixture fixture;
    saveFarm(fixture.store());
    execSql(fixture.store(), damage);
    frmFarmOverview* window = openOverview();
    QVERIFY(window && window->isVisible());
    QCOMPARE(takeMessages(), QStringList{});
    // The damaged paddock is still a row, and opening the overview shows no message.
    QCOMPARE(window->tblPaddocks->model()->rowCount(), 12);

    const QString cannot = QStringLiteral("cannot be ranked: ") + reason;
    int row = rowOf(window, QStringLiteral("Creek"));
    QVERIFY(row >= 0);
    QCOMPARE(cellData(window, row, 1).toString(), cannot);
    QCOMPARE(cellData(window, row, 1, Qt::ToolTipRole).toString(), cannot);
    QCOMPARE(cellData(window, row, 1, Qt::AccessibleTextRole).toString(), cannot);
    // The reason fills column 1 and spans all seven pathway columns. The cells it covers and the
    // count are empty, and the reason cell has no ranking colour.
    QCOMPARE(window->tblPaddocks->columnSpan(row, 1), 7);
    for (int column = 2; column <= overview::countColumn; ++column)
        QCOMPARE(cellData(window, row, column).toString(), QString());
    QVERIFY(!cellData(window, row, 1, Qt::BackgroundRole).isValid());
    // The other paddocks are ranked as ever, and the summary counts them only.
    QCOMPARE(cellData(window, rowOf(window, QStringLiteral("Airstrip")), 1).toString(),
             QStringLiteral("Very High (6)"));
    // Creek is not counted, so P in runoff has one Medium (Kurrajong) instead of two. A closing
    // clause counts the unranked paddock.
    QVERIFY2(window->lblSummary->text().startsWith(QStringLiteral(
                 "12 paddocks. Paddocks per ranking: P in runoff: 3 Very High, 4 High, 1 Medium, 3 Low;")),
             qPrintable(window->lblSummary->text()));
    QVERIFY(window->lblSummary->text().endsWith(QLatin1String("; 1 paddock cannot be ranked")));

    // Sorted either way, it stays below the ranked paddocks; its reason spans the pathways still.
    clickHeader(window, 1);
    QCOMPARE(namesAsShown(window).last(), QStringLiteral("Creek"));
    clickHeader(window, 1);
    QCOMPARE(namesAsShown(window).last(), QStringLiteral("Creek"));
    row = rowOf(window, QStringLiteral("Creek"));
    QCOMPARE(window->tblPaddocks->columnSpan(row, 1), 7);
    QCOMPARE(window->tblPaddocks->columnSpan(0, 1), 1);

    // On paper too.
    const QString pdf = outPath(QStringLiteral("overview.pdf"));
    FileDialog::armAnswers({pdf});
    window->cmdPdf->click();
    // pdftotext may break the reason across lines, so the pages are joined and their white space
    // collapsed. Only the first 40 characters of the reason are sought after the name.
    QVERIFY(pdfPages(pdf).join(QString()).simplified().contains(QStringLiteral("Creek ") + cannot.left(40)));

    // It opens as Load Paddock would open it, if it has its answers.
    QCOMPARE(window->openRow(row), opens);
    settle();
    // With its answers present, the row opens as Load Paddock would, and the load names the bad
    // value. Without answers it stays in the overview with a message, and nothing is loaded.
    if (opens) {
        QVERIFY(!overviewWindow());
        QCOMPARE(wizard().paddock, QStringLiteral("Creek"));
        // As after Load Paddock: the value outside its list is named.
        const QStringList messages = takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(reason), qPrintable(messages[0]));
    } else {
        QVERIFY(overviewWindow());
        QVERIFY(!wizard().chkLoad);
        QCOMPARE(takeMessages(), QStringList{QStringLiteral("The paddock \"Creek\" cannot be opened: only its results "
                                                            "are in the store, not its answers.")});
    }
    verifyMessageBoxesConsumed();
}

void TestOverview::unreadableStoreGivesOneMessage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("cause");
    // "header" overwrites the store's first 100 bytes, "missing" deletes the file, and any other
    // value runs as SQL.
    QTest::newRow("header destroyed") << "header"
                                      << "tvok.mdb";
    QTest::newRow("store missing") << "missing"
                                   << "tvok.mdb is missing";
    QTest::newRow("coefficient table gone") << "DROP TABLE p_drainage;"
                                            << "p_drainage";
}

void TestOverview::unreadableStoreGivesOneMessage()
{
    QFETCH(QString, damage);
    QFETCH(QString, cause);
    GuiFixture fixture;
    saveFarm(fixture.store());
    // Load Paddock is opened, with no message, before the store is damaged. Only the overview's
    // own read meets the damage.
    openLoadPaddock();
    QCOMPARE(takeMessages(), QStringList{});
    if (damage == QLatin1String("header"))
        writeBytes(fixture.store(), 0, QByteArray(100, char(0x5A)));
    else if (damage == QLatin1String("missing"))
        QFile::remove(fixture.store());
    else
        execSql(fixture.store(), damage);
    control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdOverview"))->click();
    settle();
    // Exactly one Warning box appears, whose text begins with the common sentence and names the
    // cause. No overview opens and Load Paddock stays visible.
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Warning"));
    QVERIFY2(shown[0].text.startsWith(
                 QStringLiteral("The farm overview cannot be shown because the paddock store cannot be read.")),
             qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(cause), qPrintable(shown[0].text));
    QVERIFY(!overviewWindow());
    QVERIFY(Screens::instance().isVisible(ScreenId::frmLoadPaddock));
    // The boxes were read through shown() instead of takeMessages, so they are cleared here.
    MessageBox::clear();
    verifyMessageBoxesConsumed();
}

void TestOverview::keyboardAndAccessibleNames()
{
    GuiFixture fixture;
    saveFarm(fixture.store());
    frmFarmOverview* window = openOverview();
    QVERIFY(window);
    QTableView* table = window->tblPaddocks;
    // The window must be active before focus is checked. The table then has focus with the first
    // row current, and Down moves to row 1.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), table);
    QCOMPARE(table->currentIndex().row(), 0);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);

    // Tab leaves the table for the commands, in order.
    QStringList order;
    // Seven Tab presses pass the sort box and the five buttons, then return to the table.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"cboSort", "cmdOpen", "cmdPrint", "cmdPdf", "cmdCsv", "cmdClose", "tblPaddocks"}));

    // Ctrl+P opens the print preview.
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    ReportViewer* viewer = shownViewer();
    QVERIFY(viewer);
    viewer->close();
    settle();

    // What a screen reader says: the table, and every cell in words.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
    QVERIFY(iface);
    // The table's accessible name states the farm. Its table interface gives 12 rows and 9
    // columns, like the model.
    QCOMPARE(iface->text(QAccessible::Name),
             QStringLiteral("Paddocks of the farm Wattle Creek against the seven pathways"));
    QAccessibleTableInterface* cells = iface->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 12);
    QCOMPARE(cells->columnCount(), 9);
    const int airstrip = rowOf(window, QStringLiteral("Airstrip"));
    // Each cell is spoken with its heading and ranking in words. The score spoken is the rounded
    // one: Airstrip's 6.25 is read as "score 6".
    const std::pair<int, const char*> spoken[] = {
        {0, "Paddock Airstrip"},
        {1, "P in runoff: Very High, score 6"},
        {3, "P in subsurface lateral flow: Very High, score 8"},
        {7, "N gaseous emission: High, score 5"},
        {8, "7 of 7 pathways ranked High or Very High"},
    };
    for (const auto& [column, words] : spoken) {
        QAccessibleInterface* cell = cells->cellAt(airstrip, column);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QLatin1String(words));
    }
    for (QPushButton* button : {window->cmdOpen, window->cmdPrint, window->cmdPdf, window->cmdCsv, window->cmdClose})
        QVERIFY(!QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty());
    // The summary is read out as it stands, with what it is as its description.
    QAccessibleInterface* summary = QAccessible::queryAccessibleInterface(window->lblSummary);
    // The summary is read out word for word, with a non-empty description.
    QCOMPARE(summary->text(QAccessible::Name), window->lblSummary->text());
    QVERIFY(!summary->text(QAccessible::Description).isEmpty());

    // Escape closes the window.
    QTest::keyClick(table, Qt::Key_Escape);
    settle();
    QVERIFY(!overviewWindow());
    verifyMessageBoxesConsumed();
}

// Under a dark palette the ranking cells keep their colours and their black text.
void TestOverview::legibleUnderADarkPalette()
{
    // The application palette is swapped for a dark one. The scope guard puts the old one back
    // however the test ends, including an early return after a failed check.
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x12, 0x12, 0x12));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
    {
        GuiFixture fixture;
        saveFarm(fixture.store());
        frmFarmOverview* window = openOverview();
        QVERIFY(window);
        QTableView* table = window->tblPaddocks;
        // One paddock per ranking in P in runoff: Back Flat Low, Creek Medium, East Gully High,
        // Goanna Very High.
        const std::pair<const char*, QColor> cells[] = {
            {"Back Flat", green}, {"Creek", lightRed}, {"East Gully", orange}, {"Goanna", red}};
        for (const auto& [name, colour] : cells) {
            const QModelIndex index = table->model()->index(rowOf(window, QLatin1String(name)), 1);
            table->scrollTo(index);
            const QImage painted = table->viewport()->grab().toImage();
            const QRect rect = table->visualRect(index);
            QVERIFY(painted.rect().contains(rect));
            // A pixel three in from the cell's corner is inside the padding, so it must be the
            // ranking colour.
            QCOMPARE(painted.pixelColor(rect.topLeft() + QPoint(3, 3)), colour);
            bool blackText = false;
            bool whiteText = false;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QColor c = painted.pixelColor(x, y);
                    // Dark means every channel below 60, and bright means every channel above 200.
                    // None of the four backgrounds is either; light red (255, 128, 128), for
                    // example, fails the bright test. Any such pixel therefore comes from the
                    // text.
                    blackText = blackText || (c.red() < 60 && c.green() < 60 && c.blue() < 60);
                    whiteText = whiteText || (c.red() > 200 && c.green() > 200 && c.blue() > 200);
                }
            }
            QVERIFY2(blackText && !whiteText, name);
        }
    }
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
