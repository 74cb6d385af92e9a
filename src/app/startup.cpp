#include "wizard/startup.h"

#include "store/paddockstore.h"
#include "store/storelocation.h"
#include "ui/accessibility.h"
#include "ui/messagebox.h"
#include "ui/screens.h"
#include "windowtable.h"

void startQuorlan()
{
    installAccessibility();
    Screens& screens = Screens::instance();
    registerScreens(screens);
    screens.reset();
    QString storeProblem;
    try {
        store::prepareUserStore();
    } catch (const StoreError& error) {
        storeProblem = error.message();
    }
    screens.show(ScreenId::frmtitle);
    // The program still starts: every window that needs the store says again what keeps it away.
    if (!storeProblem.isEmpty())
        MessageBox::information(screens.get(ScreenId::frmtitle), storeProblem, MessageBox::Critical);
}
