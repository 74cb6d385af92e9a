#pragma once

#include <QString>
#include <QStringList>

// The answer lists of the question screens and the factor code each entry yields.
// Codes follow the doubling scale 1, 2, 4, 8; the exceptions (ground water, fertiliser timing)
// are written into the tables themselves.
namespace codes {

enum class ChoiceList {
    Slope,
    Shape,
    Waterlogged,
    RunoffFeatures,
    SoilProfile,
    GroundWater,
    PFixation,
    SoilPColwell,
    SoilPOlsen,
    PRateDairy,
    PRateBeefSheep,
    NRate,
    Hotspot,
    FertiliserTiming,
    EffluentRate,
    EffluentTiming,
    StockingRate,
    PastureType,
};

// The entries of a list, in their order on the screen, exactly as shown.
const QStringList& entries(ChoiceList list);

// The code of the entry at a 0-based index; 0 for an index outside the list.
qint16 codeAt(ChoiceList list, int index);

// The index of the entry whose text equals the given text exactly; -1 when none does.
int indexOf(ChoiceList list, const QString& text);

// Proximity slider: 0..300 metres, 301 standing for "300+".
inline constexpr int distanceMaximum = 301;
qint16 distanceCode(int sliderValue);
QString distanceText(int sliderValue);

// Ground cover slider: 0..100 per cent.
inline constexpr int coverMaximum = 100;
qint16 coverCode(int sliderValue);

// 1 becomes 8, 2 becomes 4, 4 becomes 2, 8 becomes 1.
qint16 inverse(qint16 code);

} // namespace codes
