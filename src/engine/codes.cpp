/*
 * Holds the entry texts of every answer list with one code per entry, plus the threshold rules
 * that turn slider values into codes. The tables are built once, on first use, in a function-local
 * static map. entries, codeAt and indexOf look a list up with map::at, so a ChoiceList that is
 * missing from the map throws. Most lists code their entries on the doubling scale, but ground
 * water and fertiliser timing depart from it.
 */
#include "codes.h"

#include <array>
#include <map>

namespace codes {

namespace {

using Codes = std::array<qint16, 4>;
constexpr Codes doubling{1, 2, 4, 8};

struct ListTable
{
    QStringList entries;
    Codes codes;
};

// These texts are shared by the fertiliser and effluent timing lists, so the entry texts of the
// two lists stay identical.
const QString timing0 = QStringLiteral("Apply when very low runoff or drainage risk");
const QString timing1 = QStringLiteral("Apply when low runoff or drainage risk");
const QString timing2 = QStringLiteral("Apply when moderate runoff or drainage risk");
const QString timing3 = QStringLiteral("Apply when high runoff or drainage risk");

const std::map<ChoiceList, ListTable>& tables()
{
    // indexOf matches entry texts exactly, so their spacing, including double spaces and trailing
    // blanks, is part of each entry's value.
    static const std::map<ChoiceList, ListTable> all{
        {ChoiceList::Slope, {{"Flat  <1%", "Gentle  1 - 5 %", "Hilly  6 - 15 %", "Steep  > 15 %"}, doubling}},
        {ChoiceList::Shape,
         {{"Flat  < 1 % slope", "Diverging hillslope", "Uniform", "Converging hillslope"}, doubling}},
        {ChoiceList::Waterlogged, {{"None", "1 - 10%", "10% - 50%", "> 50%"}, doubling}},
        {ChoiceList::RunoffFeatures,
         {{"Net runoff retention", "Net runoff deceleration", "No features present", "Net runoff acceleration"},
          doubling}},
        {ChoiceList::SoilProfile,
         {{"High infiltration and drainage", "Moderate infiltration and drainage",
           "Moderate infiltration but poor drainage", "Poor infiltration and drainage"},
          doubling}},
        // Three entries only; the third is the shallow water table and yields 8.
        {ChoiceList::GroundWater, {{"> 1.5 m", "Groundwater discharges to the surface", "< 1.5 m"}, {1, 2, 8, 0}}},
        {ChoiceList::PFixation, {{"> 280", "140 - 280", "35 - 140", "< 35"}, doubling}},
        {ChoiceList::SoilPColwell, {{"Low", "Medium", "High", "Very High"}, doubling}},
        {ChoiceList::SoilPOlsen, {{"< 7 ", "7 - 15", "16 - 25", ">25 or soil not tested"}, doubling}},
        {ChoiceList::PRateDairy,
         {{"None or < 11 annually", "11 - 25 annually", "25 - 59 annually ",
           "> 60 annually single dose or no soil test or nutrient budget"},
          doubling}},
        {ChoiceList::PRateBeefSheep,
         {{"None or < 11 annually", "11 - 25 annually", "25 - 59 annually ",
           ">60 annually single dose or no soil test or nutrient budget"},
          doubling}},
        {ChoiceList::NRate,
         {{"0 - 30 per application, < 100 total per year", "30 - 60 per application, 100-250 total per year",
           "30 - 60 per application, > 250 total per year", "> 60 per application and/or > 250 total per year"},
          doubling}},
        {ChoiceList::Hotspot, {{"Low  < 5%", "Medium  5 - 10%", "High  10 - 20%", "Very high  > 20%"}, doubling}},
        // Applying at moderate risk adds nothing to the fertiliser timing terms.
        {ChoiceList::FertiliserTiming, {{timing0, timing1, timing2, timing3}, {1, 2, 0, 8}}},
        {ChoiceList::EffluentRate,
         {{QString(32, QLatin1Char(' ')), "Applications match pasture needs", "Low rate regardless of pasture needs",
           "Effluent not tested and/or applied at high rate"},
          doubling}},
        {ChoiceList::EffluentTiming, {{timing0, timing1, timing2, timing3}, doubling}},
        {ChoiceList::StockingRate, {{"Low", "Medium", "High", "Very High"}, doubling}},
        {ChoiceList::PastureType,
         {{"Lucerne", "Deep rooted perennials", "Shallow rooted  perennials", "Annual Species"}, doubling}},
    };
    return all;
}

} // namespace

const QStringList& entries(ChoiceList list)
{
    return tables().at(list).entries;
}

qint16 codeAt(ChoiceList list, int index)
{
    const ListTable& table = tables().at(list);
    // Any index from the end of the list onward gives 0, so ground water's fourth code is never
    // reached, because that list has only three entries.
    if (index < 0 || index >= table.entries.size())
        return 0;
    return table.codes[std::size_t(index)];
}

int indexOf(ChoiceList list, const QString& text)
{
    // Returns -1 when the text matches no entry exactly; the comparison is case-sensitive.
    return int(tables().at(list).entries.indexOf(text));
}

qint16 distanceCode(int sliderValue)
{
    // Nearer water scores higher. Values from distanceMaximum upward give 1, 100 and above give 2,
    // 30 and above give 4, and anything lower gives 8; for example, 150 gives 2 and 29 gives 8.
    if (sliderValue >= distanceMaximum)
        return 1;
    if (sliderValue >= 100)
        return 2;
    if (sliderValue >= 30)
        return 4;
    return 8;
}

QString distanceText(int sliderValue)
{
    return sliderValue == distanceMaximum ? QStringLiteral("300+") : QString::number(sliderValue);
}

qint16 coverCode(int sliderValue)
{
    // More cover scores lower. The top band starts above 80, so 80 gives 2 while 81 gives 1, and
    // 50 gives 4.
    if (sliderValue > 80)
        return 1;
    if (sliderValue >= 70)
        return 2;
    if (sliderValue >= 50)
        return 4;
    return 8;
}

qint16 inverse(qint16 code)
{
    // Mirrors a code on the doubling scale, swapping 1 with 8 and 2 with 4; any other value, 0
    // included, gives 0.
    switch (code) {
    case 1:
        return 8;
    case 2:
        return 4;
    case 4:
        return 2;
    case 8:
        return 1;
    default:
        return 0;
    }
}

} // namespace codes
