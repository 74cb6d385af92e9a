#pragma once

#include "assessment.h"
#include "coefficients.h"
#include "exactscore.h"

#include <QString>
#include <optional>
#include <utility>

// One pathway's result as the report shows it and the saved paddock keeps it.
struct PathwayResult
{
    Pathway key = Pathway::prunoff;
    double score = 0.0; // unrounded; 0 when the region has no coefficient row
    // The exact value of the score, when it has one (see PathwayScore); ranking and score text are
    // decided from it, so that a score that lands on a band limit or a half is placed as written.
    std::optional<ExactScore> exact;
    QString ranking;    // " Low ", " Medium ", " High " or "Very High"
    quint32 colour = 0; // 0xRRGGBB background of the ranking box
    QString reasons;    // "Slope,Proximity," ...; empty for Low and Medium
    bool rowMissing = false;
};

// (low limit, high limit) of a pathway's Medium band; Very High lies above 6.0 for every pathway.
// The doubles nearest to the decimal limits, and the limits themselves.
std::pair<double, double> rankBand(Pathway pathway);
std::pair<ExactScore, ExactScore> exactRankBand(Pathway pathway);
inline constexpr double veryHighLimit = 6.0;

// The four bands, lowest first.
enum class RiskBand { low, medium, high, veryHigh };

// The band of the result's score (the exact one when there is one), by the rule rankPathway follows.
RiskBand riskBand(Pathway pathway, const PathwayResult& result);
RiskBand riskBand(Pathway pathway, const std::optional<ExactScore>& exact, double score);
// " Low ", " Medium ", " High " or "Very High".
QString rankingText(RiskBand band);
// The background of the band's ranking box, 0xRRGGBB.
quint32 rankingColour(RiskBand band);
// The band of a ranking text as rankPathway writes it and a saved paddock keeps it (blanks around it
// aside); Low for any other text.
RiskBand riskBandOf(const QString& ranking);

// Sets ranking and colour from the score (the exact one when there is one), and clears the reasons
// for Low and Medium. A score equal to the low limit is Low, equal to the high limit High, equal
// to 6.0 High.
void rankPathway(Pathway pathway, PathwayResult& result);

// The factors of the pathway whose tested value is exactly 8, each followed by a comma.
QString listReasons(Pathway pathway, const PaddockAssessment& assessment);

// The score as displayed: a whole number with at least one digit, halves away from zero.
QString scoreText(double score);
QString scoreText(ExactScore score);
// The result's score as displayed, rounded from the exact score when there is one.
QString scoreText(const PathwayResult& result);

// Whether the reason box needs its "More" link: the text is longer than two lines can hold.
inline constexpr int reasonBoxCharacters = 80;
bool showsMoreLink(const QString& reasons);
