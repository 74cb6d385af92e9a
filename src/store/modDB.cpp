#include "modDB.h"

#include "paddockstore.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <utility>

namespace store {

namespace {

// The store check keeps one repairer for the program's run, created on first use.
cls_mdbcompact& compactor()
{
    static cls_mdbcompact instance;
    return instance;
}

std::optional<RepairReport>& lastRepair()
{
    static std::optional<RepairReport> report;
    return report;
}

// Reads what the Load Paddock window is about to read, then every page of the file.
bool storeReadsCleanly(const QString& path)
{
    sql::Connection connection = openStore(path);
    sql::Statement farms(connection, QStringLiteral("SELECT DISTINCT name FROM farmCode;"));
    while (farms.next()) {
    }
    sql::Statement check(connection, QStringLiteral("PRAGMA quick_check;"));
    return check.next() && check.text(0) == QLatin1String("ok") && !check.next();
}

} // namespace

bool isGenericFailure(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void CheckDB(const QString& path)
{
    lastRepair().reset();
    try {
        if (storeReadsCleanly(path))
            return;
    } catch (const StoreError& error) {
        // An empty file holds nothing to repair; its own message says what is wrong.
        if (!isGenericFailure(error.code()) || QFileInfo(path).size() == 0)
            throw;
    }
    // The check's connection is closed by now, so the file is free for the repair.
    compactor().CompactAndRepairDB(path);
    lastRepair() = compactor().lastReport();
}

std::optional<RepairReport> takeRepairReport()
{
    return std::exchange(lastRepair(), std::nullopt);
}

} // namespace store
