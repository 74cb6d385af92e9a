/*
 * Keeps saved paddocks in one SQLite file, each as a pair of a farmInfo row and a farmCode row
 * with the same farm and paddock names. Each write runs in one write transaction that writes the
 * rows and then recordPair, which reads them back and keeps their digest in paddockCheck; any
 * failure rolls all of it back. pairOf hands readers a PairVersion, and overwritePair and
 * removePair compare it inside their own write transaction before changing anything. The
 * connection opens on first use and is dropped before a repair; the store namespace at the end
 * picks this store or the server one by location.
 */
#include "sqlitestore.h"

#include "coefficientcheck.h"
#include "farmpairs.h"
#include "pairdigest.h"
#include "postgresstore.h"
#include "storefile.h"
#include "storelocation.h"
#include "storerepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <array>
#include <limits>
#include <sqlite3.h>

using namespace paddock;

namespace {

const char* const tableInfo = "farmInfo";
const char* const tableCode = "farmCode";

// "name, paddock, ..., whynemission": the columns a save writes, in their positions 1 to 42.
QString writtenColumns()
{
    QStringList names;
    for (int i = colName; i < columnCount; ++i)
        names << QLatin1String(columnNames[std::size_t(i)]);
    return names.join(QStringLiteral(", "));
}

// Parameters are numbered as record positions, ?1 up to ?42, so bindRecord serves insert and
// update alike; the ID column is left out, SQLite assigns it and lastInsertId() reads it back.
QString insertSql(const char* table)
{
    QStringList values;
    for (int i = colName; i < columnCount; ++i)
        values << QStringLiteral("?%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(QLatin1String(table), writtenColumns(), values.join(QStringLiteral(", ")));
}

// Parameter ?i takes position i of the record; ?43 is the ID of the row to rewrite.
QString updateSql(const char* table)
{
    // Example: "UPDATE farmCode SET name = ?1, paddock = ?2, ... WHERE ID = ?43;".
    QStringList assignments;
    for (int i = colName; i < columnCount; ++i)
        assignments << QStringLiteral("%1 = ?%2").arg(QLatin1String(columnNames[std::size_t(i)])).arg(i);
    return QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?%3;")
        .arg(QLatin1String(table), assignments.join(QStringLiteral(", ")))
        .arg(columnCount);
}

void bindRecord(sql::Statement& statement, const Record& record)
{
    // Position 0, the ID, is never bound here: an insert leaves it to SQLite and an update binds
    // it separately at columnCount.
    for (int i = colName; i < columnCount; ++i)
        statement.bind(i, record[std::size_t(i)]);
}

// The ID of the first row (lowest ID, the order the store returns them in) with these names.
std::optional<qint64> firstId(sql::Connection& connection, const char* table, const QString& farm,
                              const QString& paddock)
{
    sql::Statement select(connection, QStringLiteral("SELECT ID FROM %1 WHERE name = ?1 AND paddock = ?2 "
                                                     "ORDER BY ID LIMIT 1;")
                                          .arg(QLatin1String(table)));
    select.bind(1, farm).bind(2, paddock);
    if (!select.next())
        return std::nullopt;
    return select.integer(0);
}

void runOnce(sql::Statement& statement)
{
    // Steps once; whether a row came back does not matter for INSERT, UPDATE or DELETE, and a
    // failure throws from next().
    statement.next();
}

// A write that must touch exactly one row; anything else means the store changed under us.
void expectOneRow(sql::Connection& connection, const QString& what)
{
    // The SQLite code is a general one, so the kind is given as Conflict explicitly; kindOf would
    // make it Other.
    if (connection.changes() != 1)
        throw sql::Error(
            SQLITE_ERROR, StoreErrorKind::Conflict,
            QStringLiteral("%1 did not change exactly one row in the store %2.").arg(what, connection.path()));
}

// The whole row with this ID, ID included.
Record rowWithId(sql::Connection& connection, const char* table, qint64 id)
{
    // Unlike rowById, a missing row throws: callers ask for an ID they found earlier in the same
    // transaction.
    sql::Statement select(connection, QStringLiteral("SELECT * FROM %1 WHERE ID = ?;").arg(QLatin1String(table)));
    select.bind(1, id);
    if (!select.next())
        throw sql::Error(SQLITE_ERROR, StoreErrorKind::Conflict,
                         QStringLiteral("The %1 row %2 vanished from the store %3.")
                             .arg(QLatin1String(table))
                             .arg(id)
                             .arg(connection.path()));
    return readRecord(select);
}

// Inserts a whole row, ID included, refusing to take an ID that another row holds now.
void putBack(sql::Connection& connection, const char* table, const Record& record)
{
    // Position 0 is the ID; looking for it first gives a message naming the paddock instead of a
    // constraint failure from the insert.
    const qint64 id = record[colID].toLongLong();
    sql::Statement taken(connection, QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?;").arg(QLatin1String(table)));
    taken.bind(1, id);
    if (taken.next())
        throw sql::Error(SQLITE_CONSTRAINT, StoreErrorKind::Conflict,
                         QStringLiteral("The paddock \"%1\" of the farm \"%2\" cannot be put back: its place (ID %3 "
                                        "in %4) has been taken by another row.")
                             .arg(record[colPaddock].toString(), record[colName].toString())
                             .arg(id)
                             .arg(QLatin1String(table)));
    QStringList values;
    // Here ?i+1 takes position i: ?1 is the ID and ?2 the name, matching the column list "ID,
    // name, paddock, ...".
    for (int i = 0; i < columnCount; ++i)
        values << QStringLiteral("?%1").arg(i + 1);
    sql::Statement insert(connection,
                          QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3);")
                              .arg(QLatin1String(table), writtenColumns(), values.join(QStringLiteral(", "))));
    for (int i = 0; i < columnCount; ++i)
        insert.bind(i + 1, record[std::size_t(i)]);
    runOnce(insert);
}

std::optional<Record> rowById(sql::Connection& connection, const char* table, qint64 id)
{
    sql::Statement select(connection, QStringLiteral("SELECT * FROM %1 WHERE ID = ?1;").arg(QLatin1String(table)));
    select.bind(1, id);
    if (!select.next())
        return std::nullopt;
    return readRecord(select);
}

void updateRow(sql::Connection& connection, const char* table, const Record& record, qint64 id)
{
    sql::Statement update(connection, updateSql(table));
    bindRecord(update, record);
    update.bind(columnCount, id);
    runOnce(update);
    expectOneRow(connection, QStringLiteral("Overwriting the %1 row of the paddock").arg(QLatin1String(table)));
}

void deleteRow(sql::Connection& connection, const char* table, qint64 id)
{
    sql::Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE ID = ?;").arg(QLatin1String(table)));
    remove.bind(1, id);
    runOnce(remove);
    expectOneRow(connection, QStringLiteral("Deleting the %1 row of the paddock").arg(QLatin1String(table)));
}

// Stores made before the side table existed get it with their first write.
bool hasPairChecks(sql::Connection& connection)
{
    // Looks in the schema table, because a query on paddockCheck itself would fail to prepare on a
    // store without it.
    sql::Statement select(connection, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                                     "name = 'paddockCheck';"));
    return select.next();
}

// Keeps the digest of the pair as it now stands in the store. Read back rather than taken from what
// was bound, so that it holds the values after the columns' own conversions.
PairVersion recordPair(sql::Connection& connection, qint64 infoId, qint64 codeId)
{
    // pairCheckSql() runs first, so the side table is in place before the writes below.
    connection.execute(store::pairCheckSql());
    const std::optional<Record> info = rowById(connection, tableInfo, infoId);
    const std::optional<Record> code = rowById(connection, tableCode, codeId);
    if (!info || !code)
        throw sql::Error(
            SQLITE_ERROR, StoreErrorKind::Conflict,
            QStringLiteral("The paddock just written cannot be read back from the store %1.").arg(connection.path()));
    const PairVersion version{infoId, codeId, store::pairDigest(*info, *code)};
    // Each infoID is kept with one codeID: an entry pairing this farmInfo row with another
    // farmCode row is dropped first, and INSERT OR REPLACE replaces any entry the table's
    // constraints find in conflict with this one.
    sql::Statement stale(connection, QStringLiteral("DELETE FROM paddockCheck WHERE infoID = ?1 AND codeID <> ?2;"));
    stale.bind(1, infoId).bind(2, codeId);
    runOnce(stale);
    sql::Statement keep(
        connection,
        QStringLiteral("INSERT OR REPLACE INTO paddockCheck (codeID, infoID, digest) VALUES (?1, ?2, ?3);"));
    // Kept as Latin-1 text and read back by pairOf with toLatin1(), so the two digests compare
    // byte for byte.
    keep.bind(1, codeId).bind(2, infoId).bind(3, QString::fromLatin1(version.digest));
    runOnce(keep);
    return version;
}

void forgetPair(sql::Connection& connection, qint64 infoId, qint64 codeId)
{
    // A store without the side table has no entries to drop.
    if (!hasPairChecks(connection))
        return;
    sql::Statement forget(connection, QStringLiteral("DELETE FROM paddockCheck WHERE codeID = ?1 OR infoID = ?2;"));
    forget.bind(1, codeId).bind(2, infoId);
    runOnce(forget);
}

// The pair of a farmCode row: the farmInfo row the side table names, or else the first farmInfo row
// with the same names; and whether both still give the digest kept for them.
SavedPair pairOf(sql::Connection& connection, const Record& code, bool checks)
{
    SavedPair pair;
    pair.rows.code = code;
    pair.version.codeId = code[colID].toLongLong();
    std::optional<qint64> infoId;
    QByteArray kept;
    if (checks) {
        sql::Statement select(connection, QStringLiteral("SELECT infoID, digest FROM paddockCheck WHERE codeID = ?1;"));
        select.bind(1, pair.version.codeId);
        if (select.next()) {
            infoId = select.integer(0);
            kept = select.text(1).toLatin1();
        }
    }
    // The name fallback runs only when the side table has no entry. Example: the entry names
    // infoID 7 and row 7 is gone: rowById finds nothing, version.infoId stays 0 and the pair is
    // Incomplete, even if another farmInfo row has the same names.
    if (!infoId)
        infoId = firstId(connection, tableInfo, code[colName].toString(), code[colPaddock].toString());
    if (infoId) {
        if (const std::optional<Record> info = rowById(connection, tableInfo, *infoId)) {
            pair.rows.info = *info;
            pair.version.infoId = *infoId;
        }
    }
    // The digest is taken even for an Incomplete pair, over an empty info record, so compare can
    // match it later.
    pair.version.digest = store::pairDigest(pair.rows.info, pair.rows.code);
    if (pair.version.infoId == 0)
        pair.check = PairCheck::Incomplete;
    else if (!kept.isEmpty())
        pair.check = kept == pair.version.digest ? PairCheck::Intact : PairCheck::Altered;
    return pair;
}

// Whether the pair is still as it was read.
PairWrite compare(sql::Connection& connection, const PairVersion& expected)
{
    // An infoId of 0 stands for a pair read without its farmInfo row and is compared as an empty
    // Record, as pairOf digested it. A missing row gives Gone; both present with another digest
    // give Changed.
    const std::optional<Record> code = rowById(connection, tableCode, expected.codeId);
    const std::optional<Record> info =
        expected.infoId == 0 ? std::optional<Record>(Record{}) : rowById(connection, tableInfo, expected.infoId);
    if (!info || !code)
        return PairWrite::Gone;
    return store::pairDigest(*info, *code) == expected.digest ? PairWrite::Done : PairWrite::Changed;
}

// Reads the rows of a farm. Most texts repeat from row to row (the entry texts of the answers, the
// rankings, state and region): each column keeps the few texts it has met and hands the same string
// out again instead of decoding a new one, which is most of the cost of reading a large farm.
class FarmReader
{
public:
    void read(const sql::Statement& statement, Record& record)
    {
        // Columns past the Record's size are ignored, and positions the result lacks are left as
        // they are.
        const int columns = std::min(statement.columnCount(), columnCount);
        for (int i = 0; i < columns; ++i)
            record[std::size_t(i)] = value(statement, i);
    }

    QVariant value(const sql::Statement& statement, int column)
    {
        sqlite3_stmt* stmt = statement.handle();
        // Only texts are cached; numbers and NULLs are cheap to read and go through
        // Statement::value.
        if (sqlite3_column_type(stmt, column) != SQLITE_TEXT)
            return statement.value(column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const QByteArrayView bytes(text, sqlite3_column_bytes(stmt, column));
        Column& seen = m_columns[std::size_t(column)];
        // Example: in the paddock column each row brings a new name, so after 64 misses that
        // column is no longer searched, and its first 8 names stay in known. A column with at most
        // 8 distinct texts decodes each text once.
        if (seen.misses < missLimit) {
            for (const Known& k : seen.known) {
                if (k.utf8 == bytes)
                    return k.text;
            }
            ++seen.misses;
        }
        QVariant decoded(QString::fromUtf8(bytes));
        // A copy of the cached QVariant shares its string with it, so a repeated text costs no new
        // allocation.
        if (seen.known.size() < knownLimit)
            seen.known.push_back({bytes.toByteArray(), decoded});
        return decoded;
    }

private:
    struct Known
    {
        QByteArray utf8;
        QVariant text;
    };
    // A column whose texts keep missing (the paddock names) is no longer looked up.
    struct Column
    {
        std::vector<Known> known;
        int misses = 0;
    };
    static constexpr std::size_t knownLimit = 8;
    static constexpr int missLimit = 64;
    std::array<Column, columnCount> m_columns;
};

qint64 countOf(sql::Connection& connection, const char* table, const QString& farm)
{
    // Both counts go to FarmPairs before any row is read.
    sql::Statement count(connection,
                         QStringLiteral("SELECT count(*) FROM %1 WHERE name = ?1;").arg(QLatin1String(table)));
    count.bind(1, farm);
    return count.next() ? count.integer(0) : 0;
}

QString farmSelectSql(const char* table)
{
    return QStringLiteral("SELECT * FROM %1 WHERE name = ?1 ORDER BY ID;").arg(QLatin1String(table));
}

// The rows of one farm as pairs, each row read in place.
std::vector<SavedPaddockRows> readFarm(sql::Connection& connection, const QString& farm)
{
    // Runs inside farmRows' read transaction, so the counts and both selects see one state of the
    // file.
    store::FarmPairs pairs(countOf(connection, tableCode, farm), countOf(connection, tableInfo, farm));
    FarmReader reader;
    sql::Statement codes(connection, farmSelectSql(tableCode));
    codes.bind(1, farm);
    while (codes.next()) {
        reader.read(codes, pairs.nextCode());
        pairs.codeRead();
    }
    sql::Statement infos(connection, farmSelectSql(tableInfo));
    infos.bind(1, farm);
    while (infos.next())
        reader.read(infos, pairs.nextInfo(reader.value(infos, colPaddock).toString()));
    return pairs.take();
}

} // namespace

Record readRecord(const sql::Statement& statement)
{
    // Positions beyond the statement's columns keep the values a new Record starts with; columns
    // beyond the Record are ignored.
    Record record;
    const int columns = std::min(statement.columnCount(), columnCount);
    for (int i = 0; i < columns; ++i)
        record[std::size_t(i)] = statement.value(i);
    return record;
}

SqliteStore::SqliteStore(QString path)
    : m_path(std::move(path))
{}

QString SqliteStore::location() const
{
    return QDir::toNativeSeparators(m_path);
}

sql::Connection& SqliteStore::connection()
{
    // Only the per-user store is made here; any other missing path is left for openStoreFile to
    // report.
    if (!m_connection) {
        // The per-user store is the program's to make: on first use, or after the user removed it.
        if (m_path == store::userStorePath() && !QFileInfo::exists(m_path))
            store::createStoreFile(m_path);
        m_connection.emplace(store::openStoreFile(m_path));
    }
    return *m_connection;
}

std::optional<Record> SqliteStore::findFarmCode(const QString& farm, const QString& paddock)
{
    sql::Statement select(connection(), QStringLiteral("SELECT * FROM farmCode where name=? and paddock=?;"));
    select.bind(1, farm).bind(2, paddock);
    if (!select.next())
        return std::nullopt;
    return readRecord(select);
}

bool SqliteStore::farmInfoExists(const QString& farm, const QString& paddock)
{
    return firstId(connection(), tableInfo, farm, paddock).has_value();
}

void SqliteStore::add(const Rows& rows)
{
    sql::Connection& db = connection();
    // Both inserts and the digest share one write transaction, so a throw from either insert or
    // recordPair leaves no half pair. ids[0] is the farmInfo ID and ids[1] the farmCode ID, the
    // order recordPair takes.
    sql::Transaction transaction(db);
    qint64 ids[2] = {0, 0};
    int i = 0;
    for (const auto& [table, record] : {std::pair{tableInfo, &rows.info}, std::pair{tableCode, &rows.code}}) {
        sql::Statement insert(db, insertSql(table));
        bindRecord(insert, *record);
        runOnce(insert);
        ids[i++] = db.lastInsertId();
    }
    recordPair(db, ids[0], ids[1]);
    transaction.commit();
}

namespace {

// The statements an addAll runs for one table, each prepared once.
struct TableWriter
{
    // Each statement is prepared once per import and reset before each use, instead of compiling
    // three statements per paddock.
    TableWriter(sql::Connection& db, const char* name)
        : table(name)
        , insert(db, insertSql(name))
        , update(db, updateSql(name))
        , first(db, QStringLiteral("SELECT ID FROM %1 WHERE name = ?1 AND paddock = ?2 ORDER BY ID LIMIT 1;")
                        .arg(QLatin1String(name)))
    {}

    std::optional<qint64> firstId(const QString& farm, const QString& paddockName)
    {
        // reset() also clears the bindings, so both names are bound again each time.
        first.reset();
        first.bind(1, farm).bind(2, paddockName);
        return first.next() ? std::optional<qint64>(first.integer(0)) : std::nullopt;
    }

    qint64 add(sql::Connection& db, const Record& record)
    {
        insert.reset();
        bindRecord(insert, record);
        runOnce(insert);
        return db.lastInsertId();
    }

    void rewrite(sql::Connection& db, const Record& record, qint64 id)
    {
        update.reset();
        bindRecord(update, record);
        update.bind(columnCount, id);
        runOnce(update);
        expectOneRow(db, QStringLiteral("Overwriting the %1 row of the paddock").arg(QLatin1String(table)));
    }

    const char* table;
    sql::Statement insert;
    sql::Statement update;
    sql::Statement first;
};

} // namespace

AddAllCounts SqliteStore::addAll(const std::vector<Rows>& paddocks, DuplicatePolicy policy)
{
    // One write transaction for the whole import: a failure on any paddock rolls back every
    // paddock before it too.
    sql::Connection& db = connection();
    sql::Transaction transaction(db);
    TableWriter info(db, tableInfo);
    TableWriter code(db, tableCode);
    AddAllCounts counts;
    for (const Rows& rows : paddocks) {
        const QString farm = rows.info[colName].toString();
        const QString paddockName = rows.info[colPaddock].toString();
        std::optional<qint64> infoId;
        std::optional<qint64> codeId;
        // Under DuplicatePolicy::Add no lookup is made, so a paddock whose names exist is inserted
        // as one more pair.
        if (policy != DuplicatePolicy::Add) {
            infoId = info.firstId(farm, paddockName);
            codeId = code.firstId(farm, paddockName);
        }
        // A match in either table counts as a duplicate.
        if ((infoId || codeId) && policy == DuplicatePolicy::Skip) {
            ++counts.skipped;
            continue;
        }
        if (infoId || codeId) {
            qint64 ids[2] = {0, 0};
            int i = 0;
            // Each half is rewritten where it exists and inserted where not. Example: farmInfo has
            // row 5 for the names and farmCode has none: row 5 is rewritten, a farmCode row is
            // added with a new ID, recordPair(5, that ID) keeps the digest, and it counts as
            // overwritten.
            for (const auto& [writer, record, id] :
                 {std::tuple{&info, &rows.info, infoId}, std::tuple{&code, &rows.code, codeId}}) {
                if (id)
                    writer->rewrite(db, *record, *id);
                ids[i++] = id ? *id : writer->add(db, *record);
            }
            recordPair(db, ids[0], ids[1]);
            ++counts.overwritten;
            continue;
        }
        // The farmInfo row is inserted before the farmCode row, as in add().
        const qint64 newInfo = info.add(db, rows.info);
        recordPair(db, newInfo, code.add(db, rows.code));
        ++counts.added;
    }
    // The lookups stop on their first row without stepping to the end of their result; resetting
    // them ends those reads before COMMIT.
    info.first.reset();
    code.first.reset();
    transaction.commit();
    return counts;
}

bool SqliteStore::overwrite(const QString& farm, const QString& paddock, const Rows& rows)
{
    sql::Connection& db = connection();
    sql::Transaction transaction(db);
    // Both halves must exist; returning false leaves the transaction uncommitted, and the
    // destructor rolls it back with nothing written.
    const std::optional<qint64> infoId = firstId(db, tableInfo, farm, paddock);
    const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddock);
    if (!infoId || !codeId)
        return false;
    updateRow(db, tableInfo, rows.info, *infoId);
    updateRow(db, tableCode, rows.code, *codeId);
    recordPair(db, *infoId, *codeId);
    transaction.commit();
    return true;
}

QStringList SqliteStore::listFarms()
{
    // Farms come from farmCode only, so a farm that has only farmInfo rows is not listed.
    sql::Statement select(connection(), QStringLiteral("SELECT DISTINCT name FROM farmCode;"));
    QStringList farms;
    while (select.next())
        farms << select.text(0);
    return farms;
}

QStringList SqliteStore::listPaddocks(const QString& farm)
{
    sql::Statement select(connection(), QStringLiteral("SELECT paddock FROM farmCode where name=?;"));
    select.bind(1, farm);
    QStringList paddocks;
    while (select.next())
        paddocks << select.text(0);
    return paddocks;
}

bool SqliteStore::remove(const QString& farm, const QString& paddock)
{
    // remove is take with the rows thrown away, so both run the same transaction and checks.
    return take(farm, paddock).has_value();
}

std::optional<RemovedPaddock> SqliteStore::take(const QString& farm, const QString& paddock)
{
    sql::Connection& db = connection();
    sql::Transaction transaction(db);
    // farmCode decides: names with a farmInfo row but no farmCode row give nullopt and delete
    // nothing.
    const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddock);
    if (!codeId)
        return std::nullopt;
    const std::optional<qint64> infoId = firstId(db, tableInfo, farm, paddock);
    // Both rows are read whole, IDs included, before they are deleted, so restore can put them
    // back in the same places.
    RemovedPaddock removed{rowWithId(db, tableCode, *codeId), std::nullopt};
    if (infoId)
        removed.info = rowWithId(db, tableInfo, *infoId);
    deleteRow(db, tableCode, *codeId);
    if (infoId)
        deleteRow(db, tableInfo, *infoId);
    forgetPair(db, infoId.value_or(0), *codeId);
    transaction.commit();
    return removed;
}

void SqliteStore::restore(const std::vector<RemovedPaddock>& removed)
{
    sql::Connection& db = connection();
    sql::Transaction transaction(db);
    // All paddocks go back in one transaction: one ID already taken throws Conflict and none is
    // put back. A paddock without its farmInfo row is put back alone and gets no digest entry.
    for (const RemovedPaddock& paddock : removed) {
        putBack(db, tableCode, paddock.code);
        if (!paddock.info)
            continue;
        putBack(db, tableInfo, *paddock.info);
        // The pair is whole again: its digest is kept as for any pair written.
        recordPair(db, paddock.info->at(colID).toLongLong(), paddock.code[colID].toLongLong());
    }
    transaction.commit();
}

void SqliteStore::forEachSaved(const QString& farm, const std::function<void(const Record& code)>& visit)
{
    // A null farm selects every farm; rows are handed to visit one at a time, in ID order, as they
    // are read.
    sql::Statement select(connection(), farm.isNull() ? QStringLiteral("SELECT * FROM farmCode ORDER BY ID;")
                                                      : QStringLiteral("SELECT * FROM farmCode WHERE name = ?1 "
                                                                       "ORDER BY ID;"));
    if (!farm.isNull())
        select.bind(1, farm);
    while (select.next())
        visit(readRecord(select));
}

std::optional<SavedPair> SqliteStore::loadPair(const QString& farm, const QString& paddock)
{
    sql::Connection& db = connection();
    // A read transaction, so firstId, rowById and pairOf see one state while another program
    // writes.
    sql::Transaction transaction(db, sql::Transaction::Read);
    const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddock);
    if (!codeId)
        return std::nullopt;
    const std::optional<Record> code = rowById(db, tableCode, *codeId);
    if (!code)
        return std::nullopt;
    return pairOf(db, *code, hasPairChecks(db));
}

std::vector<SavedPair> SqliteStore::listPairs(const QString& farm)
{
    sql::Connection& db = connection();
    sql::Transaction transaction(db, sql::Transaction::Read);
    const bool checks = hasPairChecks(db);
    // The same selection as listPaddocks, so that the pairs come in the order of its names.
    sql::Statement select(db, QStringLiteral("SELECT * FROM farmCode where name=?;"));
    select.bind(1, farm);
    // Every farmCode row is collected before the first pairOf runs its own statements on the same
    // connection.
    std::vector<Record> codes;
    while (select.next())
        codes.push_back(readRecord(select));
    std::vector<SavedPair> pairs;
    for (const Record& code : codes)
        pairs.push_back(pairOf(db, code, checks));
    return pairs;
}

PairWrite SqliteStore::overwritePair(const PairVersion& expected, const Rows& rows, PairVersion* written)
{
    sql::Connection& db = connection();
    // The write transaction holds the store from its BEGIN IMMEDIATE, so no other writer can
    // change the pair between compare() and the updates.
    sql::Transaction transaction(db);
    // A pair without its farmInfo row is never overwritten, as by overwrite().
    const PairWrite found = expected.infoId == 0 ? PairWrite::Gone : compare(db, expected);
    if (found != PairWrite::Done)
        return found;
    updateRow(db, tableInfo, rows.info, expected.infoId);
    updateRow(db, tableCode, rows.code, expected.codeId);
    const PairVersion version = recordPair(db, expected.infoId, expected.codeId);
    transaction.commit();
    // written is filled only after the commit; a Changed or Gone answer leaves it untouched.
    if (written)
        *written = version;
    return PairWrite::Done;
}

PairWrite SqliteStore::removePair(const PairVersion& expected, RemovedPaddock* removed)
{
    sql::Connection& db = connection();
    sql::Transaction transaction(db);
    // Unlike overwritePair, a pair read without its farmInfo row can be removed: an infoId of 0
    // deletes only the farmCode row.
    const PairWrite found = compare(db, expected);
    if (found != PairWrite::Done)
        return found;
    if (removed) {
        *removed = {rowWithId(db, tableCode, expected.codeId), std::nullopt};
        if (expected.infoId != 0)
            removed->info = rowWithId(db, tableInfo, expected.infoId);
    }
    deleteRow(db, tableCode, expected.codeId);
    if (expected.infoId != 0)
        deleteRow(db, tableInfo, expected.infoId);
    forgetPair(db, expected.infoId, expected.codeId);
    transaction.commit();
    return PairWrite::Done;
}

std::vector<Record> SqliteStore::reportRows()
{
    // The same query and order as store::readReportRows, but on this store's open connection.
    sql::Statement select(connection(), QStringLiteral("SELECT * FROM farmInfo order by ID desc;"));
    std::vector<Record> rows;
    while (select.next())
        rows.push_back(readRecord(select));
    return rows;
}

std::vector<SavedPaddockRows> SqliteStore::farmRows(const QString& farm)
{
    sql::Connection& db = connection();
    // Both tables are read inside one read transaction, so from one state of the file.
    db.execute(QStringLiteral("BEGIN;"));
    std::vector<SavedPaddockRows> pairs;
    try {
        pairs = readFarm(db, farm);
        db.execute(QStringLiteral("COMMIT;"));
    } catch (...) {
        // The rollback's own result is ignored, so the exception rethrown is the first one.
        sqlite3_exec(db.handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    return pairs;
}

std::optional<CoefficientRow> SqliteStore::coefficientRow(Pathway pathway, int regionNo)
{
    const QString table = coefficientTable(pathway);
    const QString query = coefficientQuery(table, regionNo);
    std::optional<sql::Statement> statement;
    try {
        // Preparing fails when the table is missing; the Error is thrown again naming the table,
        // with the same SQLite code and so the same kind.
        statement.emplace(connection(), query);
    } catch (const sql::Error& error) {
        throw sql::Error(
            error.code(),
            QStringLiteral("The coefficient table %1 cannot be read from the store.\n%2").arg(table, error.message()));
    }
    // No row for the region is not an error: the caller gets nullopt.
    if (!statement->next())
        return std::nullopt;

    const int last = lastCoefficientPosition(pathway);
    // Example: a last position of 20 needs 21 columns, 0 to 20; a table of 20 columns throws
    // NotAStore.
    if (statement->columnCount() <= last)
        throw StoreError(StoreErrorKind::NotAStore,
                         QStringLiteral("The coefficient table %1 has %2 columns; it needs at least %3.")
                             .arg(table)
                             .arg(statement->columnCount())
                             .arg(last + 1));
    CoefficientRow row;
    row.values.assign(std::size_t(last) + 1, 0.0);
    // Positions 0 and 1 are not read and stay 0.0. Each position from 2 to last must be stored as
    // a number, so the text "1.5" is refused rather than converted.
    for (int position = 2; position <= last; ++position) {
        if (!statement->isNumber(position))
            throw StoreError(StoreErrorKind::NotAStore,
                             QStringLiteral("The coefficient table %1 holds \"%2\" at position %3 for region %4, "
                                            "where a number must be.")
                                 .arg(table, statement->text(position))
                                 .arg(position)
                                 .arg(regionNo));
        row.values[std::size_t(position)] = statement->real(position);
        // A value no coefficient can hold ranks the paddock wrongly without any sign; refuse instead.
        const QString problem = coefficientValueProblem(row[position]);
        if (!problem.isEmpty())
            throw StoreError(StoreErrorKind::Damaged,
                             QStringLiteral("The coefficient table %1 holds %2 at position %3 for region %4, which %5: "
                                            "the store's coefficients are damaged, and Quorlan does not rank with "
                                            "them.\nOpen \"Load a paddock\" on Farm Information: Quorlan then "
                                            "repairs the store and restores its coefficient tables from its own copy.")
                                 .arg(table)
                                 .arg(row[position])
                                 .arg(position)
                                 .arg(regionNo)
                                 .arg(problem));
    }
    return row;
}

bool SqliteStore::check()
{
    try {
        // A Damaged error counts as a failed check, like an unsound answer; every other error goes
        // to the caller. The result is kept for repair().
        m_checkedDamaged = !store::storeIsSound(connection());
    } catch (const StoreError& error) {
        if (error.kind() != StoreErrorKind::Damaged)
            throw;
        m_checkedDamaged = true;
    }
    return !m_checkedDamaged;
}

RepairReport SqliteStore::repair()
{
    // The store is restored in place; this connection is given up first, so that it holds nothing the
    // repair waits for, and opened afresh on next use. After a check that found damage, the repair
    // only runs when the store is still damaged once it is its turn.
    m_connection.reset();
    // The flag is cleared as it is read, so a second repair with no check between runs in the
    // Always mode.
    const bool afterCheck = std::exchange(m_checkedDamaged, false);
    return store::repairStoreFile(m_path, afterCheck ? store::RepairMode::IfStillDamaged : store::RepairMode::Always);
}

namespace store {

namespace {

QString& chosenLocation()
{
    // A function-local static made on first use; empty until setLocation, and location() then
    // falls back to defaultLocation().
    static QString location;
    return location;
}

} // namespace

void setLocation(const QString& location)
{
    chosenLocation() = location;
}

QString location()
{
    return chosenLocation().isEmpty() ? defaultLocation() : chosenLocation();
}

QString shownLocation()
{
    const QString where = location();
    // A server URI is shown through pg::redacted, a file path with the platform's separators.
    return pg::isServerLocation(where) ? pg::redacted(where) : QDir::toNativeSeparators(where);
}

std::unique_ptr<PaddockStore> open()
{
    const QString where = location();
    // The location's form alone decides the store: a server location gives a PostgresStore,
    // anything else is taken as a file path.
    if (pg::isServerLocation(where))
        return std::make_unique<PostgresStore>(where);
    return std::make_unique<SqliteStore>(where);
}

std::optional<RepairReport> checkAndRepair(PaddockStore& store)
{
    // nullopt means the check passed and nothing was repaired.
    if (store.check())
        return std::nullopt;
    return store.repair();
}

} // namespace store
