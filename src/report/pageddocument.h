#pragma once

#include <QDate>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPdfWriter;
class QWidget;

// Pages that the print viewer shows and prints and that can be saved as PDF: the printed report of
// the saved paddocks, the farm overview. A document paints from the paper's top-left corner and keeps
// its own margins, so it looks the same on a printer (full-page mode), in the preview and in a PDF.
class PagedDocument
{
public:
    virtual ~PagedDocument() = default;

    // The viewer's caption, the printer's document name and the PDF's title ("Quorlan Report").
    virtual QString title() const = 0;
    // What the document is, for captions and messages: "Report", "Farm overview".
    virtual QString kind() const = 0;
    virtual QPageLayout::Orientation orientation() const { return QPageLayout::Portrait; }
    // The date the pages show.
    virtual QDate printDate() const = 0;
    // Paints every page on a paged device (printer, PDF writer) whose origin is the paper's corner.
    // False when painting could not begin.
    virtual bool render(QPagedPaintDevice& device) const = 0;
};

// A PDF writer set up for a document: A4 in the document's orientation, no margins of its own (the
// document places its margins), 1440 units to the inch.
void setUpPdfWriter(QPdfWriter& writer, const QString& title, QPageLayout::Orientation orientation);

// Where a file named after a title is offered first: the user's documents folder, with the characters
// that no file system takes in a name made blanks. `extension` includes its dot.
QString suggestedFilePath(const QString& title, const QString& extension);

// Writes the document as a PDF file. False when the file cannot be written.
bool writePdf(const PagedDocument& document, const QString& fileName);

// "Save as PDF": asks for a file name (the document's title in the user's documents folder) and writes
// the document there, telling the user when it cannot be written. False when cancelled or failed.
bool saveAsPdf(QWidget* parent, const PagedDocument& document);
