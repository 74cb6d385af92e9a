#include "wizard/startup.h"

#include "ui/programstyle.h"
#include "windowtable.h"
#include "ui/screens.h"

void startQuorlan()
{
    installProgramStyle();
    Screens& screens = Screens::instance();
    registerScreens(screens);
    screens.reset();
    screens.show(ScreenId::frmtitle);
}
