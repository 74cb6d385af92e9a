#include "savepaddock.h"

#include "store/paddockstore.h"
#include "ui/messagebox.h"

namespace saving {

namespace {

const QString savedMessage = QStringLiteral("The paddock is successfully saved!");
const QString notSavedMessage = QStringLiteral("The paddock information is NOT saved successfully!");

void reportSaved(QWidget* parent, bool saved)
{
    if (saved)
        MessageBox::information(parent, savedMessage);
    else
        MessageBox::information(parent, notSavedMessage, MessageBox::Critical);
}

QString overwriteQuestion(const QString& farm, const QString& paddock)
{
    return QStringLiteral("The existing paddock ") + paddock + QStringLiteral("(Farm: ") + farm +
           QStringLiteral(") record will be overwritten, are you sure you want to proceed?");
}

} // namespace

void saveThisPaddock(QWidget* parent, const paddock::Rows& rows, bool reloaded)
{
    const QString farm = rows.info[paddock::colName].toString();
    const QString paddockName = rows.info[paddock::colPaddock].toString();
    bool saved = false;
    try {
        const std::unique_ptr<PaddockStore> store = store::open();
        if (reloaded && store->farmInfoExists(farm, paddockName)) {
            if (MessageBox::question(parent, QStringLiteral("Warning"), overwriteQuestion(farm, paddockName),
                                     MessageBox::Warning) != MessageBox::Yes)
                return;
            // A pair whose farmCode row has gone meanwhile stays as it was.
            saved = store->overwrite(farm, paddockName, rows);
        } else {
            store->add(rows);
            saved = true;
        }
    } catch (const StoreError&) {
        saved = false;
    }
    reportSaved(parent, saved);
}

void addPaddock(QWidget* parent, const paddock::Rows& rows)
{
    bool saved = false;
    try {
        store::open()->add(rows);
        saved = true;
    } catch (const StoreError&) {
        saved = false;
    }
    reportSaved(parent, saved);
}

} // namespace saving
