// Every weight, every region and every reason, each against numbers and texts worked out by hand.
#include "engine/assessment.h"
#include "engine/codes.h"
#include "engine/coefficients.h"
#include "engine/ranking.h"
#include "engine/scores.h"
#include "store/sqlitestore.h"
#include "testsupport.h"

#include <QtTest>

namespace {

using Codes = QHash<QString, qint16 PaddockAssessment::*>;
using Derived = QHash<QString, double PaddockAssessment::*>;

const Codes& codeFields()
{
    static const Codes fields{
        {"slope", &PaddockAssessment::slope},
        {"shape", &PaddockAssessment::shape},
        {"waterlogged", &PaddockAssessment::waterlogged},
        {"feature", &PaddockAssessment::feature},
        {"distance", &PaddockAssessment::distance},
        {"soil", &PaddockAssessment::soil},
        {"groundwater", &PaddockAssessment::groundwater},
        {"pbi", &PaddockAssessment::pbi},
        {"spt", &PaddockAssessment::spt},
        {"prate", &PaddockAssessment::prate},
        {"nrate", &PaddockAssessment::nrate},
        {"hotspot", &PaddockAssessment::hotspot},
        {"timing", &PaddockAssessment::timing},
        {"effluentrate", &PaddockAssessment::effluentrate},
        {"effluenttiming", &PaddockAssessment::effluenttiming},
        {"rate", &PaddockAssessment::rate},
        {"dominant", &PaddockAssessment::dominant},
        {"cover", &PaddockAssessment::cover},
        {"pbiInverse", &PaddockAssessment::pbiInverse},
        {"soilInverse", &PaddockAssessment::soilInverse},
    };
    return fields;
}

const Derived& derivedFields()
{
    static const Derived fields{
        {"rainfall", &PaddockAssessment::rainfall},
        {"nSourceRate", &PaddockAssessment::nSourceRate},
        {"pSourceRate", &PaddockAssessment::pSourceRate},
    };
    return fields;
}

// Sets one value by its name; false for a name that is neither a code nor a derived value.
bool setValue(PaddockAssessment& a, const QString& name, qint16 value)
{
    if (const auto code = codeFields().find(name); code != codeFields().end()) {
        a.*(*code) = value;
        return true;
    }
    if (const auto derived = derivedFields().find(name); derived != derivedFields().end()) {
        a.*(*derived) = value;
        return true;
    }
    return false;
}

// Every code and derived value at one number.
PaddockAssessment everyValueAt(qint16 value)
{
    PaddockAssessment a;
    for (const QString& name : codeFields().keys() + derivedFields().keys())
        setValue(a, name, value);
    return a;
}

// The row of a coefficient table as the shipped store holds it.
CoefficientRow shippedRow(Pathway pathway, int regionNo)
{
    QTemporaryDir dir;
    const std::optional<CoefficientRow> row = SqliteStore(makeStore(dir.path())).coefficientRow(pathway, regionNo);
    if (!row)
        qFatal("the shipped store has no row %d in %s", regionNo, qPrintable(coefficientTable(pathway)));
    return *row;
}

} // namespace

class TestPathways : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workedExamples_data();
    void workedExamples();
    void surplusWaterOfEveryRegion_data();
    void surplusWaterOfEveryRegion();
    void inverseCodes_data();
    void inverseCodes();
    void reasonLists_data();
    void reasonLists();
};

void TestPathways::workedExamples_data()
{
    // One paddock per pathway in one region's shipped coefficients (data/coefficients.sql), its
    // answers written in the order of the pathway's formula. The codes differ from factor to factor as
    // far as the scale allows, and where a block holds more factors than the scale has codes, a
    // second paddock of the same region tells the rest apart: two unequal weights of a row exchanged,
    // or one weight read in place of another, moves at least one of these scores by 0.002 or more.
    // The fields the formula does not read (soil beside soilInverse, the rates behind a source rate)
    // are set as the screens would set them, so reading the wrong one of a pair shows too.
    QTest::addColumn<int>("pathway");
    QTest::addColumn<int>("regionNo");
    QTest::addColumn<QString>("values");
    QTest::addColumn<double>("score");

    // Region 21 South (surplus water 4, irrigated: 8).
    // transport .177x4 + .118x4 + .079x1 + .079x4 + .173x8 + .079x8 + .118x2 + .118x1 + .059x1 = 4.004
    // source .2x2 + .1x2 + .35x4 + .1x4 + .15x1 + .1x8 = 3.35; score .55 x 4.004 + .45 x 3.35
    QTest::newRow("nrunoff 21, effluent timing 8")
        << int(Pathway::nrunoff) << 21
        << "slope 4 soil 4 feature 1 shape 4 rainfall 8 waterlogged 8 cover 2 distance 1 dominant 1 "
           "timing 2 cover 2 nSourceRate 4 rate 4 hotspot 1 effluenttiming 8 soilInverse 2 nrate 2 effluentrate 4"
        << 3.7097;
    // transport .177x4 + .118x1 + .079x4 + .079x8 + .173x8 + .079x2 + .118x4 + .118x8 + .059x2 = 4.85
    // source .2x2 + .1x4 + .35x4 + .1x2 + .15x8 + .1x2 = 3.8; score .55 x 4.85 + .45 x 3.8
    QTest::newRow("nrunoff 21, hotspots 8")
        << int(Pathway::nrunoff) << 21
        << "slope 4 soil 1 feature 4 shape 8 rainfall 8 waterlogged 2 cover 4 distance 8 dominant 2 "
           "timing 2 cover 4 nSourceRate 4 rate 2 hotspot 8 effluenttiming 2 soilInverse 8 nrate 4 effluentrate 1"
        << 4.3775;

    // Region 14 North Central (surplus water 2).
    // source .15x4 + .25x2 + .4x1 + .2x8 = 3.1; transport .383x2 + .287x4 + .143x8 + .187x1 = 3.245
    // score .55 x 3.1 + .45 x 3.245
    QTest::newRow("nsubsurface 14")
        << int(Pathway::nsubsurface) << 14
        << "hotspot 4 timing 2 nSourceRate 1 rate 8 rainfall 2 soil 4 distance 8 dominant 1 "
           "soilInverse 2 nrate 1 effluentrate 0"
        << 3.16525;

    // Region 26 South West, Western Australia (surplus water 8).
    // transport .347x8 + .153x4 + .214x1 + .286x2 = 4.174; source .259x4 + .232x8 + .37x2 + .139x1 = 3.771
    // score .65 x 4.174 + .35 x 3.771
    QTest::newRow("ndrainage 26")
        << int(Pathway::ndrainage) << 26
        << "rainfall 8 dominant 4 groundwater 1 soilInverse 2 hotspot 4 timing 8 nSourceRate 2 rate 1 "
           "soil 4 nrate 1 effluentrate 2"
        << 4.03295;

    // Region 10 Central and Southern Tablelands, one sum without multipliers:
    // .2x2 + .2x2 + .25x8 + .1x1 + .15x4 + .1x1 = 3.6
    QTest::newRow("nemission 10") << int(Pathway::nemission) << 10
                                  << "hotspot 2 timing 2 nSourceRate 8 rate 1 waterlogged 4 effluenttiming 1 "
                                     "nrate 2 effluentrate 8"
                                  << 3.6;

    // Region 25 Kangaroo Island (surplus water 1).
    // transport .18x4 + .12x2 + .1x4 + .08x8 + .16x1 + .06x1 + .14x8 + .12x1 + .04x8 = 3.78
    // source .15x2 + .25x2 + .1x4 + .15x8 + .1x8 + .1x8 + .1x1 + .05x4 = 4.3; score .45 x 3.78 + .55 x 4.3
    QTest::newRow("prunoff 25, P source rate 8")
        << int(Pathway::prunoff) << 25
        << "slope 4 soil 2 feature 4 shape 8 rainfall 1 waterlogged 1 cover 8 distance 1 dominant 8 "
           "timing 2 spt 2 hotspot 4 pSourceRate 8 cover 8 pbiInverse 8 rate 1 effluenttiming 4 "
           "soilInverse 4 pbi 1 prate 8 effluentrate 2"
        << 4.066;
    // transport .18x8 + .12x2 + .1x4 + .08x4 + .16x1 + .06x4 + .14x2 + .12x8 + .04x8 = 4.36
    // source .15x8 + .25x4 + .1x2 + .15x1 + .1x2 + .1x4 + .1x8 + .05x8 = 4.35; score .45 x 4.36 + .55 x 4.35
    QTest::newRow("prunoff 25, effluent timing 8")
        << int(Pathway::prunoff) << 25
        << "slope 8 soil 2 feature 4 shape 4 rainfall 1 waterlogged 4 cover 2 distance 8 dominant 8 "
           "timing 8 spt 4 hotspot 2 pSourceRate 1 cover 2 pbiInverse 4 rate 8 effluenttiming 8 "
           "soilInverse 4 pbi 2 prate 1 effluentrate 1"
        << 4.3545;

    // Region 1 Coastal South East (surplus water 4).
    // source .15x1 + .2x2 + .1x8 + .25x4 + .1x8 + .2x2 = 3.55; transport .423x4 + .289x1 + .144x2 + .144x8
    // = 3.421; score .55 x 3.55 + .45 x 3.421
    QTest::newRow("psubsurface 1")
        << int(Pathway::psubsurface) << 1
        << "timing 1 pSourceRate 2 rate 8 spt 4 hotspot 8 pbi 2 rainfall 4 soil 1 distance 2 dominant 8 "
           "pbiInverse 4 soilInverse 8 prate 1 effluentrate 2"
        << 3.49195;

    // Region 12 Wimmera (surplus water 2, irrigated: 4).
    // source .15x1 + .15x1 + .1x4 + .25x8 + .1x4 + .25x8 = 5.1; transport .3x4 + .1x1 + .25x2 + .35x8 = 4.6
    // score .55 x 5.1 + .45 x 4.6
    QTest::newRow("pdrainage 12")
        << int(Pathway::pdrainage) << 12
        << "timing 1 pSourceRate 1 rate 4 spt 8 hotspot 4 pbi 8 rainfall 4 dominant 1 groundwater 2 "
           "soilInverse 8 pbiInverse 1 soil 1 prate 1 effluentrate 0"
        << 4.875;
}

void TestPathways::workedExamples()
{
    QFETCH(int, pathway);
    QFETCH(int, regionNo);
    QFETCH(QString, values);
    QFETCH(double, score);
    PaddockAssessment a;
    const QStringList words = values.split(QLatin1Char(' '));
    QCOMPARE(words.size() % 2, 0);
    for (int i = 0; i < words.size(); i += 2)
        QVERIFY2(setValue(a, words[i], qint16(words[i + 1].toInt())), qPrintable(words[i]));
    const double computed = scorePathway(Pathway(pathway), a, shippedRow(Pathway(pathway), regionNo));
    QVERIFY2(qAbs(computed - score) < 1e-9, qPrintable(QString::number(computed, 'g', 17)));
}

void TestPathways::surplusWaterOfEveryRegion_data()
{
    QTest::addColumn<int>("regionNo");
    QTest::addColumn<int>("surplusWater");
    const std::pair<const char*, int> regions[] = {
        {"Coastal South East", 4},
        {"Darling Downs and Burnett", 2},
        {"Wet Tropical Coast", 8},
        {"Dry Subtropics", 4},
        {"Northern Tablelands", 4},
        {"Northern Slopes and Plains", 2},
        {"North Coast", 8},
        {"Southern Slopes and Plains", 1},
        {"South Coast (New South Wales)", 4},
        {"Central and Southern Tablelands", 1},
        {"South West (Victoria)", 4},
        {"Wimmera", 2},
        {"Central and North East", 4},
        {"North Central", 2},
        {"East Gippsland", 4},
        {"West Gippsland", 8},
        {"North East", 4},
        {"North West", 8},
        {"Midlands/East Coast", 4},
        {"North", 8},
        {"South", 4},
        {"South East", 4},
        {"Lower Murray", 1},
        {"Adelaide Hills", 1},
        {"Kangaroo Island", 1},
        {"South West (Western Australia)", 8},
        {"South Coast (Western Australia)", 8},
        {"Great Southern", 1},
        {"West Midlands", 8},
    };
    int regionNo = 0;
    for (const auto& [name, surplus] : regions) {
        ++regionNo;
        QTest::addRow("%d %s", regionNo, name) << regionNo << surplus;
    }
}

void TestPathways::surplusWaterOfEveryRegion()
{
    QFETCH(int, regionNo);
    QFETCH(int, surplusWater);
    PaddockAssessment a = everyValueAt(1);
    a.regionNo = qint16(regionNo);
    deriveAssessment(a);
    QCOMPARE(int(a.surplusBase), surplusWater);
    QCOMPARE(a.rainfall, double(surplusWater));
}

void TestPathways::inverseCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("inverse");
    QTest::newRow("1") << 1 << 8;
    QTest::newRow("2") << 2 << 4;
    QTest::newRow("4") << 4 << 2;
    QTest::newRow("8") << 8 << 1;
}

void TestPathways::inverseCodes()
{
    QFETCH(int, code);
    QFETCH(int, inverse);
    QCOMPARE(int(codes::inverse(qint16(code))), inverse);
    PaddockAssessment a = everyValueAt(1);
    a.pbi = qint16(code);
    a.soil = qint16(code);
    deriveAssessment(a);
    QCOMPARE(int(a.pbiInverse), inverse);
    QCOMPARE(int(a.soilInverse), inverse);
}

void TestPathways::reasonLists_data()
{
    // Each pathway's list in its order: the entry's text, then the value it tests.
    QTest::addColumn<int>("pathway");
    QTest::addColumn<QStringList>("entries");
    const auto add = [](Pathway pathway, const char* entries) {
        QTest::newRow(qPrintable(pathwayKey(pathway)))
            << int(pathway) << QString::fromLatin1(entries).split(QLatin1Char('|'));
    };
    add(Pathway::nrunoff, "Fertiliser timing,=timing|Groundcover,=cover|N rate,=nSourceRate|Stocking rate,=rate|"
                          "Hotspots,=hotspot|Effluent method/timing,=effluenttiming|Slope,=slope|"
                          "Soil profile type,=soil|Runoff modifying features,=feature|Land shape,=shape|"
                          "Surplus water,=rainfall|Waterlogged area,=waterlogged|Proximity,=distance|"
                          "Pasture type,=dominant");
    add(Pathway::nsubsurface, "Fertiliser timing,=timing|Hotspots,=hotspot|N rate,=nSourceRate|Stocking rate,=rate|"
                              "Surplus water,=rainfall|Soil profile type,=soil|Proximity,=distance|"
                              "Pasture type,=dominant");
    add(Pathway::ndrainage, "Fertiliser timing,=timing|Hotspots,=hotspot|N rate,=nSourceRate|Stocking rate,=rate|"
                            "Surplus water,=rainfall|Pasture type,=dominant|Watertable,=groundwater|"
                            "Soil profile type,=soilInverse");
    add(Pathway::nemission, "Fertiliser timing,=timing|Hotspots,=hotspot|N rate,=nSourceRate|Stocking rate,=rate|"
                            "Waterlogging,=waterlogged|Effluent method/timing,=effluenttiming");
    add(Pathway::prunoff, "Fertiliser timing,=timing|Soil P test,=spt|Hotspots,=hotspot|P rate,=pSourceRate|"
                          "Groundcover,=cover|Topsoil P fixation,=pbiInverse|Stocking rate,=rate|"
                          "Effluent method/timing,=effluenttiming|Slope,=slope|Soil profile type,=soil|"
                          "Runoff features,=feature|Land shape,=shape|Surplus water,=rainfall|"
                          "Waterlogging,=waterlogged|Proximity,=distance|Pasture type,=dominant");
    add(Pathway::psubsurface, "Fertiliser timing,=timing|P rate,=pSourceRate|Stocking rate,=rate|Soil P test,=spt|"
                              "Hotspots,=hotspot|Topsoil P fixation,=pbi|Surplus water,=rainfall|"
                              "Soil profile type,=soil|Proximity,=distance|Pasture type,=dominant");
    add(Pathway::pdrainage, "Fertiliser timing,=timing|P rate,=pSourceRate|Stocking rate,=rate|SPT,=spt|"
                            "Hotspots,=hotspot|Topsoil P fixation,=pbi|Surplus water,=rainfall|"
                            "Pasture type,=dominant|Watertable,=groundwater|Soil profile type,=soilInverse");
}

void TestPathways::reasonLists()
{
    QFETCH(int, pathway);
    QFETCH(QStringList, entries);
    const Pathway p = Pathway(pathway);

    // Every answer at 8: the whole list, in its order.
    QString all;
    for (const QString& entry : entries)
        all += entry.section(QLatin1Char('='), 0, 0);
    QCOMPARE(listReasons(p, everyValueAt(8)), all);

    // One value at 8 among ones: its own entry and no other.
    for (const QString& entry : entries) {
        PaddockAssessment a = everyValueAt(1);
        QVERIFY(setValue(a, entry.section(QLatin1Char('='), 1), 8));
        QCOMPARE(listReasons(p, a), entry.section(QLatin1Char('='), 0, 0));
    }
}

QTEST_GUILESS_MAIN(TestPathways)
#include "tst_pathways.moc"
