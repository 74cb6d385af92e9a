#include "ranking.h"

#include <cmath>
#include <vector>

namespace {

constexpr quint32 green = 0x00FF00;
constexpr quint32 lightRed = 0xFF8080;
constexpr quint32 orange = 0xFF8000;
constexpr quint32 red = 0xFF0000;

struct Reason
{
    const char* text;
    double value;
};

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
    return {};
}

} // namespace

std::pair<double, double> rankBand(Pathway pathway)
{
    switch (pathway) {
    case Pathway::prunoff:
    case Pathway::nrunoff:
        return {3.0, 3.3};
    case Pathway::psubsurface:
        return {3.5, 4.1};
    case Pathway::nsubsurface:
        return {4.6, 4.9};
    case Pathway::pdrainage:
        return {3.1, 5.9};
    case Pathway::ndrainage:
        return {2.9, 3.2};
    case Pathway::nemission:
        return {2.0, 4.0};
    }
    return {0.0, 0.0};
}

void rankPathway(Pathway pathway, PathwayResult& result)
{
    const auto [low, high] = rankBand(pathway);
    const double s = result.score;
    if (!(s > low)) {
        result.ranking = QStringLiteral(" Low ");
        result.colour = green;
        result.reasons.clear();
    } else if (s < high) {
        result.ranking = QStringLiteral(" Medium ");
        result.colour = lightRed;
        result.reasons.clear();
    } else if (!(s > veryHighLimit)) {
        result.ranking = QStringLiteral(" High ");
        result.colour = orange;
    } else {
        result.ranking = QStringLiteral("Very High");
        result.colour = red;
    }
}

QString listReasons(Pathway pathway, const PaddockAssessment& assessment)
{
    QString reasons;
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
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 0);
}

bool showsMoreLink(const QString& reasons)
{
    return reasons.size() > reasonBoxCharacters;
}
