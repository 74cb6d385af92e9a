/*
 * Exercises the paddock store through store::open() and storeAdd, then checks the farmInfo and
 * farmCode tables directly with SQL through querySql, execSql and the local helpers. Each test
 * gets a fresh temporary folder holding a store made by makeStore. That folder is set as the
 * application folder in init and cleared in cleanup, so no rows carry over between tests. The
 * tests cover where columns land, how IDs are assigned, awkward names and duplicate pairs. They
 * also cover overwrite and delete of the first matching pair, a failure between the two writes of
 * a pair, errors when the store file is gone, and saver processes killed mid-save.
 */
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "store/sqlitestore.h"
#include "store/storefile.h"
#include "testsupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

namespace {

// Every row of a table, each as its columns joined, in ID order: the table's whole content.
QStringList dump(const QString& path, const char* table)
{
    // A separate connection for each call, independent of the one store::open() hands out.
    sql::Connection connection(path);
    sql::Statement select(connection, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
    QStringList rows;
    while (select.next()) {
        QStringList columns;
        for (int i = 0; i < select.columnCount(); ++i)
            columns << (select.isNull(i) ? QStringLiteral("NULL") : select.text(i));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// IDs as text, in ascending order; the tests use them to see which rows an operation kept or
// removed.
QStringList ids(const QString& path, const char* table)
{
    return querySql(path, QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(QLatin1String(table)));
}

// Saves one pair through storeAdd. The variant picks the sample values; the overwrite tests show
// variant 8 giving the region "Gippsland 8".
void add(const QString& farm, const QString& paddock, int variant = 0)
{
    storeAdd(sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant));
}

// Paddocks present in one table of the pair but not in the other.
QStringList halfSaved(const QString& path)
{
    // Matching is by farm name and paddock, not by ID. Each stray row comes out as "info " or
    // "code " followed by its ID, so an empty result means every paddock has both rows.
    return querySql(path, QStringLiteral("SELECT 'info ' || ID FROM farmInfo i WHERE NOT EXISTS (SELECT 1 FROM "
                                         "farmCode c WHERE c.name = i.name AND c.paddock = i.paddock) "
                                         "UNION ALL SELECT 'code ' || ID FROM farmCode c WHERE NOT EXISTS (SELECT 1 "
                                         "FROM farmInfo i WHERE c.name = i.name AND c.paddock = i.paddock)"));
}

} // namespace

// Qt Test runs each private slot as a test, calling init before and cleanup after each one and
// after each data row.
class TestPaddocks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void addWritesEveryColumnByPosition();
    void newIdsExceedEveryIdEverAssigned();
    void awkwardNames_data();
    void awkwardNames();
    void duplicatesAreListedAndDeletedOnePairAtATime();
    void overwriteKeepsIdAndTouchesOnlyTheFirstPair();
    void overwriteNeedsBothRows_data();
    void overwriteNeedsBothRows();
    void failureBetweenTheRowsLeavesNeither_data();
    void failureBetweenTheRowsLeavesNeither();
    void deleteWithoutFarmInfoRow();
    void farmsAreListedOnce();
    void failuresAreStoreErrors_data();
    void failuresAreStoreErrors();
    void killedSaverLeavesWholePairs();

private:
    // Held by pointer so that cleanup can delete it, which removes the folder and its store before
    // the next test.
    QTemporaryDir* m_dir = nullptr;
    QString m_store;
};

void TestPaddocks::init()
{
    m_dir = new QTemporaryDir;
    m_store = makeStore(m_dir->path());
    // Points the store functions at the folder holding m_store, so store::open() works on this
    // test's store.
    store::setApplicationFolder(m_dir->path());
}

void TestPaddocks::cleanup()
{
    // Cleared before the folder is deleted.
    store::setApplicationFolder(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestPaddocks::addWritesEveryColumnByPosition()
{
    const paddock::Record info = sampleInfo(QStringLiteral("Hillview"), QStringLiteral("North"), 3);
    const paddock::Record code = sampleCode(QStringLiteral("Hillview"), QStringLiteral("North"), 3);
    storeAdd(info, code);
    // Each table is paired with the record written to it.
    for (const auto& [table, expected] : {std::pair{"farmInfo", &info}, std::pair{"farmCode", &code}}) {
        sql::Connection connection(m_store);
        sql::Statement select(connection, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        QVERIFY(select.next());
        const paddock::Record row = readRecord(select);
        // Column 0 is the ID assigned by the store, and the first pair in an empty store gets 1 in
        // both tables. Every other column is compared by position, as text.
        QCOMPARE(row[paddock::colID].toLongLong(), 1);
        for (int i = 1; i < paddock::columnCount; ++i)
            QVERIFY2(row[std::size_t(i)].toString() == (*expected)[std::size_t(i)].toString(),
                     qPrintable(QStringLiteral("%1 column %2: %3")
                                    .arg(QLatin1String(table))
                                    .arg(i)
                                    .arg(row[std::size_t(i)].toString())));
        // Exactly one row per table.
        QVERIFY(!select.next());
    }
    // The kinds of value of the two tables: a number in farmInfo's rainfall, list indexes in farmCode.
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT typeof(rainfall) || typeof(regionno) FROM farmInfo")),
             QStringList{QStringLiteral("realinteger")});
    QCOMPARE(
        querySql(m_store, QStringLiteral("SELECT typeof(slope) || typeof(rainfall) || typeof(waterway) FROM farmCode")),
        QStringList{QStringLiteral("integerintegertext")});
}

void TestPaddocks::newIdsExceedEveryIdEverAssigned()
{
    // The three pairs get IDs 1, 2 and 3. Removing P3 frees the highest ID, yet P4 gets 4 rather
    // than 3 in both tables, so a freed ID is not handed out again.
    for (int i = 1; i <= 3; ++i)
        add(QStringLiteral("Farm"), QStringLiteral("P%1").arg(i));
    QVERIFY(store::open()->remove(QStringLiteral("Farm"), QStringLiteral("P3")));
    add(QStringLiteral("Farm"), QStringLiteral("P4"));
    for (const char* table : {"farmInfo", "farmCode"})
        QCOMPARE(ids(m_store, table), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
}

void TestPaddocks::awkwardNames_data()
{
    QTest::addColumn<QString>("farm");
    QTest::addColumn<QString>("paddock");
    QTest::newRow("apostrophes") << QStringLiteral("O'Brien's") << QStringLiteral("Top 'n' tail");
    QTest::newRow("double quotes") << QStringLiteral("\"Glen\" Farm") << QStringLiteral("The \"back\" block");
    QTest::newRow("percent and underscore") << QStringLiteral("100% Jersey") << QStringLiteral("_%");
    QTest::newRow("SQL in the name") << QStringLiteral("x'); DROP TABLE farmCode; --") << QStringLiteral("' OR '1'='1");
    QTest::newRow("non-ASCII") << QStringLiteral("Ñandú Ōtaki Żółw") << QStringLiteral("Küste 北 🐄");
    // 500 characters in each name; the farm name is not ASCII.
    QTest::newRow("500 characters") << QString(500, QChar(u'é')) << QStringLiteral("P").repeated(500);
}

void TestPaddocks::awkwardNames()
{
    QFETCH(QString, farm);
    QFETCH(QString, paddock);
    // Neighbours that a pasted or LIKE-matched name would catch as well.
    add(QStringLiteral("Other"), QStringLiteral("Other"));
    // Same paddock under a farm name one character longer, which a prefix match on the farm would
    // also find.
    add(farm + QLatin1Char('x'), paddock);

    // Variant 1 is the pair under test; the two neighbours use variant 0.
    add(farm, paddock, 1);
    QVERIFY(store::open()->listFarms().contains(farm));
    // Only this paddock may be listed, not the neighbour's paddock of the same name under the
    // longer farm name.
    QCOMPARE(store::open()->listPaddocks(farm), QStringList{paddock});
    QVERIFY(store::open()->farmInfoExists(farm, paddock));
    const std::optional<paddock::Record> row = store::open()->findFarmCode(farm, paddock);
    QVERIFY(row);
    QCOMPARE((*row)[paddock::colName].toString(), farm);
    QCOMPARE((*row)[paddock::colPaddock].toString(), paddock);

    // The overwrite is seen through the region written by variant 2.
    QVERIFY(store::open()->overwrite(farm, paddock, {sampleInfo(farm, paddock, 2), sampleCode(farm, paddock, 2)}));
    QCOMPARE(store::open()->findFarmCode(farm, paddock).value()[paddock::colRegion].toString(),
             QStringLiteral("Gippsland 2"));

    QVERIFY(store::open()->remove(farm, paddock));
    QVERIFY(!store::open()->farmInfoExists(farm, paddock));
    QVERIFY(!store::open()->findFarmCode(farm, paddock));
    QVERIFY(!store::open()->listFarms().contains(farm));
    // Two rows remain in each table, the two neighbours: removal took only the pair under test,
    // and no name dropped or emptied a table.
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT count(*) FROM farmInfo")), QStringList{QStringLiteral("2")});
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT count(*) FROM farmCode")), QStringList{QStringLiteral("2")});
    QVERIFY(halfSaved(m_store).isEmpty());
}

void TestPaddocks::duplicatesAreListedAndDeletedOnePairAtATime()
{
    const QString farm = QStringLiteral("Riverside");
    const QString paddock = QStringLiteral("Flats");
    // IDs: 1 is Flats with variant 1, 2 is Hill, 3 is Flats again with variant 3.
    add(farm, paddock, 1);
    add(farm, QStringLiteral("Hill"), 2);
    add(farm, paddock, 3);
    QCOMPARE(store::open()->listPaddocks(farm).count(paddock), 2);
    QCOMPARE(store::open()->listPaddocks(farm).size(), 3);

    // Only the lowest-ID matching pair goes, ID 1, leaving IDs 2 and 3 in both tables.
    QVERIFY(store::open()->remove(farm, paddock));
    QCOMPARE(ids(m_store, "farmInfo"), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(ids(m_store, "farmCode"), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(store::open()->listPaddocks(farm).count(paddock), 1);

    // The second remove takes ID 3. A third one finds no match and returns false, and Hill's ID 2
    // stays.
    QVERIFY(store::open()->remove(farm, paddock));
    QCOMPARE(store::open()->listPaddocks(farm), QStringList{QStringLiteral("Hill")});
    QVERIFY(!store::open()->remove(farm, paddock));
    QCOMPARE(ids(m_store, "farmCode"), QStringList{QStringLiteral("2")});
}

void TestPaddocks::overwriteKeepsIdAndTouchesOnlyTheFirstPair()
{
    const QString farm = QStringLiteral("Riverside");
    const QString paddock = QStringLiteral("Flats");
    // IDs: 1 is Flats under Elsewhere, 2 and 3 are both Riverside/Flats.
    add(QStringLiteral("Elsewhere"), paddock, 0);
    add(farm, paddock, 1);
    add(farm, paddock, 3);
    const QStringList infoBefore = dump(m_store, "farmInfo");
    const QStringList codeBefore = dump(m_store, "farmCode");

    // Only pair 2, the first Riverside/Flats, is rewritten in place: all three IDs remain, and
    // rows 1 and 3 match their earlier dumps exactly.
    QVERIFY(store::open()->overwrite(farm, paddock, {sampleInfo(farm, paddock, 8), sampleCode(farm, paddock, 8)}));
    const QStringList infoAfter = dump(m_store, "farmInfo");
    const QStringList codeAfter = dump(m_store, "farmCode");
    QCOMPARE(ids(m_store, "farmInfo"), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(ids(m_store, "farmCode"), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(infoAfter[0], infoBefore[0]);
    QCOMPARE(infoAfter[2], infoBefore[2]);
    QCOMPARE(codeAfter[0], codeBefore[0]);
    QCOMPARE(codeAfter[2], codeBefore[2]);
    // The row still has ID 2, now followed by the variant 8 values.
    QVERIFY(infoAfter[1].startsWith(QStringLiteral("2|Riverside|Flats|Beef|Victoria|Gippsland 8|")));
    QVERIFY(codeAfter[1].startsWith(QStringLiteral("2|Riverside|Flats|Beef|Victoria|Gippsland 8|")));
}

void TestPaddocks::overwriteNeedsBothRows_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("farmCode row missing") << "farmCode";
    QTest::newRow("farmInfo row missing") << "farmInfo";
}

void TestPaddocks::overwriteNeedsBothRows()
{
    QFETCH(QString, missing);
    add(QStringLiteral("Farm"), QStringLiteral("Paddock"), 1);
    // Every row of one table is deleted, leaving only half of the pair.
    execSql(m_store, QStringLiteral("DELETE FROM %1").arg(missing));
    const QStringList info = dump(m_store, "farmInfo");
    const QStringList code = dump(m_store, "farmCode");
    // Overwrite refuses the half pair by returning false, and the dumps show neither table
    // changed.
    QVERIFY(!store::open()->overwrite(QStringLiteral("Farm"), QStringLiteral("Paddock"),
                                      {sampleInfo(QStringLiteral("Farm"), QStringLiteral("Paddock"), 2),
                                       sampleCode(QStringLiteral("Farm"), QStringLiteral("Paddock"), 2)}));
    QCOMPARE(dump(m_store, "farmInfo"), info);
    QCOMPARE(dump(m_store, "farmCode"), code);
}

void TestPaddocks::failureBetweenTheRowsLeavesNeither_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("trigger");
    // Each trigger fails the second write of its operation, after the first one has gone through.
    QTest::newRow("add") << "add"
                         << "BEFORE INSERT ON farmCode";
    QTest::newRow("overwrite") << "overwrite"
                               << "BEFORE UPDATE ON farmCode";
    // Delete writes farmCode first, so its second write, the one made to fail, is on farmInfo.
    QTest::newRow("delete") << "delete"
                            << "BEFORE DELETE ON farmInfo";
}

void TestPaddocks::failureBetweenTheRowsLeavesNeither()
{
    QFETCH(QString, operation);
    QFETCH(QString, trigger);
    const QString farm = QStringLiteral("Farm");
    const QString paddock = QStringLiteral("Paddock");
    add(farm, paddock, 1);
    // RAISE(ABORT) fails the statement that fires the trigger, with the given message.
    execSql(m_store,
            QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;").arg(trigger));
    const QStringList info = dump(m_store, "farmInfo");
    const QStringList code = dump(m_store, "farmCode");
    // Each operation must throw StoreError; reaching QFAIL means the failing write was not
    // reported.
    try {
        if (operation == QLatin1String("add"))
            add(farm, QStringLiteral("Second"), 2);
        else if (operation == QLatin1String("overwrite"))
            store::open()->overwrite(farm, paddock, {sampleInfo(farm, paddock, 2), sampleCode(farm, paddock, 2)});
        else
            store::open()->remove(farm, paddock);
        QFAIL("the failing write went unnoticed");
    } catch (const StoreError& error) {
        // The trigger's message is carried into the error.
        QVERIFY2(error.message().contains(QLatin1String("disk trouble")), qPrintable(error.message()));
    }
    // The first write of the pair was undone as well: both tables match their dumps from before
    // the operation.
    QCOMPARE(dump(m_store, "farmInfo"), info);
    QCOMPARE(dump(m_store, "farmCode"), code);
}

void TestPaddocks::deleteWithoutFarmInfoRow()
{
    add(QStringLiteral("Farm"), QStringLiteral("Paddock"));
    add(QStringLiteral("Farm"), QStringLiteral("Other"));
    // Leaves a farmCode row for Paddock with no farmInfo row.
    execSql(m_store, QStringLiteral("DELETE FROM farmInfo WHERE paddock = 'Paddock'"));
    // Remove still succeeds and deletes the lone farmCode row, ID 1, so only Other's ID 2 remains
    // in each table.
    QVERIFY(store::open()->remove(QStringLiteral("Farm"), QStringLiteral("Paddock")));
    QCOMPARE(ids(m_store, "farmCode"), QStringList{QStringLiteral("2")});
    QCOMPARE(ids(m_store, "farmInfo"), QStringList{QStringLiteral("2")});
}

void TestPaddocks::farmsAreListedOnce()
{
    // An empty store lists no farms.
    QCOMPARE(store::open()->listFarms(), QStringList{});
    add(QStringLiteral("B farm"), QStringLiteral("1"));
    add(QStringLiteral("A farm"), QStringLiteral("1"));
    add(QStringLiteral("B farm"), QStringLiteral("2"));
    // A paddock whose farmCode row is missing is not offered.
    execSql(m_store, QStringLiteral("INSERT INTO farmInfo (name, paddock) VALUES ('Lost farm', 'x')"));
    QStringList farms = store::open()->listFarms();
    // Sorted, because the order of listFarms is not what is under test.
    farms.sort();
    // "B farm" appears once although it has two paddocks.
    QCOMPARE(farms, (QStringList{QStringLiteral("A farm"), QStringLiteral("B farm")}));
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("Lost farm")), QStringList{});
    // Farm names match with their case: "b farm" finds none of B farm's paddocks.
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("b farm")), QStringList{});
}

void TestPaddocks::failuresAreStoreErrors_data()
{
    QTest::addColumn<QString>("operation");
    // One data row per store operation, named after it.
    for (const char* operation :
         {"farmInfoExists", "addPaddock", "overwritePaddock", "listFarms", "listPaddocks", "deletePaddock"})
        QTest::newRow(operation) << operation;
}

void TestPaddocks::failuresAreStoreErrors()
{
    QFETCH(QString, operation);
    // The store file is removed before any call.
    QFile::remove(m_store);
    const QString farm = QStringLiteral("Farm");
    try {
        if (operation == QLatin1String("farmInfoExists"))
            store::open()->farmInfoExists(farm, farm);
        else if (operation == QLatin1String("addPaddock"))
            add(farm, farm);
        else if (operation == QLatin1String("overwritePaddock"))
            store::open()->overwrite(farm, farm, {sampleInfo(farm, farm), sampleCode(farm, farm)});
        else if (operation == QLatin1String("listFarms"))
            store::open()->listFarms();
        else if (operation == QLatin1String("listPaddocks"))
            store::open()->listPaddocks(farm);
        else
            store::open()->remove(farm, farm);
        QFAIL("no failure reported");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(QLatin1String("tvok.mdb is missing")), qPrintable(error.message()));
    }
    // No operation, add included, created a new file where the removed store was.
    QVERIFY(!QFileInfo::exists(m_store));
}

void TestPaddocks::killedSaverLeavesWholePairs()
{
    // The seed is logged so that the kill moments of a failing run can be replayed.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    // Collected across all rounds: each number acknowledged in any round must still be found after
    // every later kill.
    QSet<int> acknowledged;
    // The saver's first number; it moves up by 1000 each round.
    int next = 1;
    for (int round = 0; round < 20; ++round) {
        QProcess saver;
        // The saver gets the folder and its first number. Each line it prints is read as the
        // number of a save it reports done, and the checks below look for that number in
        // farmCode's name from its sixth character on.
        saver.start(QStringLiteral(QUORLAN_SAVER), {m_dir->path(), QString::number(next)});
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        // Kill after a random number of saves have been reported and a random part of the next one
        // (a save takes some tens of milliseconds, most of them waiting for the disk).
        const int saves = int(random.bounded(8));
        const unsigned long pause = random.bounded(100000u);
        int seen = 0;
        // Reads exactly the wanted number of lines, waiting up to 30 seconds each time for more
        // output. On a timeout the test fails with the saver's error output.
        while (seen < saves) {
            while (seen < saves && saver.canReadLine()) {
                acknowledged.insert(saver.readLine().trimmed().toInt());
                ++seen;
            }
            if (seen < saves)
                QVERIFY2(saver.waitForReadyRead(30000),
                         qPrintable(QString::fromLocal8Bit(saver.readAllStandardError())));
        }
        QThread::usleep(pause);
        // QProcess::kill ends the process without letting it finish or clean up.
        saver.kill();
        QVERIFY(saver.waitForFinished(30000));
        // Lines already written before the kill also count as acknowledged.
        while (saver.canReadLine())
            acknowledged.insert(saver.readLine().trimmed().toInt());
        next += 1000;

        // After each kill: the file passes integrity_check, no paddock has only one of its two
        // rows, and every acknowledged save is present.
        QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        QCOMPARE(halfSaved(m_store), QStringList{});
        const QStringList saved = querySql(m_store, QStringLiteral("SELECT substr(name, 6) FROM farmCode"));
        for (int n : std::as_const(acknowledged))
            QVERIFY2(saved.contains(QString::number(n)), qPrintable(QStringLiteral("paddock %1 was lost").arg(n)));
    }
    // At least one save must have been acknowledged, or the check of acknowledged saves tested
    // nothing.
    QVERIFY(!acknowledged.isEmpty());
    qInfo("20 saver processes killed mid-save: %d saves acknowledged, none lost, no half pair, integrity_check ok "
          "after each kill",
          int(acknowledged.size()));
}

// Builds main() without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPaddocks)
#include "tst_paddocks.moc"
