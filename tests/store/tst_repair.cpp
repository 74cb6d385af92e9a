#include "store/storefile.h"
#include "samplepaddock.h"
#include "store/cls_mdbcompact.h"
#include "store/modDB.h"
#include "store/paddockstore.h"
#include "storedamage.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QtTest>
#include <sqlite3.h>

namespace {

constexpr int paddockCount = 300;

// Every row of a table as text, keyed by ID.
QMap<qint64, QString> rowsById(const QString& path, const QString& table)
{
    sql::Connection connection(path);
    sql::Statement select(connection, QStringLiteral("SELECT * FROM %1").arg(table));
    QMap<qint64, QString> rows;
    while (select.next()) {
        QStringList columns;
        for (int i = 0; i < select.columnCount(); ++i)
            columns << (select.isNull(i) ? QStringLiteral("NULL") : select.text(i));
        rows.insert(select.integer(0), columns.join(QLatin1Char('|')));
    }
    return rows;
}

const QStringList allTables = {
    QStringLiteral("farmInfo"),     QStringLiteral("farmCode"),     QStringLiteral("n_runoff"),
    QStringLiteral("n_subsurface"), QStringLiteral("n_drainage"),   QStringLiteral("n_gaseous"),
    QStringLiteral("p_runoff"),     QStringLiteral("p_subsurface"), QStringLiteral("p_drainage")};

void expectStoreError(const QString& path, const QString& expected, int code)
{
    try {
        store::CheckDB(path);
        QFAIL("the check passed");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
        if (code >= 0) {
            const auto* failure = dynamic_cast<const sql::Error*>(&error);
            QVERIFY(failure);
            QCOMPARE(failure->code() & 0xff, code);
        }
    }
}

} // namespace

class TestRepair : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void healthyStoreIsOnlyRead();
    void damagedPageCostsOnlyItsRows_data();
    void damagedPageCostsOnlyItsRows();
    void staleCopiesAreReplaced();
    void destroyedStoreIsLeftAlone_data();
    void destroyedStoreIsLeftAlone();
    void otherFailuresPassUnchanged_data();
    void otherFailuresPassUnchanged();
    void readableFileIsCompactedWhole();

private:
    QTemporaryDir* m_dir = nullptr;
    QString m_store;
};

void TestRepair::init()
{
    m_dir = new QTemporaryDir;
    m_store = makeStore(m_dir->path());
    addManyPaddocks(m_store, paddockCount);
    store::setApplicationFolder(m_dir->path());
}

void TestRepair::cleanup()
{
    store::setApplicationFolder(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestRepair::healthyStoreIsOnlyRead()
{
    // An old timestamp, so that any write would show.
    QFile file(m_store);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    const QByteArray before = fileBytes(m_store);

    QVERIFY(!store::CheckDB(m_store));
    QCOMPARE(fileBytes(m_store), before);
    QCOMPARE(QFileInfo(m_store).lastModified(), old);
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("tvok.mdb")});
}

void TestRepair::damagedPageCostsOnlyItsRows_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("table");
    // Which page of the object to destroy: a leaf page of a table or of an index.
    QTest::newRow("farmInfo leaf page") << "farmInfo"
                                        << "farmInfo";
    QTest::newRow("farmCode leaf page") << "farmCode"
                                        << "farmCode";
    QTest::newRow("farmCode index page") << "farmCode_name_paddock"
                                         << "";
    QTest::newRow("coefficient table") << "p_runoff"
                                       << "p_runoff";
}

void TestRepair::damagedPageCostsOnlyItsRows()
{
    QFETCH(QString, object);
    QFETCH(QString, table);
    QMap<QString, QMap<qint64, QString>> before;
    for (const QString& t : allTables)
        before[t] = rowsById(m_store, t);
    QCOMPARE(before[QStringLiteral("farmInfo")].size(), paddockCount);
    QCOMPARE(before[QStringLiteral("p_runoff")].size(), 29);

    const QList<int> leaves = pagesOf(m_store, object, QStringLiteral("leaf"));
    QVERIFY(!leaves.isEmpty());
    // A page from the middle of the object, so that rows lie before and after it.
    const int page = leaves[leaves.size() / 2];
    const QList<qint64> lost = table.isEmpty() ? QList<qint64>{} : rowidsOnLeaf(m_store, page);
    QVERIFY(!table.isEmpty() ? !lost.isEmpty() : true);
    destroyPage(m_store, page);
    const QByteArray damaged = fileBytes(m_store);

    const std::optional<RepairReport> report = store::CheckDB(m_store);
    QVERIFY(report);
    QVERIFY(report->rebuilt);
    QCOMPARE(report->damagedCopy, m_store + QStringLiteral(".damaged"));

    // The damaged file is kept as it was; no temporary copy is left.
    QCOMPARE(fileBytes(m_store + QStringLiteral(".damaged")), damaged);
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral(".blk")));
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});

    // Every row outside the page is back, with its ID and every value.
    for (const QString& t : allTables) {
        QMap<qint64, QString> expected = before[t];
        if (t == table) {
            for (qint64 id : lost)
                expected.remove(id);
        }
        QCOMPARE(rowsById(m_store, t), expected);
    }
    QCOMPARE(report->paddocks, qint64(before[QStringLiteral("farmCode")].size() -
                                      (table == QLatin1String("farmCode") ? lost.size() : 0)));
    QCOMPARE(report->farmInfoRows, qint64(before[QStringLiteral("farmInfo")].size() -
                                          (table == QLatin1String("farmInfo") ? lost.size() : 0)));

    // New paddocks still get IDs above every ID handed out before, also above lost ones.
    storeAdd(sampleInfo(QStringLiteral("New"), QStringLiteral("New")),
                      sampleCode(QStringLiteral("New"), QStringLiteral("New")));
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT max(ID) FROM farmCode")),
             QStringList{QString::number(paddockCount + 1)});
    // The repaired store passes the check without another repair.
    QVERIFY(!store::CheckDB(m_store));
}

void TestRepair::staleCopiesAreReplaced()
{
    writeBytes(m_store + QStringLiteral(".blk"), 0, QByteArray("half a copy from an earlier attempt"));
    writeBytes(m_store + QStringLiteral(".damaged"), 0, QByteArray("the store that was damaged last year"));
    destroyPage(m_store, pagesOf(m_store, QStringLiteral("farmCode"), QStringLiteral("leaf")).value(2));
    const QByteArray damaged = fileBytes(m_store);

    QVERIFY(store::CheckDB(m_store));
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral(".blk")));
    QCOMPARE(fileBytes(m_store + QStringLiteral(".damaged")), damaged);
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA quick_check")), QStringList{QStringLiteral("ok")});
}

void TestRepair::destroyedStoreIsLeftAlone_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("length");
    QTest::newRow("file header") << qint64(0) << 100;
    QTest::newRow("table of tables") << qint64(100) << 3996;
    QTest::newRow("not a store at all") << qint64(0) << -1;
}

void TestRepair::destroyedStoreIsLeftAlone()
{
    QFETCH(qint64, offset);
    QFETCH(int, length);
    if (length < 0) {
        QFile::remove(m_store);
        writeBytes(m_store, 0, QByteArray("Paddock notes, typed into the wrong file.\n").repeated(300));
    } else {
        writeBytes(m_store, offset, QByteArray(length, char(0x5A)));
    }
    const QByteArray before = fileBytes(m_store);
    expectStoreError(m_store, QStringLiteral("damaged beyond repair"), -1);
    QCOMPARE(fileBytes(m_store), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("tvok.mdb")});
}

void TestRepair::otherFailuresPassUnchanged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("code");
    QTest::newRow("missing file") << "missing"
                                  << "is missing" << SQLITE_CANTOPEN;
    QTest::newRow("empty file") << "empty"
                                << "zero bytes" << SQLITE_NOTADB;
    QTest::newRow("tables lacking") << "bare"
                                    << "lacks its table" << SQLITE_ERROR;
    QTest::newRow("no permission") << "unreadable"
                                   << "cannot be read" << SQLITE_PERM;
    QTest::newRow("locked by another program") << "locked"
                                               << "in use by another program" << SQLITE_BUSY;
}

void TestRepair::otherFailuresPassUnchanged()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QFETCH(int, code);
    sqlite3* holder = nullptr;
    if (kind == QLatin1String("missing")) {
        QFile::remove(m_store);
    } else if (kind == QLatin1String("empty")) {
        QFile::resize(m_store, 0);
    } else if (kind == QLatin1String("bare")) {
        execSql(m_store, QStringLiteral("DROP TABLE farmCode"));
    } else if (kind == QLatin1String("unreadable")) {
        QFile::setPermissions(m_store, QFileDevice::WriteOwner);
        if (QFile(m_store).open(QIODevice::ReadOnly))
            QSKIP("running with privileges that read any file");
    } else if (kind == QLatin1String("locked")) {
        QCOMPARE(sqlite3_open(QFile::encodeName(m_store).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const QByteArray before = fileBytes(m_store);
    expectStoreError(m_store, expected, code);
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    QFile::setPermissions(m_store, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(fileBytes(m_store), before);
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files);
    QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("tvok.mdb")}, qPrintable(left.join(u' ')));
}

void TestRepair::readableFileIsCompactedWhole()
{
    execSql(m_store, QStringLiteral("DELETE FROM farmInfo WHERE ID > 100; DELETE FROM farmCode WHERE ID > 100;"));
    QMap<QString, QMap<qint64, QString>> before;
    for (const QString& t : allTables)
        before[t] = rowsById(m_store, t);
    const qint64 sizeBefore = QFileInfo(m_store).size();

    store::cls_mdbcompact compactor;
    compactor.CompactAndRepairDB(m_store);
    QVERIFY(compactor.lastReport());
    QVERIFY(!compactor.lastReport()->rebuilt);
    QCOMPARE(compactor.lastReport()->paddocks, 100);
    QVERIFY(QFileInfo(m_store).size() < sizeBefore);
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral(".blk")));
    for (const QString& t : allTables)
        QCOMPARE(rowsById(m_store, t), before[t]);
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'farmCode'")),
             QStringList{QString::number(paddockCount)});
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA application_id")), QStringList{QStringLiteral("1364347982")});
}

QTEST_GUILESS_MAIN(TestRepair)
#include "tst_repair.moc"
