/*
 * Builds the "Nutrient loss pathway" frame: for each pathway in rowDesigns, one row with a name
 * label, a coloured ranking box, a score box, a box of reasons and a hidden "More" link, placed at
 * fixed twip positions. showResults fills the rows from a PathwayResults indexed by pathway, and
 * clear empties them. Both then rename each row's boxes so their accessible names carry what they
 * show. ColourBox, ReasonBox and PathwayFrame do their own painting instead of relying on the base
 * class. A MoreLink click is forwarded as reasonsRequested with that row's pathway.
 */
#include "resultsview.h"

#include "ui/clickhandler.h"
#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/picture.h"
#include "ui/units.h"

#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

const QString frameTitle = QStringLiteral("Nutrient loss pathway");
const QString moreCaption = QStringLiteral("More");

// One row of the frame per pathway, top to bottom, with the objectNames of its controls. Twips,
// inside the frame.
struct RowDesign
{
    Pathway pathway;
    const char* nameLabel;
    const char* caption;
    const char* ranking;
    const char* score;
    const char* reason;
    const char* more;
    int moreX, moreY, rowY;
};

// rowY is the row's top, and moreX and moreY place its "More" link, all in twips inside the frame.
// Captions are shown as written, including a trailing space; pathwayWords trims them for the
// accessible names.
constexpr RowDesign rowDesigns[] = {
    {Pathway::prunoff, "Label11", "Runoff", "lblrunoffP", "lblrunoffPscore", "lblwhyprunoff", "lblprunoffMore", 9000,
     840, 720},
    {Pathway::psubsurface, "Label15", "Subsurface Lateral Flow ", "lblsubsurfaceP", "lblsubsurfacePscore",
     "lblwhypsubsurface", "lblpsubsurfaceMore", 9000, 1440, 1320},
    {Pathway::pdrainage, "Label19", "Deep Drainage", "lbldeepP", "lbldeepPscore", "lblwhypdrainage",
     "lblpdrainageMore", 9000, 2040, 1920},
    {Pathway::nrunoff, "Label13", "Runoff", "lblrunoffN", "lblrunoffNscore", "lblwhynrunoff", "lblnrunoffMore", 8880,
     3120, 3120},
    {Pathway::nsubsurface, "Label17", "Subsurface Lateral Flow", "lblsubsurfaceN", "lblsubsurfaceNscore",
     "lblwhynsubsurface", "lblnsubsurfaceMore", 8880, 3840, 3720},
    {Pathway::ndrainage, "Label21", "Deep Drainage", "lbldeepN", "lbldeepNscore", "lblwhyndrainage",
     "lblndrainageMore", 8880, 4440, 4320},
    {Pathway::nemission, "Label23", "Gaseous Emission", "lblNemission", "lblNemissionscore", "lblwhynemission",
     "lblnemissionMore", 8880, 5040, 4920},
};

QLabel* newLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(objectName));
    l->setGeometry(geometry);
    return l;
}

QLabel* boldLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& geometry)
{
    QLabel* l = newLabel(parent, objectName, text, geometry);
    l->setFont(uiFont(8.25, true));
    return l;
}

void makeBordered(QLabel* l)
{
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

// A palette that sets a background and the text on it; a widget given it takes every other colour from
// its parent. The few colours the report uses are built once.
const QPalette& paletteSetting(QRgb background, QRgb text)
{
    // One palette is built the first time each (background, text) pair is asked for; later calls
    // for the same pair find it again.
    static QHash<QPair<QRgb, QRgb>, QPalette> palettes;
    const QPair<QRgb, QRgb> key(background, text);
    auto found = palettes.constFind(key);
    if (found == palettes.cend()) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor::fromRgba(background));
        palette.setColor(QPalette::WindowText, QColor::fromRgba(text));
        found = palettes.insert(key, palette);
    }
    return found.value();
}

// The pathway in words, for assistive technology: "Phosphorus Runoff".
QString pathwayWords(const RowDesign& design)
{
    // Only the three p-pathways count as phosphorus; any other pathway is worded as nitrogen. For
    // example, nemission with caption "Gaseous Emission" gives "Nitrogen Gaseous Emission".
    const bool phosphorus = design.pathway == Pathway::prunoff || design.pathway == Pathway::psubsurface ||
                            design.pathway == Pathway::pdrainage;
    return (phosphorus ? QStringLiteral("Phosphorus ") : QStringLiteral("Nitrogen ")) +
           QLatin1String(design.caption).trimmed();
}

// "<what>: <shown>", or only <what> while nothing is shown.
QString withValue(const QString& what, const QString& shown)
{
    // The shown text is trimmed, so a value of only spaces counts as nothing. For example,
    // ("Phosphorus Runoff Score", " 6 ") gives "Phosphorus Runoff Score: 6".
    const QString value = shown.trimmed();
    return value.isEmpty() ? what : what + QStringLiteral(": ") + value;
}

} // namespace

MoreLink::MoreLink(QWidget* parent)
    : QLabel(moreCaption, parent)
{
    QFont font = uiFont(8.25);
    font.setUnderline(true);
    setFont(font);
    // Red as the report has it, lighter on a dark window so that it can still be read.
    colours::colourText(this, Qt::red);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The ClickHandler is parented to the link, and its clicked signal is passed on as the link's
    // own clicked.
    connect(new ClickHandler(this), &ClickHandler::clicked, this, &MoreLink::clicked);
}

void MoreLink::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame is drawn only when the link has focus and that focus came from the keyboard,
    // so a mouse click shows no frame.
    if (!(option.state & QStyle::State_HasFocus) || !(option.state & QStyle::State_KeyboardFocusChange))
        return;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

ColourBox::ColourBox(QWidget* parent)
    : QLabel(parent)
{
    makeBordered(this);
}

void ColourBox::setBackground(const QColor& colour)
{
    // The box's text is black on every colour the report gives a box, whatever the palette's text.
    setPalette(paletteSetting(colour.rgba(), QColor(Qt::black).rgba()));
    // The palette is set on every call so that the colour stays current, but update is requested
    // only when the box changes from unfilled to filled.
    if (!m_filled) {
        m_filled = true;
        update();
    }
}

void ColourBox::clearBackground()
{
    // Going back to a default palette lets the box take its colours from its parent again.
    if (m_filled) {
        m_filled = false;
        setPalette(QPalette());
        update();
    }
}

// What QLabel paints for a plain text (its frame, then the text in the frame's contents less the
// margin and, beside a frame, half an "x" of indent on aligned sides), with the colour first, all
// through one painter.
void ColourBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill comes first, so the frame and text are painted over it.
    if (m_filled)
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    drawFrame(&painter);
    const QString shown = text();
    if (shown.isEmpty())
        return;
    const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment());
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int offset = indent();
    // A negative indent on a framed box becomes half the width of an "x", less the margin. For
    // example, an "x" 6 px wide with margin 0 gives an offset of 3.
    if (offset < 0 && frameWidth())
        offset = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (offset > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + offset);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - offset);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + offset);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - offset);
    }
    QStyleOption option;
    option.initFrom(this);
    // The direction is forced to the one found in the text itself, so the text is drawn the same
    // whatever the widget's layout direction.
    const int flags = int(align) | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), shown, foregroundRole());
}

ReasonBox::ReasonBox(QWidget* parent)
    : QLabel(parent)
{
    makeBordered(this);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

QRect ReasonBox::textArea() const
{
    // The text sits 2 px in from the left and right of the contents and 1 px down from the top.
    return contentsRect().adjusted(2, 1, -2, 0);
}

QStringList ReasonBox::lines() const
{
    const QFontMetrics metrics(font());
    const int width = textArea().width();
    const QString reasons = text();
    QStringList result;
    QString line;
    // The text is split after each comma, and each comma stays with its entry. Entries are packed
    // greedily into lines and are never split, so an entry wider than the box takes a line of its
    // own. For example, "Slope,Soil,Rain" with room for "Slope,Soil," gives ["Slope,Soil,",
    // "Rain"].
    for (qsizetype start = 0; start < reasons.size();) {
        const qsizetype comma = reasons.indexOf(QLatin1Char(','), start);
        const qsizetype end = comma < 0 ? reasons.size() : comma + 1;
        const QString entry = reasons.mid(start, end - start);
        // The !line.isEmpty() test puts the first entry of each line in even when that entry alone
        // is too wide.
        if (!line.isEmpty() && metrics.horizontalAdvance(line + entry) > width) {
            result << line;
            line.clear();
        }
        line += entry;
        start = end;
    }
    if (!line.isEmpty())
        result << line;
    return result;
}

// Only the lines that fit the box whole are drawn; the "More" link beside it leads to the rest.
void ReasonBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = textArea();
    // At least one line is drawn even when the area is shorter than one line. For example, an area
    // 31 px high with a line spacing of 15 fits 2 lines.
    const int fitting = qMax(1, area.height() / QFontMetrics(font()).lineSpacing());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, int(Qt::AlignLeft | Qt::AlignTop), lines().mid(0, fitting).join(QLatin1Char('\n')));
}

PathwayFrame::PathwayFrame(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
}

void PathwayFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The outline starts half a text height down, so the title sits across its top edge. It is
    // drawn in Mid and again in Light one pixel lower and to the right; the right and bottom
    // insets of 2 px leave room for that shifted copy.
    const QRect outline = rect().adjusted(0, metrics.height() / 2, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(outline);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(outline.translated(1, 1));
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 6, metrics.height());
    // The title's area is filled with the window colour to hide the outline behind the title.
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

ResultsView::ResultsView(QWidget* parent)
    : PathwayFrame(frameTitle, parent)
{
    setObjectName(QStringLiteral("Frame2"));

    Label10 = newLabel(this, "Label10", QStringLiteral("Risk Ranking"), twipsRect(2520, 0, 1065, 255));
    Label8 = newLabel(this, "Label8", QStringLiteral("Score"), twipsRect(3600, 0, 675, 255));
    Label6 = newLabel(this, "Label6", QStringLiteral("(Max of 8)"), twipsRect(3600, 240, 900, 255));
    imgScore = new Picture(QStringLiteral("imgScore"), QStringLiteral(":/art/score.svg"),
                           twipsRect(4320, 120, 465, 375), this, false);
    imgScore->setCursor(Qt::PointingHandCursor);
    imgScore->setKeyboardClickable(true);
    imgScore->setAccessibleName(QStringLiteral("Score Help"));
    connect(imgScore, &Picture::clicked, this, &ResultsView::scoreHelpRequested);
    placeScoreHeadings();
    Label9 = newLabel(this, "Label9",
                      QStringLiteral("The factors that contribute to a High or Very High risk of loss are:"),
                      twipsRect(4800, 120, 4095, 375));
    Label9->setWordWrap(true);
    Label2 = boldLabel(this, "Label2", QStringLiteral("Phosphorus"), twipsRect(120, 360, 2400, 255));
    Label4 = boldLabel(this, "Label4", QStringLiteral("Nitrogen"), twipsRect(120, 2760, 2400, 255));
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The rule is placed in pixels, not with twipsRect: it runs from px(240) to px(7680)
    // inclusive, starts one pixel above px(2520) and is 2 px tall.
    Line1->setGeometry(px(240), px(2520) - 1, px(7680) - px(240) + 1, 2);

    for (const RowDesign& design : rowDesigns) {
        // m_rows is indexed by the pathway's enum value, so each entry of rowDesigns fills its own
        // row.
        Row& r = m_rows[std::size_t(design.pathway)];
        r.name = newLabel(this, design.nameLabel, QLatin1String(design.caption), twipsRect(120, design.rowY, 2400, 375));
        r.name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        r.ranking = new ColourBox(this);
        r.ranking->setObjectName(QLatin1String(design.ranking));
        r.ranking->setGeometry(twipsRect(2520, design.rowY, 1065, 375));
        r.ranking->setAlignment(Qt::AlignCenter);

        r.score = new ColourBox(this);
        r.score->setObjectName(QLatin1String(design.score));
        r.score->setGeometry(twipsRect(3600, design.rowY, 675, 375));
        r.score->setAlignment(Qt::AlignCenter);
        // Score boxes start white. clear only clears the ranking box's background, so score boxes
        // stay white.
        r.score->setBackground(Qt::white);

        r.reason = new ReasonBox(this);
        r.reason->setObjectName(QLatin1String(design.reason));
        r.reason->setGeometry(twipsRect(4800, design.rowY, 4095, 495));

        r.more = new MoreLink(this);
        r.more->setObjectName(QLatin1String(design.more));
        r.more->setGeometry(twipsRect(design.moreX, design.moreY, 495, 255));
        r.more->hide();
        const Pathway pathway = design.pathway;
        // The pathway is captured by value, so each link reports its own row.
        connect(r.more, &MoreLink::clicked, this, [this, pathway] { Q_EMIT reasonsRequested(pathway); });
        r.words = pathwayWords(design);
        r.more->setAccessibleName(moreCaption + QStringLiteral(": ") + r.words);
        // The boxes are named now, so they already carry their pathway's words while still empty.
        nameBoxes(r);
    }
}

// "(Max of 8)" is wider than the score boxes: set at their left edge, it would run into the help image.
// Both headings are centred over the score boxes, as near their middle as lets "(Max of 8)" end
// two pixels before the image.
void ResultsView::placeScoreHeadings()
{
    // half is half the text's width, rounded up. For example, a width of 55 gives 28.
    const int half = (QFontMetrics(Label6->font()).horizontalAdvance(Label6->text()) + 1) / 2;
    // The centre is the middle of the score boxes unless that would bring "(Max of 8)" within 2 px
    // of the image. For example, with that middle at 250, the image at 270 and half 28, centre is
    // min(250, 240) = 240.
    const int centre = qMin(px(3600) + px(675) / 2, imgScore->x() - 2 - half);
    for (QLabel* heading : {Label8, Label6}) {
        // Each heading is 4 px wider than the measured text and is centred on centre.
        heading->setGeometry(centre - half - 2, heading->y(), 2 * half + 4, heading->height());
        heading->setAlignment(Qt::AlignCenter);
    }
}

void ResultsView::showResults(const PathwayResults& results)
{
    for (Pathway pathway : displayOrder) {
        const PathwayResult& result = results[std::size_t(pathway)];
        const Row& r = row(pathway);
        r.ranking->setText(result.ranking);
        // fromRgb ignores any alpha in result.colour, so the fill is always opaque.
        r.ranking->setBackground(QColor::fromRgb(result.colour));
        r.reason->setText(result.reasons);
        r.score->setText(scoreText(result));
        r.more->setVisible(showsMoreLink(result.reasons));
        nameBoxes(r);
    }
}

// The boxes' names carry what they show: an empty box would otherwise take the frame's caption.
void ResultsView::nameBoxes(const Row& r)
{
    // These names are rebuilt from the boxes' current texts, so this must follow any change to
    // those texts.
    r.ranking->setAccessibleName(withValue(r.words + QStringLiteral(" Risk Ranking"), r.ranking->text()));
    r.score->setAccessibleName(withValue(r.words + QStringLiteral(" Score"), r.score->text()));
    r.reason->setAccessibleName(withValue(r.words + QStringLiteral(" factors"), r.reason->text()));
}

void ResultsView::clear()
{
    // Rows are cleared in storage order; the score boxes keep their white background.
    for (const Row& r : m_rows) {
        r.ranking->clear();
        r.ranking->clearBackground();
        r.score->clear();
        r.reason->clear();
        r.more->hide();
        nameBoxes(r);
    }
}

ColourBox* ResultsView::rankingBox(Pathway pathway) const
{
    return row(pathway).ranking;
}

ColourBox* ResultsView::scoreBox(Pathway pathway) const
{
    return row(pathway).score;
}

ReasonBox* ResultsView::reasonBox(Pathway pathway) const
{
    return row(pathway).reason;
}

MoreLink* ResultsView::moreLink(Pathway pathway) const
{
    return row(pathway).more;
}

QLabel* ResultsView::nameLabel(Pathway pathway) const
{
    return row(pathway).name;
}
