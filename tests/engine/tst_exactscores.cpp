// Every score the shipped store can produce, against exact arithmetic done here from the decimal
// texts of data/coefficients.sql: the weights as whole thousandths, the formulas as written, the
// limits as decimals. Nothing here uses the engine's own fixed point; the engine is only asked for
// scores, rankings and score texts.
//
// Why this covers every code combination although it does not score each one (N runoff has some
// 10^8 per region, P runoff some 10^9): a score is M1 x S1 + M2 x S2 (one sum in N gaseous
// emission), where the sums S1 and S2 each depend on their own factors only, apart from ground
// cover, which both runoff sums read and which is therefore fixed for each pass.
//  1. Every combination of each sum's factors goes through the engine, with the other sum at one
//     fixed combination: every term of every sum is formed exactly. The engine adds whole numbers,
//     so a sum exact beside one partner is exact beside any; step 2 sees it beside many.
//  2. The ranking and the score text depend on the score's value alone. Every distinct value
//     M1 x S1 + M2 x S2 over every pair of reachable sums is found here by integer arithmetic and
//     goes through the engine once, built from one combination that yields it: its exact score,
//     its double, its ranking and its text are checked. Every code combination scores one of
//     these values.

#include "engine/assessment.h"
#include "engine/coefficients.h"
#include "engine/ranking.h"
#include "engine/scores.h"
#include "store/sqlitestore.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

// ---- Factors and the codes a user can give them ----

struct Factor
{
    const char* name;
    // The codes the screens can produce; empty for the surplus water score, which follows the region.
    std::vector<int> codes;
    void (*set)(PaddockAssessment&, int);
    int (*get)(const PaddockAssessment&);
};

const std::vector<int> doubling{1, 2, 4, 8};

const Factor factorTable[] = {
    {"slope", doubling, [](PaddockAssessment& a, int c) { a.slope = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.slope); }},
    {"shape", doubling, [](PaddockAssessment& a, int c) { a.shape = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.shape); }},
    {"waterlogged", doubling, [](PaddockAssessment& a, int c) { a.waterlogged = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.waterlogged); }},
    {"feature", doubling, [](PaddockAssessment& a, int c) { a.feature = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.feature); }},
    {"distance", doubling, [](PaddockAssessment& a, int c) { a.distance = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.distance); }},
    {"soil", doubling, [](PaddockAssessment& a, int c) { a.soil = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.soil); }},
    {"soilInverse", doubling, [](PaddockAssessment& a, int c) { a.soilInverse = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.soilInverse); }},
    // "> 1.5 m", "Groundwater discharges to the surface", "< 1.5 m".
    {"groundwater",
     {1, 2, 8},
     [](PaddockAssessment& a, int c) { a.groundwater = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.groundwater); }},
    {"pbi", doubling, [](PaddockAssessment& a, int c) { a.pbi = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.pbi); }},
    {"pbiInverse", doubling, [](PaddockAssessment& a, int c) { a.pbiInverse = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.pbiInverse); }},
    {"spt", doubling, [](PaddockAssessment& a, int c) { a.spt = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.spt); }},
    {"hotspot", doubling, [](PaddockAssessment& a, int c) { a.hotspot = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.hotspot); }},
    // The third entry, moderate risk, gives 0.
    {"timing",
     {1, 2, 0, 8},
     [](PaddockAssessment& a, int c) { a.timing = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.timing); }},
    // 0 when no effluent is applied.
    {"effluenttiming",
     {0, 1, 2, 4, 8},
     [](PaddockAssessment& a, int c) { a.effluenttiming = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.effluenttiming); }},
    {"rate", doubling, [](PaddockAssessment& a, int c) { a.rate = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.rate); }},
    {"dominant", doubling, [](PaddockAssessment& a, int c) { a.dominant = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.dominant); }},
    {"cover", doubling, [](PaddockAssessment& a, int c) { a.cover = qint16(c); },
     [](const PaddockAssessment& a) { return int(a.cover); }},
    {"rainfall",
     {},
     [](PaddockAssessment& a, int c) { a.rainfall = c; },
     [](const PaddockAssessment& a) { return int(a.rainfall); }},
    // The larger of the fertiliser rate (1..8) and the effluent rate (0..8).
    {"nSourceRate", doubling, [](PaddockAssessment& a, int c) { a.nSourceRate = c; },
     [](const PaddockAssessment& a) { return int(a.nSourceRate); }},
    {"pSourceRate", doubling, [](PaddockAssessment& a, int c) { a.pSourceRate = c; },
     [](const PaddockAssessment& a) { return int(a.pSourceRate); }},
};

int factorIndex(const QString& name)
{
    for (int i = 0; i < int(std::size(factorTable)); ++i) {
        if (name == QLatin1String(factorTable[i].name))
            return i;
    }
    qFatal("unknown factor %s", qPrintable(name));
}

// The surplus water scores of a region: as it is, and irrigated.
std::vector<int> rainfallCodes(int region)
{
    std::vector<int> codes;
    for (bool irrigated : {false, true}) {
        PaddockAssessment a;
        a.regionNo = qint16(region);
        a.irrigation = irrigated;
        deriveAssessment(a);
        if (std::find(codes.begin(), codes.end(), int(a.rainfall)) == codes.end())
            codes.push_back(int(a.rainfall));
    }
    return codes;
}

// ---- The formulas, as written ----

struct PathwayFormula
{
    Pathway pathway;
    const char* table;
    const char* formula;
    const char* low;
    const char* high;
};

const PathwayFormula pathwayFormulas[] = {
    {Pathway::nrunoff, "n_runoff",
     "F3 * (F4 slope + F5 soil + F6 feature + F7 shape + F8 rainfall + F9 waterlogged + F10 cover + F11 distance + "
     "F12 dominant) + F2 * (F13 timing + F14 cover + F15 nSourceRate + F16 rate + F18 hotspot + F17 effluenttiming)",
     "3.0", "3.3"},
    {Pathway::nsubsurface, "n_subsurface",
     "F2 * (F9 hotspot + F8 timing + F10 nSourceRate + F11 rate) + F3 * (F4 rainfall + F5 soil + F6 distance + "
     "F7 dominant)",
     "4.6", "4.9"},
    {Pathway::ndrainage, "n_drainage",
     "F3 * (F4 rainfall + F5 dominant + F6 groundwater + F7 soilInverse) + F2 * (F9 hotspot + F8 timing + "
     "F10 nSourceRate + F11 rate)",
     "2.9", "3.2"},
    {Pathway::nemission, "n_gaseous",
     "F4 hotspot + F2 timing + F5 nSourceRate + F6 rate + F7 waterlogged + F3 effluenttiming", "2.0", "4.0"},
    {Pathway::prunoff, "p_runoff",
     "F3 * (F12 slope + F13 soil + F14 feature + F15 shape + F16 rainfall + F17 waterlogged + F18 cover + "
     "F19 distance + F20 dominant) + F2 * (F4 timing + F5 spt + F6 hotspot + F7 pSourceRate + F8 cover + "
     "F9 pbiInverse + F11 rate + F10 effluenttiming)",
     "3.0", "3.3"},
    {Pathway::psubsurface, "p_subsurface",
     "F2 * (F8 timing + F9 pSourceRate + F10 rate + F11 spt + F12 hotspot + F13 pbi) + F3 * (F4 rainfall + F5 soil + "
     "F6 distance + F7 dominant)",
     "3.5", "4.1"},
    {Pathway::pdrainage, "p_drainage",
     "F2 * (F8 timing + F9 pSourceRate + F10 rate + F11 spt + F12 hotspot + F13 pbi) + F3 * (F4 rainfall + "
     "F5 dominant + F6 groundwater + F7 soilInverse)",
     "3.1", "5.9"},
};

struct Term
{
    int position;
    int factor;
};

// One weighted sum; multiplier 0 stands for none (the sum is the score).
struct Part
{
    int multiplier = 0;
    std::vector<Term> terms;
};

std::vector<Term> parseTerms(const QString& text)
{
    static const QRegularExpression term(QStringLiteral("^F(\\d+) (\\w+)$"));
    std::vector<Term> terms;
    for (const QString& piece : text.split(QStringLiteral(" + "))) {
        const QRegularExpressionMatch m = term.match(piece);
        if (!m.hasMatch())
            qFatal("cannot read the term \"%s\"", qPrintable(piece));
        terms.push_back({m.captured(1).toInt(), factorIndex(m.captured(2))});
    }
    return terms;
}

std::vector<Part> parseFormula(const QString& formula)
{
    static const QRegularExpression scaled(QStringLiteral("F(\\d+) \\* \\(([^)]*)\\)"));
    std::vector<Part> parts;
    for (auto it = scaled.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        parts.push_back({m.captured(1).toInt(), parseTerms(m.captured(2))});
    }
    if (parts.empty())
        parts.push_back({0, parseTerms(formula)});
    return parts;
}

// ---- Decimal texts as whole numbers ----

// "0.177" as 177 thousandths; -1 when the text is not a decimal of at most three places.
qint64 thousandths(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^(\\d+)(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch m = decimal.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toLongLong() * 1000 + m.captured(2).leftJustified(3, QLatin1Char('0')).toLongLong();
}

// The shipped weights by table, region and position, in thousandths.
using ShippedRow = std::vector<qint64>;
QHash<QString, QHash<int, ShippedRow>> shippedWeights()
{
    QFile file(QStringLiteral(QUORLAN_DATA_DIR "/coefficients.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read coefficients.sql");
    static const QRegularExpression insert(
        QStringLiteral("^INSERT INTO (\\w+) \\([^)]*\\) VALUES \\((\\d+), '(?:[^']|'')*', ([^;]*)\\);$"));
    QHash<QString, QHash<int, ShippedRow>> weights;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = insert.match(line);
        if (!m.hasMatch())
            continue;
        ShippedRow row{0, 0};
        for (const QString& value : m.captured(3).split(QLatin1Char(','))) {
            row.push_back(thousandths(value));
            if (row.back() < 0)
                qFatal("not a decimal of at most three places: %s", qPrintable(value));
        }
        weights[m.captured(1)][m.captured(2).toInt()] = row;
    }
    return weights;
}

// A limit such as "3.3" in millionths.
qint64 limitInMillionths(const char* text)
{
    return thousandths(QLatin1String(text)) * 1000;
}

// ---- What the engine must answer for a score of v millionths ----

struct Expected
{
    const QString* ranking;
    quint32 colour;
    char text[24];
    double nearest;
};

Expected expectedFor(qint64 v, qint64 low, qint64 high)
{
    static const QString rankings[] = {QStringLiteral(" Low "), QStringLiteral(" Medium "), QStringLiteral(" High "),
                                       QStringLiteral("Very High")};
    static const quint32 colours[] = {0x00FF00, 0xFF8080, 0xFF8000, 0xFF0000};
    constexpr qint64 six = 6'000'000;
    const int rank = v <= low ? 0 : v < high ? 1 : v <= six ? 2 : 3;
    Expected e{&rankings[rank], colours[rank], {}, 0.0};
    // Shipped weights are not negative, so neither is a score: a half rounds up.
    std::snprintf(e.text, sizeof e.text, "%lld", (v + 500'000) / 1'000'000);
    // The decimal text read back as a double: the nearest one.
    char decimal[32];
    const int length = std::snprintf(decimal, sizeof decimal, "%lld.%06lld", v / 1'000'000, v % 1'000'000);
    std::from_chars(decimal, decimal + length, e.nearest);
    return e;
}

// ---- One pathway in one region ----

// The combinations of the factors one sum reads (apart from those it shares with the other sum,
// which are fixed for the pass), with the sum each gives in thousandths.
struct SumCombinations
{
    std::vector<int> factors;
    std::vector<qint8> codes; // combination after combination, one code per factor
    std::vector<qint64> sums;
    // The distinct sums, ascending, and the first combination that gives each.
    std::vector<qint64> distinct;
    std::vector<int> firstCombination;

    void apply(PaddockAssessment& a, int combination) const
    {
        const std::size_t n = factors.size();
        const qint8* c = codes.data() + std::size_t(combination) * n;
        const int* f = factors.data();
        for (std::size_t i = 0; i < n; ++i)
            factorTable[f[i]].set(a, c[i]);
    }
};

class PathwayCheck
{
public:
    PathwayCheck(const PathwayFormula& formula, int region, const ShippedRow& weights, const CoefficientRow& row)
        : m_pathway(formula.pathway)
        , m_region(region)
        , m_weights(weights)
        , m_row(row)
        , m_parts(parseFormula(QLatin1String(formula.formula)))
        , m_low(limitInMillionths(formula.low))
        , m_high(limitInMillionths(formula.high))
    {
        // A factor that more than one sum reads (ground cover in the runoff pathways) is fixed for a pass.
        for (std::size_t k = 0; k < m_parts.size(); ++k) {
            for (const Term& term : m_parts[k].terms) {
                for (std::size_t j = k + 1; j < m_parts.size(); ++j) {
                    if (partReads(m_parts[j], term.factor) &&
                        std::find(m_shared.begin(), m_shared.end(), term.factor) == m_shared.end())
                        m_shared.push_back(term.factor);
                }
            }
        }
    }

    // Runs both steps; returns the first disagreement, or an empty text.
    QString run()
    {
        const std::vector<std::vector<int>> sharedCombinations = combinations(m_shared);
        for (const std::vector<int>& shared : sharedCombinations) {
            std::vector<SumCombinations> sums;
            for (const Part& part : m_parts)
                sums.push_back(enumerate(part, shared));
            checkEveryCombination(shared, sums);
            markValues(sums);
            m_passes.push_back({shared, std::move(sums)});
            if (!m_failure.isEmpty())
                return m_failure;
        }
        checkEveryValue();
        return m_failure;
    }

    qint64 combinationsChecked() const { return m_combinations; }
    qint64 valuesChecked() const { return m_values; }

private:
    struct Pass
    {
        std::vector<int> shared;
        std::vector<SumCombinations> sums;
    };

    static bool partReads(const Part& part, int factor)
    {
        return std::any_of(part.terms.begin(), part.terms.end(),
                           [factor](const Term& t) { return t.factor == factor; });
    }

    std::vector<int> domain(int factor) const
    {
        return factorTable[factor].codes.empty() ? rainfallCodes(m_region) : factorTable[factor].codes;
    }

    // Every choice of one code per factor.
    std::vector<std::vector<int>> combinations(const std::vector<int>& factors) const
    {
        std::vector<std::vector<int>> all{{}};
        for (int factor : factors) {
            std::vector<std::vector<int>> longer;
            for (const std::vector<int>& start : all) {
                for (int code : domain(factor)) {
                    longer.push_back(start);
                    longer.back().push_back(code);
                }
            }
            all = std::move(longer);
        }
        return all;
    }

    qint64 multiplier(const Part& part) const { return part.multiplier == 0 ? 1000 : m_weights[part.multiplier]; }

    SumCombinations enumerate(const Part& part, const std::vector<int>& shared) const
    {
        SumCombinations result;
        // Each term reads either a factor of this sum's own (by its index) or a shared one, whose
        // fixed code makes a fixed addend.
        std::vector<std::pair<qint64, std::size_t>> ownTerms;
        qint64 fixed = 0;
        for (const Term& term : part.terms) {
            const qint64 weight = m_weights[std::size_t(term.position)];
            const auto sharedAt = std::find(m_shared.begin(), m_shared.end(), term.factor);
            if (sharedAt != m_shared.end()) {
                fixed += weight * shared[std::size_t(sharedAt - m_shared.begin())];
                continue;
            }
            auto ownAt = std::find(result.factors.begin(), result.factors.end(), term.factor);
            if (ownAt == result.factors.end())
                ownAt = result.factors.insert(ownAt, term.factor);
            ownTerms.push_back({weight, std::size_t(ownAt - result.factors.begin())});
        }
        std::vector<std::vector<int>> domains;
        std::size_t count = 1;
        for (int factor : result.factors) {
            domains.push_back(domain(factor));
            count *= domains.back().size();
        }

        // An odometer over the factors' codes, written with plain pointers: a Debug build runs it
        // millions of times.
        const std::size_t n = result.factors.size();
        result.codes.resize(count * n);
        result.sums.resize(count);
        std::vector<std::size_t> at(n, 0);
        std::size_t* digit = at.data();
        const std::vector<int>* codesOf = domains.data();
        const std::pair<qint64, std::size_t>* terms = ownTerms.data();
        const std::size_t termCount = ownTerms.size();
        qint8* out = result.codes.data();
        qint64* sums = result.sums.data();
        for (std::size_t c = 0; c < count; ++c, out += n) {
            for (std::size_t f = 0; f < n; ++f)
                out[f] = qint8(codesOf[f].data()[digit[f]]);
            qint64 sum = fixed;
            for (std::size_t t = 0; t < termCount; ++t)
                sum += terms[t].first * out[terms[t].second];
            if (sum < 0)
                qFatal("a shipped weight is negative");
            sums[c] = sum;
            for (std::size_t f = 0; f < n && ++digit[f] == codesOf[f].size(); ++f)
                digit[f] = 0;
        }
        // Sums are whole thousandths of at most a few thousand: a table by sum finds the distinct ones.
        std::vector<int> firstBySum(std::size_t(*std::max_element(result.sums.begin(), result.sums.end())) + 1, -1);
        for (int c = int(result.sums.size()) - 1; c >= 0; --c)
            firstBySum[std::size_t(result.sums[std::size_t(c)])] = c;
        for (std::size_t sum = 0; sum < firstBySum.size(); ++sum) {
            if (firstBySum[sum] >= 0) {
                result.distinct.push_back(qint64(sum));
                result.firstCombination.push_back(firstBySum[sum]);
            }
        }
        return result;
    }

    PaddockAssessment assessmentWith(const std::vector<int>& shared) const
    {
        PaddockAssessment a;
        a.regionNo = qint16(m_region);
        for (std::size_t i = 0; i < m_shared.size(); ++i)
            factorTable[m_shared[i]].set(a, shared[i]);
        return a;
    }

    // The pathway, the region and the codes of a failing case.
    QString where(const PaddockAssessment& a) const
    {
        QStringList codes;
        for (const Part& part : m_parts) {
            for (const Term& term : part.terms)
                codes << QStringLiteral("%1 %2")
                             .arg(QLatin1String(factorTable[term.factor].name))
                             .arg(factorTable[term.factor].get(a));
        }
        return QStringLiteral("%1 in region %2 (%3)")
            .arg(pathwayKey(m_pathway))
            .arg(m_region)
            .arg(codes.join(QStringLiteral(", ")));
    }

    void fail(const QString& what)
    {
        if (m_failure.isEmpty())
            m_failure = what;
    }

    // Step 1: every combination of each sum, the other sums at their first combination.
    void checkEveryCombination(const std::vector<int>& shared, const std::vector<SumCombinations>& sums)
    {
        PaddockAssessment a = assessmentWith(shared);
        for (const SumCombinations& s : sums)
            s.apply(a, 0);
        for (std::size_t k = 0; k < sums.size(); ++k) {
            qint64 others = 0;
            for (std::size_t j = 0; j < sums.size(); ++j) {
                if (j != k)
                    others += multiplier(m_parts[j]) * sums[j].sums[0];
            }
            const qint64 m = multiplier(m_parts[k]);
            for (int c = 0; c < int(sums[k].sums.size()); ++c) {
                sums[k].apply(a, c);
                const qint64 expected = (others + m * sums[k].sums[std::size_t(c)]) * 1'000'000;
                const PathwayScore score = scoreOf(m_pathway, a, m_row);
                ++m_combinations;
                if (!score.exact || score.exact->units != expected)
                    fail(QStringLiteral("%1: combination %2 of sum %3 scores %4, not %5")
                             .arg(where(a))
                             .arg(c)
                             .arg(k + 1)
                             .arg(score.exact ? score.exact->toText() : QStringLiteral("(no exact score)"))
                             .arg(ExactScore{expected}.toText()));
            }
            sums[k].apply(a, 0);
        }
    }

    // Step 2, first half: every distinct value over the pairs of distinct sums, each with the pass
    // and the pair that first gives it. Every value is a multiple of the two multipliers' greatest
    // common divisor, which keeps the table of values small.
    void markValues(const std::vector<SumCombinations>& sums)
    {
        const std::size_t pass = m_passes.size();
        const qint64 m1 = multiplier(m_parts[0]);
        const qint64 m2 = sums.size() > 1 ? multiplier(m_parts[1]) : 0;
        m_step = std::max<qint64>(std::gcd(m1, m2), 1);
        const std::vector<qint64>& first = sums[0].distinct;
        static const std::vector<qint64> none{0};
        const std::vector<qint64>& second = sums.size() > 1 ? sums[1].distinct : none;
        if (first.front() < 0 || second.front() < 0 || m1 < 0 || m2 < 0)
            qFatal("a shipped weight is negative");
        const std::size_t tableSize = std::size_t((m1 * first.back() + m2 * second.back()) / m_step) + 1;
        m_tableUsed = std::max(m_tableUsed, tableSize);
        if (tableSize > m_stamp.size()) {
            m_stamp.resize(tableSize, 0);
            m_pair.resize(tableSize);
        }
        quint8* stamp = m_stamp.data();
        Pair* pair = m_pair.data();
        const qint64* s2 = second.data();
        const std::size_t n2 = second.size();
        const qint64 step1 = m1 / m_step;
        const qint64 step2 = m2 / m_step;
        for (std::size_t i = 0; i < first.size(); ++i) {
            const qint64 base = step1 * first[i];
            for (std::size_t j = 0; j < n2; ++j) {
                const qint64 slot = base + step2 * s2[j];
                if (stamp[slot] != m_generation) {
                    stamp[slot] = m_generation;
                    pair[slot] = {quint32(pass), quint32(i), quint32(j)};
                }
            }
        }
    }

    // Step 2, second half: each distinct value through the engine, the ranking and the text.
    void checkEveryValue()
    {
        // One assessment and one result serve every value: each value sets every code its formula
        // reads.
        PaddockAssessment a;
        a.regionNo = qint16(m_region);
        PathwayResult result;
        result.key = m_pathway;
        for (std::size_t slot = 0; slot < m_tableUsed; ++slot) {
            if (m_stamp[slot] != m_generation)
                continue;
            ++m_values;
            const qint64 v = qint64(slot) * m_step;
            const Pair& p = m_pair[std::size_t(slot)];
            const Pass& pass = m_passes[p.pass];
            for (std::size_t i = 0; i < m_shared.size(); ++i)
                factorTable[m_shared[i]].set(a, pass.shared[i]);
            const quint32 index[] = {p.first, p.second};
            for (std::size_t k = 0; k < pass.sums.size(); ++k)
                pass.sums[k].apply(a, pass.sums[k].firstCombination[index[k]]);
            const Expected expected = expectedFor(v, m_low, m_high);
            const PathwayScore score = scoreOf(m_pathway, a, m_row);
            result.score = score.value;
            result.exact = score.exact;
            result.reasons = QStringLiteral("Slope,");
            rankPathway(m_pathway, result);
            const bool kept = expected.colour == 0xFF8000 || expected.colour == 0xFF0000;
            const QString text = scoreText(result);
            if (!score.exact || score.exact->units != v * 1'000'000 || score.value != expected.nearest ||
                result.ranking != *expected.ranking || result.colour != expected.colour ||
                result.reasons.isEmpty() == kept || text != QLatin1String(expected.text))
                fail(QStringLiteral("%1: the score %2 came out as %3 (double %4), \"%5\" ranked \"%6\"; expected "
                                    "\"%7\" ranked \"%8\", double %9")
                         .arg(where(a), ExactScore{v * 1'000'000}.toText(),
                              score.exact ? score.exact->toText() : QStringLiteral("(no exact score)"))
                         .arg(score.value, 0, 'g', 17)
                         .arg(text, result.ranking, QLatin1String(expected.text), *expected.ranking)
                         .arg(expected.nearest, 0, 'g', 17));
        }
    }

    struct Pair
    {
        quint32 pass;
        quint32 first;
        quint32 second;
    };

    Pathway m_pathway;
    int m_region;
    const ShippedRow& m_weights;
    const CoefficientRow& m_row;
    std::vector<Part> m_parts;
    qint64 m_low;
    qint64 m_high;
    std::vector<int> m_shared;
    std::vector<Pass> m_passes;
    // The distinct values are marked in a table by value, in multiples of m_step.
    std::size_t m_tableUsed = 0;
    qint64 m_step = 1;
    qint64 m_values = 0;
    qint64 m_combinations = 0;
    QString m_failure;

    // Shared by every check, so that the large tables are made once: a value is marked when its
    // stamp is the current generation.
    static inline std::vector<quint8> m_stamp;
    static inline std::vector<Pair> m_pair;
    static inline quint8 m_generation = 0;

public:
    static void nextGeneration()
    {
        if (++m_generation == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), quint8(0));
            m_generation = 1;
        }
    }
};

// The examples: scores that are exactly a band limit or a half.
struct GaseousExample
{
    int region;
    int hotspot, timing, nSourceRate, rate, waterlogged, effluenttiming;
    const char* exact;
    const char* ranking;
    const char* text;
};

} // namespace

class TestExactScores : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shippedWeightsAreReadAsWritten();
    void everyScoreOfEveryRegion_data();
    void everyScoreOfEveryRegion();
    void limitsAndHalves_data();
    void limitsAndHalves();
    void weightsBeyondSixDecimalsFallBackToDoubles();

private:
    QTemporaryDir m_dir;
    QString m_store;
    QHash<QString, QHash<int, ShippedRow>> m_weights;
};

void TestExactScores::initTestCase()
{
    m_store = makeStore(m_dir.path(), true);
    m_weights = shippedWeights();
}

// The engine reads the weights from the store as doubles; each is the double nearest to its text.
void TestExactScores::shippedWeightsAreReadAsWritten()
{
    SqliteStore store(m_store);
    for (const PathwayFormula& formula : pathwayFormulas) {
        QCOMPARE(m_weights.value(QLatin1String(formula.table)).size(), 29);
        for (int region = 1; region <= 29; ++region) {
            const ShippedRow& weights = m_weights[QLatin1String(formula.table)][region];
            const auto row = store.coefficientRow(formula.pathway, region);
            QVERIFY(row);
            QCOMPARE(int(row->values.size()), lastCoefficientPosition(formula.pathway) + 1);
            for (int position = 2; position <= lastCoefficientPosition(formula.pathway); ++position)
                QCOMPARE((*row)[position], double(weights[std::size_t(position)]) / 1000.0);
        }
    }
}

void TestExactScores::everyScoreOfEveryRegion_data()
{
    QTest::addColumn<int>("formula");
    for (int i = 0; i < int(std::size(pathwayFormulas)); ++i)
        QTest::newRow(pathwayFormulas[i].table) << i;
}

void TestExactScores::everyScoreOfEveryRegion()
{
    QFETCH(int, formula);
    const PathwayFormula& f = pathwayFormulas[formula];
    SqliteStore store(m_store);
    QElapsedTimer timer;
    timer.start();
    qint64 combinations = 0;
    qint64 values = 0;
    for (int region = 1; region <= 29; ++region) {
        const auto row = store.coefficientRow(f.pathway, region);
        QVERIFY(row);
        PathwayCheck::nextGeneration();
        PathwayCheck check(f, region, m_weights[QLatin1String(f.table)][region], *row);
        const QString failure = check.run();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        combinations += check.combinationsChecked();
        values += check.valuesChecked();
    }
    qInfo("%s: %lld combinations of single sums and %lld distinct scores in %lld ms", f.table, combinations, values,
          timer.elapsed());
}

void TestExactScores::limitsAndHalves_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<QList<int>>("codes"); // hotspot, timing, nSourceRate, rate, waterlogged, effluenttiming
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("ranking");
    QTest::addColumn<QString>("text");
    // Summed in doubles these come out at 3.9999999999999996 (" Medium ", "4") and just under 4.5 ("4").
    QTest::newRow("region 25 at the high limit")
        << 25 << QList<int>{8, 1, 4, 8, 2, 1} << QStringLiteral("4.000000000000") << QStringLiteral(" High ")
        << QStringLiteral("4");
    QTest::newRow("region 10 at a half") << 10 << QList<int>{2, 8, 4, 8, 4, 1} << QStringLiteral("4.500000000000")
                                         << QStringLiteral(" High ") << QStringLiteral("5");
    QTest::newRow("region 25 at the low limit")
        << 25 << QList<int>{2, 2, 2, 2, 2, 2} << QStringLiteral("2.000000000000") << QStringLiteral(" Low ")
        << QStringLiteral("2");
}

void TestExactScores::limitsAndHalves()
{
    QFETCH(int, region);
    QFETCH(QList<int>, codes);
    QFETCH(QString, exact);
    QFETCH(QString, ranking);
    QFETCH(QString, text);
    SqliteStore store(m_store);
    const auto row = store.coefficientRow(Pathway::nemission, region);
    QVERIFY(row);
    PaddockAssessment a;
    a.hotspot = qint16(codes[0]);
    a.timing = qint16(codes[1]);
    a.nSourceRate = codes[2];
    a.rate = qint16(codes[3]);
    a.waterlogged = qint16(codes[4]);
    a.effluenttiming = qint16(codes[5]);
    const PathwayScore score = scoreOf(Pathway::nemission, a, *row);
    QVERIFY(score.exact);
    QCOMPARE(score.exact->toText(), exact);
    QCOMPARE(score.value, exact.toDouble());
    QCOMPARE(scorePathway(Pathway::nemission, a, *row), score.value);
    PathwayResult result;
    result.score = score.value;
    result.exact = score.exact;
    rankPathway(Pathway::nemission, result);
    QCOMPARE(result.ranking, ranking);
    QCOMPARE(scoreText(result), text);
}

// Rows the shipped store does not hold: weights with more than six decimals, weights too large to
// hold exactly, and codes that are not whole numbers are summed in doubles, as before.
void TestExactScores::weightsBeyondSixDecimalsFallBackToDoubles()
{
    PaddockAssessment a;
    a.hotspot = 8;
    a.timing = 1;
    a.nSourceRate = 4;
    a.rate = 8;
    a.waterlogged = 2;
    a.effluenttiming = 1;
    const auto gaseous = [](std::initializer_list<double> weights) {
        CoefficientRow row;
        row.values = {0, 0};
        row.values.insert(row.values.end(), weights);
        return row;
    };
    const auto inDoubles = [&a](const CoefficientRow& f) {
        return f[4] * a.hotspot + f[2] * a.timing + f[5] * a.nSourceRate + f[6] * a.rate + f[7] * a.waterlogged +
               f[3] * a.effluenttiming;
    };

    const CoefficientRow sixPlaces = gaseous({0.123456, 0.1, 0.2, 0.25, 0.1, 0.15});
    PathwayScore score = scoreOf(Pathway::nemission, a, sixPlaces);
    QVERIFY(score.exact);
    QCOMPARE(score.exact->toText(), QStringLiteral("3.923456000000"));

    for (const CoefficientRow& row :
         {gaseous({0.1234567, 0.1, 0.2, 0.25, 0.1, 0.15}), gaseous({2e6, 0.1, 0.2, 0.25, 0.1, 0.15}),
          gaseous({0.2, 0.1, 0.2, 0.25, 0.1, std::numeric_limits<double>::infinity()})}) {
        score = scoreOf(Pathway::nemission, a, row);
        QVERIFY(!score.exact);
        QCOMPARE(score.value, inDoubles(row));
    }

    PaddockAssessment fractional = a;
    fractional.nSourceRate = 2.5;
    score = scoreOf(Pathway::nemission, fractional, sixPlaces);
    QVERIFY(!score.exact);

    // Whole but huge: the product of multiplier and sum does not fit 64 bits.
    CoefficientRow huge;
    huge.values.assign(12, 1e6);
    PaddockAssessment eights = a;
    eights.rainfall = eights.soilInverse = eights.dominant = eights.groundwater = 8;
    score = scoreOf(Pathway::ndrainage, eights, huge);
    QVERIFY(!score.exact);
    QCOMPARE(score.value, 1e6 * (4e6 * 8) + 1e6 * (1e6 * (8 + 1 + 4 + 8)));

    // Exact, but beyond the doubles that hold every whole number: still the nearest double.
    score = scoreOf(Pathway::nemission, a, gaseous({1000, 1000, 1000, 1000, 1000, 1000}));
    QVERIFY(score.exact);
    QCOMPARE(score.exact->toText(), QStringLiteral("24000.000000000000"));
    QCOMPARE(score.value, 24000.0);
    PathwayResult result;
    result.score = score.value;
    result.exact = ExactScore{score.exact->units + 1};
    QCOMPARE(result.exact->toDouble(), 24000.0);
    QCOMPARE(scoreText(result), QStringLiteral("24000"));
}

QTEST_MAIN(TestExactScores)
#include "tst_exactscores.moc"
