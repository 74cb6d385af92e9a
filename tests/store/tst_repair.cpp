/*
 * Exercises store::CheckDB and the repair behind it on a store built fresh for each test with 300
 * sample paddocks: init makes the store in a new temporary folder and hands that folder to
 * store::setApplicationFolder, and cleanup undoes both. Each test first reads what it needs from
 * the healthy file. It then damages the file with the storedamage.h helpers: destroying a page,
 * overwriting header bytes, cutting the file short or changing one byte inside a row. Finally it
 * checks the returned RepairReport and compares the repaired tables row by row with what was read
 * before. Other tests cover failures that must pass through unchanged, compaction of a readable
 * file, and a second copy repairing after the first.
 */
#include "samplepaddock.h"
#include "store/cls_mdbcompact.h"
#include "store/coefficientcheck.h"
#include "store/modDB.h"
#include "store/paddockstore.h"
#include "store/sqlitestore.h"
#include "store/storefile.h"
#include "storedamage.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QtTest>
#include <sqlite3.h>

namespace {

// Every count check below is measured against this number. For example, the paddock added after a
// repair must get ID 301.
constexpr int paddockCount = 300;

// Every row of a table as text, keyed by ID.
QMap<qint64, QString> rowsById(const QString& path, const QString& table)
{
    // Each row becomes its columns joined with '|', with NULL written as the word NULL so it
    // differs from empty text. The key is column 0 read as an integer, so the comparisons assume
    // each table's first column is its ID. A repeated key would replace the earlier row in the
    // map.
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

// Lists the two paddock tables and the seven coefficient tables. The compaction test and the
// single-page test compare each of them before and after.
const QStringList allTables = {
    QStringLiteral("farmInfo"),     QStringLiteral("farmCode"),     QStringLiteral("n_runoff"),
    QStringLiteral("n_subsurface"), QStringLiteral("n_drainage"),   QStringLiteral("n_gaseous"),
    QStringLiteral("p_runoff"),     QStringLiteral("p_subsurface"), QStringLiteral("p_drainage")};

// Passes only if CheckDB throws a StoreError whose message contains the expected text; a normal
// return fails the test. A code of -1 skips the code check. Any other code also requires an
// sql::Error. Only the low byte of its code is compared, which is SQLite's primary result code, so
// an extended code such as a busy variant still matches SQLITE_BUSY.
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
    void staleScratchIsReplacedAndEarlierCopiesKept();
    void twoRepairsKeepBothOriginals();
    void rowsOnUndamagedPagesAreFound_data();
    void rowsOnUndamagedPagesAreFound();
    void damagedCoefficientsRankAsShipped();
    void repairNamesPairsItCannotVouchFor();
    void destroyedStoreIsLeftAlone_data();
    void destroyedStoreIsLeftAlone();
    void otherFailuresPassUnchanged_data();
    void otherFailuresPassUnchanged();
    void readableFileIsCompactedWhole();
    void secondRepairWaitsAndFindsTheStoreRepaired();

private:
    // Owned here: init creates it and cleanup deletes it. Deleting a QTemporaryDir removes the
    // folder, so every test function starts with its own store and no leftover copies.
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

// A store that passes the check must not be touched at all. CheckDB returns no report, and the
// bytes, the modification time and the folder listing are all unchanged. The listing rules out a
// damaged copy, a scratch file or a journal being left behind.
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

// The object column says whose leaf page to destroy. The table column says which table loses rows.
// An index page holds no table rows, so its table is empty and no rows are expected to go.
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
    // A destroyed p_runoff page costs no rows either. The coefficient rows are the program's own
    // and come back whole, so coefficientsRestored is expected only in this row.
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
    // Rows are read from the page before it is destroyed. The check that follows makes sure the
    // chosen page really held rows whenever a table is named.
    const QList<qint64> lost = table.isEmpty() ? QList<qint64>{} : rowidsOnLeaf(m_store, page);
    QVERIFY(!table.isEmpty() ? !lost.isEmpty() : true);
    destroyPage(m_store, page);
    // Captured after the damage, since the damaged copy must hold exactly these bytes.
    const QByteArray damaged = fileBytes(m_store);

    const std::optional<RepairReport> report = store::CheckDB(m_store);
    QVERIFY(report);
    QVERIFY(report->rebuilt);
    // The copy is named after the store with a ".damaged-" suffix, next to it in the same folder.
    QVERIFY2(report->damagedCopy.startsWith(m_store + QStringLiteral(".damaged-")), qPrintable(report->damagedCopy));

    // The damaged file is kept as it was; no temporary copy is left.
    QCOMPARE(fileBytes(report->damagedCopy), damaged);
    // The ".blk" file is the scratch copy the repair builds; none may remain once the repair is
    // done.
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral(".blk")));
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});

    // Every paddock row outside the page is back, with its ID and every value; the coefficient tables
    // are the program's own again, whole.
    for (const QString& t : allTables) {
        QMap<qint64, QString> expected = before[t];
        // Only farmInfo and farmCode lose the rows of the destroyed page. For the p_runoff row,
        // the expected p_runoff table stays whole because the coefficients are put back.
        if (t == table && (t == QLatin1String("farmInfo") || t == QLatin1String("farmCode"))) {
            for (qint64 id : lost)
                expected.remove(id);
        }
        QCOMPARE(rowsById(m_store, t), expected);
    }
    QCOMPARE(report->coefficientsRestored, table == QLatin1String("p_runoff"));
    // A paddock counts as recovered only with both its rows; the others are named.
    const bool pairsLost = table == QLatin1String("farmInfo") || table == QLatin1String("farmCode");
    // paddocks counts complete pairs, while farmInfoRows counts farmInfo rows alone. Losing a
    // farmCode page of k rows gives paddocks 300 - k but farmInfoRows 300. Losing a farmInfo page
    // lowers both by k.
    QCOMPARE(report->paddocks, qint64(paddockCount - (pairsLost ? lost.size() : 0)));
    QCOMPARE(report->farmInfoRows, qint64(paddockCount - (table == QLatin1String("farmInfo") ? lost.size() : 0)));
    QStringList halves;
    if (pairsLost) {
        // Each lost ID is turned into the name the report should give. Integer division gives the
        // farm number, so ID 137 becomes "Farm 13 / Paddock 137".
        for (qint64 id : lost)
            halves << QStringLiteral("Farm %1 / Paddock %2").arg(id / 10).arg(id);
    }
    QCOMPARE(report->incomplete, halves);
    QCOMPARE(report->altered, QStringList{});

    // New paddocks still get IDs above every ID handed out before, also above lost ones.
    storeAdd(sampleInfo(QStringLiteral("New"), QStringLiteral("New")),
             sampleCode(QStringLiteral("New"), QStringLiteral("New")));
    // The new ID must be 301 even when the destroyed page held ID 300. So the repaired store keeps
    // the highest ID ever handed out, not just the highest surviving one.
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT max(ID) FROM farmCode")),
             QStringList{QString::number(paddockCount + 1)});
    // The repaired store passes the check without another repair.
    QVERIFY(!store::CheckDB(m_store));
}

// Sets up a half-written ".blk" from an earlier attempt and a ".damaged" file from an earlier
// repair. The repair must replace the scratch file. It must leave the older copy byte for byte,
// and list it in earlierCopies.
void TestRepair::staleScratchIsReplacedAndEarlierCopiesKept()
{
    writeBytes(m_store + QStringLiteral(".blk"), 0, QByteArray("half a copy from an earlier attempt"));
    const QByteArray lastYear("the store that was damaged last year");
    writeBytes(m_store + QStringLiteral(".damaged"), 0, lastYear);
    destroyPage(m_store, pagesOf(m_store, QStringLiteral("farmCode"), QStringLiteral("leaf")).value(2));
    const QByteArray damaged = fileBytes(m_store);

    const std::optional<RepairReport> report = store::CheckDB(m_store);
    QVERIFY(report);
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral(".blk")));
    QCOMPARE(fileBytes(report->damagedCopy), damaged);
    QCOMPARE(fileBytes(m_store + QStringLiteral(".damaged")), lastYear);
    QCOMPARE(report->earlierCopies, QStringList{m_store + QStringLiteral(".damaged")});
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA quick_check")), QStringList{QStringLiteral("ok")});
}

// Each repair keeps its own damaged copy under a distinct name, and the second report lists the
// first copy as earlier. The folder then holds exactly three files: the store and two copies.
void TestRepair::twoRepairsKeepBothOriginals()
{
    // Rows that only the first damaged store holds must survive the second repair somewhere.
    const QList<int> leaves = pagesOf(m_store, QStringLiteral("farmInfo"), QStringLiteral("leaf"));
    destroyPage(m_store, leaves.value(1));
    const QByteArray first = fileBytes(m_store);
    const std::optional<RepairReport> one = store::CheckDB(m_store);
    QVERIFY(one);
    destroyPage(m_store, pagesOf(m_store, QStringLiteral("farmCode"), QStringLiteral("leaf")).value(4));
    const QByteArray second = fileBytes(m_store);
    const std::optional<RepairReport> two = store::CheckDB(m_store);
    QVERIFY(two);
    QVERIFY(one->damagedCopy != two->damagedCopy);
    QCOMPARE(fileBytes(one->damagedCopy), first);
    QCOMPARE(fileBytes(two->damagedCopy), second);
    QCOMPARE(two->earlierCopies, QStringList{one->damagedCopy});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 3);
}

// These kinds of damage go beyond a single leaf page: the file header, the schema page, interior
// root pages, truncation and a wrong page size. Only leaf pages left whole are counted as
// recoverable.
void TestRepair::rowsOnUndamagedPagesAreFound_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("file header") << "header";
    QTest::newRow("page 1, the table of tables") << "page 1";
    QTest::newRow("root page of farmCode") << "farmCode root";
    QTest::newRow("root pages of both paddock tables") << "both roots";
    QTest::newRow("file cut at a page") << "cut at page";
    QTest::newRow("file cut within a page") << "cut within page";
    QTest::newRow("header and a leaf page") << "header and leaf";
    QTest::newRow("page size in the header changed") << "page size";
}

void TestRepair::rowsOnUndamagedPagesAreFound()
{
    QFETCH(QString, damage);
    // Counted from the pages themselves before the damage, not from what the repair reports: the rows
    // of every leaf page that the damage leaves whole.
    const int size = pageSize(m_store);
    QList<int> destroyed;
    qint64 cut = -1;
    const QList<int> infoLeaves = pagesOf(m_store, QStringLiteral("farmInfo"), QStringLiteral("leaf"));
    const QList<int> codeLeaves = pagesOf(m_store, QStringLiteral("farmCode"), QStringLiteral("leaf"));
    const int codeRoot = querySql(m_store, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'farmCode'"))
                             .value(0)
                             .toInt();
    const int infoRoot = querySql(m_store, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'farmInfo'"))
                             .value(0)
                             .toInt();
    // The root of farmCode is an interior page. Destroying it removes no leaf, so every farmCode
    // leaf still counts as whole in the root cases.
    QVERIFY(!codeLeaves.contains(codeRoot)); // the root is an interior page
    const int pages = int(QFileInfo(m_store).size() / size);
    if (damage == QLatin1String("header and leaf")) {
        destroyed << infoLeaves.value(3);
    } else if (damage == QLatin1String("farmCode root")) {
        destroyed << codeRoot;
    } else if (damage == QLatin1String("both roots")) {
        destroyed << codeRoot << infoRoot;
    } else if (damage == QLatin1String("cut at page")) {
        // Page n occupies the bytes up to n times the page size, and a leaf is whole if it ends at
        // or before the cut. With 100 pages, a cut at 91 pages keeps leaf 91. The cut within a
        // page adds half a page, so leaf 91 stays whole and leaf 92 is halved and not counted.
        cut = qint64(size) * (pages - 9);
    } else if (damage == QLatin1String("cut within page")) {
        cut = qint64(size) * (pages - 9) + size / 2;
    }
    QMap<QString, QSet<qint64>> expected;
    for (const auto& [table, leaves] :
         {std::pair{QStringLiteral("farmInfo"), infoLeaves}, std::pair{QStringLiteral("farmCode"), codeLeaves}}) {
        for (int leaf : leaves) {
            const bool whole = !destroyed.contains(leaf) && (cut < 0 || qint64(leaf) * size <= cut);
            if (whole) {
                for (qint64 id : rowidsOnLeaf(m_store, leaf))
                    expected[table].insert(id);
            }
        }
    }
    // Guards against a layout where so few rows survive that the test would prove little.
    QVERIFY(expected[QStringLiteral("farmCode")].size() > 100);
    QMap<QString, QMap<qint64, QString>> before;
    for (const QString& t : {QStringLiteral("farmInfo"), QStringLiteral("farmCode")})
        before[t] = rowsById(m_store, t);
    for (int page : destroyed)
        destroyPage(m_store, page);
    // Both "header" and "header and leaf" match here, and the first 100 bytes are SQLite's file
    // header. The page 1 case overwrites the rest of that page, which holds the table of tables.
    // Byte 16 is the high byte of the big-endian page size, so writing (size * 2) >> 8 makes the
    // header claim double the size. A size of 4096 becomes 8192.
    if (damage.startsWith(QLatin1String("header")))
        writeBytes(m_store, 0, QByteArray(100, char(0x5A)));
    else if (damage == QLatin1String("page 1"))
        writeBytes(m_store, 100, QByteArray(size - 100, char(0x5A)));
    else if (damage == QLatin1String("page size"))
        writeBytes(m_store, 16, QByteArray(1, char((size * 2) >> 8)));
    if (cut >= 0)
        QVERIFY(QFile::resize(m_store, cut));
    const QByteArray damaged = fileBytes(m_store);

    const std::optional<RepairReport> report = store::CheckDB(m_store);
    QVERIFY(report);
    QCOMPARE(fileBytes(report->damagedCopy), damaged);
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    for (const QString& t : {QStringLiteral("farmInfo"), QStringLiteral("farmCode")}) {
        // Checks run in both directions: every counted row must return exactly as it was, and
        // every row present must match a row that was there before. A key absent from before reads
        // as empty text and fails. Extra rows recovered from damaged pages are allowed, hence the
        // >= check.
        const QMap<qint64, QString> after = rowsById(m_store, t);
        // Every row of a whole page, each exactly as it was; nothing that was not there.
        for (qint64 id : expected[t])
            QVERIFY2(after.value(id) == before[t].value(id), qPrintable(QStringLiteral("%1 row %2").arg(t).arg(id)));
        for (auto it = after.begin(); it != after.end(); ++it)
            QCOMPARE(it.value(), before[t].value(it.key()));
        QVERIFY2(after.size() >= expected[t].size(), qPrintable(t));
    }
    // The coefficient tables are whole again and the store ranks.
    sql::Connection connection(m_store);
    // Both checks must pass: the coefficient tables have no problems and a further CheckDB finds
    // nothing to repair.
    QCOMPARE(store::coefficientProblems(connection), QStringList{});
    QVERIFY(!store::CheckDB(m_store));
}

// The program's own coefficients give a Medium P runoff for this assessment. The first p_runoff
// leaf, which holds row 13, is then destroyed. After the repair, every pathway must give the same
// score and ranking, and the callback must report no missing coefficient.
void TestRepair::damagedCoefficientsRankAsShipped()
{
    // A region-13 paddock whose P runoff is Medium with the program's coefficients.
    PaddockAssessment a;
    a.slope = a.shape = a.feature = a.soil = a.distance = a.cover = 4;
    a.spt = a.hotspot = a.timing = a.rate = a.dominant = a.effluenttiming = a.prate = a.nrate = 2;
    a.waterlogged = a.groundwater = a.pbi = 2;
    a.regionNo = 13;
    PaddockAssessment copy = a;
    const PathwayResults shipped = calculateReport(copy, coefficientsOf(m_store), {});
    QCOMPARE(shipped[std::size_t(Pathway::prunoff)].ranking, QStringLiteral(" Medium "));

    // p_runoff's first leaf page, which holds region 13.
    const QList<int> leaves = pagesOf(m_store, QStringLiteral("p_runoff"), QStringLiteral("leaf"));
    QVERIFY(rowidsOnLeaf(m_store, leaves.first()).contains(13));
    destroyPage(m_store, leaves.first());
    const std::optional<RepairReport> report = store::CheckDB(m_store);
    QVERIFY(report);
    QVERIFY(report->coefficientsRestored);
    QCOMPARE(report->paddocks, paddockCount);
    // Both runs start from the same fresh copy of the assessment, so only the coefficients differ
    // between them.
    copy = a;
    QStringList missing;
    const PathwayResults repaired =
        calculateReport(copy, coefficientsOf(m_store), [&missing](const QString& m) { missing << m; });
    QCOMPARE(missing, QStringList{});
    for (Pathway p : calculationOrder) {
        QCOMPARE(repaired[std::size_t(p)].score, shipped[std::size_t(p)].score);
        QCOMPARE(repaired[std::size_t(p)].ranking, shipped[std::size_t(p)].ranking);
    }
}

// Five pairs are saved through SqliteStore, so each carries its digest. One byte of the last
// "Gippsland 3" text in the file is then overwritten, which is in Kept / P3, the pair the report
// is expected to name. A farmInfo leaf is also destroyed, so the store needs a repair at all.
void TestRepair::repairNamesPairsItCannotVouchFor()
{
    // Pairs saved by the program carry their digest; one of them is altered on its page, and another
    // page is destroyed so that the store needs its repair.
    SqliteStore saved(m_store);
    for (int i = 0; i < 5; ++i)
        saved.add({sampleInfo(QStringLiteral("Kept"), QStringLiteral("P%1").arg(i), i),
                   sampleCode(QStringLiteral("Kept"), QStringLiteral("P%1").arg(i), i)});
    QByteArray bytes = fileBytes(m_store);
    const qint64 at = bytes.lastIndexOf("Gippsland 3");
    QVERIFY(at > 0);
    writeBytes(m_store, at + 2, QByteArray("P"));
    destroyPage(m_store, pagesOf(m_store, QStringLiteral("farmInfo"), QStringLiteral("leaf")).value(2));
    const std::optional<RepairReport> report = store::CheckDB(m_store);
    QVERIFY(report);
    QCOMPARE(report->altered, QStringList{QStringLiteral("Kept / P3")});
    QVERIFY(!report->incomplete.isEmpty());
    // The altered pair is not counted as incomplete. It is still whole and is carried over, only
    // flagged.
    QVERIFY(!report->incomplete.contains(QStringLiteral("Kept / P3")));
    // The altered pair is carried over as it is, and stays flagged until it is saved again.
    QCOMPARE(SqliteStore(m_store).loadPair(QStringLiteral("Kept"), QStringLiteral("P3"))->check, PairCheck::Altered);
    QCOMPARE(SqliteStore(m_store).loadPair(QStringLiteral("Kept"), QStringLiteral("P2"))->check, PairCheck::Intact);
}

void TestRepair::destroyedStoreIsLeftAlone_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("length");
    // Fills the first mebibyte from offset 0, covering every page of the small store.
    QTest::newRow("every page") << qint64(0) << (1 << 20);
    // A length of -1 means the store is replaced by plain text rather than overwritten.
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
    // Passing -1 skips the result code check. The test then requires the file to be unchanged and
    // no copy to have been made.
    expectStoreError(m_store, QStringLiteral("damaged beyond repair"), -1);
    QCOMPARE(fileBytes(m_store), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("tvok.mdb")});
}

// Each failure that is not damage must come through with its own message text and SQLite primary
// code, and must not lead to a repair.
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
    // Used only in the locked case. It holds an exclusive transaction open, so the check meets a
    // busy store.
    sqlite3* holder = nullptr;
    if (kind == QLatin1String("missing")) {
        QFile::remove(m_store);
    } else if (kind == QLatin1String("empty")) {
        QFile::resize(m_store, 0);
    } else if (kind == QLatin1String("bare")) {
        execSql(m_store, QStringLiteral("DROP TABLE farmCode"));
    } else if (kind == QLatin1String("unreadable")) {
        // The file is made write-only. If it still opens for reading, for example when run as the
        // superuser, the case cannot fail the way it should and is skipped.
        QFile::setPermissions(m_store, QFileDevice::WriteOwner);
        if (QFile(m_store).open(QIODevice::ReadOnly))
            QSKIP("running with privileges that read any file");
    } else if (kind == QLatin1String("locked")) {
        QCOMPARE(sqlite3_open(QFile::encodeName(m_store).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const QByteArray before = fileBytes(m_store);
    expectStoreError(m_store, expected, code);
    // The lock is released before the file is read back and before cleanup removes the folder.
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    // Read permission is put back so the bytes can be compared and the folder can be deleted.
    QFile::setPermissions(m_store, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(fileBytes(m_store), before);
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files);
    // An empty listing is accepted for the missing-file case, where no store exists at all.
    QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("tvok.mdb")}, qPrintable(left.join(u' ')));
}

void TestRepair::readableFileIsCompactedWhole()
{
    // Deleting every pair above ID 100 leaves 100 pairs and free pages, which compaction should
    // give back.
    execSql(m_store, QStringLiteral("DELETE FROM farmInfo WHERE ID > 100; DELETE FROM farmCode WHERE ID > 100;"));
    QMap<QString, QMap<qint64, QString>> before;
    for (const QString& t : allTables)
        before[t] = rowsById(m_store, t);
    const qint64 sizeBefore = QFileInfo(m_store).size();

    const QByteArray original = fileBytes(m_store);
    store::cls_mdbcompact compactor;
    // Compacting a readable file still yields a report and keeps a copy of the original. The
    // report shows no rebuild, every row of every table stays, and the file gets smaller.
    compactor.CompactAndRepairDB(m_store);
    QVERIFY(compactor.lastReport());
    QVERIFY(!compactor.lastReport()->rebuilt);
    QVERIFY(!compactor.lastReport()->coefficientsRestored);
    QCOMPARE(compactor.lastReport()->paddocks, 100);
    QCOMPARE(fileBytes(compactor.lastReport()->damagedCopy), original);
    QVERIFY(QFileInfo(m_store).size() < sizeBefore);
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral(".blk")));
    for (const QString& t : allTables)
        QCOMPARE(rowsById(m_store, t), before[t]);
    // The farmCode sequence stays at 300 after the deletions, so later paddocks will not reuse
    // deleted IDs. The application_id in the header must also survive the compaction.
    QCOMPARE(querySql(m_store, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'farmCode'")),
             QStringList{QString::number(paddockCount)});
    QCOMPARE(querySql(m_store, QStringLiteral("PRAGMA application_id")), QStringList{QStringLiteral("1364347982")});
}

void TestRepair::secondRepairWaitsAndFindsTheStoreRepaired()
{
    destroyPage(m_store, pagesOf(m_store, QStringLiteral("farmCode"), QStringLiteral("leaf")).value(3));
    // Two copies find the store damaged; the first repairs it, the second then finds nothing to do.
    SqliteStore first(m_store);
    SqliteStore second(m_store);
    QVERIFY(!first.check());
    QVERIFY(!second.check());
    const RepairReport done = first.repair();
    QVERIFY(!done.byAnotherCopy);
    const QByteArray repaired = fileBytes(m_store);
    const RepairReport after = second.repair();
    QVERIFY(after.byAnotherCopy);
    QVERIFY(after.damagedCopy.isEmpty());
    QCOMPARE(after.paddocks, done.paddocks);
    QCOMPARE(fileBytes(m_store), repaired);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

QTEST_GUILESS_MAIN(TestRepair)
#include "tst_repair.moc"
