/*
 * Lays out and paints the farm overview onto paged paint devices, and writes the same table as CSV
 * text. layoutFor turns a paper size in twips into column edges, the height of the wrapped summary
 * and a count of rows for each page. render scales the painter from twips to device units and
 * calls paintPage once per page with a running first row, and paintPage draws each of its rows
 * through paintRow. Each call to render or rowsPerPage builds a fresh Layout, which the painting
 * methods then only read. overviewCsv stands apart from the painting: it passes every cell through
 * csvCell and puts a byte order mark in front.
 */
#include "overviewprint.h"

#include "report/report.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <array>
#include <cmath>

namespace {

// Sizes in twips (1/1440 inch); a point is 20 twips.
constexpr qreal margin = report::pageMargin;
constexpr qreal titleHeight = 480;
constexpr qreal headingHeight = 520;
constexpr qreal rowHeight = 300;
constexpr qreal footerHeight = 360;
constexpr qreal gap = 120;
constexpr qreal inset = 60;
// The paddock and count columns have fixed widths; layoutFor shares what is left of the width
// among the pathway columns.
constexpr qreal paddockWidth = 3000;
constexpr qreal countWidth = 1200;
constexpr qreal lineWidth = 10;

QFont printFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // The painter is scaled so that one unit is a twip, so a pixel size of points × 20 gives that
    // many points: 8 points becomes 160 twips.
    font.setPixelSize(qRound(points * 20));
    font.setBold(bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

const QColor headingFill(0xE8, 0xE8, 0xE8);
const QColor ruleColour(0x80, 0x80, 0x80);

QString summaryLine(const std::vector<OverviewPaddock>& paddocks)
{
    if (paddocks.empty())
        return QStringLiteral("No paddock of this farm is saved.");
    return QStringLiteral("Paddocks per ranking: ") + summaryText(countRanks(paddocks), int(paddocks.size()));
}

QString csvCell(QString text)
{
    // A spreadsheet runs a cell that starts like a formula; a leading apostrophe keeps it text.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe is added before any quoting, so it ends up inside the quotes: "=SUM(A1)"
    // becomes '=SUM(A1) and "-5" becomes '-5.
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled and then the whole cell is wrapped, e.g. a "b", c becomes "a
        // ""b"", c".
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

struct OverviewDocument::Layout
{
    QSizeF paper;
    // With columnCount + 1 entries, column i always spans columnX[i] to columnX[i + 1], so the
    // last column needs no special case.
    std::array<qreal, overview::columnCount + 1> columnX{}; // left edge of each column, then the right edge
    qreal summaryHeight = 0;
    std::vector<int> rowsPerPage;

    qreal left() const { return margin; }
    qreal right() const { return paper.width() - margin; }
    qreal footerTop() const { return paper.height() - margin - footerHeight; }
};

OverviewDocument::OverviewDocument(QString farm, std::vector<OverviewPaddock> paddocks, QDate printDate)
    : m_farm(std::move(farm))
    , m_paddocks(std::move(paddocks))
    , m_date(printDate)
    , m_summary(summaryLine(m_paddocks))
{}

QString OverviewDocument::title() const
{
    return QStringLiteral("Farm overview - %1").arg(m_farm);
}

QString OverviewDocument::kind() const
{
    return QStringLiteral("Farm overview");
}

OverviewDocument::Layout OverviewDocument::layoutFor(QSizeF paper) const
{
    Layout layout;
    layout.paper = paper;
    const qreal width = layout.right() - layout.left();
    // The free width is shared in sevenths; e.g. a width of 20000 twips gives (20000 - 3000 -
    // 1200) / 7 ≈ 2257 twips per pathway column.
    const qreal pathwayWidth = (width - paddockWidth - countWidth) / 7;
    qreal x = layout.left();
    for (int column = 0; column < overview::columnCount; ++column) {
        layout.columnX[std::size_t(column)] = x;
        x += column == overview::paddockColumn ? paddockWidth
             : column == overview::countColumn ? countWidth
                                               : pathwayWidth;
    }
    // The last edge is pinned to the right margin, so rounding in the shared widths leaves no
    // sliver between the last column and the margin.
    layout.columnX.back() = layout.right();
    // The summary is measured with the same 8-point font and word wrap that paintPage uses to draw
    // it, in a box of full width and practically unlimited height; the gap is added below it.
    layout.summaryHeight =
        QFontMetricsF(printFont(8)).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, m_summary).height() + gap;

    const qreal pageSpace = layout.footerTop() - margin - titleHeight - headingHeight;
    const int perPage = std::max(1, int(std::floor(pageSpace / rowHeight)));
    // Both counts are at least 1, so a summary taller than the page still lets every page take a
    // row and the loop below ends. E.g. with 9000 twips of page space and a 600-twip summary:
    // perPage = 30, onFirst = floor(8400 / 300) = 28.
    const int onFirst = std::max(1, int(std::floor((pageSpace - layout.summaryHeight) / rowHeight)));
    // The first page is filled to onFirst and later pages to perPage: 70 paddocks give 28, 30, 12.
    // With no paddock the list is {0}, which still yields one page with the title, summary and
    // headings.
    int left = int(m_paddocks.size());
    layout.rowsPerPage.push_back(std::min(left, onFirst));
    left -= layout.rowsPerPage.back();
    while (left > 0) {
        layout.rowsPerPage.push_back(std::min(left, perPage));
        left -= layout.rowsPerPage.back();
    }
    return layout;
}

std::vector<int> OverviewDocument::rowsPerPage(QSizeF paper) const
{
    return layoutFor(paper).rowsPerPage;
}

bool OverviewDocument::render(QPagedPaintDevice& device) const
{
    const qreal scaleX = qreal(device.logicalDpiX()) / twipsPerInch;
    const qreal scaleY = qreal(device.logicalDpiY()) / twipsPerInch;
    // Dividing the device size by the scale gives the paper size in twips, which is what layoutFor
    // expects.
    const Layout layout = layoutFor(QSizeF(device.width() / scaleX, device.height() / scaleY));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.scale(scaleX, scaleY);
    const int pages = int(layout.rowsPerPage.size());
    int firstRow = 0;
    for (int page = 0; page < pages; ++page) {
        // The first page is already open once the painter has begun; newPage is called only before
        // each later page.
        if (page > 0 && !device.newPage())
            return false;
        // Pages are numbered from 1, which paintPage relies on both for "Page x of y" and for
        // putting the summary on page 1 only.
        paintPage(painter, layout, firstRow, layout.rowsPerPage[std::size_t(page)], page + 1, pages);
        firstRow += layout.rowsPerPage[std::size_t(page)];
    }
    return painter.end();
}

void OverviewDocument::paintPage(QPainter& painter, const Layout& layout, int firstRow, int rows, int page,
                                 int pages) const
{
    const qreal width = layout.right() - layout.left();
    qreal y = margin;
    painter.setPen(Qt::black);
    painter.setFont(printFont(12, true));
    painter.drawText(QRectF(layout.left(), y, width, titleHeight), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Farm overview: %1").arg(m_farm));
    painter.setFont(printFont(8));
    painter.drawText(QRectF(layout.left(), y, width, titleHeight), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Date : ") + report::dateText(m_date));
    y += titleHeight;
    // Only layoutFor's onFirst count leaves room for the summary, so drawing it on any other page
    // would push the rows into the footer.
    if (page == 1) {
        painter.drawText(QRectF(layout.left(), y, width, layout.summaryHeight), Qt::TextWordWrap, m_summary);
        y += layout.summaryHeight;
    }

    painter.setFont(printFont(8, true));
    painter.setPen(QPen(ruleColour, lineWidth));
    for (int column = 0; column < overview::columnCount; ++column) {
        const QRectF cell(layout.columnX[std::size_t(column)], y,
                          layout.columnX[std::size_t(column) + 1] - layout.columnX[std::size_t(column)], headingHeight);
        painter.fillRect(cell, headingFill);
        painter.drawRect(cell);
        // The save and restore bring back the grey rule pen after the black heading text, so the
        // next cell's border is drawn in grey.
        painter.save();
        painter.setPen(Qt::black);
        const Qt::Alignment align =
            column == overview::paddockColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        painter.drawText(cell.adjusted(inset, 0, -inset, 0), int(align), overview::columnHeading(column));
        painter.restore();
    }
    y += headingHeight;

    painter.setFont(printFont(8));
    for (int row = firstRow; row < firstRow + rows; ++row) {
        paintRow(painter, layout, m_paddocks[std::size_t(row)], y);
        y += rowHeight;
    }

    // Footer: the legend, and the page number.
    const qreal footer = layout.footerTop() + gap;
    qreal x = layout.left();
    const QFontMetricsF metrics(painter.font());
    for (Rank rank : allRanks) {
        const QRectF swatch(x, footer, 360, 220);
        painter.fillRect(swatch, QColor::fromRgb(rankColour(rank)));
        painter.setPen(QPen(ruleColour, lineWidth));
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        const QString word = rankWord(rank);
        painter.drawText(QRectF(x + 420, footer, 2000, 220), Qt::AlignLeft | Qt::AlignVCenter, word);
        // The label starts 420 twips along (the 360-twip swatch plus 60 of space), and the next
        // swatch follows the word's measured width plus 300 twips.
        x += 420 + metrics.horizontalAdvance(word) + 300;
    }
    painter.drawText(QRectF(x, footer, width, 220), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("\u25B2 higher than saved   \u25BC lower than saved"));
    // This rectangle spans the whole width from the left margin, so the right alignment puts the
    // page number at the right margin, clear of the legend.
    painter.drawText(QRectF(layout.left(), footer, width, 220), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(page).arg(pages));
}

void OverviewDocument::paintRow(QPainter& painter, const Layout& layout, const OverviewPaddock& paddock,
                                qreal top) const
{
    const QFontMetricsF metrics(painter.font());
    // cellRect covers columns first through last inclusive, which lets an unranked row merge all
    // its pathway columns into one cell.
    const auto cellRect = [&](int first, int last) {
        return QRectF(layout.columnX[std::size_t(first)], top,
                      layout.columnX[std::size_t(last) + 1] - layout.columnX[std::size_t(first)], rowHeight);
    };
    const auto drawCell = [&](const QRectF& cell, const QString& text, Qt::Alignment align, const QColor& fill) {
        // An invalid QColor means the cell keeps the page's background.
        if (fill.isValid())
            painter.fillRect(cell, fill);
        painter.setPen(QPen(ruleColour, lineWidth));
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        const QRectF inside = cell.adjusted(inset, 0, -inset, 0);
        // Text that is too wide is cut short with an ellipsis inside the inset, so it never runs
        // into the next cell.
        painter.drawText(inside, int(align), metrics.elidedText(text, Qt::ElideRight, inside.width()));
    };
    const Qt::Alignment leftAligned = Qt::AlignLeft | Qt::AlignVCenter;
    drawCell(cellRect(overview::paddockColumn, overview::paddockColumn), paddock.name, leftAligned, QColor());
    if (!paddock.ranked()) {
        // An unranked paddock gets one merged cell, from column 1 up to the column before the
        // count, holding unrankedText, and an empty count cell.
        drawCell(cellRect(1, overview::countColumn - 1), overview::unrankedText(paddock), leftAligned, QColor());
        drawCell(cellRect(overview::countColumn, overview::countColumn), QString(), Qt::AlignCenter, QColor());
        return;
    }
    for (int column = 1; column < overview::countColumn; ++column) {
        // pathwayOf is dereferenced without a check, so this loop may visit only the columns
        // between the paddock and count columns.
        const Pathway pathway = *overview::pathwayOf(column);
        drawCell(cellRect(column, column), overview::cellText(paddock, column), Qt::AlignCenter,
                 QColor::fromRgb(rankColour(paddock.rank(pathway))));
    }
    drawCell(cellRect(overview::countColumn, overview::countColumn), overview::cellText(paddock, overview::countColumn),
             Qt::AlignCenter, QColor());
}

QByteArray overviewCsv(const std::vector<OverviewPaddock>& paddocks)
{
    QString text;
    const auto addLine = [&text](const QStringList& cells) {
        QStringList quoted;
        for (const QString& cell : cells)
            quoted << csvCell(cell);
        text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QStringList headings;
    for (int column = 0; column < overview::columnCount; ++column)
        headings << overview::columnTitle(column);
    addLine(headings);
    for (const OverviewPaddock& paddock : paddocks) {
        QStringList cells;
        for (int column = 0; column < overview::columnCount; ++column)
            cells << overview::plainCellText(paddock, column);
        addLine(cells);
    }
    // A byte order mark tells spreadsheets that the names are UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
