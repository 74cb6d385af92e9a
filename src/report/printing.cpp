/*
 * Opens the print preview of all saved paddocks once the user confirms saving, reading the report
 * rows from the store and stopping with a message when the store cannot be read or holds no
 * paddock.
 */
#include "printing.h"

#include "reportrenderer.h"
#include "reportviewer.h"
#include "store/paddockstore.h"
#include "ui/messagebox.h"

void printSavedPaddocks(QWidget* parent)
{
    if (MessageBox::question(parent, QStringLiteral("Alert Message"), QStringLiteral("Have you saved the paddock?"),
                             MessageBox::Information) != MessageBox::Yes)
        return;

    // The rows are read and the store given up before the viewer opens; the viewer keeps only the rows.
    std::vector<paddock::Record> rows;
    // A StoreError from opening or reading the store ends here with its message shown, and no
    // viewer opens.
    try {
        rows = store::open()->reportRows();
    } catch (const StoreError& error) {
        MessageBox::warning(parent, QStringLiteral("The report cannot be printed because the paddock store cannot "
                                                   "be read.\n\n%1")
                                        .arg(error.message()));
        return;
    }
    if (rows.empty()) {
        MessageBox::information(parent, QStringLiteral("There is no saved paddock to print. Save the paddock "
                                                       "first, then print the report."));
        return;
    }
    // The document takes the rows by move, so the local vector is not used afterwards.
    auto* viewer = new ReportViewer(std::make_unique<report::Document>(std::move(rows)), parent);
    viewer->open();
}
