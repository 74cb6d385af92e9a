#pragma once

#include <QString>
#include <array>
#include <vector>

// The seven nutrient loss pathways, keyed by the names the saved paddock and the report use.
enum class Pathway { prunoff, psubsurface, pdrainage, nrunoff, nsubsurface, ndrainage, nemission };

// The order in which the report reads the coefficient tables and scores the pathways.
inline constexpr std::array<Pathway, 7> calculationOrder{Pathway::nrunoff, Pathway::nsubsurface,
                                                         Pathway::ndrainage, Pathway::nemission,
                                                         Pathway::prunoff, Pathway::psubsurface,
                                                         Pathway::pdrainage};

// The order in which the report ranks and shows them.
inline constexpr std::array<Pathway, 7> displayOrder{Pathway::prunoff, Pathway::nrunoff, Pathway::psubsurface,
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

