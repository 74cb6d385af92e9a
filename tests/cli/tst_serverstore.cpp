// quorlan-cli with a store on a PostgreSQL server: init-store, copy-store both ways, and the commands
// that read and write paddocks there, with the same results as on a store file and no password shown.
#include "clitest.h"
#include "pgtestserver.h"

#include "store/paddockstore.h"

#include <QTemporaryDir>
#include <map>
#include <memory>

using namespace clitest;

namespace {

// Four pairs carrying quotes, SQL fragments, a parameter marker and a 1500-character name of a
// two-byte UTF-8 letter. init saves eight paddocks from them and removes one, which leaves the
// seven pairs the copy messages count.
QList<std::pair<QString, QString>> hostileNames()
{
    return {
        {QStringLiteral("O'Brien's \"Old\" Place"), QStringLiteral("North, by the creek")},
        {QStringLiteral("x'); DROP TABLE farmCode; --"), QStringLiteral("$1 ' OR '1'='1")},
        {QStringLiteral("Ëlsewhere Stätion"), QStringLiteral("Paddock 牧场 ✓")},
        {QString(1500, QChar(u'é')), QStringLiteral("back\\slash\ttab")},
    };
}

// Stops the whole test run through qFatal if the export fails, so callers compare only real export
// bytes.
QByteArray exported(const QString& store)
{
    const Result result = runCli({QStringLiteral("--store"), store, QStringLiteral("export")});
    if (result.code != 0)
        qFatal("export failed: %s", result.err.constData());
    return result.out;
}

// Only the standard output is returned; the exit code is not checked, so a failure shows up as a
// mismatch of outputs.
QByteArray coefficientText(const QString& store)
{
    return runCli({QStringLiteral("--store"), store, QStringLiteral("coefficients"), QStringLiteral("--format"),
                   QStringLiteral("csv")})
        .out;
}

} // namespace

// Each test gets a new server database and a store file in a new temporary folder, both made in
// init and dropped in cleanup.
class TestServerStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void initStoreMakesTheTables();
    void initStoreRefuses_data();
    void initStoreRefuses();
    void initStoreUpgradesAnOlderStore();
    void copyThereAndBack();
    void copyRefusesAStoreWithPaddocks();
    void copyIsAllOrNothing();
    void copyOntoItselfRefused();
    void checkAndRepairOnTheServer();
    void noPasswordIsShown();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The server database for one test; its uri() is passed to the command line as --store.
    std::unique_ptr<pgtest::Database> m_database;
    QString m_file;
    // The file's rows right after init, the reference for copies back from the server.
    QStringList m_fileRows;
};

// What the store at `location` tells of each saved pair: "codeID=check" (1 intact, 2 altered), by codeID.
static QStringList pairChecks(const QString& location)
{
    // Points the library's store location at the given store, and clears it again once read, so
    // the location does not reach a later store::open in the test.
    store::setLocation(location);
    const std::unique_ptr<PaddockStore> opened = store::open();
    // A std::map keyed by codeID, so the list comes out in ascending ID order whatever order the
    // farms are listed in. A check of 0 appears for a pair saved before its store had a check
    // table.
    std::map<qint64, int> checks;
    for (const QString& farm : opened->listFarms()) {
        for (const SavedPair& pair : opened->listPairs(farm))
            checks[pair.version.codeId] = int(pair.check);
    }
    store::setLocation(QString());
    QStringList list;
    for (const auto& [codeId, check] : checks)
        list << QStringLiteral("%1=%2").arg(codeId).arg(check);
    return list;
}

void TestServerStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = std::make_unique<pgtest::Database>(QStringLiteral("cli"));
    // The store file sits in the temporary folder that cleanup removes.
    m_file = makeStore(m_dir->path());
    SqliteStore store(m_file);
    int variant = 0;
    for (const auto& [farm, paddockName] : hostileNames()) {
        saveAssessment(store, sampleAssessment(farm, paddockName, variant++));
        saveAssessment(store, sampleAssessment(farm, paddockName + QStringLiteral(" 2"), variant++));
    }
    // The last ID handed out is not the highest one left: a copy must carry the counter, not the rows only.
    QVERIFY(store.remove(hostileNames().last().first, hostileNames().last().second + QStringLiteral(" 2")));
    m_fileRows = paddockRows(m_file);
}

void TestServerStore::cleanup()
{
    // The database goes first, then the folder with the store file.
    m_database.reset();
    m_dir.reset();
}

void TestServerStore::initStoreMakesTheTables()
{
    // The database is new for this test, so init-store finds nothing and makes every table.
    const Result made = runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("init-store")});
    QCOMPARE(made.err, QByteArray());
    QCOMPARE(made.code, 0);
    QCOMPARE(made.out, QStringLiteral("A paddock store (schema version 2) was made in %1, with 203 coefficient rows.\n")
                           .arg(m_database->uri())
                           .toUtf8());
    // PostgreSQL folds unquoted names to lower case, which is why both the table names here and
    // the expected column names are lower case.
    for (const char* table : {"farminfo", "farmcode"}) {
        const QStringList columns = m_database->query(
            QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = '%1'::regclass AND attnum > 0 "
                           "ORDER BY attnum")
                .arg(QLatin1String(table)));
        // The same count and order of columns as paddock::columnNames, in both tables.
        QCOMPARE(columns.size(), paddock::columnCount);
        for (int i = 0; i < paddock::columnCount; ++i)
            QCOMPARE(columns[i], QString::fromLatin1(paddock::columnNames[std::size_t(i)]).toLower());
    }
    QCOMPARE(m_database->query(QStringLiteral("SELECT version FROM quorlan_schema")), QStringList{"2"});
    // The same coefficient rows as the shipped store file, value for value.
    QCOMPARE(coefficientText(m_database->uri()), coefficientText(m_file));
    // A newly made store lists no paddocks, so list prints nothing.
    QCOMPARE(runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("list")}).out, QByteArray());
}

void TestServerStore::initStoreRefuses_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    // resetStore leaves a whole store of schema version 2; each row then spoils it in a different
    // way before init-store is tried again.
    QTest::newRow("a store is there") << ""
                                      << "already holds a paddock store (schema version 2); nothing was changed";
    QTest::newRow("a store of another version is there")
        << "UPDATE quorlan_schema SET version = 7"
        << "already holds tables of a paddock store; nothing was changed.\nThe paddock store";
    QTest::newRow("a table of a store is there") << "DROP TABLE quorlan_schema"
                                                 << "already holds tables of a paddock store";
}

void TestServerStore::initStoreRefuses()
{
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    m_database->resetStore();
    if (!setup.isEmpty())
        m_database->exec(setup);
    // The row count of a coefficient table, taken before and after, shows that the refused
    // init-store changed nothing.
    const QStringList before = m_database->query(QStringLiteral("SELECT count(*) FROM n_runoff"));
    const Result again = runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("init-store")});
    QCOMPARE(again.code, int(cli::StoreProblem));
    QVERIFY2(again.err.contains(expected.toUtf8()), again.err.constData());
    QCOMPARE(m_database->query(QStringLiteral("SELECT count(*) FROM n_runoff")), before);
}

void TestServerStore::initStoreUpgradesAnOlderStore()
{
    // A store as the first server schema made it: no side table of saved pairs.
    m_database->resetStore();
    // The paddock is saved through the library at the current schema. Dropping paddockCheck and
    // setting the version to 1 afterwards turns it into an older store.
    store::setLocation(m_database->uri());
    saveAssessment(*store::open(), sampleAssessment(QStringLiteral("Old"), QStringLiteral("One"), 1));
    store::setLocation(QString());
    const QByteArray before = exported(m_database->uri());
    m_database->exec(QStringLiteral("DROP TABLE paddockCheck; UPDATE quorlan_schema SET version = 1"));

    // Any ordinary command is refused while the schema is older, and the message names the
    // init-store command that upgrades it.
    const Result refused = runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("list")});
    QCOMPARE(refused.code, int(cli::StoreProblem));
    QVERIFY2(refused.err.contains(QStringLiteral("The paddock store %1 has schema version 1, and this Quorlan works "
                                                 "with schema version 2 only. It was made by an older Quorlan and has "
                                                 "not been upgraded: \"quorlan-cli init-store --store %1\" upgrades "
                                                 "it, keeping its paddocks.")
                                      .arg(m_database->uri())
                                      .toUtf8()),
             refused.err.constData());

    const Result upgraded = runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("init-store")});
    QCOMPARE(upgraded.err, QByteArray());
    QCOMPARE(upgraded.code, 0);
    QCOMPARE(upgraded.out, QStringLiteral("The paddock store %1 was upgraded from schema version 1 to 2; its paddocks "
                                          "and coefficients were kept as they were.\n")
                               .arg(m_database->uri())
                               .toUtf8());
    QCOMPARE(m_database->query(QStringLiteral("SELECT version FROM quorlan_schema")), QStringList{"2"});
    // Upgrading leaves the exported paddocks byte for byte as they were.
    QCOMPARE(exported(m_database->uri()), before);
    // The paddock saved before is unchecked until it is next written.
    QCOMPARE(pairChecks(m_database->uri()), QStringList{"1=0"});
    // A second init-store sees a store of the current version and refuses like any other existing
    // store.
    const Result again = runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("init-store")});
    QCOMPARE(again.code, int(cli::StoreProblem));
    QVERIFY2(again.err.contains("already holds a paddock store (schema version 2); nothing was changed"),
             again.err.constData());
}

void TestServerStore::copyThereAndBack()
{
    // The digests travel with the pairs, and each store reads the other's values as they were: every
    // pair checks out in the copies as in the original, the one altered before the copy included.
    execSql(m_file, QStringLiteral("UPDATE paddockCheck SET digest = 'x' || substr(digest, 2) WHERE codeID = 3"));
    const QStringList checks = pairChecks(m_file);
    // Seven pairs, eight saved minus the one init removed; six intact and pair 3 altered.
    QCOMPARE(checks.size(), 7);
    QCOMPARE(checks.count(QStringLiteral("3=2")), 1);
    QCOMPARE(checks.filter(QStringLiteral("=1")).size(), 6);

    // To a database without a store: its tables are made by the copy.
    const Result there = runCli(
        {QStringLiteral("copy-store"), QStringLiteral("--from"), m_file, QStringLiteral("--to"), m_database->uri()});
    QCOMPARE(there.err, QByteArray());
    QCOMPARE(there.code, 0);
    QCOMPARE(there.out, QStringLiteral("Copied 7 farmInfo rows and 7 farmCode rows, and 203 coefficient rows, from %1 "
                                       "to %2 in one transaction; the target store was made new.\n")
                            .arg(m_file, m_database->uri())
                            .toUtf8());
    // Same export and same coefficients on the server as in the file.
    QCOMPARE(exported(m_database->uri()), exported(m_file));
    QCOMPARE(coefficientText(m_database->uri()), coefficientText(m_file));

    // And back to a new file: every row, every column, with its kind of value.
    const QString back = m_dir->filePath(QStringLiteral("back.mdb"));
    const Result home = runCli(
        {QStringLiteral("copy-store"), QStringLiteral("--from"), m_database->uri(), QStringLiteral("--to"), back});
    QCOMPARE(home.err, QByteArray());
    QCOMPARE(home.code, 0);
    QCOMPARE(paddockRows(back), m_fileRows);
    QCOMPARE(coefficientText(back), coefficientText(m_file));
    // No file with the .part suffix is left next to the new store file after a successful copy.
    QVERIFY(!QFile::exists(back + QStringLiteral(".part")));
    // The digests arrive unchanged in both directions, so pair 3 still reads altered in each copy
    // and the rest intact.
    QCOMPARE(pairChecks(m_database->uri()), checks);
    QCOMPARE(pairChecks(back), checks);

    // New IDs go on after every ID the first store handed out, in both copies.
    const paddock::Rows rows = rowsOf(sampleAssessment(QStringLiteral("New"), QStringLiteral("One"), 3), {}, {});
    store::setLocation(m_database->uri());
    store::open()->add(rows);
    store::setLocation(back);
    store::open()->add(rows);
    store::setLocation(QString());
    // 9 in both: the counter stood at 8 after init, although the highest ID left was 7.
    QCOMPARE(m_database->query(QStringLiteral("SELECT max(ID) FROM farmCode")), QStringList{"9"});
    QCOMPARE(querySql(back, QStringLiteral("SELECT max(ID) FROM farmCode")), QStringList{"9"});
}

void TestServerStore::copyRefusesAStoreWithPaddocks()
{
    // A store with no paddocks, so the first copy is accepted.
    m_database->resetStore();
    const Result imported = runCli(
        {QStringLiteral("copy-store"), QStringLiteral("--from"), m_file, QStringLiteral("--to"), m_database->uri()});
    QCOMPARE(imported.code, 0);
    store::setLocation(m_database->uri());
    // Removing one of the copied paddocks leaves six pairs, the 12 rows (farmInfo plus farmCode)
    // the refusal reports.
    QVERIFY(store::open()->remove(hostileNames().first().first, hostileNames().first().second));
    store::setLocation(QString());
    const QByteArray before = exported(m_database->uri());

    const Result refused = runCli(
        {QStringLiteral("copy-store"), QStringLiteral("--from"), m_file, QStringLiteral("--to"), m_database->uri()});
    QCOMPARE(refused.code, int(cli::StoreProblem));
    QCOMPARE(refused.err, QStringLiteral("The store %1 already holds paddocks (12 rows); nothing was copied. A copy "
                                         "fills only a store without paddocks, unless --replace is given: then "
                                         "everything in it is replaced.\n")
                              .arg(m_database->uri())
                              .toUtf8());
    // The refused copy left the server's paddocks as they were.
    QCOMPARE(exported(m_database->uri()), before);

    // With --replace, the same copy goes through and the server ends up equal to the file.
    const Result replaced = runCli({QStringLiteral("copy-store"), QStringLiteral("--from"), m_file,
                                    QStringLiteral("--to"), m_database->uri(), QStringLiteral("--replace")});
    QCOMPARE(replaced.code, 0);
    QVERIFY(replaced.out.contains("everything the target held before was replaced"));
    QCOMPARE(exported(m_database->uri()), exported(m_file));

    // The other way, onto a store file that holds paddocks.
    const Result toFile = runCli(
        {QStringLiteral("copy-store"), QStringLiteral("--from"), m_database->uri(), QStringLiteral("--to"), m_file});
    // The file already holds paddocks and no --replace is given, so the file rows stay as they
    // were.
    QCOMPARE(toFile.code, int(cli::StoreProblem));
    QCOMPARE(paddockRows(m_file), m_fileRows);
}

void TestServerStore::copyIsAllOrNothing()
{
    // A whole number column of the file holding a word: the server takes no such value, and nothing of the
    // copy may stay behind, not even the tables it made.
    execSql(m_file, QStringLiteral("UPDATE farmCode SET slope = 'steep' WHERE ID = 5"));
    const Result failed = runCli(
        {QStringLiteral("copy-store"), QStringLiteral("--from"), m_file, QStringLiteral("--to"), m_database->uri()});
    QCOMPARE(failed.code, int(cli::StoreProblem));
    for (const char* words : {"Copying the table farmCode to", "failed; nothing was copied",
                              "invalid input syntax for type bigint: \"steep\""})
        QVERIFY2(failed.err.contains(words), failed.err.constData());
    // Neither farminfo nor quorlan_schema exists after the failure, so the tables the copy made
    // were undone along with its rows.
    QCOMPARE(m_database->query(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('farminfo', "
                                              "'quorlan_schema')")),
             QStringList{"0"});

    // A copy to a new file that fails leaves no file behind.
    m_database->resetStore();
    // A server store without one of its coefficient tables, as the source of a copy to a new file.
    m_database->exec(QStringLiteral("DROP TABLE n_gaseous"));
    const QString target = m_dir->filePath(QStringLiteral("new.mdb"));
    const Result none = runCli(
        {QStringLiteral("copy-store"), QStringLiteral("--from"), m_database->uri(), QStringLiteral("--to"), target});
    QCOMPARE(none.code, int(cli::StoreProblem));
    QVERIFY2(none.err.contains("lacks its coefficient table n_gaseous; nothing was copied"), none.err.constData());
    // Neither the target file nor a .part file is left behind.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
}

void TestServerStore::copyOntoItselfRefused()
{
    // A store file and a server store are both refused as their own copy target.
    for (const QString& store : {m_file, m_database->uri()}) {
        const Result refused =
            runCli({QStringLiteral("copy-store"), QStringLiteral("--from"), store, QStringLiteral("--to"), store});
        QCOMPARE(refused.code, int(cli::StoreProblem));
        QVERIFY2(refused.err.contains("cannot be copied onto itself"), refused.err.constData());
    }
    const Result missing = runCli({QStringLiteral("copy-store"), QStringLiteral("--from"), m_file});
    // Without --to, the command stops with a usage error.
    QCOMPARE(missing.code, int(cli::UsageError));
    QVERIFY2(missing.err.contains("--to STORE is needed"), missing.err.constData());
}

void TestServerStore::checkAndRepairOnTheServer()
{
    m_database->resetStore();
    // Fills the server with the file's seven pairs; the exit code is not checked here because
    // later comparisons show the result.
    runCli({QStringLiteral("copy-store"), QStringLiteral("--from"), m_file, QStringLiteral("--to"), m_database->uri(),
            QStringLiteral("--replace")});
    // check inspects the schema, columns and row counts on the server itself.
    const Result checked = runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("check")});
    QCOMPARE(checked.code, 0);
    QCOMPARE(checked.out, QStringLiteral("The paddock store %1 is sound, as checked on its server: schema version 2, "
                                         "every table with its columns; 7 farmInfo and 7 farmCode rows, 203 "
                                         "coefficient rows. A store on a server is never repaired from here.\n")
                              .arg(m_database->uri())
                              .toUtf8());
    // repair on a sound server store reports that and changes nothing.
    const Result repaired = runCli({QStringLiteral("--store"), m_database->uri(), QStringLiteral("repair")});
    QCOMPARE(repaired.code, 0);
    QVERIFY2(repaired.out.contains("is on a server and sound, as checked there; nothing was repaired."),
             repaired.out.constData());

    // Dropping one farmInfo column leaves 42 of the 43 it needs.
    m_database->exec(QStringLiteral("ALTER TABLE farmInfo DROP COLUMN whynemission"));
    // check, repair and list all refuse the damaged store with the same diagnosis and state that
    // Quorlan does not repair it.
    for (const char* command : {"check", "repair", "list"}) {
        const Result damaged = runCli({QStringLiteral("--store"), m_database->uri(), QLatin1String(command)});
        QCOMPARE(damaged.code, int(cli::StoreProblem));
        QVERIFY2(damaged.err.contains("the table farminfo has 42 columns; it needs 43"), damaged.err.constData());
        QVERIFY2(damaged.err.contains("not repaired by Quorlan"), damaged.err.constData());
    }
}

void TestServerStore::noPasswordIsShown()
{
    m_database->resetStore();
    // The real password is appended to the database URI as a query parameter; a second URI carries
    // a made-up password in its user part, with the percent-encoded socket folder as the host.
    const QString password = pgtest::passwordOf(QStringLiteral("quorlan"));
    const QString typed = m_database->uri() + QStringLiteral("&password=") + password;
    const QString wrong =
        QStringLiteral("postgresql://quorlan:Typed-Secret@%1/%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(pgtest::socketFolder())), m_database->name());
    // Six calls, including two whose login is refused, cover checking, coefficients, init-store,
    // list and copying in both directions.
    for (const QStringList& arguments :
         {QStringList{"--store", typed, "check"}, QStringList{"--store", typed, "coefficients", "16"},
          QStringList{"--store", typed, "init-store"}, QStringList{"--store", wrong, "list"},
          QStringList{"copy-store", "--from", m_file, "--to", typed, "--replace"},
          QStringList{"copy-store", "--from", wrong, "--to", m_dir->filePath(QStringLiteral("x.mdb"))}}) {
        const Result result = runCli(arguments);
        for (const QByteArray& output : {result.out, result.err}) {
            // Neither the real password nor the made-up one may appear on standard output or
            // standard error.
            QVERIFY2(!output.contains(password.toUtf8()) && !output.contains("Typed-Secret"), output.constData());
        }
        // Each call must print something, otherwise the check above would pass on empty output.
        QVERIFY2(!(result.out + result.err).isEmpty(), qPrintable(arguments.join(QLatin1Char(' '))));
    }
}

QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
