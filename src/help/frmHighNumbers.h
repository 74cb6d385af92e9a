#pragma once

#include "ui/screen.h"

class QLabel;
class QScrollBar;

// Ways to lower the risk of P and N loss, on three pages turned with a vertical scroll bar.
class frmHighNumbers : public Screen
{
    Q_OBJECT
public:
    frmHighNumbers();

    // Shows the first page.
    void loadSteps() override;

    QLabel* lblHeading;
    QScrollBar* VScroll1;
    QWidget* fraPage1;
    QWidget* fraPage2;
    QWidget* fraPage3;

private:
    void turnTo(int page);
};
