/*
 * Each test builds a store in a fresh temporary folder and works on it through SqliteStore
 * objects. The paddockCheck table is inspected with SQL, and the store file is damaged with
 * byte-level helpers. Loading a pair gives a SavedPair holding its rows, a check and a PairVersion
 * made of both IDs and the digest. overwritePair and removePair take such a version and answer
 * Done, Changed or Gone. After a successful overwrite, the version it hands back is the one the
 * next write of that pair must pass.
 */
#include "samplepaddock.h"
#include "store/pairdigest.h"
#include "store/sqlitestore.h"
#include "storedamage.h"
#include "testsupport.h"

#include <QtTest>

// The digest kept beside each saved pair, what it tells about rows changed behind the program's back,
// and the writes that name the pair they expect.

namespace {

// Farm and paddock of every sample pair unless a test names another paddock.
const QString farm = QStringLiteral("Hillview");
const QString paddockName = QStringLiteral("North");

paddock::Rows sampleRows(int variant, const QString& p = paddockName)
{
    return {sampleInfo(farm, p, variant), sampleCode(farm, p, variant)};
}

QStringList sideTable(const QString& store)
{
    // One line per side-table row, "codeID infoID digestLength"; every digest in these tests is 64
    // characters long, for example "2 2 64".
    return querySql(store, QStringLiteral("SELECT codeID || ' ' || infoID || ' ' || length(digest) FROM paddockCheck "
                                          "ORDER BY codeID"));
}

} // namespace

class TestPairs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void everyWriteKeepsTheDigestOfWhatIsStored();
    void olderStoresGetTheSideTableWithTheirFirstWrite();
    void pairsWithoutDigestAreUnchecked();
    void alteredRowsAreFlagged_data();
    void alteredRowsAreFlagged();
    void digestTellsEveryValueAndKindApart_data();
    void digestTellsEveryValueAndKindApart();
    void writesNameThePairTheyExpect_data();
    void writesNameThePairTheyExpect();
    void pairWithoutFarmInfoRow();

private:
    QTemporaryDir* m_dir = nullptr;
    QString m_store;
};

void TestPairs::init()
{
    m_dir = new QTemporaryDir;
    m_store = makeStore(m_dir->path());
    store::setApplicationFolder(m_dir->path());
}

void TestPairs::cleanup()
{
    store::setApplicationFolder(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestPairs::everyWriteKeepsTheDigestOfWhatIsStored()
{
    SqliteStore store(m_store);
    store.add(sampleRows(1, QStringLiteral("Other")));
    store.add(sampleRows(2));
    // Each added pair gets a side row linking its farmCode ID to its farmInfo ID.
    QCOMPARE(sideTable(m_store), (QStringList{"1 1 64", "2 2 64"}));

    // The digest is that of the rows as the store gives them back (the ints bound to farmInfo's text
    // columns come back as text), and loading finds them intact.
    const std::optional<SavedPair> loaded = store.loadPair(farm, paddockName);
    QVERIFY(loaded);
    QCOMPARE(loaded->check, PairCheck::Intact);
    QCOMPARE(loaded->version.infoId, 2);
    QCOMPARE(loaded->version.codeId, 2);
    // The version's digest can be recomputed from the loaded rows alone.
    QCOMPARE(loaded->version.digest, store::pairDigest(loaded->rows.info, loaded->rows.code));
    // The stored digest is the version's digest in text form.
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT digest FROM paddockCheck WHERE codeID = 2")),
             QStringList{QString::fromLatin1(loaded->version.digest)});

    // Overwrite keeps both IDs, so the side table is unchanged apart from the digest, which
    // follows the new values.
    QVERIFY(store.overwrite(farm, paddockName, sampleRows(3)));
    const std::optional<SavedPair> rewritten = store.loadPair(farm, paddockName);
    QCOMPARE(rewritten->check, PairCheck::Intact);
    QVERIFY(rewritten->version.digest != loaded->version.digest);
    QCOMPARE(sideTable(m_store), (QStringList{"1 1 64", "2 2 64"}));

    // Removal takes the pair's side row with it, leaving pair 1's.
    QVERIFY(store.remove(farm, paddockName));
    QCOMPARE(sideTable(m_store), QStringList{"1 1 64"});
}

void TestPairs::olderStoresGetTheSideTableWithTheirFirstWrite()
{
    // Three paddocks written without any side table, as in a store made before it existed.
    addManyPaddocks(m_store, 3);
    SqliteStore store(m_store);
    // Reading changes nothing in the store.
    QVERIFY(store.check());
    QCOMPARE(store.listPairs(QStringLiteral("Farm 0")).size(), std::size_t(3));
    QVERIFY(store.loadPair(QStringLiteral("Farm 0"), QStringLiteral("Paddock 1")));
    // The reads created no table or index whose name starts with paddockCheck.
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'paddockCheck%'")),
             QStringList{"0"});

    // The first write creates paddockCheck and paddockCheck_info. Only the new pair, ID 4, gets a
    // digest; the three older pairs stay without one.
    store.add(sampleRows(1));
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'paddockCheck%' "
                                              "ORDER BY name")),
             (QStringList{"paddockCheck", "paddockCheck_info"}));
    QCOMPARE(sideTable(m_store), QStringList{"4 4 64"});
    // The 43 columns of the paddock tables are untouched.
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT count(*) FROM pragma_table_info('farmInfo')")),
             QStringList{"43"});
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT count(*) FROM pragma_table_info('farmCode')")),
             QStringList{"43"});
}

void TestPairs::pairsWithoutDigestAreUnchecked()
{
    addManyPaddocks(m_store, 12);
    // Paddock 3 loses its farmInfo row.
    execSql(m_store, QStringLiteral("DELETE FROM farmInfo WHERE paddock = 'Paddock 3'"));
    SqliteStore store(m_store);
    // Saved under Hillview, so it is not in Farm 0's list below.
    store.add(sampleRows(1, QStringLiteral("Paddock 4")));
    const std::vector<SavedPair> pairs = store.listPairs(QStringLiteral("Farm 0"));
    QCOMPARE(pairs.size(), std::size_t(9));
    QStringList checks;
    for (const SavedPair& pair : pairs)
        checks << pair.rows.code[paddock::colPaddock].toString() + QLatin1Char('=') + QString::number(int(pair.check));
    // The values are PairCheck numbers: 0 for a pair without a digest and 3 for Incomplete, the
    // half pair Paddock 3.
    QCOMPARE(checks.join(u' '), QStringLiteral("Paddock 1=0 Paddock 2=0 Paddock 3=3 Paddock 4=0 Paddock 5=0 "
                                               "Paddock 6=0 Paddock 7=0 Paddock 8=0 Paddock 9=0"));
    const std::optional<SavedPair> half = store.loadPair(QStringLiteral("Farm 0"), QStringLiteral("Paddock 3"));
    QCOMPARE(half->check, PairCheck::Incomplete);
    // The half pair has infoId 0 and a null farmInfo row.
    QCOMPARE(half->version.infoId, 0);
    QVERIFY(half->rows.info[paddock::colName].isNull());
}

void TestPairs::alteredRowsAreFlagged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a word changed in farmCode") << "UPDATE farmCode SET effluent = 'yas' WHERE ID = 2";
    QTest::newRow("a letter changed in farmInfo") << "UPDATE farmInfo SET whyprunoff = 'Slope,Proximitx,' WHERE ID = 2";
    QTest::newRow("a list index changed") << "UPDATE farmCode SET slope = slope + 1 WHERE ID = 2";
    QTest::newRow("the region number changed") << "UPDATE farmInfo SET regionno = 5 WHERE ID = 2";
    QTest::newRow("a number turned into text") << "UPDATE farmCode SET regionno = regionno || 'a' WHERE ID = 2";
    QTest::newRow("a value emptied") << "UPDATE farmCode SET region = NULL WHERE ID = 2";
    QTest::newRow("a bit flipped on the page") << "flip";
}

void TestPairs::alteredRowsAreFlagged()
{
    QFETCH(QString, change);
    SqliteStore store(m_store);
    store.add(sampleRows(1, QStringLiteral("Other")));
    // Pair IDs are Other 1, North 2 and Last 3, so each change aimed at ID 2 hits North, the
    // variant 7 pair.
    store.add(sampleRows(7));
    store.add(sampleRows(1, QStringLiteral("Last")));
    const PairVersion before = store.loadPair(farm, paddockName)->version;
    if (change == QLatin1String("flip")) {
        // One bit of the text "Gippsland 7" in farmCode's leaf page: still a well-formed page and row.
        const QByteArray bytes = fileBytes(m_store);
        const int page = pagesOf(m_store, QStringLiteral("farmCode"), QStringLiteral("leaf")).constFirst();
        // Pages are numbered from 1, so page n starts at byte pageSize * (n - 1). The search
        // starts there, and the next check keeps the hit within that one page.
        const qint64 at = bytes.indexOf("Gippsland 7", qint64(pageSize(m_store)) * (page - 1));
        QVERIFY(at > 0 && at < qint64(pageSize(m_store)) * page);
        // XOR 0x02 flips one bit of the fifth character of the found text.
        writeBytes(m_store, at + 4, QByteArray(1, char(bytes[at + 4] ^ 0x02)));
        // SQLite's own check still passes, so only the digest can notice the flip.
        QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    } else {
        execSql(m_store, change);
    }
    // A fresh SqliteStore reads the changed file.
    SqliteStore reader(m_store);
    const std::optional<SavedPair> loaded = reader.loadPair(farm, paddockName);
    QCOMPARE(loaded->check, PairCheck::Altered);
    QVERIFY(loaded->version.digest != before.digest);
    QStringList checks;
    for (const SavedPair& pair : reader.listPairs(farm))
        checks << pair.rows.code[paddock::colPaddock].toString() + QLatin1Char('=') + QString::number(int(pair.check));
    checks.sort();
    // Only North is Altered (2); its neighbours stay Intact (1).
    QCOMPARE(checks, (QStringList{"Last=1", "North=2", "Other=1"}));
}

void TestPairs::digestTellsEveryValueAndKindApart_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::newRow("integer and text") << QVariant(qint64(2)) << QVariant(QStringLiteral("2"));
    QTest::newRow("integer and real") << QVariant(qint64(2)) << QVariant(2.0);
    QTest::newRow("null and empty text") << QVariant() << QVariant(QString());
    QTest::newRow("null and zero") << QVariant() << QVariant(qint64(0));
    QTest::newRow("close reals") << QVariant(0.1) << QVariant(0.1 + 1e-17);
    QTest::newRow("text that looks like the next value")
        << QVariant(QStringLiteral("a;T1:b")) << QVariant(QStringLiteral("a"));
}

void TestPairs::digestTellsEveryValueAndKindApart()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    // Only farmCode's region value differs between the two digests.
    paddock::Rows rows = sampleRows(1);
    const paddock::Rows original = rows;
    rows.code[paddock::colRegion] = a;
    const QByteArray first = store::pairDigest(rows.info, rows.code);
    rows.code[paddock::colRegion] = b;
    QVERIFY(store::pairDigest(rows.info, rows.code) != first);
    // A value moved from one row to the other is a different pair too.
    QVERIFY(store::pairDigest(original.code, original.info) != store::pairDigest(original.info, original.code));
    // Position 0, the ID, is not part of what was saved.
    paddock::Rows renumbered = original;
    renumbered.info[paddock::colID] = qint64(99);
    QCOMPARE(store::pairDigest(renumbered.info, renumbered.code), store::pairDigest(original.info, original.code));
}

void TestPairs::writesNameThePairTheyExpect_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("outcome");
    // Each of the six cases runs once for overwrite and once for delete, giving twelve rows.
    for (bool remove : {false, true}) {
        const char* what = remove ? "delete, " : "overwrite, ";
        QTest::addRow("%snothing meanwhile", what) << "nothing" << remove << int(PairWrite::Done);
        QTest::addRow("%soverwritten by another copy", what) << "overwrite" << remove << int(PairWrite::Changed);
        QTest::addRow("%sdeleted by another copy", what) << "delete" << remove << int(PairWrite::Gone);
        // Saving the same values again does not bring the old pair back: the write still answers
        // Gone.
        QTest::addRow("%sdeleted and saved again", what) << "delete and add" << remove << int(PairWrite::Gone);
        QTest::addRow("%sfarmCode row edited elsewhere", what) << "edit" << remove << int(PairWrite::Changed);
        QTest::addRow("%sfarmInfo row gone", what) << "lose farmInfo" << remove << int(PairWrite::Gone);
    }
}

void TestPairs::writesNameThePairTheyExpect()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, remove);
    QFETCH(int, outcome);
    // Two copies of the program, each with its own connection to the store.
    SqliteStore mine(m_store);
    SqliteStore theirs(m_store);
    // North is pair 1 and Untouched pair 2; only North is loaded and later written.
    mine.add(sampleRows(1));
    mine.add(sampleRows(4, QStringLiteral("Untouched")));
    const SavedPair loaded = mine.loadPair(farm, paddockName).value();
    if (meanwhile == QLatin1String("overwrite"))
        QVERIFY(theirs.overwrite(farm, paddockName, sampleRows(2)));
    else if (meanwhile.startsWith(QLatin1String("delete")))
        QVERIFY(theirs.remove(farm, paddockName));
    if (meanwhile == QLatin1String("delete and add"))
        theirs.add(sampleRows(1));
    else if (meanwhile == QLatin1String("edit"))
        execSql(m_store, QStringLiteral("UPDATE farmCode SET slope = 3 - slope WHERE ID = 1"));
    else if (meanwhile == QLatin1String("lose farmInfo"))
        execSql(m_store, QStringLiteral("DELETE FROM farmInfo WHERE ID = 1"));
    // IDs and regions of both tables, so that a refused write can be shown to have changed
    // nothing.
    const QStringList before =
        querySql(m_store, QStringLiteral("SELECT group_concat(ID || region, ',') FROM (SELECT ID, "
                                         "region FROM farmInfo UNION ALL SELECT ID, region FROM "
                                         "farmCode)"));

    PairVersion written;
    const PairWrite result =
        remove ? mine.removePair(loaded.version) : mine.overwritePair(loaded.version, sampleRows(3), &written);
    QCOMPARE(int(result), outcome);
    const QStringList after =
        querySql(m_store, QStringLiteral("SELECT group_concat(ID || region, ',') FROM (SELECT ID, "
                                         "region FROM farmInfo UNION ALL SELECT ID, region FROM "
                                         "farmCode)"));
    if (result != PairWrite::Done) {
        QCOMPARE(after, before);
        return;
    }
    if (remove) {
        QVERIFY(!mine.loadPair(farm, paddockName));
        // Only Untouched's side row is left.
        QCOMPARE(sideTable(m_store), QStringList{"2 2 64"});
        return;
    }
    // Read through the other connection, so the overwrite is visible to another copy of the
    // program.
    const SavedPair now = theirs.loadPair(farm, paddockName).value();
    QCOMPARE(now.version, written);
    QCOMPARE(now.check, PairCheck::Intact);
    QCOMPARE(now.rows.code[paddock::colRegion].toString(), QStringLiteral("Gippsland 3"));
    // The version handed back names the pair as it now is: the next write of the same copy goes through.
    QCOMPARE(mine.overwritePair(written, sampleRows(5), &written), PairWrite::Done);
    // The version loaded before the two writes no longer matches the stored pair.
    QCOMPARE(mine.overwritePair(loaded.version, sampleRows(6)), PairWrite::Changed);
}

void TestPairs::pairWithoutFarmInfoRow()
{
    SqliteStore store(m_store);
    store.add(sampleRows(1));
    // Every farmInfo row is deleted, leaving a pair with only its farmCode row.
    execSql(m_store, QStringLiteral("DELETE FROM farmInfo"));
    const SavedPair half = store.loadPair(farm, paddockName).value();
    QCOMPARE(half.check, PairCheck::Incomplete);
    // As overwrite() does, a pair without its farmInfo row is never overwritten; it can be deleted.
    QCOMPARE(store.overwritePair(half.version, sampleRows(2)), PairWrite::Gone);
    // Deleting the half pair removes its farmCode row and its side row.
    QCOMPARE(store.removePair(half.version), PairWrite::Done);
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT count(*) FROM farmCode")), QStringList{"0"});
    QCOMPARE(sideTable(m_store), QStringList{});
}

QTEST_GUILESS_MAIN(TestPairs)
#include "tst_pairs.moc"
