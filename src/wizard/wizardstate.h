#pragma once

#include "engine/assessment.h"

#include <QString>

// Screen variables that outlive the unloading of their screens: factor codes, the outcome of the
// last answer test, the reload flags, and the paddock chosen on the Load Paddock window.

struct LandCodes
{
    qint16 slope = 0, shape = 0, waterlogged = 0, feature = 0, distance = 0, soil = 0, groundwater = 0, pbi = 0;
    bool nextform = false;
};

struct NutrientCodes
{
    qint16 spt = 0, prate = 0, nrate = 0, hotspot = 0, timing = 0, effluentrate = 0, effluenttiming = 0;
    bool nextform = false;
    bool olsenTest = false;
};

struct PastureCodes
{
    qint16 rate = 0, dominant = 0, cover = 0;
    bool nextform = false;
};

struct WizardState
{
    LandCodes land;          // frmlandchar
    NutrientCodes dairy;     // frmdairyfactor
    NutrientCodes beefSheep; // frmbeefsheep
    PastureCodes pasture;    // frmdaily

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
