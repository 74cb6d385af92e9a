#pragma once

#include "store/paddockstore.h"
#include "store/storefile.h"

// The two rows of a saved paddock with a value in every column, as a save would write them.
// `variant` changes every answer, so that an overwrite can be told from the row it replaced.
inline paddock::Record sampleInfo(const QString& farm, const QString& paddock, int variant = 0)
{
    paddock::Record r;
    r[paddock::colName] = farm;
    r[paddock::colPaddock] = paddock;
    r[paddock::colEnterprise] = variant % 2 ? QStringLiteral("Dairy") : QStringLiteral("Beef");
    r[paddock::colState] = QStringLiteral("Victoria");
    r[paddock::colRegion] = QStringLiteral("Gippsland %1").arg(variant);
    for (int i = paddock::colSlope; i <= paddock::colPbi; ++i)
        r[std::size_t(i)] = QStringLiteral("answer %1.%2").arg(i).arg(variant);
    r[paddock::colWaterway] = variant % 3 ? QStringLiteral("120") : QStringLiteral("300+");
    r[paddock::colRainfall] = 4.0 + variant;
    r[paddock::colSptType] = QStringLiteral("Olsen");
    for (int i = paddock::colSpt; i <= paddock::colIrrigation; ++i)
        r[std::size_t(i)] = QStringLiteral("answer %1.%2").arg(i).arg(variant);
    r[paddock::colEffluent] = QStringLiteral("yes");
    r[paddock::colGroundcover] = QString::number(70 + variant % 30);
    r[paddock::colIrrigation] = QStringLiteral("No");
    r[paddock::colRegionNo] = 1 + variant % 29;
    for (int i = paddock::colPrunoff; i < paddock::colWhyPrunoff; ++i)
        r[std::size_t(i)] = variant % 2 ? QStringLiteral(" High ") : QStringLiteral(" Low ");
    for (int i = paddock::colWhyPrunoff; i < paddock::columnCount; ++i)
        r[std::size_t(i)] = variant % 2 ? QStringLiteral("Slope,Proximity,") : QString();
    return r;
}

inline paddock::Record sampleCode(const QString& farm, const QString& paddock, int variant = 0)
{
    paddock::Record r = sampleInfo(farm, paddock, variant);
    for (int i :
         {paddock::colSlope, paddock::colShape, paddock::colWaterlogged, paddock::colFeature, paddock::colSoil,
          paddock::colGroundwater, paddock::colPbi, paddock::colSpt, paddock::colPrate, paddock::colNrate, paddock::colHotspot,
          paddock::colTiming, paddock::colErate, paddock::colEmethod, paddock::colStockrate, paddock::colPasture})
        r[std::size_t(i)] = qint16((i + variant) % 4);
    r[paddock::colRainfall] = qint16(2);
    return r;
}

// Saves a pair of rows in the program's store, as a save does.
inline void storeAdd(const paddock::Record& info, const paddock::Record& code)
{
    store::open()->add({info, code});
}
