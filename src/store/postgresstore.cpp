#include "postgresstore.h"

#include <QFile>
#include <QHash>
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

Record readRecord(const pg::Result& result, int row)
{
    Record record;
    const int columns = std::min(result.columns(), columnCount);
    for (int i = 0; i < columns; ++i)
        record[std::size_t(i)] = result.value(row, i);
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
    connection.exec(QLatin1String(lockPaddockSql), {farm, paddockName});
}

void lockPair(pg::Connection& connection, const Rows& rows)
{
    const QString farm = rows.info[colName].toString();
    const QString paddockName = rows.info[colPaddock].toString();
    lockPaddock(connection, farm, paddockName);
    if (rows.code[colName].toString() != farm || rows.code[colPaddock].toString() != paddockName)
        lockPaddock(connection, rows.code[colName].toString(), rows.code[colPaddock].toString());
}

void insertRow(pg::Connection& connection, const char* table, const Record& record)
{
    connection.exec(insertSql(table), recordParams(record));
}

// A write by ID must touch exactly its row; anything else means the store changed behind the locks.
void expectOneRow(const pg::Result& result, const pg::Connection& connection, const QString& what)
{
    if (result.affected() != 1)
        throw pg::Error(
            StoreErrorKind::Conflict,
            QStringLiteral("%1 did not change exactly one row in the store %2.").arg(what, connection.location()));
}

void rewriteRow(pg::Connection& connection, const char* table, const Record& record, qint64 id)
{
    pg::Params params = recordParams(record);
    params.add(id);
    expectOneRow(connection.exec(updateSql(table), params), connection,
                 QStringLiteral("Overwriting the %1 row of the paddock").arg(QLatin1String(table)));
}

void deleteRow(pg::Connection& connection, const char* table, qint64 id)
{
    expectOneRow(connection.exec(QStringLiteral("DELETE FROM %1 WHERE ID = $1").arg(QLatin1String(table)), {id}),
                 connection, QStringLiteral("Deleting the %1 row of the paddock").arg(QLatin1String(table)));
}

QString resourceText(const QString& name)
{
    QFile file(QStringLiteral(":/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's %1 is missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// The tables of a store in the order the schema makes them, with the number of columns each must have
// at least: every paddock column, and every coefficient a score reads.
std::vector<std::pair<QString, int>> storeTables()
{
    std::vector<std::pair<QString, int>> tables{{QStringLiteral("farminfo"), columnCount},
                                                {QStringLiteral("farmcode"), columnCount}};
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
        for (int i = 0; needed == columnCount && i < std::min(int(present.size()), columnCount) && !misplaced; ++i) {
            misplaced = present[i].compare(QLatin1String(columnNames[std::size_t(i)]), Qt::CaseInsensitive) != 0;
            if (misplaced)
                problems << QStringLiteral("the table %1 holds %2 where its column %3 belongs")
                                .arg(table, present[i], QLatin1String(columnNames[std::size_t(i)]));
        }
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
    pg::inTransaction(db, [&] { work(db); });
}

std::optional<Record> PostgresStore::findFarmCode(const QString& farm, const QString& paddockName)
{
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
    write([&](pg::Connection& db) {
        lockPair(db, rows);
        insertRow(db, tableInfo, rows.info);
        insertRow(db, tableCode, rows.code);
    });
}

AddAllCounts PostgresStore::addAll(const std::vector<Rows>& paddocks, DuplicatePolicy policy)
{
    AddAllCounts counts;
    write([&](pg::Connection& db) {
        counts = {};
        db.execute(QStringLiteral("LOCK TABLE farmInfo, farmCode IN SHARE ROW EXCLUSIVE MODE"));
        for (const Rows& rows : paddocks) {
            const QString farm = rows.info[colName].toString();
            const QString paddockName = rows.info[colPaddock].toString();
            std::optional<qint64> infoId;
            std::optional<qint64> codeId;
            if (policy != DuplicatePolicy::Add) {
                infoId = firstId(db, tableInfo, farm, paddockName);
                codeId = firstId(db, tableCode, farm, paddockName);
            }
            if ((infoId || codeId) && policy == DuplicatePolicy::Skip) {
                ++counts.skipped;
                continue;
            }
            if (infoId || codeId) {
                for (const auto& [table, record, id] :
                     {std::tuple{tableInfo, &rows.info, infoId}, std::tuple{tableCode, &rows.code, codeId}}) {
                    if (id)
                        rewriteRow(db, table, *record, *id);
                    else
                        insertRow(db, table, *record);
                }
                ++counts.overwritten;
                continue;
            }
            insertRow(db, tableInfo, rows.info);
            insertRow(db, tableCode, rows.code);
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
        if (!infoId || !codeId)
            return;
        rewriteRow(db, tableInfo, rows.info, *infoId);
        rewriteRow(db, tableCode, rows.code, *codeId);
        done = true;
    });
    return done;
}

QStringList PostgresStore::listFarms()
{
    return texts(connection().exec(QStringLiteral("SELECT DISTINCT name FROM farmCode ORDER BY name NULLS FIRST")));
}

QStringList PostgresStore::listPaddocks(const QString& farm)
{
    return texts(connection().exec(
        QStringLiteral("SELECT paddock FROM farmCode WHERE name = $1 ORDER BY paddock NULLS FIRST, ID"), {farm}));
}

bool PostgresStore::remove(const QString& farm, const QString& paddockName)
{
    bool done = false;
    write([&](pg::Connection& db) {
        done = false;
        lockPaddock(db, farm, paddockName);
        const std::optional<qint64> codeId = firstId(db, tableCode, farm, paddockName);
        if (!codeId)
            return;
        const std::optional<qint64> infoId = firstId(db, tableInfo, farm, paddockName);
        deleteRow(db, tableCode, *codeId);
        if (infoId)
            deleteRow(db, tableInfo, *infoId);
        done = true;
    });
    return done;
}

void PostgresStore::forEachSaved(const QString& farm, const std::function<void(const Record& code)>& visit)
{
    // Page by page after the last ID seen, so that `visit` may use the store between two pages.
    const QString select =
        farm.isNull()
            ? QStringLiteral("SELECT * FROM farmCode WHERE ID > $1 ORDER BY ID LIMIT %1").arg(pageRows)
            : QStringLiteral("SELECT * FROM farmCode WHERE ID > $1 AND name = $2 ORDER BY ID LIMIT %1").arg(pageRows);
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        pg::Params params{last};
        if (!farm.isNull())
            params.add(farm);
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

std::vector<Record> PostgresStore::reportRows()
{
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
    if (result->columns() <= last)
        throw StoreError(StoreErrorKind::NotAStore,
                         QStringLiteral("The coefficient table %1 has %2 columns; it needs at least %3.")
                             .arg(table)
                             .arg(result->columns())
                             .arg(last + 1));
    CoefficientRow row;
    row.values.assign(std::size_t(last) + 1, 0.0);
    for (int position = 2; position <= last; ++position) {
        if (!result->isNumber(position) || result->isNull(0, position))
            throw StoreError(StoreErrorKind::NotAStore,
                             QStringLiteral("The coefficient table %1 holds \"%2\" at position %3 for region %4, "
                                            "where a number must be.")
                                 .arg(table, result->text(0, position))
                                 .arg(position)
                                 .arg(regionNo));
        row.values[std::size_t(position)] = result->real(0, position);
    }
    return row;
}

bool PostgresStore::check()
{
    pg::Connection& db = connection();
    const QStringList problems = missingParts(db);
    if (!problems.isEmpty())
        throw StoreError(StoreErrorKind::NotAStore,
                         QStringLiteral("The paddock store %1 is not complete on its server: %2. A store on a server "
                                        "is not repaired by Quorlan; its database administrator can restore it from "
                                        "a backup.")
                             .arg(location(), problems.join(QStringLiteral("; "))));
    listFarms();
    return true;
}

RepairReport PostgresStore::repair()
{
    throw StoreError(
        StoreErrorKind::Other,
        QStringLiteral("The paddock store %1 is on a server, which looks after its own files: Quorlan checks "
                       "it there but does not repair it. Its database administrator can restore it from "
                       "a backup.")
            .arg(location()));
}

PostgresStore::Summary PostgresStore::summary()
{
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
        if (error.sqlState() != "42P01")
            throw;
        throw pg::Error(StoreErrorKind::NotAStore,
                        QStringLiteral("The database %1 holds no Quorlan paddock store. \"quorlan-cli init-store "
                                       "--store %1\" makes one there.")
                            .arg(connection.location()),
                        error.sqlState());
    }
    const int found = version->rows() == 1 ? int(version->integer(0, 0)) : 0;
    if (found == serverSchemaVersion)
        return;
    throw pg::Error(StoreErrorKind::NotAStore,
                    QStringLiteral("The paddock store %1 has schema version %2, and this Quorlan works with schema "
                                   "version %3 only. %4")
                        .arg(connection.location(), QString::number(found), QString::number(serverSchemaVersion),
                             found > serverSchemaVersion
                                 ? QStringLiteral("It was made by a newer Quorlan: use that one.")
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
    return found.integer(0, 0) > 0;
}

void createServerTables(pg::Connection& connection)
{
    connection.execute(resourceText(QStringLiteral("schema-postgresql.sql")));
}

ServerInit initServerStore(const QString& uri)
{
    pg::Connection connection(uri);
    const pg::Result encoding = connection.exec(QStringLiteral("SHOW server_encoding"));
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
            try {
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
        made.coefficientRows =
            connection.exec(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + "))).integer(0, 0);
    });
    return made;
}

} // namespace store
