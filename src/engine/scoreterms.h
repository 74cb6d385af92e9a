#pragma once

#include "assessment.h"
#include "coefficients.h"

#include <QtGlobal>
#include <span>

// The score formulas as the tables the scores are computed from, for code that needs a score term by
// term (explanations): which weight of the region's row multiplies which code, and which multiplier
// scales each weighted sum.

// The codes and derived values of the assessment that a weight multiplies.
enum class ScoreFactor {
    slope,
    shape,
    waterlogged,
    feature,
    distance,
    soil,
    soilInverse,
    groundwater,
    pbi,
    pbiInverse,
    spt,
    hotspot,
    timing,
    effluenttiming,
    rate,
    dominant,
    cover,
    rainfall,
    nSourceRate,
    pSourceRate,
};
inline constexpr int scoreFactorCount = 20;

// One term of a weighted sum: the position of its weight in the row and the value it weighs.
struct ScoreTerm
{
    int position;
    ScoreFactor factor;
};

// The source sum (scaled by the row's source multiplier), the transport sum (scaled by the transport
// multiplier), or the single unscaled sum of gaseous emission.
enum class ScorePartKind { source, transport, whole };

inline constexpr int noMultiplier = -1;

// One weighted sum and the position of the multiplier that scales it (noMultiplier for none).
struct ScorePart
{
    ScorePartKind kind;
    int multiplier;
    const ScoreTerm* terms;
    int termCount;

    std::span<const ScoreTerm> termList() const { return {terms, std::size_t(termCount)}; }
};

// The parts of a pathway's score in the order the score adds them, each with its terms in the order
// its sum adds them.
std::span<const ScorePart> scoreFormula(Pathway pathway);

// The value of the assessment (codes and derived values) that a factor's weight multiplies.
double factorValue(const PaddockAssessment& assessment, ScoreFactor factor);

// Exact arithmetic of the scores. Weights and multipliers are held in millionths and codes as whole
// numbers; a weight times a code is then a whole number of millionths and a multiplier times that a
// whole number of trillionths (ExactScore units).
inline constexpr qint64 millionth = 1'000'000;
// The weight in millionths, when the double is the one nearest to a decimal of at most six places
// and not too large to be multiplied safely.
bool weightInMillionths(double weight, qint64& units);
// The value as a whole number, when it is one and not too large.
bool wholeCode(double value, qint64& code);
