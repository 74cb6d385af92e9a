#pragma once

#include "farmoverview.h"
#include "report/pageddocument.h"

#include <QDate>
#include <QSizeF>
#include <vector>

// The farm overview on paper: landscape, one row per paddock in the order the window shows them, as
// many pages as the rows need. Every page repeats the farm's name, the date and the column headings
// and carries its number and the legend of the colours; the first page also carries the summary.
class QPainter;

class OverviewDocument : public PagedDocument
{
public:
    OverviewDocument(QString farm, std::vector<OverviewPaddock> paddocks, QDate printDate = QDate::currentDate());

    QString title() const override;
    QString kind() const override;
    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    QDate printDate() const override { return m_date; }
    bool render(QPagedPaintDevice& device) const override;

    // How the rows fall on pages of this size (in twips): the number of rows on each page.
    std::vector<int> rowsPerPage(QSizeF paper) const;

private:
    struct Layout;
    Layout layoutFor(QSizeF paper) const;
    void paintPage(QPainter& painter, const Layout& layout, int firstRow, int rows, int page, int pages) const;
    void paintRow(QPainter& painter, const Layout& layout, const OverviewPaddock& paddock, qreal top) const;

    QString m_farm;
    std::vector<OverviewPaddock> m_paddocks;
    QDate m_date;
    QString m_summary;
};

// The farm overview as CSV text: the same columns as the window, a heading row, one row per paddock
// in the order given, a ranking that differs from the saved one said in words. Quoted as RFC 4180
// asks; a cell that a spreadsheet would take for a formula is kept as text.
QByteArray overviewCsv(const std::vector<OverviewPaddock>& paddocks);
