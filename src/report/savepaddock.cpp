#include "savepaddock.h"

#include "ui/messagebox.h"

namespace saving {

namespace {

const QString savedMessage = QStringLiteral("The paddock is successfully saved!");
const QString notSavedMessage = QStringLiteral("The paddock information is NOT saved successfully!");

void reportSaved(QWidget* parent)
{
    MessageBox::information(parent, savedMessage);
}

// The failure, followed by the store's reason: read-only, in use, full, damaged and what to do.
void reportNotSaved(QWidget* parent, const QString& reason = QString())
{
    MessageBox::information(parent,
                            reason.isEmpty() ? notSavedMessage : notSavedMessage + QStringLiteral("\n\n") + reason,
                            MessageBox::Critical);
}

QString overwriteQuestion(const QString& farm, const QString& paddock)
{
    return QStringLiteral("The existing paddock ") + paddock + QStringLiteral("(Farm: ") + farm +
           QStringLiteral(") record will be overwritten, are you sure you want to proceed?");
}

QString changedMeanwhile(const QString& farm, const QString& paddock)
{
    return QStringLiteral("The paddock %1 (Farm: %2) has been changed in the store by another copy of Quorlan since "
                          "you loaded it.\n\nOverwrite those changes with this assessment, save this assessment as a "
                          "new paddock, or cancel?")
        .arg(paddock, farm);
}

QString deletedMeanwhile(const QString& farm, const QString& paddock, bool othersRemain)
{
    const QString what = QStringLiteral("The paddock %1 (Farm: %2) that you loaded has been deleted from the store by "
                                        "another copy of Quorlan since you loaded it.")
                             .arg(paddock, farm);
    if (othersRemain)
        return what + QStringLiteral(" Another paddock is saved under the same names.\n\nOverwrite that paddock with "
                                     "this assessment, save this assessment as a new paddock, or cancel?");
    return what + QStringLiteral("\n\nSave this assessment as a new paddock, or cancel?");
}

// Whether the rows being saved carry the names of the pair the assessment was loaded from.
bool savesOverLoaded(const paddock::Rows& rows, const std::optional<SavedPair>& loaded)
{
    return loaded && loaded->rows.code[paddock::colName].toString() == rows.code[paddock::colName].toString() &&
           loaded->rows.code[paddock::colPaddock].toString() == rows.code[paddock::colPaddock].toString();
}

// When the loaded pair is no longer as it was loaded, the user chooses: overwrite it all the same,
// save the assessment as a new paddock, or cancel.
void resolve(QWidget* parent, PaddockStore& store, const paddock::Rows& rows, std::optional<SavedPair>& loaded,
             const QString& question, bool canOverwrite)
{
    const int buttons = (canOverwrite ? MessageBox::Overwrite : 0) | MessageBox::SaveAsNew | MessageBox::Cancel;
    const MessageBox::Button answer = MessageBox::choose(parent, QStringLiteral("Warning"), question,
                                                         MessageBox::Warning, buttons, MessageBox::Cancel);
    const QString farm = rows.code[paddock::colName].toString();
    const QString paddockName = rows.code[paddock::colPaddock].toString();
    if (answer == MessageBox::Overwrite) {
        // The pair that bears the names now; if it went as well, the assessment is saved all the same.
        if (!store.overwrite(farm, paddockName, rows))
            store.add(rows);
        loaded = store.loadPair(farm, paddockName);
    } else if (answer == MessageBox::SaveAsNew) {
        store.add(rows);
    } else {
        return;
    }
    reportSaved(parent);
}

} // namespace

void saveThisPaddock(QWidget* parent, const paddock::Rows& rows, bool reloaded, std::optional<SavedPair>& loaded)
{
    const QString farm = rows.info[paddock::colName].toString();
    const QString paddockName = rows.info[paddock::colPaddock].toString();
    const bool overLoaded = reloaded && savesOverLoaded(rows, loaded);
    try {
        const std::unique_ptr<PaddockStore> store = store::open();
        if (reloaded && store->farmInfoExists(farm, paddockName)) {
            if (MessageBox::question(parent, QStringLiteral("Warning"), overwriteQuestion(farm, paddockName),
                                     MessageBox::Warning) != MessageBox::Yes)
                return;
            if (!overLoaded) {
                // A pair whose farmCode row has gone meanwhile stays as it was.
                if (store->overwrite(farm, paddockName, rows))
                    reportSaved(parent);
                else
                    reportNotSaved(parent);
                return;
            }
            PairVersion written;
            switch (store->overwritePair(loaded->version, rows, &written)) {
            case PairWrite::Done:
                loaded->version = written;
                loaded->rows = rows;
                reportSaved(parent);
                return;
            case PairWrite::Changed:
                resolve(parent, *store, rows, loaded, changedMeanwhile(farm, paddockName), true);
                return;
            case PairWrite::Gone:
                resolve(parent, *store, rows, loaded, deletedMeanwhile(farm, paddockName, true), true);
                return;
            }
        }
        if (overLoaded && loaded->version.infoId != 0) {
            // Its farmInfo row was there when it was loaded and is gone now: another copy deleted it.
            resolve(parent, *store, rows, loaded, deletedMeanwhile(farm, paddockName, false), false);
            return;
        }
        store->add(rows);
        reportSaved(parent);
    } catch (const StoreError& error) {
        reportNotSaved(parent, error.message());
    }
}

void addPaddock(QWidget* parent, const paddock::Rows& rows)
{
    try {
        store::open()->add(rows);
        reportSaved(parent);
    } catch (const StoreError& error) {
        reportNotSaved(parent, error.message());
    }
}

} // namespace saving
