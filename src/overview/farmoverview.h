#pragma once

#include "engine/calculation.h"
#include "store/paddockstore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The farm overview as data: every saved paddock of one farm ranked on the seven pathways with
// today's coefficients, beside the rankings saved with it. No widgets: the window, the printout and
// the CSV file all show this.

// The four rankings, lowest first.
enum class Rank { Low, Medium, High, VeryHigh };
inline constexpr std::array<Rank, 4> allRanks{Rank::Low, Rank::Medium, Rank::High, Rank::VeryHigh};

// "Low", "Medium", "High", "Very High": the ranking texts without their blanks.
QString rankWord(Rank rank);
// The ranking of a ranking text, blanks around it ignored; nothing for any other text.
std::optional<Rank> rankOfText(QStringView text);
// The colour the report paints a ranking with (0xRRGGBB).
quint32 rankColour(Rank rank);

// The pathways as the printed report names them: "P in runoff", ..., "N gaseous emission".
QString pathwayName(Pathway pathway);

// One saved paddock of the farm.
struct OverviewPaddock
{
    QString name;
    // A paddock name the farm holds more than once: which copy this is (1 = the first saved, which
    // loading opens) and how many there are.
    int copy = 1;
    int copies = 1;
    // Loading reads the farmCode row; a paddock that has only its farmInfo row cannot be opened.
    bool loadable = true;
    // Why the paddock cannot be ranked, in words; empty when it is ranked.
    QString problem;
    // Today's results and their rankings, indexed by Pathway; set only when problem is empty.
    PathwayResults results{};
    std::array<Rank, 7> ranks{};
    // The ranking saved with the paddock, indexed by Pathway; nothing when none was saved or when the
    // saved text is no ranking at all.
    std::array<QString, 7> savedText{};

    bool ranked() const { return problem.isEmpty(); }
    Rank rank(Pathway pathway) const { return ranks[std::size_t(pathway)]; }
    // How many pathways are ranked High or Very High today.
    int highCount() const;
    // Whether the ranking saved with the paddock is not today's; false when nothing was saved.
    bool differsFromSaved(Pathway pathway) const;
    // "saved as High, now Medium"; empty when it does not differ.
    QString savedNote(Pathway pathway) const;
};

struct FarmOverview
{
    QString farm;
    std::vector<OverviewPaddock> paddocks;
};

// Ranks one saved paddock from its farmCode row with the given coefficients, as the report would
// rank it when loaded; a row whose answers the wizard could not have saved, or whose region has no
// coefficients, is not ranked and says why.
OverviewPaddock rankSavedPaddock(const SavedPaddockRows& rows, const CoefficientSource& coefficients);

// Ranks every saved paddock of a farm from its rows, each region's coefficient rows asked once.
FarmOverview rankFarm(const QString& farm, const std::vector<SavedPaddockRows>& pairs,
                      const CoefficientSource& coefficients);
// Reads and ranks every saved paddock of a farm. Throws StoreError when the store cannot be read.
FarmOverview readFarmOverview(PaddockStore& store, const QString& farm);

// How many paddocks stand at each ranking on each pathway, and how many cannot be ranked.
struct RankCounts
{
    std::array<std::array<int, 4>, 7> perPathway{}; // [Pathway][Rank]
    int unranked = 0;
};
RankCounts countRanks(const std::vector<OverviewPaddock>& paddocks);

// The summary line: "P in runoff: 2 Very High, 1 High, 9 Low; N in runoff: ..." in the report's order,
// rankings highest first and those no paddock has left out, then how many cannot be ranked.
QString summaryText(const RankCounts& counts, int paddockCount);

// The columns of the overview, on screen, on paper and in the CSV file: the paddock, the seven
// pathways in the report's order, and how many pathways are ranked High or Very High.
namespace overview {

inline constexpr int paddockColumn = 0;
inline constexpr int countColumn = 8;
inline constexpr int columnCount = 9;

// The pathway of a column; nothing for the paddock and count columns.
std::optional<Pathway> pathwayOf(int column);
// The column title on one line ("P in subsurface lateral flow") and as a heading broken over two
// lines where it is long.
QString columnTitle(int column);
QString columnHeading(int column);

// The mark beside a ranking that is not the one saved: up when the risk is higher today, down when lower.
QString markOf(const OverviewPaddock& paddock, Pathway pathway);
// What a cell says: the paddock name; a pathway's ranking and score, "High (5)", with the mark when
// it differs from the saved one; the count. A paddock that cannot be ranked says so in its first
// pathway cell ("cannot be ranked: ...") and leaves the others empty.
QString cellText(const OverviewPaddock& paddock, int column);
// The same without the mark, the difference said in words: "High (5), saved as Medium".
QString plainCellText(const OverviewPaddock& paddock, int column);
// "cannot be ranked: <reason>"
QString unrankedText(const OverviewPaddock& paddock);

} // namespace overview
