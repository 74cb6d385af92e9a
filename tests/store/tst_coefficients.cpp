/*
 * Tests how pathway coefficients are read from a SQLite store and checked. The store is damaged
 * through execSql, then read back through SqliteStore::coefficientRow, calculateReport with
 * coefficientsOf, or store::coefficientProblems. A region with no row is reported through the
 * message callback and scores zero. A damaged table instead raises StoreError. Other tests check
 * that the shipped data holds regions 1 to 29 once each with weights that sum to 1, and that
 * restoreCoefficients brings back the shipped rows.
 */
#include "engine/calculation.h"
#include "engine/coefficients.h"
#include "engine/scores.h"
#include "store/coefficientcheck.h"
#include "store/sqlitestore.h"
#include "testsupport.h"

#include <QtTest>

// Each slot is a QtTest test function, and the *_data slots supply rows to the slot of the same
// name.
class TestCoefficients : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function, so each test starts from a store built afresh
    // by makeStore.
    void init();
    void queryText();
    void firstRowWinsAndExtraColumnsIgnored();
    void missingRowIsAResult();
    void missingGaseousRowLeavesTheOthers();
    void brokenTables_data();
    void brokenTables();
    void shippedStoreHoldsEveryRegionOnce();
    void shippedCoefficientsKeepScoresWithinZeroToEight();
    void unsoundValuesAreRefused_data();
    void unsoundValuesAreRefused();
    void tablesAreCheckedWhole_data();
    void tablesAreCheckedWhole();
    void shippedCopyRestoresTheTables();

private:
    // The temporary directory lasts as long as the test object, so the store path set in init
    // stays valid throughout each test.
    QTemporaryDir m_dir;
    QString m_store;
};

void TestCoefficients::init()
{
    m_store = makeStore(m_dir.path(), true);
}

void TestCoefficients::queryText()
{
    // The query text is exact, down to the lower-case "where" and the trailing semicolon, because
    // missing-row messages quote it word for word.
    QCOMPARE(coefficientQuery(coefficientTable(Pathway::nrunoff), 16),
             QStringLiteral("SELECT * FROM n_runoff where ID=16;"));
    QCOMPARE(coefficientQuery(coefficientTable(Pathway::pdrainage), 16),
             QStringLiteral("SELECT * FROM p_drainage where ID=16;"));
    // The message order in missingRowIsAResult depends on calculationOrder starting with n_runoff
    // and ending with p_drainage.
    QCOMPARE(coefficientTable(calculationOrder.front()), QStringLiteral("n_runoff"));
    QCOMPARE(coefficientTable(calculationOrder.back()), QStringLiteral("p_drainage"));
}

void TestCoefficients::firstRowWinsAndExtraColumnsIgnored()
{
    // Two rows share ID 5, and two extra columns follow f. Row positions count ID as 0 and region
    // as 1, so column a is position 2 and f is position 7. Reading 0.2 and 0.1 rather than 1 shows
    // that the first inserted row is used.
    execSql(m_store, QStringLiteral("DROP TABLE n_gaseous;"
                                    "CREATE TABLE n_gaseous (ID INTEGER, region TEXT, a REAL, b REAL, c REAL, d REAL,"
                                    " e REAL, f REAL, extra1 TEXT, extra2 REAL);"
                                    "INSERT INTO n_gaseous VALUES (5, 'x', 0.2, 0.1, 0.1, 0.3, 0.2, 0.1, 'note', 9);"
                                    "INSERT INTO n_gaseous VALUES (5, 'x', 1, 1, 1, 1, 1, 1, 'second', 9);"));
    SqliteStore store(m_store);
    const auto row = store.coefficientRow(Pathway::nemission, 5);
    QVERIFY(row.has_value());
    QCOMPARE((*row)[2], 0.2);
    QCOMPARE((*row)[7], 0.1);
}

void TestCoefficients::missingRowIsAResult()
{
    SqliteStore store(m_store);
    // Region 30 lies outside the shipped range of 1 to 29, so the lookup yields an empty optional
    // rather than throwing.
    QVERIFY(!store.coefficientRow(Pathway::prunoff, 30).has_value());

    PaddockAssessment a;
    // Region 99 has no row in any of the seven tables, so each pathway sends one message: seven in
    // all, in calculationOrder.
    a.regionNo = 99;
    QStringList messages;
    const PathwayResults results =
        calculateReport(a, coefficientsOf(m_store), [&](const QString& m) { messages << m; });
    QCOMPARE(messages.size(), 7);
    QCOMPARE(messages.first(),
             QStringLiteral("No records were returned using the query SELECT * FROM n_runoff where ID=99;"));
    QCOMPARE(messages.last(),
             QStringLiteral("No records were returned using the query SELECT * FROM p_drainage where ID=99;"));
    // A pathway without coefficients still gets a result: score 0, ranking " Low " with its
    // padding spaces, colour 0x00FF00, and no reasons.
    for (const PathwayResult& r : results) {
        QCOMPARE(r.score, 0.0);
        QCOMPARE(r.ranking, QStringLiteral(" Low "));
        QCOMPARE(r.colour, quint32(0x00FF00));
        QVERIFY(r.reasons.isEmpty());
    }
}

void TestCoefficients::missingGaseousRowLeavesTheOthers()
{
    // Only n_gaseous loses region 16, so exactly one message is expected and the other six
    // pathways still rank.
    execSql(m_store, QStringLiteral("DELETE FROM n_gaseous WHERE ID=16;"));
    PaddockAssessment a;
    a.slope = a.shape = a.waterlogged = a.feature = a.distance = a.soil = a.groundwater = a.pbi = 8;
    a.spt = a.prate = a.nrate = a.hotspot = a.timing = a.effluentrate = a.effluenttiming = 8;
    a.rate = a.dominant = a.cover = 8;
    a.regionNo = 16;
    QStringList messages;
    const PathwayResults results =
        calculateReport(a, coefficientsOf(m_store), [&](const QString& m) { messages << m; });
    QCOMPARE(messages, QStringList{QStringLiteral(
                           "No records were returned using the query SELECT * FROM n_gaseous where ID=16;")});
    // Results are indexed by the Pathway value cast to size_t.
    QCOMPARE(results[std::size_t(Pathway::nemission)].score, 0.0);
    QCOMPARE(results[std::size_t(Pathway::nemission)].ranking, QStringLiteral(" Low "));
    for (Pathway p : {Pathway::prunoff, Pathway::psubsurface, Pathway::pdrainage, Pathway::nrunoff,
                      Pathway::nsubsurface, Pathway::ndrainage}) {
        // Every answer at its worst: only the inverted codes (P fixation, soil) stand at 1.
        QVERIFY2(results[std::size_t(p)].score > 6.0, qPrintable(pathwayKey(p)));
        QCOMPARE(results[std::size_t(p)].ranking, QStringLiteral("Very High"));
    }
}

void TestCoefficients::brokenTables_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected");
    // Each row damages one table, and the StoreError message must name that table.
    QTest::newRow("table missing") << "DROP TABLE p_subsurface;"
                                   << "p_subsurface";
    // The columns have no declared type, so SQLite keeps 'lots' as text in column d where a number
    // belongs.
    QTest::newRow("text for a number")
        << "DROP TABLE n_drainage; CREATE TABLE n_drainage (ID INTEGER, region TEXT, a, b, c, d, e, f, g, h, i, j);"
           "INSERT INTO n_drainage VALUES (16,'x',0.5,0.5,0.25,'lots',0.25,0.25,0.25,0.25,0.25,0.25);"
        << "n_drainage";
    QTest::newRow("too few columns")
        << "DROP TABLE n_gaseous; CREATE TABLE n_gaseous (ID INTEGER, region TEXT, a REAL);"
           "INSERT INTO n_gaseous VALUES (16,'x',1);"
        << "n_gaseous";
}

void TestCoefficients::brokenTables()
{
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    execSql(m_store, damage);
    PaddockAssessment a;
    a.regionNo = 16;
    // With an empty callback, the damage must surface as a StoreError, not as a missing-row
    // message.
    try {
        calculateReport(a, coefficientsOf(m_store), {});
        QFAIL("no StoreError");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
    }
}

void TestCoefficients::shippedStoreHoldsEveryRegionOnce()
{
    for (Pathway p : calculationOrder) {
        const QString table = coefficientTable(p);
        // IDs are compared as strings in ascending order against 1 to 29, so a gap, a duplicate or
        // an extra region fails.
        const QStringList ids = querySql(m_store, QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table));
        QStringList expected;
        for (int i = 1; i <= 29; ++i)
            expected << QString::number(i);
        QCOMPARE(ids, expected);
    }
}

void TestCoefficients::shippedCoefficientsKeepScoresWithinZeroToEight()
{
    // Sums of weights that belong to each multiplier, by table: (multiplier position, weight positions).
    struct Block
    {
        int multiplier;
        QList<int> weights;
    };
    const QHash<Pathway, QList<Block>> blocks{
        {Pathway::nrunoff, {{3, {4, 5, 6, 7, 8, 9, 10, 11, 12}}, {2, {13, 14, 15, 16, 17, 18}}}},
        {Pathway::nsubsurface, {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11}}}},
        {Pathway::ndrainage, {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11}}}},
        {Pathway::nemission, {{-1, {2, 3, 4, 5, 6, 7}}}},
        {Pathway::prunoff, {{2, {4, 5, 6, 7, 8, 9, 10, 11}}, {3, {12, 13, 14, 15, 16, 17, 18, 19, 20}}}},
        {Pathway::psubsurface, {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11, 12, 13}}}},
        {Pathway::pdrainage, {{3, {4, 5, 6, 7}}, {2, {8, 9, 10, 11, 12, 13}}}},
    };
    SqliteStore store(m_store);
    for (Pathway p : calculationOrder) {
        for (int region = 1; region <= 29; ++region) {
            const auto row = store.coefficientRow(p, region);
            QVERIFY(row.has_value());
            const QString where = QStringLiteral("%1 region %2").arg(coefficientTable(p)).arg(region);
            // Every coefficient from position 2 up to lastCoefficientPosition must be zero or
            // more.
            for (int i = 2; i <= lastCoefficientPosition(p); ++i)
                QVERIFY2((*row)[i] >= 0.0, qPrintable(where));
            // Source and transport must sum to 1 within 1e-9. n_gaseous has no such pair.
            if (p != Pathway::nemission)
                QVERIFY2(qAbs((*row)[2] + (*row)[3] - 1.0) < 1e-9, qPrintable(where));
            for (const Block& block : blocks[p]) {
                double sum = 0;
                for (int w : block.weights)
                    sum += (*row)[w];
                QVERIFY2(qAbs(sum - 1.0) < 1e-9, qPrintable(where));
            }
            // All answers at 1 give 1 and all at 8 give 8.
            for (qint16 code : {qint16(1), qint16(8)}) {
                PaddockAssessment a;
                a.slope = a.shape = a.waterlogged = a.feature = a.distance = a.soil = a.groundwater = a.pbi = code;
                a.spt = a.hotspot = a.timing = a.effluenttiming = a.rate = a.dominant = a.cover = code;
                a.pbiInverse = a.soilInverse = code;
                a.rainfall = a.nSourceRate = a.pSourceRate = code;
                QVERIFY2(qAbs(scorePathway(p, a, *row) - code) < 1e-9, qPrintable(where));
            }
        }
    }
}

void TestCoefficients::unsoundValuesAreRefused_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem");
    // Each value is written into p_runoff's w_hotspot for region 13, which the error reports as
    // position 6.
    QTest::newRow("negative") << "-0.2"
                              << "which is negative";
    QTest::newRow("infinite") << "1e999"
                              << "which is not a finite number";
    QTest::newRow("minus infinity") << "-1e999"
                                    << "which is not a finite number";
    QTest::newRow("above 1") << "7.5"
                             << "which is above 1";
    // This value differs from 0.177 only in its last bits and is refused for having more than
    // three decimals.
    QTest::newRow("a bit flipped in the mantissa") << "0.17700000000000002"
                                                   << "which has more than three decimals";
}

void TestCoefficients::unsoundValuesAreRefused()
{
    QFETCH(QString, value);
    QFETCH(QString, problem);
    execSql(m_store, QStringLiteral("UPDATE p_runoff SET w_hotspot = %1 WHERE ID = 13;").arg(value));
    PaddockAssessment a;
    a.regionNo = 13;
    QStringList missing;
    try {
        // The callback gathers missing-row messages. A bad value must throw instead of being
        // reported as missing.
        calculateReport(a, coefficientsOf(m_store), [&](const QString& m) { missing << m; });
        QFAIL("ranked with a value no coefficient can hold");
    } catch (const StoreError& error) {
        // The error kind must be Damaged, and the message must name the table, position, region
        // and problem, and mention "Load a paddock".
        QCOMPARE(error.kind(), StoreErrorKind::Damaged);
        QVERIFY2(error.message().startsWith(QStringLiteral("The coefficient table p_runoff holds ")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("at position 6 for region 13, ") + problem),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("Load a paddock")), qPrintable(error.message()));
    }
    // A bad value is never reported as a missing row, so the callback must not have run.
    QVERIFY(missing.isEmpty());
    // Other regions still rank.
    a.regionNo = 12;
    // Region 12 is untouched. If this call throws, the exception escapes and fails the test.
    calculateReport(a, coefficientsOf(m_store), {});
}

void TestCoefficients::tablesAreCheckedWhole_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem");
    // With no change made, the shipped store must report no problems at all.
    QTest::newRow("as shipped") << QString() << QString();
    QTest::newRow("region missing") << "DELETE FROM n_drainage WHERE ID = 29;"
                                    << "n_drainage, region 29: the row is missing";
    // CREATE TABLE AS copies rows but not constraints, so the rebuilt n_gaseous accepts a second
    // row for region 4.
    QTest::newRow("region twice") << "CREATE TABLE x AS SELECT * FROM n_gaseous; DROP TABLE n_gaseous; "
                                     "CREATE TABLE n_gaseous AS SELECT * FROM x; "
                                     "INSERT INTO n_gaseous SELECT * FROM x WHERE ID = 4;"
                                  << "n_gaseous, region 4: the region has more than one row";
    QTest::newRow("weights no longer sum to 1") << "UPDATE p_subsurface SET w_pbi = w_pbi + 0.001 WHERE ID = 7;"
                                                << "p_subsurface, region 7: the weights at positions 8 to 13 sum to";
    // 0.3 + 0.6 = 0.9, which breaks the rule that source and transport sum to 1.
    QTest::newRow("multipliers no longer sum to 1")
        << "UPDATE n_runoff SET source = 0.3, transport = 0.6 WHERE ID = 16;"
        << "n_runoff, region 16: source and transport sum to 0.9";
    // w_spt is position 11 of p_drainage.
    QTest::newRow("negative value") << "UPDATE p_drainage SET w_spt = -0.25 WHERE ID = 1;"
                                    << "p_drainage, region 1: position 11 holds -0.25, which is negative";
    QTest::newRow("text for a number") << "UPDATE n_subsurface SET w_rate = 'x' WHERE ID = 2;"
                                       << "n_subsurface, region 2: position 11 holds \"x\", not a number";
    QTest::newRow("table dropped") << "DROP TABLE p_runoff;"
                                   << "p_runoff cannot be read";
}

void TestCoefficients::tablesAreCheckedWhole()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);
    // The "as shipped" row has an empty change, so the store is left as built.
    if (!change.isEmpty())
        execSql(m_store, change);
    sql::Connection connection(m_store);
    const QStringList problems = store::coefficientProblems(connection);
    if (problem.isEmpty()) {
        QCOMPARE(problems, QStringList{});
        return;
    }
    // Only the first reported problem is checked, and only by its prefix, so the wording after it
    // may vary.
    QVERIFY2(!problems.isEmpty() && problems.first().startsWith(problem), qPrintable(problems.join(u'\n')));
}

void TestCoefficients::shippedCopyRestoresTheTables()
{
    // dump lists ID, region and source for every table, ordered by ID. n_gaseous has no source
    // column, so its w_timing is aliased as source. quote() keeps types visible, so text and
    // numbers do not compare equal.
    const auto dump = [this] {
        QStringList rows;
        for (Pathway p : calculationOrder)
            rows += querySql(m_store, QStringLiteral("SELECT quote(ID) || '|' || quote(region) || '|' || quote(source) "
                                                     "FROM %1 ORDER BY ID")
                                          .arg(coefficientTable(p) == QLatin1String("n_gaseous")
                                                   ? QStringLiteral("(SELECT ID, region, w_timing AS source FROM "
                                                                    "n_gaseous)")
                                                   : coefficientTable(p)));
        return rows;
    };
    const QStringList shipped = dump();
    // Three kinds of damage: p_runoff loses regions 1 to 21, every n_gaseous w_timing becomes -1,
    // and n_drainage gains a region 30 copied from region 3.
    execSql(m_store,
            QStringLiteral("DELETE FROM p_runoff WHERE ID < 22; UPDATE n_gaseous SET w_timing = -1;"
                           "INSERT INTO n_drainage SELECT 30, region, source, transport, w_rainfall, w_dominant, "
                           "w_groundwater, w_soilinverse, w_timing, w_hotspot, w_nsourcerate, w_rate FROM "
                           "n_drainage WHERE ID = 3;"));
    sql::Connection connection(m_store);
    QVERIFY(!store::coefficientProblems(connection).isEmpty());
    // Even with many faults, the list holds at most six entries, and the last one begins with "and
    // ".
    QVERIFY(store::coefficientProblems(connection).size() <= 6);
    QVERIFY(store::coefficientProblems(connection).constLast().startsWith(QStringLiteral("and ")));
    {
        // The restore runs inside a transaction, which is committed before the tables are checked
        // again.
        sql::Transaction transaction(connection);
        store::restoreCoefficients(connection);
        transaction.commit();
    }
    QCOMPARE(store::coefficientProblems(connection), QStringList{});
    // The restored rows must match the dump taken before the damage, so region 30 is gone and the
    // deleted regions are back.
    QCOMPARE(dump(), shipped);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The .moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCoefficients)
#include "tst_coefficients.moc"
