#pragma once

#include "paddockstore.h"

#include <QStringList>
#include <optional>

// Saved paddocks: one row in farmInfo (the answers as shown, and the results) and one in farmCode
// (the answers as list indexes), matched by farm and paddock name. Names are always bound parameters.
// Every function opens its own connection and gives it up; failures throw StoreError.
namespace store {

// The first farmCode row of a saved paddock. Nothing when the paddock is not (or no longer) saved.
std::optional<PaddockRecord> findFarmCode(const QString& farm, const QString& paddock);

// Whether a farmInfo row with these names exists.
bool farmInfoExists(const QString& farm, const QString& paddock);

// Adds a new row pair in one transaction: both rows or neither. Position 0 of each record is ignored.
void addPaddock(const PaddockRecord& info, const PaddockRecord& code);

// Rewrites the first farmInfo row and the first farmCode row with these names, keeping their IDs,
// in one transaction. Returns false and changes nothing when either row is missing.
bool overwritePaddock(const QString& farm, const QString& paddock, const PaddockRecord& info,
                      const PaddockRecord& code);

// "SELECT DISTINCT name FROM farmCode;" in the order returned.
QStringList listFarms();
// The paddock names of a farm in farmCode, in the order returned (a paddock saved twice is listed twice).
QStringList listPaddocks(const QString& farm);

// Deletes the first farmCode row and the first farmInfo row with these names, in one transaction.
// Returns false when there is no farmCode row (nothing deleted).
bool deletePaddock(const QString& farm, const QString& paddock);

// Reads the whole current row of a statement into a record.
PaddockRecord readRecord(const sql::Statement& statement);

} // namespace store
