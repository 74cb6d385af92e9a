/*
 * Reads and writes paddocks as pairs of farmInfo and farmCode rows in the SQLite store; each
 * public call that touches the store opens its own connection. Both tables share one column list,
 * so the INSERT and UPDATE texts are built from paddockColumns, with parameter ?i bound to record
 * position i. Writes to both tables run in one transaction, which is committed only after both
 * rows are written. Lookups of an existing pair use the row with the lowest ID for each name pair.
 */
#include "paddocks.h"

#include <sqlite3.h>

namespace store {

namespace {

const char* const tableInfo = "farmInfo";
const char* const tableCode = "farmCode";

// "name, paddock, ..., whynemission": the columns a save writes, in their positions 1 to 42.
QString writtenColumns()
{
    QStringList names;
    // Starting at colName leaves the positions before it out of every INSERT and UPDATE.
    for (int i = colName; i < paddockColumnCount; ++i)
        names << QLatin1String(paddockColumns[std::size_t(i)]);
    return names.join(QStringLiteral(", "));
}

QString insertSql(const char* table)
{
    QStringList values;
    // Numbered parameters match record positions, so bindRecord can bind by the same index.
    for (int i = colName; i < paddockColumnCount; ++i)
        values << QStringLiteral("?%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(QLatin1String(table), writtenColumns(), values.join(QStringLiteral(", ")));
}

// Parameter ?i takes position i of the record; ?43 is the ID of the row to rewrite.
QString updateSql(const char* table)
{
    QStringList assignments;
    for (int i = colName; i < paddockColumnCount; ++i)
        assignments << QStringLiteral("%1 = ?%2").arg(QLatin1String(paddockColumns[std::size_t(i)])).arg(i);
    // The ID parameter is numbered paddockColumnCount, one past the last column, so it never
    // clashes with a column's parameter: ?43 when the columns end at 42.
    return QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?%3;")
        .arg(QLatin1String(table), assignments.join(QStringLiteral(", ")))
        .arg(paddockColumnCount);
}

void bindRecord(sql::Statement& statement, const PaddockRecord& record)
{
    for (int i = colName; i < paddockColumnCount; ++i)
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
    // A single step runs an INSERT, UPDATE or DELETE, which return no rows.
    statement.next();
}

// A write that must touch exactly one row; anything else means the store changed under us.
void expectOneRow(sql::Connection& connection, const QString& what)
{
    // This is checked straight after each write, since changes() reports only the most recent
    // statement. A throw here leaves the transaction uncommitted.
    if (connection.changes() != 1)
        throw StoreError(
            SQLITE_ERROR,
            QStringLiteral("%1 did not change exactly one row in the store %2.").arg(what, connection.path()));
}

} // namespace

PaddockRecord readRecord(const sql::Statement& statement)
{
    PaddockRecord record;
    // No more columns are read than a record holds; a narrower row leaves its later positions as
    // default values.
    const int columns = std::min(statement.columnCount(), paddockColumnCount);
    for (int i = 0; i < columns; ++i)
        record[std::size_t(i)] = statement.value(i);
    return record;
}

std::optional<PaddockRecord> findFarmCode(const QString& farm, const QString& paddock)
{
    sql::Connection connection = openStore();
    // Unlike firstId, there is no ORDER BY: with several matching rows, the first row SQLite
    // returns is loaded.
    sql::Statement select(connection, QStringLiteral("SELECT * FROM farmCode where name=? and paddock=?;"));
    select.bind(1, farm).bind(2, paddock);
    if (!select.next())
        return std::nullopt;
    return readRecord(select);
}

bool farmInfoExists(const QString& farm, const QString& paddock)
{
    sql::Connection connection = openStore();
    return firstId(connection, tableInfo, farm, paddock).has_value();
}

void addPaddock(const PaddockRecord& info, const PaddockRecord& code)
{
    sql::Connection connection = openStore();
    sql::Transaction transaction(connection);
    // farmInfo is inserted before farmCode; if either insert throws, commit is never reached.
    for (const auto& [table, record] : {std::pair{tableInfo, &info}, std::pair{tableCode, &code}}) {
        sql::Statement insert(connection, insertSql(table));
        bindRecord(insert, *record);
        runOnce(insert);
    }
    transaction.commit();
}

bool overwritePaddock(const QString& farm, const QString& paddock, const PaddockRecord& info, const PaddockRecord& code)
{
    sql::Connection connection = openStore();
    sql::Transaction transaction(connection);
    const std::optional<qint64> infoId = firstId(connection, tableInfo, farm, paddock);
    const std::optional<qint64> codeId = firstId(connection, tableCode, farm, paddock);
    // A pair missing either row is left untouched and reported as false, before any write.
    if (!infoId || !codeId)
        return false;
    for (const auto& [table, record, id] :
         {std::tuple{tableInfo, &info, *infoId}, std::tuple{tableCode, &code, *codeId}}) {
        sql::Statement update(connection, updateSql(table));
        bindRecord(update, *record);
        // Bound after the record, so the WHERE ID parameter comes last, at position
        // paddockColumnCount.
        update.bind(paddockColumnCount, id);
        runOnce(update);
        expectOneRow(connection, QStringLiteral("Overwriting the %1 row of the paddock").arg(QLatin1String(table)));
    }
    transaction.commit();
    return true;
}

QStringList listFarms()
{
    sql::Connection connection = openStore();
    // DISTINCT, because several paddocks of one farm share its name.
    sql::Statement select(connection, QStringLiteral("SELECT DISTINCT name FROM farmCode;"));
    QStringList farms;
    while (select.next())
        farms << select.text(0);
    return farms;
}

QStringList listPaddocks(const QString& farm)
{
    sql::Connection connection = openStore();
    // No DISTINCT here: a paddock saved twice under one farm is listed twice.
    sql::Statement select(connection, QStringLiteral("SELECT paddock FROM farmCode where name=?;"));
    select.bind(1, farm);
    QStringList paddocks;
    while (select.next())
        paddocks << select.text(0);
    return paddocks;
}

bool deletePaddock(const QString& farm, const QString& paddock)
{
    sql::Connection connection = openStore();
    sql::Transaction transaction(connection);
    // Only the farmCode row decides whether the paddock exists; a missing farmInfo row is skipped,
    // not an error.
    const std::optional<qint64> codeId = firstId(connection, tableCode, farm, paddock);
    if (!codeId)
        return false;
    const std::optional<qint64> infoId = firstId(connection, tableInfo, farm, paddock);
    for (const auto& [table, id] : {std::pair{tableCode, codeId}, std::pair{tableInfo, infoId}}) {
        if (!id)
            continue;
        sql::Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE ID = ?;").arg(QLatin1String(table)));
        remove.bind(1, *id);
        runOnce(remove);
        expectOneRow(connection, QStringLiteral("Deleting the %1 row of the paddock").arg(QLatin1String(table)));
    }
    transaction.commit();
    return true;
}

} // namespace store
