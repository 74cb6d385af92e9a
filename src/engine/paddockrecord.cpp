/*
 * Names the 43 columns shared by the farmInfo and farmCode rows of a saved paddock, one name per
 * position.
 */
#include "paddockrecord.h"

namespace paddock {

// Must follow the Column enum: ID at 0, spttype at 15, regionno at 28, prunoff at 29 and
// whyprunoff at 36, ending with whynemission at 42.
const std::array<const char*, columnCount> columnNames = {
    "ID",          "name",           "paddock",      "enterprise", "state",          "region",
    "slope",       "shape",          "waterlogged",  "feature",    "waterway",       "soil",
    "groundwater", "pbi",            "rainfall",     "spttype",    "spt",            "prate",
    "nrate",       "hotspot",        "effluent",     "timing",     "erate",          "emethod",
    "stockrate",   "pasture",        "groundcover",  "irrigation", "regionno",       "prunoff",
    "psubsurface", "pdrainage",      "nrunoff",      "nsubsurface", "ndrainage",     "nemission",
    "whyprunoff",  "whypsubsurface", "whypdrainage", "whynrunoff", "whynsubsurface", "whyndrainage",
    "whynemission"};

} // namespace paddock
