/*
 * Copies SQLite's default file system layer and replaces only its open hook with one that counts
 * main database files. It registers the copy as the default, and the destructor makes the copied
 * layer the default again.
 */
#include "opencounter.h"

#include <sqlite3.h>

namespace {

sqlite3_vfs* underlying = nullptr;
sqlite3_vfs counting;
int openCount = 0;

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if (flags & SQLITE_OPEN_MAIN_DB)
        ++openCount;
    return underlying->xOpen(underlying, name, file, flags, outFlags);
}

} // namespace

OpenCounter::OpenCounter()
{
    sqlite3_initialize();
    underlying = sqlite3_vfs_find(nullptr);
    // Every other method of the copy still points at the underlying layer, so opening is the only
    // call intercepted.
    counting = *underlying;
    counting.zName = "quorlan-counting";
    counting.xOpen = countingOpen;
    openCount = 0;
    sqlite3_vfs_register(&counting, 1);
}

OpenCounter::~OpenCounter()
{
    sqlite3_vfs_unregister(&counting);
    sqlite3_vfs_register(underlying, 1);
}

int OpenCounter::opens() const
{
    return openCount;
}

void OpenCounter::reset()
{
    openCount = 0;
}
