#pragma once

#include <QString>

// The assessment in progress: who and where, one factor code per answer, and the values derived
// from them before scoring. Codes are on the doubling scale 1, 2, 4, 8 (0 adds nothing).
struct PaddockAssessment
{
    // Identification
    QString farm;
    QString paddock;
    QString enterprise;
    QString state;
    QString region;
    qint16 regionNo = 0;
    bool irrigation = false;

    // Land features
    qint16 slope = 0;
    qint16 shape = 0;
    qint16 waterlogged = 0;
    qint16 feature = 0;
    qint16 distance = 0;
    qint16 soil = 0;
    qint16 groundwater = 0;
    qint16 pbi = 0;

    // Nutrient management
    qint16 spt = 0;
    qint16 prate = 0;
    qint16 nrate = 0;
    qint16 hotspot = 0;
    qint16 timing = 0;
    qint16 effluentrate = 0;
    qint16 effluenttiming = 0;

    // Pasture management
    qint16 rate = 0;
    qint16 dominant = 0;
    qint16 cover = 0;

    // Derived by deriveAssessment
    qint16 surplusBase = 0;
    double rainfall = 0;
    qint16 pbiInverse = 0;
    qint16 soilInverse = 0;
    double nSourceRate = 0;
    double pSourceRate = 0;
};

// The surplus water score of a region (1..29); 0 for any other number.
qint16 regionSurplusWater(int regionNo);

// Fills the derived values from scratch; called each time the report opens.
void deriveAssessment(PaddockAssessment& assessment);
