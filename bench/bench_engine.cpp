// The report's whole calculation (derive, one connection, seven coefficient rows, seven scores and
// reason lists, seven rankings) beside its floor: the same seven SELECTs through bare sqlite3 on one
// connection, each statement prepared anew, each row's numbers read.
#include "benchsupport.h"
#include "engine/calculation.h"
#include "store/sqlitestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {

// Set by main before the benchmarks run. Each iteration opens its own connection on it.
QString storePath;

// Fixed answer codes in region 16, the same region the floor queries with ID=16.
PaddockAssessment typicalPaddock()
{
    PaddockAssessment a;
    a.regionNo = 16;
    a.irrigation = true;
    a.slope = 4, a.shape = 2, a.waterlogged = 2, a.feature = 4, a.distance = 4, a.soil = 2, a.groundwater = 8;
    a.pbi = 4, a.spt = 4, a.prate = 2, a.nrate = 4, a.hotspot = 2, a.timing = 8, a.effluentrate = 2;
    a.effluenttiming = 4, a.rate = 8, a.dominant = 4, a.cover = 2;
    return a;
}

void ReportCalculation(benchmark::State& state)
{
    for (auto _ : state) {
        PaddockAssessment a = typicalPaddock();
        // Constructed inside the loop, so opening the connection is timed, as the floor opens one
        // per iteration.
        SqliteStore store(storePath);
        // The lambda reads each pathway's coefficient row from the open store. The last argument
        // is left empty.
        PathwayResults results = calculateReport(
            a, [&store](Pathway pathway, int regionNo) { return store.coefficientRow(pathway, regionNo); }, {});
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(ReportCalculation);

void BareSqliteFloor(benchmark::State& state)
{
    // Seven tables, one per pathway, matching the seven coefficient rows the report reads.
    const char* tables[] = {"n_runoff", "n_subsurface", "n_drainage", "n_gaseous", "p_runoff", "p_subsurface",
                            "p_drainage"};
    const QByteArray file = QFile::encodeName(storePath);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        double sum = 0;
        for (const char* table : tables) {
            // Each query is built and prepared anew, as the report's store does.
            const std::string query = std::string("SELECT * FROM ") + table + " where ID=16;";
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                // Starts at column 2, skipping the first two columns. Summing the rest makes every
                // value be read.
                for (int i = 2; i < sqlite3_column_count(stmt); ++i)
                    sum += sqlite3_column_double(stmt, i);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BareSqliteFloor);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    storePath = QDir(dir.path()).filePath(QStringLiteral("tvok.mdb"));
    makeStore(storePath);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double full = reporter.perIteration["ReportCalculation"];
    const double floor = reporter.perIteration["BareSqliteFloor"];
    // The ratio is printed only when the floor is positive; operator[] returns 0 for a run that
    // was filtered out.
    if (floor > 0)
        std::printf("report calculation / bare sqlite floor: %.2f (target <= 2.00)\n", full / floor);
    benchmark::Shutdown();
    return 0;
}
