#pragma once

#include "assessment.h"
#include "coefficients.h"
#include "exactscore.h"

#include <optional>

// A pathway's score: F3 times the transport sum plus F2 times the source sum (a single weighted sum
// for gaseous emission), unrounded and unbounded.
struct PathwayScore
{
    // The exact decimal value of the weighted sums of the stored weights. Absent only when a weight
    // has more than six decimal places, a code is not a whole number or the value is too large to be
    // held exactly; `value` is then summed in doubles.
    std::optional<ExactScore> exact;
    // The double nearest to the exact value.
    double value = 0.0;
};

PathwayScore scoreOf(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row);

// The double nearest to the pathway's exact score.
double scorePathway(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row);
