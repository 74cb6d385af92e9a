#pragma once

#include "paddockstore.h"
#include "sqlite.h"

#include <QString>

namespace store {

// Whether a repair runs whatever the store's state, or only when the store is still damaged once it
// is the repair's turn (another copy of the program may have repaired it meanwhile).
enum class RepairMode { Always, IfStillDamaged };

// Repairs a store file in place, through SQLite's own locking and journal, so that every other copy of
// the program keeps using the same file throughout:
//
// - Repairs are taken one at a time (a lock on the store's folder).
// - A sound file (quick_check passes) is compacted whole with VACUUM; its coefficient tables are
//   restored first.
// - A damaged file is read page by page (store/pagescan.h) while an online backup into the store holds
//   it for writing (sqlite3_backup_step with no page copied yet takes the store's write lock and
//   keeps it until the backup is done): no other copy can write between the first byte read and the
//   moment the repaired content is committed, and a save acknowledged before the lock is in the bytes
//   read. The rows found are put into a new store made from the program's schema, beside the store
//   as "<store>.blk", the coefficient tables restored from the program's own copy, and the backup
//   then copies that store into the store file and commits it through the store's journal: an
//   interrupted repair leaves the store as it was.
// - The store as it was is first kept, under "<store>.damaged-<date>-<time>" (never replacing a file),
//   written and synced, folder included, before the store changes.
//
// Throws StoreError when nothing of a store can be read (the file is left as it was, and nothing is
// kept) or when the store cannot be locked or written; the store is then as it was.
RepairReport repairStoreFile(const QString& path, RepairMode mode = RepairMode::Always);

// Whether a store can be used as it is: it reads, passes quick_check and its coefficient tables are
// sound. Damage answers false; other failures are thrown.
bool storeIsSound(sql::Connection& connection);

} // namespace store
