#include "storerepair.h"

#include "coefficientcheck.h"
#include "engine/coefficients.h"
#include "pagescan.h"
#include "pairdigest.h"
#include "sqlitestore.h"
#include "storefile.h"
#include "vfsfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace store {

namespace {

using salvage::Affinity;
using salvage::ScanResult;
using salvage::TableShape;

// How long a repair waits for another copy's repair of the same store to end.
constexpr int repairWaitMs = 120000;
// How long a repair tries to take the store from copies that are writing to it.
constexpr int lockWaitMs = 30000;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool isGenericFailure(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

sql::Error beyondRepair(const QString& path)
{
    return sql::Error(SQLITE_NOTADB,
                      QStringLiteral("The store %1 is damaged beyond repair: no page of it can be read as a page of a "
                                     "Quorlan store. The file has been left as it was; replace it with a copy kept "
                                     "elsewhere.")
                          .arg(native(path)));
}

// One repair of a folder's store at a time, across every copy of the program: a lock on the folder
// itself, which SQLite never locks, so that it cannot disturb SQLite's own locks on the store.
class FolderLock
{
public:
    explicit FolderLock(const QString& folder)
    {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return; // a folder that cannot be opened cannot be repaired in either; the repair says why
        for (int waited = 0; ::flock(m_fd, LOCK_EX | LOCK_NB) != 0; waited += 50) {
            if (errno != EWOULDBLOCK || waited >= repairWaitMs) {
                ::close(m_fd);
                m_fd = -1;
                throw sql::Error(SQLITE_BUSY, QStringLiteral("Another copy of Quorlan is repairing the store in %1; "
                                                             "try again when it has finished.")
                                                  .arg(native(folder)));
            }
            QThread::msleep(50);
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

bool quickCheckPasses(sql::Connection& connection)
{
    sql::Statement check(connection, QStringLiteral("PRAGMA quick_check;"));
    return check.next() && check.text(0) == QLatin1String("ok") && !check.next();
}

QStringList keptCopies(const QString& store)
{
    const QFileInfo info(store);
    QStringList copies;
    const QStringList names =
        QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".damaged*")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        copies << QDir(info.absolutePath()).filePath(name);
    return copies;
}

// A name of its own for the store as it was: the time of the repair, and a number when that name is
// taken. Earlier copies are never replaced.
QString freshCopyName(const QString& store)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = store + QStringLiteral(".damaged-") + stamp;
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

// Writes the store as it was to a file of its own and makes it durable, folder entry included,
// before anything of the store changes. The file is opened as SQLite opens a journal that must
// survive a power loss: created exclusively, and its first sync also syncs the folder.
QString keepOriginal(const QString& store, const QByteArray& bytes)
{
    const QString path = freshCopyName(store);
    VfsFile copy(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_SUPER_JOURNAL);
    copy.write(bytes, 0);
    copy.sync();
    return path;
}

QByteArray readStore(const QString& path)
{
    return VfsFile(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB).readAll();
}

Affinity affinityOf(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Any;
}

// The tables of the program's schema as the page scan recognises them.
QList<TableShape> shapesOf(sql::Connection& connection)
{
    QList<TableShape> shapes;
    sql::Statement tables(connection,
                          QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid;"));
    while (tables.next()) {
        TableShape shape;
        shape.name = tables.text(0);
        sql::Statement columns(connection, QStringLiteral("SELECT type, pk FROM pragma_table_info(?1);"));
        columns.bind(1, shape.name);
        int keys = 0;
        bool integerKey = false;
        while (columns.next()) {
            shape.columns.push_back(affinityOf(columns.text(0)));
            if (columns.integer(1) > 0) {
                ++keys;
                integerKey = shape.columns.size() == 1 &&
                             columns.text(0).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        shape.rowidKey = keys == 1 && integerKey;
        shapes << shape;
    }
    return shapes;
}

QStringList columnNamesOf(sql::Connection& connection, const QString& table)
{
    sql::Statement columns(connection, QStringLiteral("SELECT name FROM pragma_table_info(?1);"));
    columns.bind(1, table);
    QStringList names;
    while (columns.next())
        names << columns.text(0);
    return names;
}

// Puts the rows found for one table into the new store, each under its rowid. A row the table refuses
// (values read from a damaged page) is left out.
void putRows(sql::Connection& target, const QString& table, const salvage::FoundTable& found, bool rowidKey)
{
    const QStringList columns = columnNamesOf(target, table);
    QStringList parameters;
    for (int i = 1; i <= columns.size(); ++i)
        parameters << QStringLiteral("?%1").arg(i);
    sql::Statement insert(target, QStringLiteral("INSERT INTO \"%1\" (rowid, %2) VALUES (?%3, %4);")
                                      .arg(table, columns.join(QLatin1Char(',')))
                                      .arg(columns.size() + 1)
                                      .arg(parameters.join(QLatin1Char(','))));
    for (const salvage::FoundRow& row : found.rows) {
        insert.reset();
        for (int i = 0; i < columns.size(); ++i) {
            const bool key = rowidKey && i == 0;
            insert.bind(i + 1, key                                  ? QVariant(row.rowid)
                               : std::size_t(i) < row.values.size() ? row.values[std::size_t(i)]
                                                                    : QVariant());
        }
        insert.bind(int(columns.size()) + 1, row.rowid);
        try {
            insert.next();
        } catch (const sql::Error& error) {
            const int primary = error.code() & 0xff;
            if (primary != SQLITE_CONSTRAINT && primary != SQLITE_MISMATCH && primary != SQLITE_TOOBIG)
                throw;
        }
    }
}

// New IDs must stay above every ID the damaged store ever handed out, also those of lost rows.
void carrySequence(sql::Connection& target, const salvage::FoundTable& sequence)
{
    for (const salvage::FoundRow& row : sequence.rows) {
        if (row.values.size() != 2 || row.values[1].typeId() != QMetaType::LongLong)
            continue;
        sql::Statement raise(target, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1;"));
        raise.bind(1, row.values[0]).bind(2, row.values[1]);
        raise.next();
        if (target.changes() == 0) {
            sql::Statement exists(target,
                                  QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1;"));
            exists.bind(1, row.values[0]);
            if (!exists.next())
                continue;
            sql::Statement add(target, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2);"));
            add.bind(1, row.values[0]).bind(2, row.values[1]);
            add.next();
        }
    }
}

// Whether the coefficient rows the damaged store held were the program's own, every table whole.
bool coefficientsWereShipped(sql::Connection& restored, const ScanResult& scan)
{
    for (Pathway pathway : calculationOrder) {
        const salvage::FoundTable found = scan.tables.value(coefficientTable(pathway));
        if (!found.complete || found.rows.size() != 29)
            return false;
        sql::Statement select(restored,
                              QStringLiteral("SELECT * FROM \"%1\" ORDER BY ID;").arg(coefficientTable(pathway)));
        for (const salvage::FoundRow& row : found.rows) {
            if (!select.next() || select.integer(0) != row.rowid || int(row.values.size()) != select.columnCount())
                return false;
            for (int i = 1; i < select.columnCount(); ++i) {
                const QVariant& value = row.values[std::size_t(i)];
                const bool same = select.isNumber(i)
                                      ? value.canConvert<double>() && value.typeId() != QMetaType::QString &&
                                            value.toDouble() == select.real(i)
                                      : value.toString() == select.text(i);
                if (!same)
                    return false;
            }
        }
    }
    return true;
}

// Whether the coefficient tables of a readable store are the program's own, row for row.
bool coefficientsAreShipped(sql::Connection& connection)
{
    QString shipped = shippedCoefficientsSql();
    const auto dropCopies = [&connection] {
        for (Pathway pathway : calculationOrder)
            connection.execute(QStringLiteral("DROP TABLE IF EXISTS temp.shipped_%1;").arg(coefficientTable(pathway)));
    };
    try {
        for (Pathway pathway : calculationOrder) {
            const QString table = coefficientTable(pathway);
            connection.execute(
                QStringLiteral("CREATE TEMP TABLE shipped_%1 AS SELECT * FROM \"%1\" LIMIT 0;").arg(table));
            shipped.replace(QStringLiteral("INSERT INTO %1 ").arg(table),
                            QStringLiteral("INSERT INTO temp.shipped_%1 ").arg(table));
        }
        connection.execute(shipped);
        bool same = true;
        for (Pathway pathway : calculationOrder) {
            sql::Statement differ(connection,
                                  QStringLiteral("SELECT count(*) FROM (SELECT * FROM \"%1\" EXCEPT SELECT * "
                                                 "FROM temp.shipped_%1 UNION ALL SELECT * FROM "
                                                 "temp.shipped_%1 EXCEPT SELECT * FROM \"%1\");")
                                      .arg(coefficientTable(pathway)));
            differ.next();
            same = same && differ.integer(0) == 0;
        }
        dropCopies();
        return same;
    } catch (const sql::Error& error) {
        // A table that is missing or laid out otherwise is no copy of the program's own.
        if ((error.code() & 0xff) != SQLITE_ERROR)
            throw;
        dropCopies();
        return false;
    }
}

QString paddockName(const QVariant& farm, const QVariant& paddock)
{
    return QStringLiteral("%1 / %2").arg(farm.toString(), paddock.toString());
}

// What the repaired store holds: whole pairs, and the pairs that are not whole or not as saved.
void survey(sql::Connection& connection, RepairReport& report)
{
    report.paddocks = 0;
    report.incomplete.clear();
    report.altered.clear();
    sql::Statement count(connection, QStringLiteral("SELECT count(*) FROM farmInfo;"));
    count.next();
    report.farmInfoRows = count.integer(0);

    sql::Statement checks(connection, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'paddockCheck';"));
    const QString kept = checks.next()
                             ? QStringLiteral("paddockCheck")
                             : QStringLiteral("(SELECT NULL AS codeID, NULL AS infoID, NULL AS digest WHERE 0)");
    sql::Statement codes(connection, QStringLiteral("SELECT c.*, k.infoID, k.digest FROM farmCode c LEFT JOIN %1 k ON "
                                                    "k.codeID = c.ID ORDER BY c.ID;")
                                         .arg(kept));
    sql::Statement info(connection, QStringLiteral("SELECT * FROM farmInfo WHERE ID = ?1;"));
    sql::Statement named(connection, QStringLiteral("SELECT 1 FROM farmInfo WHERE name = ?1 AND paddock = ?2;"));
    while (codes.next()) {
        const paddock::Record code = readRecord(codes);
        std::optional<paddock::Record> partner;
        if (!codes.isNull(paddock::columnCount)) {
            info.reset();
            info.bind(1, codes.integer(paddock::columnCount));
            if (info.next())
                partner = readRecord(info);
        }
        if (partner) {
            ++report.paddocks;
            if (pairDigest(*partner, code) != codes.text(paddock::columnCount + 1).toLatin1())
                report.altered << paddockName(code[paddock::colName], code[paddock::colPaddock]);
            continue;
        }
        named.reset();
        named.bind(1, code[paddock::colName]).bind(2, code[paddock::colPaddock]);
        if (codes.isNull(paddock::columnCount) && named.next())
            ++report.paddocks;
        else
            report.incomplete << paddockName(code[paddock::colName], code[paddock::colPaddock]);
    }
    sql::Statement lone(connection, QStringLiteral("SELECT name, paddock FROM farmInfo i WHERE NOT EXISTS (SELECT 1 "
                                                   "FROM %1 k WHERE k.infoID = i.ID) AND NOT EXISTS (SELECT 1 FROM "
                                                   "farmCode c WHERE c.name = i.name AND c.paddock = i.paddock) ORDER "
                                                   "BY ID;")
                                        .arg(kept));
    while (lone.next())
        report.incomplete << paddockName(lone.value(0), lone.value(1));
}

// The store made afresh beside the damaged one, from the program's schema, and the online backup that
// holds the damaged store for writing until it copies the new store into it.
class InPlaceRestore
{
public:
    InPlaceRestore(const QString& store, const QString& scratch, int pageSize)
        : m_storePath(store)
    {
        {
            QFile file(scratch);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw sql::Error(SQLITE_CANTOPEN,
                                 QStringLiteral("The repaired copy of the store cannot be written to %1.\n(%2)")
                                     .arg(native(scratch), file.errorString()));
        }
        m_scratch.emplace(scratch);
        // The new store only ever reaches the disk through the store's own journal.
        m_scratch->execute(QStringLiteral("PRAGMA page_size = %1; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;")
                               .arg(pageSize));
        sql::Transaction transaction(*m_scratch);
        m_scratch->execute(schemaSql());
        m_scratch->execute(pairCheckSql());
        transaction.commit();
    }

    ~InPlaceRestore() { release(); }
    InPlaceRestore(const InPlaceRestore&) = delete;
    InPlaceRestore& operator=(const InPlaceRestore&) = delete;

    sql::Connection& scratch() { return *m_scratch; }

    // Takes the store's write lock, waiting as long as SQLite waits for a busy store. False when SQLite
    // refuses the file as a database at all (its header is destroyed); every other failure throws.
    bool lock()
    {
        release();
        m_store.emplace(m_storePath);
        // A file cut short is still locked and written, rather than refused as damaged.
        m_store->execute(QStringLiteral("PRAGMA writable_schema = ON;"));
        // Commits as a save does, where the store's schema can still be read to set it.
        sqlite3_exec(m_store->handle(), "PRAGMA synchronous = EXTRA;", nullptr, nullptr, nullptr);
        m_store->busyTimeout = lockWaitMs;
        m_backup = sqlite3_backup_init(m_store->handle(), "main", m_scratch->handle(), "main");
        if (!m_backup)
            m_store->fail(sqlite3_extended_errcode(m_store->handle()), QStringLiteral("starting the repair"));
        const int rc = sqlite3_backup_step(m_backup, 0);
        if (rc == SQLITE_OK)
            return true;
        release();
        if (isGenericFailure(rc))
            return false;
        throw sql::Error(
            rc,
            QStringLiteral("%1\n%2\n(locking the store for the repair)").arg(sql::describe(rc), native(m_storePath)));
    }

    // Copies the new store into the store file and commits it there.
    void commit()
    {
        const int rc = sqlite3_backup_step(m_backup, -1);
        if (rc != SQLITE_DONE)
            throw sql::Error(
                rc, QStringLiteral("%1\n%2\n(writing the repaired store)").arg(sql::describe(rc), native(m_storePath)));
        release();
    }

    void close()
    {
        release();
        m_scratch.reset();
    }

private:
    // Ends the backup (rolling back whatever it wrote unless it is done) and lets the store go.
    void release()
    {
        if (m_backup)
            sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
        m_store.reset();
    }

    QString m_storePath;
    std::optional<sql::Connection> m_scratch;
    std::optional<sql::Connection> m_store;
    sqlite3_backup* m_backup = nullptr;
};

// Removes the new store beside the damaged one on every way out.
class Scratch
{
public:
    explicit Scratch(QString path)
        : m_path(std::move(path))
    {
        QFile::remove(m_path);
    }
    // Deleted with a sync of the folder: that also makes the removal of the store's journal by the
    // restore's commit durable, whatever synchronous level SQLite could set on a damaged store.
    ~Scratch()
    {
        if (QFileInfo::exists(m_path)) {
            sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
            vfs->xDelete(vfs, QFile::encodeName(m_path).constData(), 1);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The page size the store's header gives, for the new store to match it; SQLite's default when the
// header gives none.
int headerPageSize(const QString& path)
{
    const QByteArray header = VfsFile(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB).read(0, 100);
    if (header.size() < 100 || !header.startsWith("SQLite format 3"))
        return 4096;
    const int field = (uchar(header[16]) << 8) | uchar(header[17]);
    const int size = field == 1 ? 65536 : field;
    return size >= 512 && (size & (size - 1)) == 0 ? size : 4096;
}

RepairReport rebuild(const QString& path, RepairReport report)
{
    const Scratch scratch(path + QStringLiteral(".blk"));
    InPlaceRestore restore(path, scratch.path(), headerPageSize(path));
    QList<TableShape> shapes = shapesOf(restore.scratch());

    if (!restore.lock()) {
        // SQLite refuses the file as a database, so no other copy can write to it either: the file can
        // be read and kept as it is. A fresh header then lets SQLite lock and write it.
        const QByteArray bytes = readStore(path);
        const ScanResult scan = salvage::scanFile(bytes, shapes);
        if (!scan.foundAnything() || scan.pageSize == 0)
            throw beyondRepair(path);
        if (report.damagedCopy.isEmpty())
            report.damagedCopy = keepOriginal(path, bytes);
        VfsFile store(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB);
        store.write(salvage::freshHeader(scan.pageSize), 0);
        store.sync();
        if (!restore.lock())
            throw beyondRepair(path);
    }

    // From here until the commit no other copy can write to the store.
    const QByteArray bytes = readStore(path);
    const ScanResult scan = salvage::scanFile(bytes, shapes);
    if (!scan.foundAnything())
        throw beyondRepair(path);
    if (report.damagedCopy.isEmpty())
        report.damagedCopy = keepOriginal(path, bytes);

    sql::Connection& target = restore.scratch();
    {
        sql::Transaction transaction(target);
        for (const TableShape& shape : shapes) {
            if (shape.name == QLatin1String("sqlite_sequence") ||
                std::any_of(calculationOrder.begin(), calculationOrder.end(),
                            [&](Pathway p) { return coefficientTable(p) == shape.name; }))
                continue;
            putRows(target, shape.name, scan.tables.value(shape.name), shape.rowidKey);
        }
        carrySequence(target, scan.tables.value(QStringLiteral("sqlite_sequence")));
        restoreCoefficients(target);
        transaction.commit();
    }
    report.coefficientsRestored = !coefficientsWereShipped(target, scan);
    if (!quickCheckPasses(target) || !coefficientProblems(target).isEmpty())
        throw sql::Error(SQLITE_CORRUPT, QStringLiteral("The repaired copy of the store %1 did not pass its check; the "
                                                        "store has been left as it was.")
                                             .arg(native(path)));
    survey(target, report);
    restore.commit();
    restore.close();
    return report;
}

// A sound store is compacted whole by SQLite itself, after its coefficient tables are restored.
RepairReport compact(const QString& path, RepairReport report)
{
    sql::Connection connection(path);
    {
        // A read transaction keeps every other copy from committing while the store is copied.
        sql::Transaction reading(connection, sql::Transaction::Read);
        sql::Statement(connection, QStringLiteral("SELECT count(*) FROM sqlite_master;")).next();
        report.damagedCopy = keepOriginal(path, readStore(path));
        reading.commit();
    }
    {
        sql::Transaction writing(connection);
        connection.execute(pairCheckSql());
        report.coefficientsRestored = !coefficientsAreShipped(connection);
        if (report.coefficientsRestored)
            restoreCoefficients(connection);
        writing.commit();
    }
    connection.execute(QStringLiteral("PRAGMA synchronous = EXTRA; VACUUM;"));
    survey(connection, report);
    return report;
}

} // namespace

bool storeIsSound(sql::Connection& connection)
{
    try {
        sql::Statement farms(connection, QStringLiteral("SELECT DISTINCT name FROM farmCode;"));
        while (farms.next()) {
        }
        // Coefficient tables that cannot be ranked with count as damage: the repair restores them.
        return quickCheckPasses(connection) && coefficientProblems(connection).isEmpty();
    } catch (const StoreError& error) {
        if (error.kind() != StoreErrorKind::Damaged)
            throw;
        return false;
    }
}

RepairReport repairStoreFile(const QString& path, RepairMode mode)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw sql::Error(SQLITE_CANTOPEN, QStringLiteral("The store file %1 is missing.").arg(native(path)));
    const FolderLock lock(info.absolutePath());

    RepairReport report;
    report.store = path;
    report.earlierCopies = keptCopies(path);
    bool sound = false;
    try {
        sql::Connection connection(path);
        sound = storeIsSound(connection);
        if (sound && mode == RepairMode::IfStillDamaged) {
            report.byAnotherCopy = true;
            survey(connection, report);
            return report;
        }
    } catch (const sql::Error& error) {
        if (!isGenericFailure(error.code()))
            throw;
    }
    if (sound) {
        try {
            return compact(path, report);
        } catch (const sql::Error& error) {
            // Damage that only the compaction met: the store as it was is kept already.
            if (!isGenericFailure(error.code()))
                throw;
            RepairReport fresh;
            fresh.store = path;
            fresh.damagedCopy = report.damagedCopy;
            fresh.earlierCopies = report.earlierCopies;
            report = fresh;
        }
    }
    report.rebuilt = true;
    return rebuild(path, report);
}

} // namespace store
