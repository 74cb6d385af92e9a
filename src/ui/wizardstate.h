#pragma once

#include "engine/answers.h"
#include "store/paddockstore.h"

#include <QString>

// Screen variables that outlive the unloading of their screens: the assessment in progress, the
// outcome of each screen's last answer test, the reload flags, and the paddock chosen on the Load
// Paddock window.

struct NutrientScreenState
{
    bool nextform = false;
    bool olsenTest = false;
};

struct WizardState
{
    // The assessment in progress: each screen writes its answers here when the user leaves it forward.
    Assessment assessment;
    // The saved paddock chosen on the Load Paddock window, as saved: what a screen whose reload flag
    // is set shows when it loads.
    Assessment saved;
    // The pair it was loaded from, as it was read: its rows, to keep what the wizard cannot show, and
    // its version, so that saving over it notices a change made meanwhile by another copy.
    std::optional<SavedPair> loaded;

    bool landNextform = false;       // frmlandchar
    NutrientScreenState dairy;       // frmdairyfactor
    NutrientScreenState beefSheep;   // frmbeefsheep
    bool pastureNextform = false;    // frmdaily

    // Reload flags
    bool chkLoad = false;       // frmInfo
    bool chkLoadLand = false;   // frmlandchar
    bool chkLoadDairy = false;  // frmdairyfactor
    bool chkLoadBeef = false;   // frmbeefsheep
    bool chkLoadDaily = false;  // frmdaily
    bool chkLoadReport = false; // frmReport

    // frmLoadPaddock's public farm and paddock
    QString farm;
    QString paddock;
};
