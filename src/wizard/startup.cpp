/*
 * Installs the program style, registers the screens with the registry, resets it and shows the
 * title screen.
 */
#include "startup.h"

#include "programstyle.h"
#include "screenfactory.h"
#include "screens.h"

void startQuorlan()
{
    installProgramStyle();
    Screens& screens = Screens::instance();
    registerScreens(screens);
    screens.reset();
    screens.show(ScreenId::frmtitle);
}
