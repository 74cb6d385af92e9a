#pragma once

#include "questionscreen.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class Picture;
class StatusStrip;

// Pasture management: stocking rate, pasture type, ground cover and irrigation. "Go to Report"
// writes the three pasture codes and opens the report.
class frmdaily : public QuestionScreen
{
    Q_OBJECT
public:
    frmdaily();
    void loadSteps() override;

    QLabel* Label1;
    QLabel* Label8;
    Picture* Image2;
    QComboBox* cborate;
    QComboBox* cbodominant;
    QLabel* lblStatus;
    QScrollBar* hscover;
    QRadioButton* optyes;
    QRadioButton* optno;
    QLabel* lblirrigation;
    Picture* imgStockingrate;
    Picture* imgPasture;
    Picture* imgGroundCover;
    QPushButton* cmdback;
    QPushButton* cmdReport;
    StatusStrip* status;

private:
    // Choosing by the load steps: the label is written even when the option is already chosen.
    void chooseIrrigation(bool yes);
    void emptyAnswers();
    void showSaved(const Assessment& saved);
    void showAnswers(const Assessment& answers) override;
    void goToReport();
    void back();
};
