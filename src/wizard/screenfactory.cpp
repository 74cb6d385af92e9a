#include "screenfactory.h"

#include "frmtitle.h"
#include "screens.h"

void registerScreens(Screens& screens)
{
    screens.setFactory(ScreenId::frmtitle, [] { return new frmtitle; });
}
