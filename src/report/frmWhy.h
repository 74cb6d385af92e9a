#pragma once

#include "engine/explain.h"
#include "engine/lowering.h"
#include "scoredassessment.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class RankingBox;

// Why a pathway is ranked as it is: its score split into its source and transport parts and each
// factor's contribution (weight times code, and share of the score), largest first, each factor named
// by its question with its answer and its kind; and, for a High or Very High pathway, the smallest
// management changes that would lower its ranking, each of which opens in the What if window.
class frmWhy : public QDialog
{
    Q_OBJECT
public:
    frmWhy();

    // Explains the report's results, starting with one pathway.
    void explain(const ScoredAssessment& report, Pathway pathway);
    Pathway pathway() const;

    QComboBox* cboPathway;
    RankingBox* lblRanking;
    QLabel* lblSummary;
    QTreeWidget* treeContributions;
    QGroupBox* fraLower;
    QLabel* lblLower;
    QTreeWidget* treeProposals;
    QPushButton* cmdTryWhatIf;
    QPushButton* cmdClose;

    // The proposals listed for the pathway shown, in their order.
    const std::vector<LoweringProposal>& proposals() const;

Q_SIGNALS:
    // "Try in What if" on a proposal: the assessment with its changes made.
    void tryRequested(const Assessment& answers);

private:
    void showPathway();
    void showContributions(const PathwayExplanation& explanation);
    void showLowering(const LoweringSearch& search);
    void tryProposal();

    ScoredAssessment m_report;
    std::array<LoweringSearch, 7> m_searches;
};
