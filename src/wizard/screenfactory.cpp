/*
 * Registers a factory for each screen id, so a screen is built only when the screen collection
 * asks for one. Each factory returns a new instance for the caller to own. The six state map
 * screens share one class and differ only by their id and the state key given at construction.
 */
#include "screenfactory.h"

#include "frmInfo.h"
#include "frmdaily.h"
#include "frminstruction.h"
#include "frmlandchar.h"
#include "frmsummary.h"
#include "frmtitle.h"
#include "nutrientscreen.h"
#include "report/frmHighNumbers.h"
#include "report/frmReport.h"
#include "report/frmShowInstruction.h"
#include "report/frmTip.h"
#include "report/helpnote.h"
#include "screens.h"
#include "statemap.h"
#include "store/frmLoadPaddock.h"

void registerScreens(Screens& screens)
{
    screens.setFactory(ScreenId::frmtitle, [] { return new frmtitle; });
    screens.setFactory(ScreenId::frminstruction, [] { return new frminstruction; });
    screens.setFactory(ScreenId::frmInfo, [] { return new frmInfo; });
    screens.setFactory(ScreenId::frmsummary, [] { return new frmsummary; });
    screens.setFactory(ScreenId::frmReport, [] { return new frmReport; });
    screens.setFactory(ScreenId::frmlandchar, [] { return new frmlandchar; });
    // The dairy and the beef and sheep screens are separate subclasses of one nutrient screen,
    // each built for its own id.
    screens.setFactory(ScreenId::frmdairyfactor, [] { return new frmdairyfactor; });
    screens.setFactory(ScreenId::frmbeefsheep, [] { return new frmbeefsheep; });
    screens.setFactory(ScreenId::frmdaily, [] { return new frmdaily; });
    screens.setFactory(ScreenId::frmLoadPaddock, [] { return new frmLoadPaddock; });
    // The keys are string literals with static storage, so the pointers copied into the factories
    // below stay valid for the whole run.
    const std::pair<ScreenId, const char*> maps[] = {{ScreenId::frmWA, "WA"},   {ScreenId::frmSA, "SA"},
                                                     {ScreenId::frmTAS, "TAS"}, {ScreenId::frmNSW, "NSW"},
                                                     {ScreenId::frmVIC, "VIC"}, {ScreenId::frmQLD, "QLD"}};
    for (const auto& [id, key] : maps)
        screens.setFactory(id, [id = id, key = key] { return new StateMapScreen(id, QLatin1String(key)); });
    screens.setFactory(ScreenId::frmShowInstruction, [] { return new frmShowInstruction; });
    screens.setFactory(ScreenId::frmTip, [] { return new frmTip; });
    screens.setFactory(ScreenId::frmHighNumbers, [] { return new frmHighNumbers; });
    screens.setFactory(ScreenId::frmScoreHelp, [] { return new frmScoreHelp; });
    screens.setFactory(ScreenId::frmEffluentApply, [] { return new frmEffluentApply; });
}
