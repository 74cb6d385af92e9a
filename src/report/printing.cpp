#include "printing.h"

#include "engine/explain.h"
#include "engine/savedpaddock.h"
#include "reportrenderer.h"
#include "reportviewer.h"
#include "resultsview.h"
#include "store/paddockstore.h"
#include "ui/messagebox.h"

#include <QHash>
#include <QPair>
#include <algorithm>

std::vector<report::ContributorLines> contributorLinesOf(PaddockStore& store, const std::vector<paddock::Record>& pages)
{
    // Pages of one region share its rows: each is read once.
    QHash<QPair<int, int>, std::optional<CoefficientRow>> rows;
    const auto rowOf = [&](Pathway pathway, int regionNo) -> const std::optional<CoefficientRow>& {
        const QPair<int, int> key(int(pathway), regionNo);
        if (!rows.contains(key))
            rows.insert(key, store.coefficientRow(pathway, regionNo));
        return *rows.constFind(key);
    };
    std::vector<report::ContributorLines> all(pages.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const paddock::Record& info = pages[page];
        const std::optional<paddock::Record> code =
            store.findFarmCode(info[paddock::colName].toString(), info[paddock::colPaddock].toString());
        if (!code)
            continue;
        const Assessment answers = assessmentFromRow(*code);
        PaddockAssessment scored = codesOf(answers);
        deriveAssessment(scored);
        std::size_t line = 0;
        for (Pathway pathway : displayOrder) {
            const std::size_t saved =
                std::size_t(std::find(savedOrder.begin(), savedOrder.end(), pathway) - savedOrder.begin());
            const RiskBand printed = riskBandOf(info[std::size_t(paddock::colPrunoff) + saved].toString());
            if (printed != RiskBand::high && printed != RiskBand::veryHigh)
                continue;
            const std::optional<CoefficientRow>& row = rowOf(pathway, answers.regionNo);
            if (!row)
                continue;
            const PathwayExplanation explanation = explainPathway(pathway, scored, *row);
            PathwayResult scoredNow;
            scoredNow.score = explanation.score.value;
            scoredNow.exact = explanation.score.exact;
            const QString contributors = largestContributors(explanation);
            if (riskBand(pathway, scoredNow) != printed || contributors.isEmpty())
                continue;
            all[page][line++] = pathwayShortName(pathway) + QStringLiteral(": ") + contributors;
        }
    }
    return all;
}

void printSavedPaddocks(QWidget* parent)
{
    if (MessageBox::question(parent, QStringLiteral("Alert Message"), QStringLiteral("Have you saved the paddock?"),
                             MessageBox::Information) != MessageBox::Yes)
        return;

    // The rows are read and the store given up before the viewer opens; the viewer keeps only the rows.
    std::vector<paddock::Record> rows;
    std::vector<report::ContributorLines> contributors;
    try {
        const std::unique_ptr<PaddockStore> store = store::open();
        rows = store->reportRows();
        contributors = contributorLinesOf(*store, rows);
    } catch (const StoreError& error) {
        MessageBox::warning(parent, QStringLiteral("The report cannot be printed because the paddock store cannot "
                                                   "be read.\n\n%1")
                                        .arg(error.message()));
        return;
    }
    if (rows.empty()) {
        MessageBox::information(parent, QStringLiteral("There is no saved paddock to print. Save the paddock "
                                                       "first, then print the report."));
        return;
    }
    auto* viewer = new ReportViewer(
        std::make_unique<report::Document>(std::move(rows), QDate::currentDate(), std::move(contributors)), parent);
    viewer->open();
}
