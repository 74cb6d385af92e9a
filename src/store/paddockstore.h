#pragma once

#include "sqlite.h"
#include "storeerror.h"

#include <QString>
#include <QVariant>
#include <array>

// The paddock store: the file tvok.mdb in the application folder. It holds the saved paddocks
// (farmInfo, farmCode) and the regional coefficient tables.
namespace store {

inline constexpr const char* fileName = "tvok.mdb";
inline constexpr int paddockColumnCount = 43;

// Column names of farmInfo and farmCode, by position. The order is part of the file format.
extern const std::array<const char*, paddockColumnCount> paddockColumns;

// Positions of the paddock columns that other parts of the program name.
enum PaddockColumn : int {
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

// One saved row of farmInfo or farmCode, by position. Position 0 (ID) is assigned by the store.
using PaddockRecord = std::array<QVariant, paddockColumnCount>;

// The folder that holds the program and its store: the executable's folder unless a test set another.
QString applicationFolder();
void setApplicationFolder(const QString& folder);
QString storePath();

// Opens the store for reading and writing after checking that it is there, readable, not empty,
// an SQLite file and holding its paddock tables. Never creates or changes the file.
sql::Connection openStore();
sql::Connection openStore(const QString& path);

// The schema of a new, empty store (tables in column order), as shipped with the program.
QString schemaSql();

} // namespace store
