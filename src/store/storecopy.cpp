/*
 * Copies a paddock store from one place to another, where either end may be an SQLite store file
 * or a server location, and makes new store files. Each end is a Side: the target opens one write
 * transaction, makes the store's tables when it has none and is checked for paddocks, and only
 * then does the source start a single consistent read. tablesOf then lists the tables; each is
 * emptied on the target and refilled in batches of batchRows, and the two paddock tables also get
 * their ID counters raised. Nothing is committed until every table is done, and a new file is
 * written beside its place as a .part file and renamed there on commit.
 */
#include "storecopy.h"

#include "engine/coefficients.h"
#include "engine/paddockrecord.h"
#include "pg.h"
#include "postgresstore.h"
#include "sqlite.h"
#include "storefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace store {

namespace {

using Row = std::vector<QVariant>;

// Rows moved from the source to the target at a time.
constexpr int batchRows = 500;
// The most parameters one statement of the server takes.
constexpr int serverParameterLimit = 65535;

// One table to copy. columns holds the names both sides use, in order. paddocks marks farmInfo and
// farmCode, whose first column is the ID: a server reads them page by page and the copy raises
// their ID counters. pairChecks marks the table that is left empty when the source has none.
struct Table
{
    QString name;
    QStringList columns;
    bool paddocks = false;
    bool pairChecks = false; // the side table of saved pairs, which an older store file lacks
};

// Doubles any inner quote, so a"b becomes "a""b". The name is taken by value, so replace() changes
// only the copy.
QString quotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// One end of a copy: a store that is read from, or one that is written to in one transaction.
class Side
{
public:
    virtual ~Side() = default;
    virtual QString location() const = 0;
    virtual QStringList columnsOf(const QString& table) = 0;
    virtual qint64 rowCount(const QString& table) = 0;
    // The highest ID the table ever handed out; 0 when none.
    virtual qint64 idCounter(const QString& table) = 0;

    // beginReading must come before read. read calls visit once per row, with values in the order
    // of table.columns.
    virtual void beginReading() = 0;
    virtual void read(const Table& table, const std::function<void(Row&&)>& visit) = 0;

    // Starts the target's transaction and makes the store's tables when there are none; true when it made them.
    virtual bool beginWriting() = 0;
    // clear, write and raiseIdCounter run inside the transaction that beginWriting opened, so a
    // copy that fails before commit leaves none of their changes.
    virtual void clear(const QString& table) = 0;
    virtual void write(const Table& table, const std::vector<Row>& rows) = 0;
    virtual void raiseIdCounter(const QString& table, qint64 id) = 0;
    virtual void commit() = 0;
};

class FileSide : public Side
{
public:
    FileSide(const QString& path, bool target)
        : m_path(path)
    {
        // Only a target at a missing path gets a fresh .part file. Any other path, including an
        // existing target, is opened as a store file.
        if (target && !QFileInfo::exists(path))
            createPart();
        else
            m_connection.emplace(openStoreFile(path));
    }

    ~FileSide() override
    {
        // The transaction was made on the connection, so it is dropped first. The reading BEGIN
        // has no Transaction object, so it is ended here by hand and its result is ignored.
        m_transaction.reset();
        if (m_reading && m_connection)
            sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        m_connection.reset();
        // m_part is still set only when commit did not complete the rename, so an unfinished new
        // store is deleted.
        if (!m_part.isEmpty())
            QFile::remove(m_part);
    }

    QString location() const override { return QDir::toNativeSeparators(m_path); }

    QStringList columnsOf(const QString& table) override
    {
        sql::Statement select(*m_connection, QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
        select.bind(1, table);
        QStringList names;
        while (select.next())
            names << select.text(0);
        return names;
    }

    qint64 rowCount(const QString& table) override
    {
        sql::Statement count(*m_connection, QStringLiteral("SELECT count(*) FROM %1").arg(quotedIdentifier(table)));
        return count.next() ? count.integer(0) : 0;
    }

    // SQLite makes sqlite_sequence only once an AUTOINCREMENT table exists, and selecting from it
    // before then would fail. That is why its presence is checked first.
    qint64 idCounter(const QString& table) override
    {
        sql::Statement exists(*m_connection,
                              QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"));
        if (!exists.next() || exists.integer(0) == 0)
            return 0;
        sql::Statement seq(*m_connection, QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = ?1"));
        seq.bind(1, table);
        return seq.next() ? seq.integer(0) : 0;
    }

    // A plain BEGIN, so every later read sees the same state of the file until the destructor
    // rolls it back.
    void beginReading() override
    {
        m_connection->execute(QStringLiteral("BEGIN"));
        m_reading = true;
    }

    void read(const Table& table, const std::function<void(Row&&)>& visit) override
    {
        QStringList columns;
        for (const QString& column : table.columns)
            columns << quotedIdentifier(column);
        sql::Statement select(*m_connection,
                              QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(columns.join(QStringLiteral(", ")), quotedIdentifier(table.name)));
        while (select.next()) {
            Row row;
            row.reserve(std::size_t(table.columns.size()));
            for (int i = 0; i < table.columns.size(); ++i)
                row.push_back(select.value(i));
            visit(std::move(row));
        }
    }

    // Only a store made here as a .part file gets the full schema. pairCheckSql runs on every
    // target.
    bool beginWriting() override
    {
        m_transaction.emplace(*m_connection);
        const bool created = !m_part.isEmpty();
        if (created)
            m_connection->execute(schemaSql());
        // The digests come along with the pairs; a store file made before the side table gets it now.
        m_connection->execute(pairCheckSql());
        return created;
    }

    void clear(const QString& table) override
    {
        m_connection->execute(QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(table)));
    }

    // One prepared insert, with parameters ?1..?n in column order, is reset and reused for every
    // row.
    void write(const Table& table, const std::vector<Row>& rows) override
    {
        QStringList columns;
        QStringList values;
        for (int i = 0; i < table.columns.size(); ++i) {
            columns << quotedIdentifier(table.columns[i]);
            values << QStringLiteral("?%1").arg(i + 1);
        }
        sql::Statement insert(*m_connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(quotedIdentifier(table.name), columns.join(QStringLiteral(", ")),
                                                      values.join(QStringLiteral(", "))));
        for (const Row& row : rows) {
            insert.reset();
            for (std::size_t i = 0; i < row.size(); ++i)
                insert.bind(int(i) + 1, row[i]);
            insert.next();
        }
    }

    void execute(const QString& sqlText) { m_connection->execute(sqlText); }

    // The counter is only ever raised. With a counter of 40, an id of 25 changes nothing. The
    // UPDATE finds no row when the table has no entry in sqlite_sequence yet, and then one is
    // inserted.
    void raiseIdCounter(const QString& table, qint64 id) override
    {
        if (id <= idCounter(table))
            return;
        sql::Statement update(*m_connection, QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = ?2"));
        update.bind(1, id).bind(2, table);
        update.next();
        if (m_connection->changes() == 0) {
            sql::Statement insert(*m_connection,
                                  QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
            insert.bind(1, table).bind(2, id);
            insert.next();
        }
    }

    // For a new store, the connection is closed before the rename. m_part is cleared only after
    // the file is in place, so the destructor keeps it.
    void commit() override
    {
        m_transaction->commit();
        m_transaction.reset();
        if (m_part.isEmpty())
            return;
        m_connection.reset();
        if (!QFile::rename(m_part, m_path))
            throw StoreError(StoreErrorKind::Other,
                             QStringLiteral("The copy was written to %1 but cannot be moved to %2.")
                                 .arg(QDir::toNativeSeparators(m_part), location()));
        m_part.clear();
    }

private:
    // A new store is written beside its place and moved there only once it is complete.
    void createPart()
    {
        // A part left from an earlier attempt is removed first, so the new store starts empty.
        m_part = m_path + QStringLiteral(".part");
        QFile::remove(m_part);
        // The file is made with SQLITE_OPEN_CREATE and closed at once. The store connection then
        // opens it as an existing file.
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(m_part).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_close(db);
        if (rc != SQLITE_OK) {
            m_part.clear();
            throw sql::Error(rc,
                             QStringLiteral("The store file %1 cannot be made: %2").arg(location(), sql::describe(rc)));
        }
        m_connection.emplace(m_part);
    }

    QString m_path;
    QString m_part;
    std::optional<sql::Connection> m_connection;
    std::optional<sql::Transaction> m_transaction;
    bool m_reading = false;
};

class ServerSide : public Side
{
public:
    explicit ServerSide(const QString& uri)
        : m_connection(uri)
    {}

    ~ServerSide() override { m_transaction.reset(); }

    QString location() const override { return m_connection.location(); }

    QStringList columnsOf(const QString& table) override
    {
        // to_regclass gives NULL for a missing table, so no rows come back and the list is empty,
        // as on the file side. attnum > 0 leaves out system columns.
        const pg::Result names = m_connection.exec(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = "
                                                                  "to_regclass($1) AND attnum > 0 AND NOT attisdropped "
                                                                  "ORDER BY attnum"),
                                                   {table.toLower()});
        QStringList columns;
        for (int row = 0; row < names.rows(); ++row)
            columns << names.text(row, 0);
        return columns;
    }

    qint64 rowCount(const QString& table) override
    {
        return m_connection.exec(QStringLiteral("SELECT count(*) FROM %1").arg(identifier(table))).integer(0, 0);
    }

    qint64 idCounter(const QString& table) override
    {
        // pg_get_serial_sequence finds the sequence behind the id column. Before its first use
        // pg_sequence_last_value is NULL, which coalesce turns into 0.
        return m_connection
            .exec(QStringLiteral(
                      "SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence($1, 'id')::regclass), 0)"),
                  {table.toLower()})
            .integer(0, 0);
    }

    void beginReading() override
    {
        // REPEATABLE READ gives one snapshot for every table read, so the tables are copied from
        // one moment of the server.
        checkServerSchema(m_connection);
        m_transaction.emplace(m_connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }

    void read(const Table& table, const std::function<void(Row&&)>& visit) override
    {
        QStringList columns;
        for (const QString& column : table.columns)
            columns << identifier(column);
        const QString select =
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), identifier(table.name));
        // Non-paddock tables come back in one result, ordered by their first column.
        if (!table.paddocks) {
            visitRows(m_connection.exec(select + QStringLiteral(" ORDER BY 1")), visit);
            return;
        }
        // Page by page after the last ID, so that a large store is never held whole.
        qint64 last = std::numeric_limits<qint64>::min();
        for (;;) {
            const pg::Result page = m_connection.exec(
                select + QStringLiteral(" WHERE ID > $1 ORDER BY ID LIMIT %1").arg(batchRows), {last});
            if (page.rows() > 0)
                last = page.integer(page.rows() - 1, 0);
            visitRows(page, visit);
            if (page.rows() < batchRows)
                return;
        }
    }

    bool beginWriting() override
    {
        m_transaction.emplace(m_connection);
        m_connection.execute(QStringLiteral("SET LOCAL lock_timeout = '30s'"));
        // lock_timeout bounds every wait in this transaction. The transaction-level advisory lock
        // makes writers that take the same key queue one after another. After the schema is made
        // or checked, every store table is locked exclusively until commit.
        m_connection.exec(QStringLiteral("SELECT pg_advisory_xact_lock(1364347982, 0)"));
        bool created = false;
        if (serverHasStoreTables(m_connection)) {
            checkServerSchema(m_connection);
        } else {
            createServerTables(m_connection);
            created = true;
        }
        QStringList tables{QStringLiteral("farmInfo"), QStringLiteral("farmCode"), QStringLiteral("paddockCheck")};
        for (Pathway pathway : calculationOrder)
            tables << coefficientTable(pathway);
        m_connection.execute(
            QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))));
        return created;
    }

    void clear(const QString& table) override
    {
        m_connection.execute(QStringLiteral("DELETE FROM %1").arg(identifier(table)));
    }

    void write(const Table& table, const std::vector<Row>& rows) override
    {
        QStringList columns;
        for (const QString& column : table.columns)
            columns << identifier(column);
        const int width = int(table.columns.size());
        // Each row takes width parameters, so a statement holds min(500, 65535 / width) rows and
        // at least one. At width 20 that is 3276, capped to 500; at width 200 it is 327.
        const std::size_t perStatement = std::size_t(std::max(1, std::min(batchRows, serverParameterLimit / width)));
        for (std::size_t first = 0; first < rows.size(); first += perStatement) {
            const std::size_t count = std::min(perStatement, rows.size() - first);
            QStringList tuples;
            pg::Params params;
            for (std::size_t r = 0; r < count; ++r) {
                QStringList placeholders;
                for (int c = 0; c < width; ++c) {
                    // Parameters are numbered across the whole statement, so with width 3 the
                    // second row gets $4, $5, $6.
                    placeholders << QStringLiteral("$%1").arg(params.size() + 1);
                    params.add(rows[first + r][std::size_t(c)]);
                }
                tuples << QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
            m_connection.exec(
                QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(identifier(table.name), columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))),
                params);
        }
    }

    void raiseIdCounter(const QString& table, qint64 id) override
    {
        if (id <= idCounter(table))
            return;
        // setval makes the next serial value id + 1. As on the file side, it is only raised.
        m_connection.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, 'id'), $2)"), {table.toLower(), id});
    }

    void commit() override
    {
        m_transaction->commit();
        m_transaction.reset();
    }

private:
    // The server folds unquoted names to lower case; a quoted one must be written so.
    static QString identifier(const QString& name) { return quotedIdentifier(name.toLower()); }

    static void visitRows(const pg::Result& result, const std::function<void(Row&&)>& visit)
    {
        for (int r = 0; r < result.rows(); ++r) {
            Row row;
            row.reserve(std::size_t(result.columns()));
            for (int c = 0; c < result.columns(); ++c)
                row.push_back(result.value(r, c));
            visit(std::move(row));
        }
    }

    pg::Connection m_connection;
    std::optional<pg::Transaction> m_transaction;
};

std::unique_ptr<Side> openSide(const QString& location, bool target)
{
    // The target flag matters only to files, where it allows a new file to be made.
    if (pg::isServerLocation(location))
        return std::make_unique<ServerSide>(location);
    return std::make_unique<FileSide>(location, target);
}

bool sameStore(const QString& from, const QString& to)
{
    // Server locations are compared as text. Files match by absolute path, or by canonical path
    // when both exist, since Qt gives an empty canonical path for a missing file.
    if (pg::isServerLocation(from) || pg::isServerLocation(to))
        return from == to;
    const QFileInfo a(from);
    const QFileInfo b(to);
    return a.absoluteFilePath() == b.absoluteFilePath() ||
           (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath());
}

// The paddock tables use the fixed column list. Each coefficient table takes the target's columns,
// and every one of them must be in the source, ignoring case because the server folds names to
// lower case. Extra source columns are not copied. paddockCheck comes last.
std::vector<Table> tablesOf(Side& source, Side& target)
{
    QStringList paddockColumns;
    for (const char* name : paddock::columnNames)
        paddockColumns << QLatin1String(name);
    std::vector<Table> tables{{QStringLiteral("farmInfo"), paddockColumns, true},
                              {QStringLiteral("farmCode"), paddockColumns, true}};
    for (Pathway pathway : calculationOrder) {
        const QString name = coefficientTable(pathway);
        const QStringList columns = target.columnsOf(name);
        const QStringList offered = source.columnsOf(name);
        if (offered.isEmpty())
            throw StoreError(StoreErrorKind::NotAStore, QStringLiteral("The store %1 lacks its coefficient table %2; "
                                                                       "nothing was copied.")
                                                            .arg(source.location(), name));
        for (const QString& column : columns) {
            if (!offered.contains(column, Qt::CaseInsensitive))
                throw StoreError(StoreErrorKind::NotAStore,
                                 QStringLiteral("The coefficient table %1 of the store %2 lacks its column %3; nothing "
                                                "was copied.")
                                     .arg(name, source.location(), column));
        }
        tables.push_back({name, columns, false});
    }
    tables.push_back({QStringLiteral("paddockCheck"),
                      {QStringLiteral("codeID"), QStringLiteral("infoID"), QStringLiteral("digest")},
                      false,
                      true});
    return tables;
}

// Reports a failure while copying a table in words that say nothing was kept.
[[noreturn]] void copyFailed(const StoreError& error, const Table& table, const Side& target)
{
    // The original kind is kept, and the first message follows on a new line.
    throw StoreError(error.kind(), QStringLiteral("Copying the table %1 to %2 failed; nothing was copied.\n%3")
                                       .arg(table.name, target.location(), error.message()));
}

} // namespace

CopyReport copyStore(const QString& from, const QString& to, bool replace)
{
    // Checked before either end is opened, so a file is never opened twice for one copy.
    if (sameStore(from, to))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("A store cannot be copied onto itself: both name %1.")
                                                    .arg(pg::isServerLocation(from) ? pg::redacted(from) : from));
    const std::unique_ptr<Side> source = openSide(from, false);
    const std::unique_ptr<Side> target = openSide(to, true);
    CopyReport report;
    report.from = source->location();
    report.to = target->location();
    // The target's tables are made or checked, and on a server locked, before its paddocks are
    // counted.
    report.created = target->beginWriting();
    const qint64 held = target->rowCount(QStringLiteral("farmInfo")) + target->rowCount(QStringLiteral("farmCode"));
    // Only the two paddock tables count here. Without --replace, a target with coefficient rows
    // but no paddocks is still filled.
    if (held > 0 && !replace)
        throw StoreError(StoreErrorKind::Other,
                         QStringLiteral("The store %1 already holds paddocks (%2 rows); nothing was copied. A copy "
                                        "fills only a store without paddocks, unless --replace is given: then "
                                        "everything in it is replaced.")
                             .arg(target->location(), QString::number(held)));
    report.replaced = held > 0;
    // The source's read begins only once the target is ready, so its snapshot is taken just before
    // the tables are read.
    source->beginReading();
    for (const Table& table : tablesOf(*source, *target)) {
        qint64 copied = 0;
        qint64 highestId = 0;
        try {
            // Every table is emptied before it is filled, coefficient tables included, inside the
            // target's transaction.
            target->clear(table.name);
            // A source without digests leaves its pairs unchecked in the copy too.
            if (table.pairChecks && source->columnsOf(table.name).isEmpty())
                continue;
            std::vector<Row> batch;
            batch.reserve(batchRows);
            // Full batches are written as they fill, and the rest after the read. 1234 rows go as
            // 500, 500 and then 234.
            source->read(table, [&](Row&& row) {
                // Taken from column 0 of every table, but used only for the paddock tables.
                highestId = std::max(highestId, row.front().toLongLong());
                batch.push_back(std::move(row));
                if (int(batch.size()) == batchRows) {
                    target->write(table, batch);
                    batch.clear();
                }
                ++copied;
            });
            target->write(table, batch);
            if (table.paddocks)
                target->raiseIdCounter(table.name, std::max(highestId, source->idCounter(table.name)));
        } catch (const StoreError& error) {
            copyFailed(error, table, *target);
        }
        if (table.name == QLatin1String("farmInfo"))
            report.farmInfoRows = copied;
        else if (table.name == QLatin1String("farmCode"))
            report.farmCodeRows = copied;
        else if (!table.pairChecks)
            report.coefficientRows += copied;
    }
    // Reached only after every table succeeded. For a new file this is also where the .part file
    // is moved into place.
    target->commit();
    return report;
}

// Makes a new store file and fills its coefficient tables from the program's coefficients.sql. It
// returns the number of coefficient rows, counted inside the transaction before commit.
qint64 initStoreFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("%1 is already there; a new store is made only where "
                                                               "there is none.")
                                                    .arg(QDir::toNativeSeparators(path)));
    FileSide file(path, true);
    file.beginWriting();
    // A ":/" path names a file compiled into the program as a Qt resource.
    QFile values(QStringLiteral(":/data/coefficients.sql"));
    if (!values.open(QIODevice::ReadOnly))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's coefficients.sql is missing."));
    file.execute(QString::fromUtf8(values.readAll()));
    qint64 rows = 0;
    for (Pathway pathway : calculationOrder)
        rows += file.rowCount(coefficientTable(pathway));
    file.commit();
    return rows;
}

} // namespace store
