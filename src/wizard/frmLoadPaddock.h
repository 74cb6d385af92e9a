#pragma once

#include "store/paddockstore.h"
#include "ui/screens.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class StoreError;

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
    QPushButton* cmdUndo;

private:
    void farmChosen();
    void load();
    void remove();
    void reset();
    void closeWindow();
    void undoDelete();

    void checkStore();
    QString selectedPaddock() const;
    void tell(const QString& text);
    void report(const StoreError& error);
    WizardState& state();

    bool m_typingEnds = false;
    // The paddocks deleted while the window is open, oldest first, as the store handed them back.
    std::vector<RemovedPaddock> m_removed;
};
