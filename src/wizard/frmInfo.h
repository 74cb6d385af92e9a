#pragma once

#include "engine/answers.h"
#include "ui/screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Picture;
class StatusStrip;

// Farm Information: farm and paddock names, the enterprise, and the state picked on the map of
// Australia. It starts the loading of a saved paddock.
class frmInfo : public Screen
{
    Q_OBJECT
public:
    frmInfo();
    void loadSteps() override;

    // The enterprise whose option is selected; none when no option is.
    Enterprise enterprise() const;

    QLineEdit* txtfarm;
    QLineEdit* txtPaddock;
    QRadioButton* optbeef;
    QRadioButton* optsheep;
    QRadioButton* optdairy;
    QLabel* lblenterprise;
    QLabel* lblstatus;
    QPushButton* cmdNext;
    QPushButton* cmdLoadPaddock;
    Picture* imgWA;
    Picture* imgSA;
    Picture* imgTAS;
    Picture* imgNSW;
    Picture* imgVIC;
    Picture* imgQLD;
    Picture* imgNT;
    StatusStrip* status;

private:
    void stateClicked(ScreenId map, const QString& stateName);
    bool farmChecksPass();
    void next();
    void openLoadPaddock();
    void showSaved(const Assessment& saved);
    // Leaving forward: the names, the enterprise and the state go into the assessment in progress.
    void writeAnswers();
};
