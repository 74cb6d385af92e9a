#include "scores.h"

#include <span>

namespace {

// The codes and derived values of the assessment that a weight multiplies.
enum class Factor {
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

double valueOf(const PaddockAssessment& a, Factor factor)
{
    switch (factor) {
    case Factor::slope:
        return a.slope;
    case Factor::shape:
        return a.shape;
    case Factor::waterlogged:
        return a.waterlogged;
    case Factor::feature:
        return a.feature;
    case Factor::distance:
        return a.distance;
    case Factor::soil:
        return a.soil;
    case Factor::soilInverse:
        return a.soilInverse;
    case Factor::groundwater:
        return a.groundwater;
    case Factor::pbi:
        return a.pbi;
    case Factor::pbiInverse:
        return a.pbiInverse;
    case Factor::spt:
        return a.spt;
    case Factor::hotspot:
        return a.hotspot;
    case Factor::timing:
        return a.timing;
    case Factor::effluenttiming:
        return a.effluenttiming;
    case Factor::rate:
        return a.rate;
    case Factor::dominant:
        return a.dominant;
    case Factor::cover:
        return a.cover;
    case Factor::rainfall:
        return a.rainfall;
    case Factor::nSourceRate:
        return a.nSourceRate;
    case Factor::pSourceRate:
        return a.pSourceRate;
    }
    return 0.0;
}

// One term of a weighted sum: the position of its weight in the row and the value it weighs.
struct Term
{
    int position;
    Factor factor;
};

// One weighted sum and the position of the multiplier that scales it; gaseous emission has none.
constexpr int noMultiplier = -1;
struct Part
{
    int multiplier;
    const Term* terms;
    int termCount;
};

template <std::size_t N> constexpr Part part(int multiplier, const Term (&terms)[N])
{
    return {multiplier, terms, int(N)};
}

// Each formula lists its parts in the order the score adds them, and each part its terms in the
// order its sum adds them, as the formulas are written (which is not always the order of the
// positions).
using F = Factor;

constexpr Term nRunoffTransport[] = {{4, F::slope},  {5, F::soil},      {6, F::feature},
                                     {7, F::shape},  {8, F::rainfall},  {9, F::waterlogged},
                                     {10, F::cover}, {11, F::distance}, {12, F::dominant}};
constexpr Term nRunoffSource[] = {{13, F::timing}, {14, F::cover},   {15, F::nSourceRate},
                                  {16, F::rate},   {18, F::hotspot}, {17, F::effluenttiming}};
constexpr Part nRunoff[] = {part(3, nRunoffTransport), part(2, nRunoffSource)};

constexpr Term nSubsurfaceSource[] = {{9, F::hotspot}, {8, F::timing}, {10, F::nSourceRate}, {11, F::rate}};
constexpr Term nSubsurfaceTransport[] = {{4, F::rainfall}, {5, F::soil}, {6, F::distance}, {7, F::dominant}};
constexpr Part nSubsurface[] = {part(2, nSubsurfaceSource), part(3, nSubsurfaceTransport)};

constexpr Term nDrainageTransport[] = {{4, F::rainfall}, {5, F::dominant}, {6, F::groundwater}, {7, F::soilInverse}};
constexpr Term nDrainageSource[] = {{9, F::hotspot}, {8, F::timing}, {10, F::nSourceRate}, {11, F::rate}};
constexpr Part nDrainage[] = {part(3, nDrainageTransport), part(2, nDrainageSource)};

constexpr Term nGaseousTerms[] = {{4, F::hotspot}, {2, F::timing},      {5, F::nSourceRate},
                                  {6, F::rate},    {7, F::waterlogged}, {3, F::effluenttiming}};
constexpr Part nGaseous[] = {part(noMultiplier, nGaseousTerms)};

constexpr Term pRunoffTransport[] = {{12, F::slope}, {13, F::soil},     {14, F::feature},
                                     {15, F::shape}, {16, F::rainfall}, {17, F::waterlogged},
                                     {18, F::cover}, {19, F::distance}, {20, F::dominant}};
// The rate term is added before the effluent timing term.
constexpr Term pRunoffSource[] = {{4, F::timing}, {5, F::spt},        {6, F::hotspot}, {7, F::pSourceRate},
                                  {8, F::cover},  {9, F::pbiInverse}, {11, F::rate},   {10, F::effluenttiming}};
constexpr Part pRunoff[] = {part(3, pRunoffTransport), part(2, pRunoffSource)};

constexpr Term pLeachingSource[] = {{8, F::timing}, {9, F::pSourceRate}, {10, F::rate},
                                    {11, F::spt},   {12, F::hotspot},    {13, F::pbi}};
constexpr Term pSubsurfaceTransport[] = {{4, F::rainfall}, {5, F::soil}, {6, F::distance}, {7, F::dominant}};
constexpr Part pSubsurface[] = {part(2, pLeachingSource), part(3, pSubsurfaceTransport)};

constexpr Term pDrainageTransport[] = {{4, F::rainfall}, {5, F::dominant}, {6, F::groundwater}, {7, F::soilInverse}};
constexpr Part pDrainage[] = {part(2, pLeachingSource), part(3, pDrainageTransport)};

std::span<const Part> formula(Pathway pathway)
{
    switch (pathway) {
    case Pathway::prunoff:
        return pRunoff;
    case Pathway::psubsurface:
        return pSubsurface;
    case Pathway::pdrainage:
        return pDrainage;
    case Pathway::nrunoff:
        return nRunoff;
    case Pathway::nsubsurface:
        return nSubsurface;
    case Pathway::ndrainage:
        return nDrainage;
    case Pathway::nemission:
        return nGaseous;
    }
    return {};
}

// Weights and multipliers are held in millionths. The stored ones have three decimal places; six
// leave room for finer ones. Larger magnitudes are refused so that every product below stays far
// inside 64 bits before the overflow checks are even needed. (The checks below are written out
// plainly: a Debug build runs them many million times in the tests.)
constexpr qint64 millionth = 1'000'000;
constexpr double largestWeight = 1e6;
constexpr double largestCode = 1e15;

// The weight in millionths, when the double is the one nearest to a decimal of at most six places.
bool toMillionths(double weight, qint64& units)
{
    // Not a number and infinities fail the comparisons too.
    if (!(weight >= -largestWeight && weight <= largestWeight))
        return false;
    // Rounded half away from zero; within this range the addition of a half is exact enough for
    // any weight of six places, and the check below turns away every other.
    const double scaled = weight * double(millionth);
    units = qint64(scaled + (scaled < 0 ? -0.5 : 0.5));
    // Both operands are exact, so the quotient is the double nearest to units / 10^6; it equals
    // the weight exactly when the weight has no further decimals.
    return double(units) / double(millionth) == weight;
}

// Codes are small whole numbers; a derived value that is not one cannot be summed exactly.
bool toWholeCode(double value, qint64& code)
{
    if (!(value >= -largestCode && value <= largestCode))
        return false;
    code = qint64(value);
    return double(code) == value;
}

std::optional<ExactScore> exactScore(std::span<const Part> parts, const PaddockAssessment& a, const CoefficientRow& f)
{
    const double* row = f.values.data();
    qint64 total = 0; // trillionths
    for (const Part& part : parts) {
        qint64 sum = 0; // millionths
        for (int i = 0; i < part.termCount; ++i) {
            const Term& term = part.terms[i];
            qint64 weight = 0;
            qint64 code = 0;
            qint64 product = 0;
            if (!toMillionths(row[term.position], weight) || !toWholeCode(valueOf(a, term.factor), code) ||
                __builtin_mul_overflow(weight, code, &product) || __builtin_add_overflow(sum, product, &sum))
                return std::nullopt;
        }
        qint64 multiplier = millionth;
        qint64 scaled = 0;
        if ((part.multiplier != noMultiplier && !toMillionths(row[part.multiplier], multiplier)) ||
            __builtin_mul_overflow(multiplier, sum, &scaled) || __builtin_add_overflow(total, scaled, &total))
            return std::nullopt;
    }
    return ExactScore{total};
}

// The same sums in double precision, each product formed first and every sum taken from left to
// right, for a row whose values cannot be held exactly.
double doubleScore(std::span<const Part> parts, const PaddockAssessment& a, const CoefficientRow& f)
{
    double total = 0.0;
    for (const Part& part : parts) {
        double sum = 0.0;
        for (int i = 0; i < part.termCount; ++i)
            sum += f[part.terms[i].position] * valueOf(a, part.terms[i].factor);
        total += part.multiplier == noMultiplier ? sum : f[part.multiplier] * sum;
    }
    return total;
}

} // namespace

PathwayScore scoreOf(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row)
{
    const std::span<const Part> parts = formula(pathway);
    PathwayScore score;
    score.exact = exactScore(parts, assessment, row);
    score.value = score.exact ? score.exact->toDouble() : doubleScore(parts, assessment, row);
    return score;
}

double scorePathway(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row)
{
    return scoreOf(pathway, assessment, row).value;
}
