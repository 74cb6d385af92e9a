/*
 * Shows a PagedDocument in Qt's print preview dialog and adds a "Save as PDF" command. The
 * constructor sets the dialog's printer to A4 in the document's orientation, full-page, with the
 * report's margin. It then connects paintRequested to paint, which hands that printer to the
 * document's render, so the preview draws its pages through the document. useKeyboard runs only
 * when the dialog's tool bar is found. The dialog deletes itself when closed, and the document it
 * owns goes with it.
 */
#include "reportviewer.h"

#include "report.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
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
    // With WA_DeleteOnClose, closing the dialog destroys it, and m_document, which owns the
    // document, is destroyed with it.
    setAttribute(Qt::WA_DeleteOnClose);

    // The document places everything from the paper's corner itself.
    QPrinter* paper = printer();
    paper->setDocName(m_document->title());
    paper->setPageSize(QPageSize(QPageSize::A4));
    paper->setPageOrientation(m_document->orientation());
    // Full-page mode puts the device origin at the paper's corner, which the document's render
    // expects because it adds the page margin itself. The margin is converted from twips to inches
    // for setPageMargins.
    paper->setFullPage(true);
    const qreal margin = qreal(report::pageMargin) / twipsPerInch;
    paper->setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);

    m_savePdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save as PDF"), this);
    m_savePdf->setObjectName(QStringLiteral("actSavePdf"));
    m_savePdf->setToolTip(QStringLiteral("Save the %1 as a PDF file (Ctrl+S)").arg(m_document->kind().toLower()));
    m_savePdf->setShortcut(QKeySequence::Save);
    // Without a tool bar the action is added to the dialog, so Ctrl+S still works but there is no
    // button. useKeyboard is then skipped, so m_print stays null.
    if (auto* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(m_savePdf);
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(m_savePdf)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        useKeyboard(toolbar);
    } else {
        addAction(m_savePdf);
    }
    // The lambda discards saveAsPdf's result.
    connect(m_savePdf, &QAction::triggered, this, [this] { saveAsPdf(); });
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportViewer::paint);
}

// Tool bar buttons take no focus in Qt; here Tab reaches each of them, and the preview's own "Print"
// command answers Ctrl+P.
void ReportViewer::useKeyboard(QToolBar* toolbar)
{
    // The built-in Print action is found by its translated text. If no action's text matches,
    // m_print stays null and Ctrl+P is not assigned.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : toolbar->actions()) {
        if (action->text() == printText) {
            m_print = action;
            m_print->setShortcut(QKeySequence::Print);
            m_print->setToolTip(printText + QStringLiteral(" (Ctrl+P)"));
        }
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);
    }
    // The preview's page number and zoom boxes, and the button that shows the tools the bar has no room
    // for, come without names.
    for (QLineEdit* box : toolbar->findChildren<QLineEdit*>()) {
        // A line edit whose parent is a combo box is taken as the zoom box; any other line edit is
        // named "Page".
        auto* zoom = qobject_cast<QComboBox*>(box->parentWidget());
        box->setAccessibleName(zoom ? QStringLiteral("Zoom") : QStringLiteral("Page"));
        if (zoom)
            zoom->setAccessibleName(box->accessibleName());
    }
    // "qt_toolbar_ext_button" is the object name Qt gives the tool bar's overflow button.
    if (auto* more = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More tools"));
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
    // The leading :: calls the free function saveAsPdf, not this member, which would call itself.
    return ::saveAsPdf(this, *m_document);
}
