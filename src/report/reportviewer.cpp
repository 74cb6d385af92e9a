#include "reportviewer.h"

#include "ui/filedialog.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

ReportViewer::ReportViewer(std::vector<paddock::Record> rows, QWidget* parent,
                           std::vector<report::ContributorLines> contributors)
    : QPrintPreviewDialog(parent)
    , m_rows(std::move(rows))
    , m_contributors(std::move(contributors))
{
    setObjectName(QStringLiteral("reportViewer"));
    setWindowTitle(QStringLiteral("Quorlan Report"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The renderer places every band from the paper's corner itself.
    QPrinter* paper = printer();
    paper->setDocName(QStringLiteral("Quorlan Report"));
    paper->setPageSize(QPageSize(QPageSize::A4));
    paper->setFullPage(true);
    const qreal margin = qreal(report::pageMargin) / twipsPerInch;
    paper->setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);

    m_savePdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save as PDF"), this);
    m_savePdf->setObjectName(QStringLiteral("actSavePdf"));
    m_savePdf->setToolTip(QStringLiteral("Save the report as a PDF file"));
    if (auto* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(m_savePdf);
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(m_savePdf)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
        addAction(m_savePdf);
    }
    connect(m_savePdf, &QAction::triggered, this, [this] { saveAsPdf(); });
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportViewer::paint);
}

QPrintPreviewWidget* ReportViewer::previewWidget() const
{
    return findChild<QPrintPreviewWidget*>();
}

void ReportViewer::paint(QPrinter* target)
{
    m_renderer.render(*target, m_rows, m_contributors);
}

bool ReportViewer::saveAsPdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString fileName = FileDialog::saveFileName(this, QStringLiteral("Save Report as PDF"),
                                                QDir(folder).filePath(QStringLiteral("Quorlan Report.pdf")),
                                                QStringLiteral("PDF files (*.pdf)"));
    if (fileName.isEmpty())
        return false;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    if (report::writePdf(fileName, m_rows, m_renderer.printDate(), m_contributors))
        return true;
    MessageBox::warning(this, QStringLiteral("The report could not be saved as %1. Check that the folder exists "
                                             "and that you may write to it.")
                                  .arg(QDir::toNativeSeparators(fileName)));
    return false;
}
