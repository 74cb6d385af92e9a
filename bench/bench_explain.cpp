// "What would lower it" for all seven pathways beside its floor: as many bare engine score computations
// as the search makes, on the same rows. And the What if window's update after a change (the copy
// scored again, the rankings shown and repainted) beside the time of one frame at 60 Hz, with the
// engine's calculation alone for comparison.
#include "benchsupport.h"
#include "engine/calculation.h"
#include "engine/lowering.h"
#include "engine/scores.h"
#include "report/frmReport.h"
#include "report/frmWhatIf.h"
#include "store/sqlitestore.h"
#include "store/storefile.h"
#include "ui/messagebox.h"
#include "ui/screens.h"
#include "wizard/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

QString storePath;

// Every answer at its highest code, irrigated, effluent applied: every pathway High or Very High in
// most regions, and many that no single change lowers, so the search goes through the pairs.
Assessment everythingHigh(int regionNo)
{
    Assessment a;
    a.farm = QStringLiteral("Glenrock");
    a.paddock = QStringLiteral("River flat");
    a.enterprise = Enterprise::Dairy;
    a.state = QStringLiteral("Victoria");
    a.region = QStringLiteral("Region");
    a.regionNo = regionNo;
    a.choices.fill(3);
    a.choice(Question::GroundWater) = 2;
    a.distance = 0;
    a.cover = 0;
    a.soilTest = SoilTest::Olsen;
    a.effluent = true;
    a.irrigation = Irrigation::Yes;
    return a;
}

CoefficientRows rowsOf(int regionNo)
{
    SqliteStore store(storePath);
    CoefficientRows rows;
    for (Pathway pathway : calculationOrder)
        rows[std::size_t(pathway)] = store.coefficientRow(pathway, regionNo);
    return rows;
}

int computations(const std::array<LoweringSearch, 7>& searches)
{
    int count = 0;
    for (const LoweringSearch& s : searches)
        count += s.scoreComputations;
    return count;
}

double now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The search's inputs and, for the floor, the same number of scores of each pathway on the same rows.
struct Work
{
    Assessment answers;
    CoefficientRows rows;
    PaddockAssessment codes;
    std::array<int, 7> perPathway{};
};
Work work;

void searchAll()
{
    std::array<LoweringSearch, 7> found = searchLowerings(work.answers, work.rows);
    benchmark::DoNotOptimize(found);
}

void bareScores()
{
    for (std::size_t p = 0; p < 7; ++p) {
        const CoefficientRow& row = *work.rows[p];
        for (int i = 0; i < work.perPathway[p]; ++i) {
            PathwayScore score = scoreOf(Pathway(p), work.codes, row);
            benchmark::DoNotOptimize(score);
        }
    }
}

void LoweringSearchSevenPathways(benchmark::State& state)
{
    for (auto _ : state)
        searchAll();
}
BENCHMARK(LoweringSearchSevenPathways)->Unit(benchmark::kMicrosecond);

void AsManyBareScores(benchmark::State& state)
{
    for (auto _ : state)
        bareScores();
}
BENCHMARK(AsManyBareScores)->Unit(benchmark::kMicrosecond);

// The region where the search for every answer at its highest makes the most score computations.
void chooseWork()
{
    int most = -1;
    for (int region = 1; region <= 29; ++region) {
        const Assessment answers = everythingHigh(region);
        const CoefficientRows rows = rowsOf(region);
        const std::array<LoweringSearch, 7> found = searchLowerings(answers, rows);
        if (computations(found) <= most)
            continue;
        most = computations(found);
        work.answers = answers;
        work.rows = rows;
        for (std::size_t p = 0; p < 7; ++p)
            work.perPathway[p] = found[p].scoreComputations;
    }
    work.codes = codesOf(work.answers);
    deriveAssessment(work.codes);
}

// The What if window of a report on every answer at its highest.
frmWhatIf* openWhatIf()
{
    Screens& screens = Screens::instance();
    screens.hide(ScreenId::frmtitle);
    screens.state().assessment = work.answers;
    screens.show(ScreenId::frmReport);
    auto* report = screens.get<frmReport>(ScreenId::frmReport);
    report->menuWhatIf->trigger();
    auto* whatIf = screens.get<frmWhatIf>(ScreenId::frmWhatIf);
    QCoreApplication::processEvents();
    return whatIf;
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
    chooseWork();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The ratio comes from rounds that take both measurements one after the other, on the thread's CPU
    // time, so that a busy machine weighs on both alike; medians keep a stray slow round out.
    std::vector<double> search, bare;
    for (int round = 0; round < 400; ++round) {
        double start = now(CLOCK_THREAD_CPUTIME_ID);
        searchAll();
        search.push_back(now(CLOCK_THREAD_CPUTIME_ID) - start);
        start = now(CLOCK_THREAD_CPUTIME_ID);
        bareScores();
        bare.push_back(now(CLOCK_THREAD_CPUTIME_ID) - start);
    }
    int total = 0;
    for (int n : work.perPathway)
        total += n;
    std::printf("region %d, every answer at its highest: %d score computations; search %.1f us, bare %.1f us\n",
                work.answers.regionNo, total, median(search) * 1e6, median(bare) * 1e6);
    std::printf("lowering search, seven pathways / as many bare scores: %.2f (target <= 2.00)\n",
                median(search) / median(bare));

    // One update: a list changed as a user changes it, the copy scored again and its rankings shown,
    // and the rankings repainted at once rather than at the next turn of the event loop.
    startQuorlan();
    frmWhatIf* whatIf = openWhatIf();
    QComboBox* nRate = whatIf->list(Question::NRate);
    auto* rankings = whatIf->findChild<QGroupBox*>(QStringLiteral("fraRankings"));
    std::vector<double> update, engine;
    for (int round = 0; round < 400; ++round) {
        double start = now(CLOCK_MONOTONIC);
        nRate->setCurrentIndex(round % 4);
        rankings->repaint();
        update.push_back(now(CLOCK_MONOTONIC) - start);
        start = now(CLOCK_MONOTONIC);
        PathwayResults results = resultsWithRows(whatIf->answers(), work.rows);
        benchmark::DoNotOptimize(results);
        engine.push_back(now(CLOCK_MONOTONIC) - start);
    }
    const double frame = 1.0 / 60.0;
    std::printf("what-if update: %.3f ms per change, repainted (engine calculation alone %.3f ms)\n",
                median(update) * 1e3, median(engine) * 1e3);
    std::printf("what-if update / one 60 Hz frame: %.3f (target <= 0.25)\n", median(update) / frame);
    benchmark::Shutdown();
    return 0;
}
