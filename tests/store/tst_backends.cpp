// The paddock store's behaviour through its interface, case by case over both back ends: the store file
// and the store on a PostgreSQL server. Every case runs once against each, from a fresh store.
#include "pgtestserver.h"
#include "samplepaddock.h"
#include "store/paddockstore.h"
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
    virtual ~Backend() = default;
    virtual void reset() = 0;
    virtual void exec(const QString& sqlText) = 0;
    virtual QStringList query(const QString& sqlText) = 0;
};

class FileBackend : public Backend
{
public:
    void reset() override
    {
        m_path = makeStore(m_dir.path());
        store::setLocation(m_path);
    }
    void exec(const QString& sqlText) override { execSql(m_path, sqlText); }
    QStringList query(const QString& sqlText) override { return querySql(m_path, sqlText); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

class ServerBackend : public Backend
{
public:
    void reset() override
    {
        m_database.resetStore();
        store::setLocation(m_database.uri());
    }
    void exec(const QString& sqlText) override { m_database.exec(sqlText); }
    QStringList query(const QString& sqlText) override { return m_database.query(sqlText); }

private:
    pgtest::Database m_database{QStringLiteral("backends")};
};

const char* const backends[] = {"file", "server"};

paddock::Rows pair(const QString& farm, const QString& paddock, int variant)
{
    return {sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant)};
}

// A row as "ID farm/paddock variant", the variant read back from the region column ("Gippsland 7").
QString describe(const paddock::Record& row)
{
    return QStringLiteral("%1 %2/%3 %4")
        .arg(row[paddock::colID].toString(), row[paddock::colName].toString(), row[paddock::colPaddock].toString(),
             row[paddock::colRegion].toString().section(QLatin1Char(' '), 1));
}

// Both paddock tables through the store, in ID order: "info ..." rows, then "code ..." rows.
QStringList contents()
{
    const std::unique_ptr<PaddockStore> store = store::open();
    QStringList rows;
    std::vector<paddock::Record> infos = store->reportRows();
    std::reverse(infos.begin(), infos.end());
    for (const paddock::Record& row : infos)
        rows << QStringLiteral("info ") + describe(row);
    store->forEachSaved(QString(),
                        [&](const paddock::Record& row) { rows << QStringLiteral("code ") + describe(row); });
    return rows;
}

// Names sorted as both stores sort them: by their UTF-8 bytes.
QStringList byteOrder(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return names;
}

} // namespace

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

private:
    static void addBackendColumn();
    // The case's back end, with a fresh store.
    Backend& fresh();

    std::map<QString, std::unique_ptr<Backend>> m_backends;
};

void TestBackends::initTestCase()
{
    m_backends[QStringLiteral("file")] = std::make_unique<FileBackend>();
    m_backends[QStringLiteral("server")] = std::make_unique<ServerBackend>();
}

void TestBackends::cleanupTestCase()
{
    store::setLocation(QString());
    m_backends.clear();
}

void TestBackends::addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

Backend& TestBackends::fresh()
{
    QFETCH(QString, backend);
    Backend& chosen = *m_backends.at(backend);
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
    fresh();
    const paddock::Rows rows = pair(QStringLiteral("Hillview"), QStringLiteral("North"), 3);
    store::open()->add(rows);
    std::vector<paddock::Record> infos = store::open()->reportRows();
    std::vector<paddock::Record> codes;
    store::open()->forEachSaved(QString(), [&](const paddock::Record& row) { codes.push_back(row); });
    QCOMPARE(infos.size(), std::size_t(1));
    QCOMPARE(codes.size(), std::size_t(1));
    for (const auto& [read, written] : {std::pair{&infos[0], &rows.info}, std::pair{&codes[0], &rows.code}}) {
        QCOMPARE((*read)[paddock::colID].toLongLong(), 1);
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
    const QString otherCase = farm.toUpper() != farm ? farm.toUpper() : farm.toLower();
    if (otherCase != farm)
        neighbours.append({otherCase, paddock});
    for (const auto& [neighbourFarm, neighbourPaddock] : neighbours)
        store::open()->add(pair(neighbourFarm, neighbourPaddock, 0));

    store::open()->add(pair(farm, paddock, 1));
    QVERIFY(store::open()->listFarms().contains(farm));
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
            backend.exec(QStringLiteral("DELETE FROM %1 WHERE name = '%2' AND paddock = '%3'")
                             .arg(words[1], words[2], words[3]));
        }
    }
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
    int variant = 0;
    for (const QString& farm : farms)
        store::open()->add(pair(farm, QStringLiteral("Only"), ++variant));
    for (const QString& paddock : paddocks)
        store::open()->add(pair(QStringLiteral("Big farm"), paddock, ++variant));
    // A paddock whose farmCode row is missing is not offered.
    store::open()->add(pair(QStringLiteral("Lost farm"), QStringLiteral("x"), ++variant));
    backend.exec(QStringLiteral("DELETE FROM farmCode WHERE name = 'Lost farm'"));

    QCOMPARE(store::open()->listFarms(), byteOrder(farms + QStringList{QStringLiteral("Big farm")}));
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("Big farm")), byteOrder(paddocks));
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("Lost farm")), QStringList{});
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
        QTest::addRow("%s: skip", backend)
            << backend << int(DuplicatePolicy::Skip) << AddAllCounts{1, 0, 3}
            << QStringList{"info 1 A/1 1", "info 2 B/1 2", "info 3 C/1 12", "code 1 A/1 1", "code 3 C/1 12"};
        QTest::addRow("%s: overwrite", backend) << backend << int(DuplicatePolicy::Overwrite) << AddAllCounts{1, 3, 0}
                                                << QStringList{"info 1 A/1 10", "info 2 B/1 11", "info 3 C/1 13",
                                                               "code 1 A/1 10", "code 3 B/1 11", "code 4 C/1 13"};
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
    for (int n = 0; n < 2500; ++n)
        rows.push_back(pair(n % 3 ? QStringLiteral("Big") : QStringLiteral("Small"), QStringLiteral("P%1").arg(n), n));
    QCOMPARE(store::open()->addAll(rows, DuplicatePolicy::Add), (AddAllCounts{2500, 0, 0}));
    const std::unique_ptr<PaddockStore> opened = store::open();
    QList<qint64> ids;
    int coefficientReads = 0;
    // The visitor may use the same store meanwhile, as the export does for each paddock's coefficients.
    opened->forEachSaved(QString(), [&](const paddock::Record& row) {
        ids << row[paddock::colID].toLongLong();
        if (ids.size() % 500 == 0 && opened->coefficientRow(Pathway::nrunoff, 16))
            ++coefficientReads;
    });
    QCOMPARE(ids.size(), 2500);
    QVERIFY(std::is_sorted(ids.begin(), ids.end()));
    QCOMPARE(ids.front(), 1);
    QCOMPARE(coefficientReads, 5);
    QStringList small;
    opened->forEachSaved(QStringLiteral("Small"),
                         [&](const paddock::Record& row) { small << row[paddock::colPaddock].toString(); });
    QCOMPARE(small.size(), 834);
    QCOMPARE(small.first(), QStringLiteral("P0"));
    QCOMPARE(small.last(), QStringLiteral("P2499"));
    int none = 0;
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
    QVERIFY(store::open()->reportRows().empty());
    for (int n = 1; n <= 3; ++n)
        store::open()->add(pair(QStringLiteral("Farm"), QStringLiteral("P%1").arg(n), n));
    QVERIFY(store::open()->remove(QStringLiteral("Farm"), QStringLiteral("P2")));
    QStringList pages;
    for (const paddock::Record& row : store::open()->reportRows())
        pages << describe(row);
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
    SqliteStore reference(makeStore(shipped.path()));
    const std::unique_ptr<PaddockStore> opened = store::open();
    for (Pathway pathway : calculationOrder) {
        for (int region = 1; region <= 29; ++region) {
            const std::optional<CoefficientRow> row = opened->coefficientRow(pathway, region);
            QVERIFY(row);
            QCOMPARE(row->values, reference.coefficientRow(pathway, region)->values);
        }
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
    a.regionNo = 16;
    const std::unique_ptr<PaddockStore> opened = store::open();
    try {
        calculateReport(
            a, [&opened](Pathway pathway, int regionNo) { return opened->coefficientRow(pathway, regionNo); }, {});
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
    if (QByteArray(QTest::currentDataTag()).startsWith("file"))
        backend.exec(
            QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;").arg(trigger));
    else
        backend.exec(QStringLiteral("CREATE FUNCTION fail() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$BEGIN RAISE EXCEPTION 'disk trouble'; END$$; "
                                    "CREATE TRIGGER fail %1 FOR EACH ROW EXECUTE FUNCTION fail();")
                         .arg(trigger));
    const QStringList before = contents();
    try {
        if (operation == QLatin1String("add"))
            store::open()->add(pair(farm, QStringLiteral("Second"), 2));
        else if (operation == QLatin1String("overwrite"))
            store::open()->overwrite(farm, paddock, pair(farm, paddock, 2));
        else
            store::open()->remove(farm, paddock);
        QFAIL("the failing write went unnoticed");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(QLatin1String("disk trouble")), qPrintable(error.message()));
    }
    QCOMPARE(contents(), before);
}

QTEST_GUILESS_MAIN(TestBackends)
#include "tst_backends.moc"
