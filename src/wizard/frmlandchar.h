#pragma once

#include "questionscreen.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class Picture;
class StatusStrip;

// Land Features: seven choice boxes and the proximity slider. "Next" writes the land answers into
// the assessment and leads to the nutrient management screen of the enterprise.
class frmlandchar : public QuestionScreen
{
    Q_OBJECT
public:
    frmlandchar();
    void loadSteps() override;

    QLabel* Label1;
    QLabel* Label7;
    Picture* Image2;
    QComboBox* cboslope;
    QComboBox* cboshape;
    QComboBox* cbowater;
    QComboBox* cborunoff;
    QLabel* lblStatus;
    QScrollBar* hsdistance;
    QComboBox* cbosoilchar;
    QComboBox* cbowatertable;
    QComboBox* cbosoilP;
    Picture* imgSlope;
    Picture* imgShape;
    Picture* ImgWaterArea;
    Picture* imgRunoff;
    Picture* imgWaterway;
    Picture* imgSoilprofiletype;
    Picture* imgwatertable;
    Picture* imgPBI;
    QPushButton* cmbback;
    QPushButton* cmdnext;
    StatusStrip* status;

private:
    void emptyAnswers();
    // Shows the answers of the saved paddock chosen on the Load Paddock window.
    void showSaved(const Assessment& saved);
    void showAnswers(const Assessment& answers) override { showSaved(answers); }
    void next();
    void back();
};
