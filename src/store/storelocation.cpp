/*
 * Decides which store file the program uses by default, and builds new store files from the SQL
 * built into the program. The choice is cached in a static Resolved together with the folder it
 * was made for. defaultLocation recomputes it only when nothing was decided yet or the application
 * folder has changed since. createStoreFile runs the schema and coefficient SQL in one transaction
 * in a temporary file beside the target, then renames it into place. prepareUserStore calls it
 * only for a missing per-user store.
 */
#include "storelocation.h"

#include "paddockstore.h"
#include "programidentity.h"
#include "sqlite.h"
#include "storefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace store {

namespace {

// folder is the application folder the choice was made for. path is the store chosen for it; an
// empty path means nothing has been decided yet.
struct Resolved
{
    QString folder;
    QString path;
};

Resolved& resolved()
{
    static Resolved r;
    return r;
}

QString builtInSql(const QString& resource, const QString& what)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's %1 is missing.").arg(what));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString userStorePath()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return {};
    // The path is the data home, then the organisation and application folders from identity, then
    // tvok.mdb.
    return QDir(dataHome).filePath(QLatin1String(identity::organisation) + QLatin1Char('/') +
                                   QLatin1String(identity::application) + QLatin1Char('/') + QLatin1String(fileName));
}

void resolveDefaultLocation()
{
    Resolved& r = resolved();
    r.folder = applicationFolder();
    const QString portable = storePath();
    const QString user = userStorePath();
    // The portable file wins whenever it exists. With no data home, the portable path is chosen
    // even though it is missing, so opening it later reports it missing.
    r.path = QFileInfo::exists(portable) || user.isEmpty() ? portable : user;
}

QString defaultLocation()
{
    // A folder changed without setApplicationFolder is still noticed here, so a stale choice is
    // never returned.
    if (resolved().path.isEmpty() || resolved().folder != applicationFolder())
        resolveDefaultLocation();
    return resolved().path;
}

QString coefficientsSql()
{
    return builtInSql(QStringLiteral(":/data/coefficients.sql"), QStringLiteral("coefficient values"));
}

void createStoreFile(const QString& path)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // throws.
    if (!QDir().mkpath(folder))
        throw StoreError(StoreErrorKind::NoPermission,
                         QStringLiteral("The folder %1 for the paddock store cannot be created.")
                             .arg(QDir::toNativeSeparators(folder)));
    // Wrapping everything in one transaction means the temporary file commits either the whole
    // schema with its coefficients or nothing.
    const QString sqlText = QStringLiteral("BEGIN;\n") + schemaSql() + coefficientsSql() + QStringLiteral("COMMIT;\n");

    // Made beside its final place, so that the rename below moves a complete store in at once.
    QTemporaryFile building(QDir(folder).filePath(target.fileName() + QStringLiteral(".XXXXXX.new")));
    if (!building.open())
        throw StoreError(StoreErrorKind::NoPermission,
                         QStringLiteral("The paddock store cannot be created in the folder %1: %2")
                             .arg(QDir::toNativeSeparators(folder), building.errorString()));
    // Kept open until the rename: QTemporaryFile then renames without ever copying over an existing file.
    {
        // The inner scope closes this connection before the rename below moves the file.
        sql::Connection connection(building.fileName());
        try {
            connection.execute(sqlText);
        } catch (const StoreError& error) {
            // The error keeps its original kind and gains the target path in its message.
            throw StoreError(error.kind(), QStringLiteral("The paddock store %1 could not be made.\n%2")
                                               .arg(QDir::toNativeSeparators(path), error.message()));
        }
    }
    if (building.rename(path)) {
        // Renamed, the temporary file is the store itself now.
        building.setAutoRemove(false);
        return;
    }
    // Another copy of the program may have made the store meanwhile: that one is kept.
    if (QFileInfo::exists(path))
        return;
    throw StoreError(StoreErrorKind::NoPermission, QStringLiteral("The paddock store %1 could not be put in place: %2")
                                                       .arg(QDir::toNativeSeparators(path), building.errorString()));
}

void prepareUserStore()
{
    const QString path = location();
    // Only the per-user store is ever created here. A missing portable store, or a store at any
    // other location, is left for opening to report.
    if (path == userStorePath() && !QFileInfo::exists(path))
        createStoreFile(path);
}

} // namespace store
