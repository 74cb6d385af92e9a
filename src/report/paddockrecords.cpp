/*
 * Builds the two rows a paddock is saved as by reading the wizard's windows as they currently
 * stand. Controls are found by objectName through the Screens registry, and two tables map each
 * stored column to a window and a control: captions go alike into both rows, while combo boxes
 * give their text to the info row and their position to the code row. Columns tied to nutrient
 * management read whichever nutrient screen the chosen enterprise uses, and the region, rainfall,
 * rankings and reasons come from the report window and its assessment.
 */
#include "paddockrecords.h"

#include "frmReport.h"
#include "wizard/screens.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using namespace store;

// A control of a wizard window by its objectName; reading it loads the window when it is not loaded.
template <class T> T* control(ScreenId window, const char* name)
{
    // A missing window gives null without searching; findChild also gives null when no child has
    // that name and type, and callers turn that into empty text or -1.
    QWidget* screen = Screens::instance().get(window);
    return screen ? screen->findChild<T*>(QLatin1String(name)) : nullptr;
}

// Tries a line edit first and then a label under the same name, so one table serves typed answers
// such as "txtfarm" and captions such as "lblenterprise"; a name matching neither gives an empty
// string.
QString textOf(ScreenId window, const char* name)
{
    if (const auto* edit = control<QLineEdit>(window, name))
        return edit->text();
    if (const auto* label = control<QLabel>(window, name))
        return label->text();
    return QString();
}

bool isChecked(ScreenId window, const char* name)
{
    const auto* option = control<QRadioButton>(window, name);
    // An option that cannot be found counts as unchecked.
    return option && option->isChecked();
}

// A list answer: the chosen entry's text in farmInfo, its 0-based position (-1 for none) in farmCode.
struct ListColumn
{
    int column;
    // When true, the window field is ignored and the screen chosen in paddockRows is read instead.
    bool nutrientScreen; // else the window given below
    ScreenId window;
    const char* box;
};

// "cbosoilP" appears twice: the land window's box feeds colPbi and the nutrient screen's box of
// the same name feeds colSpt.
constexpr ListColumn listColumns[] = {
    {colSlope, false, ScreenId::frmlandchar, "cboslope"},
    {colShape, false, ScreenId::frmlandchar, "cboshape"},
    {colWaterlogged, false, ScreenId::frmlandchar, "cbowater"},
    {colFeature, false, ScreenId::frmlandchar, "cborunoff"},
    {colSoil, false, ScreenId::frmlandchar, "cbosoilchar"},
    {colGroundwater, false, ScreenId::frmlandchar, "cbowatertable"},
    {colPbi, false, ScreenId::frmlandchar, "cbosoilP"},
    {colSpt, true, ScreenId::frmdairyfactor, "cbosoilP"},
    {colPrate, true, ScreenId::frmdairyfactor, "cboPrate"},
    {colNrate, true, ScreenId::frmdairyfactor, "cboNrate"},
    {colHotspot, true, ScreenId::frmdairyfactor, "cbohotspot"},
    {colTiming, true, ScreenId::frmdairyfactor, "cbotiming"},
    {colErate, true, ScreenId::frmdairyfactor, "cboeffluentA"},
    {colEmethod, true, ScreenId::frmdairyfactor, "cboeffluentB"},
    {colStockrate, false, ScreenId::frmdaily, "cborate"},
    {colPasture, false, ScreenId::frmdaily, "cbodominant"},
};

// A caption written alike into both rows.
struct TextColumn
{
    int column;
    bool nutrientScreen;
    ScreenId window;
    const char* control;
};

constexpr TextColumn textColumns[] = {
    {colName, false, ScreenId::frmInfo, "txtfarm"},
    {colPaddock, false, ScreenId::frmInfo, "txtPaddock"},
    {colEnterprise, false, ScreenId::frmInfo, "lblenterprise"},
    {colState, false, ScreenId::frmInfo, "lblstatus"},
    {colWaterway, false, ScreenId::frmlandchar, "lblStatus"},
    {colSptType, true, ScreenId::frmdairyfactor, "lblspttype"},
    {colEffluent, true, ScreenId::frmdairyfactor, "lbleffluent"},
    {colGroundcover, false, ScreenId::frmdaily, "lblStatus"},
    {colIrrigation, false, ScreenId::frmdaily, "lblirrigation"},
};

// Rankings and reason lists follow the pathways' order: prunoff, psubsurface, pdrainage, nrunoff,
// nsubsurface, ndrainage, nemission.
constexpr Pathway savedOrder[] = {Pathway::prunoff,     Pathway::psubsurface, Pathway::pdrainage, Pathway::nrunoff,
                                  Pathway::nsubsurface, Pathway::ndrainage,   Pathway::nemission};

} // namespace

PaddockRows paddockRows(const frmReport& report)
{
    // The nutrient management screen of the enterprise chosen at the moment of saving.
    const bool beefOrSheep = isChecked(ScreenId::frmInfo, "optbeef") || isChecked(ScreenId::frmInfo, "optsheep");
    // With neither option checked, the dairy screen is read.
    const ScreenId nutrient = beefOrSheep ? ScreenId::frmbeefsheep : ScreenId::frmdairyfactor;

    PaddockRows rows;
    const auto both = [&rows](int column, const QVariant& value) {
        rows.info[std::size_t(column)] = value;
        rows.code[std::size_t(column)] = value;
    };
    for (const TextColumn& c : textColumns)
        both(c.column, textOf(c.nutrientScreen ? nutrient : c.window, c.control));
    both(colRegion, report.lblregion->text());
    for (const ListColumn& c : listColumns) {
        const auto* box = control<QComboBox>(c.nutrientScreen ? nutrient : c.window, c.box);
        rows.info[std::size_t(c.column)] = box ? box->currentText() : QString();
        // A missing box stores an empty text and position -1, the same as a box with nothing
        // chosen.
        rows.code[std::size_t(c.column)] = box ? box->currentIndex() : -1;
    }
    const PaddockAssessment& assessment = report.assessment();
    // Rainfall breaks the pattern: the info row keeps the rainfall answer and the code row the
    // surplus base as a whole number.
    rows.info[colRainfall] = assessment.rainfall;
    rows.code[colRainfall] = int(assessment.surplusBase);
    both(colRegionNo, int(assessment.regionNo));
    // The column offset i follows savedOrder while results are indexed by the pathway's own value,
    // so i = 0 writes prunoff's ranking text and reasons into colPrunoff and colWhyPrunoff
    // whatever the enum's order.
    for (std::size_t i = 0; i < std::size(savedOrder); ++i) {
        const Pathway pathway = savedOrder[i];
        both(colPrunoff + int(i), report.rankingBox(pathway)->text());
        both(colWhyPrunoff + int(i), report.results()[std::size_t(pathway)].reasons);
    }
    return rows;
}
