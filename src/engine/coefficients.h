#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The seven nutrient loss pathways, keyed by the names the saved paddock and the report use.
enum class Pathway { prunoff, psubsurface, pdrainage, nrunoff, nsubsurface, ndrainage, nemission };

// The order in which the report reads the coefficient tables and scores the pathways.
inline constexpr std::array<Pathway, 7> calculationOrder{Pathway::nrunoff,   Pathway::nsubsurface, Pathway::ndrainage,
                                                         Pathway::nemission, Pathway::prunoff,     Pathway::psubsurface,
                                                         Pathway::pdrainage};

// The order in which the report ranks and shows them.
inline constexpr std::array<Pathway, 7> displayOrder{Pathway::prunoff,     Pathway::nrunoff,   Pathway::psubsurface,
                                                     Pathway::nsubsurface, Pathway::pdrainage, Pathway::ndrainage,
                                                     Pathway::nemission};

QString pathwayKey(Pathway pathway);
QString coefficientTable(Pathway pathway);
// The highest position of the table that a score reads.
int lastCoefficientPosition(Pathway pathway);

// One region's row of a coefficient table, by 0-based position. Positions 0 and 1 (ID and region
// name) are never read and hold 0.
struct CoefficientRow
{
    std::vector<double> values;
    double operator[](int position) const { return values[std::size_t(position)]; }
};

// "SELECT * FROM <table> where ID=<regionNo>;"
QString coefficientQuery(const QString& table, int regionNo);

// The weights that one multiplier of a table applies to, by position. The weights of a block sum to 1,
// and so do the two multipliers of a table; n_gaseous has no multiplier (-1) and one block. That is
// what keeps every score a weighted average of codes, within 0 to 8.
struct CoefficientBlock
{
    int multiplier;
    std::vector<int> weights;
};
const std::vector<CoefficientBlock>& coefficientBlocks(Pathway pathway);

// Why a value cannot be a coefficient of the program's tables, as a phrase after "which": "is
// negative", "is not a finite number", "is above 1", "has more than three decimals". Empty for a
// value that can be one.
QString coefficientValueProblem(double value);

// Every way a region's row breaks the invariants of its table (each value a coefficient, each block
// and the two multipliers summing to 1), in words; empty for a sound row.
QStringList coefficientRowProblems(Pathway pathway, const CoefficientRow& row);
