/*
 * Opens the store file at path and hands it to checkAndRepair.
 */
#include "modDB.h"

#include "sqlitestore.h"

namespace store {

std::optional<RepairReport> CheckDB(const QString& path)
{
    SqliteStore store(path);
    return checkAndRepair(store);
}

} // namespace store
