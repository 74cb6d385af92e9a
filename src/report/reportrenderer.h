#pragma once

#include "pageddocument.h"
#include "report.h"

#include <QDate>
#include <memory>
#include <span>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace report {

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
    void paintPage(QPainter& painter, const paddock::Record& row, int pageNumber, int pageCount) const;

    // Paints every row, one page each, on a paged device (printer, PDF writer) whose origin is the
    // paper's corner (printers: full-page mode). Returns false when painting could not begin.
    bool render(QPagedPaintDevice& device, std::span<const paddock::Record> rows) const;

private:
    struct Cached;
    void paintBand(QPainter& painter, const Band& band, QPointF origin, const paddock::Record* row, int pageNumber,
                   int pageCount) const;
    QString controlText(const Control& control, const paddock::Record* row, int pageNumber, int pageCount) const;

    QDate m_date;
    std::unique_ptr<Cached> m_cache;
};

// The printed report of the given rows, one page each, as the print viewer shows it.
class Document : public PagedDocument
{
public:
    explicit Document(std::vector<paddock::Record> rows, QDate printDate = QDate::currentDate());

    QString title() const override;
    QString kind() const override;
    QDate printDate() const override { return m_renderer.printDate(); }
    bool render(QPagedPaintDevice& device) const override;

private:
    std::vector<paddock::Record> m_rows;
    Renderer m_renderer;
};

// Writes the report as a PDF file on A4 paper. Returns false when the file cannot be written.
bool writePdf(const QString& fileName, std::span<const paddock::Record> rows,
              QDate printDate = QDate::currentDate());

} // namespace report
