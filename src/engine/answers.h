#pragma once

#include "assessment.h"
#include "codes.h"

#include <QString>
#include <array>

// The assessment as the user answered it: who and where, and every answer as the entry chosen from
// its list. This is what the wizard edits, what a saved paddock holds and what the engine scores
// (through codesOf). Plain data: no widgets, no store.

enum class Enterprise { None, Beef, Sheep, Dairy };
enum class SoilTest { None, Colwell, Olsen };
// A fresh pasture screen has neither irrigation option clicked; that is saved as its own word.
enum class Irrigation { Untouched, No, Yes };

// The questions answered by choosing an entry of a list, in the order of their saved columns.
enum class Question {
    Slope,
    Shape,
    Waterlogged,
    RunoffFeatures,
    SoilProfile,
    GroundWater,
    PFixation,
    SoilP,
    PRate,
    NRate,
    Hotspot,
    Timing,
    EffluentRate,
    EffluentTiming,
    StockingRate,
    PastureType,
};
inline constexpr int questionCount = 16;

// The wizard screen that asks a question.
enum class QuestionScreenKind { Land, Nutrient, Pasture };

struct QuestionInfo
{
    Question question;
    int column;            // farmInfo (entry text) and farmCode (index) column of the answer
    const char* wording;   // the question as the wizard words it
    QuestionScreenKind screen;
    bool management;       // a management choice, as opposed to a fixed feature of the land
};

// Every list question, in order.
const std::array<QuestionInfo, questionCount>& listQuestions();
const QuestionInfo& questionInfo(Question question);

// The two slider questions.
inline constexpr const char* distanceWording = "Proximity to nearest receiving waterway (m)";
inline constexpr const char* coverWording = "Ground cover (%)";

struct Assessment
{
    QString farm;
    QString paddock;
    Enterprise enterprise = Enterprise::None;
    QString state;
    QString region;
    int regionNo = 0;

    // Index of the chosen entry of each list question; -1 for none.
    std::array<int, questionCount> choices = filledWith(-1);
    int distance = 0; // proximity slider, 0..301; 301 stands for "300+"
    int cover = 0;    // ground cover slider, 0..100
    SoilTest soilTest = SoilTest::None;
    bool effluent = false; // effluent applied
    Irrigation irrigation = Irrigation::Untouched;

    int& choice(Question question) { return choices[std::size_t(question)]; }
    int choice(Question question) const { return choices[std::size_t(question)]; }

    bool operator==(const Assessment&) const = default;

private:
    static constexpr std::array<int, questionCount> filledWith(int value)
    {
        std::array<int, questionCount> all{};
        all.fill(value);
        return all;
    }
};

// "Beef", "Sheep", "Dairy"; empty for none.
QString enterpriseWord(Enterprise enterprise);
// A saved enterprise word, compared without regard to letter case with "sheep", "dairy", "beef".
Enterprise enterpriseFromWord(const QString& word);
// Beef and sheep share one nutrient management screen; dairy (and no enterprise) has its own.
bool usesBeefSheepScreen(Enterprise enterprise);

// "Colwell", "Olsen"; empty for none.
QString soilTestWord(SoilTest test);
// The effluent answer as the nutrient screen of the enterprise words it: "yes"/"no" on the dairy
// screen, "Yes"/"No" on the beef and sheep screen.
QString effluentWord(Enterprise enterprise, bool applied);
// The P rate list of the enterprise's nutrient screen: the fourth entry is written differently.
codes::ChoiceList pRateList(Enterprise enterprise);
// "Yes", "No", or "no" while untouched.
QString irrigationWord(Irrigation irrigation);

// The list a question offers in this assessment: the soil P list follows the soil test (none
// without a test), the P rate list the enterprise's screen.
bool hasList(Question question, const Assessment& assessment);
codes::ChoiceList listOf(Question question, const Assessment& assessment);
// The entries offered; empty when the question has no list (soil P without a test).
const QStringList& entriesOf(Question question, const Assessment& assessment);
// The text of the chosen entry; empty for none.
QString answerText(Question question, const Assessment& assessment);

// The factor codes the engine scores: each chosen entry's code (0 for none), the sliders' codes, 0
// for both effluent codes when no effluent is applied, and the irrigation answer. Derived values are
// left to deriveAssessment.
PaddockAssessment codesOf(const Assessment& assessment);
