#pragma once

#include "cls_mdbcompact.h"

#include <QString>
#include <optional>

namespace store {

// The store check run whenever the Load Paddock window loads. It reads the farm names and runs
// SQLite's quick integrity check. When the store answers with its generic failure (the file is
// damaged or is not a database at all) it repairs the file; every other failure (missing file, no
// permission, store locked by another program) is thrown on unchanged as StoreError and nothing is
// touched. A readable, healthy store is only read.
void CheckDB(const QString& path);

// The repair the last CheckDB made, if it made one; taking it clears it.
std::optional<RepairReport> takeRepairReport();

// Whether a failure is the store's generic failure that calls for a repair.
bool isGenericFailure(int sqliteCode);

} // namespace store
