/*
 * Tests the printed paddock report from stored rows to PDF pages. Each test writes paddock rows
 * straight into the store's farmInfo table with insertRow and answers the "Have you saved the
 * paddock?" question through MessageBox::armAnswers. It then calls printSavedPaddocks, arms the
 * viewer's save dialog with a path and reads the PDF back with pdfinfo and pdftotext to check page
 * count, page order, printed text and word positions. Other tests check the band and control
 * tables without printing, or cover answering No, an empty or unreadable store, a cancelled save
 * and an unwritable target. init gives every test its own temporary directory, and cleanup closes
 * any viewer still open and fails the test if an armed file-dialog answer was never used.
 */
#include "testsupport.h"

#include "report/printing.h"
#include "report/report.h"
#include "report/reportrenderer.h"
#include "report/reportviewer.h"
#include "store/paddockstore.h"
#include "ui/filedialog.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <set>

using PaddockRecord = paddock::Record;

namespace {

// The reason list of N runoff with all fourteen factors at their maximum: far too long for its box.
const QString longReasons =
    QStringLiteral("Fertiliser timing,Groundcover,N rate,Stocking rate,Hotspots,Effluent method/timing,Slope,"
                   "Soil profile type,Runoff modifying features,Land shape,Surplus water,Waterlogged area,Proximity,"
                   "Pasture type,");

// A saved paddock as the save writes it into farmInfo. Rankings by pathway in column order
// (prunoff .. nemission); the reasons are emptied for Low and Medium as the engine does.
PaddockRecord paddockRow(const QString& farm, const QString& paddock, const QString& enterprise,
                         const QStringList& rankings, const QStringList& reasons, double surplus)
{
    // Columns not assigned below, such as colID, keep the record's default value.
    PaddockRecord row;
    // The thirteen values fill thirteen consecutive columns from colName onward, so their order
    // must match the column order of the paddock record.
    const QString values[] = {farm,
                              paddock,
                              enterprise,
                              QStringLiteral("Victoria"),
                              QStringLiteral("South West"),
                              QStringLiteral("Gentle  1 - 5 %"),
                              QStringLiteral("Uniform"),
                              QStringLiteral("1 - 10%"),
                              QStringLiteral("No features present"),
                              QStringLiteral("300+"),
                              QStringLiteral("Moderate infiltration but poor drainage"),
                              QStringLiteral("< 1.5 m"),
                              QStringLiteral("35 - 140")};
    // The count must equal the array's size; a larger one would read past the array.
    for (int i = 0; i < 13; ++i)
        row[std::size_t(paddock::colName + i)] = values[i];
    // The surplus water score is stored as a number, not a string, so insertRow writes it unquoted
    // and the print test can check that 8 prints as "8".
    row[paddock::colRainfall] = surplus;
    // The second block of thirteen answers starts at colSptType and relies on the same consecutive
    // column order as the first.
    const QString later[] = {QStringLiteral("Colwell"),
                             QStringLiteral("High"),
                             QStringLiteral("11 - 25 annually"),
                             QStringLiteral("30 - 60 per application, > 250 total per year"),
                             QStringLiteral("Medium  5 - 10%"),
                             QStringLiteral("yes"),
                             QStringLiteral("Apply when high runoff or drainage risk"),
                             QStringLiteral("Applications match pasture needs"),
                             QStringLiteral("Low rate regardless of pasture needs"),
                             QStringLiteral("High"),
                             QStringLiteral("Shallow rooted  perennials"),
                             QStringLiteral("65"),
                             QStringLiteral("Yes")};
    for (int i = 0; i < 13; ++i)
        row[std::size_t(paddock::colSptType + i)] = later[i];
    // The region number is stored as an integer; layoutBindsEveryPrintedColumnOnce expects it
    // never to be printed.
    row[paddock::colRegionNo] = 11;
    // Seven pathways fill rankings and reasons from colPrunoff and colWhyPrunoff in the same
    // order; QStringList::value returns an empty string past the end, so a shorter list leaves the
    // later pathways blank.
    for (int p = 0; p < 7; ++p) {
        row[std::size_t(paddock::colPrunoff + p)] = rankings.value(p);
        row[std::size_t(paddock::colWhyPrunoff + p)] = reasons.value(p);
    }
    return row;
}

// Builds one literal INSERT from the record: column names come from paddock::columnNames and start
// at index 1, so column 0 is never written. Strings are quoted with inner quotes doubled (Farmer's
// Lane becomes 'Farmer''s Lane'), null values become NULL, and other values go in through
// toString, so a double 4 is written as 4.
void insertRow(const QString& storePath, const PaddockRecord& row)
{
    QStringList names;
    QStringList values;
    for (int i = 1; i < paddock::columnCount; ++i) {
        names << QLatin1String(paddock::columnNames[std::size_t(i)]);
        const QVariant& value = row[std::size_t(i)];
        if (value.isNull())
            values << QStringLiteral("NULL");
        else if (value.typeId() == QMetaType::QString)
            values << QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QLatin1String("''")) +
                          QLatin1Char('\'');
        else
            values << value.toString();
    }
    // execSql runs the statement against the store file given by the fixture, outside the code
    // under test.
    execSql(storePath, QStringLiteral("INSERT INTO farmInfo (%1) VALUES (%2);")
                           .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
}

// Three saved paddocks of two farms, in the order they were saved.
QList<PaddockRecord> threePaddocks()
{
    // The rankings carry the engine's padding: High, Low and Medium have one blank on each side,
    // Very High has none; rankingsKeepTheirBlanks depends on those blanks reaching the PDF.
    const QString high = QStringLiteral(" High ");
    const QString veryHigh = QStringLiteral("Very High");
    const QString low = QStringLiteral(" Low ");
    const QString medium = QStringLiteral(" Medium ");
    // Saved as Creek Flat, Top Paddock, River Run; printed newest first, so River Run is page 1,
    // Top Paddock (whose N runoff carries longReasons) page 2 and Creek Flat page 3. Their surplus
    // water scores are 4, 2 and 8.
    return {
        paddockRow(QStringLiteral("Banksia Downs"), QStringLiteral("Creek Flat"), QStringLiteral("Dairy"),
                   {high, veryHigh, low, medium, low, low, high},
                   {QStringLiteral("Fertiliser timing,Hotspots,"),
                    QStringLiteral("P rate,Stocking rate,"),
                    {},
                    {},
                    {},
                    {},
                    QStringLiteral("N rate,")},
                   4),
        paddockRow(QStringLiteral("Wattle Hill"), QStringLiteral("Top Paddock"), QStringLiteral("Sheep"),
                   {low, low, low, veryHigh, low, low, low}, {{}, {}, {}, longReasons, {}, {}, {}}, 2),
        paddockRow(QStringLiteral("Banksia Downs"), QStringLiteral("River Run"), QStringLiteral("Beef"),
                   {medium, high, medium, low, medium, high, low},
                   {{}, QStringLiteral("Surplus water,"), {}, {}, {}, QStringLiteral("Watertable,"), {}}, 8),
    };
}

// Runs a command-line tool found on the PATH and returns its standard output; if it fails to
// finish within 60 seconds, crashes or exits non-zero, qFatal aborts the whole test binary and
// prints the tool's standard error.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// pdfinfo prints a "Pages: N" line; MultilineOption lets ^ and $ match that one line. A missing
// line gives -1, so a page-count comparison fails instead of reading garbage.
int pdfPageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of each page, laid out as printed (one text line per printed line).
QStringList pdfPages(const QString& pdf)
{
    // With -layout pdftotext keeps each printed line on one text line, and with "-" as the output
    // it writes to standard output; pages are split on the form feed it puts after each page.
    QStringList pages =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
            .split(QLatin1Char('\f'));
    // The text after the last form feed is empty, so it is dropped to leave one entry per page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The printed line that starts with a caption, with runs of blanks reduced to one.
QString printedLine(const QString& page, const QString& caption)
{
    // Lines are compared after simplified(), which trims and collapses blanks, so padded values
    // like " High " appear as "High". The first line that starts with the caption wins, and an
    // empty string comes back when none does.
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (simple.startsWith(caption))
            return simple;
    }
    return QString();
}

// One word as pdftotext -bbox reports it, with its top left corner in PDF points; the right and
// bottom edges are not kept.
struct Word
{
    QString text;
    double xMin;
    double yMin;
};

// Every word of one page with its position in points, from pdftotext's bounding boxes.
QList<Word> pdfWords(const QString& pdf, int page)
{
    // -bbox writes an HTML page with one word element per word, and -f and -l with the same number
    // restrict it to that single page, counted from 1.
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")}));
    // Static so the pattern is compiled once; it only matches attributes in the order xMin, yMin,
    // xMax, yMax.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// Returns the first visible ReportViewer among the application's top-level windows, or null; a
// hidden viewer is not returned.
ReportViewer* openViewer()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<ReportViewer*>(widget); viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

// Open file descriptors of this process that point at the file.
int openHandlesTo(const QString& path)
{
    // canonicalFilePath resolves links so it can be compared with the targets of the descriptor
    // links in /proc/self/fd, which exists only on Linux.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is included so that descriptor entries whose targets are not regular files are
    // still listed.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            ++count;
    }
    return count;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutBindsEveryPrintedColumnOnce();
    void bandsInPrintingOrder();
    void layoutFitsOnePagePerPaddock();
    void threePaddocksPrintNewestFirst();
    void eachPageShowsItsPaddock();
    void rankingsKeepTheirBlanks();
    void longReasonsStayInTheirBox();
    void printedPositionsInTwips_data();
    void printedPositionsInTwips();
    void noOpensNothing();
    void emptyStoreShowsMessage();
    void unreadableStoreShowsMessage_data();
    void unreadableStoreShowsMessage();
    void cancelledSaveWritesNothing();
    void unwritablePdfShowsMessage();

private:
    // Saves the three paddocks, prints with Yes and saves the viewer's report as PDF.
    QString printThreeToPdf(const GuiFixture& fixture);
    // Replaced in init before each test, so each test writes its PDF into its own directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString outPath(const QString& name) const { return m_dir->filePath(name); }
};

void TestPrinting::init()
{
    // Test mode is switched on before a test arms any dialog answers and off again in cleanup.
    FileDialog::setTestMode(true);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPrinting::cleanup()
{
    // A viewer left open would be found by the next test's openViewer, so it is closed before the
    // next test starts.
    if (ReportViewer* viewer = openViewer())
        viewer->close();
    settle();
    // Every answer armed for the file dialog must have been used; a test that arms a path but
    // never saves fails here.
    QCOMPARE(FileDialog::unusedAnswers(), 0);
    FileDialog::setTestMode(false);
}

// Inserts the rows in saved order and answers Yes to the question before printing. Returns an
// empty string when no viewer appeared, and the PDF tools then fail on the missing file.
QString TestPrinting::printThreeToPdf(const GuiFixture& fixture)
{
    for (const PaddockRecord& row : threePaddocks())
        insertRow(fixture.store(), row);
    MessageBox::armAnswers({MessageBox::Yes});
    printSavedPaddocks(nullptr);
    ReportViewer* viewer = openViewer();
    if (!viewer)
        return QString();
    const QString pdf = outPath(QStringLiteral("report.pdf"));
    // The path is armed before the save is triggered, since the dialog is asked during the
    // trigger.
    FileDialog::armAnswers({pdf});
    viewer->savePdfAction()->trigger();
    return pdf;
}

// Every column except colID and colRegionNo must be bound by exactly one text box in the detail
// band; the multiset counts a column bound twice as 2 so that duplicates fail too.
void TestPrinting::layoutBindsEveryPrintedColumnOnce()
{
    std::multiset<int> bound;
    for (const report::Control& control : report::detailBand().controls) {
        if (control.kind == report::Kind::TextBox)
            bound.insert(control.column);
    }
    for (int column = 0; column < paddock::columnCount; ++column) {
        const bool printed = column != paddock::colID && column != paddock::colRegionNo;
        QCOMPARE(int(bound.count(column)), printed ? 1 : 0);
    }
}

// The bands print in the order Section4, Section2, Section1, Section3, Section5, with heights in
// twips; only the detail band (13248) and the page footer (1152) may hold controls.
void TestPrinting::bandsInPrintingOrder()
{
    QStringList names;
    QList<int> heights;
    for (const report::Band* band : report::bands()) {
        names << QLatin1String(band->name);
        heights << band->height;
        if (band != &report::detailBand() && band != &report::pageFooter())
            QVERIFY2(band->controls.empty(), band->name);
    }
    QCOMPARE(names, QStringList({"Section4", "Section2", "Section1", "Section3", "Section5"}));
    QCOMPARE(heights, QList<int>({0, 0, 13248, 1152, 0}));
}

// Every control must lie within the report width and end no more than 6 twips below its band's
// height.
void TestPrinting::layoutFitsOnePagePerPaddock()
{
    for (const report::Band* band : {&report::detailBand(), &report::pageFooter()}) {
        for (const report::Control& control : band->controls) {
            QVERIFY2(control.left + control.width <= report::reportWidth, control.name);
            QVERIFY2(control.top + control.height <= band->height + 6, control.name);
        }
    }
    // Letter is the shorter of the two papers: 11 inches.
    const int needed = 2 * report::pageMargin + report::detailBand().height + report::pageFooter().height;
    // With the 700 twip margin named in printedPositionsInTwips_data, 2 × 700 + 13248 + 1152 =
    // 15800 twips, 40 under the 15840 of 11 inches at 1440 twips per inch.
    QVERIFY(needed <= 11 * twipsPerInch);
    // 11906 twips is the A4 width.
    QVERIFY(report::reportWidth + 2 * report::pageMargin <= 11906); // A4 width in twips
}

// One question with this exact title, text, icon and Yes/No buttons must appear, and both the
// preview and the saved PDF must have three pages.
void TestPrinting::threePaddocksPrintNewestFirst()
{
    GuiFixture fixture;
    const QString pdf = printThreeToPdf(fixture);

    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Alert Message"));
    QCOMPARE(shown[0].text, QStringLiteral("Have you saved the paddock?"));
    QCOMPARE(shown[0].icon, MessageBox::Information);
    QCOMPARE(shown[0].buttons, int(MessageBox::Yes | MessageBox::No));

    ReportViewer* viewer = openViewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->previewWidget()->pageCount(), 3);
    // The rows are in memory: the viewer holds no connection to the store.
    QCOMPARE(openHandlesTo(fixture.store()), 0);

    // The save asks the file dialog exactly once.
    QCOMPARE(FileDialog::asked().size(), 1);
    QCOMPARE(pdfPageCount(pdf), 3);
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    const QStringList newestFirst = {QStringLiteral("River Run"), QStringLiteral("Top Paddock"),
                                     QStringLiteral("Creek Flat")};
    // The footer date comes from the document's own print date passed through report::dateText,
    // not from the test's clock, so a run across midnight still matches.
    const QString date = QStringLiteral("Date : ") + report::dateText(viewer->document().printDate());
    for (int i = 0; i < 3; ++i) {
        // section() keeps what follows " Paddock ", so "Farm name Banksia Downs Paddock River Run"
        // yields "River Run".
        QCOMPARE(printedLine(pages[i], QStringLiteral("Farm name")).section(QStringLiteral(" Paddock "), 1),
                 newestFirst[i]);
        QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of 3").arg(i + 1)), qPrintable(pages[i]));
        QVERIFY(printedLine(pages[i], QStringLiteral("Date :")).startsWith(date));
    }
    verifyMessageBoxesConsumed();
}

void TestPrinting::eachPageShowsItsPaddock()
{
    GuiFixture fixture;
    const QString pdf = printThreeToPdf(fixture);
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    QList<PaddockRecord> rows = threePaddocks();
    // Reversed so that rows[i] is the paddock printed on pages[i].
    std::reverse(rows.begin(), rows.end());

    const QStringList pathways = {QStringLiteral("P in runoff"),
                                  QStringLiteral("P in subsurface lateral flow"),
                                  QStringLiteral("P in deep drainage"),
                                  QStringLiteral("N in runoff"),
                                  QStringLiteral("N in subsurface lateral flow"),
                                  QStringLiteral("N in deep drainage"),
                                  QStringLiteral("N gaseous emission")};
    for (int i = 0; i < 3; ++i) {
        const PaddockRecord& row = rows[i];
        const QString& page = pages[i];
        // Stored values are simplified the same way as printed lines, so " High " is compared as
        // "High".
        const auto text = [&](int column) { return row[std::size_t(column)].toString().simplified(); };
        QCOMPARE(printedLine(page, QStringLiteral("Farm name")),
                 QStringLiteral("Farm name %1 Paddock %2").arg(text(paddock::colName), text(paddock::colPaddock)));
        QCOMPARE(printedLine(page, QStringLiteral("State")),
                 QStringLiteral("State Victoria Enterprise Type %1").arg(text(paddock::colEnterprise)));
        QCOMPARE(printedLine(page, QStringLiteral("Region")), QStringLiteral("Region South West"));
        for (int p = 0; p < 7; ++p) {
            // A Low or Medium pathway prints an empty reason box; the long list shows its first line only.
            QString expected = pathways[p] + QLatin1Char(' ') + text(paddock::colPrunoff + p);
            const QString reasons = text(paddock::colWhyPrunoff + p);
            // Low and Medium rows have empty reasons and print nothing after the ranking; the long
            // list wraps, so only its first line is checked.
            if (!reasons.isEmpty() && reasons != longReasons)
                expected += QLatin1Char(' ') + reasons;
            const QString printed = printedLine(page, pathways[p]);
            if (reasons == longReasons)
                QVERIFY2(printed.startsWith(expected + QStringLiteral(" Fertiliser timing,")), qPrintable(printed));
            else
                QCOMPARE(printed, expected);
        }
        const QList<QPair<QString, int>> answers = {
            {QStringLiteral("Slope"), paddock::colSlope},
            {QStringLiteral("Waterlogged area"), paddock::colWaterlogged},
            {QStringLiteral("Proximity to nearest waterway(m)"), paddock::colWaterway},
            {QStringLiteral("Soil profile type"), paddock::colSoil},
            {QStringLiteral("Surplus water score (1,2,4 or 8)"), paddock::colRainfall},
            {QStringLiteral("P test"), paddock::colSptType},
            {QStringLiteral("Fertiliser N rate (kg N/ha)"), paddock::colNrate},
            {QStringLiteral("Timing of fertiliser application"), paddock::colTiming},
            {QStringLiteral("Effluent timing"), paddock::colEmethod},
            {QStringLiteral("Pasture type"), paddock::colPasture},
            {QStringLiteral("Ground cover(%)"), paddock::colGroundcover},
            {QStringLiteral("Irrigation"), paddock::colIrrigation},
        };
        // Each answer prints on one line as its caption followed by the stored value; the double
        // surplus score goes through toString, which gives "8" for 8.
        for (const auto& [caption, column] : answers)
            QCOMPARE(printedLine(page, caption), caption + QLatin1Char(' ') + text(column));
    }
    // The surplus water score prints as the stored number: 8, 2 and 4, not 8.0.
    QCOMPARE(printedLine(pages[0], QStringLiteral("Surplus water score")).section(QLatin1Char(' '), -1),
             QStringLiteral("8"));
    verifyMessageBoxesConsumed();
}

void TestPrinting::rankingsKeepTheirBlanks()
{
    GuiFixture fixture;
    const QString pdf = printThreeToPdf(fixture);
    // Newest first: the first page is "Creek Flat"'s sibling "River Run"; the last is "Creek Flat" with
    // " High " on P runoff and "Very High" on P subsurface lateral flow, both in the Risk Ranking column.
    const QList<Word> words = pdfWords(pdf, 3);
    // Each position stays -1 until its word is found, and only the first occurrence on the page is
    // kept.
    double veryX = -1;
    double highX = -1;
    double lowX = -1;
    for (int i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        if (w.text == QLatin1String("Very") && veryX < 0)
            veryX = w.xMin;
        // A "High" right after "Very" belongs to "Very High", so only a standalone "High" is
        // taken.
        if (w.text == QLatin1String("High") && highX < 0 && (i == 0 || words[i - 1].text != QLatin1String("Very")))
            highX = w.xMin;
        if (w.text == QLatin1String("Low") && lowX < 0)
            lowX = w.xMin;
    }
    QVERIFY(veryX > 0 && highX > 0 && lowX > 0);
    // " High " and " Low " start one blank (about 2.7 pt at 9.75 pt) right of "Very High".
    const double blank = 0.278 * 9.75;
    // If the leading blank of " High " were trimmed, it would start at veryX, 2.71 points too far
    // left and outside the tolerance.
    QVERIFY2(qAbs(highX - veryX - blank) < 0.6, qPrintable(QStringLiteral("%1 %2").arg(highX).arg(veryX)));
    QVERIFY2(qAbs(lowX - veryX - blank) < 0.6, qPrintable(QStringLiteral("%1 %2").arg(lowX).arg(veryX)));
    verifyMessageBoxesConsumed();
}

// Uses page 2, Top Paddock, whose N runoff reasons are the fourteen-factor longReasons.
void TestPrinting::longReasonsStayInTheirBox()
{
    GuiFixture fixture;
    const QString pdf = printThreeToPdf(fixture);
    const QString page = pdfPages(pdf).value(1);
    // Only the first line of the long N runoff reasons fits its box; the box does not grow, so the
    // list's end is not printed and the next pathway keeps its line.
    QVERIFY(printedLine(page, QStringLiteral("N in runoff")).contains(QStringLiteral("Fertiliser timing,")));
    // The trailing comma tells the end of the long list from the "Pasture type" caption, which
    // prints without one.
    QVERIFY(!page.contains(QStringLiteral("Pasture type,")));
    QCOMPARE(printedLine(page, QStringLiteral("N in subsurface lateral flow")),
             QStringLiteral("N in subsurface lateral flow Low"));
    verifyMessageBoxesConsumed();
}

void TestPrinting::printedPositionsInTwips_data()
{
    // The top left corner of a control's box on the first page (the newest paddock, River Run), in
    // twips from the paper's top left corner: the margin of 700 plus the control's place in its band.
    // The detail band starts at the top margin (both headers are empty); the footer band of 1152 ends
    // at the bottom margin of an A4 page, 16838 twips high.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // The detail band starts at the 700 twip top margin, and the footer band starts at 16838 − 700
    // − 1152 = 14986 twips.
    const int detail = 700;
    const int footer = 16838 - 700 - 1152;
    // The lambda adds the 700 twip left margin to each left; tops already include it through
    // detail and footer. The text doubles as the row name, so each text must be unique.
    const auto add = [](const char* text, int left, int top) {
        QTest::newRow(text) << QString::fromUtf8(text) << 700 + left << top;
    };
    add("Quorlan Report", 0, detail + 0);
    add("Farm Information", 0, detail + 576);
    add("Farm name", 0, detail + 1008);
    add("Banksia Downs", 2304, detail + 1008);
    add("Paddock", 4464, detail + 1008);
    add("River Run", 6768, detail + 1008);
    add("Enterprise Type", 4464, detail + 1296);
    add("Beef", 6768, detail + 1296);
    add("Risk Ranking", 2736, detail + 2160);
    add("Reasons for high or very high risks", 4464, detail + 2160);
    add("N in runoff", 0, detail + 3456);
    add("Surplus water,", 4464, detail + 2880);
    add("Watertable,", 4464, detail + 4032);
    add("N gaseous emission", 0, detail + 4320);
    add("Runoff Modifying features", 0, detail + 6192);
    add("Surplus water score (1,2,4 or 8)", 0, detail + 7632);
    add("Colwell", 4320, detail + 8640);
    add("Pasture Management", 0, detail + 11520);
    add("Irrigation", 0, detail + 12816);
    add("Yes", 4320, detail + 12816);
    add("Date :", 0, footer + 864);
    add("Page 1 of 3", 7776, footer + 864);
}

void TestPrinting::printedPositionsInTwips()
{
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, top);
    GuiFixture fixture;
    const QString pdf = printThreeToPdf(fixture);
    // Positions are read from page 1, River Run's page.
    const QList<Word> words = pdfWords(pdf, 1);
    const QStringList wanted = text.split(QLatin1Char(' '));
    QList<QPointF> found;
    // Slides over the words and matches the text's blank-separated words against consecutive
    // words, so "Page 1 of 3" must come out as four neighbouring words.
    for (int i = 0; i + wanted.size() <= words.size(); ++i) {
        bool match = true;
        for (int j = 0; j < wanted.size() && match; ++j)
            match = words[i + j].text == wanted[j];
        if (match)
            found << QPointF(words[i].xMin * 20, words[i].yMin * 20);
    }
    // The text must occur exactly once on the page, so a second match anywhere fails the test.
    QCOMPARE(found.size(), 1);
    // The text starts inside its box, no more than 3 points (60 twips) from its top left corner;
    // the next line of the band lies 288 twips lower.
    const QPointF offset = found.first() - QPointF(left, top);
    QVERIFY2(offset.x() >= 0 && offset.x() < 60 && offset.y() >= 0 && offset.y() < 60,
             qPrintable(QStringLiteral("%1 twips right, %2 twips down").arg(offset.x()).arg(offset.y())));
    verifyMessageBoxesConsumed();
}

// Answering No stops before any viewer or save dialog, after exactly the one question.
void TestPrinting::noOpensNothing()
{
    GuiFixture fixture;
    for (const PaddockRecord& row : threePaddocks())
        insertRow(fixture.store(), row);
    MessageBox::armAnswers({MessageBox::No});
    printSavedPaddocks(nullptr);
    QVERIFY(!openViewer());
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("Have you saved the paddock?")});
    QVERIFY(FileDialog::asked().isEmpty());
    verifyMessageBoxesConsumed();
}

// The fixture's store has no farmInfo rows: the question comes first, then an Ok-only message that
// there is nothing to print, and no viewer opens.
void TestPrinting::emptyStoreShowsMessage()
{
    GuiFixture fixture;
    MessageBox::armAnswers({MessageBox::Yes});
    printSavedPaddocks(nullptr);
    QVERIFY(!openViewer());
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, QStringLiteral("There is no saved paddock to print. Save the paddock first, then print "
                                           "the report."));
    QCOMPARE(shown[1].buttons, int(MessageBox::Ok));
    verifyMessageBoxesConsumed();
}

// Each row damages the store in one way, and cause is a word the message must contain.
void TestPrinting::unreadableStoreShowsMessage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << QStringLiteral("remove") << QStringLiteral("missing");
    QTest::newRow("not a store") << QStringLiteral("garbage") << QString();
    QTest::newRow("no farmInfo table") << QStringLiteral("drop") << QStringLiteral("farmInfo");
}

void TestPrinting::unreadableStoreShowsMessage()
{
    QFETCH(QString, damage);
    QFETCH(QString, cause);
    GuiFixture fixture;
    // The store is deleted, loses its farmInfo table, or is overwritten with 4096 bytes of text so
    // that it is no longer an SQLite file.
    if (damage == QLatin1String("remove")) {
        QVERIFY(QFile::remove(fixture.store()));
    } else if (damage == QLatin1String("drop")) {
        execSql(fixture.store(), QStringLiteral("DROP TABLE farmInfo;"));
    } else {
        QFile file(fixture.store());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }
    MessageBox::armAnswers({MessageBox::Yes});
    printSavedPaddocks(nullptr);
    QVERIFY(!openViewer());
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, QStringLiteral("Warning"));
    QVERIFY2(shown[1].text.startsWith(QStringLiteral("The report cannot be printed because the paddock store "
                                                     "cannot be read.")),
             qPrintable(shown[1].text));
    QVERIFY2(shown[1].text.contains(cause), qPrintable(shown[1].text));
    verifyMessageBoxesConsumed();
}

// One saved paddock and no armed path: the save asks the dialog once with a PDF filter, yet
// nothing is written, no further message appears and the viewer stays open.
void TestPrinting::cancelledSaveWritesNothing()
{
    GuiFixture fixture;
    insertRow(fixture.store(), threePaddocks().first());
    MessageBox::armAnswers({MessageBox::Yes});
    printSavedPaddocks(nullptr);
    ReportViewer* viewer = openViewer();
    QVERIFY(viewer);
    viewer->savePdfAction()->trigger();
    QCOMPARE(FileDialog::asked().size(), 1);
    QCOMPARE(FileDialog::asked()[0].filter, QStringLiteral("PDF files (*.pdf)"));
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(openViewer());
    verifyMessageBoxesConsumed();
}

// The target lies in a folder that does not exist, so the write fails; no file appears and a
// second message reports the failure.
void TestPrinting::unwritablePdfShowsMessage()
{
    GuiFixture fixture;
    insertRow(fixture.store(), threePaddocks().first());
    MessageBox::armAnswers({MessageBox::Yes});
    printSavedPaddocks(nullptr);
    ReportViewer* viewer = openViewer();
    QVERIFY(viewer);
    const QString target = outPath(QStringLiteral("no such folder/report.pdf"));
    FileDialog::armAnswers({target});
    viewer->savePdfAction()->trigger();
    QVERIFY(!QFile::exists(target));
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY(MessageBox::shown()[1].text.startsWith(QStringLiteral("The report could not be saved as ")));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
