#pragma once

#include "engine/paddockrecord.h"

class QWidget;

// Saving the paddock shown on the report, each save on one connection to the store. Both rows are
// written together or not at all, and one message says which.
namespace saving {

// "Save this paddock": a paddock reloaded from the store (`reloaded`) whose rows are still there
// under the names being saved is overwritten after a question; anything else is added as a new pair.
void saveThisPaddock(QWidget* parent, const paddock::Rows& rows, bool reloaded);

// "Save Paddock": always adds a new pair of rows.
void addPaddock(QWidget* parent, const paddock::Rows& rows);

} // namespace saving
