/*
 * Turns the answers held in an Assessment into display text and into the engine's factor codes. A
 * fixed table gives each list question its saved column, wording, screen and management flag, and
 * it is looked up by the Question enum's value. listOf picks the codes::ChoiceList a question
 * offers: soil P follows the soil test and P rate follows the enterprise. entriesOf and answerText
 * read entry text through that list. codesOf turns each stored index into a code with
 * codes::codeAt, so the same index can show different text once the soil test or enterprise
 * changes.
 */
#include "answers.h"

#include "paddockrecord.h"

using codes::ChoiceList;
using namespace paddock;

namespace {

constexpr auto land = QuestionScreenKind::Land;
constexpr auto nutrient = QuestionScreenKind::Nutrient;
constexpr auto pasture = QuestionScreenKind::Pasture;

// Rows must stay in the order of the Question enum, because questionInfo indexes this array by the
// enum's value; a row out of place would give a question another question's column and wording.
constexpr std::array<QuestionInfo, questionCount> questionTable{{
    {Question::Slope, colSlope, "Slope", land, false},
    {Question::Shape, colShape, "Dominant land shape", land, false},
    {Question::Waterlogged, colWaterlogged, "Waterlogged area (%)", land, false},
    {Question::RunoffFeatures, colFeature, "Runoff modifying features", land, false},
    {Question::SoilProfile, colSoil, "Soil profile type", land, false},
    {Question::GroundWater, colGroundwater, "Ground water", land, false},
    {Question::PFixation, colPbi, "Topsoil P fixation (P Buffering Index)", land, false},
    {Question::SoilP, colSpt, "Soil P test (0-10cm)", nutrient, true},
    {Question::PRate, colPrate, "Fertiliser P rate (kg P/ha)", nutrient, true},
    {Question::NRate, colNrate, "Fertiliser N rate (kg N/ha)", nutrient, true},
    {Question::Hotspot, colHotspot, "Nutrient hotspots (% area of paddock)", nutrient, true},
    {Question::Timing, colTiming, "Timing of fertiliser application", nutrient, true},
    {Question::EffluentRate, colErate, "Effluent rate", nutrient, true},
    {Question::EffluentTiming, colEmethod, "Effluent timing", nutrient, true},
    {Question::StockingRate, colStockrate, "Stocking rate/ha", pasture, true},
    {Question::PastureType, colPasture, "Pasture type", pasture, true},
}};

} // namespace

const std::array<QuestionInfo, questionCount>& listQuestions()
{
    return questionTable;
}

const QuestionInfo& questionInfo(Question question)
{
    return questionTable[std::size_t(question)];
}

QString enterpriseWord(Enterprise enterprise)
{
    switch (enterprise) {
    case Enterprise::Beef:
        return QStringLiteral("Beef");
    case Enterprise::Sheep:
        return QStringLiteral("Sheep");
    case Enterprise::Dairy:
        return QStringLiteral("Dairy");
    case Enterprise::None:
        break;
    }
    return QString();
}

Enterprise enterpriseFromWord(const QString& word)
{
    // The input is compared without regard to case with the words enterpriseWord writes, so
    // "DAIRY" gives Dairy; an empty or unknown word gives None.
    for (Enterprise e : {Enterprise::Sheep, Enterprise::Dairy, Enterprise::Beef}) {
        if (word.compare(enterpriseWord(e), Qt::CaseInsensitive) == 0)
            return e;
    }
    return Enterprise::None;
}

bool usesBeefSheepScreen(Enterprise enterprise)
{
    return enterprise == Enterprise::Beef || enterprise == Enterprise::Sheep;
}

QString soilTestWord(SoilTest test)
{
    switch (test) {
    case SoilTest::Colwell:
        return QStringLiteral("Colwell");
    case SoilTest::Olsen:
        return QStringLiteral("Olsen");
    case SoilTest::None:
        break;
    }
    return QString();
}

QString effluentWord(Enterprise enterprise, bool applied)
{
    // Beef and sheep answers are capitalised, while dairy and None get lower case, to match the
    // words each nutrient screen offers.
    if (usesBeefSheepScreen(enterprise))
        return applied ? QStringLiteral("Yes") : QStringLiteral("No");
    return applied ? QStringLiteral("yes") : QStringLiteral("no");
}

ChoiceList pRateList(Enterprise enterprise)
{
    // Dairy and None both get the dairy list.
    return usesBeefSheepScreen(enterprise) ? ChoiceList::PRateBeefSheep : ChoiceList::PRateDairy;
}

QString irrigationWord(Irrigation irrigation)
{
    switch (irrigation) {
    case Irrigation::Yes:
        return QStringLiteral("Yes");
    case Irrigation::No:
        return QStringLiteral("No");
    case Irrigation::Untouched:
        break;
    }
    // Untouched is saved as lower-case "no", which differs from the "No" written for a clicked No,
    // so the saved text tells the two states apart.
    return QStringLiteral("no");
}

bool hasList(Question question, const Assessment& a)
{
    // Only soil P can lack a list, and only while no soil test is chosen; every other question has
    // one.
    return question != Question::SoilP || a.soilTest != SoilTest::None;
}

ChoiceList listOf(Question question, const Assessment& a)
{
    switch (question) {
    case Question::Slope:
        return ChoiceList::Slope;
    case Question::Shape:
        return ChoiceList::Shape;
    case Question::Waterlogged:
        return ChoiceList::Waterlogged;
    case Question::RunoffFeatures:
        return ChoiceList::RunoffFeatures;
    case Question::SoilProfile:
        return ChoiceList::SoilProfile;
    case Question::GroundWater:
        return ChoiceList::GroundWater;
    case Question::PFixation:
        return ChoiceList::PFixation;
    case Question::SoilP:
        // Any test other than Olsen, None included, maps to the Colwell list, so callers that must
        // tell None apart check hasList first.
        return a.soilTest == SoilTest::Olsen ? ChoiceList::SoilPOlsen : ChoiceList::SoilPColwell;
    case Question::PRate:
        return pRateList(a.enterprise);
    case Question::NRate:
        return ChoiceList::NRate;
    case Question::Hotspot:
        return ChoiceList::Hotspot;
    case Question::Timing:
        return ChoiceList::FertiliserTiming;
    case Question::EffluentRate:
        return ChoiceList::EffluentRate;
    case Question::EffluentTiming:
        return ChoiceList::EffluentTiming;
    case Question::StockingRate:
        return ChoiceList::StockingRate;
    case Question::PastureType:
        return ChoiceList::PastureType;
    }
    // This line is reached only for a value outside the enum's named cases, and it falls back to
    // the slope list.
    return ChoiceList::Slope;
}

const QStringList& entriesOf(Question question, const Assessment& a)
{
    // The empty list is a function-local static, so the reference returned for a question without
    // a list stays valid after the call.
    static const QStringList none;
    return hasList(question, a) ? codes::entries(listOf(question, a)) : none;
}

QString answerText(Question question, const Assessment& a)
{
    const QStringList& entries = entriesOf(question, a);
    const int index = a.choice(question);
    // Any index outside the list gives an empty string, including the -1 of an unanswered
    // question.
    return index >= 0 && index < entries.size() ? entries[index] : QString();
}

PaddockAssessment codesOf(const Assessment& a)
{
    // Without a list (soil P with no test) the code is 0, and codeAt also gives 0 for -1 or any
    // index past the end of the list.
    const auto code = [&a](Question q) { return hasList(q, a) ? codes::codeAt(listOf(q, a), a.choice(q)) : qint16(0); };
    PaddockAssessment p;
    p.farm = a.farm;
    p.paddock = a.paddock;
    p.enterprise = enterpriseWord(a.enterprise);
    p.state = a.state;
    p.region = a.region;
    p.regionNo = qint16(a.regionNo);
    // Untouched counts as no irrigation here, the same as a clicked No.
    p.irrigation = a.irrigation == Irrigation::Yes;

    p.slope = code(Question::Slope);
    p.shape = code(Question::Shape);
    p.waterlogged = code(Question::Waterlogged);
    p.feature = code(Question::RunoffFeatures);
    // The two sliders have no list, so their raw values go through threshold rules instead; for
    // example, a distance of 50 gives 4.
    p.distance = codes::distanceCode(a.distance);
    p.soil = code(Question::SoilProfile);
    p.groundwater = code(Question::GroundWater);
    p.pbi = code(Question::PFixation);

    p.spt = code(Question::SoilP);
    p.prate = code(Question::PRate);
    p.nrate = code(Question::NRate);
    p.hotspot = code(Question::Hotspot);
    p.timing = code(Question::Timing);
    // Both effluent codes are 0 when no effluent is applied, so any choice still held for these
    // questions is ignored in scoring.
    p.effluentrate = a.effluent ? code(Question::EffluentRate) : qint16(0);
    p.effluenttiming = a.effluent ? code(Question::EffluentTiming) : qint16(0);

    p.rate = code(Question::StockingRate);
    p.dominant = code(Question::PastureType);
    p.cover = codes::coverCode(a.cover);
    return p;
}
