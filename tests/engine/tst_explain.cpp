// Why a pathway scores what it scores: the contributions of its terms, in every region of the shipped
// store, add up to the score exactly as the engine computes it; each factor is named in the wizard's
// words with its answer and its kind.
#include "engine/calculation.h"
#include "engine/explain.h"
#include "sampleassessments.h"
#include "testsupport.h"

#include <QtTest>

Q_DECLARE_METATYPE(Assessment)

namespace {

CoefficientSource shippedRows;
QTemporaryDir* shippedFolder = nullptr;

ExactScore sumOf(const std::vector<TermContribution>& terms)
{
    ExactScore sum;
    for (const TermContribution& t : terms)
        sum.units += t.exact.value().units;
    return sum;
}

// A row of N gaseous emission with the given weights; positions 2..7 weigh timing, effluent timing,
// hotspots, N source rate, stocking rate and waterlogging.
CoefficientRow gaseousRow(double timing, double effluentTiming, double hotspot, double nSource, double rate,
                          double waterlogged)
{
    return {{0, 0, timing, effluentTiming, hotspot, nSource, rate, waterlogged}};
}

} // namespace

class TestExplain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void contributionsAddUpToTheScore_data();
    void contributionsAddUpToTheScore();
    void largestFirst();
    void everyFactorIsNamedAndClassed();
    void answersInTheWizardsWords();
    void largestContributorsLine();
    void inexactRowAddsUpToTheDouble();
};

void TestExplain::initTestCase()
{
    shippedFolder = new QTemporaryDir;
    shippedRows = coefficientsOf(makeStore(shippedFolder->path()));
}

void TestExplain::cleanupTestCase()
{
    shippedRows = {};
    delete shippedFolder;
}

void TestExplain::contributionsAddUpToTheScore_data()
{
    QTest::addColumn<Assessment>("assessment");
    for (const auto& [name, assessment] : samples::all())
        QTest::newRow(name) << assessment;
}

// In every region: each part is the sum of its terms, the parts add up to the score, the factors'
// totals too, and the score is the one the report computes, so the contributions round to the report's
// score text.
void TestExplain::contributionsAddUpToTheScore()
{
    QFETCH(Assessment, assessment);
    for (int region = samples::firstRegion; region <= samples::lastRegion; ++region) {
        assessment.regionNo = region;
        PaddockAssessment scored = codesOf(assessment);
        const PathwayResults report = calculateReport(scored, shippedRows, {});
        for (Pathway pathway : displayOrder) {
            const QString where = QStringLiteral("region %1, %2").arg(region).arg(pathwayKey(pathway));
            const std::optional<CoefficientRow> row = shippedRows(pathway, region);
            QVERIFY2(row, qPrintable(where));
            const PathwayExplanation e = explainPathway(pathway, scored, *row);
            const PathwayResult& shown = report[std::size_t(pathway)];
            QVERIFY2(e.score.exact && shown.exact, qPrintable(where));
            QCOMPARE(e.score.exact->units, shown.exact->units);

            QCOMPARE(e.parts.size(), pathway == Pathway::nemission ? std::size_t(1) : std::size_t(2));
            ExactScore total;
            int terms = 0;
            for (const PartExplanation& part : e.parts) {
                QCOMPARE(sumOf(part.terms).units, part.exact.value().units);
                total.units += part.exact->units;
                terms += int(part.terms.size());
            }
            QCOMPARE(total.units, shown.exact->units);
            ExactScore factorTotal;
            for (const FactorContribution& f : e.factors)
                factorTotal.units += f.exact.value().units;
            QCOMPARE(factorTotal.units, shown.exact->units);
            QCOMPARE(scoreText(total), scoreText(shown));

            int formulaTerms = 0;
            for (const ScorePart& part : scoreFormula(pathway))
                formulaTerms += part.termCount;
            QCOMPARE(terms, formulaTerms);
            if (e.parts.size() == 2) {
                QCOMPARE(e.parts[0].kind, ScorePartKind::source);
                QCOMPARE(e.parts[1].kind, ScorePartKind::transport);
            }
        }
    }
}

// Terms within a part and factors over the whole score come largest first; a factor read by both sums
// (ground cover in runoff) counts both of its terms.
void TestExplain::largestFirst()
{
    Assessment a = samples::assessmentOf(reportwizard::dairyVictoria());
    PaddockAssessment scored = codesOf(a);
    deriveAssessment(scored);
    const PathwayExplanation e = explainPathway(Pathway::nrunoff, scored, *shippedRows(Pathway::nrunoff, 13));
    for (const PartExplanation& part : e.parts) {
        for (std::size_t i = 1; i < part.terms.size(); ++i)
            QVERIFY(part.terms[i - 1].exact->units >= part.terms[i].exact->units);
    }
    for (std::size_t i = 1; i < e.factors.size(); ++i)
        QVERIFY(e.factors[i - 1].exact->units >= e.factors[i].exact->units);

    qint64 coverTerms = 0;
    int coverCount = 0;
    for (const PartExplanation& part : e.parts) {
        for (const TermContribution& t : part.terms) {
            if (t.factor == ScoreFactor::cover) {
                coverTerms += t.exact->units;
                ++coverCount;
            }
        }
    }
    QCOMPARE(coverCount, 2);
    const auto cover = std::find_if(e.factors.begin(), e.factors.end(),
                                    [](const FactorContribution& f) { return f.factor == ScoreFactor::cover; });
    QVERIFY(cover != e.factors.end());
    QCOMPARE(cover->exact->units, coverTerms);
}

// Every factor any formula reads is named, list factors by their question's wording; the management
// choices are the nutrient and pasture answers and what is derived from them, everything of the land
// (and the surplus water of the region) is fixed.
void TestExplain::everyFactorIsNamedAndClassed()
{
    const QList<ScoreFactor> management{
        ScoreFactor::spt,        ScoreFactor::hotspot,  ScoreFactor::timing, ScoreFactor::effluenttiming,
        ScoreFactor::rate,       ScoreFactor::dominant, ScoreFactor::cover,  ScoreFactor::nSourceRate,
        ScoreFactor::pSourceRate};
    for (Pathway pathway : displayOrder) {
        for (const ScorePart& part : scoreFormula(pathway)) {
            for (const ScoreTerm& term : part.termList()) {
                const FactorDescription d = describeFactor(term.factor);
                QVERIFY(!d.name.isEmpty());
                QVERIFY(!d.shortName.isEmpty());
                QCOMPARE(d.management, management.contains(term.factor));
            }
        }
    }
    QCOMPARE(describeFactor(ScoreFactor::slope).name, QStringLiteral("Slope"));
    QCOMPARE(describeFactor(ScoreFactor::spt).name, QStringLiteral("Soil P test (0-10cm)"));
    QCOMPARE(describeFactor(ScoreFactor::rate).name, QStringLiteral("Stocking rate/ha"));
    QCOMPARE(describeFactor(ScoreFactor::distance).name, QStringLiteral("Proximity to nearest receiving waterway (m)"));
    QCOMPARE(describeFactor(ScoreFactor::cover).name, QStringLiteral("Ground cover (%)"));
    QCOMPARE(describeFactor(ScoreFactor::soilInverse).name, QStringLiteral("Soil profile type (code inverted)"));
    QCOMPARE(describeFactor(ScoreFactor::pbiInverse).name,
             QStringLiteral("Topsoil P fixation (P Buffering Index) (code inverted)"));
    QVERIFY(describeFactor(ScoreFactor::rainfall).name.startsWith(QStringLiteral("Surplus water")));
    QVERIFY(describeFactor(ScoreFactor::nSourceRate).name.contains(QStringLiteral("Fertiliser N rate")));
}

void TestExplain::answersInTheWizardsWords()
{
    Assessment a = samples::assessmentOf(reportwizard::beefWesternAustralia());
    PaddockAssessment scored = codesOf(a);
    deriveAssessment(scored);
    QCOMPARE(factorAnswer(ScoreFactor::slope, a, scored), QStringLiteral("Steep  > 15 %"));
    QCOMPARE(factorAnswer(ScoreFactor::soilInverse, a, scored),
             QStringLiteral("Moderate infiltration but poor drainage"));
    QCOMPARE(factorAnswer(ScoreFactor::spt, a, scored), QStringLiteral("Colwell: Very High"));
    QCOMPARE(factorAnswer(ScoreFactor::distance, a, scored), QStringLiteral("10 m"));
    QCOMPARE(factorAnswer(ScoreFactor::cover, a, scored), QStringLiteral("90%"));
    QCOMPARE(factorAnswer(ScoreFactor::rainfall, a, scored), QStringLiteral("Great Southern, irrigated"));
    QCOMPARE(factorAnswer(ScoreFactor::effluenttiming, a, scored),
             QStringLiteral("Apply when low runoff or drainage risk"));
    // Fertiliser N rate code 2, effluent rate code 4: the effluent rate is the N source rate; the
    // fertiliser P rate (code 8) is the P source rate.
    QCOMPARE(factorAnswer(ScoreFactor::nSourceRate, a, scored),
             QStringLiteral("Effluent rate: Low rate regardless of pasture needs"));
    QCOMPARE(
        factorAnswer(ScoreFactor::pSourceRate, a, scored),
        QStringLiteral("Fertiliser P rate (kg P/ha): >60 annually single dose or no soil test or nutrient budget"));

    a.effluent = false;
    a.distance = codes::distanceMaximum;
    scored = codesOf(a);
    deriveAssessment(scored);
    QCOMPARE(factorAnswer(ScoreFactor::effluenttiming, a, scored), QStringLiteral("No effluent applied"));
    QCOMPARE(factorAnswer(ScoreFactor::nSourceRate, a, scored),
             QStringLiteral("Fertiliser N rate (kg N/ha): 30 - 60 per application, 100-250 total per year"));
    QCOMPARE(factorAnswer(ScoreFactor::distance, a, scored), QStringLiteral("300+ m"));
}

// Timing 0.3 x 8 = 2.4, N source rate 0.25 x 8 = 2, hotspots 0.2 x 8 = 1.6, waterlogging 0.8,
// stocking rate 0.4, effluent timing 0 (none applied): 7.2 in all.
void TestExplain::largestContributorsLine()
{
    PaddockAssessment a;
    a.timing = a.hotspot = a.rate = a.waterlogged = a.nrate = 8;
    deriveAssessment(a);
    const PathwayExplanation e = explainPathway(Pathway::nemission, a, gaseousRow(0.3, 0.1, 0.2, 0.25, 0.05, 0.1));
    QCOMPARE(exactText(*e.score.exact), QStringLiteral("7.2"));
    QCOMPARE(largestContributors(e), QStringLiteral("Fertiliser timing 33%, N rate 28%, Hotspots 22%"));
    QCOMPARE(largestContributors(e, 5),
             QStringLiteral("Fertiliser timing 33%, N rate 28%, Hotspots 22%, Waterlogging 11%, Stocking rate 6%"));
    QCOMPARE(contributionText(e.parts[0].terms[0].exact, e.parts[0].terms[0].value), QStringLiteral("2.4"));

    PaddockAssessment none;
    deriveAssessment(none);
    QCOMPARE(largestContributors(explainPathway(Pathway::nemission, none, gaseousRow(0.3, 0.1, 0.2, 0.25, 0.05, 0.1))),
             QString());
}

// A weight of more than six places cannot be held exactly: the contributions are doubles then, and
// they still add up to the score to the report's rounding.
void TestExplain::inexactRowAddsUpToTheDouble()
{
    PaddockAssessment a;
    a.timing = a.hotspot = a.rate = a.waterlogged = a.nrate = 8;
    deriveAssessment(a);
    const PathwayExplanation e =
        explainPathway(Pathway::nemission, a, gaseousRow(0.1234567, 0.1, 0.2, 0.25, 0.05, 0.1));
    QVERIFY(!e.score.exact);
    double sum = 0.0;
    for (const TermContribution& t : e.parts[0].terms) {
        QVERIFY(!t.exact);
        sum += t.value;
    }
    QCOMPARE(scoreText(sum), scoreText(e.score.value));
    QVERIFY(qAbs(sum - e.score.value) < 1e-12);
}

QTEST_GUILESS_MAIN(TestExplain)
#include "tst_explain.moc"
