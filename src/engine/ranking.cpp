/*
 * Turns a pathway's score into one of four risk bands, and turns the band into the ranking text,
 * box colour, reason text and rounded score text the report shows. Band limits are kept per
 * pathway as whole tenths, so the exact (ExactScore) comparison and the double comparison start
 * from the same numbers. riskBand uses the exact score when the result has one and falls back to
 * the double otherwise. rankPathway writes the band's text and colour into a result and empties
 * its reasons for Low and Medium; listReasons builds that reason text separately from the factor
 * codes.
 */
#include "ranking.h"

#include <cmath>
#include <vector>

namespace {

// Ranking box backgrounds as 0xRRGGBB, in band order: Low green, Medium light red, High orange,
// Very High red.
constexpr quint32 green = 0x00FF00;
constexpr quint32 lightRed = 0xFF8080;
constexpr quint32 orange = 0xFF8000;
constexpr quint32 red = 0xFF0000;

// A factor's label, which already ends in the comma that separates it in the reason text, paired
// with the code the factor was scored with.
struct Reason
{
    const char* text;
    double value;
};

// Lists each pathway's factors in the order their labels appear in the reason text. Phosphorus
// runoff tests pbiInverse where the other phosphorus pathways test pbi, and the drainage pathways
// test soilInverse in place of soil.
std::vector<Reason> reasonList(Pathway pathway, const PaddockAssessment& a)
{
    switch (pathway) {
    case Pathway::nrunoff:
        return {{"Fertiliser timing,", double(a.timing)},
                {"Groundcover,", double(a.cover)},
                {"N rate,", a.nSourceRate},
                {"Stocking rate,", double(a.rate)},
                {"Hotspots,", double(a.hotspot)},
                {"Effluent method/timing,", double(a.effluenttiming)},
                {"Slope,", double(a.slope)},
                {"Soil profile type,", double(a.soil)},
                {"Runoff modifying features,", double(a.feature)},
                {"Land shape,", double(a.shape)},
                {"Surplus water,", a.rainfall},
                {"Waterlogged area,", double(a.waterlogged)},
                {"Proximity,", double(a.distance)},
                {"Pasture type,", double(a.dominant)}};
    case Pathway::nsubsurface:
        return {{"Fertiliser timing,", double(a.timing)}, {"Hotspots,", double(a.hotspot)},
                {"N rate,", a.nSourceRate},               {"Stocking rate,", double(a.rate)},
                {"Surplus water,", a.rainfall},           {"Soil profile type,", double(a.soil)},
                {"Proximity,", double(a.distance)},       {"Pasture type,", double(a.dominant)}};
    case Pathway::ndrainage:
        return {{"Fertiliser timing,", double(a.timing)}, {"Hotspots,", double(a.hotspot)},
                {"N rate,", a.nSourceRate},               {"Stocking rate,", double(a.rate)},
                {"Surplus water,", a.rainfall},           {"Pasture type,", double(a.dominant)},
                {"Watertable,", double(a.groundwater)},   {"Soil profile type,", double(a.soilInverse)}};
    case Pathway::nemission:
        return {{"Fertiliser timing,", double(a.timing)},   {"Hotspots,", double(a.hotspot)},
                {"N rate,", a.nSourceRate},                 {"Stocking rate,", double(a.rate)},
                {"Waterlogging,", double(a.waterlogged)},   {"Effluent method/timing,", double(a.effluenttiming)}};
    case Pathway::prunoff:
        return {{"Fertiliser timing,", double(a.timing)},
                {"Soil P test,", double(a.spt)},
                {"Hotspots,", double(a.hotspot)},
                {"P rate,", a.pSourceRate},
                {"Groundcover,", double(a.cover)},
                {"Topsoil P fixation,", double(a.pbiInverse)},
                {"Stocking rate,", double(a.rate)},
                {"Effluent method/timing,", double(a.effluenttiming)},
                {"Slope,", double(a.slope)},
                {"Soil profile type,", double(a.soil)},
                {"Runoff features,", double(a.feature)},
                {"Land shape,", double(a.shape)},
                {"Surplus water,", a.rainfall},
                {"Waterlogging,", double(a.waterlogged)},
                {"Proximity,", double(a.distance)},
                {"Pasture type,", double(a.dominant)}};
    case Pathway::psubsurface:
        return {{"Fertiliser timing,", double(a.timing)}, {"P rate,", a.pSourceRate},
                {"Stocking rate,", double(a.rate)},       {"Soil P test,", double(a.spt)},
                {"Hotspots,", double(a.hotspot)},         {"Topsoil P fixation,", double(a.pbi)},
                {"Surplus water,", a.rainfall},           {"Soil profile type,", double(a.soil)},
                {"Proximity,", double(a.distance)},       {"Pasture type,", double(a.dominant)}};
    case Pathway::pdrainage:
        return {{"Fertiliser timing,", double(a.timing)}, {"P rate,", a.pSourceRate},
                {"Stocking rate,", double(a.rate)},       {"SPT,", double(a.spt)},
                {"Hotspots,", double(a.hotspot)},         {"Topsoil P fixation,", double(a.pbi)},
                {"Surplus water,", a.rainfall},           {"Pasture type,", double(a.dominant)},
                {"Watertable,", double(a.groundwater)},   {"Soil profile type,", double(a.soilInverse)}};
    }
    // A pathway value outside the switch has no factors, so listReasons gives empty text for it.
    return {};
}

// The band limits in tenths, as the decimals they are.
std::pair<int, int> bandInTenths(Pathway pathway)
{
    // For example, psubsurface's {35, 41} makes Medium anything above 3.5 and below 4.1; prunoff
    // and nrunoff share 3.0 to 3.3.
    switch (pathway) {
    case Pathway::prunoff:
    case Pathway::nrunoff:
        return {30, 33};
    case Pathway::psubsurface:
        return {35, 41};
    case Pathway::nsubsurface:
        return {46, 49};
    case Pathway::pdrainage:
        return {31, 59};
    case Pathway::ndrainage:
        return {29, 32};
    case Pathway::nemission:
        return {20, 40};
    }
    // A pathway outside the switch gets limits 0 and 0, so any positive score ranks at least High.
    return {0, 0};
}

// 6.0 in tenths, giving the exact twin of veryHighLimit; it is the same for every pathway.
constexpr int veryHighInTenths = 60;

// One rule for double and exact scores alike. A double that is not a number is Low.
template <class Score> RiskBand rankOf(Score s, Score low, Score high, Score veryHigh)
{
    // Traced for nrunoff (3.0, 3.3): 3.0 is Low because it is not above the low limit, 3.2 is
    // Medium, 3.3 is High because it is not below the high limit, 6.0 is still High, and 6.01 is
    // Very High.
    if (!(s > low))
        return RiskBand::low;
    if (s < high)
        return RiskBand::medium;
    if (!(s > veryHigh))
        return RiskBand::high;
    return RiskBand::veryHigh;
}

} // namespace

std::pair<double, double> rankBand(Pathway pathway)
{
    // Dividing two exact doubles gives the double nearest to the decimal limit, as the literal would.
    const auto [low, high] = bandInTenths(pathway);
    return {low / 10.0, high / 10.0};
}

std::pair<ExactScore, ExactScore> exactRankBand(Pathway pathway)
{
    const auto [low, high] = bandInTenths(pathway);
    return {ExactScore::fromTenths(low), ExactScore::fromTenths(high)};
}

RiskBand riskBand(Pathway pathway, const std::optional<ExactScore>& exact, double score)
{
    // Only one of the two scores is ranked. A result with an exact score never consults the
    // double, so the two can't disagree at a limit.
    if (exact) {
        const auto [low, high] = exactRankBand(pathway);
        return rankOf(*exact, low, high, ExactScore::fromTenths(veryHighInTenths));
    }
    const auto [low, high] = rankBand(pathway);
    return rankOf(score, low, high, veryHighLimit);
}

RiskBand riskBand(Pathway pathway, const PathwayResult& result)
{
    return riskBand(pathway, result.exact, result.score);
}

RiskBand riskBandOf(const QString& ranking)
{
    // Both sides are trimmed, so " High " and "High" match, as does "Very High" however it is
    // padded. Matching is case-sensitive.
    for (RiskBand band : {RiskBand::low, RiskBand::medium, RiskBand::high, RiskBand::veryHigh}) {
        if (ranking.trimmed() == rankingText(band).trimmed())
            return band;
    }
    // Unrecognised or empty text ranks Low, the same as a score at or under the low limit.
    return RiskBand::low;
}

QString rankingText(RiskBand band)
{
    switch (band) {
    case RiskBand::low:
        return QStringLiteral(" Low ");
    case RiskBand::medium:
        return QStringLiteral(" Medium ");
    case RiskBand::high:
        return QStringLiteral(" High ");
    case RiskBand::veryHigh:
        break;
    }
    // A band value outside the four enumerators also falls through to this line and gets "Very
    // High".
    return QStringLiteral("Very High");
}

quint32 rankingColour(RiskBand band)
{
    switch (band) {
    case RiskBand::low:
        return green;
    case RiskBand::medium:
        return lightRed;
    case RiskBand::high:
        return orange;
    case RiskBand::veryHigh:
        break;
    }
    // As in rankingText, anything past the switch gets the Very High colour.
    return red;
}

void rankPathway(Pathway pathway, PathwayResult& result)
{
    // Does not fill the reasons; a High or Very High result keeps whatever reasons it already
    // holds, so the caller must set them first.
    const RiskBand band = riskBand(pathway, result);
    result.ranking = rankingText(band);
    result.colour = rankingColour(band);
    if (band == RiskBand::low || band == RiskBand::medium)
        result.reasons.clear();
}

QString listReasons(Pathway pathway, const PaddockAssessment& assessment)
{
    QString reasons;
    // Keeps the list order and selects only codes exactly equal to 8.0. For prunoff with slope 8
    // and proximity 8 the text is "Slope,Proximity,".
    for (const Reason& reason : reasonList(pathway, assessment)) {
        if (reason.value == 8.0)
            reasons += QLatin1String(reason.text);
    }
    return reasons;
}

QString scoreText(double score)
{
    // std::round rounds halves away from zero, as the "##0" display pattern does.
    const double rounded = std::round(score);
    // A score such as -0.3 rounds to negative zero. Because -0.0 equals 0.0, the comparison swaps
    // in plain zero so the text shows no minus sign.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 0);
}

QString scoreText(ExactScore score)
{
    // Division truncates toward zero; a remainder of half or more moves away from zero.
    const qint64 whole = score.units / ExactScore::unitsPerOne;
    // Traced for units equal to -2.5 times unitsPerOne: whole is -2 and rest is minus half a unit.
    // Twice its size reaches unitsPerOne, so the result moves one away from zero, to -3. With 2.4
    // the rest is too small, giving 2.
    const qint64 rest = score.units % ExactScore::unitsPerOne;
    const qint64 rounded =
        2 * (rest < 0 ? -rest : rest) >= ExactScore::unitsPerOne ? whole + (rest < 0 ? -1 : 1) : whole;
    return QString::number(rounded);
}

QString scoreText(const PathwayResult& result)
{
    // Uses the same choice of score as riskBand, so the shown number and the band come from the
    // same value.
    return result.exact ? scoreText(*result.exact) : scoreText(result.score);
}

bool showsMoreLink(const QString& reasons)
{
    // Counts characters in the QString, so 81 characters of reasons show the link and 80 do not.
    return reasons.size() > reasonBoxCharacters;
}
