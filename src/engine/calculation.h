#pragma once

#include "ranking.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

// The seven results of one report, indexed by Pathway.
using PathwayResults = std::array<PathwayResult, 7>;

// "No records were returned using the query " followed by the query.
QString missingRowMessage(const QString& query);

// Where the calculation takes a region's row of a pathway's coefficient table from: nothing when the
// region has no row. A source that cannot read its rows throws; the calculation lets that through.
using CoefficientSource = std::function<std::optional<CoefficientRow>(Pathway pathway, int regionNo)>;

// A source that asks `source` once for each pathway and region and answers from what it kept after
// that: for scoring many paddocks with a handful of regions' rows.
CoefficientSource cachedCoefficients(CoefficientSource source);

// The whole calculation of the report: derives the assessment, takes the region's row of each
// coefficient table in calculation order, scoring each pathway and listing its reasons right after
// its row, and ranks the pathways in display order. For each missing row, onMissingRow receives the
// message to show, in table order, while the calculation runs.
PathwayResults calculateReport(PaddockAssessment& assessment, const CoefficientSource& rows,
                               const std::function<void(const QString& message)>& onMissingRow);
