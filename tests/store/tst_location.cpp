// Where the program keeps its store: beside itself when a store is there (a portable copy), otherwise
// in the per-user data folder, made there on first use from what is built into the program.
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "store/programidentity.h"
#include "store/storefile.h"
#include "store/storelocation.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

// Each test gets its own temporary program folder and per-user home, made in init and removed in
// cleanup, so the store location chosen by one test never carries into the next.
class TestLocation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newStoreHoldsSchemaAndCoefficients();
    void newStoreNeverReplacesAFile();
    void newStoreWhereNoFolderCanBeMade();
    void userStoreIsTheAppDataLocation();
    void portableStoreWhenThere_data();
    void portableStoreWhenThere();
    void userStoreMadeOnceAndKept();
    void readOnlyProgramFolderWorks();
    void lostPortableStoreIsReportedNotReplaced();
    void lostUserStoreIsMadeAfresh();

private:
    QString programFolder() const { return m_program->path(); }
    QString portablePath() const { return QDir(programFolder()).filePath(QStringLiteral("tvok.mdb")); }
    // The per-user store sits at a fixed path under the test home, which the store code is
    // expected to reach once XDG_DATA_HOME points there.
    QString userPath() const { return QDir(m_home->path()).filePath(QStringLiteral("Harwend/Quorlan/tvok.mdb")); }

    // Owned here and replaced for each test function; deleting a QTemporaryDir removes its folder
    // and any store made in it.
    QTemporaryDir* m_program = nullptr;
    QTemporaryDir* m_home = nullptr;
};

void TestLocation::init()
{
    m_program = new QTemporaryDir;
    m_home = new QTemporaryDir;
    // This test's own per-user folder, never that of whoever runs the tests.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    // Resets any location and application folder left by an earlier test before this test's
    // program folder is set.
    store::setLocation(QString());
    store::setApplicationFolder(programFolder());
}

void TestLocation::cleanup()
{
    store::setLocation(QString());
    store::setApplicationFolder(QString());
    // Deleting the folders removes every store the test made.
    delete m_program;
    delete m_home;
    m_program = nullptr;
    m_home = nullptr;
}

void TestLocation::newStoreHoldsSchemaAndCoefficients()
{
    // The nested a/b path means createStoreFile must also make the missing parent folders.
    const QString path = QDir(m_home->path()).filePath(QStringLiteral("a/b/tvok.mdb"));
    store::createStoreFile(path);
    // Complete under its own name, nothing left under a temporary one.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("tvok.mdb")});
    // The id and a clean integrity check show the new file carries the shipped schema, and both
    // paddock tables start empty.
    QCOMPARE(querySql(path, QStringLiteral("PRAGMA application_id")), QStringList{QStringLiteral("1364347982")});
    QCOMPARE(querySql(path, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    QCOMPARE(querySql(path, QStringLiteral("SELECT count(*) FROM farmCode")), QStringList{QStringLiteral("0")});
    QCOMPARE(querySql(path, QStringLiteral("SELECT count(*) FROM farmInfo")), QStringList{QStringLiteral("0")});

    // Every coefficient row is the one the shipped data makes.
    QTemporaryDir shipped;
    // The reference comes from a store built by makeStore, so the store made from what is built
    // into the program must agree with it row for row.
    const CoefficientSource expected = coefficientsOf(makeStore(shipped.path()));
    const CoefficientSource made = coefficientsOf(path);
    // Seven pathways times regions 1 to 29 is 203 rows, each of which must exist in the new store
    // and hold the same values.
    for (int p = 0; p < 7; ++p) {
        for (int region = 1; region <= 29; ++region) {
            const std::optional<CoefficientRow> row = made(Pathway(p), region);
            QVERIFY(row);
            QCOMPARE(row->values, expected(Pathway(p), region)->values);
        }
    }
}

// An existing file at the path, even one that is not a store, must be left untouched, with no
// temporary file left beside it.
void TestLocation::newStoreNeverReplacesAFile()
{
    const QString path = QDir(m_home->path()).filePath(QStringLiteral("tvok.mdb"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("paddocks of somebody");
    }
    store::createStoreFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("paddocks of somebody"));
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList{QStringLiteral("tvok.mdb")});
}

void TestLocation::newStoreWhereNoFolderCanBeMade()
{
    // A file stands where the folder should be.
    const QString blocker = QDir(m_home->path()).filePath(QStringLiteral("Harwend"));
    {
        // Creating a plain file where the first folder of the per-user path would go makes folder
        // creation fail.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    try {
        store::createStoreFile(userPath());
        QFAIL("no failure reported");
    } catch (const StoreError& error) {
        // The message names the folder that could not be made, written with native separators.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(QFileInfo(userPath()).absolutePath())),
                 qPrintable(error.message()));
    }
    // The program's store then says what is wrong at its first use.
    QCOMPARE(store::location(), userPath());
    // The location still points at the per-user path, and opening the store there throws
    // StoreError.
    QVERIFY_THROWS_EXCEPTION(StoreError, store::open()->listFarms());
}

void TestLocation::userStoreIsTheAppDataLocation()
{
    // The names are saved and restored at the end because they change what QStandardPaths returns
    // for the rest of the process.
    const QString name = QCoreApplication::applicationName();
    const QString organisation = QCoreApplication::organizationName();
    QCoreApplication::setApplicationName(QLatin1String(identity::application));
    QCoreApplication::setOrganizationName(QLatin1String(identity::organisation));
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(store::userStorePath(), QDir(appData).filePath(QStringLiteral("tvok.mdb")));
    QCOMPARE(store::userStorePath(), userPath());

    // Whatever a front end calls itself, it finds the same store.
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-cli"));
    QCoreApplication::setOrganizationName(QString());
    QCOMPARE(store::userStorePath(), userPath());
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organisation);
}

void TestLocation::portableStoreWhenThere_data()
{
    // Four rows cover every combination of a portable store and a per-user store being present.
    QTest::addColumn<bool>("portable");
    QTest::addColumn<bool>("userStore");
    QTest::newRow("portable only") << true << false;
    QTest::newRow("portable and per-user") << true << true;
    QTest::newRow("per-user only") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestLocation::portableStoreWhenThere()
{
    QFETCH(bool, portable);
    QFETCH(bool, userStore);
    if (portable)
        makeStore(programFolder());
    if (userStore)
        store::createStoreFile(userPath());
    store::setApplicationFolder(programFolder());

    // A store beside the program wins whenever it is there; otherwise the per-user store is used.
    // In the neither row it is made on first use, which is why the per-user file exists
    // afterwards.
    const QString expected = portable ? portablePath() : userPath();
    QCOMPARE(store::location(), expected);
    const QString farm = QStringLiteral("Hillview");
    storeAdd(sampleInfo(farm, QStringLiteral("North")), sampleCode(farm, QStringLiteral("North")));
    QCOMPARE(querySql(expected, QStringLiteral("SELECT paddock FROM farmCode")), QStringList{QStringLiteral("North")});
    // The other store, if any, is left alone.
    QCOMPARE(QFileInfo::exists(userPath()), !portable || userStore);
    // With both stores present, the add went to the portable one, so the per-user store still
    // holds 0 paddocks.
    if (portable && userStore)
        QCOMPARE(querySql(userPath(), QStringLiteral("SELECT count(*) FROM farmCode")),
                 QStringList{QStringLiteral("0")});
}

// prepareUserStore makes the per-user store on the first start; a second start must find it with
// its paddock and write nothing beside the program.
void TestLocation::userStoreMadeOnceAndKept()
{
    QVERIFY(!QFileInfo::exists(userPath()));
    store::prepareUserStore();
    QVERIFY(QFileInfo::exists(userPath()));
    storeAdd(sampleInfo(QStringLiteral("Hillview"), QStringLiteral("North")),
             sampleCode(QStringLiteral("Hillview"), QStringLiteral("North")));

    // The next start finds it again, with its paddocks.
    store::setApplicationFolder(programFolder());
    store::prepareUserStore();
    QCOMPARE(store::location(), userPath());
    QCOMPARE(store::open()->listFarms(), QStringList{QStringLiteral("Hillview")});
    QCOMPARE(QDir(programFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{});
}

void TestLocation::readOnlyProgramFolderWorks()
{
    // Write permission is taken from the program folder, so the store must go to the per-user
    // location and nothing may appear beside the program. Owner write is given back at the end so
    // the temporary folder can be deleted.
    QFile::setPermissions(programFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    store::setApplicationFolder(programFolder());
    store::prepareUserStore();
    QCOMPARE(store::location(), userPath());
    storeAdd(sampleInfo(QStringLiteral("Hillview"), QStringLiteral("North")),
             sampleCode(QStringLiteral("Hillview"), QStringLiteral("North")));
    QCOMPARE(store::open()->listPaddocks(QStringLiteral("Hillview")), QStringList{QStringLiteral("North")});
    QCOMPARE(QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    QFile::setPermissions(programFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Once a portable store has been chosen, losing it is a Missing error rather than a reason to fall
// back or make a new one, so neither path has a file afterwards.
void TestLocation::lostPortableStoreIsReportedNotReplaced()
{
    makeStore(programFolder());
    store::setApplicationFolder(programFolder());
    QCOMPARE(store::location(), portablePath());
    QVERIFY(QFile::remove(portablePath()));
    try {
        store::open()->listFarms();
        QFAIL("no failure reported");
    } catch (const StoreError& error) {
        QCOMPARE(error.kind(), StoreErrorKind::Missing);
        QVERIFY2(error.message().contains(QLatin1String("tvok.mdb is missing")), qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(userPath()));
    QVERIFY(!QFileInfo::exists(portablePath()));
}

// Unlike a portable store, a missing per-user store is made again, empty, on first use.
void TestLocation::lostUserStoreIsMadeAfresh()
{
    store::prepareUserStore();
    QVERIFY(QFile::remove(userPath()));
    QCOMPARE(store::open()->listFarms(), QStringList{});
    QVERIFY(QFileInfo::exists(userPath()));
}

QTEST_GUILESS_MAIN(TestLocation)
#include "tst_location.moc"
