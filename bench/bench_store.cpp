// The paddock store's own work beside its floor, the same statements through bare sqlite3:
// - one save (both rows, one transaction) beside the two INSERTs in one transaction;
// - the data the Load Paddock window reads when it opens (the store check with its quick integrity
//   check, then the farm list) and when a farm is chosen, on a store of 100,000 saved paddocks.
// Each operation, ours and the floor alike, opens one connection and gives it up.
#include "store/storefile.h"
#include "benchsupport.h"
#include "store/paddockstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// With 100 paddocks per farm the big store holds farms "Farm 0" to "Farm 999", and the farm-choice
// benchmarks pick "Farm 500" (100000 / 100 / 2).
constexpr int bigStorePaddocks = 100000;
constexpr int paddocksPerFarm = 100;

// Both are set in main before any benchmark runs. saveFolder holds a small fresh store that the
// save benchmarks add to; bigStore is the path of the filled store that the reading benchmarks
// share.
QString saveFolder;
QString bigStore;

// Used only for setup statements. On any error it prints sqlite's message and ends the process, so
// no benchmark runs on a half-made store.
void exec(sqlite3* db, const std::string& text)
{
    char* error = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// A paddock's two rows as a save writes them: texts of the chosen entries in farmInfo, list indexes
// in farmCode.
paddock::Record infoRow(const QString& farm, const QString& paddock, int n)
{
    // The eight texts fill colSlope to colPbi in order. n varies only colRegionNo, 1 + n % 29,
    // which keeps it between 1 and 29: paddock 30 gets region 2.
    paddock::Record r;
    const char* texts[] = {"Moderate slope (5-10%)", "Concave",           "Less than 10%", "None", "120", "Duplex",
                           "Deeper than 5 m",        "Medium (PBI 35-70)"};
    r[paddock::colName] = farm;
    r[paddock::colPaddock] = paddock;
    r[paddock::colEnterprise] = QStringLiteral("Dairy");
    r[paddock::colState] = QStringLiteral("Victoria");
    r[paddock::colRegion] = QStringLiteral("Gippsland");
    for (int i = paddock::colSlope; i <= paddock::colPbi; ++i)
        r[std::size_t(i)] = QLatin1String(texts[i - paddock::colSlope]);
    r[paddock::colRainfall] = 4.0;
    r[paddock::colSptType] = QStringLiteral("Olsen");
    for (int i = paddock::colSpt; i <= paddock::colPasture; ++i)
        r[std::size_t(i)] = QStringLiteral("Entry %1 of the list").arg(i);
    r[paddock::colEffluent] = QStringLiteral("yes");
    r[paddock::colGroundcover] = QStringLiteral("75");
    r[paddock::colIrrigation] = QStringLiteral("No");
    r[paddock::colRegionNo] = 1 + n % 29;
    // Only rankings holding "High" (the first and the fourth) get a reason list; the other five
    // get an empty string.
    const char* rankings[] = {" High ", " Low ", " Medium ", "Very High", " Low ", " Low ", " Medium "};
    for (int i = 0; i < 7; ++i) {
        r[std::size_t(paddock::colPrunoff + i)] = QLatin1String(rankings[i]);
        r[std::size_t(paddock::colWhyPrunoff + i)] = QLatin1String(rankings[i]).contains(QLatin1String("High"))
                                                       ? QStringLiteral("Slope,Proximity,Soil type,")
                                                       : QString();
    }
    return r;
}

paddock::Record codeRow(const QString& farm, const QString& paddock, int n)
{
    // Starts from the info row and turns the chosen-entry columns into small integers, i % 4 for
    // column index i, so a column at index 9 stores 1. Rainfall becomes the integer 4 rather than
    // the double 4.0, so BareRow binds it as an integer.
    paddock::Record r = infoRow(farm, paddock, n);
    for (int i :
         {paddock::colSlope, paddock::colShape, paddock::colWaterlogged, paddock::colFeature, paddock::colSoil,
          paddock::colGroundwater, paddock::colPbi, paddock::colSpt, paddock::colPrate, paddock::colNrate, paddock::colHotspot,
          paddock::colTiming, paddock::colErate, paddock::colEmethod, paddock::colStockrate, paddock::colPasture})
        r[std::size_t(i)] = qint16(i % 4);
    r[paddock::colRainfall] = qint16(4);
    return r;
}

// Names every column from index 1 on, with numbered placeholders in the same order, so BareRow's
// value for column i binds to ?i. For three such columns, values reads "?1, ?2, ?3".
std::string insertText(const char* table)
{
    std::string columns;
    std::string values;
    for (int i = 1; i < paddock::columnCount; ++i) {
        columns += std::string(i > 1 ? ", " : "") + paddock::columnNames[std::size_t(i)];
        values += std::string(i > 1 ? ", " : "") + "?" + std::to_string(i);
    }
    return std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + values + ");";
}

// A record's values as sqlite3 takes them, prepared once outside the timing.
struct BareRow
{
    // Three parallel vectors with one entry per column from index 1; element i binds to
    // placeholder i + 1.
    std::vector<int> kinds; // SQLITE_TEXT, SQLITE_INTEGER, SQLITE_FLOAT
    std::vector<std::string> texts;
    std::vector<double> numbers;

    // Double becomes a float and QString becomes text; every other type (the qint16 and int
    // values) becomes an integer. Both the text and the number are kept for each column, and bind
    // chooses by kind.
    explicit BareRow(const paddock::Record& record)
    {
        for (int i = 1; i < paddock::columnCount; ++i) {
            const QVariant& v = record[std::size_t(i)];
            const int type = v.typeId();
            kinds.push_back(type == QMetaType::Double    ? SQLITE_FLOAT
                            : type == QMetaType::QString ? SQLITE_TEXT
                                                         : SQLITE_INTEGER);
            texts.push_back(v.toString().toStdString());
            numbers.push_back(v.toDouble());
        }
    }

    void bind(sqlite3_stmt* stmt) const
    {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // SQLITE_TRANSIENT makes sqlite copy each text. fillBigStore binds from a temporary
            // BareRow that is destroyed before sqlite3_step runs. Integers go through the stored
            // double and are truncated to int64.
            const int position = int(i) + 1;
            if (kinds[i] == SQLITE_TEXT)
                sqlite3_bind_text(stmt, position, texts[i].data(), int(texts[i].size()), SQLITE_TRANSIENT);
            else if (kinds[i] == SQLITE_FLOAT)
                sqlite3_bind_double(stmt, position, numbers[i]);
            else
                sqlite3_bind_int64(stmt, position, sqlite3_int64(numbers[i]));
        }
    }
};

void fillBigStore(const QString& path)
{
    // Builds the schema and coefficients, then writes all farmInfo rows and then all farmCode
    // rows. Each table uses one prepared statement, reset after each row, and all 200,000 inserts
    // commit in one transaction.
    makeStore(path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    exec(db, "BEGIN;");
    for (const char* table : {"farmInfo", "farmCode"}) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, insertText(table).c_str(), -1, &insert, nullptr);
        const bool info = std::string(table) == "farmInfo";
        for (int n = 0; n < bigStorePaddocks; ++n) {
            // Paddock n belongs to farm n / 100: paddocks 0 to 99 go to "Farm 0", paddock 250 to
            // "Farm 2".
            const QString farm = QStringLiteral("Farm %1").arg(n / paddocksPerFarm);
            const QString paddock = QStringLiteral("Paddock %1").arg(n);
            BareRow(info ? infoRow(farm, paddock, n) : codeRow(farm, paddock, n)).bind(insert);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    exec(db, "COMMIT;");
    sqlite3_close(db);
}

// The busy timeout makes a locked database wait up to 3000 ms before a call returns SQLITE_BUSY.
sqlite3* openBare(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 3000);
    return db;
}

// Runs a statement to its end and returns the number of rows.
int runBare(sqlite3* db, const char* text, const std::string& parameter = {})
{
    // The parameter binds to ?1 only when it is not empty. Column 0 of each row goes through
    // DoNotOptimize, so reading the rows is not optimised away.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, text, -1, &stmt, nullptr);
    if (!parameter.empty())
        sqlite3_bind_text(stmt, 1, parameter.data(), int(parameter.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void SavePaddock(benchmark::State& state)
{
    // Each iteration opens the store through store::open and adds the same pair once more, so the
    // store in saveFolder grows by one pair per iteration.
    store::setApplicationFolder(saveFolder);
    const paddock::Record info = infoRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1);
    const paddock::Record code = codeRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1);
    for (auto _ : state)
        store::open()->add({info, code});
}
BENCHMARK(SavePaddock)->Unit(benchmark::kMillisecond);

// The same work bare: both rows and the pair's row of the side table (its digest made beforehand), in
// one transaction committed as durably as a save commits.
void SavePaddockBareFloor(benchmark::State& state)
{
    // Writes to the same file as SavePaddock, so both benchmarks grow one store. The statement
    // texts, the side-table SQL read from the data folder and the 64-character digest are all made
    // before the timing.
    const QString path = QDir(saveFolder).filePath(QStringLiteral("tvok.mdb"));
    const BareRow info(infoRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1));
    const BareRow code(codeRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1));
    const std::string infoInsert = insertText("farmInfo");
    const std::string codeInsert = insertText("farmCode");
    QFile sideTable(QStringLiteral(QUORLAN_DATA_DIR "/paddockcheck.sql"));
    sideTable.open(QIODevice::ReadOnly);
    const std::string createSideTable = sideTable.readAll().toStdString();
    const std::string digest(64, 'a');
    for (auto _ : state) {
        sqlite3* db = openBare(path);
        // BEGIN IMMEDIATE takes the write lock when the transaction starts. The side-table SQL
        // runs inside each timed transaction.
        sqlite3_exec(db, "PRAGMA synchronous = EXTRA; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, createSideTable.c_str(), nullptr, nullptr, nullptr);
        sqlite3_int64 ids[2] = {0, 0};
        int i = 0;
        // The info row goes in first, then the code row. last_insert_rowid is read straight after
        // each step, so ids[0] holds the farmInfo rowid and ids[1] the farmCode rowid.
        for (const auto& [text, row] : {std::pair{&infoInsert, &info}, std::pair{&codeInsert, &code}}) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, text->c_str(), -1, &insert, nullptr);
            row->bind(insert);
            sqlite3_step(insert);
            sqlite3_finalize(insert);
            ids[i++] = sqlite3_last_insert_rowid(db);
        }
        sqlite3_stmt* keep = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO paddockCheck (codeID, infoID, digest) VALUES (?1, ?2, ?3);", -1, &keep,
                           nullptr);
        // codeID takes ids[1] and infoID takes ids[0]. SQLITE_STATIC is enough here because digest
        // outlives the statement.
        sqlite3_bind_int64(keep, 1, ids[1]);
        sqlite3_bind_int64(keep, 2, ids[0]);
        sqlite3_bind_text(keep, 3, digest.data(), int(digest.size()), SQLITE_STATIC);
        sqlite3_step(keep);
        sqlite3_finalize(keep);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(SavePaddockBareFloor)->Unit(benchmark::kMillisecond);

void OpenLoadPaddock(benchmark::State& state)
{
    // Points the store at the folder that holds the filled big store.
    store::setApplicationFolder(QFileInfo(bigStore).absolutePath());
    for (auto _ : state) {
        const std::unique_ptr<PaddockStore> opened = store::open();
        store::checkAndRepair(*opened);
        const QStringList farms = opened->listFarms();
        benchmark::DoNotOptimize(farms.size());
    }
}
BENCHMARK(OpenLoadPaddock)->Unit(benchmark::kMillisecond);

// All on one connection: the farm list, quick_check, the seven coefficient tables read whole in ID
// order, then the farm list again.
void OpenLoadPaddockBareFloor(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = openBare(bigStore);
        runBare(db, "SELECT DISTINCT name FROM farmCode;");
        runBare(db, "PRAGMA quick_check;");
        // The check reads the seven coefficient tables whole.
        for (const char* table : {"n_runoff", "n_subsurface", "n_drainage", "n_gaseous", "p_runoff", "p_subsurface",
                                  "p_drainage"})
            runBare(db, (std::string("SELECT * FROM ") + table + " ORDER BY ID;").c_str());
        benchmark::DoNotOptimize(runBare(db, "SELECT DISTINCT name FROM farmCode;"));
        sqlite3_close(db);
    }
}
BENCHMARK(OpenLoadPaddockBareFloor)->Unit(benchmark::kMillisecond);

void ChooseFarm(benchmark::State& state)
{
    store::setApplicationFolder(QFileInfo(bigStore).absolutePath());
    // "Farm 500", which holds paddocks 50000 to 50099.
    const QString farm = QStringLiteral("Farm %1").arg(bigStorePaddocks / paddocksPerFarm / 2);
    for (auto _ : state) {
        const QStringList paddocks = store::open()->listPaddocks(farm);
        benchmark::DoNotOptimize(paddocks.size());
    }
}
BENCHMARK(ChooseFarm)->Unit(benchmark::kMicrosecond);

void ChooseFarmBareFloor(benchmark::State& state)
{
    // The same name as ChooseFarm, built with std::to_string, so both queries match the same 100
    // rows.
    const std::string farm = "Farm " + std::to_string(bigStorePaddocks / paddocksPerFarm / 2);
    for (auto _ : state) {
        sqlite3* db = openBare(bigStore);
        benchmark::DoNotOptimize(runBare(db, "SELECT paddock FROM farmCode where name=?;", farm));
        sqlite3_close(db);
    }
}
BENCHMARK(ChooseFarmBareFloor)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so that main can print the ratios.
} // namespace

int main(int argc, char** argv)
{
    // The QCoreApplication exists before any Qt file work. Both temporary folders last until main
    // returns and are removed with their stores. The big store is filled before
    // benchmark::Initialize, so filling it is never timed.
    QCoreApplication app(argc, argv);
    QTemporaryDir saveDir;
    QTemporaryDir bigDir;
    saveFolder = saveDir.path();
    makeStore(QDir(saveFolder).filePath(QStringLiteral("tvok.mdb")));
    bigStore = QDir(bigDir.path()).filePath(QStringLiteral("tvok.mdb"));
    fillBigStore(bigStore);

    benchmark::Initialize(&argc, argv);
    // The reporter records each run's times as it prints them to the console.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct
    {
        const char* ours;
        const char* floor;
        const char* what;
        double target;
    } pairs[] = {{"SavePaddock", "SavePaddockBareFloor", "save (both rows)", 1.5},
                 {"OpenLoadPaddock", "OpenLoadPaddockBareFloor", "Load Paddock opening, 100,000 paddocks", 2.0},
                 {"ChooseFarm", "ChooseFarmBareFloor", "farm choice, 100,000 paddocks", 2.0}};
    // Ratios are ours divided by the floor: 3.0 ms against 2.0 ms prints 1.50. operator[] gives 0
    // for a benchmark that did not run, e.g. one left out by --benchmark_filter, so that pair is
    // skipped rather than divided by zero. The target is only printed; main returns 0 whatever the
    // ratios are.
    for (const auto& pair : pairs) {
        const double ours = reporter.perIteration[pair.ours];
        const double floor = reporter.perIteration[pair.floor];
        const double oursCpu = reporter.cpuPerIteration[pair.ours];
        const double floorCpu = reporter.cpuPerIteration[pair.floor];
        // The wall time of a save is mostly the disk's; the processor time shows our own share.
        if (ours > 0 && floor > 0 && floorCpu > 0)
            std::printf("%s / bare sqlite floor: %.2f real, %.2f cpu (target <= %.2f)\n", pair.what, ours / floor,
                        oursCpu / floorCpu, pair.target);
    }
    benchmark::Shutdown();
    return 0;
}
