#pragma once

#include "paddockstore.h"

#include <QString>

namespace store {

// Compacts and repairs a store file. The new store is written to "<store>.blk" and then renamed over
// the store in one step, so that there is never a moment without a store file. The file as it was
// is kept as "<store>.damaged": rows that the repair cannot read are lost from the new store, not
// from the disk. A readable file is compacted whole; a damaged one is rebuilt from the program's
// schema with every row that can still be read from each of its tables, each keeping its ID. Throws
// StoreError when nothing can be read or the file cannot be replaced; the store file is then as it
// was and no ".blk" file is left.
RepairReport repairStoreFile(const QString& path);

} // namespace store
