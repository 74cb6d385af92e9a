/*
 * Shows a fixed-size screen of advice on lowering P and N risk, spread over three pages of headed
 * bullet lists. Each page is built once by buildPage from a static list of sections. All three
 * pages occupy the same rectangle, so only their visibility decides which one is seen. The
 * vertical bar's value is the index of the page to show: its valueChanged signal drives turnTo,
 * and loadSteps puts both the bar and the pages back on the first page.
 */
#include "frmHighNumbers.h"

#include "helpwidgets.h"
#include "ui/colours.h"
#include "ui/picture.h"
#include "ui/valuebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One heading and the points listed under it; buildPage gives each point its own bulleted line.
struct Section
{
    QString heading;
    QStringList points;
};

const QString headingText = QStringLiteral("Management options to reduce P and N risk");
const QString closeCaption = QStringLiteral("Close");
const QColor headingGreen(0x2e, 0x6b, 0x27);

const QList<Section> firstPage{
    {QStringLiteral("Farm layout and management "),
     {QStringLiteral("Make changes to avoid nutrient accumulation near watercourses, for example avoid stock camps "
                     "near waterways."),
      QStringLiteral("Maximise nutrient uptake by the pasture by applying fertiliser at optimal times. "),
      QStringLiteral("Provide shelter higher in the landscape to encourage stock away from watercourses and modify "
                     "drainage pathways to divert and utilise the water."),
      QStringLiteral("Prevent drainage from hotspots, such as hard standing areas and tracks, entering waterways.")}},
    {QStringLiteral("Wet soil management "),
     {QStringLiteral("Reduce surface soil compaction and improve water infiltration, particularly on paddocks low in "
                     "the landscape, by tactics such as minimising pugging, conducting pasture renovation and using "
                     "gypsum."),
      QStringLiteral("Avoid grazing waterlogged soils by using sacrifice paddocks, especially when the watertable is "
                     "within the rooting depth.")}},
    {QStringLiteral("Fertiliser management"),
     {QStringLiteral("Avoid applying fertiliser at rates that cannot be readily used by plants; consider split "
                     "applications."),
      QStringLiteral("Avoid spreading fertilisers near dams, creeks and other waterways."),
      QStringLiteral("Avoid spreading fertilisers if a storm is imminent."),
      QStringLiteral("Regularly calibrate fertiliser spreaders or use accredited contract spreaders.")}},
};

const QList<Section> secondPage{
    {QStringLiteral("Effluent management"),
     {QStringLiteral("Spread effluent over a large area, and avoid low lying paddocks and drainage lines."),
      QStringLiteral("Use effluent for fertilising for hay, silage and fodder crops."),
      QStringLiteral("Make sure effluent collection and storage systems are working effectively to avoid "
                     "overflows.")}},
    {QStringLiteral("Stock management"),
     {QStringLiteral("Design and manage tracks to reduce sediment and manure travelling down and entering "
                     "waterways."),
      QStringLiteral("Use bridge or span crossing to avoid stock walking through waterways."),
      QStringLiteral("Exclude stock access from waterways with fencing or minimise grazing to short durations when "
                     "banks are not susceptible to pugging, to reduce direct contamination by animal excreta, "
                     "disturbance of waterway banks and accumulation of nutrients along the banks.")}},
    {QStringLiteral("Erosion control"),
     {QStringLiteral("Minimise sediment entering waterways, particularly from soils with moderate to high P fixation, "
                     "by tactics such as maintaining a minimum ground cover of 800 kg DM/ha and avoid soil cultivation "
                     "in adverse conditions. ")}},
    {QStringLiteral("Nutrient balance for the farm"),
     {QStringLiteral("Aim for a neutral balance of nutrients where nutrients coming in, such as in grain, fodder and "
                     "fertiliser, are balanced by those exported in products."),
      QStringLiteral("Conduct soil testing across 80% of the farm for an understanding of nutrient accumulation and "
                     "depletion and to plan a prescriptive fertiliser program."),
      QStringLiteral("Monitor soil test values on representative areas every 3-5 years.")}},
};

const QList<Section> thirdPage{
    {QStringLiteral("Buffer Strips"),
     {QStringLiteral("A buffer strip or zone is a secondary nutrient management measure as it is much more effective "
                     "to reduce nutrient movement prior to reaching the buffer strip.  Well-managed buffer strips "
                     "(with good ground cover) can reduce nutrients from reaching waterways and increase soil "
                     "infiltration rates within the buffer.")}},
};

const QSize clientSize(px(7125), px(8445));
// Height in pixels of the strip at the top that holds the screen heading; the pages start 4 pixels
// below it.
constexpr int headingHeight = 44;
// Side of the square bullet in pixels, used both for the rectangle it is drawn in and for its
// fixed size.
constexpr int bulletSize = 14;

// Creates a page widget at `geometry` and stacks its sections top to bottom with no outer margins.
// Headings and points are numbered from 1 within the page only, so the same object names appear
// again on each of the three pages.
QWidget* buildPage(const QString& name, const QList<Section>& sections, const QRect& geometry, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    page->setGeometry(geometry);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    int headings = 0;
    int points = 0;
    for (const Section& section : sections) {
        // The extra gap goes between sections only, so the first heading sits flush with the top
        // of the page.
        if (headings > 0)
            layout->addSpacing(8);
        QLabel* heading =
            helpText(QStringLiteral("lblSection%1").arg(++headings), section.heading, uiFont(9.75, true), page);
        useHighlightColour(heading);
        layout->addWidget(heading);
        for (const QString& point : section.points) {
            // Points are counted across the whole page, not per section: the first section of the
            // first page has four points, so the first point of its second section is lblPoint5.
            ++points;
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            auto* bullet = new Picture(QStringLiteral("imgBullet%1").arg(points), QStringLiteral(":/art/bullet.svg"),
                                       QRect(0, 0, bulletSize, bulletSize), page, false);
            // The fixed size keeps the layout from stretching the bullet to the height of a point
            // that wraps.
            bullet->setFixedSize(bulletSize, bulletSize);
            // Top alignment keeps the bullet beside the first line of a point that wraps over
            // several lines.
            line->addWidget(bullet, 0, Qt::AlignTop);
            // Stretch 1 gives the text all the width left after the bullet and the spacing.
            line->addWidget(helpText(QStringLiteral("lblPoint%1").arg(points), point, uiFont(), page), 1);
            layout->addLayout(line);
        }
    }
    // The trailing stretch takes up the leftover height, so a short page stays packed at the top
    // instead of spreading its lines out.
    layout->addStretch(1);
    return page;
}

} // namespace

frmHighNumbers::frmHighNumbers()
    : Screen(ScreenId::frmHighNumbers, clientSize)
{
    lblHeading = helpText(QStringLiteral("lblHeading"), headingText, uiFont(14.25, true), client());
    lblHeading->setWordWrap(false);
    // The heading runs from y 8 to y 40, leaving 4 pixels of the 44-pixel strip below it, and
    // stops 40 pixels short of the right edge so it stays clear of the scroll bar.
    lblHeading->setGeometry(12, 8, clientSize.width() - 40, headingHeight - 12);
    colours::colourText(lblHeading, headingGreen);

    // The bar's value is the page index, and the text shown for it is the one-based page number:
    // value 0 reads "Page 1 of 3" and value 2 reads "Page 3 of 3".
    auto* pages = new ValueBar(QStringLiteral("VScroll1"), 2, client(), Qt::Vertical);
    pages->setAccessibleName(headingText);
    pages->setValueText([](int page) { return QStringLiteral("Page %1 of 3").arg(page + 1); });
    VScroll1 = pages;
    // The bar keeps its natural width and runs down the full client height along the right edge;
    // the page rectangle below is sized to stop short of it.
    const int barWidth = VScroll1->sizeHint().width();
    VScroll1->setGeometry(clientSize.width() - barWidth, 0, barWidth, clientSize.height());
    // Steps of 1 make each arrow click or page click move exactly one page.
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);

    // All pages share this rectangle. It starts 16 pixels from the left edge and ends 16 pixels
    // before the bar, and it runs from 4 pixels under the heading strip to 8 pixels above the
    // bottom edge.
    const QRect pageArea(16, headingHeight + 4, clientSize.width() - barWidth - 32,
                         clientSize.height() - headingHeight - 12);
    fraPage1 = buildPage(QStringLiteral("fraPage1"), firstPage, pageArea, client());
    fraPage2 = buildPage(QStringLiteral("fraPage2"), secondPage, pageArea, client());
    fraPage3 = buildPage(QStringLiteral("fraPage3"), thirdPage, pageArea, client());
    // The connection is made only after the pages exist, because turnTo dereferences all three
    // page pointers.
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmHighNumbers::turnTo);

    // The menu's Close command unloads this screen through screens() rather than just hiding it.
    addTopLevelItem(QStringLiteral("menuClose"), closeCaption, [this] { screens().unload(ScreenId::frmHighNumbers); });
}

void frmHighNumbers::loadSteps()
{
    // setValue emits valueChanged only when the value actually changes, so turnTo is also called
    // directly to reset the pages when the bar was already at 0.
    VScroll1->setValue(0);
    turnTo(0);
}

// Shows the page whose index matches and hides the other two; an index outside 0 to 2 would hide
// all three.
void frmHighNumbers::turnTo(int page)
{
    fraPage1->setVisible(page == 0);
    fraPage2->setVisible(page == 1);
    fraPage3->setVisible(page == 2);
}
