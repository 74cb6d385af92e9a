// A deleted paddock can be put back: take() hands back the rows it deleted, restore() puts them back
// with their own IDs, all in one transaction.
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "store/storefile.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// The variant makes pairs that share a farm and paddock name differ in their values.
void add(const QString& farm, const QString& paddock, int variant = 0)
{
    storeAdd(sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant));
}

// Returns the IDs as text in ascending order, so they can be compared with literal lists.
QStringList ids(const QString& store, const char* table)
{
    return querySql(store, QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(QLatin1String(table)));
}

// Every row of a table, every column quoted, in ID order: what must come back unchanged.
QStringList everything(const QString& store, const char* table)
{
    // The same column list from paddock::columnNames is used for both farmCode and farmInfo.
    // quote() keeps NULL, text and numbers apart in the joined result.
    QStringList columns;
    for (const char* name : paddock::columnNames)
        columns << QStringLiteral("quote(%1)").arg(QLatin1String(name));
    return querySql(store, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                               .arg(columns.join(QStringLiteral(" || '|' || ")), QLatin1String(table)));
}

} // namespace

class TestRestore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void takeHandsBackTheDeletedRows();
    void takeOfAPaddockNotSaved();
    void restorePutsEveryRowBackWithItsId();
    void restoredPaddocksKeepTheirPlaceInTheReport();
    void restoreIsAllOrNothing();
    void laterPaddocksStillGetNewIds();
    void removePairHandsBackWhatItDeleted();

private:
    QTemporaryDir* m_dir = nullptr;
    QString m_store;
};

void TestRestore::init()
{
    m_dir = new QTemporaryDir;
    m_store = makeStore(m_dir->path());
    store::setApplicationFolder(m_dir->path());
    // Added in this order, the pairs get IDs 1 to 4. Hillview / North appears twice, as ID 1 and
    // ID 4, so take() can be shown to pick the first.
    add(QStringLiteral("Hillview"), QStringLiteral("North"), 1);
    add(QStringLiteral("Hillview"), QStringLiteral("South"), 2);
    add(QStringLiteral("Riverside"), QStringLiteral("Flats"), 3);
    add(QStringLiteral("Hillview"), QStringLiteral("North"), 4);
}

void TestRestore::cleanup()
{
    store::setApplicationFolder(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestRestore::takeHandsBackTheDeletedRows()
{
    // Read before take(), so the record handed back can be compared with what was stored.
    const std::optional<paddock::Record> code =
        store::open()->findFarmCode(QStringLiteral("Hillview"), QStringLiteral("North"));
    QVERIFY(code);
    const std::optional<RemovedPaddock> removed =
        store::open()->take(QStringLiteral("Hillview"), QStringLiteral("North"));
    QVERIFY(removed);
    // The first pair of that name, whole, with its IDs.
    QCOMPARE(removed->code, *code);
    // ID 1 is the first North. The second North, ID 4, stays in both tables.
    QCOMPARE(removed->code[paddock::colID].toLongLong(), 1);
    QVERIFY(removed->info);
    QCOMPARE((*removed->info)[paddock::colID].toLongLong(), 1);
    QCOMPARE((*removed->info)[paddock::colRegion].toString(), QStringLiteral("Gippsland 1"));
    QCOMPARE(ids(m_store, "farmCode"), (QStringList{"2", "3", "4"}));
    QCOMPARE(ids(m_store, "farmInfo"), (QStringList{"2", "3", "4"}));
}

void TestRestore::takeOfAPaddockNotSaved()
{
    const QStringList before = everything(m_store, "farmCode");
    // An unknown pair yields no value and leaves both tables as they were.
    QVERIFY(!store::open()->take(QStringLiteral("Hillview"), QStringLiteral("East")));
    QCOMPARE(everything(m_store, "farmCode"), before);
    QCOMPARE(ids(m_store, "farmInfo").size(), 4);
}

void TestRestore::restorePutsEveryRowBackWithItsId()
{
    const QStringList codeBefore = everything(m_store, "farmCode");
    // South lost its farmInfo row in an earlier failed save: only its farmCode row comes back.
    execSql(m_store, QStringLiteral("DELETE FROM farmInfo WHERE paddock = 'South';"));
    const QStringList infoBefore = everything(m_store, "farmInfo");

    std::vector<RemovedPaddock> removed;
    // South (ID 2) is taken before North (ID 1), and restore() must put both back under their own
    // IDs. Because South's farmInfo row was already gone, its info is empty and only its farmCode
    // row returns.
    for (const char* paddock : {"South", "North"})
        removed.push_back(store::open()->take(QStringLiteral("Hillview"), QLatin1String(paddock)).value());
    QVERIFY(!removed[0].info);
    QCOMPARE(ids(m_store, "farmCode"), (QStringList{"3", "4"}));

    store::open()->restore(removed);
    QCOMPARE(everything(m_store, "farmCode"), codeBefore);
    QCOMPARE(everything(m_store, "farmInfo"), infoBefore);
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

void TestRestore::restoredPaddocksKeepTheirPlaceInTheReport()
{
    // After a take and a restore, the report must list the same records in the same order,
    // compared one by one.
    const std::vector<paddock::Record> before = store::open()->reportRows();
    const std::optional<RemovedPaddock> removed =
        store::open()->take(QStringLiteral("Hillview"), QStringLiteral("South"));
    QCOMPARE(store::open()->reportRows().size(), before.size() - 1);
    store::open()->restore({*removed});
    const std::vector<paddock::Record> after = store::open()->reportRows();
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        QCOMPARE(after[i], before[i]);
}

// Flats (ID 3) and South (ID 2) are taken. A raw insert then occupies ID 2 in farmInfo. restore()
// must throw a Conflict naming South and leave both tables as they were after the insert, without
// Flats.
void TestRestore::restoreIsAllOrNothing()
{
    std::vector<RemovedPaddock> removed;
    removed.push_back(store::open()->take(QStringLiteral("Riverside"), QStringLiteral("Flats")).value());
    removed.push_back(store::open()->take(QStringLiteral("Hillview"), QStringLiteral("South")).value());
    // Meanwhile another program gave South's ID to a row of its own.
    execSql(m_store, QStringLiteral("INSERT INTO farmInfo (ID, name, paddock) VALUES (2, 'Elsewhere', 'Taken');"));
    const QStringList codeBefore = everything(m_store, "farmCode");
    const QStringList infoBefore = everything(m_store, "farmInfo");
    try {
        store::open()->restore(removed);
        QFAIL("no failure reported");
    } catch (const StoreError& error) {
        QCOMPARE(error.kind(), StoreErrorKind::Conflict);
        QVERIFY2(error.message().contains(QLatin1String("South")), qPrintable(error.message()));
    }
    // Flats, whose place was free, did not come back alone.
    QCOMPARE(everything(m_store, "farmCode"), codeBefore);
    QCOMPARE(everything(m_store, "farmInfo"), infoBefore);
}

void TestRestore::laterPaddocksStillGetNewIds()
{
    const std::optional<RemovedPaddock> removed =
        store::open()->take(QStringLiteral("Hillview"), QStringLiteral("North"));
    // Restoring ID 1 must not disturb the count: the next paddock added still gets 5, and both
    // tables hold 1 to 5.
    store::open()->restore({*removed});
    add(QStringLiteral("Hillview"), QStringLiteral("East"));
    QCOMPARE(ids(m_store, "farmCode"), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(ids(m_store, "farmInfo"), (QStringList{"1", "2", "3", "4", "5"}));
}

// A deletion that names the pair it expects hands back the same rows as take(), and the pair put back
// is whole again in the eyes of the store: its digest is kept once more.
void TestRestore::removePairHandsBackWhatItDeleted()
{
    // removePair() is given the version read by loadPair(). It reports Done, fills the
    // RemovedPaddock with the same rows loadPair() returned, and leaves the pair unloadable. After
    // restore(), the pair loads again as Intact with the same version.
    const std::unique_ptr<PaddockStore> store = store::open();
    const std::optional<SavedPair> pair = store->loadPair(QStringLiteral("Hillview"), QStringLiteral("South"));
    QVERIFY(pair);
    QCOMPARE(pair->check, PairCheck::Intact);
    const QStringList codeBefore = everything(m_store, "farmCode");
    const QStringList infoBefore = everything(m_store, "farmInfo");
    RemovedPaddock removed;
    QCOMPARE(store->removePair(pair->version, &removed), PairWrite::Done);
    QCOMPARE(removed.code, pair->rows.code);
    QVERIFY(removed.info);
    QCOMPARE(*removed.info, pair->rows.info);
    QVERIFY(!store->loadPair(QStringLiteral("Hillview"), QStringLiteral("South")));

    store->restore({removed});
    QCOMPARE(everything(m_store, "farmCode"), codeBefore);
    QCOMPARE(everything(m_store, "farmInfo"), infoBefore);
    const std::optional<SavedPair> back = store->loadPair(QStringLiteral("Hillview"), QStringLiteral("South"));
    QVERIFY(back);
    QCOMPARE(back->check, PairCheck::Intact);
    QCOMPARE(back->version, pair->version);
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
