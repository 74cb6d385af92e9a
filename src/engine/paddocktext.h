#pragma once

#include "answers.h"
#include "calculation.h"
#include "paddockrecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The text form of a paddock: one text per column, every answer as the entry text a person reads
// on the wizard's screens, and the results as the report shows them. Files written for people and
// other programs (CSV, JSON) and read back from them hold this form; reading it checks every value
// against what the wizard can save, and names each problem by its column.
namespace paddocktext {

// The columns that hold the assessment, in the order files list them.
enum class Column {
    Farm,
    Paddock,
    Enterprise,
    State,
    Region,
    RegionNo,
    Slope,
    Shape,
    Waterlogged,
    Feature,
    Waterway,
    Soil,
    Groundwater,
    Pbi,
    SoilTest,
    SoilP,
    PRate,
    NRate,
    Hotspot,
    Effluent,
    Timing,
    EffluentRate,
    EffluentTiming,
    StockingRate,
    Pasture,
    GroundCover,
    Irrigation,
};
inline constexpr int answerColumnCount = 27;

// "farm", "paddock", "enterprise", ...: the answer columns' names, by Column.
const std::array<const char*, answerColumnCount>& answerColumnNames();
// The list question a column answers; nothing for the other columns.
std::optional<Question> questionOf(Column column);

// The result columns, three per pathway in the saved order (prunoff, psubsurface, pdrainage, nrunoff,
// nsubsurface, ndrainage, nemission): "<key>_ranking", "<key>_score", "<key>_reasons".
inline constexpr int resultColumnCount = 21;
const QStringList& resultColumnNames();

// Every column name, answers first: the header of a file.
QStringList allColumnNames();

// The answer texts of an assessment, by Column. A slider reads as its number ("300+" at the far end
// of the proximity slider), an unanswered list as the empty text, irrigation never chosen as the
// empty text, and the effluent answers as "Yes" or "No".
QStringList answerTexts(const Assessment& assessment);

// The result texts, by result column: the ranking as a word ("Low", "Medium", "High", "Very High"),
// the score as the report shows it, the reasons as the report lists them ("Slope,Proximity,").
QStringList resultTexts(const PathwayResults& results);
// A saved or computed ranking (" Low ") as its word in a file ("Low").
QString rankingWord(const QString& ranking);

// A value that the text form does not allow in a column.
struct TextProblem
{
    QString column;  // the column's name
    QString value;   // the text found
    QString allowed; // what the column allows, in words

    // "regionno: "31" is not allowed; allowed: a whole number from 1 to 29".
    QString describe() const;
    bool operator==(const TextProblem&) const = default;
};

struct ReadResult
{
    Assessment assessment;
    QList<TextProblem> problems; // empty when every value is allowed
};

// Reads the answer texts (by Column) back into an assessment. An entry text is found exactly, or else
// without regard to letter case and to runs of blanks; the words (Beef, Olsen, Yes, ...) without
// regard to letter case or surrounding blanks. Names, state and region are kept exactly. Every value
// the wizard could not have saved is a problem: an empty name, an entry that is not in its list, an
// unanswered question that the wizard insists on, a region number outside 1 to 29.
ReadResult assessmentFromTexts(const QStringList& texts);

// What a column allows in an assessment with this enterprise, soil test and effluent answer, in words.
QString allowedIn(Column column, const Assessment& context);

// The answers a saved farmCode row holds, as files carry them: as assessmentFromRow reads them, and
// also the effluent boxes that a paddock without effluent keeps (saved as they stand, scored as 0).
Assessment answersOfSavedRow(const paddock::Record& code);

} // namespace paddocktext
