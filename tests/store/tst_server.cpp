// The store on a PostgreSQL server where it differs from the file: how each failure is told (and that no
// password is ever shown), a connection lost or a query cancelled in the middle of a save, several
// advisers working on the same paddocks at once, clients killed while saving, and the server-side check.
#include "pgtestserver.h"
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "store/pg.h"
#include "store/postgresstore.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <QtTest>
#include <libpq-fe.h>
#include <map>
#include <thread>

namespace {

paddock::Rows pair(const QString& farm, const QString& paddock, int variant)
{
    return {sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant)};
}

// A connection of the database's superuser, for the test's own moves on the server.
class Admin
{
public:
    explicit Admin(const QString& database)
        : m_conn(PQconnectdb(pgtest::adminUri(database).toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            qFatal("%s", PQerrorMessage(m_conn));
    }
    ~Admin() { PQfinish(m_conn); }
    QString value(const QString& sqlText)
    {
        PGresult* result = PQexec(m_conn, sqlText.toUtf8().constData());
        const QString text = PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK)
            qFatal("%s", PQresultErrorMessage(result));
        PQclear(result);
        return text;
    }

private:
    PGconn* m_conn;
};

// Sets an environment variable for the life of this object, then puts back what was there.
class Environment
{
public:
    Environment(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

QString halfPairs(const pgtest::Database& database)
{
    return database
               .query(QStringLiteral(
                   "SELECT count(*) FROM (SELECT name, paddock, count(*) FROM farmInfo GROUP BY 1, 2 EXCEPT ALL "
                   "SELECT name, paddock, count(*) FROM farmCode GROUP BY 1, 2) AS info_only"))
               .join(QString()) +
           QLatin1Char('/') +
           database
               .query(QStringLiteral(
                   "SELECT count(*) FROM (SELECT name, paddock, count(*) FROM farmCode GROUP BY 1, 2 EXCEPT ALL "
                   "SELECT name, paddock, count(*) FROM farmInfo GROUP BY 1, 2) AS code_only"))
               .join(QString());
}

} // namespace

class TestServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void redactedAddresses_data();
    void redactedAddresses();
    void failures_data();
    void failures();
    void passwordsFromTheUsualPlaces();
    void interruptedSave_data();
    void interruptedSave();
    void nulCharacterRefused();
    void checkOnTheServer();
    void concurrentAdvisers();
    void killedClientsLeaveWholePairs();

private:
    std::unique_ptr<pgtest::Database> m_database;
    std::unique_ptr<pgtest::Database> m_bare; // a database without a store
};

void TestServer::initTestCase()
{
    m_database = std::make_unique<pgtest::Database>(QStringLiteral("server"));
    m_bare = std::make_unique<pgtest::Database>(QStringLiteral("server_bare"));
}

void TestServer::init()
{
    m_database->resetStore();
    m_database->exec(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM quorlan_reader"));
    store::setLocation(m_database->uri());
}

void TestServer::cleanupTestCase()
{
    store::setLocation(QString());
    m_database.reset();
    m_bare.reset();
}

void TestServer::redactedAddresses_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "postgresql://alice:s3cret@db.office:5433/quorlan"
                                       << "postgresql://alice@db.office:5433/quorlan";
    QTest::newRow("password only") << "postgres://:s3cret@db.office/quorlan"
                                   << "postgres://@db.office/quorlan";
    QTest::newRow("password parameter first") << "postgresql:///quorlan?password=s3cret&host=/run/pg"
                                              << "postgresql:///quorlan?host=/run/pg";
    QTest::newRow("password parameter last") << "postgresql://db/quorlan?sslmode=require&password=se%26cret"
                                             << "postgresql://db/quorlan?sslmode=require";
    QTest::newRow("no password") << "postgresql://alice@db/quorlan?host=/x"
                                 << "postgresql://alice@db/quorlan?host=/x";
}

void TestServer::redactedAddresses()
{
    QFETCH(QString, uri);
    QFETCH(QString, shown);
    QCOMPARE(pg::redacted(uri), shown);
    QCOMPARE(PostgresStore(uri).location(), shown);
}

void TestServer::failures_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("grant");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("words");
    const QString host = QUrl::toPercentEncoding(pgtest::socketFolder());
    const QString database = m_database->name();
    const auto address = [&](const QString& base, const QString& role, const QString& extra = QString()) {
        return QStringLiteral("postgresql:///%1?host=%2&user=%3%4").arg(base, host, role, extra);
    };
    QTest::newRow("server down (no socket)")
        << QStringLiteral("postgresql:///%1?host=%2&user=quorlan").arg(database, QDir::tempPath() + "/no-server-here")
        << QString() << false << int(StoreErrorKind::Unreachable)
        << QStringList{"cannot be reached", "No such file or directory"};
    QTest::newRow("server down (nothing on the port)")
        << QStringLiteral("postgresql://quorlan:typed-password@127.0.0.1:1/%1").arg(database) << QString() << false
        << int(StoreErrorKind::Unreachable) << QStringList{"cannot be reached", "Connection refused"};
    QTest::newRow("wrong password in a parameter")
        << address(database, "quorlan", "&password=typed-password") << QString() << false
        << int(StoreErrorKind::NoPermission)
        << QStringList{"refused the connection", "password authentication failed", "~/.pgpass"};
    QTest::newRow("wrong password before the host")
        << QStringLiteral("postgresql://quorlan:typed-password@%1/%2").arg(host, database) << QString() << false
        << int(StoreErrorKind::NoPermission) << QStringList{"password authentication failed"};
    QTest::newRow("role unknown") << address(database, "nobody") << QString() << false
                                  << int(StoreErrorKind::NoPermission) << QStringList{"asks for a password"};
    QTest::newRow("database missing") << address("no_such_database", "quorlan") << QString() << false
                                      << int(StoreErrorKind::Missing) << QStringList{"does not exist"};
    QTest::newRow("no store in the database")
        << address(m_bare->name(), "quorlan") << QString() << false << int(StoreErrorKind::NotAStore)
        << QStringList{"holds no Quorlan paddock store", "quorlan-cli init-store --store postgresql:///"};
    QTest::newRow("no rights on the tables")
        << address(database, "quorlan_reader") << QString() << false << int(StoreErrorKind::NoPermission)
        << QStringList{"refused: permission denied for table quorlan_schema", "rights on the Quorlan tables"};
    QTest::newRow("may read, not write") << address(database, "quorlan_reader")
                                         << "GRANT SELECT ON ALL TABLES IN SCHEMA public TO quorlan_reader" << true
                                         << int(StoreErrorKind::NoPermission)
                                         << QStringList{"permission denied for table farminfo"};
    QTest::newRow("older schema version")
        << address(database, "quorlan") << "UPDATE quorlan_schema SET version = 0" << false
        << int(StoreErrorKind::NotAStore)
        << QStringList{"The paddock store " + address(database, "quorlan") + " has schema version 0",
                       "schema version 2 only", "older"};
    QTest::newRow("schema version 1, before the side table")
        << address(database, "quorlan") << "UPDATE quorlan_schema SET version = 1" << false
        << int(StoreErrorKind::NotAStore)
        << QStringList{"has schema version 1", "schema version 2 only",
                       "\"quorlan-cli init-store --store " + address(database, "quorlan") + "\" upgrades it"};
    QTest::newRow("newer schema version")
        << address(database, "quorlan") << "UPDATE quorlan_schema SET version = 3" << false
        << int(StoreErrorKind::NotAStore) << QStringList{"has schema version 3", "schema version 2 only", "newer"};
    QTest::newRow("not an address") << "postgresql://quorlan:typed-password@/db?%zz=1" << QString() << false
                                    << int(StoreErrorKind::Other) << QStringList{"not a PostgreSQL connection address"};
}

void TestServer::failures()
{
    QFETCH(QString, uri);
    QFETCH(QString, grant);
    QFETCH(bool, save);
    QFETCH(int, kind);
    QFETCH(QStringList, words);
    if (!grant.isEmpty())
        m_database->exec(grant);
    const QString before = m_database->query(QStringLiteral("SELECT count(*) FROM farmInfo")).join(QString());
    PostgresStore store(uri);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            store.listFarms();
            if (save)
                store.add(pair(QStringLiteral("Farm"), QStringLiteral("Paddock"), 1));
            QFAIL("no failure");
        } catch (const StoreError& error) {
            QCOMPARE(int(error.kind()), kind);
            for (const QString& word : words)
                QVERIFY2(error.message().contains(word), qPrintable(error.message()));
            for (const QString& password :
                 {QStringLiteral("typed-password"), pgtest::passwordOf(QStringLiteral("quorlan")),
                  pgtest::passwordOf(QStringLiteral("quorlan_reader"))})
                QVERIFY2(!error.message().contains(password) && !store.location().contains(password),
                         qPrintable(error.message()));
        }
    }
    // Nothing was written, and the store itself is still usable.
    QCOMPARE(m_database->query(QStringLiteral("SELECT count(*) FROM farmInfo")).join(QString()), before);
    m_database->exec(QStringLiteral("UPDATE quorlan_schema SET version = %1").arg(store::serverSchemaVersion));
    QVERIFY(PostgresStore(m_database->uri()).check());
}

void TestServer::passwordsFromTheUsualPlaces()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("pgpass"));
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile::setPermissions(empty, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const Environment noFile("PGPASSFILE", QFile::encodeName(empty));
    {
        const Environment noVariable("PGPASSWORD", QByteArray());
        try {
            PostgresStore(m_database->uri()).listFarms();
            QFAIL("connected without a password");
        } catch (const StoreError& error) {
            QCOMPARE(error.kind(), StoreErrorKind::NoPermission);
            QVERIFY2(error.message().contains(QLatin1String("asks for a password, and none was found")),
                     qPrintable(error.message()));
        }
    }
    const Environment variable("PGPASSWORD", pgtest::passwordOf(QStringLiteral("quorlan")).toUtf8());
    QCOMPARE(PostgresStore(m_database->uri()).listFarms(), QStringList{});
    const QString typed =
        m_database->uri() + QStringLiteral("&password=") + pgtest::passwordOf(QStringLiteral("quorlan"));
    const Environment wrongVariable("PGPASSWORD", "wrong");
    QCOMPARE(PostgresStore(typed).listFarms(), QStringList{});
}

void TestServer::interruptedSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("connection lost") << "pg_terminate_backend" << int(StoreErrorKind::Unreachable)
                                     << QStringList{"connection to the server of the paddock store",
                                                    "was lost: terminating connection due to administrator command",
                                                    "Nothing of the unfinished change was kept"};
    QTest::newRow("query cancelled") << "pg_cancel_backend" << int(StoreErrorKind::Other)
                                     << QStringList{"cancelled the operation: canceling statement due to user request",
                                                    "Nothing of it was kept"};
}

void TestServer::interruptedSave()
{
    QFETCH(QString, how);
    QFETCH(int, kind);
    QFETCH(QStringList, words);
    PostgresStore store(m_database->uri());
    store.add(pair(QStringLiteral("Farm"), QStringLiteral("Before"), 1));

    // The save writes its farmInfo row, then waits for the farmCode table, which the test holds.
    Admin admin(m_database->name());
    admin.value(QStringLiteral("BEGIN; LOCK TABLE farmCode IN ACCESS EXCLUSIVE MODE"));
    std::optional<StoreError> failure;
    std::thread saving([&] {
        try {
            store.add(pair(QStringLiteral("Farm"), QStringLiteral("During"), 2));
        } catch (const StoreError& error) {
            failure = error;
        }
    });
    QString pid;
    for (int wait = 0; wait < 300 && pid.isEmpty(); ++wait) {
        pid = admin.value(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                                         "application_name = 'quorlan' AND wait_event_type = 'Lock'"));
        if (pid.isEmpty())
            QThread::msleep(50);
    }
    if (!pid.isEmpty())
        admin.value(QStringLiteral("SELECT %1(%2)").arg(how, pid));
    admin.value(QStringLiteral("ROLLBACK"));
    saving.join();
    QVERIFY2(!pid.isEmpty(), "the save never waited for the table");
    QVERIFY(failure);
    QCOMPARE(int(failure->kind()), kind);
    for (const QString& word : words)
        QVERIFY2(failure->message().contains(word), qPrintable(failure->message()));

    // Nothing half-written, and the same store saves again at the next action.
    QCOMPARE(m_database->query(QStringLiteral("SELECT paddock FROM farmInfo ORDER BY ID")), QStringList{"Before"});
    QCOMPARE(halfPairs(*m_database), QStringLiteral("0/0"));
    store.add(pair(QStringLiteral("Farm"), QStringLiteral("After"), 3));
    QCOMPARE(store.listPaddocks(QStringLiteral("Farm")), (QStringList{"After", "Before"}));
    QCOMPARE(halfPairs(*m_database), QStringLiteral("0/0"));
}

void TestServer::nulCharacterRefused()
{
    const QString farm = QStringLiteral("Farm") + QChar(0) + QStringLiteral("cut");
    try {
        store::open()->add(pair(farm, QStringLiteral("Paddock"), 1));
        QFAIL("a name with a NUL character was saved");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(QLatin1String("holds a NUL character")), qPrintable(error.message()));
    }
    QCOMPARE(m_database->query(QStringLiteral("SELECT count(*) FROM farmInfo")), QStringList{"0"});
}

void TestServer::checkOnTheServer()
{
    PostgresStore store(m_database->uri());
    store.add(pair(QStringLiteral("Farm"), QStringLiteral("Paddock"), 1));
    QVERIFY(store.check());
    QCOMPARE(store::checkAndRepair(store), std::nullopt);
    const PostgresStore::Summary summary = store.summary();
    QCOMPARE(summary.schemaVersion, 2);
    QCOMPARE(summary.farmInfoRows, 1);
    QCOMPARE(summary.farmCodeRows, 1);
    QCOMPARE(summary.coefficientRows, 7 * 29);
    try {
        store.repair();
        QFAIL("a server store was repaired");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(QLatin1String("does not repair it")), qPrintable(error.message()));
    }

    m_database->exec(QStringLiteral("ALTER TABLE farmCode DROP COLUMN pasture; DROP TABLE n_gaseous"));
    try {
        store::checkAndRepair(store);
        QFAIL("an incomplete store passed the check");
    } catch (const StoreError& error) {
        QCOMPARE(error.kind(), StoreErrorKind::NotAStore);
        for (const char* word :
             {"is not complete on its server", "farmcode holds groundcover where its column pasture belongs",
              "the table n_gaseous is missing", "not repaired by Quorlan"})
            QVERIFY2(error.message().contains(QLatin1String(word)), qPrintable(error.message()));
    }
}

// Several advisers at once on four shared paddocks, each in a process of its own, writing by names and
// by the pair they loaded: afterwards every paddock has as many farmInfo rows as farmCode rows, paired
// in ID order (an overwrite rewrites both rows of the same pair), as many pairs as were saved and not
// deleted, each written by a save that succeeded, and each with the digest of what it holds.
void TestServer::concurrentAdvisers()
{
    constexpr int advisers = 6;
    constexpr int operations = 80;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("advisers' choices from seed %u", seed);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int adviser = 1; adviser <= advisers; ++adviser) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(QUORLAN_ADVISER),
                       {m_database->uri(), QString::number(adviser), QString::number(seed + quint32(adviser)),
                        QString::number(operations), QStringLiteral("90")});
        QVERIFY2(process->waitForStarted(), qPrintable(process->errorString()));
        processes.push_back(std::move(process));
    }
    std::map<QString, int> pairs; // saved and not deleted, by names
    QSet<QString> written;        // farm|paddock variant of every save that succeeded
    int done = 0;
    for (auto& process : processes) {
        QVERIFY(process->waitForFinished(180000));
        QCOMPARE(process->exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            QVERIFY2(!line.startsWith(QLatin1String("failed")), qPrintable(line));
            const QString verb = line.section(QLatin1Char(' '), 0, 0);
            const QString rest = line.section(QLatin1Char(' '), 1);
            const QString names = rest.section(QLatin1Char(' '), 0, 1);
            if (verb == QLatin1String("add")) {
                ++pairs[names];
                written.insert(names + QLatin1Char(' ') + rest.section(QLatin1Char(' '), 2, 2));
            } else if (verb == QLatin1String("overwrite") && rest.endsWith(QLatin1String("true"))) {
                written.insert(names + QLatin1Char(' ') + rest.section(QLatin1Char(' '), 2, 2));
            } else if (verb == QLatin1String("remove") && rest.endsWith(QLatin1String("true"))) {
                --pairs[names];
            } else if (verb == QLatin1String("overwritePair") && rest.endsWith(QLatin1String(" done"))) {
                written.insert(names + QLatin1Char(' ') + rest.section(QLatin1Char(' '), 2, 2));
            } else if (verb == QLatin1String("removePair") && rest.endsWith(QLatin1String(" done"))) {
                --pairs[names];
            }
            ++done;
        }
    }
    QCOMPARE(done, advisers * operations);
    QCOMPARE(halfPairs(*m_database), QStringLiteral("0/0"));
    for (const QString& farm : {QStringLiteral("Farm A"), QStringLiteral("Farm B")}) {
        for (const QString& paddock : {QStringLiteral("North"), QStringLiteral("South")}) {
            const QString names = farm + QLatin1Char('|') + paddock;
            const QString where = QStringLiteral("WHERE name = '%1' AND paddock = '%2' ORDER BY ID").arg(farm, paddock);
            const QStringList info = m_database->query(QStringLiteral("SELECT region FROM farmInfo ") + where);
            const QStringList code = m_database->query(QStringLiteral("SELECT region FROM farmCode ") + where);
            QCOMPARE(info, code);
            QCOMPARE(info.size(), pairs[names]);
            for (const QString& region : info)
                QVERIFY2(written.contains(names + QLatin1Char(' ') + region.section(QLatin1Char(' '), 1)),
                         qPrintable(names + QLatin1Char(' ') + region));
            // Every write kept the digest of the pair it left, whatever ran beside it.
            for (const SavedPair& pair : PostgresStore(m_database->uri()).listPairs(farm)) {
                if (pair.rows.code[paddock::colPaddock].toString() == paddock)
                    QCOMPARE(pair.check, PairCheck::Intact);
            }
        }
    }
    QCOMPARE(m_database->query(QStringLiteral("SELECT count(*) FROM paddockCheck")),
             m_database->query(QStringLiteral("SELECT count(*) FROM farmCode")));
}

void TestServer::killedClientsLeaveWholePairs()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    QSet<int> acknowledged;
    int next = 1;
    for (int round = 0; round < 15; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(QUORLAN_SAVER), {m_database->uri(), QString::number(next)});
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        // Kill after a random number of saves have been reported and a random part of the next one.
        const int saves = int(random.bounded(6));
        const unsigned long pause = random.bounded(20000u);
        int seen = 0;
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
        saver.kill();
        QVERIFY(saver.waitForFinished(30000));
        while (saver.canReadLine())
            acknowledged.insert(saver.readLine().trimmed().toInt());
        next += 1000;

        // The server ends the killed client's transaction as soon as it notices the lost connection.
        for (int wait = 0; wait < 100; ++wait) {
            if (m_database->query(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                 "current_database() AND application_name = 'quorlan'")) ==
                QStringList{QStringLiteral("0")})
                break;
            QThread::msleep(50);
        }
        QCOMPARE(halfPairs(*m_database), QStringLiteral("0/0"));
        const QStringList saved = m_database->query(QStringLiteral("SELECT substr(name, 6) FROM farmCode"));
        for (int n : std::as_const(acknowledged))
            QVERIFY2(saved.contains(QString::number(n)), qPrintable(QStringLiteral("paddock %1 was lost").arg(n)));
    }
    QVERIFY(!acknowledged.isEmpty());
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
