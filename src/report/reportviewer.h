#pragma once

#include "reportrenderer.h"

#include <QPrintPreviewDialog>
#include <vector>

class QAction;
class QPrintPreviewWidget;

// The viewer of the printed report: Qt's print preview, from which the user prints, plus a
// "Save as PDF" command. It holds the rows it shows; it holds no store connection.
class ReportViewer : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    ReportViewer(std::vector<paddock::Record> rows, QWidget* parent = nullptr,
                 std::vector<report::ContributorLines> contributors = {});

    QAction* savePdfAction() const { return m_savePdf; }
    QPrintPreviewWidget* previewWidget() const;
    const report::Renderer& renderer() const { return m_renderer; }

    // Asks for a file name and writes the report there as PDF. False when cancelled or failed.
    bool saveAsPdf();

private:
    void paint(QPrinter* printer);

    std::vector<paddock::Record> m_rows;
    std::vector<report::ContributorLines> m_contributors;
    report::Renderer m_renderer;
    QAction* m_savePdf = nullptr;
};
