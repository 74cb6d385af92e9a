#pragma once

class QWidget;

// "Print Report": asks whether the paddock has been saved and, on Yes, shows the printed report of
// every saved paddock in a print preview.
void printSavedPaddocks(QWidget* parent);

#include "report.h"

#include <vector>

class PaddockStore;

// The lines of largest contributors of each page: for each pathway a saved paddock's page ranks High
// or Very High, in the report's order, its three largest contributors, worked out from the paddock's
// saved answers (its farmCode row, matched by farm and paddock name) and the region's coefficient rows.
// A pathway gets no line when the paddock's answers are not saved or no longer score the ranking its
// page prints.
std::vector<report::ContributorLines> contributorLinesOf(PaddockStore& store,
                                                         const std::vector<paddock::Record>& pages);
