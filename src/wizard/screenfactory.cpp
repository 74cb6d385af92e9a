#include "screenfactory.h"

#include "frmInfo.h"
#include "frminstruction.h"
#include "frmsummary.h"
#include "frmtitle.h"
#include "screens.h"
#include "statemap.h"
#include "store/frmLoadPaddock.h"

void registerScreens(Screens& screens)
{
    screens.setFactory(ScreenId::frmtitle, [] { return new frmtitle; });
    screens.setFactory(ScreenId::frminstruction, [] { return new frminstruction; });
    screens.setFactory(ScreenId::frmInfo, [] { return new frmInfo; });
    screens.setFactory(ScreenId::frmsummary, [] { return new frmsummary; });
    screens.setFactory(ScreenId::frmLoadPaddock, [] { return new frmLoadPaddock; });
    const std::pair<ScreenId, const char*> maps[] = {{ScreenId::frmWA, "WA"},   {ScreenId::frmSA, "SA"},
                                                     {ScreenId::frmTAS, "TAS"}, {ScreenId::frmNSW, "NSW"},
                                                     {ScreenId::frmVIC, "VIC"}, {ScreenId::frmQLD, "QLD"}};
    for (const auto& [id, key] : maps)
        screens.setFactory(id, [id = id, key = key] { return new StateMapScreen(id, QLatin1String(key)); });
}
