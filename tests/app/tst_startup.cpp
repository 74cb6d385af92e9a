// The program as it starts: its name for the desktop, the per-user store made on the first start
// when no store stands beside the program, and the title screen saying where the paddocks are kept.
#include "app/identity.h"
#include "store/paddockstore.h"
#include "store/storefile.h"
#include "testsupport.h"
#include "ui/filedialog.h"
#include "ui/messagebox.h"
#include "ui/program.h"
#include "ui/screens.h"
#include "wizard/frmtitle.h"
#include "wizard/startup.h"

#include <QLabel>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void programNamesItself();
    void titleSaysWhereThePaddocksAreKept();
    void firstStartMakesThePerUserStore();
    void storeThatCannotBeMadeIsToldOnce();
    void serverStoreShownWithoutItsPassword();

private:
    QLabel* versionLine() { return Screens::instance().get<frmtitle>(ScreenId::frmtitle)->lblVersion; }
    QString userStore() const { return QDir(m_home->path()).filePath(QStringLiteral("Harwend/Quorlan/tvok.mdb")); }

    QTemporaryDir* m_program = nullptr;
    QTemporaryDir* m_home = nullptr;
};

void TestStartup::init()
{
    m_program = new QTemporaryDir;
    m_home = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    store::setApplicationFolder(m_program->path());
    store::setLocation(QString());
    MessageBox::setTestMode(true);
    MessageBox::clear();
    program::setExitHandler([] {});
}

void TestStartup::cleanup()
{
    Screens::instance().reset();
    store::setApplicationFolder(QString());
    delete m_program;
    delete m_home;
}

void TestStartup::programNamesItself()
{
    setProgramIdentity();
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Quorlan"));
    QCOMPARE(QApplication::organizationName(), QStringLiteral("Harwend"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.harwend.Quorlan"));
    QVERIFY(!QApplication::windowIcon().isNull());
}

void TestStartup::titleSaysWhereThePaddocksAreKept()
{
    const QString portable = makeStore(m_program->path());
    store::setApplicationFolder(m_program->path());
    startQuorlan();
    const QStringList lines = versionLine()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Version 1.0  \u2013  December 2026"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Paddocks kept in ")), qPrintable(lines[1]));
    QVERIFY2(lines[1].endsWith(QStringLiteral("tvok.mdb")), qPrintable(lines[1]));
    QCOMPARE(versionLine()->toolTip(), QDir::toNativeSeparators(portable));
    // The line fits its label.
    QVERIFY(versionLine()->fontMetrics().horizontalAdvance(lines[1]) <= versionLine()->width());
    QVERIFY(!QFileInfo::exists(userStore()));
    QCOMPARE(MessageBox::shown().size(), 0);
}

void TestStartup::firstStartMakesThePerUserStore()
{
    startQuorlan();
    QVERIFY(QFileInfo::exists(userStore()));
    QCOMPARE(querySql(userStore(), QStringLiteral("SELECT count(*) FROM p_runoff")), QStringList{QStringLiteral("29")});
    QCOMPARE(versionLine()->toolTip(), QDir::toNativeSeparators(userStore()));
    QCOMPARE(QDir(m_program->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    QCOMPARE(MessageBox::shown().size(), 0);

    // The next start uses it as it is.
    execSql(userStore(), QStringLiteral("INSERT INTO farmCode (name, paddock) VALUES ('Hillview', 'North');"));
    Screens::instance().reset();
    store::setApplicationFolder(m_program->path());
    startQuorlan();
    QCOMPARE(store::open()->listFarms(), QStringList{QStringLiteral("Hillview")});
}

void TestStartup::storeThatCannotBeMadeIsToldOnce()
{
    // A file stands where the program's data folder should be.
    QFile blocker(QDir(m_home->path()).filePath(QStringLiteral("Harwend")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    startQuorlan();
    QVERIFY(Screens::instance().isVisible(ScreenId::frmtitle));
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown box = MessageBox::shown().first();
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(QFileInfo(userStore()).absolutePath())), qPrintable(box.text));
    MessageBox::clear();
}

// A store on a server, chosen with --store: the title names it without the password the address holds,
// and no per-user store file is made beside it. Nothing is asked of the server on the way.
void TestStartup::serverStoreShownWithoutItsPassword()
{
    store::setLocation(
        QStringLiteral("postgresql://adviser:s3cret@db.office.example/quorlan?password=t0p&sslmode=require"));
    startQuorlan();
    const QString shown = QStringLiteral("postgresql://adviser@db.office.example/quorlan?sslmode=require");
    QCOMPARE(versionLine()->toolTip(), shown);
    const QString line = versionLine()->text().split(QLatin1Char('\n')).value(1);
    QVERIFY2(line.startsWith(QStringLiteral("Paddocks kept in postgresql://adviser@")), qPrintable(line));
    for (const QString& text : {versionLine()->text(), versionLine()->toolTip()}) {
        QVERIFY2(!text.contains(QLatin1String("s3cret")) && !text.contains(QLatin1String("t0p")), qPrintable(text));
    }
    QVERIFY(!QFileInfo::exists(userStore()));
    QCOMPARE(MessageBox::shown().size(), 0);
    store::setLocation(QString());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
