#pragma once

#include "ui/screen.h"

class QPushButton;

// How to use the tool, with the way into the wizard.
class frminstruction : public Screen
{
    Q_OBJECT
public:
    frminstruction();

    QPushButton* cmdstart;

private:
    void startProgram();
};
