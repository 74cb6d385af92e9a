#include "reportviewer.h"

#include "report.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

ReportViewer::ReportViewer(std::unique_ptr<PagedDocument> document, QWidget* parent)
    : QPrintPreviewDialog(parent)
    , m_document(std::move(document))
{
    setObjectName(QStringLiteral("reportViewer"));
    setWindowTitle(m_document->title());
    setAttribute(Qt::WA_DeleteOnClose);

    // The document places everything from the paper's corner itself.
    QPrinter* paper = printer();
    paper->setDocName(m_document->title());
    paper->setPageSize(QPageSize(QPageSize::A4));
    paper->setPageOrientation(m_document->orientation());
    paper->setFullPage(true);
    const qreal margin = qreal(report::pageMargin) / twipsPerInch;
    paper->setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);

    m_savePdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save as PDF"), this);
    m_savePdf->setObjectName(QStringLiteral("actSavePdf"));
    m_savePdf->setToolTip(QStringLiteral("Save the %1 as a PDF file").arg(m_document->kind().toLower()));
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
    m_document->render(*target);
}

bool ReportViewer::saveAsPdf()
{
    return ::saveAsPdf(this, *m_document);
}
