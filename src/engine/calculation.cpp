/*
 * Runs the report from start to finish: it derives the assessment, fetches and scores each
 * pathway's coefficient row, then ranks every result.
 */
#include "calculation.h"

#include "scores.h"

#include <QHash>
#include <memory>

QString missingRowMessage(const QString& query)
{
    return QStringLiteral("No records were returned using the query ") + query;
}

CoefficientSource cachedCoefficients(CoefficientSource source)
{
    using Kept = QHash<int, std::array<std::optional<std::optional<CoefficientRow>>, 7>>;
    // The cache is shared by every copy of the returned function, so all copies reuse one cache.
    auto kept = std::make_shared<Kept>();
    return [source = std::move(source), kept](Pathway pathway, int regionNo) {
        // operator[] creates the region's array on first use. The outer optional records whether
        // the source has been asked, and the inner one holds its answer, so a region with no row
        // is remembered as missing and not asked again.
        std::optional<std::optional<CoefficientRow>>& row = (*kept)[regionNo][std::size_t(pathway)];
        if (!row)
            row = source(pathway, regionNo);
        return *row;
    };
}

PathwayResults calculateReport(PaddockAssessment& assessment, const CoefficientSource& rows,
                               const std::function<void(const QString& message)>& onMissingRow)
{
    deriveAssessment(assessment);
    PathwayResults results;
    // Each result gets its key before scoring, so a pathway whose row is missing still carries the
    // right key.
    for (std::size_t i = 0; i < results.size(); ++i)
        results[i].key = Pathway(i);
    for (Pathway pathway : calculationOrder) {
        PathwayResult& result = results[std::size_t(pathway)];
        const std::optional<CoefficientRow> row = rows(pathway, assessment.regionNo);
        if (!row) {
            result.rowMissing = true;
            if (onMissingRow)
                onMissingRow(missingRowMessage(coefficientQuery(coefficientTable(pathway), assessment.regionNo)));
            // A pathway without a row keeps its default score and reasons, but it is still passed
            // to rankPathway below.
            continue;
        }
        const PathwayScore score = scoreOf(pathway, assessment, *row);
        result.score = score.value;
        result.exact = score.exact;
        result.reasons = listReasons(pathway, assessment);
    }
    for (Pathway pathway : displayOrder)
        rankPathway(pathway, results[std::size_t(pathway)]);
    return results;
}
