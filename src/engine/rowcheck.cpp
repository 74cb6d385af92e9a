/*
 * Checks a saved farmCode row column by column and collects one RowProblem for each value the
 * wizard's answers could not have held. Word columns must match one of their allowed words, with
 * letter case mattering only where the reading side compares exactly. Number columns must hold a
 * whole number within a range, and proximity may also hold one extra text. Each list question is
 * checked against the length of the list that the row's own enterprise, test kind and effluent
 * answer make available. Problems are appended in the order the checks run.
 */
#include "rowcheck.h"

#include "answers.h"
#include "assessment.h"
#include "savedpaddock.h"

#include <limits>

using namespace paddock;

namespace {

// A null value is shown as "(nothing)" so the message never quotes an empty value.
QString shown(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("(nothing)") : value.toString();
}

bool isWholeNumber(const QVariant& value, int& number)
{
    // int's minimum serves as the "not whole" sentinel. A stored value equal to it is therefore
    // reported as not whole, but no range checked here includes it.
    constexpr int none = std::numeric_limits<int>::min();
    number = storedWholeNumber(value, none);
    return number != none;
}

void checkWord(QList<RowProblem>& problems, const QString& field, const Record& code, int column,
               const QStringList& words, Qt::CaseSensitivity cs)
{
    const QVariant& value = code[std::size_t(column)];
    for (const QString& word : words) {
        // Compares the value's text against each allowed word, so a stored number is compared
        // through its digits.
        if (value.toString().compare(word, cs) == 0)
            return;
    }
    problems.append({field, shown(value), QStringLiteral("one of ") + words.join(QStringLiteral(", ")), column});
}

void checkNumber(QList<RowProblem>& problems, const QString& field, const Record& code, int column, int lowest,
                 int highest, const QString& also = QString())
{
    const QVariant& value = code[std::size_t(column)];
    int number = 0;
    // The extra text is accepted only as an exact match, checked before any number parsing. This
    // lets proximity hold its far-end text as well as indexes below distanceMaximum.
    if (!also.isEmpty() && value.toString() == also)
        return;
    // For example, "7" checked against 0 to 3 fails, giving the allowed text "a whole number from
    // 0 to 3".
    if (isWholeNumber(value, number) && number >= lowest && number <= highest)
        return;
    QString allowed = QStringLiteral("a whole number from %1 to %2").arg(lowest).arg(highest);
    if (!also.isEmpty())
        allowed += QStringLiteral(", or ") + also;
    problems.append({field, shown(value), allowed, column});
}

} // namespace

QString RowProblem::describe() const
{
    // Gives, for example, Slope: "7" is not a whole number from 0 to 3.
    return QStringLiteral("%1: \"%2\" is not %3").arg(field, value, allowed);
}

QList<RowProblem> problemsOfSavedRow(const Record& code)
{
    QList<RowProblem> problems;
    checkWord(problems, QStringLiteral("Enterprise"), code, colEnterprise,
              {enterpriseWord(Enterprise::Beef), enterpriseWord(Enterprise::Sheep), enterpriseWord(Enterprise::Dairy)},
              Qt::CaseInsensitive);
    checkNumber(problems, QStringLiteral("Region number"), code, colRegionNo, 1, 29);
    checkNumber(problems, QLatin1String(distanceWording), code, colWaterway, 0, codes::distanceMaximum - 1,
                codes::distanceText(codes::distanceMaximum));
    checkWord(problems, QStringLiteral("Soil P test kind"), code, colSptType,
              {soilTestWord(SoilTest::Colwell), soilTestWord(SoilTest::Olsen)}, Qt::CaseSensitive);
    checkWord(problems, QStringLiteral("Effluent applied"), code, colEffluent,
              {QStringLiteral("yes"), QStringLiteral("no")}, Qt::CaseInsensitive);
    checkNumber(problems, QLatin1String(coverWording), code, colGroundcover, 0, codes::coverMaximum);
    checkWord(problems, QStringLiteral("Irrigation"), code, colIrrigation,
              {irrigationWord(Irrigation::Yes), irrigationWord(Irrigation::No)}, Qt::CaseInsensitive);

    // The lists as the row's own enterprise, test kind and effluent answer offer them.
    const Assessment answers = assessmentFromRow(code);
    for (const QuestionInfo& q : listQuestions()) {
        const bool effluentBox = q.question == Question::EffluentRate || q.question == Question::EffluentTiming;
        // The effluent boxes are checked only when the row says effluent was applied, since
        // assessmentFromRow reads them only then. Questions with no list for these answers are
        // skipped.
        if ((effluentBox && !answers.effluent) || !hasList(q.question, answers))
            continue;
        const int entries = int(entriesOf(q.question, answers).size());
        // A list of four entries allows indexes 0 to 3; -1, which rowsOf writes for a question
        // with no list, fails here.
        checkNumber(problems, QLatin1String(q.wording), code, q.column, 0, entries - 1);
    }
    return problems;
}
