// Opening the farm overview (read the farm's saved paddocks, rank each with today's coefficients,
// show and paint the window) beside its floor measured in the same run: the bare SELECT of the same
// rows through sqlite3 plus the engine's arithmetic for them (codes to scores and rankings, with the
// coefficient rows read once per region). A farm of 1,000 paddocks gives the ratio; a farm of 10,000
// paddocks is timed on its own.
#include "benchsupport.h"
#include "engine/calculation.h"
#include "engine/codes.h"
#include "overview/farmoverview.h"
#include "overview/frmFarmOverview.h"
#include "store/paddockstore.h"
#include "store/storefile.h"
#include "ui/messagebox.h"
#include "ui/screens.h"
#include "wizard/startup.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

QString storePath;
const QString farm1000 = QStringLiteral("Thousand Acres");
const QString farm10000 = QStringLiteral("Ten Thousand Acres");

void exec(sqlite3* db, const std::string& text)
{
    char* error = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// `count` paddocks of a farm, both rows each, every answer given and varied from paddock to paddock,
// in every region; the rankings saved are those of another year, so some differ from today's.
void addFarm(const QString& farm, int count)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string columns;
    for (int c = 1; c < 43; ++c)
        columns += std::string(c > 1 ? "," : "") + paddock::columnNames[std::size_t(c)];
    const std::string rows =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) + ") ";
    // Positions 6..27 in order; list answers by index in farmCode, as texts in farmInfo.
    const auto values = [&](bool code) {
        const std::string index = code ? "" : "'entry ' || ";
        return "SELECT '" + farm.toStdString() + "', 'Paddock ' || i, 'Dairy', 'Victoria', 'Region', " + index +
               "(i % 4), " + index + "((i / 4) % 4), " + index + "((i / 16) % 4), " + index + "((i / 3) % 4), '" +
               "120', " + index + "((i / 5) % 4), " + index + "(i % 3), " + index + "((i / 7) % 4), " +
               (code ? "2" : "4.0") + ", 'Olsen', " + index + "((i / 2) % 4), " + index + "((i / 9) % 4), " + index +
               "((i / 11) % 4), " + index + "((i / 13) % 4), 'no', " + index + "((i / 17) % 4), -1, -1, " + index +
               "((i / 19) % 4), " + index + "((i / 23) % 4), '" + "75', 'No', 1 + i % 29, " +
               "' High ', ' Low ', ' Medium ', 'Very High', ' Low ', ' Low ', ' Medium ', " +
               "'Slope,', '', '', 'Slope,', '', '', '' FROM n;";
    };
    exec(db, "BEGIN;");
    exec(db, rows + "INSERT INTO farmInfo (" + columns + ") " + values(false));
    exec(db, rows + "INSERT INTO farmCode (" + columns + ") " + values(true));
    exec(db, "COMMIT;");
    sqlite3_close(db);
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct Span
{
    double wall = 0;
    double cpu = 0;
};

double now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class Stopwatch
{
public:
    Span elapsed() const { return {now(CLOCK_MONOTONIC) - m_wall, now(CLOCK_PROCESS_CPUTIME_ID) - m_cpu}; }

private:
    double m_wall = now(CLOCK_MONOTONIC);
    double m_cpu = now(CLOCK_PROCESS_CPUTIME_ID);
};

// The overview opened, shown and painted, as "Farm overview" does it; closing it is not timed.
Span timeOverview(const QString& farm)
{
    const Stopwatch watch;
    showFarmOverview(nullptr, farm);
    QWidget* window = Screens::instance().get(ScreenId::frmFarmOverview);
    QPixmap painted = window->grab();
    benchmark::DoNotOptimize(painted);
    const Span span = watch.elapsed();
    Screens::instance().unload(ScreenId::frmFarmOverview);
    settle();
    return span;
}

// Reading and ranking alone, without the window: where the time of the whole goes.
Span timeReadAndRank(const QString& farm)
{
    const Stopwatch watch;
    FarmOverview overview = readFarmOverview(*store::open(), farm);
    benchmark::DoNotOptimize(overview);
    return watch.elapsed();
}

// The floor: the same rows through bare sqlite3 (every column read), each region's coefficient rows
// read once, and each paddock's codes scored and ranked by the engine.
Span timeFloor(const QString& farm)
{
    const Stopwatch watch;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray name = farm.toUtf8();
    std::vector<std::array<int, 43>> codeRows;
    std::size_t infoCells = 0;
    for (const char* sqlText : {"SELECT * FROM farmCode WHERE name = ?1 ORDER BY ID;",
                                "SELECT * FROM farmInfo WHERE name = ?1 ORDER BY ID;"}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sqlText, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        const bool code = sqlText[14] == 'C';
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::array<int, 43> row{};
            for (int c = 0; c < 43; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    infoCells += std::size_t(sqlite3_column_bytes(stmt, c));
                else
                    row[std::size_t(c)] = sqlite3_column_int(stmt, c);
            }
            if (code)
                codeRows.push_back(row);
        }
        sqlite3_finalize(stmt);
    }
    std::map<int, std::array<std::optional<CoefficientRow>, 7>> coefficients;
    const auto coefficientRow = [&](Pathway pathway, int regionNo) -> std::optional<CoefficientRow> {
        auto [found, added] = coefficients.try_emplace(regionNo);
        std::optional<CoefficientRow>& row = found->second[std::size_t(pathway)];
        if (!row) {
            sqlite3_stmt* stmt = nullptr;
            const std::string query = coefficientQuery(coefficientTable(pathway), regionNo).toStdString();
            sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                row.emplace();
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    row->values.push_back(c < 2 ? 0.0 : sqlite3_column_double(stmt, c));
            }
            sqlite3_finalize(stmt);
        }
        return row;
    };
    int high = 0;
    for (const std::array<int, 43>& row : codeRows) {
        using codes::ChoiceList;
        const auto at = [&row](ChoiceList list, int column) { return codes::codeAt(list, row[std::size_t(column)]); };
        PaddockAssessment a;
        a.regionNo = qint16(row[paddock::colRegionNo]);
        a.slope = at(ChoiceList::Slope, paddock::colSlope);
        a.shape = at(ChoiceList::Shape, paddock::colShape);
        a.waterlogged = at(ChoiceList::Waterlogged, paddock::colWaterlogged);
        a.feature = at(ChoiceList::RunoffFeatures, paddock::colFeature);
        a.distance = codes::distanceCode(120);
        a.soil = at(ChoiceList::SoilProfile, paddock::colSoil);
        a.groundwater = at(ChoiceList::GroundWater, paddock::colGroundwater);
        a.pbi = at(ChoiceList::PFixation, paddock::colPbi);
        a.spt = at(ChoiceList::SoilPOlsen, paddock::colSpt);
        a.prate = at(ChoiceList::PRateDairy, paddock::colPrate);
        a.nrate = at(ChoiceList::NRate, paddock::colNrate);
        a.hotspot = at(ChoiceList::Hotspot, paddock::colHotspot);
        a.timing = at(ChoiceList::FertiliserTiming, paddock::colTiming);
        a.rate = at(ChoiceList::StockingRate, paddock::colStockrate);
        a.dominant = at(ChoiceList::PastureType, paddock::colPasture);
        a.cover = codes::coverCode(75);
        const PathwayResults results = calculateReport(a, coefficientRow, {});
        for (const PathwayResult& result : results)
            high += result.score >= veryHighLimit ? 1 : 0;
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(high);
    benchmark::DoNotOptimize(infoCells);
    return watch.elapsed();
}

void FarmOverview1000(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timeOverview(farm1000).wall);
}
BENCHMARK(FarmOverview1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BareSelectAndEngine1000(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timeFloor(farm1000).wall);
}
BENCHMARK(BareSelectAndEngine1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void FarmOverview10000(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timeOverview(farm10000).wall);
}
BENCHMARK(FarmOverview10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    addFarm(farm1000, 1000);
    addFarm(farm10000, 10000);
    store::setApplicationFolder(dir.path());
    MessageBox::setTestMode(true);
    startQuorlan();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The ratio comes from rounds that take both measurements one after the other, so that a busy
    // machine weighs on both alike; medians keep a stray slow round out.
    std::vector<double> oursWall, oursCpu, floorWall, floorCpu, rankCpu;
    for (int round = 0; round < 40; ++round) {
        const Span ours = timeOverview(farm1000);
        const Span floor = timeFloor(farm1000);
        oursWall.push_back(ours.wall);
        oursCpu.push_back(ours.cpu);
        floorWall.push_back(floor.wall);
        floorCpu.push_back(floor.cpu);
        rankCpu.push_back(timeReadAndRank(farm1000).cpu);
    }
    std::vector<double> bigWall, bigCpu;
    for (int round = 0; round < 5; ++round) {
        const Span big = timeOverview(farm10000);
        bigWall.push_back(big.wall);
        bigCpu.push_back(big.cpu);
    }
    std::printf("1000 paddocks: overview %.1f ms, bare SELECT + engine %.1f ms (wall); %.1f ms, %.1f ms (cpu)\n",
                median(oursWall) * 1e3, median(floorWall) * 1e3, median(oursCpu) * 1e3, median(floorCpu) * 1e3);
    std::printf("of which reading and ranking (store rows, row checks, engine) %.1f ms cpu, the window the rest\n",
                median(rankCpu) * 1e3);
    std::printf("farm overview of 1000 paddocks / (bare SELECT + engine), cpu: %.2f (target <= 2.00)\n",
                median(oursCpu) / median(floorCpu));
    std::printf("farm overview of 10000 paddocks: read, ranked and shown in %.0f ms (wall), %.0f ms (cpu)\n",
                median(bigWall) * 1e3, median(bigCpu) * 1e3);
    benchmark::Shutdown();
    return 0;
}
