#include "scores.h"

#include "scoreterms.h"

namespace {

using F = ScoreFactor;

// Each formula lists its parts in the order the score adds them, and each part its terms in the
// order its sum adds them, as the formulas are written (which is not always the order of the
// positions).
template <std::size_t N> constexpr ScorePart part(ScorePartKind kind, int multiplier, const ScoreTerm (&terms)[N])
{
    return {kind, multiplier, terms, int(N)};
}

constexpr auto source = ScorePartKind::source;
constexpr auto transport = ScorePartKind::transport;
constexpr auto whole = ScorePartKind::whole;

constexpr ScoreTerm nRunoffTransport[] = {{4, F::slope},  {5, F::soil},      {6, F::feature},
                                          {7, F::shape},  {8, F::rainfall},  {9, F::waterlogged},
                                          {10, F::cover}, {11, F::distance}, {12, F::dominant}};
constexpr ScoreTerm nRunoffSource[] = {{13, F::timing}, {14, F::cover},   {15, F::nSourceRate},
                                       {16, F::rate},   {18, F::hotspot}, {17, F::effluenttiming}};
constexpr ScorePart nRunoff[] = {part(transport, 3, nRunoffTransport), part(source, 2, nRunoffSource)};

constexpr ScoreTerm nSubsurfaceSource[] = {{9, F::hotspot}, {8, F::timing}, {10, F::nSourceRate}, {11, F::rate}};
constexpr ScoreTerm nSubsurfaceTransport[] = {{4, F::rainfall}, {5, F::soil}, {6, F::distance}, {7, F::dominant}};
constexpr ScorePart nSubsurface[] = {part(source, 2, nSubsurfaceSource), part(transport, 3, nSubsurfaceTransport)};

constexpr ScoreTerm nDrainageTransport[] = {
    {4, F::rainfall}, {5, F::dominant}, {6, F::groundwater}, {7, F::soilInverse}};
constexpr ScoreTerm nDrainageSource[] = {{9, F::hotspot}, {8, F::timing}, {10, F::nSourceRate}, {11, F::rate}};
constexpr ScorePart nDrainage[] = {part(transport, 3, nDrainageTransport), part(source, 2, nDrainageSource)};

constexpr ScoreTerm nGaseousTerms[] = {{4, F::hotspot}, {2, F::timing},      {5, F::nSourceRate},
                                       {6, F::rate},    {7, F::waterlogged}, {3, F::effluenttiming}};
constexpr ScorePart nGaseous[] = {part(whole, noMultiplier, nGaseousTerms)};

constexpr ScoreTerm pRunoffTransport[] = {{12, F::slope}, {13, F::soil},     {14, F::feature},
                                          {15, F::shape}, {16, F::rainfall}, {17, F::waterlogged},
                                          {18, F::cover}, {19, F::distance}, {20, F::dominant}};
// The rate term is added before the effluent timing term.
constexpr ScoreTerm pRunoffSource[] = {{4, F::timing}, {5, F::spt},        {6, F::hotspot}, {7, F::pSourceRate},
                                       {8, F::cover},  {9, F::pbiInverse}, {11, F::rate},   {10, F::effluenttiming}};
constexpr ScorePart pRunoff[] = {part(transport, 3, pRunoffTransport), part(source, 2, pRunoffSource)};

constexpr ScoreTerm pLeachingSource[] = {{8, F::timing}, {9, F::pSourceRate}, {10, F::rate},
                                         {11, F::spt},   {12, F::hotspot},    {13, F::pbi}};
constexpr ScoreTerm pSubsurfaceTransport[] = {{4, F::rainfall}, {5, F::soil}, {6, F::distance}, {7, F::dominant}};
constexpr ScorePart pSubsurface[] = {part(source, 2, pLeachingSource), part(transport, 3, pSubsurfaceTransport)};

constexpr ScoreTerm pDrainageTransport[] = {
    {4, F::rainfall}, {5, F::dominant}, {6, F::groundwater}, {7, F::soilInverse}};
constexpr ScorePart pDrainage[] = {part(source, 2, pLeachingSource), part(transport, 3, pDrainageTransport)};

} // namespace

std::span<const ScorePart> scoreFormula(Pathway pathway)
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

namespace {

// Internal, so that the score's loops inline it.
double valueOf(const PaddockAssessment& a, ScoreFactor factor)
{
    switch (factor) {
    case ScoreFactor::slope:
        return a.slope;
    case ScoreFactor::shape:
        return a.shape;
    case ScoreFactor::waterlogged:
        return a.waterlogged;
    case ScoreFactor::feature:
        return a.feature;
    case ScoreFactor::distance:
        return a.distance;
    case ScoreFactor::soil:
        return a.soil;
    case ScoreFactor::soilInverse:
        return a.soilInverse;
    case ScoreFactor::groundwater:
        return a.groundwater;
    case ScoreFactor::pbi:
        return a.pbi;
    case ScoreFactor::pbiInverse:
        return a.pbiInverse;
    case ScoreFactor::spt:
        return a.spt;
    case ScoreFactor::hotspot:
        return a.hotspot;
    case ScoreFactor::timing:
        return a.timing;
    case ScoreFactor::effluenttiming:
        return a.effluenttiming;
    case ScoreFactor::rate:
        return a.rate;
    case ScoreFactor::dominant:
        return a.dominant;
    case ScoreFactor::cover:
        return a.cover;
    case ScoreFactor::rainfall:
        return a.rainfall;
    case ScoreFactor::nSourceRate:
        return a.nSourceRate;
    case ScoreFactor::pSourceRate:
        return a.pSourceRate;
    }
    return 0.0;
}

// The stored weights have three decimal places; six leave room for finer ones. Larger magnitudes are
// refused so that every product below stays far inside 64 bits before the overflow checks are even
// needed. (The checks below are written out plainly: a Debug build runs them many million times in
// the tests.)
constexpr double largestWeight = 1e6;
constexpr double largestCode = 1e15;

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

std::optional<ExactScore> exactScore(std::span<const ScorePart> parts, const PaddockAssessment& a,
                                     const CoefficientRow& f)
{
    const double* row = f.values.data();
    qint64 total = 0; // trillionths
    for (const ScorePart& part : parts) {
        qint64 sum = 0; // millionths
        for (int i = 0; i < part.termCount; ++i) {
            const ScoreTerm& term = part.terms[i];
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
double doubleScore(std::span<const ScorePart> parts, const PaddockAssessment& a, const CoefficientRow& f)
{
    double total = 0.0;
    for (const ScorePart& part : parts) {
        double sum = 0.0;
        for (int i = 0; i < part.termCount; ++i)
            sum += f[part.terms[i].position] * valueOf(a, part.terms[i].factor);
        total += part.multiplier == noMultiplier ? sum : f[part.multiplier] * sum;
    }
    return total;
}

} // namespace

double factorValue(const PaddockAssessment& assessment, ScoreFactor factor)
{
    return valueOf(assessment, factor);
}

bool weightInMillionths(double weight, qint64& units)
{
    return toMillionths(weight, units);
}

bool wholeCode(double value, qint64& code)
{
    return toWholeCode(value, code);
}

PathwayScore scoreOf(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row)
{
    const std::span<const ScorePart> parts = scoreFormula(pathway);
    PathwayScore score;
    score.exact = exactScore(parts, assessment, row);
    score.value = score.exact ? score.exact->toDouble() : doubleScore(parts, assessment, row);
    return score;
}

double scorePathway(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row)
{
    return scoreOf(pathway, assessment, row).value;
}
