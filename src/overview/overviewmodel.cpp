/*
 * Presents one FarmOverview as a nine-column table without reordering the paddocks themselves.
 * m_order maps each shown row to an index in m_overview.paddocks; it starts as the saved order,
 * and sort rearranges it. data sends the pathway cells of ranked paddocks to pathwayData, and
 * names, counts and every cell of an unranked paddock to otherData. Both also answer sortKeyRole
 * with the value the column sorts by. sort rebuilds m_order and moves persistent indexes so that
 * the selection stays with its paddock.
 */
#include "overviewmodel.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <algorithm>
#include <numeric>

namespace {

// The text drawn on every ranking colour: all four are light enough for black, whatever the palette.
const QColor textOnRanking(Qt::black);

// Gives, for example, "P in runoff: High, score 5", followed by the saved note when today's
// ranking differs from the saved one.
QString pathwayWords(const OverviewPaddock& paddock, Pathway pathway)
{
    QString words = QStringLiteral("%1: %2, score %3")
                        .arg(pathwayName(pathway), rankWord(paddock.rank(pathway)),
                             scoreText(paddock.results[std::size_t(pathway)].score));
    const QString note = paddock.savedNote(pathway);
    return note.isEmpty() ? words : words + QStringLiteral(", ") + note;
}

// Empty for a paddock that can be opened and was saved only once under its name; otherwise one or
// both sentences, joined by a blank.
QString paddockNote(const OverviewPaddock& paddock)
{
    QStringList notes;
    if (!paddock.loadable)
        notes << QStringLiteral("Only the results of this paddock are in the store: it cannot be opened.");
    if (paddock.copies > 1)
        notes << QStringLiteral("Saved %1 times under this name; this is copy %2. Opening it opens the first copy, "
                                "as Load Paddock does.")
                     .arg(paddock.copies)
                     .arg(paddock.copy);
    return notes.join(QLatin1Char(' '));
}

} // namespace

OverviewModel::OverviewModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

// Resetting around the swap makes views drop every index into the old paddocks. The new order is
// the identity, so 3 paddocks give rows {0, 1, 2} in the order they were saved.
void OverviewModel::setOverview(FarmOverview overview)
{
    beginResetModel();
    m_overview = std::move(overview);
    m_order.resize(m_overview.paddocks.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    endResetModel();
}

// row must be below rowCount; it is mapped through m_order to the paddock it shows.
const OverviewPaddock& OverviewModel::paddockAt(int row) const
{
    return m_overview.paddocks[std::size_t(m_order[std::size_t(row)])];
}

// Copies the paddocks in the shown order; printing, PDF and CSV use this.
std::vector<OverviewPaddock> OverviewModel::paddocksAsShown() const
{
    std::vector<OverviewPaddock> shown;
    shown.reserve(m_order.size());
    for (int index : m_order)
        shown.push_back(m_overview.paddocks[std::size_t(index)]);
    return shown;
}

int OverviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int OverviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : overview::columnCount;
}

Qt::ItemFlags OverviewModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header, and any section outside the nine columns, falls back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= overview::columnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return overview::columnHeading(section);
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return overview::columnTitle(section);
    case Qt::InitialSortOrderRole:
        // Names from A, risks and counts from the highest: what an adviser looks for first.
        return int(section == overview::paddockColumn ? Qt::AscendingOrder : Qt::DescendingOrder);
    default:
        return QVariant();
    }
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= overview::columnCount)
        return QVariant();
    const OverviewPaddock& paddock = paddockAt(index.row());
    const std::optional<Pathway> pathway = overview::pathwayOf(index.column());
    // Pathway cells of an unranked paddock go to otherData, so they get no background colour and
    // the delegate paints them plainly.
    if (pathway && paddock.ranked())
        return pathwayData(paddock, index.column(), *pathway, role);
    return otherData(paddock, index.column(), role);
}

QVariant OverviewModel::pathwayData(const OverviewPaddock& paddock, int column, Pathway pathway, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return overview::cellText(paddock, column);
    case Qt::BackgroundRole:
        return QBrush(QColor::fromRgb(rankColour(paddock.rank(pathway))));
    case Qt::ForegroundRole:
        return QBrush(textOnRanking);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // When the ranking differs from the saved one, the tooltip shows only that note, for example
    // "saved as High, now Medium"; otherwise it gives the full words.
    case Qt::ToolTipRole: {
        const QString note = paddock.savedNote(pathway);
        return note.isEmpty() ? pathwayWords(paddock, pathway) : note;
    }
    case Qt::AccessibleTextRole:
        return pathwayWords(paddock, pathway);
    case sortKeyRole:
        return paddock.results[std::size_t(pathway)].score;
    default:
        return QVariant();
    }
}

QVariant OverviewModel::otherData(const OverviewPaddock& paddock, int column, int role) const
{
    // True for every column except the name column of a paddock that cannot be ranked, the count
    // column included.
    const bool unrankedCell = !paddock.ranked() && column != overview::paddockColumn;
    switch (role) {
    case Qt::DisplayRole:
        return overview::cellText(paddock, column);
    case Qt::TextAlignmentRole:
        return column == overview::countColumn ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (unrankedCell)
            return overview::unrankedText(paddock);
        if (column == overview::paddockColumn) {
            const QString note = paddockNote(paddock);
            return note.isEmpty() ? paddock.name : paddock.name + QLatin1Char('\n') + note;
        }
        return QVariant();
    case Qt::AccessibleTextRole:
        if (column == overview::paddockColumn) {
            const QString note = paddockNote(paddock);
            const QString name = QStringLiteral("Paddock ") + paddock.name;
            return note.isEmpty() ? name : name + QStringLiteral(". ") + note;
        }
        if (unrankedCell)
            return overview::unrankedText(paddock);
        return QStringLiteral("%1 of 7 pathways ranked High or Very High").arg(paddock.highCount());
    case sortKeyRole:
        if (column == overview::paddockColumn)
            return paddock.name;
        // The count column, and the pathway cells of an unranked paddock, sort by the number of
        // High or Very High pathways.
        return paddock.highCount();
    default:
        return QVariant();
    }
}

void OverviewModel::sort(int column, Qt::SortOrder order)
{
    // Persistent indexes, such as the current cell and the selection, are stored by paddock rather
    // than by row before the order changes.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> paddockOfPersistent;
    paddockOfPersistent.reserve(std::size_t(persistent.size()));
    for (const QModelIndex& index : persistent)
        paddockOfPersistent.push_back(m_order[std::size_t(index.row())]);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    const std::vector<OverviewPaddock>& paddocks = m_overview.paddocks;
    std::vector<int> sorted(paddocks.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    const bool descending = order == Qt::DescendingOrder;
    // Paddocks that cannot be ranked go last whichever way the column is sorted.
    const auto unrankedLast = [&paddocks](int a, int b, auto&& before) {
        const bool ra = paddocks[std::size_t(a)].ranked(), rb = paddocks[std::size_t(b)].ranked();
        // A ranked paddock comes before an unranked one in either direction; only two paddocks
        // alike in this are compared by the given order.
        if (ra != rb)
            return ra;
        return before(a, b);
    };
    if (column == overview::paddockColumn) {
        // The "C" locale compares code points and knows no numbers; names then sort by English rules,
        // so that "Paddock 2" comes before "Paddock 10" wherever the program runs.
        QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::Australia)
                                                              : QLocale());
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Each name's key is computed once, not again for each comparison.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(paddocks.size());
        for (const OverviewPaddock& paddock : paddocks)
            keys.push_back(collator.sortKey(paddock.name));
        // A stable sort keeps the saved order among equal keys. For example, scores 5, 8 and 5
        // sorted descending give 8 first, then the two 5s in the order they were saved.
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const int c = keys[std::size_t(a)].compare(keys[std::size_t(b)]);
            return descending ? c > 0 : c < 0;
        });
    } else if (const std::optional<Pathway> pathway = overview::pathwayOf(column)) {
        const auto score = [&](int i) { return paddocks[std::size_t(i)].results[std::size_t(*pathway)].score; };
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            return unrankedLast(a, b,
                                [&](int x, int y) { return descending ? score(x) > score(y) : score(x) < score(y); });
        });
    } else if (column == overview::countColumn) {
        const auto count = [&](int i) { return paddocks[std::size_t(i)].highCount(); };
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            return unrankedLast(a, b,
                                [&](int x, int y) { return descending ? count(x) > count(y) : count(x) < count(y); });
        });
    }
    // A column that matches no branch, such as -1, leaves the identity order, which is the saved
    // order.
    m_order = std::move(sorted);

    // The inverse of m_order: for example, m_order {2, 0, 1} gives rowOfPaddock {1, 2, 0}.
    std::vector<int> rowOfPaddock(m_order.size());
    for (std::size_t row = 0; row < m_order.size(); ++row)
        rowOfPaddock[std::size_t(m_order[row])] = int(row);
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << index(rowOfPaddock[std::size_t(paddockOfPersistent[std::size_t(i)])], persistent[i].column());
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
