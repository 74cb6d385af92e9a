/*
 * Converts an Assessment to and from its text form, one text per answer column, and turns pathway
 * results into ranking, score and reason texts. Reading runs through a Reader that walks the
 * columns in Column order, fills an Assessment and records a TextProblem for each value it
 * rejects. A list answer is found in a list that depends on the enterprise, soil test and effluent
 * answers read earlier in that walk. Entry lookups share a per-list index that is built once on
 * first use. answerTexts writes in the same column order, so its output lines up with
 * answerColumnNames and can be read back.
 */
#include "paddocktext.h"

#include "savedpaddock.h"

#include <QHash>
#include <map>
#include <optional>

using namespace paddock;

namespace paddocktext {

namespace {

// Ordered by the Column enum; these names head files and label each TextProblem, and they differ
// from the store's column names ("farm", not "name").
constexpr std::array<const char*, answerColumnCount> names{
    "farm",    "paddock",  "enterprise", "state",       "region",  "regionno",  "slope",   "shape",       "waterlogged",
    "feature", "waterway", "soil",       "groundwater", "pbi",     "spttype",   "spt",     "prate",       "nrate",
    "hotspot", "effluent", "timing",     "erate",       "emethod", "stockrate", "pasture", "groundcover", "irrigation"};

// Columns not listed here are handled by the switches in Reader::read and answerTexts; every
// listed column goes through choice() when read and answerText() when written.
const std::map<Column, Question> questions{
    {Column::Slope, Question::Slope},
    {Column::Shape, Question::Shape},
    {Column::Waterlogged, Question::Waterlogged},
    {Column::Feature, Question::RunoffFeatures},
    {Column::Soil, Question::SoilProfile},
    {Column::Groundwater, Question::GroundWater},
    {Column::Pbi, Question::PFixation},
    {Column::SoilP, Question::SoilP},
    {Column::PRate, Question::PRate},
    {Column::NRate, Question::NRate},
    {Column::Hotspot, Question::Hotspot},
    {Column::Timing, Question::Timing},
    {Column::EffluentRate, Question::EffluentRate},
    {Column::EffluentTiming, Question::EffluentTiming},
    {Column::StockingRate, Question::StockingRate},
    {Column::Pasture, Question::PastureType},
};

// Bounds of the RegionNo column, used both when reading and in the allowed text.
constexpr int lowestRegion = 1;
constexpr int highestRegion = 29;

// For example, {"Yes", "No"} gives: one of "Yes", "No".
QString quotedList(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words)
        quoted << QLatin1Char('"') + word + QLatin1Char('"');
    return QStringLiteral("one of ") + quoted.join(QStringLiteral(", "));
}

// simplified() trims the text and collapses each inner run of blanks to one space before case
// folding, so "  Some   Entry " and "some entry" match.
QString folded(const QString& text)
{
    return text.simplified().toCaseFolded();
}

// The entries of each list, found by their exact text and by their folded text.
struct EntryIndex
{
    QHash<QString, int> exact;
    QHash<QString, int> loose;
};

// Built once on first call, covering every ChoiceList from Slope to PastureType by integer value.
// When two entries fold to the same text, the later index replaces the earlier one in loose. at()
// throws for a list outside that range.
const EntryIndex& entryIndex(codes::ChoiceList list)
{
    static std::map<codes::ChoiceList, EntryIndex> all = [] {
        std::map<codes::ChoiceList, EntryIndex> built;
        for (int l = int(codes::ChoiceList::Slope); l <= int(codes::ChoiceList::PastureType); ++l) {
            const auto choiceList = codes::ChoiceList(l);
            EntryIndex& index = built[choiceList];
            const QStringList& entries = codes::entries(choiceList);
            for (int i = 0; i < entries.size(); ++i) {
                index.exact.insert(entries[i], i);
                index.loose.insert(folded(entries[i]), i);
            }
        }
        return built;
    }();
    return all.at(list);
}

// The index of an entry text, or -1.
int findEntry(codes::ChoiceList list, const QString& text)
{
    // An exact match is tried first, so case and spacing as the wizard shows them always win over
    // a folded match.
    const EntryIndex& index = entryIndex(list);
    if (const auto exact = index.exact.constFind(text); exact != index.exact.cend())
        return *exact;
    return index.loose.value(folded(text), -1);
}

// Only surrounding blanks are ignored; inner blanks must match, while letter case never matters.
bool isWord(const QString& text, const QString& word)
{
    return QStringView(text).trimmed().compare(word, Qt::CaseInsensitive) == 0;
}

// The two effluent lists may be left empty when no effluent is applied.
bool isEffluentBox(Column column)
{
    return column == Column::EffluentRate || column == Column::EffluentTiming;
}

// Reads the texts one column at a time, collecting every problem.
class Reader
{
public:
    // Holds a reference, so texts must outlive the Reader and hold at least answerColumnCount
    // entries; assessmentFromTexts ensures both.
    explicit Reader(const QStringList& texts)
        : m_texts(texts)
    {}

    // Column by column: the enterprise, the soil test and the effluent answer come before the lists
    // that depend on them.
    ReadResult read()
    {
        Assessment& a = m_result.assessment;
        // Enterprise (2), SoilTest (14) and Effluent (19) come before SoilP (15), PRate (16) and
        // the effluent lists (21, 22), so choice() sees them already set.
        for (int c = 0; c < answerColumnCount; ++c) {
            const auto column = Column(c);
            if (const std::optional<Question> question = questionOf(column)) {
                a.choice(*question) = choice(column, *question);
                continue;
            }
            switch (column) {
            case Column::Farm:
                a.farm = name(column);
                break;
            case Column::Paddock:
                a.paddock = name(column);
                break;
            case Column::Enterprise:
                a.enterprise = enterprise();
                break;
            case Column::State:
                a.state = name(column);
                break;
            case Column::Region:
                a.region = name(column);
                break;
            case Column::RegionNo:
                // A rejected region number is stored as 0 after its problem is recorded.
                a.regionNo = number(column, lowestRegion, highestRegion, QString()).value_or(0);
                break;
            case Column::Waterway:
                // The text for the far end of the slider is also accepted; number() maps it to
                // highest + 1, which is distanceMaximum.
                a.distance = number(column, 0, codes::distanceMaximum - 1, codes::distanceText(codes::distanceMaximum))
                                 .value_or(0);
                break;
            case Column::SoilTest:
                a.soilTest = soilTest();
                break;
            case Column::Effluent:
                a.effluent = yesNo(column);
                break;
            case Column::GroundCover:
                a.cover = number(column, 0, codes::coverMaximum, QString()).value_or(0);
                break;
            // Reached only for Irrigation; every other non-list column has its own case.
            default: // Column::Irrigation
                a.irrigation = irrigation();
                break;
            }
        }
        return m_result;
    }

private:
    const QString& text(Column column) const { return m_texts.at(int(column)); }

    void problem(Column column, const QString& allowed)
    {
        // The raw text is recorded, blanks included, so the problem shows what the file held.
        m_result.problems.append({QLatin1String(names[std::size_t(column)]), text(column), allowed});
    }

    // A blank-only name is a problem, but the text is still kept as it stands.
    QString name(Column column)
    {
        if (text(column).trimmed().isEmpty())
            problem(column, allowedIn(column, m_result.assessment));
        return text(column);
    }

    Enterprise enterprise()
    {
        const QString& word = text(Column::Enterprise);
        for (Enterprise e : {Enterprise::Beef, Enterprise::Sheep, Enterprise::Dairy}) {
            if (isWord(word, enterpriseWord(e)))
                return e;
        }
        problem(Column::Enterprise, allowedIn(Column::Enterprise, m_result.assessment));
        // None also makes choice() skip the PRate list without a second problem.
        return Enterprise::None;
    }

    std::optional<int> number(Column column, int lowest, int highest, const QString& also)
    {
        // The special text is compared after trimming, with letter case counted. Other text must
        // parse as a whole number, so "3.5" or "ten" is rejected.
        const QStringView value = QStringView(text(column)).trimmed();
        if (!also.isEmpty() && value == also)
            return highest + 1;
        bool ok = false;
        const int n = value.toInt(&ok);
        if (ok && n >= lowest && n <= highest)
            return n;
        problem(column, allowedIn(column, m_result.assessment));
        return std::nullopt;
    }

    SoilTest soilTest()
    {
        for (SoilTest t : {SoilTest::Colwell, SoilTest::Olsen}) {
            if (isWord(text(Column::SoilTest), soilTestWord(t)))
                return t;
        }
        // An unknown or empty soil test gives None, which makes choice() skip SoilP without a
        // second problem.
        problem(Column::SoilTest, allowedIn(Column::SoilTest, m_result.assessment));
        return SoilTest::None;
    }

    bool yesNo(Column column)
    {
        // Anything other than yes or no, including empty text, is a problem and reads as false.
        if (isWord(text(column), QStringLiteral("yes")))
            return true;
        if (!isWord(text(column), QStringLiteral("no")))
            problem(column, allowedIn(column, m_result.assessment));
        return false;
    }

    Irrigation irrigation()
    {
        const QString value = text(Column::Irrigation);
        // An empty answer means irrigation was never chosen and is not a problem.
        if (value.trimmed().isEmpty())
            return Irrigation::Untouched;
        if (isWord(value, irrigationWord(Irrigation::Yes)))
            return Irrigation::Yes;
        if (isWord(value, irrigationWord(Irrigation::No)))
            return Irrigation::No;
        problem(Column::Irrigation, allowedIn(Column::Irrigation, m_result.assessment));
        return Irrigation::Untouched;
    }

    // The list follows the enterprise and the soil test read before; when either is unknown, the
    // list cannot be told and only the unknown one is reported.
    int choice(Column column, Question question)
    {
        const Assessment& a = m_result.assessment;
        const QString value = text(column);
        // Returns -1 without a problem here, because the enterprise or soil test this depends on
        // was already reported.
        if ((question == Question::SoilP && a.soilTest == SoilTest::None) ||
            (question == Question::PRate && a.enterprise == Enterprise::None))
            return -1;
        // Only a truly empty text counts as unanswered. Blank-only text is looked up, where
        // folding makes it empty, and usually fails as an entry not in its list.
        if (value.isEmpty()) {
            if (!(isEffluentBox(column) && !a.effluent))
                problem(column, allowedIn(column, a));
            return -1;
        }
        const int index = findEntry(listOf(question, a), value);
        if (index < 0)
            problem(column, allowedIn(column, a));
        return index;
    }

    const QStringList& m_texts;
    ReadResult m_result;
};

} // namespace

const std::array<const char*, answerColumnCount>& answerColumnNames()
{
    return names;
}

std::optional<Question> questionOf(Column column)
{
    // A table by column position, filled once from the map; columns absent from the map stay
    // empty.
    static const std::array<std::optional<Question>, answerColumnCount> byColumn = [] {
        std::array<std::optional<Question>, answerColumnCount> all{};
        for (const auto& [c, question] : questions)
            all[std::size_t(c)] = question;
        return all;
    }();
    return byColumn[std::size_t(column)];
}

const QStringList& resultColumnNames()
{
    static const QStringList all = [] {
        QStringList columns;
        // Three names per pathway: with seven pathways in savedOrder this gives the 21 result
        // columns.
        for (Pathway pathway : savedOrder) {
            const QString key = pathwayKey(pathway);
            columns << key + QStringLiteral("_ranking") << key + QStringLiteral("_score")
                    << key + QStringLiteral("_reasons");
        }
        return columns;
    }();
    return all;
}

QStringList allColumnNames()
{
    QStringList columns;
    for (const char* name : names)
        columns << QLatin1String(name);
    // Answer names first, so the header has 27 answer names followed by 21 result names.
    return columns + resultColumnNames();
}

QStringList answerTexts(const Assessment& a)
{
    QStringList texts;
    texts.reserve(answerColumnCount);
    // The first six columns are written directly and the loop starts at Slope, so the text order
    // still matches Column.
    texts << a.farm << a.paddock << enterpriseWord(a.enterprise) << a.state << a.region << QString::number(a.regionNo);
    for (int c = int(Column::Slope); c < answerColumnCount; ++c) {
        const auto column = Column(c);
        if (const std::optional<Question> question = questionOf(column)) {
            texts << answerText(*question, a);
            continue;
        }
        switch (column) {
        case Column::Waterway:
            // At distanceMaximum this writes the far-end text, which number() accepts when reading
            // back.
            texts << codes::distanceText(a.distance);
            break;
        case Column::SoilTest:
            texts << soilTestWord(a.soilTest);
            break;
        case Column::Effluent:
            texts << (a.effluent ? QStringLiteral("Yes") : QStringLiteral("No"));
            break;
        case Column::GroundCover:
            texts << QString::number(a.cover);
            break;
        default: // Column::Irrigation, the last one
            texts << (a.irrigation == Irrigation::Untouched ? QString() : irrigationWord(a.irrigation));
            break;
        }
    }
    return texts;
}

QString rankingWord(const QString& ranking)
{
    // The comparison counts letter case: " Low " becomes "Low", but " low " becomes "low", trimmed
    // and otherwise unchanged.
    static const QStringList words{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High"),
                                   QStringLiteral("Very High")};
    const QStringView trimmed = QStringView(ranking).trimmed();
    for (const QString& word : words) {
        if (trimmed == word)
            return word;
    }
    return trimmed.toString();
}

QStringList resultTexts(const PathwayResults& results)
{
    QStringList texts;
    texts.reserve(resultColumnCount);
    for (Pathway pathway : savedOrder) {
        // Results are indexed by Pathway value but written in savedOrder, matching
        // resultColumnNames.
        const PathwayResult& result = results[std::size_t(pathway)];
        texts << rankingWord(result.ranking) << scoreText(result.score) << result.reasons;
    }
    return texts;
}

QString TextProblem::describe() const
{
    return QStringLiteral("%1: \"%2\" is not allowed; allowed: %3").arg(column, value, allowed);
}

ReadResult assessmentFromTexts(const QStringList& texts)
{
    // Texts beyond the answer columns are ignored. A shorter list is padded with empty texts, so
    // missing trailing columns read as unanswered and are reported where an answer is required.
    if (texts.size() >= answerColumnCount)
        return Reader(texts).read();
    QStringList all = texts;
    all.resize(answerColumnCount);
    return Reader(all).read();
}

QString allowedIn(Column column, const Assessment& context)
{
    if (const std::optional<Question> question = questionOf(column)) {
        // When the question has no list in this context, the text points the reader to the soil
        // test answer instead.
        if (!hasList(*question, context))
            return QStringLiteral("an entry of the Soil P test list, once the test (spttype) is known");
        QString allowed = quotedList(entriesOf(*question, context));
        // Effluent lists may be empty only when no effluent is applied.
        if (isEffluentBox(column) && !context.effluent)
            allowed += QStringLiteral(", or nothing when no effluent is applied");
        return allowed;
    }
    switch (column) {
    case Column::Farm:
    case Column::Paddock:
        return QStringLiteral("a name that is not empty");
    case Column::State:
    case Column::Region:
        return QStringLiteral("a name as the map shows it, not empty");
    case Column::Enterprise:
        return quotedList(
            {enterpriseWord(Enterprise::Beef), enterpriseWord(Enterprise::Sheep), enterpriseWord(Enterprise::Dairy)});
    case Column::RegionNo:
        return QStringLiteral("a whole number from %1 to %2").arg(lowestRegion).arg(highestRegion);
    case Column::Waterway:
        return QStringLiteral("a whole number from 0 to %1, or \"%2\"")
            .arg(codes::distanceMaximum - 1)
            .arg(codes::distanceText(codes::distanceMaximum));
    case Column::SoilTest:
        return quotedList({soilTestWord(SoilTest::Colwell), soilTestWord(SoilTest::Olsen)});
    case Column::Effluent:
        return quotedList({QStringLiteral("Yes"), QStringLiteral("No")});
    case Column::GroundCover:
        return QStringLiteral("a whole number from 0 to %1").arg(codes::coverMaximum);
    case Column::Irrigation:
        return quotedList({irrigationWord(Irrigation::Yes), irrigationWord(Irrigation::No)}) +
               QStringLiteral(", or nothing when not answered");
    default:
        return QString();
    }
}

Assessment answersOfSavedRow(const Record& code)
{
    // When effluent is applied, the effluent boxes come from assessmentFromRow alone. Otherwise
    // each stored index is kept only if it falls within its list: with four entries, 2 stays 2,
    // while 5 or a missing value becomes -1.
    Assessment a = assessmentFromRow(code);
    if (!a.effluent) {
        for (Question q : {Question::EffluentRate, Question::EffluentTiming}) {
            const int index = storedWholeNumber(code[std::size_t(questionInfo(q).column)], -1);
            a.choice(q) = index >= 0 && index < entriesOf(q, a).size() ? index : -1;
        }
    }
    return a;
}

} // namespace paddocktext
