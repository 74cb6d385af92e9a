/*
 * Finds the program's store file and opens it only after checking the file and its two paddock
 * tables. It also reads the schema and side-table SQL built into the program. The application
 * folder comes from a function-local override, with the executable's folder as fallback.
 * openStoreFile runs checkFile before any connection exists and checkTables after, so each failure
 * becomes an sql::Error whose message names the file.
 */
#include "storefile.h"

#include "storelocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace store {

namespace {

// Empty means no override. As a static local it exists from its first use.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

// The checks run from coarsest to finest, so a missing path is never reported as unreadable or
// empty.
void checkFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw sql::Error(SQLITE_CANTOPEN, StoreErrorKind::Missing,
                         QStringLiteral("The store file %1 is missing from the folder %2.")
                             .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
    if (!info.isFile())
        throw sql::Error(SQLITE_CANTOPEN, StoreErrorKind::NotAStore,
                         QStringLiteral("The store %1 is not a file.").arg(path));
    if (!info.isReadable())
        throw sql::Error(SQLITE_PERM, QStringLiteral("The store file %1 cannot be read: permission denied.").arg(path));
    // SQLite would open a zero-byte file as a new, empty database, so such a file is refused here
    // as not a store.
    if (info.size() == 0)
        throw sql::Error(SQLITE_NOTADB, StoreErrorKind::NotAStore,
                         QStringLiteral("The store file %1 is empty (zero bytes): it holds no tables.").arg(path));
}

void checkTables(sql::Connection& connection)
{
    sql::Statement tables(connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                                     "name IN ('farmInfo','farmCode') ORDER BY name"));
    QStringList found;
    while (tables.next())
        found << tables.text(0);
    // Each required table is checked in turn. When both are absent, the message names farmInfo,
    // the first checked.
    for (const char* table : {"farmInfo", "farmCode"}) {
        if (!found.contains(QLatin1String(table)))
            throw sql::Error(SQLITE_ERROR, StoreErrorKind::NotAStore,
                             QStringLiteral("The store %1 lacks its table %2: it is not a complete "
                                            "Quorlan store.")
                                 .arg(connection.path(), QLatin1String(table)));
    }
}

} // namespace

QString applicationFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setApplicationFolder(const QString& folder)
{
    // The override must be set before resolving, since resolveDefaultLocation reads
    // applicationFolder(). Setting an empty folder restores the executable's folder.
    folderOverride() = folder;
    resolveDefaultLocation();
}

QString storePath()
{
    return QDir(applicationFolder()).filePath(QLatin1String(fileName));
}

sql::Connection openStoreFile(const QString& path)
{
    checkFile(path);
    sql::Connection connection(path);
    checkTables(connection);
    return connection;
}

QString schemaSql()
{
    QFile file(QStringLiteral(":/data/schema.sql"));
    // The schema is compiled into the program as a Qt resource, so failing to open it is a fault
    // of the program (Other), not of any store.
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's store schema is missing."));
    return QString::fromUtf8(file.readAll());
}

QString pairCheckSql()
{
    QFile file(QStringLiteral(":/data/paddockcheck.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's side table of saved pairs is missing."));
    return QString::fromUtf8(file.readAll());
}

} // namespace store
