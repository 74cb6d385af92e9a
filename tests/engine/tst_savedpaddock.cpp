/*
 * Checks that a paddock assessment saved as a pair of rows (info and code) reads back unchanged,
 * and that odd stored values are handled in a set way. savedRows runs codesOf, then
 * deriveAssessment, then rowsOf. assessmentFromRow rebuilds answers from the code row alone.
 * Table-driven cases pin several behaviours: how stray values are read, which code an answer index
 * maps to, the text problemsOfSavedRow reports per field, and how keepUnshownValues restores
 * stored values the user did not change. Fixed seeds make every random run repeatable.
 */
#include "engine/answers.h"
#include "engine/rowcheck.h"
#include "engine/savedpaddock.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace paddock;

namespace {

// A complete assessment as the wizard saves it: every question the screens insist on answered; the
// effluent boxes only when effluent is applied.
Assessment randomAssessment(QRandomGenerator& random)
{
    // The names carry apostrophes, double quotes, a comma, a percent sign, non-ASCII letters, a
    // 500-character run and a blank-only string. The round trip must keep text that a reader might
    // split, cut short or trim.
    static const QStringList names{QStringLiteral("Glenrowan"), QStringLiteral("O'Brien's \"top\" flat"),
                                   QStringLiteral("Ngā Whenua, 50% wet"), QString(500, QLatin1Char('x')),
                                   QStringLiteral("  ")};
    static const QStringList states{QStringLiteral("Victoria"), QStringLiteral("Tasmania"),
                                    QStringLiteral("Queensland"), QStringLiteral("Western Australia")};
    Assessment a;
    a.farm = names[random.bounded(int(names.size()))];
    a.paddock = names[random.bounded(int(names.size()))];
    // bounded(3) yields 0 to 2, so this gives 1 to 3 and never the enumerator with value 0.
    a.enterprise = Enterprise(1 + random.bounded(3));
    a.state = states[random.bounded(int(states.size()))];
    // Gives 1 to 29, the same range problemsOfSavedRow accepts for the region number.
    a.regionNo = 1 + random.bounded(29);
    a.region = QStringLiteral("Region %1").arg(a.regionNo);
    // Gives 1 or 2, skipping value 0 as the enterprise draw does.
    a.soilTest = SoilTest(1 + random.bounded(2));
    a.effluent = random.bounded(2) == 1;
    // entriesOf is given the assessment built so far, so the fields above must be set before this
    // loop.
    for (const QuestionInfo& q : listQuestions()) {
        const int entries = int(entriesOf(q.question, a).size());
        const bool effluentBox = q.question == Question::EffluentRate || q.question == Question::EffluentTiming;
        // A question with no entries, or an effluent box when no effluent is applied, is left
        // unanswered as -1. Any other question gets an index from 0 up to entries minus one. For
        // example, 4 entries gives 0 to 3.
        a.choice(q.question) = entries == 0 || (effluentBox && !a.effluent) ? -1 : random.bounded(entries);
    }
    // bounded's upper bound is exclusive, so the +1 lets the maximum itself be drawn.
    a.distance = random.bounded(codes::distanceMaximum + 1);
    a.cover = random.bounded(codes::coverMaximum + 1);
    // Draws irrigation values 0 to 2.
    a.irrigation = Irrigation(random.bounded(3));
    return a;
}

// Rankings padded with blanks and reasons that are either empty or end in a comma. A second save
// of the same results must then give identical info rows, whatever rowsOf does with that text.
PathwayResults someResults(QRandomGenerator& random)
{
    static const QStringList rankings{QStringLiteral(" Low "), QStringLiteral(" Medium "), QStringLiteral(" High "),
                                      QStringLiteral("Very High")};
    PathwayResults results;
    // Fills every entry of the results container in turn.
    for (PathwayResult& r : results) {
        r.ranking = rankings[random.bounded(4)];
        r.reasons = random.bounded(2) ? QStringLiteral("Slope,Proximity,") : QString();
    }
    return results;
}

// deriveAssessment works on the scored copy in place, so it must run after codesOf and before
// rowsOf reads it.
Rows savedRows(const Assessment& a, const PathwayResults& results)
{
    PaddockAssessment scored = codesOf(a);
    deriveAssessment(scored);
    return rowsOf(a, scored, results);
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies rows, and the slot of
// the same name without the suffix runs once per row.
class TestSavedPaddock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsAndAnswersRoundTrip();
    void awkwardAnswersRoundTrip_data();
    void awkwardAnswersRoundTrip();
    void storedValuesReadAsTheScreensRead_data();
    void storedValuesReadAsTheScreensRead();
    void codesFollowTheCodeTables_data();
    void codesFollowTheCodeTables();
    void savedRowsHaveNoProblems();
    void problemsNameTheirField_data();
    void problemsNameTheirField();
    void unshownValuesAreKeptUnlessChanged_data();
    void unshownValuesAreKeptUnlessChanged();
};

void TestSavedPaddock::rowsAndAnswersRoundTrip()
{
    // A fixed seed makes a failure reproducible, and the index in each message names the failing
    // draw.
    QRandomGenerator random(20261213);
    for (int i = 0; i < 3000; ++i) {
        const Assessment a = randomAssessment(random);
        const PathwayResults results = someResults(random);
        const Rows rows = savedRows(a, results);
        // Only the code row is read back; the info row plays no part in rebuilding the answers.
        const Assessment back = assessmentFromRow(rows.code);
        QVERIFY2(back == a, qPrintable(QStringLiteral("assessment %1").arg(i)));
        // Saving the read-back answers must give the same two rows again, so a second save changes
        // nothing.
        const Rows again = savedRows(back, results);
        QVERIFY2(again.info == rows.info && again.code == rows.code, qPrintable(QStringLiteral("rows %1").arg(i)));
    }
}

void TestSavedPaddock::awkwardAnswersRoundTrip_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("effluentRate");
    QTest::addColumn<QString>("farm");
    // 301 is how "300+" is held, as storedValuesReadAsTheScreensRead shows, so the info column
    // must show distanceText(301).
    QTest::newRow("300+ m") << 301 << 1 << QStringLiteral("Hill");
    // Index 0 of the effluent rate list is a blank entry. It is still an answer and must not come
    // back as unanswered.
    QTest::newRow("blank effluent entry") << 0 << 0 << QStringLiteral("Hill");
    QTest::newRow("quotes in the name") << 120 << 2 << QStringLiteral("O'Brien's \"flat\"; DROP TABLE farmInfo;");
}

void TestSavedPaddock::awkwardAnswersRoundTrip()
{
    QFETCH(int, distance);
    QFETCH(int, effluentRate);
    QFETCH(QString, farm);
    Assessment a;
    a.farm = farm;
    a.paddock = QStringLiteral("Paddock");
    a.enterprise = Enterprise::Beef;
    a.regionNo = 13;
    a.soilTest = SoilTest::Olsen;
    a.effluent = true;
    // fill(0) answers every question with its first entry; the effluent rate is then overwritten
    // with the row's index.
    a.choices.fill(0);
    a.choice(Question::EffluentRate) = effluentRate;
    a.distance = distance;
    const Rows rows = savedRows(a, PathwayResults{});
    // The info row holds display text, while the code row holds what assessmentFromRow reads.
    QCOMPARE(rows.info[colWaterway].toString(), codes::distanceText(distance));
    QCOMPARE(rows.info[colErate].toString(), codes::entries(codes::ChoiceList::EffluentRate)[effluentRate]);
    QCOMPARE(rows.info[colEffluent].toString(), QStringLiteral("Yes"));
    // Fields left at their defaults, such as state and region text, must also survive the round
    // trip.
    QCOMPARE(assessmentFromRow(rows.code), a);
}

void TestSavedPaddock::storedValuesReadAsTheScreensRead_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    QTest::newRow("index in its list") << int(colSlope) << QVariant(3) << "slope" << 3;
    // Slope accepts indices 0 to 3, so 4 reads as unanswered (-1) rather than being clamped.
    QTest::newRow("index past its list") << int(colSlope) << QVariant(4) << "slope" << -1;
    // Ground water has indices 0 to 2, so 3 is already past its end.
    QTest::newRow("third ground water entry is the last") << int(colGroundwater) << QVariant(3) << "groundwater" << -1;
    QTest::newRow("negative index") << int(colPasture) << QVariant(-2) << "pasture" << -1;
    // Text with surrounding blanks is read as the number inside it.
    QTest::newRow("index as text") << int(colShape) << QVariant(QStringLiteral(" 2 ")) << "shape" << 2;
    QTest::newRow("no index") << int(colShape) << QVariant() << "shape" << -1;
    // "300+" reads as 301, one past the slider's 300.
    QTest::newRow("300+") << int(colWaterway) << QVariant(QStringLiteral("300+")) << "distance" << 301;
    // Any distance above 300 is read as 301, the same as "300+".
    QTest::newRow("distance past the slider")
        << int(colWaterway) << QVariant(QStringLiteral("900")) << "distance" << 301;
    // Text with no number reads as distance 0, not as unanswered.
    QTest::newRow("distance no number") << int(colWaterway) << QVariant(QStringLiteral("far")) << "distance" << 0;
    // Cover is capped at 100 instead of being rejected.
    QTest::newRow("cover past the slider") << int(colGroundcover) << QVariant(QStringLiteral("120")) << "cover" << 100;
    // Enterprise names match in any letter case, and an unknown name gives Enterprise::None.
    QTest::newRow("enterprise any case") << int(colEnterprise) << QVariant(QStringLiteral("sHEEP")) << "enterprise"
                                         << int(Enterprise::Sheep);
    QTest::newRow("unknown enterprise") << int(colEnterprise) << QVariant(QStringLiteral("Goats")) << "enterprise"
                                        << int(Enterprise::None);
    QTest::newRow("effluent any case") << int(colEffluent) << QVariant(QStringLiteral("YES")) << "effluent" << 1;
    // Only the word "no" maps to Untouched; any other word maps to Irrigation::No.
    QTest::newRow("irrigation untouched")
        << int(colIrrigation) << QVariant(QStringLiteral("no")) << "irrigation" << int(Irrigation::Untouched);
    QTest::newRow("irrigation other word")
        << int(colIrrigation) << QVariant(QStringLiteral("maybe")) << "irrigation" << int(Irrigation::No);
    // Unlike enterprise, the soil test kind must match exactly, so lower-case "olsen" gives
    // SoilTest::None.
    QTest::newRow("test kind is case-sensitive")
        << int(colSptType) << QVariant(QStringLiteral("olsen")) << "test" << int(SoilTest::None);
    QTest::newRow("region no number") << int(colRegionNo) << QVariant(QStringLiteral("x")) << "region" << 0;
}

void TestSavedPaddock::storedValuesReadAsTheScreensRead()
{
    QFETCH(int, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, field);
    QFETCH(int, expected);
    // Enterprise, test kind and effluent are given valid values so that only the column under test
    // is odd. The next assignment overwrites one of them when that column is the one tested.
    Record code;
    code[colEnterprise] = QStringLiteral("Dairy");
    code[colSptType] = QStringLiteral("Colwell");
    code[colEffluent] = QStringLiteral("no");
    code[std::size_t(column)] = stored;
    const Assessment a = assessmentFromRow(code);
    // Maps each field name to what was read, so one comparison serves every row.
    const QHash<QString, int> read{{"slope", a.choice(Question::Slope)},
                                   {"groundwater", a.choice(Question::GroundWater)},
                                   {"pasture", a.choice(Question::PastureType)},
                                   {"shape", a.choice(Question::Shape)},
                                   {"distance", a.distance},
                                   {"cover", a.cover},
                                   {"enterprise", int(a.enterprise)},
                                   {"effluent", int(a.effluent)},
                                   {"irrigation", int(a.irrigation)},
                                   {"test", int(a.soilTest)},
                                   {"region", a.regionNo}};
    QCOMPARE(read.value(field), expected);
}

void TestSavedPaddock::codesFollowTheCodeTables_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("effluent");
    QTest::addColumn<int>("code");
    // The same index 2 gives 0 for fertiliser timing but 4 for effluent timing, because each
    // question has its own code table.
    QTest::newRow("fertiliser timing, moderate risk") << int(Question::Timing) << 2 << false << 0;
    QTest::newRow("effluent timing, moderate risk") << int(Question::EffluentTiming) << 2 << true << 4;
    QTest::newRow("ground water < 1.5 m") << int(Question::GroundWater) << 2 << false << 8;
    // With effluent applied, the blank first rate entry still gets a nonzero code (1).
    QTest::newRow("blank effluent rate entry") << int(Question::EffluentRate) << 0 << true << 1;
    // Without effluent, the effluent rate codes to 0 whatever index is stored.
    QTest::newRow("effluent rate without effluent") << int(Question::EffluentRate) << 3 << false << 0;
    // An unanswered question (-1) codes to 0.
    QTest::newRow("no answer") << int(Question::Slope) << -1 << false << 0;
}

void TestSavedPaddock::codesFollowTheCodeTables()
{
    QFETCH(int, question);
    QFETCH(int, index);
    QFETCH(bool, effluent);
    QFETCH(int, code);
    Assessment a;
    a.effluent = effluent;
    a.choice(Question(question)) = index;
    // Only codesOf runs here, so these are the raw codes before deriveAssessment.
    const PaddockAssessment p = codesOf(a);
    const QHash<int, qint16> codes{{int(Question::Timing), p.timing},
                                   {int(Question::EffluentTiming), p.effluenttiming},
                                   {int(Question::GroundWater), p.groundwater},
                                   {int(Question::EffluentRate), p.effluentrate},
                                   {int(Question::Slope), p.slope}};
    // QHash::value gives 0 for a question missing from the map.
    QCOMPARE(int(codes.value(question)), code);
}

void TestSavedPaddock::savedRowsHaveNoProblems()
{
    // Every row saved from a complete random assessment must pass the saved-row checks.
    QRandomGenerator random(7);
    for (int i = 0; i < 500; ++i) {
        const Rows rows = savedRows(randomAssessment(random), PathwayResults{});
        const QList<RowProblem> problems = problemsOfSavedRow(rows.code);
        // The message is built only when a problem exists, since first() needs a non-empty list.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.isEmpty() ? QString() : problems.first().describe()));
    }
}

void TestSavedPaddock::problemsNameTheirField_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("problem");
    // Each problem text names the field's label, quotes the stored value and states the allowed
    // values or range.
    QTest::newRow("enterprise") << int(colEnterprise) << QVariant(QStringLiteral("Goats"))
                                << "Enterprise: \"Goats\" is not one of Beef, Sheep, Dairy";
    QTest::newRow("region") << int(colRegionNo) << QVariant(30)
                            << "Region number: \"30\" is not a whole number from 1 to 29";
    QTest::newRow("slope past its list") << int(colSlope) << QVariant(4)
                                         << "Slope: \"4\" is not a whole number from 0 to 3";
    QTest::newRow("slope not answered") << int(colSlope) << QVariant(-1)
                                        << "Slope: \"-1\" is not a whole number from 0 to 3";
    QTest::newRow("ground water") << int(colGroundwater) << QVariant(3)
                                  << "Ground water: \"3\" is not a whole number from 0 to 2";
    QTest::newRow("distance") << int(colWaterway) << QVariant(QStringLiteral("400"))
                              << "Proximity to nearest receiving waterway (m): \"400\" is not a whole number from 0 "
                                 "to 300, or 300+";
    // An empty QVariant is quoted as "(nothing)".
    QTest::newRow("cover") << int(colGroundcover) << QVariant()
                           << "Ground cover (%): \"(nothing)\" is not a whole number from 0 to 100";
    QTest::newRow("test kind") << int(colSptType) << QVariant(QStringLiteral("olsen"))
                               << "Soil P test kind: \"olsen\" is not one of Colwell, Olsen";
}

void TestSavedPaddock::problemsNameTheirField()
{
    QFETCH(int, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, problem);
    QRandomGenerator random(11);
    Assessment a = randomAssessment(random);
    // With the seed fixed and these two answers pinned, the base row is known before one column is
    // overwritten.
    a.soilTest = SoilTest::Colwell;
    a.choice(Question::SoilP) = 0;
    Rows rows = savedRows(a, PathwayResults{});
    rows.code[std::size_t(column)] = stored;
    QStringList found;
    for (const RowProblem& p : problemsOfSavedRow(rows.code))
        found << p.describe();
    // Exactly one problem is expected, so the overwritten column must be the only one reported.
    QCOMPARE(found, QStringList{problem});
}

void TestSavedPaddock::unshownValuesAreKeptUnlessChanged_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("userChanges");
    // Every case runs twice: once with the field left as loaded and once with the user changing
    // it.
    for (bool changes : {false, true}) {
        const char* how = changes ? ", changed by the user" : ", left as loaded";
        // addRow formats its name printf-style, so %s takes the suffix.
        QTest::addRow("unknown enterprise%s", how)
            << int(colEnterprise) << QVariant(QStringLiteral("Goats")) << changes;
        QTest::addRow("region number outside the 29%s", how) << int(colRegionNo) << QVariant(45) << changes;
        QTest::addRow("region number that is no number%s", how)
            << int(colRegionNo) << QVariant(QStringLiteral("x")) << changes;
        QTest::addRow("slope past its list%s", how) << int(colSlope) << QVariant(7) << changes;
        QTest::addRow("distance past the slider%s", how)
            << int(colWaterway) << QVariant(QStringLiteral("999")) << changes;
        QTest::addRow("irrigation word%s", how)
            << int(colIrrigation) << QVariant(QStringLiteral("sometimes")) << changes;
        QTest::addRow("test kind%s", how) << int(colSptType) << QVariant(QStringLiteral("Bray")) << changes;
    }
}

void TestSavedPaddock::unshownValuesAreKeptUnlessChanged()
{
    QFETCH(int, column);
    QFETCH(QVariant, stored);
    QFETCH(bool, userChanges);
    QRandomGenerator random(23);
    const Assessment original = randomAssessment(random);
    Rows loaded = savedRows(original, PathwayResults{});
    loaded.code[std::size_t(column)] = stored;
    // The info column is replaced with a marker so the test can tell the stored info from freshly
    // computed info.
    const QVariant storedInfo = QStringLiteral("as saved in farmInfo");
    loaded.info[std::size_t(column)] = storedInfo;
    const Assessment loadedAnswers = assessmentFromRow(loaded.code);

    // The user goes through the wizard and changes some other answer; or this one too.
    Assessment current = loadedAnswers;
    // Cover changes in every case, so current always differs from the loaded answers. For example,
    // 95 becomes 5.
    current.cover = (current.cover + 10) % 100;
    if (userChanges) {
        // Each case of the switch sets the answer that a data row's column stores to a valid new
        // value.
        switch (column) {
        case colEnterprise:
            current.enterprise = Enterprise::Sheep;
            break;
        case colRegionNo:
            current.regionNo = 7;
            current.region = QStringLiteral("Region 7");
            break;
        case colSlope:
            current.choice(Question::Slope) = 2;
            break;
        case colWaterway:
            current.distance = 120;
            break;
        case colIrrigation:
            current.irrigation = Irrigation::Yes;
            break;
        case colSptType:
            current.soilTest = SoilTest::Olsen;
            break;
        }
    }
    Rows rows = savedRows(current, PathwayResults{});
    const Rows computed = rows;
    // keepUnshownValues compares the answers read at load time with the current answers, and puts
    // stored values back into rows only where they match.
    keepUnshownValues(rows, loaded, loadedAnswers, current);
    // The cover, changed by the user, keeps its newly computed code.
    QCOMPARE(rows.code[colGroundcover], computed.code[colGroundcover]);
    if (userChanges) {
        // When the user changed this field, both rows take the computed values, dropping what was
        // stored.
        QCOMPARE(rows.code[std::size_t(column)], computed.code[std::size_t(column)]);
        QCOMPARE(rows.info[std::size_t(column)], computed.info[std::size_t(column)]);
        return;
    }
    // When the field was left as loaded, the raw stored value and the info marker both come back,
    // even though the screens could not show them.
    QCOMPARE(rows.code[std::size_t(column)], stored);
    QCOMPARE(rows.info[std::size_t(column)], storedInfo);
    // The surplus water score saved beside an unknown region is kept with it.
    if (column == colRegionNo)
        QCOMPARE(rows.code[colRainfall], loaded.code[colRainfall]);
    // Nothing else is touched.
    for (int c = colName; c < columnCount; ++c) {
        // Only the tested column, plus rainfall in the region case, may differ from the computed
        // row.
        if (c != column && !(column == colRegionNo && c == colRainfall))
            QCOMPARE(rows.code[std::size_t(c)], computed.code[std::size_t(c)]);
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestSavedPaddock)
#include "tst_savedpaddock.moc"
