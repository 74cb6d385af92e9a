#include "storerepair.h"

#include "storefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>

namespace store {

namespace {

constexpr qint64 lowestRowid = std::numeric_limits<qint64>::min();
constexpr qint64 highestRowid = std::numeric_limits<qint64>::max();

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

sql::Error fileError(int code, const QString& what, const QString& path, const QString& reason)
{
    return sql::Error(code, QStringLiteral("%1 %2\n(%3)").arg(what, native(path), reason));
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// SQLite's generic failure: the file is damaged, or is no database at all.
bool isGenericFailure(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Damage met while reading a row: the row is lost, the repair goes on.
bool isRowDamage(int code)
{
    return isGenericFailure(code) || (code & 0xff) == SQLITE_TOOBIG;
}

// A row whose values the new schema refuses (garbage read from a damaged page) is left out.
bool isRejectedRow(int code)
{
    return (code & 0xff) == SQLITE_CONSTRAINT || (code & 0xff) == SQLITE_MISMATCH;
}

void removeFile(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        throw fileError(SQLITE_CANTOPEN, QStringLiteral("The file cannot be removed:"), path, file.errorString());
}

// Removes the temporary copy on every way out except success.
class TemporaryCopy
{
public:
    explicit TemporaryCopy(QString path)
        : m_path(std::move(path))
    {}
    ~TemporaryCopy()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    const QString& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// Makes a file or a folder durable on disk; false (errno set) when that fails.
bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return rc == 0;
}

// quick_check answers one row "ok" for a sound file.
bool quickCheckPasses(sql::Connection& connection)
{
    sql::Statement check(connection, QStringLiteral("PRAGMA quick_check;"));
    return check.next() && check.text(0) == QLatin1String("ok") && !check.next();
}

// Whether the whole file reads cleanly. Damage answers false; other failures are thrown.
bool isSound(const QString& path)
{
    try {
        sql::Connection connection(path);
        return quickCheckPasses(connection);
    } catch (const sql::Error& error) {
        if (!isGenericFailure(error.code()))
            throw;
        return false;
    }
}

void compact(const QString& source, const QString& target)
{
    sql::Connection connection(source);
    sql::Statement vacuum(connection, QStringLiteral("VACUUM INTO ?1;"));
    vacuum.bind(1, target);
    vacuum.next();
}

// Copies the readable rows of one table of a damaged store into the new store.
class TableSalvage
{
public:
    TableSalvage(sql::Connection& source, sql::Connection& target, const QString& table)
        : m_scan(source, QStringLiteral("SELECT rowid, * FROM \"%1\" WHERE rowid >= ?1 ORDER BY rowid;").arg(table))
        , m_probe(source,
                  QStringLiteral("SELECT rowid, * FROM \"%1\" WHERE rowid >= ?1 ORDER BY rowid LIMIT 1;").arg(table))
        , m_targetColumns(columnCount(target, table))
        , m_insert(target, insertText(table, m_targetColumns))
    {}

    // Reads the table in rowid order. Where a row cannot be read, the rows after it are found again
    // by seeking past the damage, so that one bad page costs only the rows stored on it.
    void run()
    {
        qint64 from = lowestRowid;
        for (;;) {
            m_scan.reset();
            m_scan.bind(1, from);
            try {
                while (m_scan.next()) {
                    copyRow(m_scan);
                    const qint64 rowid = m_scan.integer(0);
                    if (rowid == highestRowid)
                        return;
                    from = rowid + 1;
                }
                return;
            } catch (const sql::Error& error) {
                if (!isRowDamage(error.code()))
                    throw;
            }
            const std::optional<qint64> next = nextReadable(from);
            if (!next)
                return;
            from = *next;
        }
    }

private:
    enum class Seek { Row, End, Damaged };

    static int columnCount(sql::Connection& target, const QString& table)
    {
        return sql::Statement(target, QStringLiteral("SELECT * FROM \"%1\" LIMIT 0;").arg(table)).columnCount();
    }

    static QString insertText(const QString& table, int columns)
    {
        QStringList parameters;
        for (int i = 1; i <= columns; ++i)
            parameters << QStringLiteral("?%1").arg(i);
        return QStringLiteral("INSERT INTO \"%1\" VALUES (%2);").arg(table, parameters.join(QLatin1Char(',')));
    }

    void copyRow(const sql::Statement& row)
    {
        m_insert.reset();
        // Column 0 of the row is its rowid; the table's own columns follow, ID first.
        for (int i = 0; i < m_targetColumns; ++i)
            m_insert.bind(i + 1, i + 1 < row.columnCount() ? row.value(i + 1) : QVariant());
        try {
            m_insert.next();
        } catch (const sql::Error& error) {
            if (!isRejectedRow(error.code()))
                throw;
        }
    }

    Seek seek(qint64 from)
    {
        m_probe.reset();
        m_probe.bind(1, from);
        try {
            return m_probe.next() ? Seek::Row : Seek::End;
        } catch (const sql::Error& error) {
            if (!isRowDamage(error.code()))
                throw;
            return Seek::Damaged;
        }
    }

    // The smallest start at or after `from` from which a whole row can be read; nothing when no
    // readable row lies beyond. Seeks into a damaged page fail and seeks beyond it succeed, so the
    // edge is found by doubling the stride and then halving it.
    std::optional<qint64> nextReadable(qint64 from)
    {
        const auto at = [from](quint64 offset) { return qint64(quint64(from) + offset); };
        Seek found = seek(from);
        if (found != Seek::Damaged)
            return found == Seek::Row ? std::optional<qint64>(from) : std::nullopt;
        const quint64 room = quint64(highestRowid) - quint64(from);
        quint64 bad = 0;
        quint64 good = 1;
        for (;;) {
            if (good > room)
                good = room;
            if (good == bad)
                return std::nullopt;
            found = seek(at(good));
            if (found != Seek::Damaged)
                break;
            bad = good;
            good = good > room / 2 ? room : good * 2;
        }
        while (good - bad > 1) {
            const quint64 middle = bad + (good - bad) / 2;
            const Seek there = seek(at(middle));
            if (there == Seek::Damaged) {
                bad = middle;
            } else {
                good = middle;
                found = there;
            }
        }
        return found == Seek::Row ? std::optional<qint64>(at(good)) : std::nullopt;
    }

    sql::Statement m_scan;
    sql::Statement m_probe;
    int m_targetColumns;
    sql::Statement m_insert;
};

QStringList tablesOf(sql::Connection& connection)
{
    sql::Statement tables(connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                     "name NOT LIKE 'sqlite%' ORDER BY rowid;"));
    QStringList names;
    while (tables.next())
        names << tables.text(0);
    return names;
}

// Whether a table of the damaged store can be opened at all. Damage answers false.
bool canOpen(sql::Connection& source, const QString& table)
{
    try {
        sql::Statement probe(source, QStringLiteral("SELECT rowid FROM \"%1\" LIMIT 0;").arg(table));
        return true;
    } catch (const sql::Error& error) {
        if (isGenericFailure(error.code()) || (error.code() & 0xff) == SQLITE_ERROR)
            return false;
        throw;
    }
}

// New IDs must stay above every ID the damaged store ever handed out, also those of lost rows.
void carrySequence(sql::Connection& source, sql::Connection& target, const QStringList& tables)
{
    QList<std::pair<QString, qint64>> sequence;
    try {
        sql::Statement read(source, QStringLiteral("SELECT name, seq FROM sqlite_sequence;"));
        while (read.next())
            sequence.append({read.text(0), read.integer(1)});
    } catch (const sql::Error& error) {
        if (!isGenericFailure(error.code()) && (error.code() & 0xff) != SQLITE_ERROR)
            throw;
    }
    for (const auto& [table, seq] : sequence) {
        if (!tables.contains(table))
            continue;
        sql::Statement raise(target, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1;"));
        raise.bind(1, table).bind(2, seq);
        raise.next();
        if (target.changes() == 0) {
            sql::Statement add(target, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2);"));
            add.bind(1, table).bind(2, seq);
            add.next();
        }
    }
}

void rebuild(const QString& source, const QString& target)
{
    {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw sql::Error(SQLITE_CANTOPEN,
                             QStringLiteral("The repaired copy of the store cannot be written to %1.\n(%2)")
                                 .arg(native(target), file.errorString()));
    }
    sql::Connection from(source);
    sql::Connection to(target);
    // The copy is synced and renamed into place only once it is complete: it needs no journal.
    to.execute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"));
    sql::Transaction transaction(to);
    to.execute(schemaSql());
    const QStringList tables = tablesOf(to);
    int opened = 0;
    for (const QString& table : tables) {
        if (!canOpen(from, table))
            continue;
        ++opened;
        TableSalvage(from, to, table).run();
    }
    if (opened == 0)
        throw sql::Error(SQLITE_NOTADB,
                         QStringLiteral("The store %1 is damaged beyond repair: none of its tables can be read. "
                                        "The file has been left as it was; replace it with a copy kept elsewhere.")
                             .arg(native(source)));
    carrySequence(from, to, tables);
    transaction.commit();
}

qint64 countRows(sql::Connection& connection, const char* table)
{
    sql::Statement count(connection, QStringLiteral("SELECT count(*) FROM %1;").arg(QLatin1String(table)));
    count.next();
    return count.integer(0);
}

qint64 countWholePaddocks(sql::Connection& connection)
{
    sql::Statement count(connection,
                         QStringLiteral("SELECT count(*) FROM farmCode AS c WHERE EXISTS (SELECT 1 FROM "
                                        "farmInfo AS i WHERE i.name IS c.name AND i.paddock IS c.paddock);"));
    count.next();
    return count.integer(0);
}

// Keeps the file as it was under the name ".damaged" without copying it: a second name for the
// same file, which the rename of the repaired copy then leaves as the only name of the old file.
void keepOriginal(const QString& store, const QString& keptAs)
{
    removeFile(keptAs);
    if (::link(QFile::encodeName(store).constData(), QFile::encodeName(keptAs).constData()) == 0)
        return;
    QFile original(store);
    if (!original.copy(keptAs))
        throw fileError(SQLITE_CANTOPEN, QStringLiteral("The damaged store cannot be kept as"), keptAs,
                        original.errorString());
}

} // namespace

RepairReport repairStoreFile(const QString& strdbFile)
{
    const QFileInfo info(strdbFile);
    if (!info.exists() || !info.isFile())
        throw sql::Error(SQLITE_CANTOPEN, QStringLiteral("The store file %1 is missing.").arg(native(strdbFile)));

    removeFile(strdbFile + QStringLiteral(".blk"));
    TemporaryCopy copy(strdbFile + QStringLiteral(".blk"));

    RepairReport report;
    report.store = strdbFile;
    report.damagedCopy = strdbFile + QStringLiteral(".damaged");
    report.rebuilt = !isSound(strdbFile);
    if (!report.rebuilt) {
        try {
            compact(strdbFile, copy.path());
        } catch (const sql::Error& error) {
            if (!isGenericFailure(error.code()))
                throw;
            removeFile(copy.path());
            report.rebuilt = true;
        }
    }
    if (report.rebuilt)
        rebuild(strdbFile, copy.path());

    {
        sql::Connection repaired(copy.path());
        if (!quickCheckPasses(repaired))
            throw sql::Error(SQLITE_CORRUPT, QStringLiteral("The repaired copy of the store %1 did not pass its check; "
                                                            "the store has been left as it was.")
                                                 .arg(native(strdbFile)));
        report.paddocks = countRows(repaired, "farmCode");
        report.farmInfoRows = countRows(repaired, "farmInfo");
        report.wholePaddocks = countWholePaddocks(repaired);
    }
    if (!syncPath(copy.path(), O_RDONLY))
        throw fileError(SQLITE_IOERR, QStringLiteral("The repaired copy cannot be written to disk:"), copy.path(),
                        systemReason());

    keepOriginal(strdbFile, report.damagedCopy);
    if (std::rename(QFile::encodeName(copy.path()).constData(), QFile::encodeName(strdbFile).constData()) != 0)
        throw fileError(SQLITE_CANTOPEN, QStringLiteral("The repaired store cannot be put in place of"), strdbFile,
                        systemReason());
    copy.keep();
    // The repair is complete once the rename is done; some file systems cannot sync a folder, and
    // the rename then reaches the disk with the next write of the system.
    syncPath(info.absolutePath(), O_RDONLY | O_DIRECTORY);
    return report;
}

} // namespace store
