#pragma once

#include "ranking.h"

#include <QString>
#include <array>
#include <functional>

// The seven results of one report, indexed by Pathway.
using PathwayResults = std::array<PathwayResult, 7>;

// "No records were returned using the query " followed by the query.
QString missingRowMessage(const QString& query);

// The whole calculation of the report: derives the assessment, reads the region's row of each
// coefficient table over one connection in calculation order, scoring each pathway and listing its
// reasons right after its row, closes the connection and ranks the pathways in display order.
// For each missing row, onMissingRow receives the message to show, in table order, while the
// calculation runs. A store that cannot be opened or read throws StoreError.
PathwayResults calculateReport(PaddockAssessment& assessment, const QString& storePath,
                               const std::function<void(const QString& message)>& onMissingRow);
