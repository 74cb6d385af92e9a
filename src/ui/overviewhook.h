#pragma once

#include <QString>
#include <functional>

class QWidget;

// The Load Paddock window and the report open the farm overview without knowing its window: the
// program registers how the overview of a farm is opened, and a window asks for it by the farm's name.
// Messages (a store that cannot be read) are shown over `parent`.
using FarmOverviewOpener = std::function<void(QWidget* parent, const QString& farm)>;
void setFarmOverviewOpener(FarmOverviewOpener opener);
void openFarmOverview(QWidget* parent, const QString& farm);
