#pragma once

#include "questionscreen.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class Picture;
class StatusStrip;

// What sets the dairy screen apart from the beef and sheep screen: the P rate list (its fourth entry
// is written differently) and the effluent words follow from the enterprise the screen serves.
struct NutrientDesign
{
    ScreenId id;
    Enterprise enterprise;         // the enterprise whose words and lists the screen shows
    bool WizardState::*reloadFlag; // chkLoadDairy or chkLoadBeef
    NutrientScreenState WizardState::*screenState;
};

// Nutrient management: soil P test (Colwell or Olsen list), fertiliser P and N rates, hotspots,
// fertiliser timing and, when effluent is applied, effluent rate and timing. One design serves the
// dairy screen and the beef and sheep screen.
class NutrientScreen : public QuestionScreen
{
    Q_OBJECT
public:
    explicit NutrientScreen(const NutrientDesign& design);
    void loadSteps() override;

    QLabel* Label1;
    QLabel* Label8;
    Picture* Image2;
    QRadioButton* optColwell;
    QRadioButton* optOlsen;
    QComboBox* cbosoilP;
    QComboBox* cboPrate;
    QComboBox* cboNrate;
    QComboBox* cbohotspot;
    QComboBox* cbotiming;
    QLabel* Label3;
    QFrame* fraEffluent;
    QRadioButton* optYes;
    QRadioButton* optNo;
    QLabel* Label4;
    QComboBox* cboeffluentA;
    QLabel* Label11;
    QComboBox* cboeffluentB;
    QLabel* lblspttype;
    QLabel* lbleffluent;
    Picture* imgSPT;
    Picture* imgPrate;
    Picture* imgNrate;
    Picture* imgHotspot;
    Picture* imgTiming;
    Picture* imgEffluent;
    Picture* imgEffluentRate;
    Picture* imgEffluentMethod;
    QPushButton* cmdback;
    QPushButton* cmdnext;
    StatusStrip* status;

private:
    NutrientScreenState& screenState();
    // Choosing by the load steps: the refill runs even when the option is already chosen.
    void chooseTest(bool olsen);
    void chooseEffluent(bool yes);
    // What choosing an option does, by the user or by the load steps.
    void testChosen(bool olsen);
    void effluentChosen(bool yes);
    void noTestChosen();
    void emptyAnswers();
    void showSaved(const Assessment& saved);
    void showAnswers(const Assessment& answers) override;
    void next();
    void back();
    void openEffluentHelp();

    NutrientDesign m_design;
    SoilTest m_soilTest = SoilTest::None; // the kind of test last chosen
};

class frmdairyfactor : public NutrientScreen
{
public:
    frmdairyfactor();
};

class frmbeefsheep : public NutrientScreen
{
public:
    frmbeefsheep();
};
