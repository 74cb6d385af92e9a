#pragma once

#include "screen.h"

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

    // "Beef", "Sheep" or "Dairy" selected: the wizard's branch to the beef and sheep screen.
    bool beefOrSheep() const;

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
    void reloadFromStore();
};
