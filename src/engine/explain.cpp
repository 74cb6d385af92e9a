/*
 * Breaks a pathway's score into terms of multiplier x weight x code for each weighted sum, totals
 * them per part and per factor, and renders contributions, factor names and the answers behind
 * them as text. Each contribution is carried as a double. Where every operand is an exact decimal
 * and no product or sum overflows, it is also carried as an ExactScore. The exact values are kept
 * only when scoreOf's own score is exact, so parts and factors then add up to it to the
 * trillionth. Parts, terms and factors are ordered with stable sorts, so formula order settles
 * ties.
 */
#include "explain.h"

#include <algorithm>

namespace {

// The exact product multiplier x weight x code in trillionths, when every operand is exact and the
// product fits.
std::optional<ExactScore> exactProduct(double multiplier, double weight, double code)
{
    // m and w hold millionths and c a whole code, so m x w x c is in trillionths: 0.5 x 0.25 x 4
    // gives 500000 x 250000 x 4 = 5 x 10^11 units, that is 0.5.
    qint64 m = 0;
    qint64 w = 0;
    qint64 c = 0;
    qint64 wc = 0;
    qint64 units = 0;
    // __builtin_mul_overflow reports overflow instead of wrapping, so an oversized product yields
    // nothing and the caller falls back to the double product.
    if (!weightInMillionths(multiplier, m) || !weightInMillionths(weight, w) || !wholeCode(code, c) ||
        __builtin_mul_overflow(w, c, &wc) || __builtin_mul_overflow(m, wc, &units))
        return std::nullopt;
    return ExactScore{units};
}

// Orders contributions largest first; equal ones keep their order.
double sortKey(const std::optional<ExactScore>& exact, double value)
{
    // An exact contribution sorts by its whole units and an inexact one by its double.
    return exact ? double(exact->units) : value;
}

TermContribution termOf(const ScoreTerm& term, double multiplier, const PaddockAssessment& a, const CoefficientRow& row)
{
    TermContribution t;
    t.factor = term.factor;
    t.multiplier = multiplier;
    t.weight = row[term.position];
    t.code = factorValue(a, term.factor);
    t.exact = exactProduct(multiplier, t.weight, t.code);
    // With an exact product, the double is the nearest one to the true value rather than the
    // result of two rounded multiplications.
    t.value = t.exact ? t.exact->toDouble() : multiplier * t.weight * t.code;
    return t;
}

// Sums exact contributions; nothing as soon as one is not exact or the sum would not fit.
void addExact(std::optional<ExactScore>& sum, const std::optional<ExactScore>& part)
{
    // Once reset, the sum stays empty for every later call, because each later call sees !sum.
    if (!sum || !part || __builtin_add_overflow(sum->units, part->units, &sum->units))
        sum.reset();
}

QString entryOf(Question question, const Assessment& a)
{
    const QString text = answerText(question, a);
    // A blank or whitespace-only answer shows as "(no answer)"; any other answer is shown trimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("(no answer)") : text.trimmed();
}

QString namedEntry(Question question, const Assessment& a)
{
    return QLatin1String(questionInfo(question).wording) + QStringLiteral(": ") + entryOf(question, a);
}

} // namespace

PathwayExplanation explainPathway(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row)
{
    PathwayExplanation e;
    e.pathway = pathway;
    // The score comes from scoreOf itself, not from the terms added here, so the explanation shows
    // the same score the report uses.
    e.score = scoreOf(pathway, assessment, row);
    for (const ScorePart& part : scoreFormula(pathway)) {
        PartExplanation p;
        p.kind = part.kind;
        // noMultiplier marks gaseous emission's single sum, whose terms then count at multiplier
        // 1.
        p.multiplier = part.multiplier == noMultiplier ? 1.0 : row[part.multiplier];
        // Each part starts as an exact 0 so addExact can accumulate into it; a single inexact term
        // empties it.
        p.exact = ExactScore{0};
        for (const ScoreTerm& term : part.termList()) {
            p.terms.push_back(termOf(term, p.multiplier, assessment, row));
            addExact(p.exact, p.terms.back().exact);
        }
        // The exact values are shown only when the score itself is exact, so that they add up to it.
        if (!e.score.exact) {
            p.exact.reset();
            for (TermContribution& t : p.terms)
                t.exact.reset();
        }
        // The double sum of rounded term values is replaced by the exact part value whenever there
        // is one.
        p.value = 0.0;
        for (const TermContribution& t : p.terms)
            p.value += t.value;
        if (p.exact)
            p.value = p.exact->toDouble();
        std::stable_sort(p.terms.begin(), p.terms.end(), [](const TermContribution& x, const TermContribution& y) {
            return sortKey(x.exact, x.value) > sortKey(y.exact, y.value);
        });
        e.parts.push_back(std::move(p));
    }
    // Source first, then transport, whatever order the formula adds them in.
    std::stable_sort(e.parts.begin(), e.parts.end(),
                     [](const PartExplanation& x, const PartExplanation& y) { return x.kind < y.kind; });

    // Factors are listed in the order the formula first reads them. A factor read in both sums
    // gets one entry, collected from every part below.
    for (const ScorePart& part : scoreFormula(pathway)) {
        for (const ScoreTerm& term : part.termList()) {
            const auto known = std::find_if(e.factors.begin(), e.factors.end(),
                                            [&term](const FactorContribution& f) { return f.factor == term.factor; });
            if (known == e.factors.end())
                e.factors.push_back({term.factor, e.score.exact ? std::optional(ExactScore{0}) : std::nullopt, 0.0});
        }
    }
    for (FactorContribution& f : e.factors) {
        for (const PartExplanation& p : e.parts) {
            for (const TermContribution& t : p.terms) {
                if (t.factor != f.factor)
                    continue;
                // value always accumulates the doubles; when the exact sum survives, it replaces
                // them after the loop.
                f.value += t.value;
                if (f.exact)
                    addExact(f.exact, t.exact);
            }
        }
        if (f.exact)
            f.value = f.exact->toDouble();
    }
    std::stable_sort(e.factors.begin(), e.factors.end(), [](const FactorContribution& x, const FactorContribution& y) {
        return sortKey(x.exact, x.value) > sortKey(y.exact, y.value);
    });
    return e;
}

std::optional<double> shareOfScore(const std::optional<ExactScore>& contribution, double value,
                                   const PathwayScore& score)
{
    // With both values exact, the share is a ratio of whole unit counts, so 2.25 of 4.5 gives
    // exactly 0.5.
    if (score.exact && contribution) {
        // A score at or below zero has no meaningful share, so nothing is returned instead of a
        // negative or infinite fraction.
        if (score.exact->units <= 0)
            return std::nullopt;
        return double(contribution->units) / double(score.exact->units);
    }
    // The negated comparison also rejects a NaN score.
    if (!(score.value > 0.0))
        return std::nullopt;
    return value / score.value;
}

QString exactText(ExactScore value)
{
    QString text = value.toText();
    // Trailing zeros are dropped, then a bare point: "4.500000000000" becomes "4.5" and
    // "12.000000000000" becomes "12".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString contributionText(const std::optional<ExactScore>& exact, double value)
{
    if (exact)
        return exactText(*exact);
    // Inexact values are rounded to six places and trimmed the same way, so 0.123400 shows as
    // "0.1234".
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

FactorDescription describeFactor(ScoreFactor factor)
{
    // asked takes the wording and the management flag from the question's table entry; inverted
    // appends a note for factors that score the inverse code.
    const auto asked = [](Question q, const char* shortName) {
        const QuestionInfo& info = questionInfo(q);
        return FactorDescription{QLatin1String(info.wording), QLatin1String(shortName), info.management};
    };
    const auto inverted = [&asked](Question q, const char* shortName) {
        FactorDescription d = asked(q, shortName);
        d.name += QStringLiteral(" (code inverted)");
        return d;
    };
    switch (factor) {
    case ScoreFactor::slope:
        return asked(Question::Slope, "Slope");
    case ScoreFactor::shape:
        return asked(Question::Shape, "Land shape");
    case ScoreFactor::waterlogged:
        return asked(Question::Waterlogged, "Waterlogging");
    case ScoreFactor::feature:
        return asked(Question::RunoffFeatures, "Runoff features");
    case ScoreFactor::distance:
        // Proximity and ground cover are sliders rather than list questions, so their wording and
        // management flag are given here. The derived source rates borrow the flag of their rate
        // question.
        return {QLatin1String(distanceWording), QStringLiteral("Proximity"), false};
    case ScoreFactor::soil:
        return asked(Question::SoilProfile, "Soil type");
    case ScoreFactor::soilInverse:
        return inverted(Question::SoilProfile, "Soil type");
    case ScoreFactor::groundwater:
        return asked(Question::GroundWater, "Ground water");
    case ScoreFactor::pbi:
        return asked(Question::PFixation, "P fixation");
    case ScoreFactor::pbiInverse:
        return inverted(Question::PFixation, "P fixation");
    case ScoreFactor::spt:
        return asked(Question::SoilP, "Soil P");
    case ScoreFactor::hotspot:
        return asked(Question::Hotspot, "Hotspots");
    case ScoreFactor::timing:
        return asked(Question::Timing, "Fertiliser timing");
    case ScoreFactor::effluenttiming:
        return asked(Question::EffluentTiming, "Effluent timing");
    case ScoreFactor::rate:
        return asked(Question::StockingRate, "Stocking rate");
    case ScoreFactor::dominant:
        return asked(Question::PastureType, "Pasture type");
    case ScoreFactor::cover:
        return {QLatin1String(coverWording), QStringLiteral("Ground cover"), true};
    case ScoreFactor::rainfall:
        return {QStringLiteral("Surplus water (from the region and irrigation)"), QStringLiteral("Surplus water"),
                false};
    case ScoreFactor::nSourceRate:
        return {QStringLiteral("N source rate (the higher of Fertiliser N rate and Effluent rate)"),
                QStringLiteral("N rate"), questionInfo(Question::NRate).management};
    case ScoreFactor::pSourceRate:
        return {QStringLiteral("P source rate (the higher of Fertiliser P rate and Effluent rate)"),
                QStringLiteral("P rate"), questionInfo(Question::PRate).management};
    }
    // Reached only for a value outside the listed enum cases.
    return {};
}

QString factorAnswer(ScoreFactor factor, const Assessment& a, const PaddockAssessment& scored)
{
    switch (factor) {
    case ScoreFactor::slope:
        return entryOf(Question::Slope, a);
    case ScoreFactor::shape:
        return entryOf(Question::Shape, a);
    case ScoreFactor::waterlogged:
        return entryOf(Question::Waterlogged, a);
    case ScoreFactor::feature:
        return entryOf(Question::RunoffFeatures, a);
    case ScoreFactor::distance:
        return codes::distanceText(a.distance) + QStringLiteral(" m");
    case ScoreFactor::soil:
    case ScoreFactor::soilInverse:
        return entryOf(Question::SoilProfile, a);
    case ScoreFactor::groundwater:
        return entryOf(Question::GroundWater, a);
    case ScoreFactor::pbi:
    case ScoreFactor::pbiInverse:
        return entryOf(Question::PFixation, a);
    case ScoreFactor::spt:
        // Soil P is prefixed with the word for the chosen test, or replaced by a note when no soil
        // test was chosen.
        return a.soilTest == SoilTest::None
                   ? QStringLiteral("(no soil test)")
                   : soilTestWord(a.soilTest) + QStringLiteral(": ") + entryOf(Question::SoilP, a);
    case ScoreFactor::hotspot:
        return entryOf(Question::Hotspot, a);
    case ScoreFactor::timing:
        return entryOf(Question::Timing, a);
    case ScoreFactor::effluenttiming:
        // Without effluent, the stored timing answer is not shown.
        return a.effluent ? entryOf(Question::EffluentTiming, a) : QStringLiteral("No effluent applied");
    case ScoreFactor::rate:
        return entryOf(Question::StockingRate, a);
    case ScoreFactor::dominant:
        return entryOf(Question::PastureType, a);
    case ScoreFactor::cover:
        return QString::number(a.cover) + QLatin1Char('%');
    case ScoreFactor::rainfall:
        return a.region +
               (a.irrigation == Irrigation::Yes ? QStringLiteral(", irrigated") : QStringLiteral(", not irrigated"));
    // The source rate is the fertiliser rate unless the effluent rate is higher, as deriveAssessment takes it.
    case ScoreFactor::nSourceRate:
        // Ties go to the fertiliser answer; an N rate code of 4 against an effluent rate code of 8
        // names the effluent answer.
        return scored.nrate >= scored.effluentrate ? namedEntry(Question::NRate, a)
                                                   : namedEntry(Question::EffluentRate, a);
    case ScoreFactor::pSourceRate:
        return scored.prate >= scored.effluentrate ? namedEntry(Question::PRate, a)
                                                   : namedEntry(Question::EffluentRate, a);
    }
    return QString();
}

QString largestContributors(const PathwayExplanation& explanation, int count)
{
    QStringList shown;
    for (const FactorContribution& f : explanation.factors) {
        // count limits the factors shown, not the factors inspected; a factor with no positive
        // share is skipped without using a slot.
        if (int(shown.size()) >= count)
            break;
        const std::optional<double> share = shareOfScore(f.exact, f.value, explanation.score);
        if (!share || !(*share > 0.0))
            continue;
        // The share is rounded to a whole per cent, so a small positive share can show as 0%.
        shown << describeFactor(f.factor).shortName + QLatin1Char(' ') + QString::number(qRound(*share * 100)) +
                     QLatin1Char('%');
    }
    return shown.join(QStringLiteral(", "));
}
