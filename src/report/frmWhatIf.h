#pragma once

#include "scoredassessment.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class RankingBox;

// "What if": a copy of the assessment in progress to change freely, with the wizard's lists grouped as
// its three question screens group them. Every change scores the copy at once, and the seven rankings
// stand beside the report's (current, what if, and an arrow where they differ). "Use these answers"
// makes the copy the assessment in progress; "Close" discards it. Nothing is saved here.
class frmWhatIf : public QDialog
{
    Q_OBJECT
public:
    frmWhatIf();

    // Starts over with a copy of `answers`, scored beside the report's results.
    void start(const ScoredAssessment& current, const Assessment& answers);

    const Assessment& answers() const { return m_trial; }
    const PathwayResults& results() const { return m_results; }

    // The list of a question, by Question.
    QComboBox* list(Question question) const { return m_lists[std::size_t(question)]; }
    RankingBox* currentBox(Pathway pathway) const { return m_current[std::size_t(pathway)]; }
    RankingBox* whatIfBox(Pathway pathway) const { return m_whatIf[std::size_t(pathway)]; }
    QLabel* arrow(Pathway pathway) const { return m_arrows[std::size_t(pathway)]; }

    QSlider* hsDistance;
    QLabel* lblDistance;
    QRadioButton* optColwell;
    QRadioButton* optOlsen;
    QRadioButton* optEffluentYes;
    QRadioButton* optEffluentNo;
    QSlider* hsCover;
    QLabel* lblCover;
    QRadioButton* optIrrigationYes;
    QRadioButton* optIrrigationNo;
    QPushButton* cmdUse;
    QPushButton* cmdClose;

Q_SIGNALS:
    // "Use these answers": the copy is to become the assessment in progress.
    void answersUsed(const Assessment& answers);

private:
    QGroupBox* landGroup();
    QGroupBox* nutrientGroup();
    QGroupBox* pastureGroup();
    QGroupBox* rankingsGroup();
    QComboBox* newList(Question question, const char* objectName);
    QRadioButton* newOption(const QString& text, const char* objectName, QButtonGroup* group);

    // Shows the copy in the controls without reacting to them.
    void showAnswers();
    void fillSoilPList();
    void showEffluentRows();
    // Scores the copy and shows its rankings beside the current ones.
    void recompute();

    ScoredAssessment m_report;
    Assessment m_trial;
    PathwayResults m_results;
    bool m_showing = false;

    std::array<QComboBox*, questionCount> m_lists{};
    std::array<QLabel*, questionCount> m_listLabels{};
    std::array<RankingBox*, 7> m_current{};
    std::array<RankingBox*, 7> m_whatIf{};
    std::array<QLabel*, 7> m_arrows{};
};
