/*
 * Holds the printed report's layout as constant tables of controls in twips, built by small
 * constexpr helpers that fix each kind's font, height and flags. The detail band lays out one
 * paddock's farm details, pathway rankings with reasons, and answers; the footer carries a
 * disclaimer with date and page placeholders; a separate contributors band holds a heading and
 * seven lines in two columns. Accessors hand out the bands, and the remaining functions give the
 * font and text a control prints with.
 */
#include "report.h"

#include <QLocale>

namespace report {

namespace {

constexpr double reportFont = 8.25;
constexpr double detailFont = 9.75;
// Heights in twips: a label row is 285 and a text box 300 unless a caller passes labelHeight
// instead.
constexpr int labelHeight = 285;
constexpr int boxHeight = 300;

// Column -1 marks a control with no stored column behind it; plain labels are neither bold nor
// underlined.
constexpr Control label(const char* name, int top, int left, int width, const char* text)
{
    return {name, Kind::Label, top, left, width, labelHeight, text, -1, detailFont, false, false};
}

// Headings differ from labels only by being bold and underlined.
constexpr Control heading(const char* name, int top, int left, int width, const char* text)
{
    return {name, Kind::Label, top, left, width, labelHeight, text, -1, detailFont, true, true};
}

constexpr Control box(const char* name, int top, int left, int width, int column, int height = boxHeight)
{
    return {name, Kind::TextBox, top, left, width, height, "", column, detailFont, false, false};
}

// A line has height 0 and takes its length from width.
constexpr Control line(const char* name, int top, int left, int width)
{
    return {name, Kind::Line, top, left, width, 0, "", -1, detailFont, false, false};
}

// Footer labels use the smaller report font and take an explicit height, 870 for the disclaimer.
constexpr Control footerLabel(const char* name, int top, int left, int width, int height, const char* text)
{
    return {name, Kind::Label, top, left, width, height, text, -1, reportFont, false, false};
}

// Rankings sit in columns 29..35 and their reason lists in 36..42, pathway by pathway.
constexpr int ranking(int pathway)
{
    // Pathway index 0 to 6, the same offset paddockRows adds to these base columns.
    return paddock::colPrunoff + pathway;
}
constexpr int reasons(int pathway)
{
    return paddock::colWhyPrunoff + pathway;
}

// Rows sit 288 twips apart (1008, 1296, 1584), and Line2's top of 13248 equals the detail band's
// height, so the closing rule falls on the band's lower edge. Label3, the title, is written out
// directly for its 11.25-point bold font.
const Control detailControls[] = {
    {"Label3", Kind::Label, 0, 0, 4020, labelHeight, "Quorlan Report", -1, 11.25, true, false},
    line("Line1", 432, 0, 9210),
    heading("Label8", 576, 0, 2160, "Farm Information"),
    label("Label1", 1008, 0, 1155, "Farm name"),
    box("Text1", 1008, 2304, 1584, paddock::colName),
    label("Label2", 1008, 4464, 1155, "Paddock"),
    box("Text2", 1008, 6768, 1575, paddock::colPaddock, labelHeight),
    label("Label6", 1296, 0, 1155, "State"),
    box("Text3", 1296, 2304, 1575, paddock::colState),
    label("Label5", 1296, 4464, 1728, "Enterprise Type"),
    box("Text5", 1296, 6768, 1590, paddock::colEnterprise),
    label("Label7", 1584, 0, 1155, "Region"),
    box("Text4", 1584, 2304, 1575, paddock::colRegion),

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
    box("Text6", 5328, 4320, 4845, paddock::colSlope),
    label("Label13", 5616, 0, 1155, "Land shape"),
    box("Text8", 5616, 4320, 4845, paddock::colShape),
    label("Label11", 5904, 0, 1725, "Waterlogged area"),
    box("Text7", 5904, 4320, 4845, paddock::colWaterlogged, labelHeight),
    label("Label14", 6192, 0, 2445, "Runoff Modifying features"),
    box("Text9", 6192, 4320, 4845, paddock::colFeature),
    label("Label12", 6480, 0, 3744, "Proximity to nearest waterway(m)"),
    box("Text10", 6480, 4320, 4896, paddock::colWaterway),
    label("Label15", 6768, 0, 1725, "Soil profile type"),
    box("Text11", 6768, 4320, 4845, paddock::colSoil),
    label("Label16", 7056, 0, 1725, "Ground water"),
    box("Text12", 7056, 4320, 4845, paddock::colGroundwater),
    label("Label17", 7344, 0, 3168, "Topsoil P fixation (PBI)"),
    box("Text13", 7344, 4320, 4845, paddock::colPbi),
    label("Label18", 7632, 0, 3168, "Surplus water score (1,2,4 or 8)"),
    box("Text14", 7632, 4320, 4845, paddock::colRainfall),

    heading("Label20", 8208, 0, 2160, "Nutrient Management"),
    label("Label33", 8640, 0, 1725, "P test"),
    // The soil test's name prints in the size of the answers around it.
    box("Text16", 8640, 4320, 4845, paddock::colSptType),
    label("Label19", 8928, 0, 2304, "Soil P (mg P/kg soil)"),
    box("Text15", 8928, 4320, 4845, paddock::colSpt),
    label("Label21", 9216, 0, 2304, "Fertiliser P rate (kg P/ha)"),
    box("Text17", 9216, 4320, 4845, paddock::colPrate),
    label("Label22", 9504, 0, 2304, "Fertiliser N rate (kg N/ha)"),
    box("Text18", 9504, 4320, 4845, paddock::colNrate),
    label("Label23", 9792, 0, 1725, "Hotspots"),
    box("Text19", 9792, 4320, 4845, paddock::colHotspot),
    label("Label28", 10080, 0, 2595, "Timing of fertiliser application"),
    box("Text24", 10080, 4320, 4845, paddock::colTiming),
    label("Label24", 10368, 0, 1725, "Effluent applied"),
    box("Text20", 10368, 4320, 4845, paddock::colEffluent),
    label("Label25", 10656, 0, 1725, "Effluent rate"),
    box("Text21", 10656, 4320, 4845, paddock::colErate),
    label("Label27", 10944, 0, 3465, "Effluent timing"),
    box("Text23", 10944, 4320, 4845, paddock::colEmethod),

    heading("Label29", 11520, 0, 2160, "Pasture Management"),
    label("Label26", 11952, 0, 1725, "Stocking rate"),
    box("Text22", 11952, 4320, 4845, paddock::colStockrate),
    label("Label30", 12240, 0, 1725, "Pasture type"),
    box("Text25", 12240, 4320, 4845, paddock::colPasture),
    label("Label31", 12528, 0, 1725, "Ground cover(%)"),
    box("Text26", 12528, 4320, 1728, paddock::colGroundcover),
    label("Label32", 12816, 0, 1725, "Irrigation"),
    box("Text27", 12816, 4320, 4845, paddock::colIrrigation),
    line("Line2", 13248, 0, 9210),
};

// The date and page labels run from 864 to 1149, inside the footer band's 1152 twips; their %D, %p
// and %P are the placeholders declared in report.h.
const Control footerControls[] = {
    footerLabel("Label46", 0, 0, 9210, 870,
                "This report indicates the relative risk of nutrient loss from the paddock described, based only "
                "on the answers entered. It is a guide, not a substitute for professional advice suited to the "
                "paddock and its management. The publisher accepts no liability for any loss or damage arising "
                "from the use of, or reliance on, this report."),
    footerLabel("Label4", 864, 0, 4320, labelHeight, "Date : %D"),
    footerLabel("Label34", 864, 7776, 1440, labelHeight, "Page %p of %P"),
};

// Two columns of four lines below the detail band, in a smaller size than the detail band's so that
// the lines and their heading fit the room A4 leaves above the page footer. The lines fill the left
// column first; the columns share the report's whole width.
constexpr double contributorsFont = 7.5;
constexpr int contributorsTop = 255;
constexpr int contributorsStep = 190;
constexpr int contributorsWidth = 5080;
constexpr int secondColumnLeft = 5230;

// Slots 0 to 3 stack in the left column and 4 to 6 in the right: slot 1 sits at top 255 + 190 =
// 445 with left 0, and slot 5 at the same top with left 5230. The slot doubles as the line number
// kept in column.
constexpr Control contributors(const char* name, int slot)
{
    const bool first = slot < 4;
    return {name,
            Kind::Contributors,
            contributorsTop + (first ? slot : slot - 4) * contributorsStep,
            first ? 0 : secondColumnLeft,
            contributorsWidth,
            contributorsStep,
            "",
            slot,
            contributorsFont,
            false,
            false};
}

// The heading spans top 45 to 255, ending where contributorsTop places the first line.
const Control contributorsControls[] = {
    {"Label47", Kind::Label, 45, 0, 9210, 210,
     "Largest contributors to the high and very high risks, with their share of the score", -1, contributorsFont, true,
     false},
    contributors("Text42", 0),
    contributors("Text43", 1),
    contributors("Text44", 2),
    contributors("Text45", 3),
    contributors("Text46", 4),
    contributors("Text47", 5),
    contributors("Text48", 6),
};

// The report header, page header and report footer have height 0 and no controls.
const Band reportHeaderBand{"Section4", 0, {}};
const Band pageHeaderBand{"Section2", 0, {}};
const Band detail{"Section1", 13248, detailControls};
const Band footer{"Section3", 1152, footerControls};
const Band reportFooter{"Section5", 0, {}};
// 255 + 4 × 190 = 1015 twips: the heading's room plus four rows, the taller of the two columns.
const Band contributorsLines{"Section6", contributorsTop + 4 * contributorsStep, contributorsControls};
// The contributors band is left out of this list and is reached only through contributorsBand().
const Band* const allBands[] = {&reportHeaderBand, &pageHeaderBand, &detail, &footer, &reportFooter};

} // namespace

const Band& detailBand()
{
    return detail;
}

const Band& pageFooter()
{
    return footer;
}

const Band& reportHeader()
{
    return reportHeaderBand;
}

const Band& pageHeader()
{
    return pageHeaderBand;
}

std::span<const Band* const> bands()
{
    return allBands;
}

const Band& contributorsBand()
{
    return contributorsLines;
}

QFont controlFont(const Control& control)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // One point is 20 twips; the painter's scale turns twips into device pixels.
    font.setPixelSize(qRound(control.pointSize * 20));
    font.setBold(control.bold);
    font.setUnderline(control.underline);
    // Kerning and hinting are turned off so glyph advances come from the font's outlines alone and
    // scale with the painter rather than snapping to a device's pixel grid.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString columnText(const QVariant& value)
{
    // A null stored value prints as an empty string; any other value goes through
    // QVariant::toString.
    return value.isNull() ? QString() : value.toString();
}

QString dateText(QDate date)
{
    // QLocale() is the application's default locale at the time of the call.
    return QLocale().toString(date, QLocale::LongFormat);
}

} // namespace report
