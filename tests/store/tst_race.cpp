#include "samplepaddock.h"
#include "store/sqlitestore.h"
#include "storedamage.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// A repair while another copy of the program saves in a loop: the other copy is the store_saver
// program, a process of its own, as a second copy of the program on the same store would be.

namespace {

constexpr int paddockCount = 1000;
constexpr int rounds = 12;

// Acknowledged saves read from the saver as they come.
class Saver
{
public:
    Saver(const QString& folder, int first)
    {
        m_process.start(QStringLiteral(QUORLAN_SAVER), {folder, QString::number(first)});
        if (!m_process.waitForStarted())
            qFatal("store_saver does not start: %s", qPrintable(m_process.errorString()));
    }
    ~Saver()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Reads what has come; waits until at least `count` saves are acknowledged in all.
    bool waitFor(int count)
    {
        // The saves acknowledged so far are in the pipe; take them in.
        m_process.waitForReadyRead(10);
        read();
        while (int(m_acknowledged.size()) < count) {
            if (!m_process.waitForReadyRead(30000))
                return false;
            read();
        }
        return true;
    }

    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
        read();
        m_failures += QString::fromLocal8Bit(m_process.readAllStandardError()).count(QStringLiteral("failed "));
    }

    const QSet<int>& acknowledged() const { return m_acknowledged; }
    int failures() const { return m_failures; }

private:
    void read()
    {
        while (m_process.canReadLine())
            m_acknowledged.insert(m_process.readLine().trimmed().toInt());
    }

    QProcess m_process;
    QSet<int> m_acknowledged;
    int m_failures = 0;
};

} // namespace

class TestRace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void repairWhileAnotherCopySaves();
};

void TestRace::repairWhileAnotherCopySaves()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("moments from seed %u", seed);
    QRandomGenerator random(seed);
    QTemporaryDir templateDir;
    const QString model = makeStore(templateDir.path());
    addManyPaddocks(model, paddockCount);
    const QList<int> leaves = pagesOf(model, QStringLiteral("farmInfo"), QStringLiteral("leaf"));

    int acknowledged = 0;
    int duringRepair = 0;
    int failures = 0;
    int missing = 0;
    int halves = 0;
    qint64 slowest = 0;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("tvok.mdb"));
        QVERIFY(QFile::copy(model, path));
        // One damaged farmInfo page: its paddocks lose their farmInfo rows, whatever happens.
        const int page = leaves.value(int(random.bounded(leaves.size() - 1)));
        const QList<qint64> lost = rowidsOnLeaf(path, page);
        destroyPage(path, page);

        const int first = 100000 * (round + 1);
        Saver saver(dir.path(), first);
        QVERIFY(saver.waitFor(int(random.bounded(6))));
        const int before = int(saver.acknowledged().size());
        SqliteStore store(path);
        QElapsedTimer timer;
        timer.start();
        const std::optional<RepairReport> report = store::checkAndRepair(store);
        slowest = std::max(slowest, timer.elapsed());
        QVERIFY(report);
        QVERIFY(!report->byAnotherCopy);
        QVERIFY(saver.waitFor(0));
        duringRepair += int(saver.acknowledged().size()) - before;
        // Saves go on after the repair, into the repaired store.
        QVERIFY(saver.waitFor(int(saver.acknowledged().size()) + 10 + int(random.bounded(20))));
        saver.kill();
        acknowledged += int(saver.acknowledged().size());
        failures += saver.failures();

        QCOMPARE(querySql(path, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        // Every save the saver was told had succeeded is in the store, both rows of it.
        const QStringList codeNames = querySql(
            path, QStringLiteral("SELECT name FROM farmCode WHERE CAST(substr(name, 6) AS INTEGER) >= 100000"));
        const QStringList infoNames = querySql(
            path, QStringLiteral("SELECT name FROM farmInfo WHERE CAST(substr(name, 6) AS INTEGER) >= 100000"));
        const QSet<QString> codes(codeNames.begin(), codeNames.end());
        const QSet<QString> infos(infoNames.begin(), infoNames.end());
        for (int n : saver.acknowledged())
            missing +=
                !codes.contains(QStringLiteral("Farm %1").arg(n)) || !infos.contains(QStringLiteral("Farm %1").arg(n));
        halves += int((codes - infos).size() + (infos - codes).size());
        // Every paddock on an undamaged page came back: each farmCode row, and each farmInfo row but
        // those of the damaged page.
        const QString older = QStringLiteral("SELECT count(*) FROM %1 WHERE CAST(substr(name, 6) AS INTEGER) < 100000");
        QCOMPARE(querySql(path, older.arg(QStringLiteral("farmCode"))).value(0).toInt(), paddockCount);
        QCOMPARE(querySql(path, older.arg(QStringLiteral("farmInfo"))).value(0).toInt(),
                 paddockCount - int(lost.size()));
        // The paddocks of the damaged page are named, and no other.
        QStringList named;
        for (qint64 id : lost)
            named << QStringLiteral("Farm %1 / Paddock %2").arg(id / 10).arg(id);
        QCOMPARE(report->incomplete, named);
        QCOMPARE(fileBytes(report->damagedCopy).size() > 0, true);
        QCOMPARE(querySql(report->damagedCopy, QStringLiteral("SELECT count(*) FROM farmCode")).value(0).toInt() >=
                     paddockCount,
                 true);
    }
    qInfo("%d rounds: %d saves acknowledged, %d of them while the check and the repair ran, %d refused while the "
          "store was held, %d missing, %d half pairs, slowest check and repair %lld ms",
          rounds, acknowledged, duringRepair, failures, missing, halves, slowest);
    QCOMPARE(missing, 0);
    QCOMPARE(halves, 0);
    QVERIFY(acknowledged > rounds);
}

QTEST_GUILESS_MAIN(TestRace)
#include "tst_race.moc"
