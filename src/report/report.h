#pragma once

#include "store/paddockstore.h"

#include <QDate>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <span>
#include <vector>

class QPainter;
class QPagedPaintDevice;

// The printed report `report`: one page per saved paddock. Its bands and controls are plain data in
// twips (1/1440 inch); one renderer paints them onto any paint device.
namespace report {

inline constexpr int twipsPerInch = 1440;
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

// Paints pages of the report. Layouts of the fixed labels are built once and reused on every page,
// and a small bounded cache keeps the layouts of recurring values; nothing is kept per page, so
// memory does not grow with the number of pages.
class Renderer
{
public:
    explicit Renderer(QDate printDate = QDate::currentDate());
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    QDate printDate() const { return m_date; }

    // Paints one page with `painter` active on any device whose origin is the paper's top-left
    // corner. Sets the painter to twips for the page and restores it afterwards.
    void paintPage(QPainter& painter, const store::PaddockRecord& row, int pageNumber, int pageCount) const;

    // Paints every row, one page each, on a paged device (printer, PDF writer) whose origin is the
    // paper's corner (printers: full-page mode). Returns false when painting could not begin.
    bool render(QPagedPaintDevice& device, std::span<const store::PaddockRecord> rows) const;

private:
    struct Cached;
    void paintBand(QPainter& painter, const Band& band, QPointF origin, const store::PaddockRecord* row, int pageNumber,
                   int pageCount) const;
    QString controlText(const Control& control, const store::PaddockRecord* row, int pageNumber, int pageCount) const;

    QDate m_date;
    std::unique_ptr<Cached> m_cache;
};

// Writes the report as a PDF file on A4 paper. Returns false when the file cannot be written.
bool writePdf(const QString& fileName, std::span<const store::PaddockRecord> rows,
              QDate printDate = QDate::currentDate());

} // namespace report
