/*
 * Defines showHelpPage, which takes a page name and leaves it unused.
 */
#include "help.h"

#include "wizard/screens.h"

void showHelpPage(const QString& pageName)
{
    Q_UNUSED(pageName);
}
