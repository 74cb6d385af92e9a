// The store on a PostgreSQL server beside its floor, the same statements through bare libpq, on a
// throwaway server of this build tree (scripts/test-postgres.sh, Unix socket, password login):
// - one save (both rows and the digest of the pair in the side table, one transaction), each opening its
//   own connection as a window does;
// - the data the Load Paddock window reads when it opens (the server-side check with the coefficient
//   tables, then the farm list) on a store of 100,000 saved paddocks;
// - 20 clients saving 500 paddocks each at once, each client on one connection: saves per second and the
//   time to the last commit.
#include "benchsupport.h"
#include "store/paddockstore.h"
#include "store/postgresstore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int bigStorePaddocks = 100000;
constexpr int paddocksPerFarm = 100;
constexpr int clients = 20;
constexpr int savesPerClient = 500;

QString serverFolder;
QString saveUri;
QString bigUri;

// Prints what failed and its detail to stderr, then ends the process with status 1, so no
// benchmark goes on after a failed setup step or statement.
void fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail);
    std::exit(1);
}

// Runs scripts/test-postgres.sh with the action and the server folder, forwarding the script's
// output to ours; true only when it ends within 180 s (180000 ms), exits normally and returns 0,
// so a script still running at the limit counts as a failure.
bool runScript(const char* action)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(QUORLAN_SOURCE_DIR "/scripts/test-postgres.sh"), QLatin1String(action), serverFolder});
    return script.waitForFinished(180000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

// The URI leaves the host part empty and names the socket folder read from the server folder's
// "host" file as the host parameter; the folder is percent-encoded so slashes and spaces survive
// the URI, e.g. /tmp/pg a becomes %2Ftmp%2Fpg%20a. No password goes in; libpq takes it from
// PGPASSFILE, which main sets first.
QString uriOf(const QString& database, const QString& role)
{
    QFile host(QDir(serverFolder).filePath(QStringLiteral("host")));
    host.open(QIODevice::ReadOnly);
    const QString folder = QString::fromUtf8(host.readAll()).trimmed();
    return QStringLiteral("postgresql:///%1?host=%2&user=%3")
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(folder)), role);
}

PGconn* connectBare(const QString& uri)
{
    // The byte array must outlive PQconnectdbParams, because values points into it.
    const QByteArray address = uri.toUtf8();
    const char* keywords[] = {"dbname", "client_encoding", nullptr};
    const char* values[] = {address.constData(), "UTF8", nullptr};
    // With expand_dbname set to 1, libpq reads the dbname value as a full connection URI, so its
    // host and user take effect; client_encoding is UTF8 because every text sent here comes from
    // toUtf8 or Latin-1 literals.
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn) != CONNECTION_OK)
        fail("connect", PQerrorMessage(conn));
    return conn;
}

// Accepts both a command status and a row status, so the one helper runs BEGIN and COMMIT as well
// as SELECTs; any rows are discarded.
void execBare(PGconn* conn, const char* text)
{
    PGresult* result = PQexec(conn, text);
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
        fail(text, PQresultErrorMessage(result));
    PQclear(result);
}

// Needs colSlope to colPbi to be exactly eight consecutive columns, one for each entry of texts.
// The region number cycles from 1 to 29: n = 1 gives 2, n = 29 gives 1.
paddock::Record infoRow(const QString& farm, const QString& paddock, int n)
{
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
    // Seven rankings, one for each pathway column from colPrunoff; a reason is written only where
    // the ranking contains "High" (entries 0 and 3), the others get an empty string.
    const char* rankings[] = {" High ", " Low ", " Medium ", "Very High", " Low ", " Low ", " Medium "};
    for (int i = 0; i < 7; ++i) {
        r[std::size_t(paddock::colPrunoff + i)] = QLatin1String(rankings[i]);
        r[std::size_t(paddock::colWhyPrunoff + i)] = QLatin1String(rankings[i]).contains(QLatin1String("High"))
                                                         ? QStringLiteral("Slope,Proximity,Soil type,")
                                                         : QString();
    }
    return r;
}

// The same row with the coded columns set to their own column index mod 4 and rainfall set to 4,
// so the code row carries small numbers where the info row carries texts.
paddock::Record codeRow(const QString& farm, const QString& paddock, int n)
{
    paddock::Record r = infoRow(farm, paddock, n);
    for (int i : {paddock::colSlope, paddock::colShape, paddock::colWaterlogged, paddock::colFeature, paddock::colSoil,
                  paddock::colGroundwater, paddock::colPbi, paddock::colSpt, paddock::colPrate, paddock::colNrate,
                  paddock::colHotspot, paddock::colTiming, paddock::colErate, paddock::colEmethod,
                  paddock::colStockrate, paddock::colPasture})
        r[std::size_t(i)] = qint16(i % 4);
    r[paddock::colRainfall] = qint16(4);
    return r;
}

// Column 0 is left out of the list and read back from RETURNING *, which returns the whole row as
// stored. For two columns a and b this gives "INSERT INTO t (a, b) VALUES ($1, $2) RETURNING *".
std::string insertText(const char* table)
{
    std::string columns;
    std::string values;
    for (int i = 1; i < paddock::columnCount; ++i) {
        columns += std::string(i > 1 ? ", " : "") + paddock::columnNames[std::size_t(i)];
        values += std::string(i > 1 ? ", " : "") + "$" + std::to_string(i);
    }
    return std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + values + ") RETURNING *";
}

// A record's values as libpq takes them, prepared outside the timing.
struct BareRow
{
    std::vector<std::string> texts;
    // Points into texts and is filled only after texts is complete, because a push_back that
    // reallocates texts can move short strings' buffers and leave earlier pointers dangling.
    std::vector<const char*> values;

    explicit BareRow(const paddock::Record& record)
    {
        // Every value goes as text, so an empty or null value is sent as an empty string, not as
        // SQL NULL.
        for (int i = 1; i < paddock::columnCount; ++i)
            texts.push_back(record[std::size_t(i)].toString().toStdString());
        for (const std::string& text : texts)
            values.push_back(text.c_str());
    }
};

// Inserts a row and hands back the row as stored.
PGresult* execInsert(PGconn* conn, const std::string& text, const BareRow& row)
{
    // All parameters are text with no declared types, so the server infers each type from its
    // column; the result is asked for in text format.
    PGresult* result =
        PQexecParams(conn, text.c_str(), int(row.values.size()), nullptr, row.values.data(), nullptr, nullptr, 0);
    // RETURNING * makes a successful insert return rows; the caller owns the result and must
    // PQclear it.
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        fail("insert", PQresultErrorMessage(result));
    return result;
}

// A save as bare libpq would send it: the paddock's lock, both rows, and a SHA-256 of the rows as
// stored kept in the side table, in one transaction.
void bareSave(PGconn* conn, const std::string& infoInsert, const std::string& codeInsert, const BareRow& info,
              const BareRow& code, const char* const lock[2])
{
    // The advisory lock taken next is held until COMMIT, so the lock, both inserts and the side
    // table's row all fall inside this transaction.
    execBare(conn, "BEGIN");
    // The lock key pairs a fixed number with hashtext of farm and paddock joined by chr(31), with
    // NULL taken as '', so two saves of the same paddock queue while saves of other paddocks run
    // on. The lock's result is cleared unchecked.
    PQclear(PQexecParams(conn,
                         "SELECT pg_advisory_xact_lock(1364347982, hashtext(coalesce($1::text, '') || chr(31) || "
                         "coalesce($2::text, '')))",
                         2, nullptr, lock, nullptr, nullptr, 0));
    PGresult* stored[] = {execInsert(conn, infoInsert, info), execInsert(conn, codeInsert, code)};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (PGresult* row : stored) {
        // The digest covers columns 1 onward of the info row, then of the code row, as the server
        // returned them; column 0 is left out of it.
        for (int i = 1; i < paddock::columnCount; ++i)
            hash.addData(QByteArrayView(PQgetvalue(row, 0, i), PQgetlength(row, 0, i)));
    }
    const QByteArray digest = hash.result().toHex();
    // $1 is the code row's column 0, $2 the info row's column 0, $3 the hex digest; the texts stay
    // valid until both results are cleared below.
    const char* check[] = {PQgetvalue(stored[1], 0, 0), PQgetvalue(stored[0], 0, 0), digest.constData()};
    // The WITH step first deletes any row that pairs this info ID with a different code ID; the
    // upsert then keeps one row per codeID, replacing an existing row's infoID and digest.
    PGresult* kept = PQexecParams(conn,
                                  "WITH stale AS (DELETE FROM paddockCheck WHERE infoID = $2 AND codeID <> $1) "
                                  "INSERT INTO paddockCheck (codeID, infoID, digest) VALUES ($1, $2, $3) "
                                  "ON CONFLICT (codeID) DO UPDATE SET infoID = excluded.infoID, "
                                  "digest = excluded.digest",
                                  3, nullptr, check, nullptr, nullptr, 0);
    if (PQresultStatus(kept) != PGRES_COMMAND_OK)
        fail("side table", PQresultErrorMessage(kept));
    PQclear(kept);
    PQclear(stored[0]);
    PQclear(stored[1]);
    // Committing releases the advisory lock.
    execBare(conn, "COMMIT");
}

// The big store's rows, written with COPY: the farm and paddock names hold nothing COPY must escape.
void fillBigStore()
{
    // Both COPYs share one transaction, and fail exits without committing, so the tables are not
    // left half filled by a successful run.
    PGconn* conn = connectBare(bigUri);
    execBare(conn, "BEGIN");
    for (const char* table : {"farmInfo", "farmCode"}) {
        std::string columns;
        for (int i = 1; i < paddock::columnCount; ++i)
            columns += std::string(i > 1 ? ", " : "") + paddock::columnNames[std::size_t(i)];
        // COPY's text format takes tab-separated fields, one line per row, with \N for NULL;
        // column 0 is left out as in insertText.
        PGresult* copy = PQexec(conn, (std::string("COPY ") + table + " (" + columns + ") FROM STDIN").c_str());
        if (PQresultStatus(copy) != PGRES_COPY_IN)
            fail("copy", PQresultErrorMessage(copy));
        PQclear(copy);
        const bool info = std::string(table) == "farmInfo";
        for (int n = 0; n < bigStorePaddocks; ++n) {
            // One farm per paddocksPerFarm paddocks: n = 250 gives "Farm 2" and "Paddock 250", so
            // 100,000 paddocks make 1000 farms.
            const QString farm = QStringLiteral("Farm %1").arg(n / paddocksPerFarm);
            const QString paddock = QStringLiteral("Paddock %1").arg(n);
            const paddock::Record record = info ? infoRow(farm, paddock, n) : codeRow(farm, paddock, n);
            QStringList fields;
            for (int i = 1; i < paddock::columnCount; ++i)
                fields << (record[std::size_t(i)].toString().isEmpty() ? QStringLiteral("\\N")
                                                                       : record[std::size_t(i)].toString());
            const QByteArray line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
            if (PQputCopyData(conn, line.constData(), int(line.size())) != 1)
                fail("copy", PQerrorMessage(conn));
        }
        if (PQputCopyEnd(conn, nullptr) != 1)
            fail("copy end", PQerrorMessage(conn));
        // After PQputCopyEnd the COPY's own result comes first; the next PQgetResult returns null,
        // and taking it leaves the connection ready for the next statement.
        PGresult* result = PQgetResult(conn);
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            fail("copy", PQresultErrorMessage(result));
        PQclear(result);
        PQclear(PQgetResult(conn));
    }
    execBare(conn, "COMMIT");
    // ANALYZE runs after the commit so the planner's statistics reflect the 100,000 rows before
    // any query is timed.
    execBare(conn, "ANALYZE");
    PQfinish(conn);
}

void SaveOnServer(benchmark::State& state)
{
    // Every iteration saves the same two rows, farm Hillview, paddock North, through a store
    // opened afresh for that save.
    store::setLocation(saveUri);
    const paddock::Rows rows{infoRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1),
                             codeRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1)};
    for (auto _ : state)
        store::open()->add(rows);
}
BENCHMARK(SaveOnServer)->Unit(benchmark::kMillisecond);

// The statements a save sends: the schema version on connecting, then the transaction with its lock and
// the side table's row.
void SaveOnServerBareFloor(benchmark::State& state)
{
    // Rows and statement texts are built once outside the timed loop, so each iteration pays only
    // connecting, the schema query, the save and disconnecting.
    const BareRow info(infoRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1));
    const BareRow code(codeRow(QStringLiteral("Hillview"), QStringLiteral("North"), 1));
    const std::string infoInsert = insertText("farmInfo");
    const std::string codeInsert = insertText("farmCode");
    const char* lock[] = {"Hillview", "North"};
    for (auto _ : state) {
        PGconn* conn = connectBare(saveUri);
        execBare(conn, "SELECT version FROM quorlan_schema");
        bareSave(conn, infoInsert, codeInsert, info, code, lock);
        PQfinish(conn);
    }
}
BENCHMARK(SaveOnServerBareFloor)->Unit(benchmark::kMillisecond);

void OpenLoadPaddockOnServer(benchmark::State& state)
{
    store::setLocation(bigUri);
    for (auto _ : state) {
        const std::unique_ptr<PaddockStore> opened = store::open();
        store::checkAndRepair(*opened);
        const QStringList farms = opened->listFarms();
        benchmark::DoNotOptimize(farms.size());
    }
}
BENCHMARK(OpenLoadPaddockOnServer)->Unit(benchmark::kMillisecond);

void OpenLoadPaddockBareFloor(benchmark::State& state)
{
    // One text-array literal holding ten table names, sent as a single parameter; the query
    // returns each table's columns in list order, and the LEFT JOIN gives a named table that does
    // not exist a row with a null column.
    const char* tables[] = {"{farminfo,farmcode,paddockcheck,n_runoff,n_subsurface,n_drainage,n_gaseous,p_runoff,"
                            "p_subsurface,p_drainage}"};
    for (auto _ : state) {
        PGconn* conn = connectBare(bigUri);
        execBare(conn, "SELECT version FROM quorlan_schema");
        PQclear(PQexecParams(conn,
                             "SELECT t.name, a.attname FROM unnest($1::text[]) WITH ORDINALITY AS t(name, n) "
                             "LEFT JOIN pg_attribute a ON a.attrelid = to_regclass(t.name) AND a.attnum > 0 "
                             "AND NOT a.attisdropped ORDER BY t.n, a.attnum",
                             1, nullptr, tables, nullptr, nullptr, 0));
        for (const char* table :
             {"n_runoff", "n_subsurface", "n_drainage", "n_gaseous", "p_runoff", "p_subsurface", "p_drainage"}) {
            // Each value is parsed with strtod so converting the coefficients to numbers is part
            // of the floor.
            PGresult* rows = PQexec(conn, (std::string("SELECT * FROM ") + table + " ORDER BY ID").c_str());
            for (int row = 0; row < PQntuples(rows); ++row) {
                for (int column = 0; column < PQnfields(rows); ++column)
                    benchmark::DoNotOptimize(std::strtod(PQgetvalue(rows, row, column), nullptr));
            }
            PQclear(rows);
        }
        for (int i = 0; i < 2; ++i) {
            // On the big store each pass returns 1000 farm names; NULLS FIRST puts a null name at
            // the head.
            PGresult* farms = PQexec(conn, "SELECT DISTINCT name FROM farmCode ORDER BY name NULLS FIRST");
            for (int row = 0; row < PQntuples(farms); ++row)
                benchmark::DoNotOptimize(PQgetvalue(farms, row, 0));
            PQclear(farms);
        }
        PQfinish(conn);
    }
}
BENCHMARK(OpenLoadPaddockBareFloor)->Unit(benchmark::kMillisecond);

// Each client saves its own paddocks of a farm shared by all; returns the seconds to the last commit.
double concurrentSaves(bool bare)
{
    // Only the store path counts failures, since it catches StoreError; on the bare path fail ends
    // the process at once.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The clock starts before the threads are created, so thread start-up and each client's
    // connection are in the measured time.
    QElapsedTimer clock;
    clock.start();
    for (int client = 0; client < clients; ++client) {
        threads.emplace_back([client, bare, &failures] {
            const QString farm = QStringLiteral("Shared farm");
            if (!bare) {
                // One store per thread, kept for all its saves, so each client works on a single
                // connection.
                PostgresStore store(saveUri);
                for (int n = 0; n < savesPerClient; ++n) {
                    const QString paddock = QStringLiteral("Client %1 paddock %2").arg(client).arg(n);
                    try {
                        store.add({infoRow(farm, paddock, n), codeRow(farm, paddock, n)});
                    } catch (const StoreError&) {
                        ++failures;
                    }
                }
                return;
            }
            PGconn* conn = connectBare(saveUri);
            execBare(conn, "SELECT version FROM quorlan_schema");
            const std::string infoInsert = insertText("farmInfo");
            const std::string codeInsert = insertText("farmCode");
            for (int n = 0; n < savesPerClient; ++n) {
                const QString paddock = QStringLiteral("Client %1 paddock %2").arg(client).arg(n);
                const BareRow info(infoRow(farm, paddock, n));
                const BareRow code(codeRow(farm, paddock, n));
                // The lock array points into these two byte arrays, which must live until bareSave
                // returns.
                const QByteArray farmText = farm.toUtf8();
                const QByteArray paddockText = paddock.toUtf8();
                const char* lock[] = {farmText.constData(), paddockText.constData()};
                bareSave(conn, infoInsert, codeInsert, info, code, lock);
            }
            PQfinish(conn);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read only after every thread has joined, so this is the time to the last commit.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (failures > 0)
        fail("concurrent saves", "some saves failed");
    return seconds;
}

struct ServerFolder
{
    // Runs the script's stop action when main returns normally.
    ~ServerFolder() { runScript("stop"); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    serverFolder = QStringLiteral(QUORLAN_BENCH_PGDIR);
    if (!runScript("start"))
        fail("server", "scripts/test-postgres.sh could not start a server");
    const ServerFolder stopAtTheEnd;
    // Set before the first connection so libpq reads the password from the server folder's pgpass
    // for every connection, those of the client threads included.
    qputenv("PGPASSFILE", QFile::encodeName(QDir(serverFolder).filePath(QStringLiteral("pgpass"))));
    // The admin role, connected to the postgres database, creates the two databases and gives them
    // to quorlan; each CREATE DATABASE goes alone, outside any transaction block.
    PGconn* admin = connectBare(uriOf(QStringLiteral("postgres"), QStringLiteral("quorlan_admin")));
    execBare(admin, "CREATE DATABASE bench_save OWNER quorlan");
    execBare(admin, "CREATE DATABASE bench_big OWNER quorlan");
    PQfinish(admin);
    saveUri = uriOf(QStringLiteral("bench_save"), QStringLiteral("quorlan"));
    bigUri = uriOf(QStringLiteral("bench_big"), QStringLiteral("quorlan"));
    // Both stores are set up before fillBigStore, whose COPY needs farmInfo and farmCode to exist.
    store::initServerStore(saveUri);
    store::initServerStore(bigUri);
    fillBigStore();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct
    {
        const char* ours;
        const char* floor;
        const char* what;
        double target;
    } pairs[] = {
        {"SaveOnServer", "SaveOnServerBareFloor", "server save (both rows)", 1.5},
        {"OpenLoadPaddockOnServer", "OpenLoadPaddockBareFloor", "server Load Paddock opening, 100,000 paddocks", 2.0}};
    for (const auto& pair : pairs) {
        const double ours = reporter.perIteration[pair.ours];
        const double floor = reporter.perIteration[pair.floor];
        // A ratio is printed only when both times are above zero.
        if (ours > 0 && floor > 0)
            std::printf("%s / bare libpq floor: %.2f (target <= %.2f)\n", pair.what, ours / floor, pair.target);
    }

    // The bare run goes first, then the store run, both into bench_save, each making 10,000 saves.
    // For example, 8 s against 5 s prints 1250 saves per second and a ratio of 1.60, above the
    // 1.50 target.
    const double bareSeconds = concurrentSaves(true);
    const double seconds = concurrentSaves(false);
    const int saves = clients * savesPerClient;
    std::printf("%d clients saving %d paddocks each: %.0f saves per second, last commit after %.2f s (bare libpq: "
                "%.0f saves per second, %.2f s)\n",
                clients, savesPerClient, saves / seconds, seconds, saves / bareSeconds, bareSeconds);
    std::printf("%d clients x %d saves / bare libpq floor: %.2f (target <= 1.50)\n", clients, savesPerClient,
                seconds / bareSeconds);
    benchmark::Shutdown();
    return 0;
}
