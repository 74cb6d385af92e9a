#pragma once

#include <QString>
#include <optional>

namespace store {

// What a repair did, so that the window that asked for it can tell the user in one message.
struct RepairReport
{
    QString store;        // the store file that was replaced
    QString damagedCopy;  // where the file as it was before the repair now lies
    bool rebuilt = false; // rebuilt row by row from a damaged file (false: the whole file could be compacted)
    qint64 paddocks = 0;  // farmCode rows in the repaired store: the paddocks that can be loaded
    qint64 farmInfoRows = 0;
    // Paddocks with both their rows (farmCode to load it, farmInfo to print it), matched by farm and
    // paddock name: the ones recovered whole.
    qint64 wholePaddocks = 0;
};

// Compacts and repairs a store file. The new store is written to "<store>.blk" and then renamed over
// the store in one step, so that there is never a moment without a store file. The file as it was
// is kept as "<store>.damaged": rows that the repair cannot read are lost from the new store, not
// from the disk.
class cls_mdbcompact
{
public:
    // A readable file is compacted whole; a damaged one is rebuilt from the program's schema with
    // every row that can still be read from each of its tables, each keeping its ID. Throws
    // StoreError when nothing can be read or the file cannot be replaced; the store file is then as
    // it was and no ".blk" file is left.
    void CompactAndRepairDB(const QString& strdbFile);

    // The outcome of the last successful CompactAndRepairDB.
    const std::optional<RepairReport>& lastReport() const { return m_last; }

private:
    std::optional<RepairReport> m_last;
};

} // namespace store
