// "Go to Report" up to the painted report, beside two floors measured in the same run: the engine's
// calculation alone, and a bare main window of the report's size with a menu bar like the report's
// and as many labels, shown and painted.
#include "store/storefile.h"
#include "benchsupport.h"
#include "engine/calculation.h"
#include "store/sqlitestore.h"
#include "ui/messagebox.h"
#include "ui/screens.h"
#include "wizard/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

QString storePath;
QSize reportSize;
int reportLabels = 0;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A dairy paddock in West Gippsland (region 16) with every answer given, as the wizard's screens
// leave it in the assessment.
void answerEveryQuestion()
{
    Screens& screens = Screens::instance();
    screens.hide(ScreenId::frmtitle);
    Assessment& a = screens.state().assessment;
    a.farm = QStringLiteral("Glenrock");
    a.paddock = QStringLiteral("River flat");
    a.enterprise = Enterprise::Dairy;
    a.state = QStringLiteral("Victoria");
    a.region = QStringLiteral("West Gippsland");
    a.regionNo = 16;
    const std::pair<Question, int> chosen[] = {
        {Question::Slope, 2},   {Question::Shape, 1},        {Question::Waterlogged, 1},    {Question::RunoffFeatures, 2},
        {Question::SoilProfile, 1}, {Question::GroundWater, 2}, {Question::PFixation, 2},   {Question::SoilP, 2},
        {Question::PRate, 1},   {Question::NRate, 2},        {Question::Hotspot, 1},        {Question::Timing, 3},
        {Question::EffluentRate, 1}, {Question::EffluentTiming, 2}};
    for (const auto& [question, index] : chosen)
        a.choice(question) = index;
    a.distance = 50;
    a.soilTest = SoilTest::Olsen;
    a.effluent = true;
    QWidget* pasture = screens.get(ScreenId::frmdaily);
    pasture->findChild<QComboBox*>(QStringLiteral("cborate"))->setCurrentIndex(3);
    pasture->findChild<QComboBox*>(QStringLiteral("cbodominant"))->setCurrentIndex(2);
    pasture->findChild<QScrollBar*>(QStringLiteral("hscover"))->setValue(75);
    screens.hide(ScreenId::frmInfo);
    screens.show(ScreenId::frmdaily);
}

PaddockAssessment sameAssessment()
{
    PaddockAssessment a;
    a.regionNo = 16;
    a.slope = 4, a.shape = 2, a.waterlogged = 2, a.feature = 4, a.distance = 4, a.soil = 2, a.groundwater = 8;
    a.pbi = 4, a.spt = 4, a.prate = 2, a.nrate = 4, a.hotspot = 2, a.timing = 8, a.effluentrate = 2;
    a.effluenttiming = 4, a.rate = 8, a.dominant = 4, a.cover = 2;
    return a;
}

void goToReport()
{
    Screens::instance().get(ScreenId::frmdaily)->findChild<QPushButton*>(QStringLiteral("cmdReport"))->click();
}

// Back on Pasture management, the report discarded.
void backToPasture()
{
    Screens::instance().unload(ScreenId::frmReport);
    Screens::instance().show(ScreenId::frmdaily);
    settle();
}

// Wall time and the process's CPU time of one measured step. On a shared machine the wall time of a
// step swings with the other work running, so the ratio is taken on CPU time (all of the program's
// threads, Qt's helper threads included).
struct Span
{
    double wall = 0;
    double cpu = 0;
};

class Stopwatch
{
public:
    Stopwatch()
        : m_wall(now(CLOCK_MONOTONIC))
        , m_cpu(now(CLOCK_PROCESS_CPUTIME_ID))
    {}
    Span elapsed() const { return {now(CLOCK_MONOTONIC) - m_wall, now(CLOCK_PROCESS_CPUTIME_ID) - m_cpu}; }

private:
    static double now(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    double m_wall;
    double m_cpu;
};

// One "Go to Report" up to the painted report; the way back to Pasture management is not timed.
Span timeReport()
{
    const Stopwatch watch;
    goToReport();
    QPixmap painted = Screens::instance().get(ScreenId::frmReport)->grab();
    benchmark::DoNotOptimize(painted);
    const Span span = watch.elapsed();
    backToPasture();
    return span;
}

Span timeEngine()
{
    const Stopwatch watch;
    PaddockAssessment a = sameAssessment();
    SqliteStore store(storePath);
    PathwayResults results = calculateReport(
        a, [&store](Pathway pathway, int regionNo) { return store.coefficientRow(pathway, regionNo); }, {});
    benchmark::DoNotOptimize(results);
    return watch.elapsed();
}

// A bare main window of the report's size with a menu bar like the report's (a menu of five commands
// and a command on the bar) and as many labels, shown and painted; its destruction is not timed.
Span timeBareWindow()
{
    const Stopwatch watch;
    auto window = std::make_unique<QMainWindow>();
    QMenu* menu = window->menuBar()->addMenu(QStringLiteral("Functions"));
    for (const char* item : {"Instructions", "Go back ", "Save Paddock", "Start again ", "Print Report"})
        menu->addAction(QLatin1String(item));
    window->menuBar()->addAction(QStringLiteral("Exit "));
    auto* client = new QWidget;
    window->setCentralWidget(client);
    window->setFixedSize(reportSize);
    for (int i = 0; i < reportLabels; ++i) {
        auto* label = new QLabel(QStringLiteral("Label %1").arg(i), client);
        label->setGeometry((i % 6) * 130, (i / 6) * 26, 120, 24);
    }
    window->show();
    QPixmap painted = window->grab();
    benchmark::DoNotOptimize(painted);
    const Span span = watch.elapsed();
    window.reset();
    settle();
    return span;
}

void GoToReportPainted(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timeReport().wall);
}
BENCHMARK(GoToReportPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

void EngineAlone(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timeEngine().wall);
}
BENCHMARK(EngineAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

void BareWindowPainted(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timeBareWindow().wall);
}
BENCHMARK(BareWindowPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Samples
{
    std::vector<double> wall, cpu;
    void add(Span span)
    {
        wall.push_back(span.wall);
        cpu.push_back(span.cpu);
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    storePath = QDir(dir.path()).filePath(QStringLiteral("tvok.mdb"));
    makeStore(storePath);
    store::setApplicationFolder(dir.path());
    MessageBox::setTestMode(true);
    startQuorlan();
    answerEveryQuestion();
    goToReport();
    const QWidget* shown = Screens::instance().get(ScreenId::frmReport);
    reportSize = shown->size();
    reportLabels = int(shown->findChildren<QLabel*>().size());
    backToPasture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio comes from rounds that take the three measurements one after the other, so that a
    // busy machine weighs on all three alike; medians keep a stray slow round out.
    Samples report, engine, bare;
    for (int round = 0; round < 300; ++round) {
        report.add(timeReport());
        engine.add(timeEngine());
        bare.add(timeBareWindow());
    }
    for (const auto& [name, samples] : {std::pair{"wall", &Samples::wall}, std::pair{"cpu", &Samples::cpu}})
        std::printf("%s: report %.3f ms, engine %.3f ms, bare window with menu bar %.3f ms (%d labels, %dx%d)\n", name,
                    median(report.*samples) * 1e3, median(engine.*samples) * 1e3, median(bare.*samples) * 1e3,
                    reportLabels, reportSize.width(), reportSize.height());
    const double r = median(report.cpu), e = median(engine.cpu), b = median(bare.cpu);
    std::printf("report screen / (bare window + engine), cpu: %.2f (target <= 2.00)\n", r / (b + e));
    benchmark::Shutdown();
    return 0;
}
