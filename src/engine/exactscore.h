#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// A score held as an exact decimal: a whole number of trillionths. A weight of six decimal places
// times a whole code is a whole number of millionths, and a multiplier of six decimal places times a
// sum of those is a whole number of trillionths, so a score made of stored weights and codes is held
// without any rounding, and compared with the band limits and rounded for display exactly as
// written.
struct ExactScore
{
    static constexpr qint64 unitsPerOne = 1'000'000'000'000;

    qint64 units = 0;

    static constexpr ExactScore fromTenths(qint64 tenths) { return {tenths * (unitsPerOne / 10)}; }

    // The double nearest to the exact value (ties to even).
    double toDouble() const;
    // The exact value in decimal, with its twelve decimal places: "4.500000000000".
    QString toText() const;

    friend constexpr auto operator<=>(ExactScore, ExactScore) = default;
};
