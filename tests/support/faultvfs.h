#pragma once

#include <QString>

// Faults of the disk, injected the way SQLite tests itself: a thin file system layer in front of
// SQLite's default one, made the default for as long as it lives, so that the program's own code runs
// through it unchanged. It can fail the nth read, write, sync or lock of a file, and it can simulate
// a power loss: from a chosen change on, every call fails as if the machine had stopped, and
// restoreAfterPowerLoss() then puts back what a disk would hold after it: each file as it was last
// synced, and files created or deleted since their folder was last synced gone or back.
class FaultVfs
{
public:
    enum class Op { Read, Write, Sync, Lock };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Fails the nth call of `op` from now (1-based) with `code` (SQLite's IOERR code of the call when
    // 0; SQLITE_BUSY for a lock); when `persistent`, every later call of it fails too.
    void failAt(Op op, int nth, int code = 0, bool persistent = false);
    // The machine stops just before the nth call from now that changes a file (a write, truncation,
    // sync or deletion): that call and every call after it fail.
    void powerLossAt(int nth);
    // Back to a disk that works; counts start again.
    void disarm();
    // Whether an armed fault has struck.
    bool struck() const;
    // Calls of one kind, and calls that change a file, since the last arming.
    int calls(Op op) const;
    int changes() const;
    // Puts the files back as the disk holds them after the power loss. Call it once every connection
    // to them is closed.
    void restoreAfterPowerLoss();

    // The store as a file this program may only read: opened read-only whatever was asked.
    void openStoresReadOnly(bool on);
    // A folder where no journal can be created, as SQLite finds a read-only folder.
    void refuseJournals(bool on);
};
