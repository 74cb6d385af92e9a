#include "report.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <memory>

namespace report {

namespace {

using store::PaddockColumn;

constexpr double reportFont = 8.25;
constexpr double detailFont = 9.75;
constexpr int labelHeight = 285;
constexpr int boxHeight = 300;
// Space between a box's edge and its text.
constexpr int insetX = 30;
constexpr int insetY = 15;
constexpr int lineThickness = 15;

constexpr Control label(const char* name, int top, int left, int width, const char* text)
{
    return {name, Kind::Label, top, left, width, labelHeight, text, -1, detailFont, false, false};
}

constexpr Control heading(const char* name, int top, int left, int width, const char* text)
{
    return {name, Kind::Label, top, left, width, labelHeight, text, -1, detailFont, true, true};
}

constexpr Control box(const char* name, int top, int left, int width, int column, int height = boxHeight)
{
    return {name, Kind::TextBox, top, left, width, height, "", column, detailFont, false, false};
}

constexpr Control line(const char* name, int top, int left, int width)
{
    return {name, Kind::Line, top, left, width, 0, "", -1, detailFont, false, false};
}

constexpr Control footerLabel(const char* name, int top, int left, int width, int height, const char* text)
{
    return {name, Kind::Label, top, left, width, height, text, -1, reportFont, false, false};
}

// Rankings sit in columns 29..35 and their reason lists in 36..42, pathway by pathway.
constexpr int ranking(int pathway)
{
    return store::colPrunoff + pathway;
}
constexpr int reasons(int pathway)
{
    return store::colWhyPrunoff + pathway;
}

const Control detailControls[] = {
    {"Label3", Kind::Label, 0, 0, 4020, labelHeight, "Quorlan Report", -1, 11.25, true, false},
    line("Line1", 432, 0, 9210),
    heading("Label8", 576, 0, 2160, "Farm Information"),
    label("Label1", 1008, 0, 1155, "Farm name"),
    box("Text1", 1008, 2304, 1584, store::colName),
    label("Label2", 1008, 4464, 1155, "Paddock"),
    box("Text2", 1008, 6768, 1575, store::colPaddock, labelHeight),
    label("Label6", 1296, 0, 1155, "State"),
    box("Text3", 1296, 2304, 1575, store::colState),
    label("Label5", 1296, 4464, 1728, "Enterprise Type"),
    box("Text5", 1296, 6768, 1590, store::colEnterprise),
    label("Label7", 1584, 0, 1155, "Region"),
    box("Text4", 1584, 2304, 1575, store::colRegion),

    heading("Label35", 2160, 0, 2310, "Nutrient Loss Pathway"),
    heading("Label43", 2160, 2736, 1590, "Risk Ranking"),
    heading("Label44", 2160, 4464, 3450, "Reasons for high or very high risks"),
    label("Label36", 2592, 0, 1155, "P in runoff"),
    box("Text28", 2592, 2736, 1590, ranking(0)),
    box("Text35", 2592, 4464, 4740, reasons(0), labelHeight),
    label("Label37", 2880, 0, 2445, "P in subsurface lateral flow"),
    box("Text29", 2880, 2736, 1590, ranking(1)),
    box("Text36", 2880, 4464, 4740, reasons(1)),
    label("Label38", 3168, 0, 2445, "P in deep drainage"),
    box("Text30", 3168, 2736, 1590, ranking(2)),
    box("Text37", 3168, 4464, 4740, reasons(2), labelHeight),
    label("Label39", 3456, 0, 1155, "N in runoff"),
    box("Text31", 3456, 2736, 1590, ranking(3)),
    box("Text38", 3456, 4464, 4740, reasons(3), labelHeight),
    label("Label40", 3744, 0, 2445, "N in subsurface lateral flow"),
    box("Text32", 3744, 2736, 1590, ranking(4)),
    box("Text39", 3744, 4464, 4740, reasons(4)),
    label("Label41", 4032, 0, 2445, "N in deep drainage"),
    box("Text33", 4032, 2736, 1590, ranking(5)),
    box("Text40", 4032, 4464, 4740, reasons(5)),
    label("Label42", 4320, 0, 2595, "N gaseous emission"),
    box("Text34", 4320, 2736, 1590, ranking(6)),
    box("Text41", 4320, 4464, 4740, reasons(6)),

    heading("Label9", 4896, 0, 2160, "Land Characteristics"),
    label("Label10", 5328, 0, 1725, "Slope"),
    box("Text6", 5328, 4320, 4845, store::colSlope),
    label("Label13", 5616, 0, 1155, "Land shape"),
    box("Text8", 5616, 4320, 4845, store::colShape),
    label("Label11", 5904, 0, 1725, "Waterlogged area"),
    box("Text7", 5904, 4320, 4845, store::colWaterlogged, labelHeight),
    label("Label14", 6192, 0, 2445, "Runoff Modifying features"),
    box("Text9", 6192, 4320, 4845, store::colFeature),
    label("Label12", 6480, 0, 3744, "Proximity to nearest waterway(m)"),
    box("Text10", 6480, 4320, 4896, store::colWaterway),
    label("Label15", 6768, 0, 1725, "Soil profile type"),
    box("Text11", 6768, 4320, 4845, store::colSoil),
    label("Label16", 7056, 0, 1725, "Ground water"),
    box("Text12", 7056, 4320, 4845, store::colGroundwater),
    label("Label17", 7344, 0, 3168, "Topsoil P fixation (PBI)"),
    box("Text13", 7344, 4320, 4845, store::colPbi),
    label("Label18", 7632, 0, 3168, "Surplus water score (1,2,4 or 8)"),
    box("Text14", 7632, 4320, 4845, store::colRainfall),

    heading("Label20", 8208, 0, 2160, "Nutrient Management"),
    label("Label33", 8640, 0, 1725, "P test"),
    // The soil test's name prints in the size of the answers around it.
    box("Text16", 8640, 4320, 4845, store::colSptType),
    label("Label19", 8928, 0, 2304, "Soil P (mg P/kg soil)"),
    box("Text15", 8928, 4320, 4845, store::colSpt),
    label("Label21", 9216, 0, 2304, "Fertiliser P rate (kg P/ha)"),
    box("Text17", 9216, 4320, 4845, store::colPrate),
    label("Label22", 9504, 0, 2304, "Fertiliser N rate (kg N/ha)"),
    box("Text18", 9504, 4320, 4845, store::colNrate),
    label("Label23", 9792, 0, 1725, "Hotspots"),
    box("Text19", 9792, 4320, 4845, store::colHotspot),
    label("Label28", 10080, 0, 2595, "Timing of fertiliser application"),
    box("Text24", 10080, 4320, 4845, store::colTiming),
    label("Label24", 10368, 0, 1725, "Effluent applied"),
    box("Text20", 10368, 4320, 4845, store::colEffluent),
    label("Label25", 10656, 0, 1725, "Effluent rate"),
    box("Text21", 10656, 4320, 4845, store::colErate),
    label("Label27", 10944, 0, 3465, "Effluent timing"),
    box("Text23", 10944, 4320, 4845, store::colEmethod),

    heading("Label29", 11520, 0, 2160, "Pasture Management"),
    label("Label26", 11952, 0, 1725, "Stocking rate"),
    box("Text22", 11952, 4320, 4845, store::colStockrate),
    label("Label30", 12240, 0, 1725, "Pasture type"),
    box("Text25", 12240, 4320, 4845, store::colPasture),
    label("Label31", 12528, 0, 1725, "Ground cover(%)"),
    box("Text26", 12528, 4320, 1728, store::colGroundcover),
    label("Label32", 12816, 0, 1725, "Irrigation"),
    box("Text27", 12816, 4320, 4845, store::colIrrigation),
    line("Line2", 13248, 0, 9210),
};

const Control footerControls[] = {
    footerLabel("Label46", 0, 0, 9210, 870,
                "This report indicates the relative risk of nutrient loss from the paddock described, based only "
                "on the answers entered. It is a guide, not a substitute for professional advice suited to the "
                "paddock and its management. The publisher accepts no liability for any loss or damage arising "
                "from the use of, or reliance on, this report."),
    footerLabel("Label4", 864, 0, 4320, labelHeight, "Date : %D"),
    footerLabel("Label34", 864, 7776, 1440, labelHeight, "Page %p of %P"),
};

const Band reportHeader{"Section4", 0, {}};
const Band pageHeader{"Section2", 0, {}};
const Band detail{"Section1", 13248, detailControls};
const Band footer{"Section3", 1152, footerControls};
const Band reportFooter{"Section5", 0, {}};
const Band* const allBands[] = {&reportHeader, &pageHeader, &detail, &footer, &reportFooter};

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

const Band& detailBand()
{
    return detail;
}

const Band& pageFooter()
{
    return footer;
}

std::span<const Band* const> bands()
{
    return allBands;
}

QFont controlFont(const Control& control)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // One point is 20 twips; the painter's scale turns twips into device pixels.
    font.setPixelSize(qRound(control.pointSize * 20));
    font.setBold(control.bold);
    font.setUnderline(control.underline);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString columnText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QString dateText(QDate date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

Renderer::Renderer(QDate printDate)
    : m_date(printDate)
    , m_cache(std::make_unique<Cached>())
{
    for (const Band* band : {&detail, &footer}) {
        for (const Control& control : band->controls) {
            if (!isFixed(control))
                continue;
            m_cache->fixed.insert(&control, layOutText(control, controlText(control, nullptr, 0, 0)));
        }
    }
}

Renderer::~Renderer() = default;

QString Renderer::controlText(const Control& control, const store::PaddockRecord* row, int pageNumber,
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

void Renderer::paintBand(QPainter& painter, const Band& band, QPointF origin, const store::PaddockRecord* row,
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

void Renderer::paintPage(QPainter& painter, const store::PaddockRecord& row, int pageNumber, int pageCount) const
{
    const QPaintDevice* device = painter.device();
    const qreal scaleX = qreal(device->logicalDpiX()) / twipsPerInch;
    const qreal scaleY = qreal(device->logicalDpiY()) / twipsPerInch;
    const qreal paperHeight = device->height() / scaleY;

    painter.save();
    painter.scale(scaleX, scaleY);
    painter.setPen(Qt::black);
    // The report header opens the first page and the page header every page; both take no space.
    const int headers = pageHeader.height + (pageNumber == 1 ? reportHeader.height : 0);
    const QPointF detailOrigin(pageMargin, pageMargin + headers);
    const QPointF footerOrigin(pageMargin, paperHeight - pageMargin - footer.height);
    paintBand(painter, detail, detailOrigin, &row, pageNumber, pageCount);
    paintBand(painter, footer, footerOrigin, &row, pageNumber, pageCount);
    painter.restore();
}

bool Renderer::render(QPagedPaintDevice& device, std::span<const store::PaddockRecord> rows) const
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

bool writePdf(const QString& fileName, std::span<const store::PaddockRecord> rows, QDate printDate)
{
    QPdfWriter writer(fileName);
    writer.setTitle(QStringLiteral("Quorlan Report"));
    writer.setCreator(QStringLiteral("Quorlan"));
    writer.setResolution(twipsPerInch);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    return Renderer(printDate).render(writer, rows);
}

} // namespace report
