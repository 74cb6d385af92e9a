#include "reportviewer.h"

#include "ui/filedialog.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

ReportViewer::ReportViewer(std::vector<paddock::Record> rows, QWidget* parent)
    : QPrintPreviewDialog(parent)
    , m_rows(std::move(rows))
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
    m_savePdf->setToolTip(QStringLiteral("Save the report as a PDF file (Ctrl+S)"));
    m_savePdf->setShortcut(QKeySequence::Save);
    if (auto* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(m_savePdf);
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(m_savePdf)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        useKeyboard(toolbar);
    } else {
        addAction(m_savePdf);
    }
    connect(m_savePdf, &QAction::triggered, this, [this] { saveAsPdf(); });
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportViewer::paint);
}

// Tool bar buttons take no focus in Qt; here Tab reaches each of them, and the preview's own "Print"
// command answers Ctrl+P.
void ReportViewer::useKeyboard(QToolBar* toolbar)
{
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
        auto* zoom = qobject_cast<QComboBox*>(box->parentWidget());
        box->setAccessibleName(zoom ? QStringLiteral("Zoom") : QStringLiteral("Page"));
        if (zoom)
            zoom->setAccessibleName(box->accessibleName());
    }
    if (auto* more = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More tools"));
}

QPrintPreviewWidget* ReportViewer::previewWidget() const
{
    return findChild<QPrintPreviewWidget*>();
}

void ReportViewer::paint(QPrinter* target)
{
    m_renderer.render(*target, m_rows);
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
    if (report::writePdf(fileName, m_rows, m_renderer.printDate()))
        return true;
    MessageBox::warning(this, QStringLiteral("The report could not be saved as %1. Check that the folder exists "
                                             "and that you may write to it.")
                                  .arg(QDir::toNativeSeparators(fileName)));
    return false;
}
