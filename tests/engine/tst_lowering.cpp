// "What would lower it": constructed cases whose answer is known, and in every region of the shipped
// store a brute force over every management answer (each list entry, each ground cover value) that
// the search must agree with.
#include "engine/calculation.h"
#include "engine/lowering.h"
#include "engine/scores.h"
#include "sampleassessments.h"
#include "testsupport.h"

#include <QtTest>
#include <algorithm>

Q_DECLARE_METATYPE(Assessment)

namespace {

CoefficientSource shippedRows;
QTemporaryDir* shippedFolder = nullptr;

// N gaseous emission weighs timing (position 2), effluent timing (3), hotspots (4), N source rate
// (5), stocking rate (6) and waterlogging (7) in one sum.
CoefficientRow gaseousRow(double managementWeight, double waterloggedWeight)
{
    const double m = managementWeight;
    return {{0, 0, m, m, m, m, m, waterloggedWeight}};
}

// A dairy paddock whose N gaseous factors are all at 8: hotspots, timing, N rate, stocking rate and
// waterlogging (a feature of the land); no effluent.
Assessment gaseousAtEight()
{
    Assessment a = samples::allAtOne();
    a.effluent = false;
    for (Question q :
         {Question::Hotspot, Question::Timing, Question::NRate, Question::StockingRate, Question::Waterlogged})
        a.choice(q) = 3;
    return a;
}

bool isManagement(const AnswerChange& change)
{
    return !change.answer.question || questionInfo(*change.answer.question).management;
}

// The test's own notion of the ground cover bands: < 50, 50..69, 70..80, > 80 percent.
int coverBand(int value)
{
    return value > 80 ? 3 : value >= 70 ? 2 : value >= 50 ? 1 : 0;
}

// One management answer changed, as the brute force tries it.
struct Tried
{
    std::optional<Question> question; // nothing: ground cover
    int to;
    int steps;
};

// Every management answer of the assessment, with every other value it can take: each other entry of
// each management list (the soil P list only with a soil test) and each other ground cover value.
std::vector<std::vector<Tried>> everyOtherAnswer(const Assessment& a, bool oneCoverValuePerCode)
{
    std::vector<std::vector<Tried>> all;
    for (const QuestionInfo& info : listQuestions()) {
        if (!info.management || entriesOf(info.question, a).isEmpty())
            continue;
        std::vector<Tried> tries;
        const int from = a.choice(info.question);
        for (int to = 0; to < entriesOf(info.question, a).size(); ++to) {
            if (to != from)
                tries.push_back({info.question, to, std::abs(to - from)});
        }
        all.push_back(tries);
    }
    std::vector<Tried> covers;
    QList<qint16> codesSeen{codes::coverCode(a.cover)};
    for (int value = 0; value <= codes::coverMaximum; ++value) {
        if (value == a.cover || (oneCoverValuePerCode && codesSeen.contains(codes::coverCode(value))))
            continue;
        codesSeen << codes::coverCode(value);
        covers.push_back({std::nullopt, value, std::abs(coverBand(value) - coverBand(a.cover))});
    }
    all.push_back(covers);
    return all;
}

Assessment applied(Assessment a, std::initializer_list<const Tried*> tries)
{
    for (const Tried* t : tries) {
        if (t->question)
            a.choice(*t->question) = t->to;
        else
            a.cover = t->to;
    }
    return a;
}

// The pathway's result for an assessment, the way the report computes it.
PathwayResult resultOf(Pathway pathway, const Assessment& a, const CoefficientRow& row)
{
    PaddockAssessment codes = codesOf(a);
    deriveAssessment(codes);
    const PathwayScore score = scoreOf(pathway, codes, row);
    PathwayResult result;
    result.score = score.value;
    result.exact = score.exact;
    rankPathway(pathway, result);
    return result;
}

// Whether the search's proposal goes part of the way of a brute-force change (or is that change): the
// same answers, each moved no further.
bool coveredBy(const LoweringProposal& proposal, const Assessment& a, std::initializer_list<const Tried*> tries)
{
    if (proposal.changes.size() != tries.size())
        return false;
    for (const Tried* t : tries) {
        const auto change = std::find_if(proposal.changes.begin(), proposal.changes.end(),
                                         [t](const AnswerChange& c) { return c.answer.question == t->question; });
        if (change == proposal.changes.end())
            return false;
        const int from = t->question ? a.choice(*t->question) : a.cover;
        const bool sameSide = (change->to - from) * (t->to - from) > 0;
        // A ground cover proposal moves to the value of its band nearest to the current one; the
        // tried value may lie anywhere in a band as far or further.
        const bool noFurther = t->question ? std::abs(change->to - from) <= std::abs(t->to - from)
                                           : std::abs(coverBand(change->to) - coverBand(from)) <=
                                                 std::abs(coverBand(t->to) - coverBand(from));
        if (!sameSide || !noFurther)
            return false;
    }
    return true;
}

} // namespace

class TestLowering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void knownSingleChange();
    void pairWhenNoSingleChangeDoes();
    void nothingWithinTwoChanges();
    void lowAndMediumAreNotSearched();
    void effluentListsOnlyWhenApplied();
    void agreesWithBruteForce_data();
    void agreesWithBruteForce();
};

void TestLowering::initTestCase()
{
    shippedFolder = new QTemporaryDir;
    shippedRows = coefficientsOf(makeStore(shippedFolder->path()));
}

void TestLowering::cleanupTestCase()
{
    shippedRows = {};
    delete shippedFolder;
}

// Every weight 0.1: five codes of 8 score exactly 4.0, High (the Medium band ends below 4.0). One step
// down any management list lowers it; fertiliser timing one step down ("moderate risk") gives 0 and the
// lowest score, so it comes first. Waterlogging, a feature of the land, is never proposed.
void TestLowering::knownSingleChange()
{
    const Assessment a = gaseousAtEight();
    const LoweringSearch found = searchLowering(Pathway::nemission, a, gaseousRow(0.1, 0.1));
    QVERIFY(found.searched);
    QCOMPARE(found.current.ranking, QStringLiteral(" High "));
    QCOMPARE(found.current.exact->units, ExactScore::fromTenths(40).units);

    QCOMPARE(found.proposals.size(), std::size_t(4));
    const LoweringProposal& first = found.proposals.front();
    QCOMPARE(first.changes.size(), std::size_t(1));
    QCOMPARE(first.changes[0].answer.question, std::optional(Question::Timing));
    QCOMPARE(first.changes[0].from, 3);
    QCOMPARE(first.changes[0].to, 2);
    QCOMPARE(first.steps, 1);
    QCOMPARE(first.result.ranking, QStringLiteral(" Medium "));
    QCOMPARE(first.result.exact->units, ExactScore::fromTenths(32).units);

    QList<Question> others;
    for (std::size_t i = 1; i < found.proposals.size(); ++i) {
        const LoweringProposal& p = found.proposals[i];
        QCOMPARE(p.steps, 1);
        QCOMPARE(p.changes[0].to, 2);
        QCOMPARE(p.result.exact->units, ExactScore::fromTenths(36).units);
        others << *p.changes[0].answer.question;
    }
    QCOMPARE(others, QList<Question>({Question::NRate, Question::Hotspot, Question::StockingRate}));
    QCOMPARE(answerWording(first.changes[0].answer), QStringLiteral("Timing of fertiliser application"));
    QCOMPARE(answerValueText(first.changes[0].answer, first.changes[0].to, a),
             QStringLiteral("Apply when moderate runoff or drainage risk"));
    QCOMPARE(withChanges(a, first.changes).choice(Question::Timing), 2);
}

// Waterlogging weighs 0.5: 4.0 + 3.2 = 7.2, Very High. The largest single drop, timing to 0, leaves
// 6.4; timing to 0 and any other list one step down leaves exactly 6.0, High.
void TestLowering::pairWhenNoSingleChangeDoes()
{
    const Assessment a = gaseousAtEight();
    const LoweringSearch found = searchLowering(Pathway::nemission, a, gaseousRow(0.1, 0.5));
    QCOMPARE(found.current.ranking, QStringLiteral("Very High"));
    QVERIFY(!found.proposals.empty());
    for (const LoweringProposal& p : found.proposals) {
        QCOMPARE(p.changes.size(), std::size_t(2));
        for (const AnswerChange& c : p.changes)
            QVERIFY(c.answer.question != Question::Waterlogged);
    }
    const LoweringProposal& best = found.proposals.front();
    QCOMPARE(best.steps, 2);
    QCOMPARE(best.result.ranking, QStringLiteral(" High "));
    QCOMPARE(best.result.exact->units, ExactScore::fromTenths(60).units);
    int bestPairs = 0;
    for (const LoweringProposal& p : found.proposals) {
        if (p.steps != 2)
            continue;
        ++bestPairs;
        QVERIFY(std::any_of(p.changes.begin(), p.changes.end(),
                            [](const AnswerChange& c) { return c.answer.question == Question::Timing && c.to == 2; }));
    }
    QCOMPARE(bestPairs, 3);
}

// Waterlogging weighs 1: 8.0 of the 11.2 is the land's, and the best two changes take off 1.5.
void TestLowering::nothingWithinTwoChanges()
{
    const LoweringSearch found = searchLowering(Pathway::nemission, gaseousAtEight(), gaseousRow(0.1, 1.0));
    QVERIFY(found.searched);
    QCOMPARE(found.current.ranking, QStringLiteral("Very High"));
    QVERIFY(found.proposals.empty());
    // Every single change and every pair was tried.
    const int answers = int(managementAnswers(gaseousAtEight()).size());
    QVERIFY(found.scoreComputations > answers * 3 + (answers * (answers - 1) / 2) * 9);
}

void TestLowering::lowAndMediumAreNotSearched()
{
    const LoweringSearch found = searchLowering(Pathway::nemission, samples::allAtOne(), gaseousRow(0.1, 0.1));
    QCOMPARE(found.current.ranking, QStringLiteral(" Low "));
    QVERIFY(!found.searched);
    QVERIFY(found.proposals.empty());

    CoefficientRows rows;
    rows[std::size_t(Pathway::nemission)] = gaseousRow(0.1, 0.1);
    const std::array<LoweringSearch, 7> all = searchLowerings(gaseousAtEight(), rows);
    QCOMPARE(all[std::size_t(Pathway::nemission)].proposals.size(), std::size_t(4));
    QVERIFY(all[std::size_t(Pathway::prunoff)].current.rowMissing);
    QVERIFY(!all[std::size_t(Pathway::prunoff)].searched);
}

// The effluent lists count only when effluent is applied, the soil P list only with a soil test.
void TestLowering::effluentListsOnlyWhenApplied()
{
    Assessment a = gaseousAtEight();
    const auto asked = [](const Assessment& x) {
        QList<std::optional<Question>> questions;
        for (const ManagementAnswer& m : managementAnswers(x))
            questions << m.question;
        return questions;
    };
    QVERIFY(!asked(a).contains(Question::EffluentRate));
    QVERIFY(asked(a).contains(Question::SoilP));
    QVERIFY(asked(a).contains(std::nullopt));
    a.effluent = true;
    QVERIFY(asked(a).contains(Question::EffluentRate));
    QVERIFY(asked(a).contains(Question::EffluentTiming));
    a.soilTest = SoilTest::None;
    QVERIFY(!asked(a).contains(Question::SoilP));
    for (const std::optional<Question>& q : asked(a))
        QVERIFY(!q || questionInfo(*q).management);
}

void TestLowering::agreesWithBruteForce_data()
{
    QTest::addColumn<Assessment>("assessment");
    for (const auto& [name, assessment] : samples::all())
        QTest::newRow(name) << assessment;
}

// For every High or Very High pathway in every region: every proposal lowers the ranking by the
// score it states and changes only management answers; the brute force finds a single change exactly
// when the search proposes single changes, with the same fewest steps, and each single change it finds
// is a proposal or goes further than one; failing singles, the same holds for pairs; and where the
// brute force finds nothing, the search proposes nothing. Ground cover values of one code score alike,
// so pairs try one value per code.
void TestLowering::agreesWithBruteForce()
{
    QFETCH(Assessment, assessment);
    int searched = 0;
    int withPairs = 0;
    int withNothing = 0;
    for (int region = samples::firstRegion; region <= samples::lastRegion; ++region) {
        Assessment a = assessment;
        a.regionNo = region;
        CoefficientRows rows;
        for (Pathway pathway : calculationOrder)
            rows[std::size_t(pathway)] = shippedRows(pathway, region);
        const std::array<LoweringSearch, 7> all = searchLowerings(a, rows);
        for (Pathway pathway : displayOrder) {
            const QString where = QStringLiteral("region %1, %2").arg(region).arg(pathwayKey(pathway));
            const LoweringSearch& found = all[std::size_t(pathway)];
            const CoefficientRow& row = *rows[std::size_t(pathway)];
            const PathwayResult current = resultOf(pathway, a, row);
            QCOMPARE(found.current.ranking, current.ranking);
            const RiskBand band = riskBand(pathway, current);
            if (band != RiskBand::high && band != RiskBand::veryHigh) {
                QVERIFY2(!found.searched, qPrintable(where));
                continue;
            }
            ++searched;
            for (const LoweringProposal& p : found.proposals) {
                const PathwayResult now = resultOf(pathway, withChanges(a, p.changes), row);
                QVERIFY2(riskBand(pathway, now) < band, qPrintable(where));
                QCOMPARE(now.exact->units, p.result.exact->units);
                QCOMPARE(now.ranking, p.result.ranking);
                int steps = 0;
                for (const AnswerChange& c : p.changes) {
                    QVERIFY2(isManagement(c), qPrintable(where));
                    steps += c.steps;
                }
                QCOMPARE(p.steps, steps);
            }
            const auto lowers = [&](std::initializer_list<const Tried*> tries) {
                return riskBand(pathway, resultOf(pathway, applied(a, tries), row)) < band;
            };
            const auto covered = [&](std::initializer_list<const Tried*> tries) {
                return std::any_of(found.proposals.begin(), found.proposals.end(),
                                   [&](const LoweringProposal& p) { return coveredBy(p, a, tries); });
            };

            int fewestSingle = -1;
            for (const std::vector<Tried>& answer : everyOtherAnswer(a, false)) {
                for (const Tried& t : answer) {
                    if (!lowers({&t}))
                        continue;
                    QVERIFY2(covered({&t}), qPrintable(where));
                    fewestSingle = fewestSingle < 0 ? t.steps : std::min(fewestSingle, t.steps);
                }
            }
            if (fewestSingle >= 0) {
                QVERIFY2(!found.proposals.empty(), qPrintable(where));
                QCOMPARE(found.proposals.front().changes.size(), std::size_t(1));
                QCOMPARE(found.proposals.front().steps, fewestSingle);
                continue;
            }
            int fewestPair = -1;
            const std::vector<std::vector<Tried>> answers = everyOtherAnswer(a, true);
            for (std::size_t i = 0; i < answers.size(); ++i) {
                for (std::size_t j = i + 1; j < answers.size(); ++j) {
                    for (const Tried& first : answers[i]) {
                        for (const Tried& second : answers[j]) {
                            if (!lowers({&first, &second}))
                                continue;
                            QVERIFY2(covered({&first, &second}), qPrintable(where));
                            const int steps = first.steps + second.steps;
                            fewestPair = fewestPair < 0 ? steps : std::min(fewestPair, steps);
                        }
                    }
                }
            }
            if (fewestPair >= 0) {
                ++withPairs;
                QVERIFY2(!found.proposals.empty(), qPrintable(where));
                QCOMPARE(found.proposals.front().changes.size(), std::size_t(2));
                QCOMPARE(found.proposals.front().steps, fewestPair);
            } else {
                ++withNothing;
                QVERIFY2(found.proposals.empty(), qPrintable(where));
            }
        }
    }
    qInfo("%d pathways searched, %d lowered by pairs only, %d by nothing within two", searched, withPairs, withNothing);
}

QTEST_GUILESS_MAIN(TestLowering)
#include "tst_lowering.moc"
