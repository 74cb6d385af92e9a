/*
 * Builds sample rows for the store tests, with a value in every column derived from `variant`.
 * sampleInfo fills the columns with texts and numbers, and sampleCode starts from that row and
 * turns the listed answer columns into small whole numbers. A caller passes the two as the info
 * and code rows of one pair, with the same farm, paddock and variant, so that both rows carry the
 * same "Gippsland <variant>" region.
 */
#pragma once

#include "store/paddockstore.h"

// The two rows of a saved paddock with a value in every column, as a save would write them.
// `variant` changes every answer, so that an overwrite can be told from the row it replaced.
inline store::PaddockRecord sampleInfo(const QString& farm, const QString& paddock, int variant = 0)
{
    store::PaddockRecord r;
    r[store::colName] = farm;
    r[store::colPaddock] = paddock;
    r[store::colEnterprise] = variant % 2 ? QStringLiteral("Dairy") : QStringLiteral("Beef");
    r[store::colState] = QStringLiteral("Victoria");
    r[store::colRegion] = QStringLiteral("Gippsland %1").arg(variant);
    // Each column from colSlope through colPbi gets its own index and the variant, so with variant
    // 7 column 12 reads "answer 12.7" and no two columns or variants match.
    for (int i = store::colSlope; i <= store::colPbi; ++i)
        r[std::size_t(i)] = QStringLiteral("answer %1.%2").arg(i).arg(variant);
    r[store::colWaterway] = variant % 3 ? QStringLiteral("120") : QStringLiteral("300+");
    // A real number, 4.0 + variant (variant 3 gives 7.0); the back-end tests check that it comes
    // back as a double.
    r[store::colRainfall] = 4.0 + variant;
    r[store::colSptType] = QStringLiteral("Olsen");
    // The range includes colIrrigation, its last column, which the line below then sets to "No".
    for (int i = store::colSpt; i <= store::colIrrigation; ++i)
        r[std::size_t(i)] = QStringLiteral("answer %1.%2").arg(i).arg(variant);
    r[store::colEffluent] = QStringLiteral("yes");
    // For a non-negative variant this gives 70 to 99: variant 45 gives 70 + 15 = 85.
    r[store::colGroundcover] = QString::number(70 + variant % 30);
    r[store::colIrrigation] = QStringLiteral("No");
    // A whole number from 1 to 29 for a non-negative variant (variant 3 gives 4, variant 28 gives
    // 1), the same range of regions that the coefficient tests read.
    r[store::colRegionNo] = 1 + variant % 29;
    // The blanks around "High" and "Low" are part of the value, so a store that trimmed texts
    // would fail the exact column comparisons.
    for (int i = store::colPrunoff; i < store::colWhyPrunoff; ++i)
        r[std::size_t(i)] = variant % 2 ? QStringLiteral(" High ") : QStringLiteral(" Low ");
    // Odd variants give a list text; even ones leave these columns as a null QString.
    for (int i = store::colWhyPrunoff; i < store::paddockColumnCount; ++i)
        r[std::size_t(i)] = variant % 2 ? QStringLiteral("Slope,Proximity,") : QString();
    return r;
}

inline store::PaddockRecord sampleCode(const QString& farm, const QString& paddock, int variant = 0)
{
    // Starts as a copy of the info row, so names, region and the remaining text columns agree
    // between the two rows.
    store::PaddockRecord r = sampleInfo(farm, paddock, variant);
    // Each listed column gets (index + variant) % 4, stored as qint16, so the value stays from 0
    // to 3: column 10 with variant 1 gets 3.
    for (int i :
         {store::colSlope, store::colShape, store::colWaterlogged, store::colFeature, store::colSoil,
          store::colGroundwater, store::colPbi, store::colSpt, store::colPrate, store::colNrate, store::colHotspot,
          store::colTiming, store::colErate, store::colEmethod, store::colStockrate, store::colPasture})
        r[std::size_t(i)] = qint16((i + variant) % 4);
    // In the code row rainfall is a whole list index, not the real number that the info row holds.
    r[store::colRainfall] = qint16(2);
    return r;
}
