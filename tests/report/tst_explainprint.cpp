// The printed report's lines of largest contributors: one per High or Very High pathway of a saved
// paddock, worked out from its saved answers, read back from the PDF with pdftotext.
#include "reportwizard.h"

#include "engine/explain.h"
#include "report/printing.h"
#include "report/report.h"
#include "report/reportrenderer.h"
#include "report/reportviewer.h"
#include "report/resultsview.h"
#include "store/sqlitestore.h"
#include "ui/filedialog.h"
#include "ui/messagebox.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>

using namespace reportwizard;

namespace {

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// Each page's printed lines, runs of blanks reduced to one.
QList<QStringList> pdfLines(const QString& pdf)
{
    QList<QStringList> pages;
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        }
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

ReportViewer* openViewer()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<ReportViewer*>(widget); viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

// The line the report screen's results give a pathway: its name and its three largest contributors.
QString expectedLine(Pathway pathway, const QString& store)
{
    frmReport* shown = reportwizard::report();
    const ScoredAssessment scored = shown->scoredAssessment();
    SqliteStore rows(store);
    const PathwayExplanation e =
        explainPathway(pathway, scored.scored, *rows.coefficientRow(pathway, scored.answers.regionNo));
    return pathwayShortName(pathway) + QStringLiteral(": ") + largestContributors(e);
}

} // namespace

class TestExplainPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void oneLinePerHighPathway_data();
    void oneLinePerHighPathway();
    void noLineWithoutSavedAnswersOrOnShortPaper();
    void bandFitsBetweenDetailAndFooterOnA4();

private:
    QString printToPdf();
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExplainPrint::init()
{
    FileDialog::setTestMode(true);
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestExplainPrint::cleanup()
{
    if (ReportViewer* viewer = openViewer())
        viewer->close();
    settle();
    FileDialog::setTestMode(false);
}

QString TestExplainPrint::printToPdf()
{
    MessageBox::armAnswers({MessageBox::Yes});
    QTest::mouseClick(reportwizard::report()->cmdPrint, Qt::LeftButton);
    ReportViewer* viewer = openViewer();
    if (!viewer)
        return QString();
    const QString pdf = m_dir->filePath(QStringLiteral("report.pdf"));
    FileDialog::armAnswers({pdf});
    viewer->savePdfAction()->trigger();
    return pdf;
}

// The hand-worked dairy paddock in Victoria, saved and printed: each High or Very High pathway has its
// line with the three factors that weigh most in its score, no Low or Medium pathway has one.
void TestExplainPrint::oneLinePerHighPathway_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::newRow("dairy Victoria") << dairyVictoria();
    QTest::newRow("everything at eight") << everythingAtEight();
}

void TestExplainPrint::oneLinePerHighPathway()
{
    QFETCH(Answers, answers);
    GuiFixture fixture;
    openReport(answers);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    QTest::mouseClick(reportwizard::report()->cmdSave, Qt::LeftButton);
    const PathwayResults results = reportwizard::report()->results();
    const QString pdf = printToPdf();
    QVERIFY(!pdf.isEmpty());
    const QList<QStringList> pages = pdfLines(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList& lines = pages[0];
    const QString joined = lines.join(QLatin1Char('\n'));
    int high = 0;
    for (Pathway pathway : displayOrder) {
        const RiskBand band = riskBand(pathway, results[std::size_t(pathway)]);
        const QString prefix = pathwayShortName(pathway) + QStringLiteral(":");
        if (band == RiskBand::high || band == RiskBand::veryHigh) {
            ++high;
            const QString expected = expectedLine(pathway, fixture.store());
            QCOMPARE(expected.count(QLatin1Char('%')), 3);
            QVERIFY2(joined.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + joined));
        } else {
            QVERIFY2(!joined.contains(prefix), qPrintable(prefix));
        }
    }
    QVERIFY(high > 0);
    QVERIFY(joined.contains(QStringLiteral("Largest contributors to the high and very high risks")));
    // The footer keeps its place below the lines.
    QVERIFY(lines.last().startsWith(QStringLiteral("Date :")));
    verifyMessageBoxesConsumed();
}

// A page whose paddock has no saved answers (only its farmInfo row) prints no lines and no heading; on
// Letter paper, which has no room below the detail band, the lines are left out and the footer stays
// whole.
void TestExplainPrint::noLineWithoutSavedAnswersOrOnShortPaper()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    QTest::mouseClick(reportwizard::report()->cmdSave, Qt::LeftButton);
    execSql(fixture.store(), QStringLiteral("DELETE FROM farmCode;"));
    std::vector<paddock::Record> pages = SqliteStore(fixture.store()).reportRows();
    SqliteStore store(fixture.store());
    const std::vector<report::ContributorLines> none = contributorLinesOf(store, pages);
    QCOMPARE(none.size(), std::size_t(1));
    for (const QString& line : none[0])
        QVERIFY(line.isEmpty());

    report::ContributorLines lines;
    lines[0] = QStringLiteral("P runoff: Soil P 40%, Slope 30%, Fertiliser timing 20%");
    const QString a4 = m_dir->filePath(QStringLiteral("a4.pdf"));
    QVERIFY(report::writePdf(a4, pages, QDate(2026, 3, 1), std::vector<report::ContributorLines>{lines}));
    QVERIFY(pdfLines(a4)[0].contains(lines[0]));

    const QString letter = m_dir->filePath(QStringLiteral("letter.pdf"));
    {
        QPdfWriter writer(letter);
        writer.setResolution(twipsPerInch);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QVERIFY(
            report::Renderer(QDate(2026, 3, 1)).render(writer, pages, std::vector<report::ContributorLines>{lines}));
    }
    const QStringList printed = pdfLines(letter)[0];
    QVERIFY(!printed.join(QLatin1Char('\n')).contains(QStringLiteral("Soil P 40%")));
    QVERIFY(printed.last().startsWith(QStringLiteral("Date :")));
    verifyMessageBoxesConsumed();
}

// The band lies wholly between the detail band's end and the page footer of an A4 page, its controls
// inside the report's width and its own height.
void TestExplainPrint::bandFitsBetweenDetailAndFooterOnA4()
{
    const report::Band& band = report::contributorsBand();
    const int a4Height = 16838;
    QVERIFY(2 * report::pageMargin + report::detailBand().height + band.height + report::pageFooter().height <=
            a4Height);
    QList<int> lineNumbers;
    for (const report::Control& control : band.controls) {
        QVERIFY2(control.left + control.width <= report::reportWidth, control.name);
        QVERIFY2(control.top + control.height <= band.height, control.name);
        if (control.kind == report::Kind::Contributors)
            lineNumbers << control.column;
    }
    QCOMPARE(lineNumbers, QList<int>({0, 1, 2, 3, 4, 5, 6}));
    // The detail band itself is untouched.
    QCOMPARE(report::detailBand().height, 13248);
}

QTEST_MAIN(TestExplainPrint)
#include "tst_explainprint.moc"
