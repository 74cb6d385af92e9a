#include "clitest.h"
#include "storedamage.h"
#include "ui/messagebox.h"
#include "ui/screens.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace clitest;

namespace {

// Opens Load Paddock as a user does and returns the messages it showed and the farms it lists.
std::pair<QStringList, QStringList> openLoadPaddock()
{
    Screens::instance().show(ScreenId::frmInfo);
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
    const QStringList messages = MessageBox::shownTexts();
    MessageBox::clear();
    QStringList farms;
    auto* box = control<QComboBox>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cboFarm"));
    for (int i = 0; i < box->count(); ++i)
        farms << box->itemText(i);
    farms.sort();
    return {messages, farms};
}

// A repair's message with the time-stamped name of the kept store written alike, so that the
// messages of two repairs made moments apart can be compared.
QString stampless(QString text)
{
    static const QRegularExpression stamp(QStringLiteral("\\.damaged-\\d{8}-\\d{6}(-\\d+)?"));
    return text.replace(stamp, QStringLiteral(".damaged-*"));
}

// The one file a repair kept beside the store.
QString keptCopy(const QString& store)
{
    const QFileInfo info(store);
    const QStringList names = info.dir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    return names.size() == 1 ? info.dir().filePath(names.first()) : QString();
}

QStringList lines(const QByteArray& text)
{
    QStringList all = QString::fromUtf8(text).split(QLatin1Char('\n'));
    all.removeAll(QString());
    return all;
}

} // namespace

class TestStoreFixtures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void damagedStore_data();
    void damagedStore();
    void unusableStore_data();
    void unusableStore();
    void checkChangesNothing();
};

void TestStoreFixtures::damagedStore_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("repair") << "repair";
    QTest::newRow("list") << "list";
    QTest::newRow("show") << "show";
}

// A store with a destroyed page: the command repairs it as opening Load Paddock does, with the same
// message, and the same paddocks come back.
void TestStoreFixtures::damagedStore()
{
    QFETCH(QString, command);
    GuiFixture fixture;
    addManyPaddocks(fixture.store(), 300);
    const int page = pagesOf(fixture.store(), QStringLiteral("farmCode"), QStringLiteral("leaf")).value(3);
    const QList<qint64> lost = rowidsOnLeaf(fixture.store(), page);
    QVERIFY(!lost.isEmpty());
    destroyPage(fixture.store(), page);
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("tvok.mdb"));
    QVERIFY(QFile::copy(fixture.store(), copy));

    const auto [windowMessages, windowFarms] = openLoadPaddock();
    QCOMPARE(windowMessages.size(), 1);
    const QString expected = stampless(QString(windowMessages.first()).replace(fixture.store(), copy));

    const qint64 lostId = lost.first();
    const qint64 keptId = lost.last() + 1;
    QStringList arguments{QStringLiteral("--store"), copy, command};
    if (command == QLatin1String("show"))
        arguments << QStringLiteral("Farm %1").arg(lostId / 10) << QStringLiteral("Paddock %1").arg(lostId);
    const Result result = runCli(arguments);
    if (command == QLatin1String("repair")) {
        QCOMPARE(result.code, 0);
        QCOMPARE(stampless(QString::fromUtf8(result.out)), expected + QLatin1Char('\n'));
        QCOMPARE(result.err, QByteArray());
    } else {
        QVERIFY2(stampless(QString::fromUtf8(result.err)).startsWith(expected + QLatin1Char('\n')),
                 result.err.constData());
    }
    if (command == QLatin1String("list")) {
        QCOMPARE(result.code, 0);
        QStringList farms = lines(result.out);
        farms.sort();
        QCOMPARE(farms, windowFarms);
    }
    if (command == QLatin1String("show")) {
        // The paddock on the destroyed page is gone, for the window and for the command alike.
        QCOMPARE(result.code, int(cli::BadInput));
        QCOMPARE(lines(result.err).constLast(),
                 QStringLiteral("The paddock \"Paddock %1\" of the farm \"Farm %2\" is not in "
                                "the store.")
                     .arg(lostId)
                     .arg(lostId / 10));
        QVERIFY(!store::open()->findFarmCode(QStringLiteral("Farm %1").arg(lostId / 10),
                                             QStringLiteral("Paddock %1").arg(lostId)));
        const Result kept =
            runCli({QStringLiteral("--store"), copy, QStringLiteral("show"), QStringLiteral("Farm %1").arg(keptId / 10),
                    QStringLiteral("Paddock %1").arg(keptId), QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(kept.err, QByteArray());
        QCOMPARE(kept.code, 0);
        const QJsonObject shown = QJsonDocument::fromJson(kept.out).object();
        QCOMPARE(shown.value(QStringLiteral("answers")).toObject().value(QStringLiteral("paddock")).toString(),
                 QStringLiteral("Paddock %1").arg(keptId));
    }
    // Both repairs kept the same rows and the damaged file beside the store.
    QCOMPARE(paddockRows(copy), paddockRows(fixture.store()));
    QVERIFY(!keptCopy(copy).isEmpty());
    QCOMPARE(readAll(keptCopy(copy)), readAll(keptCopy(fixture.store())));
    verifyMessageBoxesConsumed();
}

void TestStoreFixtures::unusableStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    for (const char* kind : {"every page destroyed", "missing"}) {
        for (const char* command : {"list", "show", "check", "repair", "export"})
            QTest::addRow("%s, %s", kind, command) << QString::fromLatin1(kind) << QString::fromLatin1(command);
    }
}

// A store that cannot be used at all: every command says what the window says, changes nothing and
// ends with the store's exit code.
void TestStoreFixtures::unusableStore()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    GuiFixture fixture;
    addManyPaddocks(fixture.store(), 20);
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("tvok.mdb"));
    if (kind == QLatin1String("missing")) {
        QFile::remove(fixture.store());
    } else {
        // Not a byte of it left to salvage.
        writeBytes(fixture.store(), 0, QByteArray(int(QFileInfo(fixture.store()).size()), char(0x5A)));
        QVERIFY(QFile::copy(fixture.store(), copy));
    }
    const QByteArray before = readAll(copy);

    const auto [windowMessages, windowFarms] = openLoadPaddock();
    QCOMPARE(windowMessages.size(), 1);
    QVERIFY(windowFarms.isEmpty());
    const QString expected =
        QString(windowMessages.first()).replace(fixture.store(), copy).replace(fixture.folder(), copyDir.path());

    QStringList arguments{QStringLiteral("--store"), copy, command};
    if (command == QLatin1String("show"))
        arguments << QStringLiteral("Farm 1") << QStringLiteral("Paddock 10");
    const Result result = runCli(arguments);
    // Only a repair finds that nothing can be read back: the check alone, which changes nothing, finds
    // damage, and export, which reads without the window's check, meets a file that is no store.
    if (command == QLatin1String("check") && kind != QLatin1String("missing"))
        QVERIFY2(result.err.startsWith("The paddock store " + copy.toUtf8() + " is damaged."), result.err.constData());
    else if (command == QLatin1String("export") && kind != QLatin1String("missing"))
        QVERIFY2(result.err.startsWith("The store is not a Quorlan store"), result.err.constData());
    else
        QCOMPARE(QString::fromUtf8(result.err), expected + QLatin1Char('\n'));
    QCOMPARE(result.code, int(cli::StoreProblem));
    QCOMPARE(readAll(copy), before);
    QCOMPARE(QDir(copyDir.path()).entryList(QDir::Files),
             kind == QLatin1String("missing") ? QStringList() : QStringList{QStringLiteral("tvok.mdb")});
    verifyMessageBoxesConsumed();
}

void TestStoreFixtures::checkChangesNothing()
{
    QTemporaryDir dir;
    const QString path = makeStore(dir.path());
    addManyPaddocks(path, 300);
    const Result sound = runCli({QStringLiteral("--store"), path, QStringLiteral("check")});
    QCOMPARE(sound.code, 0);
    QCOMPARE(sound.out, QStringLiteral("The paddock store %1 is sound.\n").arg(path).toUtf8());
    const Result soundRepair = runCli({QStringLiteral("--store"), path, QStringLiteral("repair")});
    QCOMPARE(soundRepair.out,
             QStringLiteral("The paddock store %1 is sound; nothing was repaired.\n").arg(path).toUtf8());

    destroyPage(path, pagesOf(path, QStringLiteral("farmInfo"), QStringLiteral("leaf")).value(2));
    const QByteArray damaged = readAll(path);
    const Result found = runCli({QStringLiteral("--store"), path, QStringLiteral("check")});
    QCOMPARE(found.code, int(cli::StoreProblem));
    QCOMPARE(found.err, QStringLiteral("The paddock store %1 is damaged. \"quorlan-cli repair\" rebuilds it from what "
                                       "can still be read and keeps the damaged store beside it.\n")
                            .arg(path)
                            .toUtf8());
    QCOMPARE(readAll(path), damaged);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tvok.mdb")});
}

QTEST_MAIN(TestStoreFixtures)
#include "tst_storefixtures.moc"
