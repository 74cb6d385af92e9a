#pragma once

#include "engine/calculation.h"
#include "engine/paddockrecord.h"
#include "ui/screen.h"

#include <QLabel>

class QAction;
class QMenu;
class QPushButton;
class ResultsView;

// The report: computes the seven pathway results of the assessment in progress when it loads and
// shows their rankings, scores and high-risk factors. The paddock is saved and printed from here.
class frmReport : public Screen
{
    Q_OBJECT
public:
    frmReport();
    void loadSteps() override;

    // The last calculation, as shown: the assessment as scored (codes and derived values) and the
    // seven results.
    const PaddockAssessment& scored() const { return m_scored; }
    const PathwayResults& results() const { return m_results; }
    ResultsView* resultsView() const { return Frame2; }

    QLabel* Label31;
    QLabel* Label1;
    QLabel* lblname;
    QLabel* Label3;
    QLabel* lblpaddock;
    QLabel* Label5;
    QLabel* lblregion;
    QLabel* Label7;
    QPushButton* cmdSave;
    QPushButton* cmdPrint;
    ResultsView* Frame2;
    QPushButton* cmdHighNum;
    QPushButton* cmdBack;
    QPushButton* cmdfinish;
    QPushButton* cmdRestart;

    QMenu* btnfunc;
    QAction* menuInstruct;
    QAction* btnBack;
    QAction* btnsave;
    QAction* btnrestart;
    QAction* btnprint;
    QAction* btnexit;
    // Beyond the report's own menus: the farm overview of the farm shown.
    QMenu* menuFarm;
    QAction* menuFarmOverview;

    void setVisible(bool visible) override;

private:
    void buildTop();
    void buildBottom();
    void buildMenus();

    void clearReport();
    void abandonOpening(const QString& explanation);

    void back();
    void startAgain();
    void startAgainAtTitle();
    void unloadWizard();
    void clearReloadFlags();
    void showReasons(Pathway pathway);
    // The two rows that save the assessment with the results shown.
    paddock::Rows rowsToSave() const;

    PaddockAssessment m_scored;
    PathwayResults m_results;
    // Set when the opening failed: the window is being discarded and must not appear.
    bool m_discarded = false;
};
