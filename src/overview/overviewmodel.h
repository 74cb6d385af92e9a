#pragma once

#include "farmoverview.h"

#include <QAbstractTableModel>
#include <vector>

// The farm overview as a table: one row per saved paddock, the columns of overview::columnTitle.
// Pathway cells carry the report's colour of their ranking (background and text), a tooltip and an
// accessible text in words; sortKeyRole orders a column. Sorting reorders a list of row numbers and
// never copies a paddock, so a farm of many thousand paddocks sorts at once.
class OverviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int sortKeyRole = Qt::UserRole;

    explicit OverviewModel(QObject* parent = nullptr);

    void setOverview(FarmOverview overview);
    const FarmOverview& overview() const { return m_overview; }
    // The paddock a row shows, as sorted now.
    const OverviewPaddock& paddockAt(int row) const;
    // Every paddock in the order the rows show them.
    std::vector<OverviewPaddock> paddocksAsShown() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // By a column, ties kept in the order saved; paddocks that cannot be ranked stay below the others.
    // Column -1 restores the order saved.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QVariant pathwayData(const OverviewPaddock& paddock, int column, Pathway pathway, int role) const;
    QVariant otherData(const OverviewPaddock& paddock, int column, int role) const;

    FarmOverview m_overview;
    std::vector<int> m_order; // row -> index into m_overview.paddocks
};
