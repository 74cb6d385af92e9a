#pragma once

#include "paddockstore.h"

#include <QString>
#include <optional>

namespace store {

// The store check run whenever the Load Paddock window loads, for the store file at `path`: it reads
// the farm names, runs SQLite's quick integrity check and checks the coefficient tables. When the
// store answers with its generic failure (the file is damaged or is not a database at all), or its
// coefficient tables cannot be ranked with, it repairs the file and returns what the repair did; every other failure
// (missing file, no permission, store locked by another program) is thrown on unchanged as StoreError and nothing is
// touched. A readable, healthy store is only read.
std::optional<RepairReport> CheckDB(const QString& path);

} // namespace store
