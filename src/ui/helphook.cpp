/*
 * Keeps one opener for the whole process; a later registration replaces it, and openHelpPage does
 * nothing while none is set.
 */
#include "helphook.h"

namespace {

std::function<void(const QString&)>& opener()
{
    static std::function<void(const QString&)> registered;
    return registered;
}

} // namespace

void setHelpPageOpener(std::function<void(const QString& pageName)> open)
{
    opener() = std::move(open);
}

void openHelpPage(const QString& pageName)
{
    if (opener())
        opener()(pageName);
}
