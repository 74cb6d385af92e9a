#include "startup.h"

#include "screenfactory.h"
#include "screens.h"

void startQuorlan()
{
    Screens& screens = Screens::instance();
    registerScreens(screens);
    screens.reset();
    screens.show(ScreenId::frmtitle);
}
