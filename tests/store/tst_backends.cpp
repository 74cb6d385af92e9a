// The paddock store's behaviour through its interface, case by case over both back ends: the store file
// and the store on a PostgreSQL server. Every case runs once against each, from a fresh store.
#include "pgtestserver.h"
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "store/pairdigest.h"
#include "store/postgresstore.h"
#include "store/sqlitestore.h"
#include "testsupport.h"

#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// One back end: a fresh store for each case, at store::location(), and SQL on its tables from outside
// the program.
class Backend
{
public:
    // The destructor is virtual so that the unique_ptr<Backend> entries in m_backends destroy the
    // derived FileBackend and ServerBackend.
    virtual ~Backend() = default;
    // Must leave a new empty store and point store::location() at it; fresh() calls it before
    // every data row.
    virtual void reset() = 0;
    virtual void exec(const QString& sqlText) = 0;
    // Each row of the result comes back as one string, which is why the tests join their columns
    // with || into a single text column.
    virtual QStringList query(const QString& sqlText) = 0;
};

// A store file made by makeStore inside a temporary folder that lives as long as this object, so
// every store file of the run sits in the same folder.
class FileBackend : public Backend
{
public:
    void reset() override
    {
        // Each reset makes a new store file and keeps its path, so exec() and query() always reach
        // the file that the store is now using.
        m_path = makeStore(m_dir.path());
        store::setLocation(m_path);
    }
    void exec(const QString& sqlText) override { execSql(m_path, sqlText); }
    QStringList query(const QString& sqlText) override { return querySql(m_path, sqlText); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A PostgreSQL database handled by the pgtest helper under the name "backends"; resetStore() gives
// each case a fresh store there.
class ServerBackend : public Backend
{
public:
    void reset() override
    {
        m_database.resetStore();
        // With the database's URI as the location, every store::open() in the case connects to the
        // server.
        store::setLocation(m_database.uri());
    }
    void exec(const QString& sqlText) override { m_database.exec(sqlText); }
    QStringList query(const QString& sqlText) override { return m_database.query(sqlText); }

private:
    pgtest::Database m_database{QStringLiteral("backends")};
};

// Row tags begin with these names, and the cases that need back-end-specific SQL or results test
// the tag's prefix ("file" or "server").
const char* const backends[] = {"file", "server"};

// Both rows come from the same farm, paddock and variant, which is how a saved pair looks.
paddock::Rows pair(const QString& farm, const QString& paddock, int variant)
{
    return {sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant)};
}

// A row as "ID farm/paddock variant", the variant read back from the region column ("Gippsland 7").
QString describe(const paddock::Record& row)
{
    // section(' ', 1) keeps the text after the first blank, so region "Gippsland 7" gives "7"; ID
    // 3 of Farm/P1 then reads "3 Farm/P1 7".
    return QStringLiteral("%1 %2/%3 %4")
        .arg(row[paddock::colID].toString(), row[paddock::colName].toString(), row[paddock::colPaddock].toString(),
             row[paddock::colRegion].toString().section(QLatin1Char(' '), 1));
}

// Both paddock tables through the store, in ID order: "info ..." rows, then "code ..." rows.
QStringList contents()
{
    const std::unique_ptr<PaddockStore> store = store::open();
    QStringList rows;
    // reportRows() gives the newest row first, as reportRowsNewestFirst checks.
    std::vector<paddock::Record> infos = store->reportRows();
    // Reversing puts the info rows in ascending ID order, matching the order in which forEachSaved
    // visits the code rows.
    std::reverse(infos.begin(), infos.end());
    for (const paddock::Record& row : infos)
        rows << QStringLiteral("info ") + describe(row);
    // An empty farm name visits every saved farmCode row in ID order, which forEachSaved checks
    // over 2500 rows.
    store->forEachSaved(QString(),
                        [&](const paddock::Record& row) { rows << QStringLiteral("code ") + describe(row); });
    return rows;
}

// The side table as "codeID infoID digest-length", by codeID.
QStringList sideTable(Backend& backend)
{
    // "1 1 64" reads as codeID 1 paired with infoID 1 and a digest 64 characters long; length()
    // runs on both servers, so one query serves both back ends.
    return backend.query(QStringLiteral("SELECT codeID || ' ' || infoID || ' ' || length(digest) FROM paddockCheck "
                                        "ORDER BY codeID"));
}

// Each pair of a farm as "paddock=check" (0 unchecked, 1 intact, 2 altered, 3 incomplete), sorted.
QStringList checksOf(const std::vector<SavedPair>& pairs)
{
    QStringList checks;
    // The check is printed as its integer value, so the expected lists name the states by number.
    for (const SavedPair& pair : pairs)
        checks << pair.rows.code[paddock::colPaddock].toString() + QLatin1Char('=') + QString::number(int(pair.check));
    // Sorting makes the result independent of the order in which listPairs() returns pairs.
    checks.sort();
    return checks;
}

// The rows of both paddock tables as "ID region", for telling whether a write changed anything.
QStringList regions(Backend& backend)
{
    // UNION ALL keeps rows of both tables even when their texts match, and ORDER BY 1 sorts the
    // joined strings, so a changed region, an added row or a deleted row all show up as a
    // difference.
    return backend.query(QStringLiteral("SELECT ID || ' ' || region FROM farmInfo UNION ALL "
                                        "SELECT ID || ' ' || region FROM farmCode ORDER BY 1"));
}

// Names sorted as both stores sort them: by their UTF-8 bytes.
QStringList byteOrder(QStringList names)
{
    // QByteArray compares bytes, so " leading blank" (byte 0x20) comes first, "10 farm" comes
    // before "9 farm", "_farm" falls between the upper-case and lower-case names, and "Ä farm" and
    // "Ñandú" sort after "Zebra" and "b farm".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return names;
}

} // namespace

// Every case slot has a _data slot whose rows carry a "backend" column set to "file" or "server";
// the slot calls fresh() first, so each row runs on its own fresh store.
class TestBackends : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void everyColumnByPosition_data();
    void everyColumnByPosition();
    void hostileNames_data();
    void hostileNames();
    void decisions_data();
    void decisions();
    void listOrder_data();
    void listOrder();
    void addAll_data();
    void addAll();
    void forEachSaved_data();
    void forEachSaved();
    void reportRowsNewestFirst_data();
    void reportRowsNewestFirst();
    void coefficientRows_data();
    void coefficientRows();
    void brokenCoefficientTables_data();
    void brokenCoefficientTables();
    void failureBetweenTheRowsLeavesNeither_data();
    void failureBetweenTheRowsLeavesNeither();
    void everyWriteKeepsTheDigest_data();
    void everyWriteKeepsTheDigest();
    void alteredBehindTheStoresBack_data();
    void alteredBehindTheStoresBack();
    void pairsWithoutDigestOrFarmInfo_data();
    void pairsWithoutDigestOrFarmInfo();
    void writesNameThePairTheyExpect_data();
    void writesNameThePairTheyExpect();
    void farmRows_data();
    void farmRows();
    void checkCoversTheCoefficients_data();
    void checkCoversTheCoefficients();
    void deletedPaddocksComeBackWithTheirIds_data();
    void deletedPaddocksComeBackWithTheirIds();
    void restoreIsAllOrNothing_data();
    void restoreIsAllOrNothing();
    void idsPutBackAreNeverHandedOutAgain_data();
    void idsPutBackAreNeverHandedOutAgain();

private:
    // Adds the "backend" column that fresh() fetches by name.
    static void addBackendColumn();
    // The case's back end, with a fresh store.
    Backend& fresh();

    // Keyed by the back-end tag; both back ends are made once and only reset between rows.
    std::map<QString, std::unique_ptr<Backend>> m_backends;
};

void TestBackends::initTestCase()
{
    // The temporary folder and the test database are created once here and reused by every case.
    m_backends[QStringLiteral("file")] = std::make_unique<FileBackend>();
    m_backends[QStringLiteral("server")] = std::make_unique<ServerBackend>();
}

void TestBackends::cleanupTestCase()
{
    // The location is cleared before the back ends, which own the store folder and the database,
    // are destroyed.
    store::setLocation(QString());
    m_backends.clear();
}

void TestBackends::addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

Backend& TestBackends::fresh()
{
    // QFETCH needs the current data row to have a "backend" column, so fresh() works only inside a
    // case slot; at() throws for an unknown tag.
    QFETCH(QString, backend);
    Backend& chosen = *m_backends.at(backend);
    // Resetting per row means no pair saved by an earlier row or back end is left for the next
    // one.
    chosen.reset();
    return chosen;
}

void TestBackends::everyColumnByPosition_data()
{
    addBackendColumn();
    for (const char* backend : backends)
        QTest::newRow(backend) << backend;
}

void TestBackends::everyColumnByPosition()
{
    // Only the store interface is used here, so the returned back end is not needed.
    fresh();
    const paddock::Rows rows = pair(QStringLiteral("Hillview"), QStringLiteral("North"), 3);
    store::open()->add(rows);
    std::vector<paddock::Record> infos = store::open()->reportRows();
    std::vector<paddock::Record> codes;
    // The collected rows are copies taken inside the visitor, so they stay valid after this
    // temporary store is closed.
    store::open()->forEachSaved(QString(), [&](const paddock::Record& row) { codes.push_back(row); });
    QCOMPARE(infos.size(), std::size_t(1));
    QCOMPARE(codes.size(), std::size_t(1));
    // Checks the info row against the written info row and the code row against the written code
    // row; column 0 is the ID, which is 1 because this is the first save in a fresh store.
    for (const auto& [read, written] : {std::pair{&infos[0], &rows.info}, std::pair{&codes[0], &rows.code}}) {
        QCOMPARE((*read)[paddock::colID].toLongLong(), 1);
        // Columns are compared as text, so the double 7.0 written and the number read back both
        // print as "7".
        for (int i = 1; i < paddock::columnCount; ++i)
            QVERIFY2((*read)[std::size_t(i)].toString() == (*written)[std::size_t(i)].toString(),
                     qPrintable(QStringLiteral("column %1: %2").arg(i).arg((*read)[std::size_t(i)].toString())));
    }
    // The kinds of value come back as written: a real number and whole numbers in farmInfo, list indexes
    // and texts in farmCode.
    QCOMPARE(infos[0][paddock::colRainfall].typeId(), int(QMetaType::Double));
    QCOMPARE(infos[0][paddock::colRegionNo].typeId(), int(QMetaType::LongLong));
    QCOMPARE(codes[0][paddock::colSlope].typeId(), int(QMetaType::LongLong));
    QCOMPARE(codes[0][paddock::colWaterway].typeId(), int(QMetaType::QString));
}

void TestBackends::hostileNames_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("farm");
    QTest::addColumn<QString>("paddock");
    const std::pair<const char*, std::pair<QString, QString>> cases[] = {
        {"apostrophes", {QStringLiteral("O'Brien's"), QStringLiteral("Top 'n' tail")}},
        {"double quotes", {QStringLiteral("\"Glen\" Farm"), QStringLiteral("The \"back\" block")}},
        {"percent and underscore", {QStringLiteral("100% Jersey"), QStringLiteral("_%")}},
        {"SQL in the name", {QStringLiteral("x'); DROP TABLE farmCode; --"), QStringLiteral("' OR '1'='1")}},
        {"placeholders and backslashes", {QStringLiteral("$1 ?1 :name %1"), QStringLiteral("C:\\farm\\n\\'")}},
        {"blanks around and inside", {QStringLiteral("  Farm  "), QStringLiteral("a\tb\nc")}},
        {"non-ASCII", {QStringLiteral("Ñandú Ōtaki Żółw"), QStringLiteral("Küste 北 🐄")}},
        {"500 characters", {QString(500, QChar(u'é')), QStringLiteral("P").repeated(500)}},
        {"longer than an index entry", {QString(3000, QChar(u'北')), QStringLiteral("P").repeated(3000)}},
        {"empty names", {QString(QLatin1String("")), QString(QLatin1String(""))}},
    };
    for (const char* backend : backends) {
        for (const auto& [name, names] : cases)
            QTest::addRow("%s: %s", backend, name) << backend << names.first << names.second;
    }
}

void TestBackends::hostileNames()
{
    Backend& backend = fresh();
    QFETCH(QString, farm);
    QFETCH(QString, paddock);
    // Neighbours that a pasted, case-folded, trimmed or LIKE-matched name would catch as well.
    QList<std::pair<QString, QString>> neighbours{{QStringLiteral("Other"), QStringLiteral("Other")},
                                                  {farm + QLatin1Char('x'), paddock},
                                                  {farm, paddock.trimmed() + QLatin1Char(' ')}};
    // Flips the farm's case: upper case unless the name already is, otherwise lower case
    // ("O'Brien's" gives "O'BRIEN'S"); a name without letters, such as the empty one, gets no case
    // neighbour.
    const QString otherCase = farm.toUpper() != farm ? farm.toUpper() : farm.toLower();
    if (otherCase != farm)
        neighbours.append({otherCase, paddock});
    // The neighbours are saved with variant 0, so their regions end in " 0", which the final loop
    // uses to tell them from the pair under test.
    for (const auto& [neighbourFarm, neighbourPaddock] : neighbours)
        store::open()->add(pair(neighbourFarm, neighbourPaddock, 0));

    // The pair under test is variant 1 and is then overwritten with variant 2, so neither can pass
    // for a neighbour.
    store::open()->add(pair(farm, paddock, 1));
    QVERIFY(store::open()->listFarms().contains(farm));
    // A count of exactly 1 shows that no neighbour with a similar name is listed under this farm
    // as a second copy of the paddock.
    QCOMPARE(store::open()->listPaddocks(farm).count(paddock), 1);
    QVERIFY(store::open()->farmInfoExists(farm, paddock));
    const std::optional<paddock::Record> row = store::open()->findFarmCode(farm, paddock);
    QVERIFY(row);
    QCOMPARE((*row)[paddock::colName].toString(), farm);
    QCOMPARE((*row)[paddock::colPaddock].toString(), paddock);

    QVERIFY(store::open()->overwrite(farm, paddock, pair(farm, paddock, 2)));
    QCOMPARE(store::open()->findFarmCode(farm, paddock).value()[paddock::colRegion].toString(),
             QStringLiteral("Gippsland 2"));

    QVERIFY(store::open()->remove(farm, paddock));
    QVERIFY(!store::open()->farmInfoExists(farm, paddock));
    QVERIFY(!store::open()->findFarmCode(farm, paddock));
    // With the only pair of these names gone, a second remove finds nothing and returns false.
    QVERIFY(!store::open()->remove(farm, paddock));
    // The neighbours are untouched, and the tables are whole.
    const QStringList left{QString::number(neighbours.size())};
    QCOMPARE(backend.query(QStringLiteral("SELECT count(*) FROM farmInfo")), left);
    QCOMPARE(backend.query(QStringLiteral("SELECT count(*) FROM farmCode")), left);
    for (const QString& entry : contents())
        QVERIFY2(entry.endsWith(QLatin1String(" 0")), qPrintable(entry));
}

// A case is a list of steps, each with what it must answer, and the rows both tables hold afterwards.
//   "add F P V"            saves a pair (names without blanks here)
//   "overwrite F P V = B"  B is true or false
//   "remove F P = B"
//   "lose T F P"           deletes the rows of these names from table T outside the program
void TestBackends::decisions_data()
{
    addBackendColumn();
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    struct Case
    {
        const char* name;
        QStringList steps;
        QStringList expected;
    };
    // In the first case, P3 gets ID 3 and is removed, and P4 then gets 4, not 3. In the second,
    // the Flats pair with ID 1 goes and the one with ID 3 stays. In the fourth, the first
    // Farm/Flats pair, ID 2, is rewritten with variant 8, while ID 3 keeps variant 3.
    const Case cases[] = {
        {"new IDs exceed every ID ever given",
         {"add Farm P1 1", "add Farm P2 2", "add Farm P3 3", "remove Farm P3 = true", "add Farm P4 4"},
         {"info 1 Farm/P1 1", "info 2 Farm/P2 2", "info 4 Farm/P4 4", "code 1 Farm/P1 1", "code 2 Farm/P2 2",
          "code 4 Farm/P4 4"}},
        {"duplicates are deleted one pair at a time, the first first",
         {"add Farm Flats 1", "add Farm Hill 2", "add Farm Flats 3", "remove Farm Flats = true"},
         {"info 2 Farm/Hill 2", "info 3 Farm/Flats 3", "code 2 Farm/Hill 2", "code 3 Farm/Flats 3"}},
        {"the last duplicate goes too, then nothing is left to delete",
         {"add Farm Flats 1", "add Farm Flats 3", "remove Farm Flats = true", "remove Farm Flats = true",
          "remove Farm Flats = false"},
         {}},
        {"overwrite keeps the ID and rewrites only the first pair",
         {"add Elsewhere Flats 0", "add Farm Flats 1", "add Farm Flats 3", "overwrite Farm Flats 8 = true"},
         {"info 1 Elsewhere/Flats 0", "info 2 Farm/Flats 8", "info 3 Farm/Flats 3", "code 1 Elsewhere/Flats 0",
          "code 2 Farm/Flats 8", "code 3 Farm/Flats 3"}},
        {"overwrite of a paddock never saved",
         {"add Farm A 1", "overwrite Farm B 2 = false"},
         {"info 1 Farm/A 1", "code 1 Farm/A 1"}},
        {"overwrite after the paddock was deleted meanwhile",
         {"add Farm A 1", "remove Farm A = true", "overwrite Farm A 2 = false"},
         {}},
        {"overwrite without the farmCode row",
         {"add Farm A 1", "lose farmCode Farm A", "overwrite Farm A 2 = false"},
         {"info 1 Farm/A 1"}},
        {"overwrite without the farmInfo row",
         {"add Farm A 1", "lose farmInfo Farm A", "overwrite Farm A 2 = false"},
         {"code 1 Farm/A 1"}},
        {"delete without the farmInfo row deletes the farmCode row",
         {"add Farm A 1", "add Farm B 2", "lose farmInfo Farm A", "remove Farm A = true"},
         {"info 2 Farm/B 2", "code 2 Farm/B 2"}},
        {"delete without the farmCode row deletes nothing",
         {"add Farm A 1", "lose farmCode Farm A", "remove Farm A = false"},
         {"info 1 Farm/A 1"}},
        {"names differing in case are other paddocks",
         {"add Farm A 1", "add farm a 2", "remove FARM A = false", "overwrite farm a 3 = true"},
         {"info 1 Farm/A 1", "info 2 farm/a 3", "code 1 Farm/A 1", "code 2 farm/a 3"}},
    };
    for (const char* backend : backends) {
        for (const Case& c : cases)
            QTest::addRow("%s: %s", backend, c.name) << backend << c.steps << c.expected;
    }
}

void TestBackends::decisions()
{
    Backend& backend = fresh();
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    for (const QString& step : steps) {
        // Steps split on single blanks, so "overwrite F P V = B" has its answer in words[5] and
        // "remove F P = B" in words[4].
        const QStringList words = step.split(QLatin1Char(' '));
        const QString& verb = words[0];
        if (verb == QLatin1String("add")) {
            store::open()->add(pair(words[1], words[2], words[3].toInt()));
        } else if (verb == QLatin1String("overwrite")) {
            const bool done = store::open()->overwrite(words[1], words[2], pair(words[1], words[2], words[3].toInt()));
            QVERIFY2(done == (words[5] == QLatin1String("true")), qPrintable(step));
        } else if (verb == QLatin1String("remove")) {
            QVERIFY2(store::open()->remove(words[1], words[2]) == (words[4] == QLatin1String("true")),
                     qPrintable(step));
        } else {
            // The names go straight into the SQL text, which works because these cases use names
            // without quotes or blanks.
            backend.exec(QStringLiteral("DELETE FROM %1 WHERE name = '%2' AND paddock = '%3'")
                             .arg(words[1], words[2], words[3]));
        }
    }
    // The whole contents are compared, so any row that is left, missing or has the wrong variant
    // or ID fails the case.
    QCOMPARE(contents(), expected);
}

void TestBackends::listOrder_data()
{
    addBackendColumn();
    for (const char* backend : backends)
        QTest::newRow(backend) << backend;
}

void TestBackends::listOrder()
{
    Backend& backend = fresh();
    const QStringList farms{QStringLiteral("b farm"),  QStringLiteral("B farm"),        QStringLiteral("Ä farm"),
                            QStringLiteral("A farm"),  QStringLiteral("a farm"),        QStringLiteral("_farm"),
                            QStringLiteral("10 farm"), QStringLiteral("9 farm"),        QStringLiteral("Zebra"),
                            QStringLiteral("Ñandú"),   QStringLiteral(" leading blank")};
    const QStringList paddocks{QStringLiteral("South"),  QStringLiteral("north"), QStringLiteral("North"),
                               QStringLiteral("Ödland"), QStringLiteral("2"),     QStringLiteral("10"),
                               QStringLiteral("North")};
    // Each save gets the next variant, so the duplicated "North" paddock is saved twice with
    // different rows.
    int variant = 0;
    for (const QString& farm : farms)
        store::open()->add(pair(farm, QStringLiteral("Only"), ++variant));
    for (const QString& paddock : paddocks)
        store::open()->add(pair(QStringLiteral("Big farm"), paddock, ++variant));
    // A paddock whose farmCode row is missing is not offered.
    store::open()->add(pair(QStringLiteral("Lost farm"), QStringLiteral("x"), ++variant));
    // Its farmInfo row stays; only the farmCode row is deleted.
    backend.exec(QStringLiteral("DELETE FROM farmCode WHERE name = 'Lost farm'"));

    // "Lost farm" is missing from the expected list even though its farmInfo row is still saved.
    QCOMPARE(store::open()->listFarms(), byteOrder(farms + QStringList{QStringLiteral("Big farm")}));
    // The expected list keeps both "North" entries, so listPaddocks() returns one entry per saved
    // pair, not one per name.
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("Big farm")), byteOrder(paddocks));
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("Lost farm")), QStringList{});
    // Names match exactly, so the lower-case "big farm" has no paddocks.
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("big farm")), QStringList{});
}

void TestBackends::addAll_data()
{
    addBackendColumn();
    QTest::addColumn<int>("policy");
    QTest::addColumn<AddAllCounts>("counts");
    QTest::addColumn<QStringList>("expected");
    // Saved before: A/1 (variant 1) and a farmInfo row only for B/1 (variant 2). The file: A/1 (10),
    // B/1 (11), C/1 (12), C/1 again (13).
    for (const char* backend : backends) {
        // Counts are in the order added, overwritten, skipped, as the expected rows bear out: with
        // Skip only C/1 12 is added, and A/1, B/1 (which still has its farmInfo row) and the
        // second C/1 are skipped, giving {1, 0, 3}.
        QTest::addRow("%s: skip", backend)
            << backend << int(DuplicatePolicy::Skip) << AddAllCounts{1, 0, 3}
            << QStringList{"info 1 A/1 1", "info 2 B/1 2", "info 3 C/1 12", "code 1 A/1 1", "code 3 C/1 12"};
        // With Overwrite, B keeps info ID 2 and gets a new code row, ID 3, because ID 2 was used
        // before. C/1 12 is added with IDs 3 and 4, then overwritten by 13. That gives 1 added and
        // 3 overwritten.
        QTest::addRow("%s: overwrite", backend) << backend << int(DuplicatePolicy::Overwrite) << AddAllCounts{1, 3, 0}
                                                << QStringList{"info 1 A/1 10", "info 2 B/1 11", "info 3 C/1 13",
                                                               "code 1 A/1 10", "code 3 B/1 11", "code 4 C/1 13"};
        // With Add every pair of the file is saved again; code IDs skip 2, which was used by B's
        // deleted farmCode row.
        QTest::addRow("%s: add", backend)
            << backend << int(DuplicatePolicy::Add) << AddAllCounts{4, 0, 0}
            << QStringList{"info 1 A/1 1",  "info 2 B/1 2",  "info 3 A/1 10", "info 4 B/1 11",
                           "info 5 C/1 12", "info 6 C/1 13", "code 1 A/1 1",  "code 3 A/1 10",
                           "code 4 B/1 11", "code 5 C/1 12", "code 6 C/1 13"};
    }
}

void TestBackends::addAll()
{
    Backend& backend = fresh();
    QFETCH(int, policy);
    QFETCH(AddAllCounts, counts);
    QFETCH(QStringList, expected);
    store::open()->add(pair(QStringLiteral("A"), QStringLiteral("1"), 1));
    store::open()->add(pair(QStringLiteral("B"), QStringLiteral("1"), 2));
    // This leaves B/1 with only a farmInfo row.
    backend.exec(QStringLiteral("DELETE FROM farmCode WHERE name = 'B'"));
    const std::vector<paddock::Rows> file{
        pair(QStringLiteral("A"), QStringLiteral("1"), 10), pair(QStringLiteral("B"), QStringLiteral("1"), 11),
        pair(QStringLiteral("C"), QStringLiteral("1"), 12), pair(QStringLiteral("C"), QStringLiteral("1"), 13)};
    QCOMPARE(store::open()->addAll(file, DuplicatePolicy(policy)), counts);
    QCOMPARE(contents(), expected);
}

void TestBackends::forEachSaved_data()
{
    addBackendColumn();
    for (const char* backend : backends)
        QTest::newRow(backend) << backend;
}

void TestBackends::forEachSaved()
{
    fresh();
    // More rows than the server store reads at a time, so that its pages join up.
    std::vector<paddock::Rows> rows;
    // n % 3 is zero for n = 0, 3, …, 2499, so 834 pairs belong to "Small" and the other 1666 to
    // "Big".
    for (int n = 0; n < 2500; ++n)
        rows.push_back(pair(n % 3 ? QStringLiteral("Big") : QStringLiteral("Small"), QStringLiteral("P%1").arg(n), n));
    // Add saves every pair, duplicates included, so all 2500 count as added.
    QCOMPARE(store::open()->addAll(rows, DuplicatePolicy::Add), (AddAllCounts{2500, 0, 0}));
    const std::unique_ptr<PaddockStore> opened = store::open();
    QList<qint64> ids;
    int coefficientReads = 0;
    // The visitor may use the same store meanwhile, as the export does for each paddock's coefficients.
    opened->forEachSaved(QString(), [&](const paddock::Record& row) {
        ids << row[paddock::colID].toLongLong();
        // A coefficient row is read through the same store on every 500th row visited, so 2500
        // rows give exactly 5 reads.
        if (ids.size() % 500 == 0 && opened->coefficientRow(Pathway::nrunoff, 16))
            ++coefficientReads;
    });
    QCOMPARE(ids.size(), 2500);
    QVERIFY(std::is_sorted(ids.begin(), ids.end()));
    QCOMPARE(ids.front(), 1);
    // All five reads must succeed while the visit is still running.
    QCOMPARE(coefficientReads, 5);
    QStringList small;
    opened->forEachSaved(QStringLiteral("Small"),
                         [&](const paddock::Record& row) { small << row[paddock::colPaddock].toString(); });
    QCOMPARE(small.size(), 834);
    QCOMPARE(small.first(), QStringLiteral("P0"));
    // The first and last Small paddocks, P0 and P2499, show that the pages join up without a gap
    // or a repeat.
    QCOMPARE(small.last(), QStringLiteral("P2499"));
    int none = 0;
    // The filter matches farm names exactly, so lower-case "small" finds nothing.
    opened->forEachSaved(QStringLiteral("small"), [&](const paddock::Record&) { ++none; });
    QCOMPARE(none, 0);
}

void TestBackends::reportRowsNewestFirst_data()
{
    forEachSaved_data();
}

void TestBackends::reportRowsNewestFirst()
{
    fresh();
    // An empty store gives an empty list, not an error.
    QVERIFY(store::open()->reportRows().empty());
    for (int n = 1; n <= 3; ++n)
        store::open()->add(pair(QStringLiteral("Farm"), QStringLiteral("P%1").arg(n), n));
    QVERIFY(store::open()->remove(QStringLiteral("Farm"), QStringLiteral("P2")));
    QStringList pages;
    for (const paddock::Record& row : store::open()->reportRows())
        pages << describe(row);
    // Newest first: P3 (ID 3), then P1; the removed P2 is gone.
    QCOMPARE(pages, (QStringList{"3 Farm/P3 3", "1 Farm/P1 1"}));
}

void TestBackends::coefficientRows_data()
{
    forEachSaved_data();
}

void TestBackends::coefficientRows()
{
    fresh();
    // Every row as the shipped values give it, read from a store file made from them.
    QTemporaryDir shipped;
    // A separate store file made in its own folder gives the reference values, untouched by the
    // back end under test.
    SqliteStore reference(makeStore(shipped.path()));
    const std::unique_ptr<PaddockStore> opened = store::open();
    for (Pathway pathway : calculationOrder) {
        // Every region from 1 to 29 must have a row for every pathway, with exactly the values of
        // the reference file.
        for (int region = 1; region <= 29; ++region) {
            const std::optional<CoefficientRow> row = opened->coefficientRow(pathway, region);
            QVERIFY(row);
            QCOMPARE(row->values, reference.coefficientRow(pathway, region)->values);
        }
        // Numbers outside 1 to 29 give no row rather than an error.
        QVERIFY(!opened->coefficientRow(pathway, 30));
        QVERIFY(!opened->coefficientRow(pathway, 0));
    }
}

void TestBackends::brokenCoefficientTables_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected");
    for (const char* backend : backends) {
        // The expected text is a part of the error message; each damage hits a table that a report
        // for region 16 reads.
        QTest::addRow("%s: table missing", backend) << backend << "DROP TABLE p_subsurface"
                                                    << "p_subsurface";
        QTest::addRow("%s: too few columns", backend)
            << backend
            << "DROP TABLE n_gaseous; CREATE TABLE n_gaseous (ID INTEGER, region TEXT, a REAL); "
               "INSERT INTO n_gaseous VALUES (16, 'x', 1)"
            << "n_gaseous has 3 columns";
        QTest::addRow("%s: text for a number", backend)
            << backend
            << "DROP TABLE n_drainage; CREATE TABLE n_drainage (ID INTEGER, region TEXT, a TEXT, b TEXT, "
               "c TEXT, d TEXT, e TEXT, f TEXT, g TEXT, h TEXT, i TEXT, j TEXT); INSERT INTO n_drainage "
               "VALUES (16,'x','0.5','0.5','0.25','lots','0.25','0.25','0.25','0.25','0.25','0.25')"
            << "n_drainage holds";
    }
}

void TestBackends::brokenCoefficientTables()
{
    Backend& backend = fresh();
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    backend.exec(damage);
    PaddockAssessment a;
    // Region 16 is the row that the damaged tables are given or kept.
    a.regionNo = 16;
    const std::unique_ptr<PaddockStore> opened = store::open();
    try {
        // The report reads its coefficients through the store as it goes, so the damage surfaces
        // as a StoreError during the calculation.
        calculateReport(
            a, [&opened](Pathway pathway, int regionNo) { return opened->coefficientRow(pathway, regionNo); }, {});
        // Reached only if the calculation read the damaged table without throwing.
        QFAIL("no StoreError");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
    }
}

void TestBackends::failureBetweenTheRowsLeavesNeither_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("trigger");
    // Each trigger fails the second write of its operation, after the first one has gone through.
    const std::pair<const char*, const char*> cases[] = {{"add", "BEFORE INSERT ON farmCode"},
                                                         {"overwrite", "BEFORE UPDATE ON farmCode"},
                                                         {"delete", "BEFORE DELETE ON farmInfo"}};
    for (const char* backend : backends) {
        for (const auto& [operation, trigger] : cases)
            QTest::addRow("%s: %s", backend, operation) << backend << operation << trigger;
    }
}

void TestBackends::failureBetweenTheRowsLeavesNeither()
{
    Backend& backend = fresh();
    QFETCH(QString, operation);
    QFETCH(QString, trigger);
    const QString farm = QStringLiteral("Farm");
    const QString paddock = QStringLiteral("Paddock");
    store::open()->add(pair(farm, paddock, 1));
    // SQLite triggers abort with RAISE(ABORT); PostgreSQL needs a plpgsql function raising an
    // exception, so the tag's prefix chooses the SQL.
    if (QByteArray(QTest::currentDataTag()).startsWith("file"))
        backend.exec(
            QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;").arg(trigger));
    else
        backend.exec(QStringLiteral("CREATE FUNCTION fail() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$BEGIN RAISE EXCEPTION 'disk trouble'; END$$; "
                                    "CREATE TRIGGER fail %1 FOR EACH ROW EXECUTE FUNCTION fail();")
                         .arg(trigger));
    // Taken after the trigger exists and before the failing write.
    const QStringList before = contents();
    try {
        if (operation == QLatin1String("add"))
            store::open()->add(pair(farm, QStringLiteral("Second"), 2));
        else if (operation == QLatin1String("overwrite"))
            store::open()->overwrite(farm, paddock, pair(farm, paddock, 2));
        else
            store::open()->remove(farm, paddock);
        // Reached only if the write returned normally despite the failing trigger.
        QFAIL("the failing write went unnoticed");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(QLatin1String("disk trouble")), qPrintable(error.message()));
    }
    // Equal contents mean that the first row's write, which went through before the trigger fired,
    // was undone with the second.
    QCOMPARE(contents(), before);
}

// Each write of a pair, and what the side table holds after it: "codeID infoID 64" per pair.
void TestBackends::everyWriteKeepsTheDigest_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("write");
    QTest::addColumn<QStringList>("sideTable");
    // Saved before each: North (IDs 1/1) and Other (2/2).
    const std::pair<const char*, QStringList> cases[] = {
        {"add", {"1 1 64", "2 2 64", "3 3 64"}},
        {"addAll, new pairs", {"1 1 64", "2 2 64", "3 3 64", "4 4 64"}},
        {"addAll, overwriting", {"1 1 64", "2 2 64", "3 3 64"}},
        {"overwrite", {"1 1 64", "2 2 64"}},
        {"overwritePair", {"1 1 64", "2 2 64"}},
        {"remove", {"2 2 64"}},
        {"removePair", {"2 2 64"}},
    };
    for (const char* backend : backends) {
        for (const auto& [write, table] : cases)
            QTest::addRow("%s: %s", backend, write) << backend << write << table;
    }
}

void TestBackends::everyWriteKeepsTheDigest()
{
    Backend& backend = fresh();
    QFETCH(QString, write);
    QFETCH(QStringList, sideTable);
    const QString farm = QStringLiteral("Hillview");
    const QString north = QStringLiteral("North");
    store::open()->add(pair(farm, north, 1));
    store::open()->add(pair(farm, QStringLiteral("Other"), 2));
    // One opened store both loads and writes, as a window does, while checks afterwards use new
    // openings.
    const std::unique_ptr<PaddockStore> opened = store::open();
    const SavedPair loaded = opened->loadPair(farm, north).value();
    QCOMPARE(loaded.check, PairCheck::Intact);
    // The paddock whose pair must be intact at the end: the newest one added, or North itself.
    QString written = north;
    if (write == QLatin1String("add")) {
        written = QStringLiteral("Third");
        opened->add(pair(farm, written, 3));
    } else if (write == QLatin1String("addAll, new pairs")) {
        written = QStringLiteral("Fourth");
        QCOMPARE(opened->addAll({pair(farm, QStringLiteral("Third"), 3), pair(farm, written, 4)}, DuplicatePolicy::Add),
                 (AddAllCounts{2, 0, 0}));
    } else if (write == QLatin1String("addAll, overwriting")) {
        // North is rewritten in place, Third is added.
        QCOMPARE(
            opened->addAll({pair(farm, north, 3), pair(farm, QStringLiteral("Third"), 4)}, DuplicatePolicy::Overwrite),
            (AddAllCounts{1, 1, 0}));
    } else if (write == QLatin1String("overwrite")) {
        QVERIFY(opened->overwrite(farm, north, pair(farm, north, 3)));
    } else if (write == QLatin1String("overwritePair")) {
        PairVersion version;
        // The version handed back must equal the one that a new opening loads, so it names the
        // pair as now saved.
        QCOMPARE(opened->overwritePair(loaded.version, pair(farm, north, 3), &version), PairWrite::Done);
        QCOMPARE(version, store::open()->loadPair(farm, north)->version);
    } else if (write == QLatin1String("remove")) {
        QVERIFY(opened->remove(farm, north));
    } else {
        QCOMPARE(opened->removePair(loaded.version), PairWrite::Done);
    }
    QCOMPARE(::sideTable(backend), sideTable);
    // Each digest kept is that of the rows as another connection reads them back, and an overwrite
    // changed the one of its pair.
    for (const SavedPair& now : store::open()->listPairs(farm)) {
        QCOMPARE(now.check, PairCheck::Intact);
        QCOMPARE(
            backend.query(QStringLiteral("SELECT digest FROM paddockCheck WHERE codeID = %1").arg(now.version.codeId)),
            QStringList{QString::fromLatin1(now.version.digest)});
        QCOMPARE(now.version.digest, store::pairDigest(now.rows.info, now.rows.code));
        // North's digest stays the same only for "add" and "addAll, new pairs", which do not touch
        // North; every other write rewrites it with variant 3.
        if (now.version.codeId == 1)
            QCOMPARE(now.version.digest == loaded.version.digest,
                     write.startsWith(QLatin1String("add")) && write != QLatin1String("addAll, overwriting"));
    }
    // After a removal North's first pair is gone, and it was the only North pair.
    if (write.startsWith(QLatin1String("remove")))
        QVERIFY(!store::open()->loadPair(farm, north));
    else
        QCOMPARE(store::open()->loadPair(farm, written)->check, PairCheck::Intact);
}

void TestBackends::alteredBehindTheStoresBack_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("change");
    const std::pair<const char*, const char*> cases[] = {
        {"a word changed in farmCode", "UPDATE farmCode SET effluent = 'yas' WHERE ID = 2"},
        {"a letter changed in farmInfo", "UPDATE farmInfo SET whyprunoff = 'Slope,Proximitx,' WHERE ID = 2"},
        {"a list index changed", "UPDATE farmCode SET slope = slope + 1 WHERE ID = 2"},
        {"the region number changed", "UPDATE farmInfo SET regionno = 5 WHERE ID = 2"},
        {"a value emptied", "UPDATE farmCode SET region = NULL WHERE ID = 2"},
        {"the rainfall nudged", "UPDATE farmInfo SET rainfall = rainfall + 0.001 WHERE ID = 2"},
    };
    for (const char* backend : backends) {
        for (const auto& [name, change] : cases)
            QTest::addRow("%s: %s", backend, name) << backend << change;
    }
}

void TestBackends::alteredBehindTheStoresBack()
{
    Backend& backend = fresh();
    QFETCH(QString, change);
    const QString farm = QStringLiteral("Hillview");
    // North is saved second, so its IDs are 2/2 and every change WHERE ID = 2 hits only North.
    store::open()->add(pair(farm, QStringLiteral("Other"), 1));
    store::open()->add(pair(farm, QStringLiteral("North"), 7));
    store::open()->add(pair(farm, QStringLiteral("Last"), 1));
    // The version is taken before the change, so its digest is of the rows as saved.
    const PairVersion before = store::open()->loadPair(farm, QStringLiteral("North"))->version;
    backend.exec(change);
    const std::unique_ptr<PaddockStore> reader = store::open();
    const std::optional<SavedPair> loaded = reader->loadPair(farm, QStringLiteral("North"));
    QCOMPARE(loaded->check, PairCheck::Altered);
    QVERIFY(loaded->version.digest != before.digest);
    // Other and Last, which were not touched, stay intact (1); only North is altered (2).
    QCOMPARE(checksOf(reader->listPairs(farm)), (QStringList{"Last=1", "North=2", "Other=1"}));
    // A write naming the pair as it was before the change does not go through.
    QCOMPARE(reader->overwritePair(before, pair(farm, QStringLiteral("North"), 8)), PairWrite::Changed);
    QCOMPARE(reader->removePair(before), PairWrite::Changed);
    // Overwriting it as it now is keeps a new digest: the pair is intact again.
    QCOMPARE(reader->overwritePair(loaded->version, pair(farm, QStringLiteral("North"), 8)), PairWrite::Done);
    QCOMPARE(store::open()->loadPair(farm, QStringLiteral("North"))->check, PairCheck::Intact);
}

void TestBackends::pairsWithoutDigestOrFarmInfo_data()
{
    forEachSaved_data();
}

void TestBackends::pairsWithoutDigestOrFarmInfo()
{
    Backend& backend = fresh();
    const QString farm = QStringLiteral("Farm");
    // The four pairs get IDs 1/1 to 4/4.
    for (const char* name : {"A", "B", "C", "D"})
        store::open()->add(pair(farm, QLatin1String(name), 1));
    // Pairs saved before the side table existed have no row in it; one paddock lost its farmInfo row,
    // another was saved twice without digests (the first farmInfo row of the names pairs with the first
    // farmCode row), and one still has its digest.
    backend.exec(QStringLiteral("DELETE FROM paddockCheck WHERE codeID <> 4"));
    backend.exec(QStringLiteral("DELETE FROM farmInfo WHERE paddock = 'B'"));
    // The second C gets IDs 5/5; the next line removes its digest as well.
    store::open()->add(pair(farm, QStringLiteral("C"), 2));
    backend.exec(QStringLiteral("DELETE FROM paddockCheck WHERE codeID = 5"));
    const std::vector<SavedPair> pairs = store::open()->listPairs(farm);
    // A and both Cs are unchecked (0), B is incomplete (3) without its farmInfo row, and D is
    // intact (1).
    QCOMPARE(checksOf(pairs), (QStringList{"A=0", "B=3", "C=0", "C=0", "D=1"}));
    // Without a digest, the second C pairs with the first farmInfo row of its names as well.
    QStringList ids;
    for (const SavedPair& p : pairs)
        ids << QStringLiteral("%1/%2").arg(p.version.codeId).arg(p.version.infoId);
    ids.sort();
    // B has infoId 0 for its missing farmInfo row, and the second C, codeID 5, pairs with C's
    // first farmInfo row, ID 3.
    QCOMPARE(ids, (QStringList{"1/1", "2/0", "3/3", "4/4", "5/3"}));

    const std::unique_ptr<PaddockStore> opened = store::open();
    const SavedPair half = opened->loadPair(farm, QStringLiteral("B")).value();
    QCOMPARE(half.check, PairCheck::Incomplete);
    // The missing farmInfo row comes back as a record of null values.
    QVERIFY(half.rows.info[paddock::colName].isNull());
    // As overwrite() does, a pair without its farmInfo row is never overwritten; it can be deleted.
    QCOMPARE(opened->overwritePair(half.version, pair(farm, QStringLiteral("B"), 2)), PairWrite::Gone);
    QCOMPARE(opened->removePair(half.version), PairWrite::Done);
    QVERIFY(!opened->loadPair(farm, QStringLiteral("B")));
    // An unchecked pair is written as any other, and is checked from then on.
    const SavedPair unchecked = opened->loadPair(farm, QStringLiteral("A")).value();
    QCOMPARE(opened->overwritePair(unchecked.version, pair(farm, QStringLiteral("A"), 3)), PairWrite::Done);
    QCOMPARE(opened->loadPair(farm, QStringLiteral("A"))->check, PairCheck::Intact);
    // A now has a digest again; B's went with its removal, and C's two pairs still have none.
    QCOMPARE(sideTable(backend), (QStringList{"1 1 64", "4 4 64"}));
}

void TestBackends::writesNameThePairTheyExpect_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("outcome");
    // Each case pairs a change made by the other connection with the outcome expected from the
    // write that names the pair as loaded before it.
    const std::pair<const char*, PairWrite> cases[] = {
        {"nothing", PairWrite::Done},        {"overwrite", PairWrite::Changed}, {"delete", PairWrite::Gone},
        {"delete and add", PairWrite::Gone}, {"edit", PairWrite::Changed},      {"lose farmInfo", PairWrite::Gone},
        {"lose farmCode", PairWrite::Gone},
    };
    for (const char* backend : backends) {
        for (bool remove : {false, true}) {
            for (const auto& [meanwhile, outcome] : cases)
                QTest::addRow("%s: %s, %s meanwhile", backend, remove ? "delete" : "overwrite", meanwhile)
                    << backend << meanwhile << remove << int(outcome);
        }
    }
}

void TestBackends::writesNameThePairTheyExpect()
{
    Backend& backend = fresh();
    QFETCH(QString, meanwhile);
    QFETCH(bool, remove);
    QFETCH(int, outcome);
    const QString farm = QStringLiteral("Hillview");
    const QString north = QStringLiteral("North");
    // Two copies of the program, each with its own connection to the store.
    const std::unique_ptr<PaddockStore> mine = store::open();
    // A second opening of the same store stands for another copy of the program.
    const std::unique_ptr<PaddockStore> theirs = store::open();
    mine->add(pair(farm, north, 1));
    mine->add(pair(farm, QStringLiteral("Untouched"), 4));
    // Loaded before the other connection's change, so this version names the pair as it was then.
    const SavedPair loaded = mine->loadPair(farm, north).value();
    if (meanwhile == QLatin1String("overwrite"))
        QVERIFY(theirs->overwrite(farm, north, pair(farm, north, 2)));
    else if (meanwhile.startsWith(QLatin1String("delete")))
        QVERIFY(theirs->remove(farm, north));
    // The re-added pair has the same names and variant as before but gets new IDs, 3/3, so a write
    // naming the old version finds the pair gone, not changed.
    if (meanwhile == QLatin1String("delete and add"))
        theirs->add(pair(farm, north, 1));
    else if (meanwhile == QLatin1String("edit"))
        backend.exec(QStringLiteral("UPDATE farmCode SET slope = 3 - slope WHERE ID = 1"));
    else if (meanwhile == QLatin1String("lose farmInfo"))
        backend.exec(QStringLiteral("DELETE FROM farmInfo WHERE ID = 1"));
    else if (meanwhile == QLatin1String("lose farmCode"))
        backend.exec(QStringLiteral("DELETE FROM farmCode WHERE ID = 1"));
    // Taken after the other connection's change, so any difference later comes from the write
    // under test.
    const QStringList before = regions(backend);

    PairVersion written;
    // Both out-parameters start empty and must stay so when the write does not go through.
    RemovedPaddock removed;
    const PairWrite result = remove ? mine->removePair(loaded.version, &removed)
                                    : mine->overwritePair(loaded.version, pair(farm, north, 3), &written);
    QCOMPARE(int(result), outcome);
    if (result != PairWrite::Done) {
        QCOMPARE(regions(backend), before);
        // Nothing deleted, nothing handed back.
        QVERIFY(removed.code[paddock::colID].isNull());
        QVERIFY(!removed.info);
        return;
    }
    if (remove) {
        // The rows as they were deleted, which are the rows as loaded.
        QCOMPARE(removed.code, loaded.rows.code);
        QCOMPARE(removed.info, std::optional<paddock::Record>(loaded.rows.info));
        QVERIFY(!theirs->loadPair(farm, north));
        // Only the side-table row of the Untouched pair, 2/2, is left.
        QCOMPARE(sideTable(backend), QStringList{"2 2 64"});
        return;
    }
    const SavedPair now = theirs->loadPair(farm, north).value();
    // The version returned must equal what the other connection now loads.
    QCOMPARE(now.version, written);
    QCOMPARE(now.check, PairCheck::Intact);
    QCOMPARE(now.rows.code[paddock::colRegion].toString(), QStringLiteral("Gippsland 3"));
    // The version handed back names the pair as it now is: the next write of the same copy goes through,
    // one naming the pair as first loaded does not.
    QCOMPARE(mine->overwritePair(written, pair(farm, north, 5), &written), PairWrite::Done);
    QCOMPARE(mine->overwritePair(loaded.version, pair(farm, north, 6)), PairWrite::Changed);
    // theirs still holds the version from before mine's last write, so its removal is refused.
    QCOMPARE(theirs->removePair(now.version), PairWrite::Changed);
    QCOMPARE(theirs->removePair(written), PairWrite::Done);
}

// A farm's rows as "codeID/infoID" per paddock, "-" for a missing row.
void TestBackends::farmRows_data()
{
    addBackendColumn();
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("farm");
    QTest::addColumn<QStringList>("expected");
    struct Case
    {
        const char* name;
        QStringList steps; // "add F P V" or "lose T ID"
        const char* farm;
        QStringList expected;
    };
    // In "half pairs", farmInfo row 1 and farmCode row 2 go, so A's codes 1 and 3 are left with
    // A's info 3: code 1 pairs with the first, info 3, and code 3 has none. B's info 2 has no code
    // row, which gives "1/3", "3/-", "-/2". In "hostile names" the farm "x');DROP" is matched
    // exactly, not by case or wildcard.
    const Case cases[] = {
        {"a farm without paddocks", {"add Other A 1"}, "Farm", {}},
        {"pairs in the order saved, other farms and other cases left out",
         {"add Farm B 1", "add Other A 2", "add Farm A 3", "add farm A 4", "add Farm C 5"},
         "Farm",
         {"1/1", "3/3", "5/5"}},
        {"a paddock saved twice pairs up row by row",
         {"add Farm A 1", "add Farm B 2", "add Farm A 3"},
         "Farm",
         {"1/1", "2/2", "3/3"}},
        {"half pairs: the first farmInfo row left pairs with the first farmCode row",
         {"add Farm A 1", "add Farm B 2", "add Farm A 3", "lose farmInfo 1", "lose farmCode 2"},
         "Farm",
         {"1/3", "3/-", "-/2"}},
        {"hostile names", {"add x');DROP P 1", "add % P 2", "add X');drop P 3"}, "x');DROP", {"1/1"}},
    };
    for (const char* backend : backends) {
        for (const Case& c : cases)
            QTest::addRow("%s: %s", backend, c.name) << backend << c.steps << QString::fromUtf8(c.farm) << c.expected;
    }
}

void TestBackends::farmRows()
{
    Backend& backend = fresh();
    QFETCH(QStringList, steps);
    QFETCH(QString, farm);
    QFETCH(QStringList, expected);
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("add"))
            store::open()->add(pair(words[1], words[2], words[3].toInt()));
        else
            backend.exec(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(words[1], words[2]));
    }
    QStringList found;
    for (const SavedPaddockRows& rows : store::open()->farmRows(farm)) {
        // Gives "-" for a missing row and "?" for a row of another farm or one read without its
        // region.
        const auto idOf = [&](const std::optional<paddock::Record>& row) {
            if (!row)
                return QStringLiteral("-");
            // Each row is read whole, and belongs to the farm asked for.
            const paddock::Record& saved = *row;
            if (saved[paddock::colName].toString() != farm || saved[paddock::colRegion].toString().isEmpty())
                return QStringLiteral("?");
            return saved[paddock::colID].toString();
        };
        found << idOf(rows.code) + QLatin1Char('/') + idOf(rows.info);
        // When both rows are present, they must be of the same paddock.
        if (rows.code && rows.info)
            QCOMPARE((*rows.code)[paddock::colPaddock], (*rows.info)[paddock::colPaddock]);
    }
    QCOMPARE(found, expected);
}

void TestBackends::checkCoversTheCoefficients_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected");
    // Each damage hits one coefficient table, and the expected text names the table and the region
    // that the message must report.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"sound", "", ""},
        {"a negative value", "UPDATE n_runoff SET source = -source WHERE ID = 16", "n_runoff, region 16"},
        {"not a finite number", "UPDATE p_runoff SET transport = 'Infinity' WHERE ID = 3", "p_runoff, region 3"},
        {"a region's row missing", "DELETE FROM p_drainage WHERE ID = 7", "p_drainage, region 7: the row is missing"},
        {"a block of weights off", "UPDATE n_drainage SET w_rainfall = w_rainfall + 0.25 WHERE ID = 12",
         "n_drainage, region 12"},
    };
    for (const char* backend : backends) {
        for (const auto& [name, damage, expected] : cases)
            QTest::addRow("%s: %s", backend, name) << backend << damage << expected;
    }
}

void TestBackends::checkCoversTheCoefficients()
{
    Backend& backend = fresh();
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    // A saved pair means check() runs over a store holding paddocks, not an empty one.
    store::open()->add(pair(QStringLiteral("Farm"), QStringLiteral("A"), 1));
    if (!damage.isEmpty())
        backend.exec(damage);
    const std::unique_ptr<PaddockStore> opened = store::open();
    const bool server = QByteArray(QTest::currentDataTag()).startsWith("server");
    if (expected.isEmpty()) {
        // Sound coefficients pass on both back ends.
        QVERIFY(opened->check());
        return;
    }
    if (!server) {
        // The file says it is damaged and leaves the rest to its repair.
        QVERIFY(!opened->check());
        return;
    }
    // The server names what is wrong and says that it is not repaired from here.
    try {
        opened->check();
        QFAIL("the damaged coefficients went unnoticed");
    } catch (const StoreError& error) {
        // The server's check throws a StoreError of kind Damaged rather than returning false.
        QCOMPARE(error.kind(), StoreErrorKind::Damaged);
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
        // The message must also say that the damage is not repaired from the program.
        QVERIFY2(error.message().contains(QLatin1String("not repaired by Quorlan")), qPrintable(error.message()));
    }
}

void TestBackends::deletedPaddocksComeBackWithTheirIds_data()
{
    addBackendColumn();
    QTest::addColumn<bool>("comparing");
    for (const char* backend : backends) {
        // "take" removes by names; "removePair" removes the loaded version and hands the deleted
        // rows back through its out-parameter.
        QTest::addRow("%s: take", backend) << backend << false;
        QTest::addRow("%s: removePair", backend) << backend << true;
    }
}

// Deleted paddocks, one of them without its farmInfo row, come back whole with their own IDs and
// their digests, even after other paddocks were saved in between; paddocks saved afterwards get IDs of
// their own.
void TestBackends::deletedPaddocksComeBackWithTheirIds()
{
    Backend& backend = fresh();
    QFETCH(bool, comparing);
    const QString farm = QStringLiteral("Hillview");
    const QString north = QStringLiteral("North");
    const QString south = QStringLiteral("South");
    store::open()->add(pair(farm, north, 1));
    store::open()->add(pair(farm, south, 2));
    store::open()->add(pair(QStringLiteral("Riverside"), QStringLiteral("Flats"), 3));
    // The second North pair gets IDs 4/4, so loading North gives the first pair, ID 1.
    store::open()->add(pair(farm, north, 4));
    // South lost its farmInfo row: only its farmCode row is deleted and comes back.
    backend.exec(QStringLiteral("DELETE FROM farmInfo WHERE ID = 2"));
    const QStringList before = contents();
    QCOMPARE(sideTable(backend), (QStringList{"1 1 64", "2 2 64", "3 3 64", "4 4 64"}));
    const std::unique_ptr<PaddockStore> opened = store::open();
    // Loaded before anything is deleted, so its rows and version are what must come back.
    const SavedPair firstNorth = opened->loadPair(farm, north).value();
    QCOMPARE(firstNorth.check, PairCheck::Intact);
    const SavedPair halfSouth = opened->loadPair(farm, south).value();

    std::vector<RemovedPaddock> removed;
    for (const SavedPair& loaded : {firstNorth, halfSouth}) {
        if (comparing) {
            RemovedPaddock rows;
            QCOMPARE(opened->removePair(loaded.version, &rows), PairWrite::Done);
            removed.push_back(rows);
        } else {
            removed.push_back(opened->take(farm, loaded.rows.code[paddock::colPaddock].toString()).value());
        }
    }
    // The first North pair (IDs 1/1), whole; South without a farmInfo row.
    QCOMPARE(removed[0].code, firstNorth.rows.code);
    QCOMPARE(removed[0].code[paddock::colID].toLongLong(), 1);
    QCOMPARE(removed[0].info, std::optional<paddock::Record>(firstNorth.rows.info));
    QCOMPARE((*removed[0].info)[paddock::colID].toLongLong(), 1);
    QCOMPARE(removed[1].code, halfSouth.rows.code);
    QVERIFY(!removed[1].info);
    QCOMPARE(contents(), (QStringList{"info 3 Riverside/Flats 3", "info 4 Hillview/North 4", "code 3 Riverside/Flats 3",
                                      "code 4 Hillview/North 4"}));
    QCOMPARE(sideTable(backend), (QStringList{"3 3 64", "4 4 64"}));
    // South's farmCode row is gone too, so nothing is left to take.
    QVERIFY(!opened->take(farm, south));

    // Saved meanwhile by another copy: new IDs, not those of the deleted rows.
    store::open()->add(pair(farm, QStringLiteral("East"), 5));
    opened->restore(removed);
    QStringList expected = before;
    // `before` holds info 1, 3, 4 then code 1 to 4 (South's info row was already deleted), so
    // index 3 places East's info row after info 4 and before the code rows.
    expected.insert(3, QStringLiteral("info 5 Hillview/East 5"));
    expected << QStringLiteral("code 5 Hillview/East 5");
    QCOMPARE(contents(), expected);
    // South's digest went with its farmCode row and does not come back: the pair is not whole.
    QCOMPARE(sideTable(backend), (QStringList{"1 1 64", "3 3 64", "4 4 64", "5 5 64"}));
    const SavedPair back = store::open()->loadPair(farm, north).value();
    QCOMPARE(back.check, PairCheck::Intact);
    // Equal versions mean the same IDs and the same digest as before the removal.
    QCOMPARE(back.version, firstNorth.version);
    QCOMPARE(store::open()->loadPair(farm, south)->check, PairCheck::Incomplete);

    store::open()->add(pair(farm, QStringLiteral("West"), 6));
    // The next save still gets IDs past every one handed out, so West gets 6.
    QCOMPARE(store::open()->loadPair(farm, QStringLiteral("West"))->version.codeId, 6);
    QCOMPARE(backend.query(QStringLiteral("SELECT ID FROM farmInfo WHERE paddock = 'West'")), QStringList{"6"});
    // Putting back nothing changes nothing.
    opened->restore({});
    // North twice, South, East and West: restoring an empty list added or removed nothing.
    QCOMPARE(store::open()->listPaddocks(farm).size(), 5);
}

void TestBackends::restoreIsAllOrNothing_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("taken");
    for (const char* backend : backends) {
        for (const char* table : {"farmCode", "farmInfo"})
            QTest::addRow("%s: %s ID taken", backend, table) << backend << table;
    }
}

// A row whose ID was given to another row since it was deleted refuses the whole restore: the paddocks
// whose places were free do not come back alone, and the store stays usable.
void TestBackends::restoreIsAllOrNothing()
{
    Backend& backend = fresh();
    QFETCH(QString, taken);
    const QString farm = QStringLiteral("Hillview");
    store::open()->add(pair(farm, QStringLiteral("North"), 1));
    store::open()->add(pair(farm, QStringLiteral("South"), 2));
    store::open()->add(pair(QStringLiteral("Riverside"), QStringLiteral("Flats"), 3));
    const std::unique_ptr<PaddockStore> opened = store::open();
    std::vector<RemovedPaddock> removed;
    // Flats had IDs 3/3 and South 2/2; both are held only in `removed` now.
    removed.push_back(opened->take(QStringLiteral("Riverside"), QStringLiteral("Flats")).value());
    removed.push_back(opened->take(farm, QStringLiteral("South")).value());
    // Meanwhile another program gave South's ID to a row of its own.
    backend.exec(QStringLiteral("INSERT INTO %1 (ID, name, paddock) VALUES (2, 'Elsewhere', 'Taken')").arg(taken));
    const QStringList before = regions(backend);
    const QStringList sideBefore = sideTable(backend);
    try {
        opened->restore(removed);
        QFAIL("no failure reported");
    } catch (const StoreError& error) {
        QCOMPARE(error.kind(), StoreErrorKind::Conflict);
        // The message names the paddock whose ID is taken, in quotes, and the table that holds it.
        QVERIFY2(error.message().contains(QLatin1String("\"South\"")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(taken), qPrintable(error.message()));
    }
    // Flats, whose place was free, did not come back either, and the side table is unchanged.
    QCOMPARE(regions(backend), before);
    QCOMPARE(sideTable(backend), sideBefore);
    // Once the place is free again, the same connection puts both back.
    backend.exec(QStringLiteral("DELETE FROM %1 WHERE paddock = 'Taken'").arg(taken));
    opened->restore(removed);
    // Both North and South are intact, so the digests came back with the rows.
    QCOMPARE(checksOf(opened->listPairs(farm)), (QStringList{"North=1", "South=1"}));
    // Flats came back with its own ID, 3.
    QCOMPARE(opened->loadPair(QStringLiteral("Riverside"), QStringLiteral("Flats"))->version.codeId, 3);
}

void TestBackends::idsPutBackAreNeverHandedOutAgain_data()
{
    forEachSaved_data();
}

// A pair whose IDs lie beyond what the store has handed out (written there by another program) is
// deleted and put back: the next save still gets IDs past them, never one of theirs.
void TestBackends::idsPutBackAreNeverHandedOutAgain()
{
    Backend& backend = fresh();
    const QString farm = QStringLiteral("Hillview");
    store::open()->add(pair(farm, QStringLiteral("North"), 1));
    store::open()->add(pair(farm, QStringLiteral("Far"), 2));
    backend.exec(QStringLiteral("UPDATE farmCode SET ID = 50 WHERE ID = 2"));
    backend.exec(QStringLiteral("UPDATE farmInfo SET ID = 40 WHERE ID = 2"));
    // The side-table row is moved with the pair, so Far stays intact at its new IDs.
    backend.exec(QStringLiteral("UPDATE paddockCheck SET codeID = 50, infoID = 40 WHERE codeID = 2"));
    const std::unique_ptr<PaddockStore> opened = store::open();
    const std::optional<RemovedPaddock> removed = opened->take(farm, QStringLiteral("Far"));
    QCOMPARE(removed.value().code[paddock::colID].toLongLong(), 50);
    QCOMPARE(removed->info.value()[paddock::colID].toLongLong(), 40);
    // Puts Far back at IDs 50/40, beyond anything the store has handed out.
    opened->restore({*removed});
    QCOMPARE(opened->loadPair(farm, QStringLiteral("Far"))->check, PairCheck::Intact);
    for (const char* name : {"East", "West"})
        store::open()->add(pair(farm, QLatin1String(name), 3));
    // Each table counts on from its own highest ID: farmCode from 50, farmInfo from 40, so East
    // and West get 51/41 and 52/42.
    QCOMPARE(backend.query(QStringLiteral("SELECT ID FROM farmCode ORDER BY ID")),
             (QStringList{"1", "50", "51", "52"}));
    QCOMPARE(backend.query(QStringLiteral("SELECT ID FROM farmInfo ORDER BY ID")),
             (QStringList{"1", "40", "41", "42"}));
}

// QtTest's main for a test that needs no GUI application.
QTEST_GUILESS_MAIN(TestBackends)
#include "tst_backends.moc"
