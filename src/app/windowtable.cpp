/*
 * Fills the screen registry with one factory per ScreenId, so each window is built only when the
 * registry calls its factory. The six state screens share the StateMapScreen class and differ only
 * in the state key they are given. After the table, the help-page and farm-overview openers are
 * handed to the hook setters, so windows reach those layers through the hooks.
 */
#include "windowtable.h"

#include "help/frmHighNumbers.h"
#include "help/frmShowInstruction.h"
#include "help/frmTip.h"
#include "help/help.h"
#include "help/helpnote.h"
#include "overview/frmFarmOverview.h"
#include "report/frmReport.h"
#include "ui/helphook.h"
#include "ui/overviewhook.h"
#include "ui/screens.h"
#include "wizard/frmInfo.h"
#include "wizard/frmLoadPaddock.h"
#include "wizard/frmdaily.h"
#include "wizard/frminstruction.h"
#include "wizard/frmlandchar.h"
#include "wizard/frmsummary.h"
#include "wizard/frmtitle.h"
#include "wizard/nutrientscreen.h"
#include "wizard/statemap.h"

namespace {

// A captureless lambda that builds a default-constructed Window each time it is called.
template <class Window> Screens::Factory make()
{
    return [] { return new Window; };
}

// The key is a string literal pointer captured by value. Literals last for the whole program, so
// the pointer stays valid whenever the factory runs later.
Screens::Factory stateMap(ScreenId id, const char* key)
{
    return [id, key] { return new StateMapScreen(id, QLatin1String(key)); };
}

} // namespace

void registerScreens(Screens& screens)
{
    const std::pair<ScreenId, Screens::Factory> table[] = {
        {ScreenId::frmtitle, make<frmtitle>()},
        {ScreenId::frminstruction, make<frminstruction>()},
        {ScreenId::frmInfo, make<frmInfo>()},
        {ScreenId::frmWA, stateMap(ScreenId::frmWA, "WA")},
        {ScreenId::frmSA, stateMap(ScreenId::frmSA, "SA")},
        {ScreenId::frmTAS, stateMap(ScreenId::frmTAS, "TAS")},
        {ScreenId::frmNSW, stateMap(ScreenId::frmNSW, "NSW")},
        {ScreenId::frmVIC, stateMap(ScreenId::frmVIC, "VIC")},
        {ScreenId::frmQLD, stateMap(ScreenId::frmQLD, "QLD")},
        {ScreenId::frmlandchar, make<frmlandchar>()},
        {ScreenId::frmdairyfactor, make<frmdairyfactor>()},
        {ScreenId::frmbeefsheep, make<frmbeefsheep>()},
        {ScreenId::frmdaily, make<frmdaily>()},
        {ScreenId::frmReport, make<frmReport>()},
        {ScreenId::frmsummary, make<frmsummary>()},
        {ScreenId::frmShowInstruction, make<frmShowInstruction>()},
        {ScreenId::frmLoadPaddock, make<frmLoadPaddock>()},
        {ScreenId::frmTip, make<frmTip>()},
        {ScreenId::frmHighNumbers, make<frmHighNumbers>()},
        {ScreenId::frmScoreHelp, make<frmScoreHelp>()},
        {ScreenId::frmEffluentApply, make<frmEffluentApply>()},
        {ScreenId::frmFarmOverview, make<frmFarmOverview>()},
    };
    for (const auto& [id, factory] : table)
        screens.setFactory(id, factory);
    setHelpPageOpener(showHelpPage);
    setFarmOverviewOpener(showFarmOverview);
}
