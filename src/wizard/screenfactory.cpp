#include "screenfactory.h"

#include "frmInfo.h"
#include "frminstruction.h"
#include "frmsummary.h"
#include "frmtitle.h"
#include "report/frmHighNumbers.h"
#include "report/frmShowInstruction.h"
#include "report/frmTip.h"
#include "report/helpnote.h"
#include "screens.h"

void registerScreens(Screens& screens)
{
    screens.setFactory(ScreenId::frmtitle, [] { return new frmtitle; });
    screens.setFactory(ScreenId::frminstruction, [] { return new frminstruction; });
    screens.setFactory(ScreenId::frmInfo, [] { return new frmInfo; });
    screens.setFactory(ScreenId::frmsummary, [] { return new frmsummary; });
    screens.setFactory(ScreenId::frmShowInstruction, [] { return new frmShowInstruction; });
    screens.setFactory(ScreenId::frmTip, [] { return new frmTip; });
    screens.setFactory(ScreenId::frmHighNumbers, [] { return new frmHighNumbers; });
    screens.setFactory(ScreenId::frmScoreHelp, [] { return new frmScoreHelp; });
    screens.setFactory(ScreenId::frmEffluentApply, [] { return new frmEffluentApply; });
}
