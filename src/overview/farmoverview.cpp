/*
 * Ranks each saved paddock of a farm and turns the results into the overview table's text.
 * readFarmOverview takes the farm's rows and coefficient lookups from the store and passes them to
 * rankFarm. rankFarm puts the lookups behind cachedCoefficients, ranks each paddock with
 * rankSavedPaddock, and numbers paddocks that share a name. rankSavedPaddock parses the rankings
 * saved with a paddock, then recalculates its report from its farmCode row when it can be ranked.
 * countRanks and summaryText tally the result, and the overview namespace maps table columns to
 * pathways and cell text, with arrows where a rank moved since it was saved.
 */
#include "farmoverview.h"

#include "engine/answers.h"
#include "engine/rowcheck.h"
#include "engine/savedpaddock.h"

#include <QStringList>

namespace {

// Put in front of a paddock's problem in the first pathway column of an unranked row.
const QString cannotBeRanked = QStringLiteral("cannot be ranked: ");
// The up and down triangles markOf puts after a ranking that is higher or lower than the saved
// one.
const QString markUp = QStringLiteral("\u25B2");
const QString markDown = QStringLiteral("\u25BC");

// A score that the report ranks as `rank` on P runoff: the engine alone decides colours.
double scoreRankedAs(Rank rank)
{
    // Picks a score for each rank inside the engine's P-runoff band: Low takes the lower limit,
    // Medium the midpoint, High the upper limit, and Very High one above veryHighLimit. With a
    // band of 10 to 20, Medium would use 15.
    const auto [low, high] = rankBand(Pathway::prunoff);
    switch (rank) {
    case Rank::Low:
        return low;
    case Rank::Medium:
        return (low + high) / 2;
    case Rank::High:
        return high;
    case Rank::VeryHigh:
        break;
    }
    return veryHighLimit + 1;
}

QString problemOf(const SavedPaddockRows& rows)
{
    // With no farmCode row there are no answers to check, so a fixed message stands in place of
    // any row check.
    if (!rows.code)
        return QStringLiteral("only its results are in the store, not its answers");
    QStringList problems;
    // Each problem the saved row has is described, and they are joined with "; "; with none, the
    // result is empty.
    for (const RowProblem& problem : problemsOfSavedRow(*rows.code))
        problems << problem.describe();
    return problems.join(QStringLiteral("; "));
}

QString missingCoefficients(int regionNo, const PathwayResults& results)
{
    // Collects, in displayOrder, the pathways whose coefficient row was missing. For region 3 with
    // two pathways missing, the result reads "the store holds no coefficients of region 3 for P in
    // runoff, N in runoff". An empty result means every row was found.
    QStringList pathways;
    for (Pathway pathway : displayOrder) {
        if (results[std::size_t(pathway)].rowMissing)
            pathways << pathwayName(pathway);
    }
    if (pathways.isEmpty())
        return QString();
    return QStringLiteral("the store holds no coefficients of region %1 for %2")
        .arg(regionNo)
        .arg(pathways.join(QStringLiteral(", ")));
}

} // namespace

QString rankWord(Rank rank)
{
    // Very High is returned after the switch, so any value the cases do not match also reads "Very
    // High".
    switch (rank) {
    case Rank::Low:
        return QStringLiteral("Low");
    case Rank::Medium:
        return QStringLiteral("Medium");
    case Rank::High:
        return QStringLiteral("High");
    case Rank::VeryHigh:
        break;
    }
    return QStringLiteral("Very High");
}

std::optional<Rank> rankOfText(QStringView text)
{
    // The inverse of rankWord: the text is trimmed, then compared exactly, case included. " High "
    // gives High, while "high" gives no rank.
    const QStringView word = text.trimmed();
    for (Rank rank : allRanks) {
        if (word == rankWord(rank))
            return rank;
    }
    return std::nullopt;
}

quint32 rankColour(Rank rank)
{
    // Built once, on the first call. Each rank's sample score from scoreRankedAs is passed through
    // the engine's rankPathway, so the colours always agree with what the engine paints for P
    // runoff. The table is indexed by each Rank's value.
    static const std::array<quint32, 4> colours = [] {
        std::array<quint32, 4> ranked{};
        for (Rank r : allRanks) {
            PathwayResult result;
            result.score = scoreRankedAs(r);
            rankPathway(Pathway::prunoff, result);
            ranked[std::size_t(r)] = result.colour;
        }
        return ranked;
    }();
    return colours[std::size_t(rank)];
}

QString pathwayName(Pathway pathway)
{
    switch (pathway) {
    case Pathway::prunoff:
        return QStringLiteral("P in runoff");
    case Pathway::psubsurface:
        return QStringLiteral("P in subsurface lateral flow");
    case Pathway::pdrainage:
        return QStringLiteral("P in deep drainage");
    case Pathway::nrunoff:
        return QStringLiteral("N in runoff");
    case Pathway::nsubsurface:
        return QStringLiteral("N in subsurface lateral flow");
    case Pathway::ndrainage:
        return QStringLiteral("N in deep drainage");
    case Pathway::nemission:
        break;
    }
    return QStringLiteral("N gaseous emission");
}

int OverviewPaddock::highCount() const
{
    // Unranked paddocks count none. Otherwise each pathway ranked High or Very High adds one,
    // since the comparison relies on Very High following High in Rank.
    if (!ranked())
        return 0;
    int count = 0;
    for (Pathway pathway : displayOrder)
        count += rank(pathway) >= Rank::High ? 1 : 0;
    return count;
}

bool OverviewPaddock::differsFromSaved(Pathway pathway) const
{
    // True only for a ranked paddock with a saved rank whose text differs from the current rank.
    // rankSavedPaddock stores only rankWord output in savedText, so a non-empty entry from it
    // parses back to a rank.
    const QString& saved = savedText[std::size_t(pathway)];
    return ranked() && !saved.isEmpty() && rankOfText(saved) != rank(pathway);
}

QString OverviewPaddock::savedNote(Pathway pathway) const
{
    if (!differsFromSaved(pathway))
        return QString();
    // For example, "saved as Medium, now High"; empty when the rank has not moved.
    return QStringLiteral("saved as %1, now %2").arg(savedText[std::size_t(pathway)], rankWord(rank(pathway)));
}

OverviewPaddock rankSavedPaddock(const SavedPaddockRows& rows, const CoefficientSource& coefficients)
{
    OverviewPaddock ranked;
    // At least one of the two rows must be present, since whichever is used is dereferenced. The
    // name comes from the farmCode row when there is one, and only a paddock with a farmCode row
    // can be loaded.
    const paddock::Record& any = rows.code ? *rows.code : *rows.info;
    ranked.name = any[paddock::colPaddock].toString();
    ranked.loadable = rows.code.has_value();
    // The rankings saved with the paddock: its farmInfo row, or its farmCode row when that is all there is.
    const paddock::Record& saved = rows.info ? *rows.info : *rows.code;
    // Saved rankings sit in consecutive columns starting at colPrunoff, in savedOrder, and are
    // stored against their pathway. Texts that are not a rank word leave that pathway's saved text
    // empty.
    for (std::size_t i = 0; i < savedOrder.size(); ++i) {
        if (const std::optional<Rank> rank = rankOfText(saved[std::size_t(paddock::colPrunoff) + i].toString()))
            ranked.savedText[std::size_t(savedOrder[i])] = rankWord(*rank);
    }
    // ranked() is checked right after the row's problems are set, and an unranked paddock goes
    // back with only its name, saved texts and problem.
    ranked.problem = problemOf(rows);
    if (!ranked.ranked())
        return ranked;
    PaddockAssessment scored = codesOf(assessmentFromRow(*rows.code));
    ranked.results = calculateReport(scored, coefficients, {});
    // Replaces the row-problem text. It stays empty unless the store lacked some pathway's
    // coefficients for the paddock's region.
    ranked.problem = missingCoefficients(scored.regionNo, ranked.results);
    for (Pathway pathway : displayOrder)
        ranked.ranks[std::size_t(pathway)] =
            rankOfText(ranked.results[std::size_t(pathway)].ranking).value_or(Rank::Low);
    return ranked;
}

FarmOverview readFarmOverview(PaddockStore& store, const QString& farm)
{
    // The lambda holds the store by reference, so lookups go to the store while rankFarm runs.
    return rankFarm(farm, store.farmRows(farm), [&store](Pathway pathway, int regionNo) {
        return store.coefficientRow(pathway, regionNo);
    });
}

FarmOverview rankFarm(const QString& farm, const std::vector<SavedPaddockRows>& pairs,
                      const CoefficientSource& source)
{
    FarmOverview overview;
    overview.farm = farm;
    // Every paddock of the farm is ranked through this one wrapper, built once per call.
    const CoefficientSource coefficients = cachedCoefficients(source);
    overview.paddocks.reserve(pairs.size());
    QHash<QString, int> seen;
    for (const SavedPaddockRows& rows : pairs) {
        OverviewPaddock paddock = rankSavedPaddock(rows, coefficients);
        // Numbers paddocks that share a name in input order. Three paddocks named "North" get copy
        // 1, 2 and 3, and the second loop then gives each of them copies 3.
        paddock.copy = ++seen[paddock.name];
        overview.paddocks.push_back(std::move(paddock));
    }
    for (OverviewPaddock& paddock : overview.paddocks)
        paddock.copies = seen.value(paddock.name);
    return overview;
}

RankCounts countRanks(const std::vector<OverviewPaddock>& paddocks)
{
    RankCounts counts;
    for (const OverviewPaddock& paddock : paddocks) {
        // Unranked paddocks are counted once in total and add nothing to the per-pathway tallies.
        if (!paddock.ranked()) {
            ++counts.unranked;
            continue;
        }
        for (Pathway pathway : displayOrder)
            ++counts.perPathway[std::size_t(pathway)][std::size_t(paddock.rank(pathway))];
    }
    return counts;
}

QString summaryText(const RankCounts& counts, int paddockCount)
{
    QStringList pathways;
    // When every paddock is unranked, the pathway lines are left out. Otherwise ranks are listed
    // from Very High down, and a zero count is dropped. For example: "P in runoff: 2 High, 3 Low;
    // … ; 1 paddock cannot be ranked".
    if (paddockCount > counts.unranked) {
        for (Pathway pathway : displayOrder) {
            QStringList ranks;
            for (auto rank = allRanks.rbegin(); rank != allRanks.rend(); ++rank) {
                if (const int n = counts.perPathway[std::size_t(pathway)][std::size_t(*rank)])
                    ranks << QStringLiteral("%1 %2").arg(n).arg(rankWord(*rank));
            }
            pathways << pathwayName(pathway) + QStringLiteral(": ") + ranks.join(QStringLiteral(", "));
        }
    }
    if (counts.unranked > 0)
        pathways << (counts.unranked == 1 ? QStringLiteral("1 paddock cannot be ranked")
                                          : QStringLiteral("%1 paddocks cannot be ranked").arg(counts.unranked));
    return pathways.join(QStringLiteral("; "));
}

namespace overview {

std::optional<Pathway> pathwayOf(int column)
{
    // Only columns strictly between the paddock and count columns are pathways. Column 1 maps to
    // displayOrder[0], and each next column to the next pathway.
    if (column <= paddockColumn || column >= countColumn)
        return std::nullopt;
    return displayOrder[std::size_t(column - 1)];
}

QString columnTitle(int column)
{
    if (column == paddockColumn)
        return QStringLiteral("Paddock");
    if (column == countColumn)
        return QStringLiteral("High or Very High");
    // Reached only for pathway columns, since the optional is dereferenced without a check.
    return pathwayName(*pathwayOf(column));
}

QString columnHeading(int column)
{
    if (column == paddockColumn)
        return columnTitle(column);
    if (column == countColumn)
        return QStringLiteral("High or\nVery High");
    // The longer names are split over two lines for the header; the two runoff names fall through
    // to their one-line titles.
    switch (*pathwayOf(column)) {
    case Pathway::psubsurface:
        return QStringLiteral("P in subsurface\nlateral flow");
    case Pathway::nsubsurface:
        return QStringLiteral("N in subsurface\nlateral flow");
    case Pathway::pdrainage:
        return QStringLiteral("P in deep\ndrainage");
    case Pathway::ndrainage:
        return QStringLiteral("N in deep\ndrainage");
    case Pathway::nemission:
        return QStringLiteral("N gaseous\nemission");
    case Pathway::prunoff:
    case Pathway::nrunoff:
        break;
    }
    return columnTitle(column);
}

QString markOf(const OverviewPaddock& paddock, Pathway pathway)
{
    if (!paddock.differsFromSaved(pathway))
        return QString();
    // Up when the current rank is above the saved one, down when it is below. The dereference
    // holds because differsFromSaved has already required a non-empty saved text.
    return *rankOfText(paddock.savedText[std::size_t(pathway)]) < paddock.rank(pathway) ? markUp : markDown;
}

QString unrankedText(const OverviewPaddock& paddock)
{
    return cannotBeRanked + paddock.problem;
}

namespace {

QString rankingText(const OverviewPaddock& paddock, Pathway pathway)
{
    // The rank word followed by the score in brackets, as scoreText writes it.
    return QStringLiteral("%1 (%2)").arg(rankWord(paddock.rank(pathway)),
                                         scoreText(paddock.results[std::size_t(pathway)].score));
}

QString otherCellText(const OverviewPaddock& paddock, int column)
{
    if (column == paddockColumn)
        return paddock.name;
    // An unranked row shows its reason only in column 1, the first pathway column, and leaves the
    // other pathway and count columns blank.
    if (!paddock.ranked())
        return column == 1 ? unrankedText(paddock) : QString();
    if (column == countColumn)
        return QString::number(paddock.highCount());
    return QString();
}

} // namespace

QString cellText(const OverviewPaddock& paddock, int column)
{
    const std::optional<Pathway> pathway = pathwayOf(column);
    if (!pathway || !paddock.ranked())
        return otherCellText(paddock, column);
    const QString mark = markOf(paddock, *pathway);
    // Adds the arrow after the ranking, separated by a blank, only when the rank has changed since
    // it was saved.
    return mark.isEmpty() ? rankingText(paddock, *pathway) : rankingText(paddock, *pathway) + QLatin1Char(' ') + mark;
}

QString plainCellText(const OverviewPaddock& paddock, int column)
{
    const std::optional<Pathway> pathway = pathwayOf(column);
    if (!pathway || !paddock.ranked())
        return otherCellText(paddock, column);
    if (!paddock.differsFromSaved(*pathway))
        return rankingText(paddock, *pathway);
    // Spells the change out in words instead of an arrow, for example "High (…), saved as Medium".
    return rankingText(paddock, *pathway) + QStringLiteral(", saved as ") + paddock.savedText[std::size_t(*pathway)];
}

} // namespace overview
