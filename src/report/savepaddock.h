#pragma once

#include "engine/paddockrecord.h"
#include "store/paddockstore.h"

#include <optional>

class QWidget;

// Saving the paddock shown on the report, each save on one connection to the store. Both rows are
// written together or not at all, and one message says which; a failure says why, in the store's
// words.
namespace saving {

// "Save this paddock": a paddock reloaded from the store (`reloaded`) whose rows are still there
// under the names being saved is overwritten after a question; anything else is added as a new pair.
// `loaded` is the pair the assessment was loaded from, as it was read. When the rows being
// overwritten are that pair and another copy of the program changed or deleted it meanwhile, the
// user chooses between overwriting it all the same, saving as a new paddock and cancelling; after a
// save over it, `loaded` names the pair as it now is.
void saveThisPaddock(QWidget* parent, const paddock::Rows& rows, bool reloaded, std::optional<SavedPair>& loaded);

// "Save Paddock": always adds a new pair of rows.
void addPaddock(QWidget* parent, const paddock::Rows& rows);

} // namespace saving
