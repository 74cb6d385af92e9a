/*
 * Converts between an assessment and the two saved rows of a paddock, and reads answers back from
 * a farmCode row. rowsOf writes the same value into both rows for the fixed columns. For list
 * questions the info row gets the entry text and the code row the index; for surplus water the
 * info row gets the scored value and the code row the region's base score. assessmentFromRow sets
 * the enterprise, soil test and effluent answer before the choices read after them, because each
 * restored index is bounded by the list entriesOf gives for the answers read so far.
 * keepUnshownValues then copies back loaded values that problemsOfSavedRow flags and that the user
 * did not change.
 */
#include "savedpaddock.h"

#include "rowcheck.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace paddock;

namespace {

// The index a list box shows for a stored value: within the list, or none.
int storedIndex(const QVariant& stored, int entries)
{
    // Null, non-numeric and out-of-range values all become -1. With four entries, "2" gives 2 but
    // "5" and "-3" give -1.
    const int index = storedWholeNumber(stored, -1);
    return index >= 0 && index < entries ? index : -1;
}

bool isWord(const QVariant& stored, const char* word)
{
    return stored.toString().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void restoreChoice(Assessment& a, Question question, const Record& code)
{
    // Reads the column the question is saved in, using the list of the answers restored into `a`
    // so far.
    a.choice(question) =
        storedIndex(code[std::size_t(questionInfo(question).column)], int(entriesOf(question, a).size()));
}

} // namespace

int storedWholeNumber(const QVariant& stored, int fallback)
{
    if (stored.isNull())
        return fallback;
    // Indexes come back from the store as integers; only other values go through their text.
    if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int) {
        const qlonglong value = stored.toLongLong();
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value)
                                                                                                       : fallback;
    }
    bool ok = false;
    // Text is trimmed before parsing, so " 12 " gives 12, while "12.5" or "abc" give the fallback.
    const int value = stored.toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

int regionNumber(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // For example, "40000" and "-1" both give 0.
    return ok && number >= 0 && number <= std::numeric_limits<qint16>::max() ? number : 0;
}

Rows rowsOf(const Assessment& a, const PaddockAssessment& scored, const PathwayResults& results)
{
    Rows rows;
    // Fills one column of both rows for answers whose saved text and code are the same value.
    const auto both = [&rows](int column, const QVariant& value) {
        rows.info[std::size_t(column)] = value;
        rows.code[std::size_t(column)] = value;
    };
    both(colName, a.farm);
    both(colPaddock, a.paddock);
    both(colEnterprise, enterpriseWord(a.enterprise));
    both(colState, a.state);
    both(colRegion, a.region);
    both(colWaterway, codes::distanceText(a.distance));
    both(colSptType, soilTestWord(a.soilTest));
    both(colEffluent, effluentWord(a.enterprise, a.effluent));
    both(colGroundcover, QString::number(a.cover));
    both(colIrrigation, irrigationWord(a.irrigation));
    for (const QuestionInfo& q : listQuestions()) {
        rows.info[std::size_t(q.column)] = answerText(q.question, a);
        // Questions that have no list for these answers are saved with code -1.
        rows.code[std::size_t(q.column)] = hasList(q.question, a) ? a.choice(q.question) : -1;
    }
    rows.info[colRainfall] = scored.rainfall;
    // The int conversion drops any fraction of the base score.
    rows.code[colRainfall] = int(scored.surplusBase);
    both(colRegionNo, int(scored.regionNo));
    for (std::size_t i = 0; i < savedOrder.size(); ++i) {
        // results is indexed by the pathway's own value, while the column offset is the pathway's
        // position in savedOrder.
        const PathwayResult& result = results[std::size_t(savedOrder[i])];
        both(colPrunoff + int(i), result.ranking);
        both(colWhyPrunoff + int(i), result.reasons);
    }
    return rows;
}

Assessment assessmentFromRow(const Record& code)
{
    Assessment a;
    a.farm = code[colName].toString();
    a.paddock = code[colPaddock].toString();
    a.enterprise = enterpriseFromWord(code[colEnterprise].toString());
    a.state = code[colState].toString();
    a.region = code[colRegion].toString();
    a.regionNo = regionNumber(code[colRegionNo].toString());

    for (Question q : {Question::Slope, Question::Shape, Question::Waterlogged, Question::RunoffFeatures,
                       Question::SoilProfile, Question::GroundWater, Question::PFixation})
        restoreChoice(a, q, code);
    const QVariant& waterway = code[colWaterway];
    // Only the exact text "300+" means the far end. Any other value is parsed as a whole number
    // and clamped, so non-numeric text gives 0 and 500 gives distanceMaximum.
    a.distance = waterway.toString() == QLatin1String("300+")
                     ? codes::distanceMaximum
                     : std::clamp(storedWholeNumber(waterway, 0), 0, codes::distanceMaximum);

    const QString test = code[colSptType].toString();
    // Compared exactly, so a test word in other letter case restores as SoilTest::None.
    a.soilTest = test == soilTestWord(SoilTest::Colwell) ? SoilTest::Colwell
                 : test == soilTestWord(SoilTest::Olsen) ? SoilTest::Olsen
                                                         : SoilTest::None;
    for (Question q : {Question::SoilP, Question::PRate, Question::NRate, Question::Hotspot, Question::Timing})
        restoreChoice(a, q, code);
    a.effluent = isWord(code[colEffluent], "yes");
    // Without effluent the two effluent choices keep Assessment's defaults, whatever the row
    // holds.
    if (a.effluent) {
        restoreChoice(a, Question::EffluentRate, code);
        restoreChoice(a, Question::EffluentTiming, code);
    }

    restoreChoice(a, Question::StockingRate, code);
    restoreChoice(a, Question::PastureType, code);
    // Non-numeric text becomes 0; a number outside the range is clamped to 0 or coverMaximum.
    a.cover = std::clamp(storedWholeNumber(code[colGroundcover], 0), 0, codes::coverMaximum);
    // A fresh screen's "no" is kept as it was saved; any other word but yes reads as a chosen No.
    const QVariant& irrigation = code[colIrrigation];
    a.irrigation = irrigation.toString() == irrigationWord(Irrigation::Untouched) ? Irrigation::Untouched
                   : isWord(irrigation, "yes")                                    ? Irrigation::Yes
                                                                                  : Irrigation::No;
    return a;
}

namespace {

// Whether the user changed the answer a saved column holds since the paddock was loaded.
bool changedSinceLoaded(int column, const Assessment& loaded, const Assessment& current)
{
    // Compares only the answers that feed each column, so a column counts as changed only when its
    // own answer moved.
    switch (column) {
    case colEnterprise:
        return loaded.enterprise != current.enterprise;
    case colRegionNo:
        // The region text is compared too, so picking another region with the same number still
        // counts as a change.
        return loaded.regionNo != current.regionNo || loaded.region != current.region;
    case colWaterway:
        return loaded.distance != current.distance;
    case colSptType:
        return loaded.soilTest != current.soilTest;
    case colEffluent:
        return loaded.effluent != current.effluent;
    case colGroundcover:
        return loaded.cover != current.cover;
    case colIrrigation:
        return loaded.irrigation != current.irrigation;
    default:
        break;
    }
    for (const QuestionInfo& q : listQuestions()) {
        if (q.column == column)
            return loaded.choice(q.question) != current.choice(q.question);
    }
    // A column this function does not know is treated as changed, so keepUnshownValues never
    // restores it.
    return true;
}

} // namespace

void keepUnshownValues(Rows& rows, const Rows& loaded, const Assessment& loadedAnswers, const Assessment& current)
{
    // A null farm name in the loaded info row is taken to mean that no info row was loaded. In
    // that case only the code row's values are put back.
    const bool infoLoaded = !loaded.info[colName].isNull();
    for (const RowProblem& problem : problemsOfSavedRow(loaded.code)) {
        // Problems with no column are skipped, as are those whose answer the user has changed;
        // those columns keep the newly built value.
        if (problem.column < 0 || changedSinceLoaded(problem.column, loadedAnswers, current))
            continue;
        // The surplus water score saved beside the region number comes from the same region.
        const std::vector<int> columns = problem.column == colRegionNo ? std::vector<int>{colRegionNo, colRainfall}
                                                                       : std::vector<int>{problem.column};
        for (int column : columns) {
            rows.code[std::size_t(column)] = loaded.code[std::size_t(column)];
            if (infoLoaded)
                rows.info[std::size_t(column)] = loaded.info[std::size_t(column)];
        }
    }
}
