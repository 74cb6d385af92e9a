// The command-line companion's batch work beside its floor, measured in the same run:
// - `assess` of 100,000 input rows (written to a file) beside reading and splitting the same file
//   with the same CSV reader and nothing else; and its peak memory at 10,000 and 100,000 rows, which
//   must not grow with the rows (the rows are streamed);
// - `export` of 100,000 saved paddocks (to a file) beside the bare SELECT of the same rows through
//   sqlite3, every column read as text.
#include "benchsupport.h"
#include "cli/commands.h"
#include "cli/csvfile.h"
#include "engine/paddocktext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Row count fillStore inserts into each of farmInfo and farmCode. Export and BareSelectFloor
// multiply iterations by it for items processed, so it must stay equal to the count in the
// recursive query.
constexpr int bigStorePaddocks = 100000;

// Set by main before any benchmark runs. Every input and output file lives under this temporary
// folder.
QString folder;
// Store file inside folder. It is passed to every CLI call through --store and opened directly by
// fillStore and BareSelectFloor.
QString store;

// The name is keyed by row count, so writeCatchment(10000) and Assess with Arg(10000) meet at the
// same file; 100000 rows gives catchment-100000.csv.
QString inputFile(int rows)
{
    return QDir(folder).filePath(QStringLiteral("catchment-%1.csv").arg(rows));
}

// A catchment file: every answer column, the answers varied row by row over every list.
void writeCatchment(int rows)
{
    QFile file(inputFile(rows));
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    QList<QByteArray> fields;
    // The header row holds one field per answer column name, so every column the reader knows is
    // present.
    for (int c = 0; c < paddocktext::answerColumnCount; ++c)
        fields << QByteArray(paddocktext::answerColumnNames()[std::size_t(c)]);
    csv::appendRecord(bytes, fields);
    // Enterprises cycle with i % 3, so row 4 is Beef.
    const std::array<Enterprise, 3> enterprises{Enterprise::Dairy, Enterprise::Beef, Enterprise::Sheep};
    for (int i = 0; i < rows; ++i) {
        Assessment a;
        // The farm changes every 100 rows: rows 0 to 99 are Farm 0.
        a.farm = QStringLiteral("Farm %1").arg(i / 100);
        // A comma and double quotes in every paddock name make appendRecord quote and escape each
        // row, and make the reader undo it.
        a.paddock = QStringLiteral("Paddock %1, \"east\"").arg(i);
        a.enterprise = enterprises[std::size_t(i % 3)];
        a.state = QStringLiteral("Victoria");
        a.region = QStringLiteral("Central and North East");
        // Gives regions 1 to 29: i = 28 gives 29, and i = 29 wraps to 1.
        a.regionNo = 1 + i % 29;
        a.soilTest = i % 2 ? SoilTest::Olsen : SoilTest::Colwell;
        // Effluent is false only when i % 4 == 1.
        a.effluent = i % 4 != 1;
        // The index is taken modulo the size of the entry list looked up with a, so it is always
        // in range. Adding the question number varies the columns, and i / 7 shifts them every
        // seven rows; for example i = 14, question 3 and four entries give (2 + 3) % 4 = 1.
        for (const QuestionInfo& q : listQuestions())
            a.choice(q.question) = (i / 7 + int(q.question)) % int(entriesOf(q.question, a).size());
        // Distance runs from 0 to 301 and cover from 0 to 100.
        a.distance = i % 302;
        a.cover = i % 101;
        a.irrigation = i % 2 ? Irrigation::Yes : Irrigation::No;
        // The field list is reused, so it is cleared of the header or the previous row.
        fields.clear();
        for (const QString& text : paddocktext::answerTexts(a))
            fields << text.toUtf8();
        csv::appendRecord(bytes, fields);
        // Flushes once the buffer passes 1 << 20 = 1,048,576 bytes, so memory does not grow with
        // the row count.
        if (bytes.size() > (1 << 20)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    // Writes the final partial buffer; without it the last rows would be lost.
    file.write(bytes);
}

// Runs one or more statements. On failure it prints SQLite's message and ends the process with 1,
// so no benchmark runs against a half-filled store.
void exec(sqlite3* db, const std::string& text)
{
    char* error = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// 100,000 saved paddocks, as the report saves them (entry indexes in farmCode, texts in farmInfo).
void fillStore()
{
    sqlite3* db = nullptr;
    // Opens the store that main's makeStore has already created, so fillStore must run after
    // makeStore.
    sqlite3_open(QFile::encodeName(store).constData(), &db);
    // A counter from 1 to bigStorePaddocks. It is put before each INSERT because a WITH clause
    // covers only the statement it heads.
    const std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::to_string(bigStorePaddocks) + ") ";
    std::string columns;
    // Starts at index 1, leaving column 0 out of the insert.
    for (int c = 1; c < paddock::columnCount; ++c)
        columns += std::string(c > 1 ? "," : "") + paddock::columnNames[std::size_t(c)];
    // Builds one expression per column, in column order. `answer` fills every list position and
    // `rainfall` its own position. farmInfo gets 'answer ' || i and '4.0'; farmCode gets i % 4 and
    // '2'.
    const auto values = [](const char* answer, const char* rainfall) {
        return std::string("SELECT 'Farm ' || (i / 100), 'Paddock ' || i, 'Dairy', 'Victoria', 'Gippsland', ") +
               answer + "," + answer + "," + answer + "," + answer + ", '120'," + answer + ", i % 3," + answer + "," +
               rainfall + ", 'Olsen'," + answer + "," + answer + "," + answer + "," + answer + ", 'yes'," + answer +
               "," + answer + "," + answer + "," + answer + "," + answer +
               ", '75', 'No', 1 + i % 29, ' High ', ' Low ', ' Low ', 'Very High', ' Medium ', ' Low ', ' Low ', "
               "'Slope,Proximity,', '', '', 'Fertiliser rate,', '', '', '' FROM n;";
    };
    // Both inserts run in one transaction, so all 200,000 rows are committed together.
    exec(db, "BEGIN;" + rows + "INSERT INTO farmInfo (" + columns + ") " + values("'answer ' || i", "4.0") + rows +
                 "INSERT INTO farmCode (" + columns + ") " + values("i % 4", "2") + "COMMIT;");
    sqlite3_close(db);
}

// Resident memory in kB from /proc/self/status ("VmRSS", or the peak "VmHWM").
long statusKb(const char* field)
{
    // Returns -1 where the proc file cannot be read, or when the field is absent.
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

// Lowers the peak to the current resident memory, so each run's peak is its own.
void resetPeak()
{
    // Writing "5" to this file resets VmHWM to the current resident memory. If the file cannot be
    // opened, the peak also covers earlier work.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

int runCli(const QStringList& arguments)
{
    // Output and errors go to memory buffers, not the terminal. err is printed only when the call
    // fails.
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    cli::Console console{out, err, nullptr, false};
    // The program name and --store are put first, so every call works on the benchmark store.
    const int code =
        cli::run(QStringList{QStringLiteral("quorlan-cli"), QStringLiteral("--store"), store} + arguments, console);
    // A non-zero exit ends the process, so a failing command is never timed as a success.
    if (code != 0) {
        std::fprintf(stderr, "quorlan-cli failed (%d): %s\n", code, err.data().constData());
        std::exit(1);
    }
    return code;
}

void Assess(benchmark::State& state)
{
    const QString input = inputFile(int(state.range(0)));
    const QString output = QDir(folder).filePath(QStringLiteral("assessed.csv"));
    // Reset before the loop, so that VmHWM at the end reflects these runs, not the file writing in
    // main or the other row count.
    resetPeak();
    for (auto _ : state)
        runCli({QStringLiteral("assess"), input, QStringLiteral("-o"), output});
    // kB to MiB: 204800 kB gives 200.0. A -1 result gives a negative value, which main's check
    // filters out.
    state.counters["peak_MiB"] = double(statusKb("VmHWM")) / 1024.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadAndSplitFloor(benchmark::State& state)
{
    const QString input = inputFile(int(state.range(0)));
    for (auto _ : state) {
        QFile file(input);
        // The file is opened and read afresh in each iteration, as each assess call does.
        file.open(QIODevice::ReadOnly);
        csv::Reader reader(file);
        csv::Record record;
        qint64 fields = 0;
        while (reader.next(record))
            fields += record.fields.size();
        // Keeps the field count alive so that the read loop is not optimised away.
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Export(benchmark::State& state)
{
    const QString output = QDir(folder).filePath(QStringLiteral("exported.csv"));
    // The same output file is overwritten in each iteration.
    for (auto _ : state)
        runCli({QStringLiteral("export"), QStringLiteral("-o"), output});
    state.SetItemsProcessed(state.iterations() * bigStorePaddocks);
}

void BareSelectFloor(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opens a connection in every iteration, matching the CLI, which opens the store on each
        // call.
        sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM farmCode ORDER BY ID;", -1, &select, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(select); ++c) {
                // sqlite3_column_text converts each value to text. The bytes summed are the
                // lengths after that conversion.
                benchmark::DoNotOptimize(sqlite3_column_text(select, c));
                bytes += size_t(sqlite3_column_bytes(select, c));
            }
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * bigStorePaddocks);
}

// The arguments must match the row counts written in main.
BENCHMARK(Assess)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndSplitFloor)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Export)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSelectFloor)->Unit(benchmark::kMillisecond);

// Records each run's peak_MiB, keyed by the full name such as "Assess/100000", then passes the
// runs to RatioReporter, whose perIteration map main reads. Runs without the counter add no entry.
class PeakReporter : public RatioReporter
{
public:
    std::map<std::string, double> peak;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (auto it = run.counters.find("peak_MiB"); it != run.counters.end())
                peak[run.benchmark_name()] = it->second;
        }
        RatioReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    folder = dir.path();
    store = QDir(folder).filePath(QStringLiteral("tvok.mdb"));
    // fillStore inserts into the tables that makeStore creates, so this order is required.
    makeStore(store);
    fillStore();
    writeCatchment(10000);
    writeCatchment(100000);

    benchmark::Initialize(&argc, argv);
    PeakReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Names are as the benchmarks register them, with the argument after a slash. operator[]
    // yields 0 for a run that was filtered out.
    const double assess = reporter.perIteration["Assess/100000"];
    const double split = reporter.perIteration["ReadAndSplitFloor/100000"];
    const double exported = reporter.perIteration["Export"];
    const double select = reporter.perIteration["BareSelectFloor"];
    // Each ratio is printed only when its denominator is positive, so a filtered-out run prints no
    // line.
    if (split > 0)
        std::printf("assess 100,000 rows / read and split floor: %.2f (target <= 2.00)\n", assess / split);
    // For example, peaks of 210 MiB and 200 MiB give 1.05.
    if (reporter.peak["Assess/10000"] > 0)
        std::printf("assess peak memory, 100,000 rows / 10,000 rows: %.2f (%.1f MiB / %.1f MiB) (target <= 1.05)\n",
                    reporter.peak["Assess/100000"] / reporter.peak["Assess/10000"], reporter.peak["Assess/100000"],
                    reporter.peak["Assess/10000"]);
    if (select > 0)
        std::printf("export 100,000 paddocks / bare SELECT floor: %.2f (target <= 2.00)\n", exported / select);
    benchmark::Shutdown();
    return 0;
}
