#include "frmReport.h"

#include "paddockrecords.h"
#include "printing.h"
#include "store/paddocks.h"
#include "store/paddockstore.h"
#include "wizard/frmInfo.h"
#include "wizard/frmsummary.h"
#include "wizard/messagebox.h"
#include "wizard/picture.h"
#include "wizard/program.h"

#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <limits>

namespace {

// The layout is drawn in twips; the screen shows 15 twips to a pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

QRect twips(int x, int y, int width, int height)
{
    return QRect(px(x), px(y), px(width), px(height));
}

// The whole window, menu bar included.
const QSize windowSize(px(11880), px(8490));

constexpr int frameBottomRoom = 4;

const QString savedMessage = QStringLiteral("The paddock is successfully saved!");
const QString notSavedMessage = QStringLiteral("The paddock information is NOT saved successfully!");
const QString moreCaption = QStringLiteral("More");
const QString reasonsTitle = QStringLiteral("High Risk Factors");

// One row of the frame per pathway, top to bottom.
struct PathwayRow
{
    Pathway pathway;
    const char* nameLabel;
    const char* caption;
    QLabel* frmReport::*name;
    const char* rankingName;
    ColourBox* frmReport::*ranking;
    const char* scoreName;
    ColourBox* frmReport::*score;
    const char* reasonName;
    ReasonBox* frmReport::*reason;
    const char* moreName;
    MoreLink* frmReport::*more;
    int moreX, moreY, rowY; // twips, inside the frame
};

const PathwayRow pathwayRows[] = {
    {Pathway::prunoff, "Label11", "Runoff", &frmReport::Label11, "lblrunoffP", &frmReport::lblrunoffP,
     "lblrunoffPscore", &frmReport::lblrunoffPscore, "lblwhyprunoff", &frmReport::lblwhyprunoff, "lblprunoffMore",
     &frmReport::lblprunoffMore, 9000, 840, 720},
    {Pathway::psubsurface, "Label15", "Subsurface Lateral Flow ", &frmReport::Label15, "lblsubsurfaceP",
     &frmReport::lblsubsurfaceP, "lblsubsurfacePscore", &frmReport::lblsubsurfacePscore, "lblwhypsubsurface",
     &frmReport::lblwhypsubsurface, "lblpsubsurfaceMore", &frmReport::lblpsubsurfaceMore, 9000, 1440, 1320},
    {Pathway::pdrainage, "Label19", "Deep Drainage", &frmReport::Label19, "lbldeepP", &frmReport::lbldeepP,
     "lbldeepPscore", &frmReport::lbldeepPscore, "lblwhypdrainage", &frmReport::lblwhypdrainage, "lblpdrainageMore",
     &frmReport::lblpdrainageMore, 9000, 2040, 1920},
    {Pathway::nrunoff, "Label13", "Runoff", &frmReport::Label13, "lblrunoffN", &frmReport::lblrunoffN,
     "lblrunoffNscore", &frmReport::lblrunoffNscore, "lblwhynrunoff", &frmReport::lblwhynrunoff, "lblnrunoffMore",
     &frmReport::lblnrunoffMore, 8880, 3120, 3120},
    {Pathway::nsubsurface, "Label17", "Subsurface Lateral Flow", &frmReport::Label17, "lblsubsurfaceN",
     &frmReport::lblsubsurfaceN, "lblsubsurfaceNscore", &frmReport::lblsubsurfaceNscore, "lblwhynsubsurface",
     &frmReport::lblwhynsubsurface, "lblnsubsurfaceMore", &frmReport::lblnsubsurfaceMore, 8880, 3840, 3720},
    {Pathway::ndrainage, "Label21", "Deep Drainage", &frmReport::Label21, "lbldeepN", &frmReport::lbldeepN,
     "lbldeepNscore", &frmReport::lbldeepNscore, "lblwhyndrainage", &frmReport::lblwhyndrainage, "lblndrainageMore",
     &frmReport::lblndrainageMore, 8880, 4440, 4320},
    {Pathway::nemission, "Label23", "Gaseous Emission", &frmReport::Label23, "lblNemission", &frmReport::lblNemission,
     "lblNemissionscore", &frmReport::lblNemissionscore, "lblwhynemission", &frmReport::lblwhynemission,
     "lblnemissionMore", &frmReport::lblnemissionMore, 8880, 5040, 4920},
};

const PathwayRow& rowOf(Pathway pathway)
{
    for (const PathwayRow& row : pathwayRows) {
        if (row.pathway == pathway)
            return row;
    }
    Q_UNREACHABLE();
}

// The map window of each state named on Farm Information; it holds the region picked there.
struct StateMap
{
    const char* state;
    ScreenId map;
};

constexpr StateMap stateMaps[] = {
    {"Western Australia", ScreenId::frmWA}, {"Victoria", ScreenId::frmVIC},   {"Tasmania", ScreenId::frmTAS},
    {"South Australia", ScreenId::frmSA},   {"Queensland", ScreenId::frmQLD}, {"New South Wales", ScreenId::frmNSW},
};

// The wizard screens the two restart commands discard, in this order, after the report itself.
constexpr ScreenId wizardScreens[] = {ScreenId::frmInfo, ScreenId::frmlandchar, ScreenId::frmbeefsheep,
                                      ScreenId::frmdaily, ScreenId::frmdairyfactor};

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

// A palette that sets one colour only; a widget given it takes every other colour from its parent,
// as it would after setting that colour on a copy of its own palette. The few colours the report
// uses are built once.
const QPalette& paletteSetting(QPalette::ColorRole role, QRgb colour)
{
    static QHash<QPair<int, QRgb>, QPalette> palettes;
    const QPair<int, QRgb> key(role, colour);
    auto found = palettes.constFind(key);
    if (found == palettes.cend()) {
        QPalette palette;
        palette.setColor(role, QColor::fromRgba(colour));
        found = palettes.insert(key, palette);
    }
    return found.value();
}

// Regions are numbered as whole numbers; anything else is no region.
qint16 regionNumber(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok && number >= 0 && number <= std::numeric_limits<qint16>::max() ? qint16(number) : qint16(0);
}

// The one-pixel outline QPainter::drawRect strokes around `outline`. On a device of one device pixel
// to the pixel it is four filled strips, the very same pixels at a fraction of the cost of the
// stroker, which works pixel by pixel; elsewhere the pen is scaled and the stroker draws it.
void strokeOutline(QPainter& painter, const QRect& outline, const QColor& colour)
{
    if (painter.device()->devicePixelRatio() != 1 || painter.transform().type() > QTransform::TxTranslate) {
        painter.setPen(colour);
        painter.drawRect(outline);
        return;
    }
    const int x = outline.x();
    const int y = outline.y();
    const int w = outline.width();
    const int h = outline.height();
    painter.fillRect(QRect(x, y, w + 1, 1), colour);
    painter.fillRect(QRect(x, y + h, w + 1, 1), colour);
    painter.fillRect(QRect(x, y + 1, 1, h - 1), colour);
    painter.fillRect(QRect(x + w, y + 1, 1, h - 1), colour);
}

} // namespace

MoreLink::MoreLink(QWidget* parent)
    : QLabel(moreCaption, parent)
{
    QFont font = uiFont(8.25);
    font.setUnderline(true);
    setFont(font);
    setPalette(paletteSetting(QPalette::WindowText, QColor(Qt::red).rgba()));
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void MoreLink::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MoreLink::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

ColourBox::ColourBox(QWidget* parent)
    : QLabel(parent)
{
    makeBordered(this);
}

void ColourBox::setBackground(const QColor& colour)
{
    setPalette(paletteSetting(QPalette::Window, colour.rgba()));
    if (!m_filled) {
        m_filled = true;
        update();
    }
}

void ColourBox::clearBackground()
{
    if (m_filled) {
        m_filled = false;
        update();
    }
}

// What QLabel paints for a plain text (its frame, then the text in the frame's contents less the
// margin and, beside a frame, half an "x" of indent on aligned sides), with the colour first, all
// through one painter.
void ColourBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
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
    return contentsRect().adjusted(2, 1, -2, 0);
}

QStringList ReasonBox::lines() const
{
    const QFontMetrics metrics(font());
    const int width = textArea().width();
    const QString reasons = text();
    QStringList result;
    QString line;
    for (qsizetype start = 0; start < reasons.size();) {
        const qsizetype comma = reasons.indexOf(QLatin1Char(','), start);
        const qsizetype end = comma < 0 ? reasons.size() : comma + 1;
        const QString entry = reasons.mid(start, end - start);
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
    const int fitting = qMax(1, area.height() / QFontMetrics(font()).lineSpacing());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, int(Qt::AlignLeft | Qt::AlignTop), lines().mid(0, fitting).join(QLatin1Char('\n')));
}

PathwayFrame::PathwayFrame(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{}

void PathwayFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect outline = rect().adjusted(0, metrics.height() / 2, -2, -2);
    strokeOutline(painter, outline, palette().color(QPalette::Mid));
    strokeOutline(painter, outline.translated(1, 1), palette().color(QPalette::Light));
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 6, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

frmReport::frmReport()
    : Screen(ScreenId::frmReport, windowSize)
{
    buildMenus();
    fitWindow(windowSize);
    buildTop();
    buildFrame();
    buildBottom();
}

void frmReport::buildTop()
{
    Label31 = heading(QStringLiteral("Label31"), QStringLiteral("Report"), twips(3840, 120, 4215, 495));

    const struct
    {
        const char* caption;
        const char* captionName;
        QLabel* frmReport::*captionMember;
        const char* boxName;
        QLabel* frmReport::*box;
        int x, boxX, y;
    } boxes[] = {{"Name", "Label1", &frmReport::Label1, "lblname", &frmReport::lblname, 1080, 2520, 960},
                 {"Paddock/Area", "Label3", &frmReport::Label3, "lblpaddock", &frmReport::lblpaddock, 1080, 2520, 1560},
                 {"Region", "Label5", &frmReport::Label5, "lblregion", &frmReport::lblregion, 6240, 7440, 960}};
    for (const auto& b : boxes) {
        // The caption stands level with the text of its box.
        QLabel* caption = newLabel(client(), b.captionName, QLatin1String(b.caption), twips(b.x, b.y, 1440, 375));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        this->*b.captionMember = caption;
        QLabel* box = newLabel(client(), b.boxName, QString(), twips(b.boxX, b.y, 3000, 375));
        makeBordered(box);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        this->*b.box = box;
    }

    Label7 = label(QStringLiteral("Label7"), QStringLiteral("Save the paddock before printing"),
                   twips(6240, 1440, 2775, 255));
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("Save this paddock"), twips(7440, 1680, 1695, 375),
                     [this] { saveThisPaddock(); });
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("Print Report"), twips(9360, 1680, 1095, 375),
                      [this] { printSavedPaddocks(this); });
    cmdPrint->setToolTip(QStringLiteral("Save the paddock before print it."));
}

void frmReport::buildFrame()
{
    // The last reason box ends where the frame's 5415 twips end and would cover its bottom edge; the
    // frame reaches four pixels further, which leaves the edge in sight below the box.
    Frame2 = new PathwayFrame(QStringLiteral("Nutrient loss pathway"), client());
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twips(1080, 2280, 9615, 5415).adjusted(0, 0, 0, frameBottomRoom));

    Label10 = newLabel(Frame2, "Label10", QStringLiteral("Risk Ranking"), twips(2520, 0, 1065, 255));
    Label8 = newLabel(Frame2, "Label8", QStringLiteral("Score"), twips(3600, 0, 675, 255));
    Label6 = newLabel(Frame2, "Label6", QStringLiteral("(Max of 8)"), twips(3600, 240, 900, 255));
    imgScore = new Picture(QStringLiteral("imgScore"), QStringLiteral(":/art/score.svg"), twips(4320, 120, 465, 375),
                           Frame2, false);
    imgScore->setCursor(Qt::PointingHandCursor);
    connect(imgScore, &Picture::clicked, this, [this] { screens().show(ScreenId::frmScoreHelp); });
    placeScoreHeadings();
    Label9 = newLabel(Frame2, "Label9",
                      QStringLiteral("The factors that contribute to a High or Very High risk of loss are:"),
                      twips(4800, 120, 4095, 375));
    Label9->setWordWrap(true);
    Label2 = boldLabel(Frame2, "Label2", QStringLiteral("Phosphorus"), twips(120, 360, 2400, 255));
    Label4 = boldLabel(Frame2, "Label4", QStringLiteral("Nitrogen"), twips(120, 2760, 2400, 255));
    Line1 = new QFrame(Frame2);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Line1->setGeometry(px(240), px(2520) - 1, px(7680) - px(240) + 1, 2);

    for (const PathwayRow& row : pathwayRows) {
        QLabel* name = newLabel(Frame2, row.nameLabel, QLatin1String(row.caption), twips(120, row.rowY, 2400, 375));
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        this->*row.name = name;

        auto* ranking = new ColourBox(Frame2);
        ranking->setObjectName(QLatin1String(row.rankingName));
        ranking->setGeometry(twips(2520, row.rowY, 1065, 375));
        ranking->setAlignment(Qt::AlignCenter);
        this->*row.ranking = ranking;

        auto* score = new ColourBox(Frame2);
        score->setObjectName(QLatin1String(row.scoreName));
        score->setGeometry(twips(3600, row.rowY, 675, 375));
        score->setAlignment(Qt::AlignCenter);
        score->setBackground(Qt::white);
        this->*row.score = score;

        auto* reason = new ReasonBox(Frame2);
        reason->setObjectName(QLatin1String(row.reasonName));
        reason->setGeometry(twips(4800, row.rowY, 4095, 495));
        this->*row.reason = reason;

        auto* more = new MoreLink(Frame2);
        more->setObjectName(QLatin1String(row.moreName));
        more->setGeometry(twips(row.moreX, row.moreY, 495, 255));
        more->hide();
        const Pathway pathway = row.pathway;
        connect(more, &MoreLink::clicked, this, [this, pathway] { showReasons(pathway); });
        this->*row.more = more;
    }
}

// "(Max of 8)" is wider than the score boxes: set at their left edge, it would run into the help image.
// Both headings are centred over the score boxes, as near their middle as lets "(Max of 8)" end
// two pixels before the image.
void frmReport::placeScoreHeadings()
{
    const int half = (QFontMetrics(Label6->font()).horizontalAdvance(Label6->text()) + 1) / 2;
    const int centre = qMin(px(3600) + px(675) / 2, imgScore->x() - 2 - half);
    for (QLabel* heading : {Label8, Label6}) {
        heading->setGeometry(centre - half - 2, heading->y(), 2 * half + 4, heading->height());
        heading->setAlignment(Qt::AlignCenter);
    }
}

void frmReport::buildBottom()
{
    cmdHighNum = button(QStringLiteral("cmdHighNum"), QStringLiteral("Management options to reduce P and N Risk "),
                        twips(1080, 7800, 4335, 375), [this] { screens().show(ScreenId::frmHighNumbers); });
    cmdBack =
        button(QStringLiteral("cmdBack"), QStringLiteral("Back"), twips(6960, 7800, 1215, 375), [this] { back(); });
    cmdfinish = button(QStringLiteral("cmdfinish"), QStringLiteral("Exit"), twips(8280, 7800, 1215, 375),
                       [] { program::exit(); });
    cmdRestart = button(QStringLiteral("cmdRestart"), QStringLiteral("Start Again"), twips(9600, 7800, 1215, 375),
                        [this] { startAgain(); });
}

void frmReport::buildMenus()
{
    btnfunc = addMenu(QStringLiteral("btnfunc"), QStringLiteral("Functions"));
    menuInstruct = addItem(btnfunc, QStringLiteral("menuInstruct"), QStringLiteral("Instructions"),
                           [this] { screens().show(ScreenId::frminstruction); });
    btnBack = addItem(btnfunc, QStringLiteral("btnBack"), QStringLiteral("Go back "), [this] { back(); });
    btnsave = addItem(btnfunc, QStringLiteral("btnsave"), QStringLiteral("Save Paddock"), [this] { addThisPaddock(); });
    btnrestart =
        addItem(btnfunc, QStringLiteral("btnrestart"), QStringLiteral("Start again "), [this] { startAgainAtTitle(); });
    btnprint = addItem(btnfunc, QStringLiteral("btnprint"), QStringLiteral("Print Report"),
                       [this] { printSavedPaddocks(this); });
    btnexit = addTopLevelItem(QStringLiteral("btnexit"), QStringLiteral("Exit "), [] { program::exit(); });
}

QLabel* frmReport::rankingBox(Pathway pathway) const
{
    return this->*rowOf(pathway).ranking;
}

QLabel* frmReport::scoreBox(Pathway pathway) const
{
    return this->*rowOf(pathway).score;
}

QLabel* frmReport::reasonBox(Pathway pathway) const
{
    return this->*rowOf(pathway).reason;
}

MoreLink* frmReport::moreLink(Pathway pathway) const
{
    return this->*rowOf(pathway).more;
}

void frmReport::setVisible(bool visible)
{
    Screen::setVisible(visible && !m_discarded);
}

// The whole calculation runs before anything is shown, so that a store failure leaves no
// half-filled report behind: the report is then discarded and Pasture management comes back.
void frmReport::loadSteps()
{
    clearReport();
    PaddockAssessment assessment = currentAssessment();
    PathwayResults results;
    try {
        results = calculateReport(assessment, store::storePath(),
                                  [this](const QString& message) { MessageBox::information(this, message); });
    } catch (const StoreError& error) {
        abandonOpening(error.message());
        return;
    }
    m_assessment = assessment;
    m_results = results;
    lblname->setText(m_assessment.farm);
    lblpaddock->setText(m_assessment.paddock);
    lblregion->setText(m_assessment.region);
    showResults();
}

void frmReport::clearReport()
{
    for (QLabel* box : {lblname, lblpaddock, lblregion})
        box->clear();
    for (const PathwayRow& row : pathwayRows) {
        (this->*row.ranking)->clear();
        (this->*row.ranking)->clearBackground();
        (this->*row.score)->clear();
        (this->*row.reason)->clear();
        (this->*row.more)->hide();
    }
    m_results = PathwayResults{};
    m_assessment = PaddockAssessment{};
}

void frmReport::regionOfAssessment(QString& name, qint16& number)
{
    name.clear();
    number = 0;
    if (state().chkLoadReport) {
        auto* summary = screens().get<frmsummary>(ScreenId::frmsummary);
        name = summary->lblregion->text();
        number = regionNumber(summary->lblRegionNo->text());
        return;
    }
    const QString stateName = screens().get<frmInfo>(ScreenId::frmInfo)->lblstatus->text();
    for (const StateMap& entry : stateMaps) {
        if (stateName != QLatin1String(entry.state))
            continue;
        QWidget* map = screens().get(entry.map);
        if (const auto* status = map->findChild<QLabel*>(QStringLiteral("lblstatus")))
            name = status->text();
        if (const auto* score = map->findChild<QLabel*>(QStringLiteral("lblscore")))
            number = regionNumber(score->text());
    }
}

PaddockAssessment frmReport::currentAssessment()
{
    PaddockAssessment a;
    auto* info = screens().get<frmInfo>(ScreenId::frmInfo);
    a.farm = info->txtfarm->text();
    a.paddock = info->txtPaddock->text();
    a.enterprise = info->lblenterprise->text();
    a.state = info->lblstatus->text();
    regionOfAssessment(a.region, a.regionNo);
    if (const auto* yes = screens().get(ScreenId::frmdaily)->findChild<QRadioButton*>(QStringLiteral("optyes")))
        a.irrigation = yes->isChecked();

    const WizardState& s = state();
    a.slope = s.land.slope;
    a.shape = s.land.shape;
    a.waterlogged = s.land.waterlogged;
    a.feature = s.land.feature;
    a.distance = s.land.distance;
    a.soil = s.land.soil;
    a.groundwater = s.land.groundwater;
    a.pbi = s.land.pbi;

    const NutrientCodes& n = info->beefOrSheep() ? s.beefSheep : s.dairy;
    a.spt = n.spt;
    a.prate = n.prate;
    a.nrate = n.nrate;
    a.hotspot = n.hotspot;
    a.timing = n.timing;
    a.effluentrate = n.effluentrate;
    a.effluenttiming = n.effluenttiming;

    a.rate = s.pasture.rate;
    a.dominant = s.pasture.dominant;
    a.cover = s.pasture.cover;
    return a;
}

void frmReport::showResults()
{
    // The engine has already ranked the pathways and emptied the reasons of Low and Medium ones.
    for (Pathway pathway : displayOrder) {
        const PathwayResult& result = m_results[std::size_t(pathway)];
        const PathwayRow& row = rowOf(pathway);
        ColourBox* ranking = this->*row.ranking;
        ranking->setText(result.ranking);
        ranking->setBackground(QColor::fromRgb(result.colour));
        (this->*row.reason)->setText(result.reasons);
        (this->*row.score)->setText(scoreText(result));
        (this->*row.more)->setVisible(showsMoreLink(result.reasons));
    }
}

void frmReport::abandonOpening(const QString& explanation)
{
    m_discarded = true;
    MessageBox::warning(this, explanation);
    screens().unload(ScreenId::frmReport);
    screens().show(ScreenId::frmdaily);
}

void frmReport::back()
{
    screens().unload(ScreenId::frmReport);
    screens().show(ScreenId::frmdaily);
}

void frmReport::unloadWizard()
{
    screens().unload(ScreenId::frmReport);
    for (ScreenId id : wizardScreens)
        screens().unload(id);
}

void frmReport::clearReloadFlags()
{
    WizardState& s = state();
    s.chkLoad = s.chkLoadLand = s.chkLoadBeef = s.chkLoadDaily = s.chkLoadDairy = false;
}

void frmReport::startAgain()
{
    unloadWizard();
    clearReloadFlags();
    screens().show(ScreenId::frmInfo);
}

void frmReport::startAgainAtTitle()
{
    unloadWizard();
    screens().show(ScreenId::frmtitle);
    clearReloadFlags();
}

void frmReport::showReasons(Pathway pathway)
{
    MessageBox::information(this, m_results[std::size_t(pathway)].reasons, MessageBox::NoIcon, reasonsTitle);
}

// A paddock reloaded from the store is overwritten, after a question, when its rows are still there
// under the names shown on the report; anything else is added as a new pair of rows.
void frmReport::saveThisPaddock()
{
    if (state().chkLoad) {
        const QString farm = lblname->text();
        const QString paddock = lblpaddock->text();
        bool saved = false;
        try {
            saved = store::farmInfoExists(farm, paddock);
        } catch (const StoreError&) {
            reportSaved(false);
            return;
        }
        if (saved) {
            const QString question = QStringLiteral("The existing paddock ") + paddock + QStringLiteral("(Farm: ") +
                                     farm +
                                     QStringLiteral(") record will be overwritten, are you sure you want to proceed?");
            if (MessageBox::question(this, QStringLiteral("Warning"), question, MessageBox::Warning) == MessageBox::Yes)
                overwriteThisPaddock();
            return;
        }
    }
    addThisPaddock();
}

void frmReport::addThisPaddock()
{
    const PaddockRows rows = paddockRows(*this);
    try {
        store::addPaddock(rows.info, rows.code);
    } catch (const StoreError&) {
        reportSaved(false);
        return;
    }
    reportSaved(true);
}

// Both rows are rewritten together or not at all: a pair whose farmCode row has gone stays as it was.
void frmReport::overwriteThisPaddock()
{
    const PaddockRows rows = paddockRows(*this);
    bool saved = false;
    try {
        saved = store::overwritePaddock(lblname->text(), lblpaddock->text(), rows.info, rows.code);
    } catch (const StoreError&) {
        saved = false;
    }
    reportSaved(saved);
}

void frmReport::reportSaved(bool saved)
{
    if (saved)
        MessageBox::information(this, savedMessage);
    else
        MessageBox::information(this, notSavedMessage, MessageBox::Critical);
}
