#pragma once

#include "engine/coefficients.h"
#include "engine/paddockrecord.h"
#include "storeerror.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What a repair did, so that the window that asked for it can tell the user in one message.
struct RepairReport
{
    QString store;              // the store that was repaired
    QString damagedCopy;        // where the store as it was before this repair now lies, untouched
    QStringList earlierCopies;  // the originals kept by earlier repairs, still beside the store
    bool rebuilt = false;       // rebuilt row by row from a damaged store (false: compacted whole)
    bool byAnotherCopy = false; // another copy of the program repaired the store first; nothing was done
    qint64 paddocks = 0;        // paddocks with both rows in the repaired store: the paddocks that can be loaded
    qint64 farmInfoRows = 0;
    QStringList incomplete;            // "farm / paddock" of each paddock left with only one of its two rows
    QStringList altered;               // "farm / paddock" of each pair whose rows no longer match their digest
    bool coefficientsRestored = false; // the coefficient tables differed from the program's own and were restored
};

// What addAll does with a paddock whose names are already saved (a farmInfo or a farmCode row with
// the same farm and paddock name, including the pairs added earlier in the same call).
enum class DuplicatePolicy {
    Skip,      // leaves the saved paddock as it is and adds nothing
    Overwrite, // rewrites the first row with these names in each table, keeping its ID; a table with
               // no such row gets one
    Add,       // adds another pair, as "Save Paddock" does
};

// How many pairs an addAll added, rewrote and left out.
struct AddAllCounts
{
    qint64 added = 0;
    qint64 overwritten = 0;
    qint64 skipped = 0;
    bool operator==(const AddAllCounts&) const = default;
};

// Both rows of one saved paddock as the store holds them. A sound store has both; a store written by
// an older or interrupted program may hold only one of them.
struct SavedPaddockRows
{
    std::optional<paddock::Record> info; // the answers as shown and the results as saved
    std::optional<paddock::Record> code; // the answers as list indexes: what loading reads
};

// Which rows form a saved pair and a digest of what they hold, as a window read them. A window that
// later overwrites or deletes the pair hands this back, so that the store can tell whether another
// copy of the program changed or deleted the pair in the meantime. The digest is the program's own
// (store/pairdigest.h), so that any store can keep and compare it.
struct PairVersion
{
    qint64 infoId = 0; // 0: the pair has no farmInfo row
    qint64 codeId = 0;
    QByteArray digest;
    bool operator==(const PairVersion&) const = default;
};

// Whether the rows of a saved pair still hold what the program saved.
enum class PairCheck {
    Unchecked,  // saved without a digest (before the program kept them): nothing to compare
    Intact,     // both rows give the digest kept when they were saved
    Altered,    // the rows differ from what was saved: changed outside the program, or damaged
    Incomplete, // the farmInfo row of the pair is missing
};

// A saved pair as it stands in the store.
struct SavedPair
{
    paddock::Rows rows; // rows.info is all null when the farmInfo row is missing
    PairVersion version;
    PairCheck check = PairCheck::Unchecked;
};

// A write or a deletion that names the pair it expects.
enum class PairWrite {
    Done,
    Changed, // both rows are there but hold something else than when they were read
    Gone,    // a row of the pair is no longer in the store
};

// A paddock as a deletion took it out of the store: its farmCode row and, when it had one, its
// farmInfo row, each whole with its ID at position 0, so that it can be put back as it was.
struct RemovedPaddock
{
    paddock::Record code;
    std::optional<paddock::Record> info;
};

// The saved paddocks and the regional coefficient tables, wherever they are kept. A saved paddock is
// a farmInfo row and a farmCode row matched by farm and paddock name; "first" means the lowest ID.
// Names are always bound as values, never written into SQL. An open store holds its connection until
// it is destroyed. Every failure throws StoreError.
class PaddockStore
{
public:
    virtual ~PaddockStore() = default;

    // Where the store is, in words for a message.
    virtual QString location() const = 0;

    // The first farmCode row of a saved paddock. Nothing when the paddock is not (or no longer) saved.
    virtual std::optional<paddock::Record> findFarmCode(const QString& farm, const QString& paddock) = 0;
    // Whether a farmInfo row with these names exists.
    virtual bool farmInfoExists(const QString& farm, const QString& paddock) = 0;
    // Adds a new row pair: both rows or neither. Position 0 of each record is ignored.
    virtual void add(const paddock::Rows& rows) = 0;
    // Writes many paddocks in one transaction, in order: every pair or none. Position 0 of each record
    // is ignored.
    virtual AddAllCounts addAll(const std::vector<paddock::Rows>& paddocks, DuplicatePolicy policy) = 0;
    // Rewrites the first farmInfo row and the first farmCode row with these names, keeping their IDs:
    // both or neither. Returns false and changes nothing when either row is missing.
    virtual bool overwrite(const QString& farm, const QString& paddock, const paddock::Rows& rows) = 0;
    // The farm names of farmCode, each once, in the order the store returns them.
    virtual QStringList listFarms() = 0;
    // The paddock names of a farm in farmCode, in the order returned (a paddock saved twice is listed twice).
    virtual QStringList listPaddocks(const QString& farm) = 0;
    // Deletes the first farmCode row and the first farmInfo row with these names: both or neither.
    // Returns false when there is no farmCode row (nothing deleted).
    virtual bool remove(const QString& farm, const QString& paddock) = 0;
    // Hands every farmCode row (of one farm, or of all when `farm` is null) to `visit`, in the order
    // they were saved (lowest ID first), reading one row at a time.
    virtual void forEachSaved(const QString& farm, const std::function<void(const paddock::Record& code)>& visit) = 0;
    // Deletes as remove() does and hands back the rows it deleted. Nothing when there is no farmCode
    // row (nothing deleted).
    virtual std::optional<RemovedPaddock> take(const QString& farm, const QString& paddock) = 0;
    // Puts paddocks that take() removed back into the store, every row with its own ID, so that the
    // printed report lists them in their old places, each whole pair with its digest kept again: all
    // of them or, on any failure, none. A row whose ID has been given to another row since throws a
    // Conflict error.
    virtual void restore(const std::vector<RemovedPaddock>& removed) = 0;
    // Every farmInfo row, the most recently added (highest ID) first: the pages of the printed report.
    virtual std::vector<paddock::Record> reportRows() = 0;
    // Every saved paddock of a farm with both of its rows, read in one go and from one consistent state
    // of the store (the farm overview reads a whole farm at once). Rows of the same farm and paddock
    // names pair up in ID order: the first farmCode row with the first farmInfo row, the second with
    // the second, as a paddock saved twice pairs up. Paddocks come in the order of their farmCode rows
    // (lowest ID first), then farmInfo rows that have no farmCode row, also by ID.
    virtual std::vector<SavedPaddockRows> farmRows(const QString& farm) = 0;

    // Saved pairs with what the store knows of them. Every write of a pair (add, overwrite and the
    // writes below) keeps the digest of the pair as stored, so that it can be checked later; a write
    // or deletion that names the pair it expects is a compare-and-write, which a server store does in
    // one transaction just as the file does.

    // The first pair of a paddock: its first farmCode row and the farmInfo row saved with it (the first
    // farmInfo row with these names when the store does not know). Nothing when the paddock has no
    // farmCode row.
    virtual std::optional<SavedPair> loadPair(const QString& farm, const QString& paddock) = 0;
    // The pair of each farmCode row of a farm, in the order of listPaddocks.
    virtual std::vector<SavedPair> listPairs(const QString& farm) = 0;
    // Rewrites the two rows of `expected` (both or neither), but only when both are still there and
    // still hold what they held when `expected` was read. On Done, `written` (if given) receives the
    // pair's new version.
    virtual PairWrite overwritePair(const PairVersion& expected, const paddock::Rows& rows,
                                    PairVersion* written = nullptr) = 0;
    // Deletes the rows of `expected` (both or neither) on the same condition. On Done, `removed` (if
    // given) receives the rows as take() hands them back, so that they can be restored.
    virtual PairWrite removePair(const PairVersion& expected, RemovedPaddock* removed = nullptr) = 0;

    // The region's row of a pathway's coefficient table; nothing when the region has no row. The first
    // row found is used. A table that cannot be read, too few columns, a position that holds no number
    // or a value that no coefficient can hold (coefficientValueProblem) throws: the program never ranks
    // with it.
    virtual std::optional<CoefficientRow> coefficientRow(Pathway pathway, int regionNo) = 0;

    // Reads everything the Load Paddock window is about to read and checks the whole store, its
    // coefficient tables included. False when the store is damaged and a repair can help; other
    // failures throw.
    virtual bool check() = 0;
    // Rebuilds a damaged store from what can still be read and restores its coefficient tables from
    // the program's own, keeping the damaged original under a name of its own; no other copy of the
    // program can write to the store while it runs.
    virtual RepairReport repair() = 0;
};

namespace store {

// Where the program's store is. Empty (the default) is store::defaultLocation(): tvok.mdb beside the
// program when one is there, otherwise the per-user store (store/storelocation.h); a command line's
// --store sets another.
void setLocation(const QString& location);
QString location();
// location() as a window may show it: a file path in the system's own separators, a server address
// without its password.
QString shownLocation();

// The store the program uses, at location(). Opening never fails: the first operation that needs the
// store reports what keeps it from being used.
std::unique_ptr<PaddockStore> open();

// Checks the program's store and repairs it when it is damaged. The repair's report, or nothing when
// none was needed; failures that a repair cannot help are thrown unchanged.
std::optional<RepairReport> checkAndRepair(PaddockStore& store);

} // namespace store
