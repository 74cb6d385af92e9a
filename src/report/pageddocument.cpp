/*
 * Offers PDF export for any PagedDocument: a suggested file path in the documents folder, a writer
 * set up so one unit is a twip, and a save flow that asks for a name, completes its extension,
 * renders, and warns on failure.
 */
#include "pageddocument.h"

#include "ui/filedialog.h"
#include "ui/messagebox.h"
#include "ui/units.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>

QString suggestedFilePath(const QString& title, const QString& extension)
{
    // Backslash, slash, the characters :*?"<>| and control codes each become a blank, and
    // simplified() then trims and collapses runs, so "Farm: A/B" becomes "Farm A B".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = title;
    name.replace(unsafe, QStringLiteral(" "));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(name.simplified() + extension);
}

void setUpPdfWriter(QPdfWriter& writer, const QString& title, QPageLayout::Orientation orientation)
{
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Quorlan"));
    // A resolution of twipsPerInch makes each device unit a twip, the unit the report's layout is
    // written in.
    writer.setResolution(twipsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0)));
}

bool writePdf(const PagedDocument& document, const QString& fileName)
{
    QPdfWriter writer(fileName);
    setUpPdfWriter(writer, document.title(), document.orientation());
    return document.render(writer);
}

bool saveAsPdf(QWidget* parent, const PagedDocument& document)
{
    QString fileName = FileDialog::saveFileName(parent, QStringLiteral("Save %1 as PDF").arg(document.kind()),
                                                suggestedFilePath(document.title(), QStringLiteral(".pdf")),
                                                QStringLiteral("PDF files (*.pdf)"));
    if (fileName.isEmpty())
        return false;
    // Only a name with no suffix gets ".pdf": "farm" becomes "farm.pdf", while "farm.v2" has the
    // suffix "v2" and stays as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    if (writePdf(document, fileName))
        return true;
    MessageBox::warning(parent, QStringLiteral("The %1 could not be saved as %2. Check that the folder exists and "
                                               "that you may write to it.")
                                    .arg(document.kind().toLower(), QDir::toNativeSeparators(fileName)));
    return false;
}
