/*
 * Tests of the scoring engine against hand-worked numbers: pathway scores from coefficient rows,
 * the ranking bands and colours, score texts, reason lists, the values deriveAssessment fills in,
 * list codes and slider codes. The helper row builds a coefficient row from only the positions a
 * case needs, and allCodes gives an assessment whose every answer has one code. Where derived
 * fields matter, a test either sets them directly or calls deriveAssessment before scoring or
 * listing reasons, and sets any override after deriving.
 */
#include "engine/assessment.h"
#include "engine/codes.h"
#include "engine/ranking.h"
#include "engine/scores.h"

#include <QtTest>

namespace {

// Builds a row of last + 1 weights with every unlisted position zero, so positions 0 and 1 stay
// zero unless given; each listed position must lie in 0..last.
CoefficientRow row(int last, std::initializer_list<std::pair<int, double>> values)
{
    CoefficientRow r;
    r.values.assign(std::size_t(last) + 1, 0.0);
    for (const auto& [position, value] : values)
        r.values[std::size_t(position)] = value;
    return r;
}

// Derived fields such as rainfall, the source rates and the inverses are left untouched, so
// callers run deriveAssessment when a pathway reads them.
PaddockAssessment allCodes(qint16 code)
{
    PaddockAssessment a;
    a.slope = a.shape = a.waterlogged = a.feature = a.distance = a.soil = a.groundwater = a.pbi = code;
    a.spt = a.prate = a.nrate = a.hotspot = a.timing = a.effluentrate = a.effluenttiming = code;
    a.rate = a.dominant = a.cover = code;
    return a;
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workedExamples();
    void pbiMovesLeachingAndRunoffOppositeWays();
    void ranking_data();
    void ranking();
    void scoreText_data();
    void scoreText();
    void longReasonTexts();
    void reasonsTestDerivedValues();
    void derive_data();
    void derive();
    void listCodes();
    void sliderCodes_data();
    void sliderCodes();
};

// The derived fields are set directly and deriveAssessment is not called, so each score depends
// only on the fields set here and the row.
void TestEngine::workedExamples()
{
    // P subsurface lateral flow: source sum 4.6, transport sum 3.75.
    PaddockAssessment p;
    p.timing = 8;
    p.pSourceRate = 4;
    p.rate = 2;
    p.spt = 1;
    p.hotspot = 8;
    p.pbi = 8;
    p.rainfall = 4;
    p.soil = 2;
    p.distance = 1;
    p.dominant = 8;
    const CoefficientRow ps = row(13, {{2, 0.6}, {3, 0.4}, {4, 0.25}, {5, 0.25}, {6, 0.25}, {7, 0.25}, {8, 0.2},
                                       {9, 0.2}, {10, 0.2}, {11, 0.2}, {12, 0.1}, {13, 0.1}});
    // 0.6 x 4.6 + 0.4 x 3.75 = 2.76 + 1.5 = 4.26; the source sum is 0.2 x (8 + 4 + 2 + 1) + 0.1 x
    // (8 + 8). The tolerance allows for double sums of decimal weights that are not exact.
    QVERIFY(qAbs(scorePathway(Pathway::psubsurface, p, ps) - 4.26) < 1e-12);

    // N gaseous emission: 0.2*8 + 0.1*0 + 0.1*2 + 0.3*4 + 0.2*4 + 0.1*1.
    PaddockAssessment g;
    g.hotspot = 2;
    g.timing = 8;
    g.nSourceRate = 4;
    g.rate = 4;
    g.waterlogged = 1;
    g.effluenttiming = 0;
    const CoefficientRow gs = row(7, {{2, 0.2}, {3, 0.1}, {4, 0.1}, {5, 0.3}, {6, 0.2}, {7, 0.1}});
    QVERIFY(qAbs(scorePathway(Pathway::nemission, g, gs) - 3.9) < 1e-12);

    // N deep drainage: transport sum 7, source sum 4.
    PaddockAssessment d;
    d.rainfall = 4;
    d.dominant = 8;
    d.groundwater = 8;
    d.soilInverse = 8;
    d.hotspot = 2;
    d.timing = 8;
    d.nSourceRate = 4;
    d.rate = 2;
    // Both multipliers are 0.5 and every term from position 4 to 11 weighs 0.25, so each sum is a
    // quarter of its codes' total.
    CoefficientRow ds = row(11, {{2, 0.5}, {3, 0.5}});
    for (int i = 4; i <= 11; ++i)
        ds.values[std::size_t(i)] = 0.25;
    // 0.5 x 0.25 x (4 + 8 + 8 + 8) + 0.5 x 0.25 x (2 + 8 + 4 + 2) = 0.5 x 7 + 0.5 x 4 = 5.5.
    QCOMPARE(scorePathway(Pathway::ndrainage, d, ds), 5.5);
}

void TestEngine::pbiMovesLeachingAndRunoffOppositeWays()
{
    PaddockAssessment a = allCodes(2);
    a.pbi = 8;
    deriveAssessment(a);
    CoefficientRow r = row(20, {});
    for (int i = 2; i <= 20; ++i)
        r.values[std::size_t(i)] = 0.1;
    const double runoff8 = scorePathway(Pathway::prunoff, a, r);
    const double sub8 = scorePathway(Pathway::psubsurface, a, r);
    const double drain8 = scorePathway(Pathway::pdrainage, a, r);
    // Dropping pbi from 8 to 1 raises the runoff score and lowers the other two, as runoff reads
    // the P fixation inverse and the subsurface and drainage sums read pbi itself.
    a.pbi = 1;
    deriveAssessment(a);
    // Each moves by multiplier 0.1 x weight 0.1 x 7.
    QVERIFY(qAbs(scorePathway(Pathway::prunoff, a, r) - runoff8 - 0.07) < 1e-12);
    QVERIFY(qAbs(sub8 - scorePathway(Pathway::psubsurface, a, r) - 0.07) < 1e-12);
    QVERIFY(qAbs(drain8 - scorePathway(Pathway::pdrainage, a, r) - 0.07) < 1e-12);
}

void TestEngine::ranking_data()
{
    QTest::addColumn<int>("pathway");
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("ranking");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<bool>("keepsReasons");
    const auto add = [](const char* name, Pathway p, double s, const char* rank, quint32 colour, bool keeps) {
        QTest::newRow(name) << int(p) << s << QString::fromLatin1(rank) << colour << keeps;
    };
    // Each pathway has a low and a high limit: a score up to the low limit inclusive is Low, below
    // the high limit Medium, up to 6.0 inclusive High, above it Very High; only High and Very High
    // keep the reasons.
    add("prunoff 3.0", Pathway::prunoff, 3.0, " Low ", 0x00FF00, false);
    add("prunoff 3.2", Pathway::prunoff, 3.2, " Medium ", 0xFF8080, false);
    add("prunoff 3.3", Pathway::prunoff, 3.3, " High ", 0xFF8000, true);
    add("prunoff 6.0", Pathway::prunoff, 6.0, " High ", 0xFF8000, true);
    add("prunoff 6.01", Pathway::prunoff, 6.01, "Very High", 0xFF0000, true);
    add("nrunoff 3.0", Pathway::nrunoff, 3.0, " Low ", 0x00FF00, false);
    add("nrunoff 3.3", Pathway::nrunoff, 3.3, " High ", 0xFF8000, true);
    add("nemission 2.0", Pathway::nemission, 2.0, " Low ", 0x00FF00, false);
    add("nemission 3.99", Pathway::nemission, 3.99, " Medium ", 0xFF8080, false);
    add("nemission 4.0", Pathway::nemission, 4.0, " High ", 0xFF8000, true);
    add("psubsurface 3.5", Pathway::psubsurface, 3.5, " Low ", 0x00FF00, false);
    add("psubsurface 4.0", Pathway::psubsurface, 4.0, " Medium ", 0xFF8080, false);
    add("psubsurface 4.1", Pathway::psubsurface, 4.1, " High ", 0xFF8000, true);
    add("nsubsurface 4.6", Pathway::nsubsurface, 4.6, " Low ", 0x00FF00, false);
    add("nsubsurface 4.7", Pathway::nsubsurface, 4.7, " Medium ", 0xFF8080, false);
    add("nsubsurface 4.9", Pathway::nsubsurface, 4.9, " High ", 0xFF8000, true);
    add("ndrainage 2.9", Pathway::ndrainage, 2.9, " Low ", 0x00FF00, false);
    add("ndrainage 3.0", Pathway::ndrainage, 3.0, " Medium ", 0xFF8080, false);
    add("ndrainage 3.2", Pathway::ndrainage, 3.2, " High ", 0xFF8000, true);
    add("pdrainage 3.1", Pathway::pdrainage, 3.1, " Low ", 0x00FF00, false);
    add("pdrainage 5.0", Pathway::pdrainage, 5.0, " Medium ", 0xFF8080, false);
    // Still Medium because the pdrainage high limit is 5.9.
    add("pdrainage 5.85", Pathway::pdrainage, 5.85, " Medium ", 0xFF8080, false);
    add("pdrainage 5.9", Pathway::pdrainage, 5.9, " High ", 0xFF8000, true);
    add("pdrainage 8.4", Pathway::pdrainage, 8.4, "Very High", 0xFF0000, true);
    // A score of 0, as when a region has no row, ranks Low.
    add("missing row", Pathway::nemission, 0.0, " Low ", 0x00FF00, false);
}

void TestEngine::ranking()
{
    QFETCH(int, pathway);
    QFETCH(double, score);
    QFETCH(QString, ranking);
    QFETCH(quint32, colour);
    QFETCH(bool, keepsReasons);
    PathwayResult result;
    result.score = score;
    result.reasons = QStringLiteral("Slope,");
    // rankPathway fills ranking and colour from the score and clears the reasons for Low and
    // Medium; the reasons are seeded so that clearing shows.
    rankPathway(Pathway(pathway), result);
    QCOMPARE(result.ranking, ranking);
    QCOMPARE(result.colour, colour);
    QCOMPARE(result.reasons.isEmpty(), !keepsReasons);
}

void TestEngine::scoreText_data()
{
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("text");
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3, and -0.4 shows as "0", never "-0".
    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("0.4") << 0.4 << "0";
    QTest::newRow("2.5") << 2.5 << "3";
    QTest::newRow("3.5") << 3.5 << "4";
    QTest::newRow("5.85") << 5.85 << "6";
    QTest::newRow("8.4") << 8.4 << "8";
    QTest::newRow("-0.4") << -0.4 << "0";
    QTest::newRow("-2.5") << -2.5 << "-3";
}

void TestEngine::scoreText()
{
    QFETCH(double, score);
    QFETCH(QString, text);
    QCOMPARE(::scoreText(score), text);
}

void TestEngine::longReasonTexts()
{
    PaddockAssessment a = allCodes(8);
    deriveAssessment(a);
    // Set after deriveAssessment so the values it derives do not replace these codes of 8.
    a.rainfall = 8;
    a.soilInverse = 8;

    const QString gaseous = listReasons(Pathway::nemission, a);
    QCOMPARE(gaseous, QStringLiteral("Fertiliser timing,Hotspots,N rate,Stocking rate,Waterlogging,"
                                     "Effluent method/timing,"));
    // 84 characters is past the 80 at which showsMoreLink turns true, as the checks at the end
    // mark out.
    QCOMPARE(gaseous.size(), 84);
    QVERIFY(showsMoreLink(gaseous));

    const QString runoff = listReasons(Pathway::nrunoff, a);
    QCOMPARE(runoff.size(), 198);
    QVERIFY(runoff.startsWith(QStringLiteral("Fertiliser timing,Groundcover,N rate,")));
    QVERIFY(runoff.endsWith(QStringLiteral("Proximity,Pasture type,")));
    QVERIFY(showsMoreLink(runoff));

    QVERIFY(!showsMoreLink(QString(80, QLatin1Char('x'))));
    QVERIFY(showsMoreLink(QString(81, QLatin1Char('x'))));
    QVERIFY(!showsMoreLink(QString()));
}

void TestEngine::reasonsTestDerivedValues()
{
    PaddockAssessment a = allCodes(2);
    // Irrigation doubles the base of 4 to a surplus water score of 8.
    a.regionNo = 13; // surplus water 4
    a.irrigation = true;
    a.pbi = 1;
    // Timing 0, the moderate-risk code, keeps Fertiliser timing out of the N runoff reasons.
    a.timing = 0;
    deriveAssessment(a);
    QCOMPARE(a.rainfall, 8.0);
    QVERIFY(listReasons(Pathway::nsubsurface, a).contains(QLatin1String("Surplus water,")));
    // With pbi 1 the runoff pathway blames P fixation through its inverse, while P subsurface,
    // reading pbi, does not.
    QCOMPARE(listReasons(Pathway::prunoff, a), QStringLiteral("Topsoil P fixation,Surplus water,"));
    QVERIFY(!listReasons(Pathway::psubsurface, a).contains(QLatin1String("Topsoil P fixation,")));
    QVERIFY(!listReasons(Pathway::nrunoff, a).contains(QLatin1String("Fertiliser timing,")));

    a.irrigation = false;
    a.pbi = 8;
    a.soil = 1;
    // Dry again, the surplus water score falls back to 4; soil 1 makes the soil inverse 8, which P
    // drainage reads.
    deriveAssessment(a);
    QVERIFY(!listReasons(Pathway::nsubsurface, a).contains(QLatin1String("Surplus water,")));
    QCOMPARE(listReasons(Pathway::pdrainage, a), QStringLiteral("Topsoil P fixation,Soil profile type,"));
    QCOMPARE(listReasons(Pathway::psubsurface, a), QStringLiteral("Topsoil P fixation,"));

    // Effluent at rate 8 drives both source rates.
    a.effluentrate = 8;
    deriveAssessment(a);
    // The source rates take the larger of fertiliser and effluent rate, so effluent 8 puts both at
    // 8 whatever nrate and prate are.
    QVERIFY(listReasons(Pathway::nemission, a).contains(QLatin1String("N rate,")));
    QVERIFY(listReasons(Pathway::pdrainage, a).contains(QLatin1String("P rate,")));
}

void TestEngine::derive_data()
{
    QTest::addColumn<int>("regionNo");
    QTest::addColumn<bool>("irrigation");
    QTest::addColumn<int>("surplusBase");
    QTest::addColumn<double>("rainfall");
    // Irrigation doubles the region's base but not past 8; regions outside 1..29 give 0 whether
    // irrigated or not.
    QTest::newRow("16 irrigated stays 8") << 16 << true << 8 << 8.0;
    QTest::newRow("8 irrigated doubles") << 8 << true << 1 << 2.0;
    QTest::newRow("13 dry") << 13 << false << 4 << 4.0;
    QTest::newRow("13 irrigated") << 13 << true << 4 << 8.0;
    QTest::newRow("2 irrigated") << 2 << true << 2 << 4.0;
    QTest::newRow("0 unknown") << 0 << true << 0 << 0.0;
    QTest::newRow("30 unknown") << 30 << false << 0 << 0.0;
}

void TestEngine::derive()
{
    QFETCH(int, regionNo);
    QFETCH(bool, irrigation);
    QFETCH(int, surplusBase);
    QFETCH(double, rainfall);
    PaddockAssessment a = allCodes(1);
    a.regionNo = qint16(regionNo);
    a.irrigation = irrigation;
    deriveAssessment(a);
    QCOMPARE(int(a.surplusBase), surplusBase);
    QCOMPARE(a.rainfall, rainfall);
    deriveAssessment(a); // the same paddock assessed twice gets the same value
    QCOMPARE(a.rainfall, rainfall);
}

void TestEngine::listCodes()
{
    using codes::ChoiceList;
    // Position gives the code, with the exceptions written into the tables.
    QCOMPARE(codes::codeAt(ChoiceList::GroundWater, codes::indexOf(ChoiceList::GroundWater, "< 1.5 m")), qint16(8));
    // Ground water lists code its entries 1, 2 and 8, not by doubling position.
    QCOMPARE(codes::codeAt(ChoiceList::GroundWater, 1), qint16(2));
    const QString moderate = QStringLiteral("Apply when moderate runoff or drainage risk");
    // The same moderate-risk text gives 0 in the fertiliser timing list but 4 in the effluent
    // timing list.
    QCOMPARE(codes::codeAt(ChoiceList::FertiliserTiming, codes::indexOf(ChoiceList::FertiliserTiming, moderate)),
             qint16(0));
    QCOMPARE(codes::codeAt(ChoiceList::EffluentTiming, codes::indexOf(ChoiceList::EffluentTiming, moderate)),
             qint16(4));
    // The effluent rate list opens with an entry of 32 blanks, which still maps to code 1.
    QCOMPARE(codes::entries(ChoiceList::EffluentRate).first(), QString(32, QLatin1Char(' ')));
    QCOMPARE(codes::codeAt(ChoiceList::EffluentRate, 0), qint16(1));
    QCOMPARE(codes::codeAt(ChoiceList::SoilPOlsen, codes::indexOf(ChoiceList::SoilPOlsen, "< 7 ")), qint16(1));
    QCOMPARE(codes::codeAt(ChoiceList::SoilPColwell, codes::indexOf(ChoiceList::SoilPColwell, "Low")), qint16(1));
    QCOMPARE(codes::indexOf(ChoiceList::SoilPOlsen, "< 7"), -1); // the entry ends in a blank
    QCOMPARE(codes::codeAt(ChoiceList::PFixation, codes::indexOf(ChoiceList::PFixation, "< 35")), qint16(8));
    QCOMPARE(codes::inverse(8), qint16(1));
    QCOMPARE(codes::inverse(1), qint16(8));
    // The dairy and beef or sheep P rate lists differ only by the blank after ">", so each must be
    // matched by its own text.
    QCOMPARE(codes::entries(ChoiceList::PRateDairy).last(),
             QStringLiteral("> 60 annually single dose or no soil test or nutrient budget"));
    QCOMPARE(codes::entries(ChoiceList::PRateBeefSheep).last(),
             QStringLiteral(">60 annually single dose or no soil test or nutrient budget"));

    PaddockAssessment a;
    a.nrate = 2;
    a.prate = 4;
    a.effluentrate = 8;
    // nrate 2, prate 4, effluent 8: both source rates become max(rate, 8) = 8; effluent 4 then
    // leaves pSourceRate at 4, and effluent 0 restores the answers themselves.
    deriveAssessment(a);
    QCOMPARE(a.nSourceRate, 8.0);
    QCOMPARE(a.pSourceRate, 8.0);
    a.effluentrate = 4;
    deriveAssessment(a);
    QCOMPARE(a.pSourceRate, 4.0);
    a.effluentrate = 0;
    deriveAssessment(a);
    QCOMPARE(a.nSourceRate, 2.0);
    QCOMPARE(a.pSourceRate, 4.0);
}

void TestEngine::sliderCodes_data()
{
    QTest::addColumn<bool>("cover");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    // Distance bands: 0 to 29 is 8, 30 to 99 is 4, 100 to 300 is 2, and 301, the slider's far end,
    // is 1.
    for (auto [v, c] : {std::pair{0, 8}, {29, 8}, {30, 4}, {99, 4}, {100, 2}, {300, 2}, {301, 1}})
        QTest::addRow("distance %d", v) << false << v << c;
    // Cover bands run the other way from bare ground: 0 to 49 is 8, 50 to 69 is 4, 70 to 80 is 2,
    // 81 and up is 1.
    for (auto [v, c] : {std::pair{0, 8}, {49, 8}, {50, 4}, {69, 4}, {70, 2}, {80, 2}, {81, 1}, {100, 1}})
        QTest::addRow("cover %d", v) << true << v << c;
}

void TestEngine::sliderCodes()
{
    QFETCH(bool, cover);
    QFETCH(int, value);
    QFETCH(int, code);
    QCOMPARE(int(cover ? codes::coverCode(value) : codes::distanceCode(value)), code);
    // Only the top distance, 301, is written as "300+"; every other value prints as its number.
    if (!cover)
        QCOMPARE(codes::distanceText(value), value == 301 ? QStringLiteral("300+") : QString::number(value));
}

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
