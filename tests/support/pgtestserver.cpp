/*
 * Talks to the test server through libpq as the superuser, and any failure stops the program with
 * qFatal. The socket folder and password file come from the folder that QUORLAN_TEST_PGDIR names,
 * and each call opens and closes its own connection through Admin. Database gives each test
 * program a fresh database named after the process, runs its SQL as quorlan and rebuilds the store
 * through initServerStore.
 */
#include "pgtestserver.h"

#include "engine/coefficients.h"
#include "store/postgresstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <libpq-fe.h>

namespace pgtest {

namespace {

// The folder must exist and hold the file host. PGPASSFILE is set only when it is empty, so one
// the caller gave wins.
QString serverFolder()
{
    const QString folder = qEnvironmentVariable("QUORLAN_TEST_PGDIR");
    if (folder.isEmpty() || !QFile::exists(QDir(folder).filePath(QStringLiteral("host"))))
        qFatal("No test PostgreSQL server: QUORLAN_TEST_PGDIR is %s. Run the test through ctest, whose fixture "
               "starts one (scripts/test-postgres.sh start DIR).",
               folder.isEmpty() ? "not set" : qPrintable(folder + QStringLiteral(" without a running server")));
    // libpq reads the advisers' passwords from here, as it would from ~/.pgpass.
    if (qEnvironmentVariableIsEmpty("PGPASSFILE"))
        qputenv("PGPASSFILE", QFile::encodeName(QDir(folder).filePath(QStringLiteral("pgpass"))));
    return folder;
}

QString readLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // Returns the whole file, not just one line, trimmed of outer whitespace; passwordOf splits it
    // into lines itself.
    return QString::fromUtf8(file.readAll()).trimmed();
}

// URI query values are percent-encoded: a folder may hold any character.
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

struct Admin
{
    PGconn* conn;
    explicit Admin(const QString& database)
        : conn(PQconnectdb(adminUri(database).toUtf8().constData()))
    {
        // A failed connection stops the program, so callers use conn without checking it.
        if (PQstatus(conn) != CONNECTION_OK)
            qFatal("cannot reach the test server: %s", PQerrorMessage(conn));
        // "drop cascades to ..." and the like are for a person at a console.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
    }
    ~Admin() { PQfinish(conn); }
};

} // namespace

QString socketFolder()
{
    // Read once per process; the first call also sets PGPASSFILE through serverFolder.
    static const QString folder = readLine(QDir(serverFolder()).filePath(QStringLiteral("host")));
    return folder;
}

QString uri(const QString& database, const QString& role)
{
    return QStringLiteral("postgresql:///%1?host=%2&user=%3").arg(database, encoded(socketFolder()), role);
}

QString adminUri(const QString& database)
{
    return uri(database, QStringLiteral("quorlan_admin"));
}

QString passwordOf(const QString& role)
{
    const QStringList lines =
        readLine(QDir(serverFolder()).filePath(QStringLiteral("pgpass"))).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // Lines have the pgpass form host:port:database:user:password, so field 3 is the role and
        // field 4 its password; the first match wins.
        if (fields.size() == 5 && fields[3] == role)
            return fields[4];
    }
    qFatal("no password for %s", qPrintable(role));
    return QString();
}

void adminExec(const QString& database, const QString& sqlText)
{
    Admin admin(database);
    PGresult* result = PQexec(admin.conn, sqlText.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // The message is copied before PQclear frees the result that owns it.
    const QByteArray error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("SQL failed on the test server: %s\n%s", error.constData(), qPrintable(sqlText));
}

void adminExecWhenFree(const QString& database, const QString& sqlText)
{
    Admin admin(database);
    QByteArray error;
    // Up to 100 tries 100 ms apart, about ten seconds. Only PGRES_COMMAND_OK ends the loop, and
    // the last error is the one reported.
    for (int attempt = 0; attempt < 100; ++attempt) {
        PGresult* result = PQexec(admin.conn, sqlText.toUtf8().constData());
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        error = PQresultErrorMessage(result);
        PQclear(result);
        if (done)
            return;
        QThread::msleep(100);
    }
    qFatal("SQL failed on the test server: %s\n%s", error.constData(), qPrintable(sqlText));
}

QStringList adminQuery(const QString& database, const QString& sqlText)
{
    Admin admin(database);
    PGresult* result = PQexec(admin.conn, sqlText.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        qFatal("query failed on the test server: %s\n%s", PQresultErrorMessage(result), qPrintable(sqlText));
    QStringList rows;
    // Only column 0 is read; a null shows as the text NULL, so it differs from an empty value.
    for (int row = 0; row < PQntuples(result); ++row)
        rows << (PQgetisnull(result, row, 0) ? QStringLiteral("NULL") : QString::fromUtf8(PQgetvalue(result, row, 0)));
    PQclear(result);
    return rows;
}

// Stem report and process 4242 give report_4242.
Database::Database(const QString& stem)
    : m_name(QStringLiteral("%1_%2").arg(stem).arg(QCoreApplication::applicationPid()))
{
    // A database left by an earlier run with the same process ID is dropped first; WITH (FORCE)
    // ends any sessions still on it.
    adminExec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    // template0 lets the new database take UTF8 whatever encoding template1 has.
    adminExec(QStringLiteral("postgres"),
              QStringLiteral("CREATE DATABASE %1 OWNER quorlan ENCODING 'UTF8' TEMPLATE template0").arg(m_name));
}

Database::~Database()
{
    adminExec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

void Database::exec(const QString& sqlText) const
{
    // The superuser session switches to quorlan before the text runs, so what the text creates
    // belongs to that role.
    adminExec(m_name, QStringLiteral("SET ROLE quorlan; ") + sqlText);
}

QStringList Database::query(const QString& sqlText) const
{
    return adminQuery(m_name, QStringLiteral("SET ROLE quorlan; ") + sqlText);
}

void Database::resetStore(bool withCoefficients) const
{
    // Dropping the schema removes every object of the store; the new schema belongs to quorlan and
    // any role may use it.
    exec(QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public AUTHORIZATION quorlan; "
                        "GRANT USAGE ON SCHEMA public TO PUBLIC;"));
    store::initServerStore(uri());
    if (!withCoefficients) {
        QStringList tables;
        for (Pathway pathway : calculationOrder)
            tables << coefficientTable(pathway);
        // Every table of calculationOrder is emptied in one statement, as in TRUNCATE a, b.
        exec(QStringLiteral("TRUNCATE %1").arg(tables.join(QStringLiteral(", "))));
    }
}

} // namespace pgtest
