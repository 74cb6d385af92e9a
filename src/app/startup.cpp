#include "wizard/startup.h"

#include "windowtable.h"
#include "ui/screens.h"

void startQuorlan()
{
    Screens& screens = Screens::instance();
    registerScreens(screens);
    screens.reset();
    screens.show(ScreenId::frmtitle);
}
