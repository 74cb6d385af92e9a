#pragma once

#include "engine/coefficients.h"
#include "engine/paddockrecord.h"
#include "storeerror.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// What a repair did, so that the window that asked for it can tell the user in one message.
struct RepairReport
{
    QString store;        // the store that was repaired
    QString damagedCopy;  // where the store as it was before the repair now lies
    bool rebuilt = false; // rebuilt row by row from a damaged store (false: the whole store could be compacted)
    qint64 paddocks = 0;  // paddocks with both rows in the repaired store: the paddocks that can be loaded
    qint64 farmInfoRows = 0;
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
    // Deletes as remove() does and hands back the rows it deleted. Nothing when there is no farmCode
    // row (nothing deleted).
    virtual std::optional<RemovedPaddock> take(const QString& farm, const QString& paddock) = 0;
    // Puts paddocks that take() removed back into the store, every row with its own ID, so that the
    // printed report lists them in their old places: all of them or, on any failure, none. A row
    // whose ID has been given to another row since throws a Conflict error.
    virtual void restore(const std::vector<RemovedPaddock>& removed) = 0;
    // Every farmInfo row, the most recently added (highest ID) first: the pages of the printed report.
    virtual std::vector<paddock::Record> reportRows() = 0;

    // The region's row of a pathway's coefficient table; nothing when the region has no row. The first
    // row found is used. A table that cannot be read, too few columns or a position that holds no
    // number throws.
    virtual std::optional<CoefficientRow> coefficientRow(Pathway pathway, int regionNo) = 0;

    // Reads everything the Load Paddock window is about to read and checks the whole store. False when
    // the store is damaged and a repair can help; other failures throw.
    virtual bool check() = 0;
    // Rebuilds a damaged store from what can still be read, keeping the damaged original.
    virtual RepairReport repair() = 0;
};

namespace store {

// Where the program's store is. Empty (the default) is store::defaultLocation(): tvok.mdb beside the
// program when one is there, otherwise the per-user store (store/storelocation.h); a command line's
// --store sets another.
void setLocation(const QString& location);
QString location();

// The store the program uses, at location(). Opening never fails: the first operation that needs the
// store reports what keeps it from being used.
std::unique_ptr<PaddockStore> open();

// Checks the program's store and repairs it when it is damaged. The repair's report, or nothing when
// none was needed; failures that a repair cannot help are thrown unchanged.
std::optional<RepairReport> checkAndRepair(PaddockStore& store);

} // namespace store
