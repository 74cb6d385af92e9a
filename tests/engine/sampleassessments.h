#pragma once

// Assessments the explanation and search tests share: every answer at its lowest code, every answer at
// its highest, and the report tests' hand-worked paddocks, as the wizard leaves them in the assessment.

#include "../report/reportwizard.h"
#include "engine/answers.h"

#include <QList>
#include <utility>

namespace samples {

inline Assessment assessmentOf(const reportwizard::Answers& w)
{
    Assessment a;
    a.farm = w.farm;
    a.paddock = w.paddock;
    a.enterprise = w.enterprise;
    a.state = w.state;
    a.region = w.region;
    a.regionNo = w.regionNo;
    const std::pair<Question, int> chosen[] = {{Question::Slope, w.slope},
                                               {Question::Shape, w.shape},
                                               {Question::Waterlogged, w.waterlogged},
                                               {Question::RunoffFeatures, w.feature},
                                               {Question::SoilProfile, w.soil},
                                               {Question::GroundWater, w.groundwater},
                                               {Question::PFixation, w.pbi},
                                               {Question::SoilP, w.spt},
                                               {Question::PRate, w.prate},
                                               {Question::NRate, w.nrate},
                                               {Question::Hotspot, w.hotspot},
                                               {Question::Timing, w.timing},
                                               {Question::EffluentRate, w.erate},
                                               {Question::EffluentTiming, w.emethod},
                                               {Question::StockingRate, w.rate},
                                               {Question::PastureType, w.dominant}};
    for (const auto& [question, index] : chosen)
        a.choice(question) = index;
    a.distance = w.distance;
    a.cover = w.cover;
    // The nutrient screen starts Victoria and Tasmania on the Olsen test, the other states on Colwell.
    a.soilTest = (w.state == QLatin1String("Victoria") || w.state == QLatin1String("Tasmania")) ? SoilTest::Olsen
                                                                                                : SoilTest::Colwell;
    a.effluent = w.effluent;
    a.irrigation = w.irrigation ? Irrigation::Yes : Irrigation::No;
    return a;
}

// Every list at the entry of code 1, both sliders at their code 1 ends, effluent applied, no irrigation.
inline Assessment allAtOne()
{
    Assessment a = assessmentOf(reportwizard::dairyVictoria());
    a.choices.fill(0);
    a.distance = codes::distanceMaximum;
    a.cover = codes::coverMaximum;
    a.effluent = true;
    a.irrigation = Irrigation::No;
    return a;
}

// Every list at the entry of code 8, both sliders at their code 8 ends, effluent applied, irrigated.
inline Assessment allAtEight()
{
    Assessment a = assessmentOf(reportwizard::dairyVictoria());
    a.choices.fill(3);
    a.choice(Question::GroundWater) = 2;
    a.distance = 0;
    a.cover = 0;
    a.effluent = true;
    a.irrigation = Irrigation::Yes;
    return a;
}

inline QList<std::pair<const char*, Assessment>> all()
{
    return {{"all answers at 1", allAtOne()},
            {"all answers at 8", allAtEight()},
            {"dairy Victoria", assessmentOf(reportwizard::dairyVictoria())},
            {"beef Western Australia", assessmentOf(reportwizard::beefWesternAustralia())},
            {"sheep Queensland", assessmentOf(reportwizard::sheepQueensland())},
            {"everything at eight", assessmentOf(reportwizard::everythingAtEight())}};
}

// The regions of the shipped coefficient tables.
inline constexpr int firstRegion = 1;
inline constexpr int lastRegion = 29;

} // namespace samples
