/*
 * Checks the layer that opens the store file and runs SQL against it. Each test builds a store in
 * a temporary folder with makeStore and opens it through store::openStoreFile. It then reads the
 * result either through the sql::Connection and sql::Statement wrappers or through querySql, which
 * takes the file path rather than an open connection. Bad files are built by hand in six shapes;
 * each must be refused with a matching message and left byte for byte as it was.
 */
#include "store/storefile.h"
#include "store/paddockstore.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

class TestConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensTheShippedSchema();
    void columnsByPosition();
    void badStores_data();
    void badStores();
    void transactionRollsBackUnlessCommitted();
    void namesAreBoundNotPasted();
};

void TestConnection::opensTheShippedSchema()
{
    QTemporaryDir dir;
    makeStore(dir.path());
    // storePath follows the application folder, so pointing it at the temporary folder makes the
    // store just made the one that is opened.
    store::setApplicationFolder(dir.path());
    sql::Connection connection = store::openStoreFile(store::storePath());
    sql::Statement id(connection, QStringLiteral("PRAGMA application_id"));
    QVERIFY(id.next());
    QCOMPARE(id.integer(0), qint64(0x51524C4E));
    // Clears the folder again so later tests do not find this temporary store.
    store::setApplicationFolder(QString());
}

void TestConnection::columnsByPosition()
{
    QTemporaryDir dir;
    const QString path = makeStore(dir.path());
    for (const char* table : {"farmInfo", "farmCode"}) {
        const QStringList names =
            querySql(path, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(QLatin1String(table)));
        QCOMPARE(names.size(), paddock::columnCount);
        for (int i = 0; i < paddock::columnCount; ++i)
            QCOMPARE(names[i], QLatin1String(paddock::columnNames[std::size_t(i)]));
    }
    // Spot checks that the named index constants land on the expected names, so a shifted constant
    // is caught even if the name list still matches the tables.
    QCOMPARE(QLatin1String(paddock::columnNames[paddock::colRegionNo]), QLatin1String("regionno"));
    QCOMPARE(QLatin1String(paddock::columnNames[paddock::colWhyPrunoff]), QLatin1String("whyprunoff"));
}

// Each row pairs a kind of bad file, which badStores builds, with a fragment the StoreError
// message must contain.
void TestConnection::badStores_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << "missing" << "missing";
    QTest::newRow("zero length") << "empty" << "empty";
    QTest::newRow("not sqlite") << "text" << "not a database";
    QTest::newRow("tables lacking") << "bare" << "lacks its table";
    QTest::newRow("unreadable") << "unreadable" << "cannot be read";
    QTest::newRow("a folder") << "folder" << "not a file";
}

void TestConnection::badStores()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tvok.mdb"));
    QByteArray before;
    // The empty and text kinds both start from a file opened WriteOnly; only the text kind gets
    // content, 48 bytes repeated 200 times, so 9600 bytes.
    if (kind == QLatin1String("empty") || kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            file.write(QByteArray("These are not the paddocks you are looking for.\n").repeated(200));
    } else if (kind == QLatin1String("bare")) {
        // The table is dropped from a freshly made store, so the file is a real SQLite database
        // that lacks a table the opener needs.
        makeStore(dir.path(), false);
        execSql(path, QStringLiteral("DROP TABLE farmCode;"));
    } else if (kind == QLatin1String("unreadable")) {
        makeStore(dir.path());
        // Only the owner write bit is left, so reading should fail; if the process can still read
        // the file, the case cannot be shown and is skipped.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running with privileges that read any file");
    } else if (kind == QLatin1String("folder")) {
        // A directory under the store's name exercises the not-a-file case.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tvok.mdb")));
    }
    const QFileInfo info(path);
    // Only a real, readable file has bytes to snapshot; the missing, folder and unreadable kinds
    // have nothing to compare afterwards.
    const bool existed = info.exists() && info.isFile();
    if (existed && kind != QLatin1String("unreadable")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    }
    // openStoreFile must throw StoreError; returning normally fails the test, and on a wrong
    // message the actual text is printed.
    try {
        store::openStoreFile(path);
        QFAIL("opened a bad store");
    } catch (const StoreError& error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
    }
    // Never created or changed.
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
    if (existed && kind != QLatin1String("unreadable")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

// sql::Transaction rolls back when it goes out of scope without commit, so the first scope leaves
// 0 rows and the second leaves 1. Rows are counted by path rather than through the open
// connection.
void TestConnection::transactionRollsBackUnlessCommitted()
{
    QTemporaryDir dir;
    const QString path = makeStore(dir.path());
    sql::Connection connection = store::openStoreFile(path);
    {
        sql::Transaction transaction(connection);
        connection.execute(QStringLiteral("INSERT INTO farmCode (name, paddock) VALUES ('a', 'b')"));
    }
    QCOMPARE(querySql(path, QStringLiteral("SELECT count(*) FROM farmCode")), QStringList{QStringLiteral("0")});
    {
        sql::Transaction transaction(connection);
        connection.execute(QStringLiteral("INSERT INTO farmCode (name, paddock) VALUES ('a', 'b')"));
        // Committing before the scope ends is what keeps the row past the transaction's
        // destruction.
        transaction.commit();
    }
    QCOMPARE(querySql(path, QStringLiteral("SELECT count(*) FROM farmCode")), QStringList{QStringLiteral("1")});
}

// The farm name holds quotes, a percent sign, a non-ASCII letter and an SQL tail that would drop
// farmCode if pasted into the statement text, so a faithful round trip shows values are bound.
void TestConnection::namesAreBoundNotPasted()
{
    QTemporaryDir dir;
    const QString path = makeStore(dir.path());
    sql::Connection connection = store::openStoreFile(path);
    const QString farm = QStringLiteral("O'Brien's \"Top\" 100% \u00C9cole'); DROP TABLE farmCode;--");
    sql::Statement insert(connection, QStringLiteral("INSERT INTO farmCode (name, paddock) VALUES (?, :paddock)"));
    // Binding works by position and by name on one statement, and bind returns the statement so
    // calls chain. The paddock is 500 copies of é, to check that long non-ASCII text survives.
    insert.bind(1, farm).bind(QStringLiteral(":paddock"), QString(500, QChar(0x00E9)));
    // An INSERT yields no row, so next returns false once it has run.
    QVERIFY(!insert.next());
    sql::Statement select(connection, QStringLiteral("SELECT name, paddock FROM farmCode WHERE name = ?"));
    select.bind(1, farm);
    QVERIFY(select.next());
    QCOMPARE(select.text(0), farm);
    QCOMPARE(select.text(1).size(), 500);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
