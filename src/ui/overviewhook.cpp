/*
 * Keeps one farm-overview opener for the whole process; openFarmOverview does nothing until one is
 * registered.
 */
#include "overviewhook.h"

namespace {

FarmOverviewOpener& opener()
{
    static FarmOverviewOpener registered;
    return registered;
}

} // namespace

void setFarmOverviewOpener(FarmOverviewOpener open)
{
    opener() = std::move(open);
}

void openFarmOverview(QWidget* parent, const QString& farm)
{
    if (opener())
        opener()(parent, farm);
}
