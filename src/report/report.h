#pragma once

#include "engine/paddockrecord.h"
#include "ui/units.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <span>

// The printed report `report`: one page per saved paddock. Its bands and controls are plain data in
// twips (1/1440 inch); the renderer (reportrenderer.h) paints them onto any paint device.
namespace report {

inline constexpr int reportWidth = 10461;
inline constexpr int pageMargin = 700;

enum class Kind { Label, TextBox, Line };

// One control of a band. A label prints `text`; a text box prints the farmInfo column `column` as
// stored; a line is drawn along the control's top edge.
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
