/*
 * Maps each of the seven pathways to its saved key, its coefficient table name and the highest
 * table position its score reads. It also builds the query that fetches one region's row and
 * checks such a row against the table invariants. Every lookup indexes a fixed array by the enum's
 * underlying value, so the arrays must stay in the enum's declaration order.
 * coefficientRowProblems first checks the row's length, then each value the score reads, and
 * checks the block and multiplier sums only when all those values are sound.
 */
#include "coefficients.h"

#include <cmath>

namespace {

// The names and reach of one pathway's table; lastPosition is the position its score reads
// furthest, for example 20 for p_runoff.
struct PathwayInfo
{
    const char* key;
    const char* table;
    int lastPosition;
};

const PathwayInfo& info(Pathway pathway)
{
    // Indexed by std::size_t(pathway), so the entries must follow the enum order prunoff to
    // nemission; reordering either side would pair pathways with the wrong tables.
    static const std::array<PathwayInfo, 7> all{{
        {"prunoff", "p_runoff", 20},
        {"psubsurface", "p_subsurface", 13},
        {"pdrainage", "p_drainage", 13},
        {"nrunoff", "n_runoff", 18},
        {"nsubsurface", "n_subsurface", 11},
        {"ndrainage", "n_drainage", 11},
        {"nemission", "n_gaseous", 7},
    }};
    return all[std::size_t(pathway)];
}

} // namespace

QString pathwayKey(Pathway pathway)
{
    return QLatin1String(info(pathway).key);
}

QString coefficientTable(Pathway pathway)
{
    return QLatin1String(info(pathway).table);
}

int lastCoefficientPosition(Pathway pathway)
{
    return info(pathway).lastPosition;
}

// The region number is formatted as a whole number and the table name is spliced in as given, so
// callers pass a name from coefficientTable.
QString coefficientQuery(const QString& table, int regionNo)
{
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where ID=") + QString::number(regionNo) +
           QStringLiteral(";");
}

const std::vector<CoefficientBlock>& coefficientBlocks(Pathway pathway)
{
    // Per pathway, each block's first number is the position of its multiplier and its list holds
    // the positions of its weights. For prunoff, position 2 multiplies weights 4 to 11 and
    // position 3 multiplies weights 12 to 20, the last position.
    static const std::array<std::vector<CoefficientBlock>, 7> all{{
        {{2, {4, 5, 6, 7, 8, 9, 10, 11}}, {3, {12, 13, 14, 15, 16, 17, 18, 19, 20}}}, // prunoff
        {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11, 12, 13}}},                             // psubsurface
        {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11, 12, 13}}},                             // pdrainage
        {{3, {4, 5, 6, 7, 8, 9, 10, 11, 12}}, {2, {13, 14, 15, 16, 17, 18}}},         // nrunoff
        {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11}}},                                     // nsubsurface
        {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11}}},                                     // ndrainage
        {{-1, {2, 3, 4, 5, 6, 7}}},                                                   // nemission
    }};
    return all[std::size_t(pathway)];
}

QString coefficientValueProblem(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("is not a finite number");
    if (value < 0.0)
        return QStringLiteral("is negative");
    if (value > 1.0)
        return QStringLiteral("is above 1");
    // The tables hold thousandths, each read as the double nearest to it; anything else, down to one
    // flipped bit, is a changed or damaged value.
    if (value != std::round(value * 1000.0) / 1000.0)
        return QStringLiteral("has more than three decimals");
    return {};
}

QStringList coefficientRowProblems(Pathway pathway, const CoefficientRow& row)
{
    QStringList problems;
    const int last = lastCoefficientPosition(pathway);
    // A short row is reported alone, because reading its positions would index past the vector's
    // end; p_runoff, for example, needs 21 values.
    if (int(row.values.size()) <= last)
        return {QStringLiteral("the row has %1 values; it needs %2").arg(row.values.size()).arg(last + 1)};
    // Positions 0 and 1 are skipped; only the values a score reads are checked.
    for (int position = 2; position <= last; ++position) {
        const QString problem = coefficientValueProblem(row[position]);
        if (!problem.isEmpty())
            problems << QStringLiteral("position %1 holds %2, which %3").arg(position).arg(row[position]).arg(problem);
    }
    // Sums are checked only when every value passed, so a NaN or a negative value is not reported
    // a second time through a bad sum.
    if (!problems.isEmpty())
        return problems;
    // Thousandths add up exactly; a tolerance far below a thousandth only absorbs binary rounding.
    const auto sumsToOne = [](double sum) { return std::abs(sum - 1.0) < 1e-9; };
    double multipliers = 0.0;
    for (const CoefficientBlock& block : coefficientBlocks(pathway)) {
        double sum = 0.0;
        for (int position : block.weights)
            sum += row[position];
        if (!sumsToOne(sum))
            problems << QStringLiteral("the weights at positions %1 to %2 sum to %3, not 1")
                            .arg(block.weights.front())
                            .arg(block.weights.back())
                            .arg(sum, 0, 'g', 12);
        // The nemission block has multiplier -1 and adds nothing here, and its multiplier sum is
        // not checked below.
        if (block.multiplier >= 0)
            multipliers += row[block.multiplier];
    }
    if (pathway != Pathway::nemission && !sumsToOne(multipliers))
        problems << QStringLiteral("source and transport sum to %1, not 1").arg(multipliers, 0, 'g', 12);
    return problems;
}
