/*
 * Gives each region its surplus water score and fills the derived fields of a PaddockAssessment
 * from its codes, recomputing them in full on every call.
 */
#include "assessment.h"

#include "codes.h"

#include <algorithm>
#include <array>

namespace {

// Regional surplus water score, indexed by region number (index 0 unused).
constexpr std::array<qint16, 30> surplusWater{0, 4, 2, 8, 4, 4, 2, 8, 1, 4, 1, 4, 2, 4, 2, 4,
                                              8, 4, 8, 4, 8, 4, 4, 1, 1, 1, 8, 8, 1, 8};

} // namespace

qint16 regionSurplusWater(int regionNo)
{
    if (regionNo < 1 || regionNo >= int(surplusWater.size()))
        return 0;
    return surplusWater[std::size_t(regionNo)];
}

void deriveAssessment(PaddockAssessment& a)
{
    a.surplusBase = regionSurplusWater(a.regionNo);
    // Irrigation doubles the regional score unless it is already at the top value of 8: a base of
    // 4 becomes a rainfall of 8.0, and a base of 8 stays 8.0.
    a.rainfall = (a.irrigation && a.surplusBase < 8) ? 2.0 * a.surplusBase : double(a.surplusBase);
    a.pbiInverse = codes::inverse(a.pbi);
    a.soilInverse = codes::inverse(a.soil);
    // Each source rate is the larger of the fertiliser code and the effluent code; for example,
    // nrate 2 with effluentrate 4 gives 4.
    a.nSourceRate = a.nrate >= a.effluentrate ? a.nrate : a.effluentrate;
    a.pSourceRate = a.prate >= a.effluentrate ? a.prate : a.effluentrate;
}
