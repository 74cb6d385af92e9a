#pragma once

#include "reportrenderer.h"

#include <QPrintPreviewDialog>
#include <vector>

class QAction;
class QPrintPreviewWidget;
class QToolBar;

// The viewer of the printed report: Qt's print preview, from which the user prints, plus a
// "Save as PDF" command. Ctrl+P prints, Ctrl+S saves as PDF, and Tab reaches every button of the
// tool bar. It holds the rows it shows; it holds no store connection.
class ReportViewer : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    ReportViewer(std::vector<paddock::Record> rows, QWidget* parent = nullptr);

    QAction* savePdfAction() const { return m_savePdf; }
    // The preview's own "Print" command (Ctrl+P).
    QAction* printAction() const { return m_print; }
    QPrintPreviewWidget* previewWidget() const;
    const report::Renderer& renderer() const { return m_renderer; }

    // Asks for a file name and writes the report there as PDF. False when cancelled or failed.
    bool saveAsPdf();

private:
    void paint(QPrinter* printer);
    void useKeyboard(QToolBar* toolbar);

    std::vector<paddock::Record> m_rows;
    report::Renderer m_renderer;
    QAction* m_savePdf = nullptr;
    QAction* m_print = nullptr;
};
