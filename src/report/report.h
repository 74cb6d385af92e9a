#pragma once

#include "engine/paddockrecord.h"
#include "ui/units.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <array>
#include <span>

// The printed report `report`: one page per saved paddock. Its bands and controls are plain data in
// twips (1/1440 inch); the renderer (reportrenderer.h) paints them onto any paint device.
namespace report {

inline constexpr int reportWidth = 10461;
inline constexpr int pageMargin = 700;

enum class Kind { Label, TextBox, Line, Contributors };

// One control of a band. A label prints `text`; a text box prints the farmInfo column `column` as
// stored; a line is drawn along the control's top edge; a contributors box prints the page's line of
// largest contributors numbered `column` (from 0).
struct Control
{
    const char* name;
    Kind kind;
    int top;
    int left;
    int width;
    int height;
    const char* text;
    int column;
    double pointSize;
    bool bold;
    bool underline;
};

struct Band
{
    const char* name;
    int height;
    std::span<const Control> controls;
};

// The detail band `Section1`, printed once per row, and the page footer `Section3`.
const Band& detailBand();
const Band& pageFooter();
// The report header `Section4` (first page) and the page header `Section2` (every page).
const Band& reportHeader();
const Band& pageHeader();
// Every band in printing order: report header `Section4`, page header `Section2`, detail, page
// footer and report footer `Section5`. The two headers and the report footer are empty.
std::span<const Band* const> bands();

// Printed right below a page's detail band when the page has a line for it and the paper has room
// above the page footer (A4 has, Letter has not): for each pathway the saved paddock ranks High or
// Very High, its largest contributors.
const Band& contributorsBand();

// A page's lines of largest contributors, one for each pathway ranked High or Very High, in the report's
// order, each with the pathway's short name: "P runoff: Soil P 34%, Fertiliser timing 21%, Slope 12%";
// the rest empty.
using ContributorLines = std::array<QString, 7>;

// The placeholders of the footer: "Date : %D" and "Page %p of %P".
inline constexpr const char* datePlaceholder = "%D";
inline constexpr const char* pagePlaceholder = "%p";
inline constexpr const char* pageCountPlaceholder = "%P";

// The font of a control: Liberation Sans (metric-compatible with the Arial the layout was drawn for),
// sized in twips so that it scales with the painter like every position.
QFont controlFont(const Control& control);

// The text a text box prints for a value as stored: numbers without trailing zeros (4, not 4.0).
QString columnText(const QVariant& value);

// The footer's "Date : " line: the long date format of the user's locale.
QString dateText(QDate date);

} // namespace report
