#pragma once

#include "pageddocument.h"

#include <QPrintPreviewDialog>
#include <memory>

class QAction;
class QPrintPreviewWidget;
class QToolBar;

// The print viewer: Qt's print preview of a paged document (the printed report, the farm overview),
// from which the user prints, plus a "Save as PDF" command. Ctrl+P prints, Ctrl+S saves as PDF, and
// Tab reaches every button of the tool bar. It holds the document it shows, which holds its own data;
// it holds no store connection.
class ReportViewer : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    explicit ReportViewer(std::unique_ptr<PagedDocument> document, QWidget* parent = nullptr);

    QAction* savePdfAction() const { return m_savePdf; }
    // The preview's own "Print" command (Ctrl+P).
    QAction* printAction() const { return m_print; }
    QPrintPreviewWidget* previewWidget() const;
    const PagedDocument& document() const { return *m_document; }

    // Asks for a file name and writes the document there as PDF. False when cancelled or failed.
    bool saveAsPdf();

private:
    void paint(QPrinter* printer);
    void useKeyboard(QToolBar* toolbar);

    std::unique_ptr<PagedDocument> m_document;
    QAction* m_savePdf = nullptr;
    QAction* m_print = nullptr;
};
