#pragma once

#include <QVariant>
#include <array>

// A saved paddock is a pair of rows of 43 columns: farmInfo holds the answers as the user saw them
// (entry texts) and the results, farmCode the same answers as list indexes. Columns are read and
// written by position; the order is part of the store's format.
namespace paddock {

inline constexpr int columnCount = 43;

// Column names of farmInfo and farmCode, by position.
extern const std::array<const char*, columnCount> columnNames;

// Positions of the columns that the program names.
enum Column : int {
    colID = 0,
    colName = 1,
    colPaddock = 2,
    colEnterprise = 3,
    colState = 4,
    colRegion = 5,
    colSlope = 6,
    colShape = 7,
    colWaterlogged = 8,
    colFeature = 9,
    colWaterway = 10,
    colSoil = 11,
    colGroundwater = 12,
    colPbi = 13,
    colRainfall = 14,
    colSptType = 15,
    colSpt = 16,
    colPrate = 17,
    colNrate = 18,
    colHotspot = 19,
    colEffluent = 20,
    colTiming = 21,
    colErate = 22,
    colEmethod = 23,
    colStockrate = 24,
    colPasture = 25,
    colGroundcover = 26,
    colIrrigation = 27,
    colRegionNo = 28,
    colPrunoff = 29, // rankings 29..35 in the order prunoff, psubsurface, pdrainage, nrunoff, nsubsurface,
                     // ndrainage, nemission; reason lists 36..42 in the same order
    colWhyPrunoff = 36,
};

// One row of farmInfo or farmCode, by position. Position 0 (ID) is assigned by the store.
using Record = std::array<QVariant, columnCount>;

// The two rows of one saved paddock.
struct Rows
{
    Record info;
    Record code;
};

} // namespace paddock
