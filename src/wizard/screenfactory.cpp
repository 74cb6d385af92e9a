#include "screenfactory.h"

#include "frmInfo.h"
#include "frminstruction.h"
#include "frmsummary.h"
#include "frmtitle.h"
#include "report/frmReport.h"
#include "screens.h"

void registerScreens(Screens& screens)
{
    screens.setFactory(ScreenId::frmtitle, [] { return new frmtitle; });
    screens.setFactory(ScreenId::frminstruction, [] { return new frminstruction; });
    screens.setFactory(ScreenId::frmInfo, [] { return new frmInfo; });
    screens.setFactory(ScreenId::frmsummary, [] { return new frmsummary; });
    screens.setFactory(ScreenId::frmReport, [] { return new frmReport; });
}
