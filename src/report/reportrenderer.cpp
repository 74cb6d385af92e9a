#include "reportrenderer.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <memory>

namespace report {

namespace {

// Space between a box's edge and its text.
constexpr int insetX = 30;
constexpr int insetY = 15;
constexpr int lineThickness = 15;

bool isFixed(const Control& control)
{
    return control.kind == Kind::Label && !QByteArray(control.text).contains(pagePlaceholder);
}

// Lays text out inside its box: wrapped at word boundaries (anywhere when a word is wider than the
// box) and stopped at the first line that would cross the box's bottom edge.
void layOut(QTextLayout& layout, const Control& control)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(controlFont(control));
    const qreal width = control.width - 2 * insetX;
    const qreal bottom = control.height - insetY;
    qreal y = insetY;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(insetX, y));
        y += line.height();
        if (y >= bottom)
            break;
    }
    layout.endLayout();
}

// A text laid out in its box, ready to be drawn on any page. No box grows with its content: the
// lines that lie wholly inside the box are drawn, the first line of a box too low for it is clipped
// to the box. A text that does not fit ends, on its last line drawn, in an ellipsis, so that a
// reader knows there is more.
struct LaidOutText
{
    QTextLayout layout;
    // How many lines, from the first, lie wholly inside the box.
    int drawnLines = 0;
    // The first line crosses the box's bottom edge and is drawn clipped to the box.
    bool clipsFirstLine = false;
    // The glyphs of the drawn lines, placed from the box's top-left corner.
    QList<QGlyphRun> glyphRuns;
};

// Where a laid-out text stops: the end of the last line that is drawn.
qsizetype drawnEnd(const QTextLayout& layout, const Control& control)
{
    qsizetype end = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i > 0 && line.y() + line.height() > control.height)
            break;
        end = line.textStart() + line.textLength();
    }
    return end;
}

// The text as it is printed: itself when it fits, else cut so that its last line drawn ends in an
// ellipsis: that line's own words, as many of the following as fit, and "…".
QString fittedText(const Control& control, const QString& text)
{
    QTextLayout whole(text);
    layOut(whole, control);
    if (drawnEnd(whole, control) >= text.size() || whole.lineCount() == 0)
        return text;
    int last = 0;
    while (last + 1 < whole.lineCount() &&
           whole.lineAt(last + 1).y() + whole.lineAt(last + 1).height() <= control.height)
        ++last;
    const qsizetype lastStart = whole.lineAt(last).textStart();
    // A pixel's width to spare at the layout's design resolution keeps the shortened line on one line.
    const QFontMetricsF metrics(controlFont(control));
    const QString tail = metrics.elidedText(text.mid(lastStart), Qt::ElideRight,
                                            control.width - 2 * insetX - twipsPerInch / 96, Qt::TextSingleLine);
    // The lines before the last break where they broke; the last one holds the shortened rest.
    return lastStart > 0 ? text.left(lastStart) + QChar::LineSeparator + tail : tail;
}

std::unique_ptr<LaidOutText> layOutText(const Control& control, const QString& text)
{
    auto laidOut = std::make_unique<LaidOutText>();
    laidOut->layout.setText(fittedText(control, text));
    layOut(laidOut->layout, control);
    for (int i = 0; i < laidOut->layout.lineCount(); ++i) {
        const QTextLine line = laidOut->layout.lineAt(i);
        if (line.y() + line.height() > control.height) {
            laidOut->clipsFirstLine = i == 0;
            break;
        }
        ++laidOut->drawnLines;
        laidOut->glyphRuns += line.glyphRuns();
    }
    return laidOut;
}

// Draws a laid-out text in its box. A PDF writer (or printer) takes the glyph runs as they are,
// which spares the text engine's work of going through the layout's lines and items again on
// every page; the resulting page is the same, glyph for glyph. Other devices (the print preview
// records text as text) and underlined texts, whose underline QTextLine draws, go line by line.
void drawLaidOut(QPainter& painter, const LaidOutText& text, const Control& control, QPointF origin, bool asGlyphRuns)
{
    const QPointF topLeft = origin + QPointF(control.left, control.top);
    if (asGlyphRuns && !control.underline) {
        for (const QGlyphRun& run : text.glyphRuns)
            painter.drawGlyphRun(topLeft, run);
    } else {
        for (int i = 0; i < text.drawnLines; ++i)
            text.layout.lineAt(i).draw(&painter, topLeft);
    }
    if (text.clipsFirstLine) {
        painter.save();
        painter.setClipRect(QRectF(topLeft, QSizeF(control.width, control.height)), Qt::IntersectClip);
        text.layout.lineAt(0).draw(&painter, topLeft);
        painter.restore();
    }
}

} // namespace

struct Renderer::Cached
{
    // Laid-out texts of the fixed labels, built once.
    QHash<const Control*, std::shared_ptr<const LaidOutText>> fixed;
    // Laid-out values of the text boxes. Most answers come from short lists and repeat from page to
    // page; the cache is emptied when it reaches its limit, so it stays small however many pages.
    QHash<QPair<const Control*, QString>, std::shared_ptr<const LaidOutText>> values;
    static constexpr qsizetype valueLimit = 256;
    QPen linePen{QBrush(Qt::black), qreal(lineThickness), Qt::SolidLine, Qt::FlatCap};

    const LaidOutText& value(const Control& control, const QString& text)
    {
        const QPair<const Control*, QString> key(&control, text);
        if (const auto found = values.constFind(key); found != values.cend())
            return *found.value();
        if (values.size() >= valueLimit)
            values.clear();
        return **values.insert(key, layOutText(control, text));
    }
};

Renderer::Renderer(QDate printDate)
    : m_date(printDate)
    , m_cache(std::make_unique<Cached>())
{
    for (const Band* band : {&detailBand(), &pageFooter()}) {
        for (const Control& control : band->controls) {
            if (!isFixed(control))
                continue;
            m_cache->fixed.insert(&control, layOutText(control, controlText(control, nullptr, 0, 0)));
        }
    }
}

Renderer::~Renderer() = default;

QString Renderer::controlText(const Control& control, const paddock::Record* row, int pageNumber,
                              int pageCount) const
{
    switch (control.kind) {
    case Kind::TextBox:
        return row ? columnText((*row)[std::size_t(control.column)]) : QString();
    case Kind::Label: {
        QString text = QString::fromUtf8(control.text);
        if (text.contains(QLatin1String(datePlaceholder)))
            text.replace(QLatin1String(datePlaceholder), dateText(m_date));
        if (text.contains(QLatin1String(pagePlaceholder)))
            text.replace(QLatin1String(pagePlaceholder), QString::number(pageNumber))
                .replace(QLatin1String(pageCountPlaceholder), QString::number(pageCount));
        return text;
    }
    case Kind::Line:
        break;
    }
    return QString();
}

void Renderer::paintBand(QPainter& painter, const Band& band, QPointF origin, const paddock::Record* row,
                         int pageNumber, int pageCount) const
{
    const bool asGlyphRuns = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    for (const Control& control : band.controls) {
        if (control.kind == Kind::Line) {
            painter.setPen(m_cache->linePen);
            const qreal y = origin.y() + control.top;
            painter.drawLine(QLineF(origin.x() + control.left, y, origin.x() + control.left + control.width, y));
            continue;
        }
        if (const auto fixed = m_cache->fixed.constFind(&control); fixed != m_cache->fixed.cend()) {
            drawLaidOut(painter, *fixed.value(), control, origin, asGlyphRuns);
            continue;
        }
        const QString text = controlText(control, row, pageNumber, pageCount);
        if (text.isEmpty())
            continue;
        drawLaidOut(painter, m_cache->value(control, text), control, origin, asGlyphRuns);
    }
}

void Renderer::paintPage(QPainter& painter, const paddock::Record& row, int pageNumber, int pageCount) const
{
    const QPaintDevice* device = painter.device();
    const qreal scaleX = qreal(device->logicalDpiX()) / twipsPerInch;
    const qreal scaleY = qreal(device->logicalDpiY()) / twipsPerInch;
    const qreal paperHeight = device->height() / scaleY;

    painter.save();
    painter.scale(scaleX, scaleY);
    painter.setPen(Qt::black);
    // The report header opens the first page and the page header every page; both take no space.
    const int headers = pageHeader().height + (pageNumber == 1 ? reportHeader().height : 0);
    const QPointF detailOrigin(pageMargin, pageMargin + headers);
    const QPointF footerOrigin(pageMargin, paperHeight - pageMargin - pageFooter().height);
    paintBand(painter, detailBand(), detailOrigin, &row, pageNumber, pageCount);
    paintBand(painter, pageFooter(), footerOrigin, &row, pageNumber, pageCount);
    painter.restore();
}

bool Renderer::render(QPagedPaintDevice& device, std::span<const paddock::Record> rows) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pageCount = int(rows.size());
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0 && !device.newPage())
            return false;
        paintPage(painter, rows[std::size_t(i)], i + 1, pageCount);
    }
    return painter.end();
}

namespace {
const QString reportTitle = QStringLiteral("Quorlan Report");
} // namespace

Document::Document(std::vector<paddock::Record> rows, QDate printDate)
    : m_rows(std::move(rows))
    , m_renderer(printDate)
{}

QString Document::title() const
{
    return reportTitle;
}

QString Document::kind() const
{
    return QStringLiteral("Report");
}

bool Document::render(QPagedPaintDevice& device) const
{
    return m_renderer.render(device, m_rows);
}

bool writePdf(const QString& fileName, std::span<const paddock::Record> rows, QDate printDate)
{
    QPdfWriter writer(fileName);
    setUpPdfWriter(writer, reportTitle, QPageLayout::Portrait);
    return Renderer(printDate).render(writer, rows);
}

} // namespace report
