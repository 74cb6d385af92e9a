#pragma once

#include "store/paddockstore.h"

class frmReport;

// The two rows of a saved paddock, built from the wizard's windows as they stand: farmInfo holds the
// texts the user saw, farmCode the positions of the chosen entries. Position 0 (ID) stays empty.
struct PaddockRows
{
    store::PaddockRecord info;
    store::PaddockRecord code;
};

PaddockRows paddockRows(const frmReport& report);
