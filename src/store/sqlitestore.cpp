#include "sqlitestore.h"

#include "postgresstore.h"
#include "storefile.h"
#include "storerepair.h"

#include <QDir>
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
    QStringList assignments;
    for (int i = colName; i < columnCount; ++i)
        assignments << QStringLiteral("%1 = ?%2").arg(QLatin1String(columnNames[std::size_t(i)])).arg(i);
    return QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?%3;")
        .arg(QLatin1String(table), assignments.join(QStringLiteral(", ")))
        .arg(columnCount);
}

void bindRecord(sql::Statement& statement, const Record& record)
{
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
    statement.next();
}

// A write that must touch exactly one row; anything else means the store changed under us.
void expectOneRow(sql::Connection& connection, const QString& what)
{
    if (connection.changes() != 1)
        throw sql::Error(SQLITE_ERROR, StoreErrorKind::Conflict,
                         QStringLiteral("%1 did not change exactly one row in the store %2.").arg(what, connection.path()));
}

// quick_check answers one row "ok" for a sound file.
bool quickCheckPasses(sql::Connection& connection)
{
    sql::Statement check(connection, QStringLiteral("PRAGMA quick_check;"));
    return check.next() && check.text(0) == QLatin1String("ok") && !check.next();
}

} // namespace

Record readRecord(const sql::Statement& statement)
{
    Record record;
    const int columns = std::min(statement.columnCount(), columnCount);
    for (int i = 0; i < columns; ++i)
        record[std::size_t(i)] = statement.value(i);
    return record;
}

SqliteStore::SqliteStore(QString path)
    : m_path(std::move(path))
{
}

QString SqliteStore::location() const
{
    return QDir::toNativeSeparators(m_path);
}

sql::Connection& SqliteStore::connection()
{
    if (!m_connection)
        m_connection.emplace(store::openStoreFile(m_path));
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
    sql::Transaction transaction(db);
    for (const auto& [table, record] : {std::pair{tableInfo, &rows.info}, std::pair{tableCode, &rows.code}}) {
        sql::Statement insert(db, insertSql(table));
        bindRecord(insert, *record);
        runOnce(insert);
    }
    transaction.commit();
}

namespace {

// The statements an addAll runs for one table, each prepared once.
struct TableWriter
{
    TableWriter(sql::Connection& db, const char* name)
        : table(name)
        , insert(db, insertSql(name))
        , update(db, updateSql(name))
        , first(db, QStringLiteral("SELECT ID FROM %1 WHERE name = ?1 AND paddock = ?2 ORDER BY ID LIMIT 1;")
                        .arg(QLatin1String(name)))
    {}

    std::optional<qint64> firstId(const QString& farm, const QString& paddockName)
    {
        first.reset();
        first.bind(1, farm).bind(2, paddockName);
        return first.next() ? std::optional<qint64>(first.integer(0)) : std::nullopt;
    }

    void add(const Record& record)
    {
        insert.reset();
        bindRecord(insert, record);
        runOnce(insert);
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
        if (policy != DuplicatePolicy::Add) {
            infoId = info.firstId(farm, paddockName);
            codeId = code.firstId(farm, paddockName);
        }
        if ((infoId || codeId) && policy == DuplicatePolicy::Skip) {
            ++counts.skipped;
            continue;
        }
        if (infoId || codeId) {
            for (const auto& [writer, record, id] :
                 {std::tuple{&info, &rows.info, infoId}, std::tuple{&code, &rows.code, codeId}}) {
                if (id)
                    writer->rewrite(db, *record, *id);
                else
                    writer->add(*record);
            }
            ++counts.overwritten;
            continue;
        }
        info.add(rows.info);
        code.add(rows.code);
        ++counts.added;
    }
    info.first.reset();
    code.first.reset();
    transaction.commit();
    return counts;
}

bool SqliteStore::overwrite(const QString& farm, const QString& paddock, const Rows& rows)
{
    sql::Connection& db = connection();
    sql::Transaction transaction(db);
    const std::optional<qint64> infoId = firstId(db, tableInfo, farm, paddock);
    const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddock);
    if (!infoId || !codeId)
        return false;
    for (const auto& [table, record, id] :
         {std::tuple{tableInfo, &rows.info, *infoId}, std::tuple{tableCode, &rows.code, *codeId}}) {
        sql::Statement update(db, updateSql(table));
        bindRecord(update, *record);
        update.bind(columnCount, id);
        runOnce(update);
        expectOneRow(db, QStringLiteral("Overwriting the %1 row of the paddock").arg(QLatin1String(table)));
    }
    transaction.commit();
    return true;
}

QStringList SqliteStore::listFarms()
{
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
    sql::Connection& db = connection();
    sql::Transaction transaction(db);
    const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddock);
    if (!codeId)
        return false;
    const std::optional<qint64> infoId = firstId(db, tableInfo, farm, paddock);
    for (const auto& [table, id] : {std::pair{tableCode, codeId}, std::pair{tableInfo, infoId}}) {
        if (!id)
            continue;
        sql::Statement remove(db, QStringLiteral("DELETE FROM %1 WHERE ID = ?;").arg(QLatin1String(table)));
        remove.bind(1, *id);
        runOnce(remove);
        expectOneRow(db, QStringLiteral("Deleting the %1 row of the paddock").arg(QLatin1String(table)));
    }
    transaction.commit();
    return true;
}

void SqliteStore::forEachSaved(const QString& farm, const std::function<void(const Record& code)>& visit)
{
    sql::Statement select(connection(), farm.isNull() ? QStringLiteral("SELECT * FROM farmCode ORDER BY ID;")
                                                      : QStringLiteral("SELECT * FROM farmCode WHERE name = ?1 "
                                                                       "ORDER BY ID;"));
    if (!farm.isNull())
        select.bind(1, farm);
    while (select.next())
        visit(readRecord(select));
}

std::vector<Record> SqliteStore::reportRows()
{
    sql::Statement select(connection(), QStringLiteral("SELECT * FROM farmInfo order by ID desc;"));
    std::vector<Record> rows;
    while (select.next())
        rows.push_back(readRecord(select));
    return rows;
}

std::optional<CoefficientRow> SqliteStore::coefficientRow(Pathway pathway, int regionNo)
{
    const QString table = coefficientTable(pathway);
    const QString query = coefficientQuery(table, regionNo);
    std::optional<sql::Statement> statement;
    try {
        statement.emplace(connection(), query);
    } catch (const sql::Error& error) {
        throw sql::Error(error.code(), QStringLiteral("The coefficient table %1 cannot be read from the store.\n%2")
                                           .arg(table, error.message()));
    }
    if (!statement->next())
        return std::nullopt;

    const int last = lastCoefficientPosition(pathway);
    if (statement->columnCount() <= last)
        throw StoreError(StoreErrorKind::NotAStore,
                         QStringLiteral("The coefficient table %1 has %2 columns; it needs at least %3.")
                             .arg(table)
                             .arg(statement->columnCount())
                             .arg(last + 1));
    CoefficientRow row;
    row.values.assign(std::size_t(last) + 1, 0.0);
    for (int position = 2; position <= last; ++position) {
        if (!statement->isNumber(position))
            throw StoreError(StoreErrorKind::NotAStore,
                             QStringLiteral("The coefficient table %1 holds \"%2\" at position %3 for region %4, "
                                            "where a number must be.")
                                 .arg(table, statement->text(position))
                                 .arg(position)
                                 .arg(regionNo));
        row.values[std::size_t(position)] = statement->real(position);
    }
    return row;
}

bool SqliteStore::check()
{
    try {
        sql::Connection& db = connection();
        sql::Statement farms(db, QStringLiteral("SELECT DISTINCT name FROM farmCode;"));
        while (farms.next()) {
        }
        return quickCheckPasses(db);
    } catch (const StoreError& error) {
        if (error.kind() != StoreErrorKind::Damaged)
            throw;
        return false;
    }
}

RepairReport SqliteStore::repair()
{
    // The file is replaced: the connection to the old one is given up first and opened afresh on next use.
    m_connection.reset();
    return store::repairStoreFile(m_path);
}

namespace store {

namespace {

QString& chosenLocation()
{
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
    return chosenLocation().isEmpty() ? storePath() : chosenLocation();
}

std::unique_ptr<PaddockStore> open()
{
    const QString where = location();
    if (pg::isServerLocation(where))
        return std::make_unique<PostgresStore>(where);
    return std::make_unique<SqliteStore>(where);
}

std::optional<RepairReport> checkAndRepair(PaddockStore& store)
{
    if (store.check())
        return std::nullopt;
    return store.repair();
}

} // namespace store
