// The printed report written to PDF, page by page, beside two floors measured in the same run:
// the same number of blank pages from the same PDF writer with the report's fonts set, and the same
// texts drawn at the same places with plain QPainter::drawText (no layout, no fitting to boxes).
// Each figure also reports the peak resident memory over the resident memory before the run, for two
// page counts, so that growth with the number of pages shows.
#include "report/report.h"
#include "report/reportrenderer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Every benchmark writes to this one PDF, overwriting it in each iteration.
QString outputPath;

// Builds one record per page. All rows share the answer, nutrient, ranking and reason texts; only
// the ID, farm, paddock and rainfall vary.
std::vector<paddock::Record> sampleRows(int count)
{
    const char* answers[] = {"Dairy",
                             "Victoria",
                             "West Gippsland",
                             "Gentle  1 - 5 %",
                             "Uniform",
                             "1 - 10%",
                             "No features present",
                             "120",
                             "Moderate infiltration but poor drainage",
                             "< 1.5 m",
                             "35 - 140"};
    const char* nutrients[] = {"Colwell",
                               "High",
                               "11 - 25 annually",
                               "30 - 60 per application, > 250 total per year",
                               "Medium  5 - 10%",
                               "yes",
                               "Apply when high runoff or drainage risk",
                               "Applications match pasture needs",
                               "Low rate regardless of pasture needs",
                               "High",
                               "Shallow rooted  perennials",
                               "65",
                               "Yes"};
    const char* rankings[] = {" High ", "Very High", " Medium ", "Very High", " Low ", " High ", " Medium "};
    const char* reasons[] = {"Fertiliser timing,Soil P test,Hotspots,",
                             "Fertiliser timing,P rate,Stocking rate,Soil P test,Hotspots,Surplus water,",
                             "",
                             "Fertiliser timing,Groundcover,N rate,Stocking rate,Hotspots,Effluent method/timing,"
                             "Slope,Soil profile type,Runoff modifying features,Land shape,Surplus water,",
                             "",
                             "Fertiliser timing,Surplus water,Watertable,",
                             ""};
    std::vector<paddock::Record> rows{std::size_t(count)};
    for (int i = 0; i < count; ++i) {
        paddock::Record& row = rows[std::size_t(i)];
        // IDs descend from count: 250 rows get IDs 250 down to 1.
        row[paddock::colID] = count - i;
        // The farm changes every 10 rows.
        row[paddock::colName] = QStringLiteral("Farm %1").arg(i / 10);
        row[paddock::colPaddock] = QStringLiteral("Paddock %1").arg(i);
        // The 11 answers fill 11 consecutive columns starting at colEnterprise, so the loop relies
        // on that column order.
        for (int c = 0; c < 11; ++c)
            row[std::size_t(paddock::colEnterprise + c)] = QString::fromUtf8(answers[c]);
        // Rainfall cycles through 1, 2, 4 and 8.
        row[paddock::colRainfall] = double(1 << (i % 4));
        // The 13 nutrient texts fill consecutive columns from colSptType.
        for (int c = 0; c < 13; ++c)
            row[std::size_t(paddock::colSptType + c)] = QString::fromUtf8(nutrients[c]);
        row[paddock::colRegionNo] = 16;
        // Rankings and reason lists each fill seven consecutive columns, one per pathway. Some
        // reason lists are empty, so PlainTextFloor skips those.
        for (int p = 0; p < 7; ++p) {
            row[std::size_t(paddock::colPrunoff + p)] = QString::fromUtf8(rankings[p]);
            row[std::size_t(paddock::colWhyPrunoff + p)] = QString::fromUtf8(reasons[p]);
        }
    }
    return rows;
}

// Resident memory in kB from /proc/self/status ("VmRSS", or the peak "VmHWM").
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the match exact on the field name.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Lowers the peak to the current resident memory, so each benchmark's peak is its own.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" resets VmHWM to the current resident memory. If the file cannot be opened, the
    // peak also covers earlier work.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void configure(QPdfWriter& writer)
{
    // Device units equal twips, so the twip positions of the report's controls can be drawn
    // directly.
    writer.setResolution(twipsPerInch);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins put the origin at the paper's edge; the floors add pageMargin themselves.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

// Runs `body` once per iteration on `pages` rows and records the peak memory over the start.
template <class Body> void measured(benchmark::State& state, Body body)
{
    // Rows are built before `before` is read, so their memory counts as the baseline, not as
    // growth.
    const std::vector<paddock::Record> rows = sampleRows(int(state.range(0)));
    const long before = statusKb("VmRSS");
    resetPeak();
    for (auto _ : state)
        body(rows);
    state.counters["pages"] = double(rows.size());
    state.counters["peak_MiB"] = double(statusKb("VmHWM")) / 1024.0;
    // Peak minus the starting resident memory: before 102400 kB and peak 153600 kB give 50.0 MiB.
    state.counters["growth_MiB"] = double(statusKb("VmHWM") - before) / 1024.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReportToPdf(benchmark::State& state)
{
    measured(state, [](const std::vector<paddock::Record>& rows) {
        // Aborts on failure, so a failed write is never timed.
        if (!report::writePdf(outputPath, rows))
            std::abort();
    });
}

void BlankPagesFloor(benchmark::State& state)
{
    // Fonts are collected once, outside the timed loop.
    std::vector<QFont> fonts;
    for (const report::Band* band : {&report::detailBand(), &report::pageFooter()}) {
        for (const report::Control& control : band->controls)
            fonts.push_back(report::controlFont(control));
    }
    measured(state, [&](const std::vector<paddock::Record>& rows) {
        QPdfWriter writer(outputPath);
        configure(writer);
        QPainter painter(&writer);
        for (std::size_t page = 0; page < rows.size(); ++page) {
            // The writer starts on a page, so only later pages need newPage.
            if (page > 0)
                writer.newPage();
            for (const QFont& font : fonts)
                painter.setFont(font);
        }
    });
}

// The same texts at the same places, each one drawText at a point: what any report of these pages
// costs at least.
void PlainTextFloor(benchmark::State& state)
{
    measured(state, [](const std::vector<paddock::Record>& rows) {
        QPdfWriter writer(outputPath);
        configure(writer);
        QPainter painter(&writer);
        const int count = int(rows.size());
        for (int page = 0; page < count; ++page) {
            if (page > 0)
                writer.newPage();
            for (const report::Band* band : {&report::detailBand(), &report::pageFooter()}) {
                // The detail band starts at the top margin. The footer top is counted back from
                // 16838 by the margin and the footer's height.
                const int top = band == &report::detailBand()
                                    ? report::pageMargin
                                    : 16838 - report::pageMargin - report::pageFooter().height;
                for (const report::Control& control : band->controls) {
                    if (control.kind == report::Kind::Line)
                        continue;
                    // Text boxes take their column's text from the page's row; other controls use
                    // their fixed text.
                    const QString text = control.kind == report::Kind::TextBox
                                             ? report::columnText(rows[std::size_t(page)][std::size_t(control.column)])
                                             : QString::fromUtf8(control.text);
                    if (text.isEmpty())
                        continue;
                    painter.setFont(report::controlFont(control));
                    // drawText at a point places the text's baseline there, so the baseline is set
                    // 200 units below the control's top.
                    painter.drawText(QPointF(report::pageMargin + control.left, top + control.top + 200), text);
                }
            }
        }
    });
}

// The three benchmarks use the same page counts, so main can pair their names.
BENCHMARK(ReportToPdf)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BlankPagesFloor)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTextFloor)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration and peak growth so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> perIteration;
    std::map<std::string, double> growth;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
            if (auto it = run.counters.find("growth_MiB"); it != run.counters.end())
                growth[run.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // A GUI application is needed for fonts and painting; no widgets are shown.
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    outputPath = QDir(dir.path()).filePath(QStringLiteral("report.pdf"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double full = reporter.perIteration["ReportToPdf/1000"];
    const double blank = reporter.perIteration["BlankPagesFloor/1000"];
    const double plain = reporter.perIteration["PlainTextFloor/1000"];
    // operator[] yields 0 for a run that was filtered out, which hides the ratio line.
    if (blank > 0 && plain > 0)
        std::printf("1000 pages: report / blank pages floor: %.2f, report / plain text floor: %.2f (target <= 3.00)\n",
                    full / blank, full / plain);
    // Printed in every case; any run that is absent shows 0.0.
    std::printf("peak memory growth, 250 pages -> 1000 pages: report %.1f -> %.1f MiB, blank %.1f -> %.1f MiB\n",
                reporter.growth["ReportToPdf/250"], reporter.growth["ReportToPdf/1000"],
                reporter.growth["BlankPagesFloor/250"], reporter.growth["BlankPagesFloor/1000"]);
    benchmark::Shutdown();
    return 0;
}
