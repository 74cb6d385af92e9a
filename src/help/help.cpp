/*
 * Checks that the help page exists, then selects that page before showing the help window, so the
 * window opens already on it.
 */
#include "help.h"

#include "frmTip.h"
#include "tippages.h"
#include "ui/screens.h"

#include <QDebug>

void showHelpPage(const QString& pageName)
{
    if (!tip::findPage(pageName)) {
        qWarning("showHelpPage: no help page named %s", qPrintable(pageName));
        return;
    }
    Screens& screens = Screens::instance();
    screens.get<frmTip>(ScreenId::frmTip)->showPage(pageName);
    screens.show(ScreenId::frmTip);
}
