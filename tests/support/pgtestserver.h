#pragma once

#include <QString>
#include <QStringList>

// The throwaway PostgreSQL server of the tests: scripts/test-postgres.sh starts it before the tests
// (a CTest fixture) in a folder of the build tree, which QUORLAN_TEST_PGDIR names, and stops it after.
// Each test program makes databases of its own on it, so that programs running side by side never meet.
namespace pgtest {

// The folder of the server's socket; stops the test program with a clear message when no server was started.
QString socketFolder();
// postgresql:///DATABASE?host=...&user=ROLE: a store address without a password (it comes from PGPASSFILE).
QString uri(const QString& database, const QString& role = QStringLiteral("quorlan"));
// The superuser's address, trusted on the socket.
QString adminUri(const QString& database = QStringLiteral("postgres"));
// The password of a role, as the server's pgpass file holds it.
QString passwordOf(const QString& role);

// Runs SQL (several statements are fine) as the superuser; stops the test program when it fails.
void adminExec(const QString& database, const QString& sqlText);
// Runs SQL as the superuser, again and again for a few seconds while another session is in its way (a
// connection just closed may still be ending on the server); stops the test program when it never passes.
void adminExecWhenFree(const QString& database, const QString& sqlText);
// The first column of every row, as text ("NULL" for null).
QStringList adminQuery(const QString& database, const QString& sqlText);

// A database of its own, owned by the advisers' role quorlan, dropped when this ends.
class Database
{
public:
    // `stem` names the test; the process ID is added so that no two runs share a database.
    explicit Database(const QString& stem);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& name() const { return m_name; }
    QString uri(const QString& role = QStringLiteral("quorlan")) const { return pgtest::uri(m_name, role); }
    // SQL as the store's owner would run it, so that what it makes belongs to the advisers' role too.
    void exec(const QString& sqlText) const;
    QStringList query(const QString& sqlText) const;

    // Empties the database and makes a fresh store in it, as init-store does; without coefficient rows
    // when asked.
    void resetStore(bool withCoefficients = true) const;

private:
    QString m_name;
};

} // namespace pgtest
