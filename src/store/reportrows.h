#pragma once

#include "paddockstore.h"

#include <vector>

namespace store {

// Every saved paddock as farmInfo holds it, the most recently added (highest ID) first. The rows are
// read into memory and the connection is given up before this returns, so a report viewer can stay
// open without holding the store. Throws StoreError when the store cannot be opened or read.
std::vector<PaddockRecord> readReportRows();
std::vector<PaddockRecord> readReportRows(const QString& storeFile);

} // namespace store
