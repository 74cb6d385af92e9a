/*
 * Keeps the paddock store on a PostgreSQL server. A saved paddock is a pair of rows, one in
 * farmInfo and one in farmCode, matched by farm and paddock names. Each write goes through
 * write(), which gets a live connection (opening a new one and rechecking the schema version after
 * a loss) and runs the work in a retried transaction. Writers first take transaction-scoped
 * advisory locks on the names involved, in sorted order. They then change rows and record a
 * SHA-256 digest of the pair in paddockCheck, computed from the rows the server returned. Readers
 * compare that digest with the rows to label each pair Intact, Altered or Incomplete.
 * overwritePair and removePair lock the rows again and compare digests before changing anything.
 * check, summary and the store namespace's functions verify, create or upgrade the schema.
 */
#include "postgresstore.h"

#include "coefficientcheck.h"
#include "farmpairs.h"
#include "pairdigest.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <limits>

using namespace paddock;

namespace {

const char* const tableInfo = "farmInfo";
const char* const tableCode = "farmCode";

// Rows read at a time when every saved paddock is handed over one by one.
constexpr int pageRows = 1000;

// The advisory locks of this program, apart from any other program's on the same database: 'QRLN'.
constexpr const char* lockPaddockSql = "SELECT pg_advisory_xact_lock(1364347982, hashtext(coalesce($1::text, '') || "
                                       "chr(31) || coalesce($2::text, '')))";

// Every column from colName on, so the ID column is left out and the server assigns it.
QString writtenColumns()
{
    QStringList names;
    for (int i = colName; i < columnCount; ++i)
        names << QLatin1String(columnNames[std::size_t(i)]);
    return names.join(QStringLiteral(", "));
}

// $i takes position i of the record.
QString insertSql(const char* table)
{
    QStringList values;
    for (int i = colName; i < columnCount; ++i)
        values << QStringLiteral("$%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), writtenColumns(), values.join(QStringLiteral(", ")));
}

// $i takes position i of the record; $43 is the ID of the row to rewrite.
QString updateSql(const char* table)
{
    QStringList assignments;
    for (int i = colName; i < columnCount; ++i)
        assignments << QStringLiteral("%1 = $%2").arg(QLatin1String(columnNames[std::size_t(i)])).arg(i);
    // The ID placeholder comes after every field placeholder. rewriteRow binds it by adding the ID
    // after recordParams' values.
    return QStringLiteral("UPDATE %1 SET %2 WHERE ID = $%3")
        .arg(QLatin1String(table), assignments.join(QStringLiteral(", ")))
        .arg(columnCount);
}

pg::Params recordParams(const Record& record)
{
    pg::Params params;
    for (int i = colName; i < columnCount; ++i)
        params.add(record[std::size_t(i)]);
    return params;
}

// The record in the columns of a row from `first` on.
Record readRecord(const pg::Result& result, int row, int first = 0)
{
    Record record;
    // Takes at most columnCount columns, starting at first. Later columns are ignored, such as
    // pairsSql's digest and info columns when first is 0. A narrower result leaves the rest of the
    // record as null QVariants.
    const int columns = std::min(result.columns() - first, columnCount);
    for (int i = 0; i < columns; ++i)
        record[std::size_t(i)] = result.value(row, first + i);
    return record;
}

QStringList texts(const pg::Result& result)
{
    QStringList list;
    list.reserve(result.rows());
    for (int row = 0; row < result.rows(); ++row)
        list << (result.isNull(row, 0) ? QString() : result.text(row, 0));
    return list;
}

// The rows of a paddock's names, $1 and $2, found through the index on the joined names.
const char* const samePaddock =
    "(name || chr(31) || paddock) = ($1::text || chr(31) || $2::text) AND name = $1 AND paddock = $2";

// The ID of the first row (lowest ID) with these names.
std::optional<qint64> firstId(pg::Connection& connection, const char* table, const QString& farm,
                              const QString& paddockName)
{
    // The condition compares the joined names so the server can use its index on them, and the
    // separate equalities confirm each name. A NULL farm or paddock name matches no row.
    const pg::Result result = connection.exec(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID LIMIT 1")
                                                  .arg(QLatin1String(table), QLatin1String(samePaddock)),
                                              {farm, paddockName});
    if (result.rows() == 0)
        return std::nullopt;
    return result.integer(0, 0);
}

// Every write to a paddock holds this lock until its transaction ends.
void lockPaddock(pg::Connection& connection, const QString& farm, const QString& paddockName)
{
    // pg_advisory_xact_lock waits until no other transaction holds the same key, then holds it to
    // this transaction's end. Keys come from hashtext of the joined names, so two different
    // paddocks can share a key. They then only wait for each other.
    connection.exec(QLatin1String(lockPaddockSql), {farm, paddockName});
}

using Names = std::pair<QString, QString>;

// The locks of several paddocks, always taken in the same order so that two writers never wait for
// each other's.
void lockPaddocks(pg::Connection& connection, std::vector<Names> names)
{
    // Info and code usually carry the same names, so duplicates are locked once. Sorting gives
    // every transaction the same lock order, so two writers cannot each hold a lock the other
    // needs.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const auto& [farm, paddockName] : names)
        lockPaddock(connection, farm, paddockName);
}

Names namesOf(const Record& record)
{
    return {record[colName].toString(), record[colPaddock].toString()};
}

void lockPair(pg::Connection& connection, const Rows& rows)
{
    lockPaddocks(connection, {namesOf(rows.info), namesOf(rows.code)});
}

// The row as stored, as the store gives it back.
Record insertRow(pg::Connection& connection, const char* table, const Record& record)
{
    // RETURNING * hands back the row as stored, with its new ID and the server's conversions, so
    // the digest describes what the store actually holds.
    return readRecord(connection.exec(insertSql(table) + QStringLiteral(" RETURNING *"), recordParams(record)), 0);
}

// A write by ID must touch exactly its row; anything else means the store changed behind the locks.
void expectOneRow(const pg::Result& result, const pg::Connection& connection, const QString& what)
{
    if (result.affected() != 1)
        throw pg::Error(
            StoreErrorKind::Conflict,
            QStringLiteral("%1 did not change exactly one row in the store %2.").arg(what, connection.location()));
}

// The row as stored, as the store gives it back.
Record rewriteRow(pg::Connection& connection, const char* table, const Record& record, qint64 id)
{
    pg::Params params = recordParams(record);
    params.add(id);
    // The values bind the fields in order and then the ID, as updateSql numbers them.
    const pg::Result result = connection.exec(updateSql(table) + QStringLiteral(" RETURNING *"), params);
    expectOneRow(result, connection, QStringLiteral("Overwriting the %1 row of the paddock").arg(QLatin1String(table)));
    return readRecord(result, 0);
}

// Deletes the row and hands it back whole, ID included, as it was when deleted.
Record takeRow(pg::Connection& connection, const char* table, qint64 id)
{
    const pg::Result result =
        connection.exec(QStringLiteral("DELETE FROM %1 WHERE ID = $1 RETURNING *").arg(QLatin1String(table)), {id});
    expectOneRow(result, connection, QStringLiteral("Deleting the %1 row of the paddock").arg(QLatin1String(table)));
    return readRecord(result, 0);
}

// Inserts a whole row with its own ID, as stored. An ID that another row holds now is refused, and
// the transaction with it: the caller puts back everything or nothing.
Record putBack(pg::Connection& connection, const char* table, const Record& record)
{
    const qint64 id = record[colID].toLongLong();
    // The ID is parameter $1 and the fields follow from $2, matching the column list "ID,
    // writtenColumns".
    pg::Params params{id};
    for (int i = colName; i < columnCount; ++i)
        params.add(record[std::size_t(i)]);
    QStringList values;
    for (int i = 0; i < columnCount; ++i)
        values << QStringLiteral("$%1").arg(i + 1);
    const pg::Result result =
        connection.exec(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3) ON CONFLICT (ID) DO "
                                       "NOTHING RETURNING *")
                            .arg(QLatin1String(table), writtenColumns(), values.join(QStringLiteral(", "))),
                        params);
    if (result.rows() != 1)
        throw pg::Error(StoreErrorKind::Conflict,
                        QStringLiteral("The paddock \"%1\" of the farm \"%2\" cannot be put back: its place (ID %3 "
                                       "in %4) has been taken by another row.")
                            .arg(record[colPaddock].toString(), record[colName].toString())
                            .arg(id)
                            .arg(QLatin1String(table)));
    return readRecord(result, 0);
}

// Moves the table's ID counter past `id` when it is not there already. The counter only ever moves
// forward, so a row deleted and not yet put back keeps its ID to itself.
void raiseIdCounter(pg::Connection& connection, const char* table, qint64 id)
{
    // pg_get_serial_sequence finds the sequence behind the table's id column.
    // pg_sequence_last_value is NULL before the first nextval, so it counts as 0. Example: counter
    // at 120 and ID 97 put back: no change. ID 130 put back: setval(…, 130), and the next insert
    // gets 131.
    connection.exec(QStringLiteral("SELECT setval(s.seq, $1) FROM (SELECT pg_get_serial_sequence($2, 'id') AS seq) s "
                                   "WHERE $1 > coalesce(pg_sequence_last_value(s.seq::regclass), 0)"),
                    {id, QString::fromLatin1(table).toLower()});
}

// Keeps the digest of the pair as it now stands, from the rows the server gave back on writing them;
// a row of the side table that named the same farmInfo row for another farmCode row is stale.
PairVersion recordPair(pg::Connection& connection, const Record& info, const Record& code)
{
    // Example: paddockCheck holds (codeID 5, infoID 9). Writing farmInfo 9 with farmCode 12
    // deletes that row and inserts (12, 9). A second write of the same pair then only updates
    // infoID and digest on codeID 12.
    const PairVersion version{info[colID].toLongLong(), code[colID].toLongLong(), store::pairDigest(info, code)};
    connection.exec(QStringLiteral("WITH stale AS (DELETE FROM paddockCheck WHERE infoID = $2 AND codeID <> $1) "
                                   "INSERT INTO paddockCheck (codeID, infoID, digest) VALUES ($1, $2, $3) "
                                   "ON CONFLICT (codeID) DO UPDATE SET infoID = excluded.infoID, "
                                   "digest = excluded.digest"),
                    {version.codeId, version.infoId, QString::fromLatin1(version.digest)});
    return version;
}

void forgetPair(pg::Connection& connection, qint64 infoId, qint64 codeId)
{
    // take passes 0 as infoId when the paddock had no farmInfo row.
    connection.exec(QStringLiteral("DELETE FROM paddockCheck WHERE codeID = $1 OR infoID = $2"), {codeId, infoId});
}

// Saved pairs with what the side table knows of them, in one statement (so from one state of the
// store): the farmCode row (columns 0 to 42), the digest kept for it (43) and the farmInfo row (44 on),
// the one the side table names or else the first with the same names. `where` selects the farmCode rows.
QString pairsSql(const QString& where)
{
    // The first branch follows the farmInfo row that paddockCheck names. The second runs only when
    // the farmCode row has no paddockCheck row, and falls back to the lowest-ID farmInfo row with
    // the same names. A check row naming a farmInfo row that is gone yields neither, so the
    // columns from 44 on come back NULL.
    return QStringLiteral("SELECT c.*, k.digest, i.* FROM farmCode c "
                          "LEFT JOIN paddockCheck k ON k.codeID = c.ID "
                          "LEFT JOIN LATERAL (SELECT f.* FROM farmInfo f WHERE f.ID = k.infoID "
                          "UNION ALL (SELECT f.* FROM farmInfo f WHERE k.codeID IS NULL "
                          "AND (f.name || chr(31) || f.paddock) = (c.name || chr(31) || c.paddock) "
                          "AND f.name = c.name AND f.paddock = c.paddock ORDER BY f.ID LIMIT 1)) i ON true WHERE %1")
        .arg(where);
}

// c.* fills columns 0 to columnCount − 1, so the digest comes next, and i.* starts after it.
constexpr int digestColumn = columnCount;
constexpr int infoColumn = columnCount + 1;

SavedPair pairAt(const pg::Result& result, int row)
{
    SavedPair pair;
    pair.rows.code = readRecord(result, row);
    pair.version.codeId = pair.rows.code[colID].toLongLong();
    // A NULL here means the lateral join found no farmInfo row. The info record then stays empty
    // and infoId stays 0.
    if (!result.isNull(row, infoColumn)) {
        pair.rows.info = readRecord(result, row, infoColumn);
        pair.version.infoId = pair.rows.info[colID].toLongLong();
    }
    // Computed even without an info row, over the empty record, the same way lockAndCompare
    // computes it.
    pair.version.digest = store::pairDigest(pair.rows.info, pair.rows.code);
    const QByteArray kept = result.isNull(row, digestColumn) ? QByteArray() : result.text(row, digestColumn).toLatin1();
    // No farmInfo row makes the pair Incomplete. With no kept digest, the check keeps SavedPair's
    // default. Otherwise an equal digest means Intact and a different one Altered.
    if (pair.version.infoId == 0)
        pair.check = PairCheck::Incomplete;
    else if (!kept.isEmpty())
        pair.check = kept == pair.version.digest ? PairCheck::Intact : PairCheck::Altered;
    return pair;
}

std::optional<Record> lockedRow(pg::Connection& connection, const char* table, qint64 id)
{
    // FOR UPDATE holds the row lock until the transaction ends, so no other writer can change or
    // delete the row before this transaction's own write.
    const pg::Result result =
        connection.exec(QStringLiteral("SELECT * FROM %1 WHERE ID = $1 FOR UPDATE").arg(QLatin1String(table)), {id});
    if (result.rows() == 0)
        return std::nullopt;
    return readRecord(result, 0);
}

// Whether the pair is still as it was read, with its rows locked until the transaction ends. The
// paddock locks of the names the rows have now (and of `also`, the names about to be written) are
// taken first, in the order every writer takes them; the row locks then make the comparison and the
// write one step: no other transaction can change or delete the rows in between.
PairWrite lockAndCompare(pg::Connection& connection, const PairVersion& expected, const std::vector<Names>& also)
{
    // The names are read from the rows as they stand now, since they may have changed since the
    // pair was read. Those are the paddock locks that other writers to these rows take.
    const pg::Result names =
        connection.exec(QStringLiteral("SELECT name, paddock FROM farmCode WHERE ID = $1 UNION ALL "
                                       "SELECT name, paddock FROM farmInfo WHERE ID = $2"),
                        {expected.codeId, expected.infoId});
    std::vector<Names> locks = also;
    for (int row = 0; row < names.rows(); ++row)
        locks.emplace_back(names.text(row, 0), names.text(row, 1));
    lockPaddocks(connection, locks);
    const std::optional<Record> code = lockedRow(connection, tableCode, expected.codeId);
    // A pair read without its farmInfo row is compared with an empty record in its place, as
    // pairAt hashed it.
    const std::optional<Record> info =
        expected.infoId == 0 ? std::optional<Record>(Record{}) : lockedRow(connection, tableInfo, expected.infoId);
    if (!info || !code)
        return PairWrite::Gone;
    // Gone when either row has been deleted. Changed when both exist but their digest differs from
    // the one read.
    return store::pairDigest(*info, *code) == expected.digest ? PairWrite::Done : PairWrite::Changed;
}

// The rows of a coefficient table as the check reads them.
class ServerTableRows : public store::CoefficientTableRows
{
public:
    // Fetches the whole table at once, in ID order. m_row starts before the first row, so the
    // first next() moves to row 0 and returns false for an empty table.
    ServerTableRows(pg::Connection& connection, const QString& table)
        : m_result(connection.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table)))
    {}
    bool next() override { return ++m_row < m_result.rows(); }
    int columnCount() const override { return m_result.columns(); }
    qint64 id() const override { return m_result.integer(m_row, 0); }
    bool isNumber(int position) const override
    {
        // A position counts as a number only if its column has a numeric type and this row's value
        // there is not NULL.
        return m_result.isNumber(position) && !m_result.isNull(m_row, position);
    }
    double real(int position) const override { return m_result.real(m_row, position); }
    QString text(int position) const override { return m_result.text(m_row, position); }

private:
    pg::Result m_result;
    int m_row = -1;
};

QString resourceText(const QString& name)
{
    // Read from the program's Qt resources under ":/data/".
    QFile file(QStringLiteral(":/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's %1 is missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// The tables of a store in the order the schema makes them, with the number of columns each must have
// at least: every paddock column, and every coefficient a score reads.
std::vector<std::pair<QString, int>> storeTables()
{
    // Lower-case names, because unquoted identifiers are folded to lower case and to_regclass and
    // pg_attribute see them that way.
    std::vector<std::pair<QString, int>> tables{{QStringLiteral("farminfo"), columnCount},
                                                {QStringLiteral("farmcode"), columnCount},
                                                {QStringLiteral("paddockcheck"), 3}};
    for (Pathway pathway : calculationOrder)
        tables.emplace_back(coefficientTable(pathway), lastCoefficientPosition(pathway) + 1);
    return tables;
}

// What the store's tables lack, each in a sentence; nothing for a complete store.
QStringList missingParts(pg::Connection& connection)
{
    QStringList names;
    for (const auto& table : storeTables())
        names << table.first;
    const pg::Result columns =
        connection.exec(QStringLiteral("SELECT t.name, a.attname FROM unnest($1::text[]) WITH ORDINALITY AS t(name, n) "
                                       "LEFT JOIN pg_attribute a ON a.attrelid = to_regclass(t.name) AND a.attnum > 0 "
                                       "AND NOT a.attisdropped ORDER BY t.n, a.attnum"),
                        {QStringLiteral("{%1}").arg(names.join(QLatin1Char(',')))});
    QHash<QString, QStringList> found;
    for (int row = 0; row < columns.rows(); ++row) {
        // Indexing found creates the entry even for a table with no columns, which then holds an
        // empty list.
        QStringList& list = found[columns.text(row, 0)];
        if (!columns.isNull(row, 1))
            list << columns.text(row, 1);
    }
    QStringList problems;
    for (const auto& [table, needed] : storeTables()) {
        const QStringList& present = found[table];
        if (present.isEmpty()) {
            problems << QStringLiteral("the table %1 is missing").arg(table);
            continue;
        }
        bool misplaced = false;
        // Column names are checked in order only for tables that need columnCount columns, both
        // paddock tables among them. At most the columns present are compared, and the check stops
        // at the first name out of place.
        for (int i = 0; needed == columnCount && i < std::min(int(present.size()), columnCount) && !misplaced; ++i) {
            misplaced = present[i].compare(QLatin1String(columnNames[std::size_t(i)]), Qt::CaseInsensitive) != 0;
            if (misplaced)
                problems << QStringLiteral("the table %1 holds %2 where its column %3 belongs")
                                .arg(table, present[i], QLatin1String(columnNames[std::size_t(i)]));
        }
        // Skipped once a column is out of place, so each table gets at most one sentence. Example:
        // a table that needs 10 columns and has 8 in place gives "has 8 columns; it needs 10".
        if (!misplaced && present.size() < needed)
            problems << QStringLiteral("the table %1 has %2 columns; it needs %3")
                            .arg(table)
                            .arg(present.size())
                            .arg(needed);
    }
    return problems;
}

} // namespace

PostgresStore::PostgresStore(QString uri)
    : m_uri(std::move(uri))
{}

PostgresStore::~PostgresStore() = default;

QString PostgresStore::location() const
{
    return pg::redacted(m_uri);
}

pg::Connection& PostgresStore::connection()
{
    // A lost connection is dropped. A new one is kept only after its schema version checks out, so
    // a failed check leaves nothing stored, and the next call tries again.
    if (m_connection && m_connection->broken())
        m_connection.reset();
    if (!m_connection) {
        auto connection = std::make_unique<pg::Connection>(m_uri);
        store::checkServerSchema(*connection);
        m_connection = std::move(connection);
    }
    return *m_connection;
}

void PostgresStore::write(const std::function<void(pg::Connection&)>& work)
{
    pg::Connection& db = connection();
    // inTransaction may run the lambda more than once, which is why the writers below reset their
    // captured results at the start of each run.
    pg::inTransaction(db, [&] { work(db); });
}

std::optional<Record> PostgresStore::findFarmCode(const QString& farm, const QString& paddockName)
{
    // The lowest-ID farmCode row with these names, as loadPair picks it.
    const pg::Result result = connection().exec(
        QStringLiteral("SELECT * FROM farmCode WHERE %1 ORDER BY ID LIMIT 1").arg(QLatin1String(samePaddock)),
        {farm, paddockName});
    if (result.rows() == 0)
        return std::nullopt;
    return readRecord(result, 0);
}

bool PostgresStore::farmInfoExists(const QString& farm, const QString& paddockName)
{
    return firstId(connection(), tableInfo, farm, paddockName).has_value();
}

void PostgresStore::add(const Rows& rows)
{
    // Nothing checks for a pair already saved under these names, so a second add saves a second
    // pair beside the first.
    write([&](pg::Connection& db) {
        lockPair(db, rows);
        const Record info = insertRow(db, tableInfo, rows.info);
        recordPair(db, info, insertRow(db, tableCode, rows.code));
    });
}

AddAllCounts PostgresStore::addAll(const std::vector<Rows>& paddocks, DuplicatePolicy policy)
{
    AddAllCounts counts;
    write([&](pg::Connection& db) {
        // Reset because a retried transaction runs this lambda again from the start.
        counts = {};
        // SHARE ROW EXCLUSIVE conflicts with itself and with the locks that INSERT, UPDATE and
        // DELETE take. Other writers therefore wait until this transaction ends, and its lookups
        // stay true for its own inserts.
        db.execute(QStringLiteral("LOCK TABLE farmInfo, farmCode IN SHARE ROW EXCLUSIVE MODE"));
        for (const Rows& rows : paddocks) {
            const QString farm = rows.info[colName].toString();
            const QString paddockName = rows.info[colPaddock].toString();
            std::optional<qint64> infoId;
            std::optional<qint64> codeId;
            // With DuplicatePolicy::Add, nothing is looked up, so every pair is inserted even when
            // its names exist.
            if (policy != DuplicatePolicy::Add) {
                infoId = firstId(db, tableInfo, farm, paddockName);
                codeId = firstId(db, tableCode, farm, paddockName);
            }
            if ((infoId || codeId) && policy == DuplicatePolicy::Skip) {
                ++counts.skipped;
                continue;
            }
            // Overwrite rewrites whichever side exists and inserts the missing one. stored[0] is
            // the farmInfo row and stored[1] the farmCode row, in the tuple order.
            if (infoId || codeId) {
                Record stored[2];
                int i = 0;
                for (const auto& [table, record, id] :
                     {std::tuple{tableInfo, &rows.info, infoId}, std::tuple{tableCode, &rows.code, codeId}})
                    stored[i++] = id ? rewriteRow(db, table, *record, *id) : insertRow(db, table, *record);
                recordPair(db, stored[0], stored[1]);
                ++counts.overwritten;
                continue;
            }
            const Record info = insertRow(db, tableInfo, rows.info);
            recordPair(db, info, insertRow(db, tableCode, rows.code));
            ++counts.added;
        }
    });
    return counts;
}

bool PostgresStore::overwrite(const QString& farm, const QString& paddockName, const Rows& rows)
{
    bool done = false;
    write([&](pg::Connection& db) {
        done = false;
        lockPaddock(db, farm, paddockName);
        const std::optional<qint64> infoId = firstId(db, tableInfo, farm, paddockName);
        const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddockName);
        // Returns false, writing nothing, unless both a farmInfo and a farmCode row carry these
        // names.
        if (!infoId || !codeId)
            return;
        const Record info = rewriteRow(db, tableInfo, rows.info, *infoId);
        recordPair(db, info, rewriteRow(db, tableCode, rows.code, *codeId));
        done = true;
    });
    return done;
}

QStringList PostgresStore::listFarms()
{
    // NULLS FIRST puts a NULL farm name first, and texts keeps it as a null QString.
    return texts(connection().exec(QStringLiteral("SELECT DISTINCT name FROM farmCode ORDER BY name NULLS FIRST")));
}

QStringList PostgresStore::listPaddocks(const QString& farm)
{
    return texts(connection().exec(
        QStringLiteral("SELECT paddock FROM farmCode WHERE name = $1 ORDER BY paddock NULLS FIRST, ID"), {farm}));
}

bool PostgresStore::remove(const QString& farm, const QString& paddockName)
{
    return take(farm, paddockName).has_value();
}

std::optional<RemovedPaddock> PostgresStore::take(const QString& farm, const QString& paddockName)
{
    std::optional<RemovedPaddock> removed;
    write([&](pg::Connection& db) {
        removed.reset();
        lockPaddock(db, farm, paddockName);
        const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddockName);
        // A paddock counts as saved only through its farmCode row. A farmInfo row without one is
        // neither removed nor returned.
        if (!codeId)
            return;
        const std::optional<qint64> infoId = firstId(db, tableInfo, farm, paddockName);
        // The deleted rows come back whole, IDs included, so restore can put them back in their
        // old places.
        removed.emplace(RemovedPaddock{takeRow(db, tableCode, *codeId), std::nullopt});
        if (infoId)
            removed->info = takeRow(db, tableInfo, *infoId);
        forgetPair(db, infoId.value_or(0), *codeId);
    });
    return removed;
}

void PostgresStore::restore(const std::vector<RemovedPaddock>& removed)
{
    if (removed.empty())
        return;
    // The names are gathered once, outside the retried lambda, because they depend only on the
    // removed rows.
    std::vector<Names> names;
    for (const RemovedPaddock& paddock : removed) {
        names.push_back(namesOf(paddock.code));
        if (paddock.info)
            names.push_back(namesOf(*paddock.info));
    }
    write([&](pg::Connection& db) {
        lockPaddocks(db, names);
        qint64 lastCode = 0;
        qint64 lastInfo = 0;
        for (const RemovedPaddock& paddock : removed) {
            // A taken ID makes putBack throw, which rolls back the whole restore: all of the
            // paddocks come back, or none.
            const Record code = putBack(db, tableCode, paddock.code);
            lastCode = std::max(lastCode, code[colID].toLongLong());
            if (!paddock.info)
                continue;
            const Record info = putBack(db, tableInfo, *paddock.info);
            lastInfo = std::max(lastInfo, info[colID].toLongLong());
            // The pair is whole again: its digest is kept as for any pair written.
            recordPair(db, info, code);
        }
        // Moves the counters past the largest ID put back, so later inserts never draw an ID a
        // restored row now holds. lastInfo stays 0 when no restored paddock had a farmInfo row.
        raiseIdCounter(db, tableCode, lastCode);
        if (lastInfo != 0)
            raiseIdCounter(db, tableInfo, lastInfo);
    });
}

void PostgresStore::forEachSaved(const QString& farm, const std::function<void(const Record& code)>& visit)
{
    // Page by page after the last ID seen, so that `visit` may use the store between two pages.
    const QString select =
        farm.isNull()
            ? QStringLiteral("SELECT * FROM farmCode WHERE ID > $1 ORDER BY ID LIMIT %1").arg(pageRows)
            : QStringLiteral("SELECT * FROM farmCode WHERE ID > $1 AND name = $2 ORDER BY ID LIMIT %1").arg(pageRows);
    // Starting below every ID, each page continues after the last ID seen. Example: 2500 rows give
    // pages of 1000, 1000 and 500, and the short page ends the loop. A table holding exactly 1000
    // rows costs one more query, which returns an empty page.
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        pg::Params params{last};
        if (!farm.isNull())
            params.add(farm);
        // Each page is its own statement outside any transaction, so rows that visit adds or
        // removes between pages may or may not be seen.
        const pg::Result page = connection().exec(select, params);
        for (int row = 0; row < page.rows(); ++row) {
            const Record record = readRecord(page, row);
            last = page.integer(row, colID);
            visit(record);
        }
        if (page.rows() < pageRows)
            return;
    }
}

std::optional<SavedPair> PostgresStore::loadPair(const QString& farm, const QString& paddockName)
{
    const pg::Result result =
        connection().exec(pairsSql(QStringLiteral("c.ID = (SELECT ID FROM farmCode WHERE %1 ORDER BY ID LIMIT 1)")
                                       .arg(QLatin1String(samePaddock))),
                          {farm, paddockName});
    if (result.rows() == 0)
        return std::nullopt;
    return pairAt(result, 0);
}

std::vector<SavedPair> PostgresStore::listPairs(const QString& farm)
{
    // In the order of listPaddocks.
    const pg::Result result =
        connection().exec(pairsSql(QStringLiteral("c.name = $1 ORDER BY c.paddock NULLS FIRST, c.ID")), {farm});
    std::vector<SavedPair> pairs;
    pairs.reserve(std::size_t(result.rows()));
    for (int row = 0; row < result.rows(); ++row)
        pairs.push_back(pairAt(result, row));
    return pairs;
}

PairWrite PostgresStore::overwritePair(const PairVersion& expected, const Rows& rows, PairVersion* written)
{
    PairWrite outcome = PairWrite::Gone;
    PairVersion version;
    write([&](pg::Connection& db) {
        // A pair without its farmInfo row is never overwritten, as by overwrite().
        outcome = expected.infoId == 0 ? PairWrite::Gone
                                       : lockAndCompare(db, expected, {namesOf(rows.info), namesOf(rows.code)});
        if (outcome != PairWrite::Done)
            return;
        const Record info = rewriteRow(db, tableInfo, rows.info, expected.infoId);
        version = recordPair(db, info, rewriteRow(db, tableCode, rows.code, expected.codeId));
    });
    // Filled only after write has returned, that is after the commit succeeded.
    if (outcome == PairWrite::Done && written)
        *written = version;
    return outcome;
}

PairWrite PostgresStore::removePair(const PairVersion& expected, RemovedPaddock* removed)
{
    PairWrite outcome = PairWrite::Gone;
    RemovedPaddock deleted;
    write([&](pg::Connection& db) {
        // No farmInfo row in expected is allowed here: the comparison then covers the farmCode row
        // and an empty record.
        outcome = lockAndCompare(db, expected, {});
        if (outcome != PairWrite::Done)
            return;
        deleted = {takeRow(db, tableCode, expected.codeId), std::nullopt};
        if (expected.infoId != 0)
            deleted.info = takeRow(db, tableInfo, expected.infoId);
        forgetPair(db, expected.infoId, expected.codeId);
    });
    // Moved out only after the commit succeeded, so a failed removal reports nothing as removed.
    if (outcome == PairWrite::Done && removed)
        *removed = std::move(deleted);
    return outcome;
}

std::vector<SavedPaddockRows> PostgresStore::farmRows(const QString& farm)
{
    pg::Connection& db = connection();
    std::vector<SavedPaddockRows> pairs;
    // Both tables from one snapshot: a save committed between the two reads is seen in neither.
    pg::inTransaction(
        db,
        [&] {
            const pg::Result codes =
                db.exec(QStringLiteral("SELECT * FROM farmCode WHERE name = $1 ORDER BY ID"), {farm});
            const pg::Result infos =
                db.exec(QStringLiteral("SELECT * FROM farmInfo WHERE name = $1 ORDER BY ID"), {farm});
            // paired receives every farmCode row in ID order, then every farmInfo row under its
            // paddock name, with a null QString for a NULL name. pairs is reassigned on each
            // attempt.
            store::FarmPairs paired(codes.rows(), infos.rows());
            for (int row = 0; row < codes.rows(); ++row) {
                paired.nextCode() = readRecord(codes, row);
                paired.codeRead();
            }
            for (int row = 0; row < infos.rows(); ++row)
                paired.nextInfo(infos.isNull(row, colPaddock) ? QString() : infos.text(row, colPaddock)) =
                    readRecord(infos, row);
            pairs = paired.take();
        },
        "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    return pairs;
}

std::vector<Record> PostgresStore::reportRows()
{
    // Every farmInfo row, newest ID first.
    const pg::Result result = connection().exec(QStringLiteral("SELECT * FROM farmInfo ORDER BY ID DESC"));
    std::vector<Record> rows;
    rows.reserve(std::size_t(result.rows()));
    for (int row = 0; row < result.rows(); ++row)
        rows.push_back(readRecord(result, row));
    return rows;
}

std::optional<CoefficientRow> PostgresStore::coefficientRow(Pathway pathway, int regionNo)
{
    const QString table = coefficientTable(pathway);
    pg::Connection& db = connection();
    std::optional<pg::Result> result;
    try {
        // The failure is thrown again with the table named, keeping the kind and SQLSTATE of the
        // original error.
        result.emplace(db.exec(QStringLiteral("SELECT * FROM %1 WHERE ID = $1 LIMIT 1").arg(table), {regionNo}));
    } catch (const pg::Error& error) {
        throw pg::Error(
            error.kind(),
            QStringLiteral("The coefficient table %1 cannot be read from the store.\n%2").arg(table, error.message()),
            error.sqlState());
    }
    if (result->rows() == 0)
        return std::nullopt;

    const int last = lastCoefficientPosition(pathway);
    // A row must reach the last position a score reads.
    if (result->columns() <= last)
        throw StoreError(StoreErrorKind::NotAStore,
                         QStringLiteral("The coefficient table %1 has %2 columns; it needs at least %3.")
                             .arg(table)
                             .arg(result->columns())
                             .arg(last + 1));
    CoefficientRow row;
    row.values.assign(std::size_t(last) + 1, 0.0);
    // Positions 0 and 1 are left at 0.0 and not checked.
    for (int position = 2; position <= last; ++position) {
        // The quoted value is the column's text, which is empty for a NULL.
        if (!result->isNumber(position) || result->isNull(0, position))
            throw StoreError(StoreErrorKind::NotAStore,
                             QStringLiteral("The coefficient table %1 holds \"%2\" at position %3 for region %4, "
                                            "where a number must be.")
                                 .arg(table, result->text(0, position))
                                 .arg(position)
                                 .arg(regionNo));
        row.values[std::size_t(position)] = result->real(0, position);
        // A value no coefficient can hold ranks the paddock wrongly without any sign; refuse instead.
        const QString problem = coefficientValueProblem(row[position]);
        if (!problem.isEmpty())
            throw StoreError(StoreErrorKind::Damaged,
                             QStringLiteral("The coefficient table %1 holds %2 at position %3 for region %4, which %5: "
                                            "the store's coefficients are damaged, and Quorlan does not rank with "
                                            "them.\nThe paddock store %6 is on a server: its database administrator "
                                            "can restore the coefficient tables there.")
                                 .arg(table)
                                 .arg(row[position])
                                 .arg(position)
                                 .arg(regionNo)
                                 .arg(problem, location()));
    }
    return row;
}

bool PostgresStore::check()
{
    pg::Connection& db = connection();
    // Missing tables and columns are checked first, so the coefficient check reads only tables
    // that exist with their columns.
    const QStringList problems = missingParts(db);
    if (!problems.isEmpty())
        throw StoreError(StoreErrorKind::NotAStore,
                         QStringLiteral("The paddock store %1 is not complete on its server: %2. A store on a server "
                                        "is not repaired by Quorlan; its database administrator can restore it from "
                                        "a backup.")
                             .arg(location(), problems.join(QStringLiteral("; "))));
    const QStringList coefficients =
        store::coefficientProblems([&db](const QString& table) -> std::unique_ptr<store::CoefficientTableRows> {
            return std::make_unique<ServerTableRows>(db, table);
        });
    if (!coefficients.isEmpty())
        throw StoreError(StoreErrorKind::Damaged,
                         QStringLiteral("The coefficient tables of the paddock store %1 are damaged: %2. Quorlan does "
                                        "not rank with them, and a store on a server is not repaired by Quorlan; its "
                                        "database administrator can restore them from a backup.")
                             .arg(location(), coefficients.join(QStringLiteral("; "))));
    // A final read of the farm names confirms farmCode can be queried. The method returns true or
    // throws.
    listFarms();
    return true;
}

RepairReport PostgresStore::repair()
{
    // Always throws: a server-side store cannot be repaired from here.
    throw StoreError(
        StoreErrorKind::Other,
        QStringLiteral("The paddock store %1 is on a server, which looks after its own files: Quorlan checks "
                       "it there but does not repair it. Its database administrator can restore it from "
                       "a backup.")
            .arg(location()));
}

PostgresStore::Summary PostgresStore::summary()
{
    // check() comes first, so the counts run only on a complete store whose coefficients are
    // sound.
    check();
    QStringList counts{QStringLiteral("(SELECT count(*) FROM farmInfo)"),
                       QStringLiteral("(SELECT count(*) FROM farmCode)")};
    QStringList coefficientCounts;
    for (Pathway pathway : calculationOrder)
        coefficientCounts << QStringLiteral("(SELECT count(*) FROM %1)").arg(coefficientTable(pathway));
    const pg::Result result =
        connection().exec(QStringLiteral("SELECT (SELECT version FROM quorlan_schema), %1, %2")
                              .arg(counts.join(QStringLiteral(", ")), coefficientCounts.join(QStringLiteral(" + "))));
    Summary summary;
    summary.schemaVersion = int(result.integer(0, 0));
    summary.farmInfoRows = result.integer(0, 1);
    summary.farmCodeRows = result.integer(0, 2);
    summary.coefficientRows = result.integer(0, 3);
    return summary;
}

namespace store {

void checkServerSchema(pg::Connection& connection)
{
    std::optional<pg::Result> version;
    try {
        version.emplace(connection.exec(QStringLiteral("SELECT version FROM quorlan_schema")));
    } catch (const pg::Error& error) {
        // 42P01 is undefined_table: without quorlan_schema, the database holds no store. Every
        // other error passes through unchanged.
        if (error.sqlState() != "42P01")
            throw;
        throw pg::Error(StoreErrorKind::NotAStore,
                        QStringLiteral("The database %1 holds no Quorlan paddock store. \"quorlan-cli init-store "
                                       "--store %1\" makes one there.")
                            .arg(connection.location()),
                        error.sqlState());
    }
    // A table with zero rows, or with several, counts as version 0.
    const int found = version->rows() == 1 ? int(version->integer(0, 0)) : 0;
    if (found == serverSchemaVersion)
        return;
    throw pg::Error(
        StoreErrorKind::NotAStore,
        QStringLiteral("The paddock store %1 has schema version %2, and this Quorlan works with schema "
                       "version %3 only. %4")
            .arg(connection.location(), QString::number(found), QString::number(serverSchemaVersion),
                 found > serverSchemaVersion ? QStringLiteral("It was made by a newer Quorlan: use that one.")
                 : found == 1 ? QStringLiteral("It was made by an older Quorlan and has not been upgraded: "
                                               "\"quorlan-cli init-store --store %1\" upgrades it, keeping "
                                               "its paddocks.")
                                    .arg(connection.location())
                              : QStringLiteral("It was made by an older Quorlan and has not been upgraded.")));
}

bool serverHasStoreTables(pg::Connection& connection)
{
    QStringList names{QStringLiteral("quorlan_schema")};
    for (const auto& table : storeTables())
        names << table.first;
    const pg::Result found = connection.exec(QStringLiteral("SELECT count(*) FROM unnest($1::text[]) AS t(name) "
                                                            "WHERE to_regclass(t.name) IS NOT NULL"),
                                             {QStringLiteral("{%1}").arg(names.join(QLatin1Char(',')))});
    // True if any one of the tables exists, so even a single leftover table stops initStore from
    // creating the schema.
    return found.integer(0, 0) > 0;
}

void createServerTables(pg::Connection& connection)
{
    // The whole script goes through execute, which accepts several statements.
    connection.execute(resourceText(QStringLiteral("schema-postgresql.sql")));
}

namespace {

// The version of a store of an older schema that this program can upgrade; 0 for any other.
int olderSchemaVersion(pg::Connection& connection)
{
    // The boolean comes back in text format as "t" or "f".
    if (connection.exec(QStringLiteral("SELECT to_regclass('quorlan_schema') IS NULL")).text(0, 0) ==
        QLatin1String("t"))
        return 0;
    const pg::Result found = connection.exec(QStringLiteral("SELECT max(version) FROM quorlan_schema"));
    const int version = found.isNull(0, 0) ? 0 : int(found.integer(0, 0));
    // Only version 1 can be upgraded. Every other version, or an empty table, gives 0.
    return version == 1 ? version : 0;
}

// From version 1: the side table of saved pairs, as the schema makes it. The pairs already saved
// stay unchecked until they are next written, as in a store file made before the table.
void upgradeServerTables(pg::Connection& connection, int from)
{
    const QString schema = resourceText(QStringLiteral("schema-postgresql.sql"));
    // The slice runs from the CREATE TABLE to the first ";" after the start of the
    // paddockCheck_info index, so both statements are run together.
    const qsizetype start = schema.indexOf(QLatin1String("CREATE TABLE paddockCheck"));
    const qsizetype end = schema.indexOf(QLatin1String("CREATE INDEX paddockCheck_info"));
    if (from != 1 || start < 0 || end < 0)
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's schema-postgresql.sql lacks the table "
                                                               "paddockCheck."));
    connection.execute(schema.mid(start, schema.indexOf(QLatin1Char(';'), end) + 1 - start));
    // Every row of quorlan_schema is set to the current version, which the next checkServerSchema
    // expects.
    connection.exec(QStringLiteral("UPDATE quorlan_schema SET version = $1"), {serverSchemaVersion});
}

} // namespace

ServerInit initServerStore(const QString& uri)
{
    pg::Connection connection(uri);
    const pg::Result encoding = connection.exec(QStringLiteral("SHOW server_encoding"));
    // The check runs before any transaction, and the encoding must be exactly "UTF8".
    if (encoding.text(0, 0) != QLatin1String("UTF8"))
        throw StoreError(StoreErrorKind::Other,
                         QStringLiteral("The database %1 keeps its texts as %2; a paddock store needs UTF8. Create the "
                                        "database with ENCODING 'UTF8'.")
                             .arg(connection.location(), encoding.text(0, 0)));
    ServerInit made;
    made.location = connection.location();
    pg::inTransaction(connection, [&] {
        // No other init-store may be making the same store meanwhile.
        connection.exec(QStringLiteral("SELECT pg_advisory_xact_lock(1364347982, 0)"));
        if (serverHasStoreTables(connection)) {
            // An upgrade returns from the lambda, and inTransaction then commits it. Any throw
            // below rolls everything back, so nothing is changed.
            if (const int older = olderSchemaVersion(connection)) {
                upgradeServerTables(connection, older);
                made.upgradedFrom = older;
                return;
            }
            try {
                // Throws unless the store is at the current version. Either way an error leaves
                // the database unchanged.
                checkServerSchema(connection);
            } catch (const pg::Error& error) {
                throw StoreError(StoreErrorKind::NotAStore,
                                 QStringLiteral("The database %1 already holds tables of a paddock store; nothing was "
                                                "changed.\n%2")
                                     .arg(connection.location(), error.message()));
            }
            throw StoreError(StoreErrorKind::Other,
                             QStringLiteral("The database %1 already holds a paddock store "
                                            "(schema version %2); nothing was changed.")
                                 .arg(connection.location(), QString::number(serverSchemaVersion)));
        }
        createServerTables(connection);
        connection.execute(resourceText(QStringLiteral("coefficients.sql")));
        QStringList counts;
        for (Pathway pathway : calculationOrder)
            counts << QStringLiteral("(SELECT count(*) FROM %1)").arg(coefficientTable(pathway));
        // The total number of rows that coefficients.sql loaded into all the coefficient tables
        // together.
        made.coefficientRows =
            connection.exec(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + "))).integer(0, 0);
    });
    return made;
}

} // namespace store
