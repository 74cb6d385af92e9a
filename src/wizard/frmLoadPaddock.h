#pragma once

#include "store/paddockstore.h"
#include "ui/screens.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class StoreError;

// What became of a request to load a saved paddock.
enum class LoadOutcome {
    Loaded, // the wizard now shows the paddock
    Gone,   // the paddock is no longer in the store; the user was told
    Failed, // the store could not be read; the user was told why
};

// "Load" of the Load Paddock window, for every window that opens a saved paddock: records the farm and
// paddock as the chosen ones, reads the paddock's first farmCode row, raises the reload flags, hides
// the Load Paddock window, discards the wizard screens and shows Farm Information filled from the
// paddock, with its "Next" button. Messages are shown over `parent`; nothing changes unless Loaded.
LoadOutcome loadSavedPaddock(QWidget* parent, const QString& farm, const QString& paddock);

// Load Paddock: lists the saved paddocks farm by farm, reloads one into the wizard or deletes it.
// The chosen names live in the wizard state (farm, paddock) so that they outlive the window.
// "Load" only hides the window; "Close" unloads it, and the next opening checks the store again.
// "Undo delete" puts back every paddock deleted since the window was opened.
class frmLoadPaddock : public QDialog, public Loadable
{
    Q_OBJECT
public:
    frmLoadPaddock();
    ~frmLoadPaddock() override;
    // Opening: the store check, a fresh farm list, and nothing chosen.
    void loadSteps() override;

    QLabel* Label1;
    QComboBox* cboFarm;
    QLabel* Label2;
    QListWidget* LstPaddock;
    QPushButton* cmdLoad;
    QPushButton* cmdDel;
    QPushButton* cmdReset;
    QPushButton* cmdClose;
    QPushButton* cmdOverview;
    QPushButton* cmdUndo;

private:
    void farmChosen();
    void load();
    void remove();
    void reset();
    void closeWindow();
    void showOverview();
    void undoDelete();

    void checkStore();
    QString selectedPaddock() const;
    void tell(const QString& text);
    void report(const StoreError& error);
    WizardState& state();

    bool m_typingEnds = false;
    // The pairs of the farm's paddock list, as it was read when the farm was chosen.
    std::vector<SavedPair> m_listed;
    // The paddocks deleted while the window is open, oldest first, as the store handed them back.
    std::vector<RemovedPaddock> m_removed;
};
