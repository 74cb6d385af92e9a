#pragma once

#include "paddockstore.h"

#include <QString>

namespace store {

// What the user is told after a damaged store was repaired, by a window or on the command line: how
// many paddocks came back and where the damaged store was kept.
QString repairedText(const RepairReport& report);

} // namespace store
