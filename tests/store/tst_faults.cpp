#include "faultvfs.h"
#include "samplepaddock.h"
#include "store/sqlitestore.h"
#include "store/storerepair.h"
#include "storedamage.h"
#include "testsupport.h"

#include <QtTest>
#include <sqlite3.h>

// Saving, overwriting, deleting and repairing with a disk that fails at every step in turn, as SQLite
// tests itself: the nth read, write, sync or lock fails, once or from then on, or the power goes
// before the nth change and every write not yet synced is lost. After each run the store is checked
// as the next start of the program finds it: never a half pair, never a success reported that is not
// in the store, never a store or kept original worse than before.

namespace {

enum class Operation { Add, Overwrite, Remove, Repair };

struct Mode
{
    const char* name;
    FaultVfs::Op op;
    bool persistent;
    bool powerLoss;
    int code;
};

const Mode modes[] = {
    {"read fails once", FaultVfs::Op::Read, false, false, 0},
    {"reads fail from then on", FaultVfs::Op::Read, true, false, 0},
    {"write fails once", FaultVfs::Op::Write, false, false, 0},
    {"writes fail from then on", FaultVfs::Op::Write, true, false, 0},
    {"disk full from then on", FaultVfs::Op::Write, true, false, SQLITE_FULL},
    {"sync fails once", FaultVfs::Op::Sync, false, false, 0},
    {"syncs fail from then on", FaultVfs::Op::Sync, true, false, 0},
    {"lock busy once", FaultVfs::Op::Lock, false, false, SQLITE_BUSY},
    {"locks fail from then on", FaultVfs::Op::Lock, true, false, SQLITE_IOERR_LOCK},
    {"power loss", FaultVfs::Op::Write, false, true, 0},
};

const QString farm = QStringLiteral("Hillview");

// The paddock tables and the side table, each row as text with the kind of each value: what the
// store holds of the paddocks.
QString contentOf(const QString& path)
{
    sql::Connection connection(path);
    QStringList all;
    for (const char* table : {"farmInfo", "farmCode", "paddockCheck"}) {
        sql::Statement select(connection, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
        while (select.next()) {
            QStringList row;
            for (int i = 0; i < select.columnCount(); ++i)
                row << QString::fromLatin1(select.value(i).typeName()) + QLatin1Char(':') + select.text(i);
            all << row.join(u'|');
        }
    }
    return all.join(u'\n');
}

// Whether the file is a sound SQLite file; damage answers false, not a failed test.
bool sound(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok" &&
              sqlite3_step(check) == SQLITE_DONE;
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
}

// Paddocks present in one table of the pair but not in the other.
QStringList halfSaved(const QString& path)
{
    return querySql(path, QStringLiteral("SELECT 'info ' || ID FROM farmInfo i WHERE NOT EXISTS (SELECT 1 FROM "
                                         "farmCode c WHERE c.name = i.name AND c.paddock = i.paddock) "
                                         "UNION ALL SELECT 'code ' || ID FROM farmCode c WHERE NOT EXISTS (SELECT 1 "
                                         "FROM farmInfo i WHERE c.name = i.name AND c.paddock = i.paddock)"));
}

// Opens the store as the next start of the program does: a journal left behind is rolled back.
void settleStore(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QStringList keptCopies(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("tvok.mdb.damaged-*")}, QDir::Files))
        paths << QDir(folder).filePath(name);
    return paths;
}

struct Tally
{
    int runs = 0;
    int succeeded = 0;
    int failed = 0;
};

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyStep_data();
    void everyStep();
    void cleanupTestCase();

private:
    // Runs the operation on a store made from `model` in `folder`; true when it reported success.
    bool run(Operation operation, const QString& folder);
    QByteArray m_healthy;
    QByteArray m_damaged;
    QByteArray m_headerless;
    QStringList m_figures;
};

void TestFaults::initTestCase()
{
    QTemporaryDir dir;
    const QString path = makeStore(dir.path());
    {
        SqliteStore store(path);
        for (int i = 0; i < 6; ++i)
            store.add(
                {sampleInfo(farm, QStringLiteral("P%1").arg(i), i), sampleCode(farm, QStringLiteral("P%1").arg(i), i)});
    }
    m_healthy = fileBytes(path);
    addManyPaddocks(path, 60);
    const QList<int> leaves = pagesOf(path, QStringLiteral("farmInfo"), QStringLiteral("leaf"));
    destroyPage(path, leaves.value(leaves.size() / 2));
    m_damaged = fileBytes(path);
    writeBytes(path, 0, QByteArray(100, char(0x5A)));
    m_headerless = fileBytes(path);
}

bool TestFaults::run(Operation operation, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("tvok.mdb"));
    try {
        SqliteStore store(path);
        switch (operation) {
        case Operation::Add:
            store.add({sampleInfo(farm, QStringLiteral("New"), 9), sampleCode(farm, QStringLiteral("New"), 9)});
            return true;
        case Operation::Overwrite: {
            const std::optional<SavedPair> loaded = store.loadPair(farm, QStringLiteral("P2"));
            return loaded &&
                   store.overwritePair(loaded->version, {sampleInfo(farm, QStringLiteral("P2"), 7),
                                                         sampleCode(farm, QStringLiteral("P2"), 7)}) == PairWrite::Done;
        }
        case Operation::Remove:
            return store.remove(farm, QStringLiteral("P3"));
        case Operation::Repair:
            store::repairStoreFile(path);
            return true;
        }
    } catch (const StoreError&) {
    }
    return false;
}

void TestFaults::everyStep_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("model");
    QTest::newRow("save a new paddock") << int(Operation::Add) << 0;
    QTest::newRow("overwrite a loaded paddock") << int(Operation::Overwrite) << 0;
    QTest::newRow("delete a paddock") << int(Operation::Remove) << 0;
    QTest::newRow("repair a damaged page") << int(Operation::Repair) << 1;
    QTest::newRow("repair a destroyed header") << int(Operation::Repair) << 2;
}

void TestFaults::everyStep()
{
    QFETCH(int, operation);
    QFETCH(int, model);
    const auto op = Operation(operation);
    const QByteArray original = model == 0 ? m_healthy : model == 1 ? m_damaged : m_headerless;
    const bool repair = op == Operation::Repair;

    // The store after the operation went through on a sound disk.
    QString expected;
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("tvok.mdb"));
        writeBytes(path, 0, original);
        QVERIFY(run(op, dir.path()));
        expected = contentOf(path);
        if (repair)
            QCOMPARE(fileBytes(keptCopies(dir.path()).value(0)), original);
    }
    const QString before = repair ? QString() : [&] {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("tvok.mdb"));
        writeBytes(path, 0, original);
        return contentOf(path);
    }();

    FaultVfs vfs;
    for (const Mode& mode : modes) {
        Tally tally;
        for (int nth = 1;; ++nth) {
            QTemporaryDir dir;
            const QString path = QDir(dir.path()).filePath(QStringLiteral("tvok.mdb"));
            writeBytes(path, 0, original);
            if (mode.powerLoss)
                vfs.powerLossAt(nth);
            else
                vfs.failAt(mode.op, nth, mode.code, mode.persistent);
            const bool succeeded = run(op, dir.path());
            const bool struck = vfs.struck();
            if (mode.powerLoss)
                vfs.restoreAfterPowerLoss();
            else
                vfs.disarm();
            const QString where = QStringLiteral("%1, step %2: %3")
                                      .arg(QLatin1String(mode.name))
                                      .arg(nth)
                                      .arg(succeeded ? "reported done" : "reported failed");
            ++tally.runs;
            ++(succeeded ? tally.succeeded : tally.failed);

            settleStore(path);
            const QStringList kept = keptCopies(dir.path());
            if (repair) {
                // Either the store is as it was (or as it was with a fresh header, once the original is
                // kept), or it is the repaired store; whenever it changed, the original is kept whole.
                const QByteArray now = fileBytes(path);
                const bool unchanged = now == original;
                const bool keptWhole = std::any_of(kept.begin(), kept.end(),
                                                   [&](const QString& copy) { return fileBytes(copy) == original; });
                const bool repaired = !unchanged && sound(path);
                if (repaired)
                    QVERIFY2(contentOf(path) == expected, qPrintable(where));
                else if (!unchanged)
                    QVERIFY2(now.mid(100) == original.mid(100), qPrintable(where));
                QVERIFY2(unchanged || keptWhole, qPrintable(where + QStringLiteral(": the original is lost")));
                if (succeeded)
                    QVERIFY2(repaired && keptWhole, qPrintable(where));
            } else {
                QVERIFY2(sound(path), qPrintable(where));
                QVERIFY2(halfSaved(path).isEmpty(), qPrintable(where));
                const QString now = contentOf(path);
                QVERIFY2(now == before || now == expected,
                         qPrintable(where + QStringLiteral(": neither before nor after")));
                if (succeeded)
                    QVERIFY2(now == expected,
                             qPrintable(where + QStringLiteral(": reported done but not in the store")));
                QVERIFY2(kept.isEmpty(), qPrintable(where));
            }
            if (!struck)
                break;
            QVERIFY2(nth < 5000, "the operation never ends");
        }
        m_figures << QStringLiteral("%1 / %2: %3 runs, %4 reported done, %5 reported failed")
                         .arg(QLatin1String(QTest::currentDataTag()), QLatin1String(mode.name))
                         .arg(tally.runs)
                         .arg(tally.succeeded)
                         .arg(tally.failed);
    }
}

void TestFaults::cleanupTestCase()
{
    for (const QString& line : std::as_const(m_figures))
        qInfo("%s", qPrintable(line));
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
