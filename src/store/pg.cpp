/*
 * Wraps libpq for the store. Connection checks and opens a URI, keeps a redacted location and the
 * password so that every message can mask it, and exec and execute turn any failed statement into
 * an Error whose kind comes from the SQLSTATE, or is Unreachable once the link is lost. Params
 * turns QVariants into the text that libpq binds, and Result reads text values back as QVariants
 * by their column type. Transaction issues BEGIN and rolls back in its destructor unless commit
 * ran. inTransaction runs a fresh Transaction in a loop and retries only serialization failures
 * and deadlocks.
 */
#include "pg.h"

#include <QLocale>
#include <QRegularExpression>
#include <cstring>
#include <libpq-fe.h>

namespace pg {

namespace {

// libpq's own column type numbers (pg_type.oid) of the values read back as numbers.
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid numericOid = 1700;

// How long a connection attempt waits for the server unless the store address says otherwise.
constexpr const char* connectTimeoutSeconds = "10";
// Total runs of the work, the first included, so there are at most four retries.
constexpr int transactionAttempts = 5;

bool isInteger(Oid type)
{
    return type == int8Oid || type == int2Oid || type == int4Oid;
}

bool isReal(Oid type)
{
    return type == float4Oid || type == float8Oid || type == numericOid;
}

// Notices ("there is no transaction in progress") are for a person at a console, not for this program.
void ignoreNotice(void*, const PGresult*) {}

QString trimmedMessage(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

// Case-insensitive substring test. An empty word list gives false.
bool mentions(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// What keeps a connection from being made, from libpq's account of it. A failure that is not
// recognised as a refusal counts as a server that cannot be reached.
StoreErrorKind connectionFailureKind(PGconn* conn, const QString& reason)
{
    if (PQconnectionNeedsPassword(conn) || mentions(reason, {"authentication failed", "password", "pg_hba.conf"}))
        return StoreErrorKind::NoPermission;
    // This test must come before the generic "does not exist" below, or a missing database would
    // be reported as a refusal.
    if (mentions(reason, {"database"}) && mentions(reason, {"does not exist"}))
        return StoreErrorKind::Missing;
    if (mentions(reason, {"permission denied", "not permitted", "does not exist"}))
        return StoreErrorKind::NoPermission;
    if (mentions(reason, {"too many", "connection slots"}))
        return StoreErrorKind::Busy;
    return StoreErrorKind::Unreachable;
}

// passwordAsked splits NoPermission in two: a server that wants a password none was supplied for,
// and a server that refused the credentials it was given.
QString connectionFailureText(StoreErrorKind kind, bool passwordAsked, const QString& location, const QString& reason)
{
    switch (kind) {
    case StoreErrorKind::NoPermission:
        if (passwordAsked)
            return QStringLiteral("The server of the paddock store %1 asks for a password, and none was found: keep it "
                                  "in ~/.pgpass (or the file PGPASSFILE names), in PGPASSWORD, or in the store "
                                  "address.\n%2")
                .arg(location, reason);
        return QStringLiteral("The server of the paddock store %1 refused the connection.\n%2\nThe password is taken "
                              "from ~/.pgpass (or the file PGPASSFILE names), from PGPASSWORD, or from the store "
                              "address.")
            .arg(location, reason);
    case StoreErrorKind::Missing:
        return QStringLiteral("The database of the paddock store %1 does not exist on its server.\n%2")
            .arg(location, reason);
    case StoreErrorKind::Busy:
        return QStringLiteral("The server of the paddock store %1 takes no more connections just now; try again "
                              "shortly.\n%2")
            .arg(location, reason);
    default:
        return QStringLiteral("The server of the paddock store %1 cannot be reached; Quorlan tries again at the next "
                              "action.\n%2")
            .arg(location, reason);
    }
}

QString statementFailureText(StoreErrorKind kind, const QByteArray& sqlState, const QString& location,
                             const QString& reason)
{
    switch (kind) {
    case StoreErrorKind::Unreachable:
        return QStringLiteral("The connection to the server of the paddock store %1 was lost: %2\nNothing of the "
                              "unfinished change was kept; Quorlan connects again at the next action.")
            .arg(location, reason);
    case StoreErrorKind::NoPermission:
        return QStringLiteral("The server of the paddock store %1 refused: %2\nAsk the store's database "
                              "administrator for the rights on the Quorlan tables.")
            .arg(location, reason);
    case StoreErrorKind::Full:
        return QStringLiteral("The server of the paddock store %1 has no room: %2\nNothing of the change was kept.")
            .arg(location, reason);
    case StoreErrorKind::ReadOnly:
        return QStringLiteral("The paddock store %1 may only be read on its server: %2").arg(location, reason);
    case StoreErrorKind::NotAStore:
        return QStringLiteral("The paddock store %1 lacks something the program needs on its server: %2")
            .arg(location, reason);
    case StoreErrorKind::Conflict:
        return QStringLiteral("The paddocks changed under this action on the server of the paddock store %1: %2\n"
                              "Nothing of it was kept; try again.")
            .arg(location, reason);
    case StoreErrorKind::Busy:
        return QStringLiteral("The paddock store %1 is busy on its server: %2\nTry again shortly.")
            .arg(location, reason);
    default:
        // 57014 is PostgreSQL's query_canceled code. kindOf leaves it as Other, so it gets its own
        // wording here.
        if (sqlState == "57014")
            return QStringLiteral("The server of the paddock store %1 cancelled the operation: %2\nNothing of it was "
                                  "kept; try again.")
                .arg(location, reason);
        return QStringLiteral("The server of the paddock store %1 reported an error: %2").arg(location, reason);
    }
}

// The URI's password as libpq reads it (percent-decoding included); empty when it has none or cannot be read.
QByteArray passwordOf(const QByteArray& uri)
{
    // When PQconninfoParse cannot read the URI it returns null, and the loop guard then yields an
    // empty password. The error text is freed unread, because it could quote the password.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.constData(), &error);
    PQfreemem(error);
    QByteArray password;
    // The options array ends at an entry whose keyword is null.
    for (PQconninfoOption* option = options; option && option->keyword; ++option) {
        if (std::strcmp(option->keyword, "password") == 0 && option->val)
            password = option->val;
    }
    PQconninfoFree(options);
    return password;
}

} // namespace

Error::Error(StoreErrorKind kind, const QString& message, QByteArray sqlState)
    : StoreError(kind, message)
    , m_sqlState(std::move(sqlState))
{}

bool Error::retryable() const
{
    // The same two codes that kindOf maps to Conflict: serialization failure and deadlock
    // detected.
    return m_sqlState == "40001" || m_sqlState == "40P01";
}

StoreErrorKind kindOf(const QByteArray& sqlState)
{
    // Class 08 is connection exceptions, and 57P01 to 57P03 are the shutdown and
    // cannot-connect-now codes. Each of them means this session can no longer be used.
    if (sqlState.startsWith("08") || sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03")
        return StoreErrorKind::Unreachable;
    // Class 28 is invalid authorization, and 42501 is insufficient privilege.
    if (sqlState.startsWith("28") || sqlState == "42501")
        return StoreErrorKind::NoPermission;
    if (sqlState == "3D000")
        return StoreErrorKind::Missing;
    // Undefined table, undefined column and invalid schema name: the database lacks part of the
    // store's layout.
    if (sqlState == "42P01" || sqlState == "42703" || sqlState == "3F000")
        return StoreErrorKind::NotAStore;
    if (sqlState == "53100")
        return StoreErrorKind::Full;
    // Too many connections, lock not available, object in use.
    if (sqlState == "53300" || sqlState == "55P03" || sqlState == "55006")
        return StoreErrorKind::Busy;
    if (sqlState == "25006")
        return StoreErrorKind::ReadOnly;
    if (sqlState == "40001" || sqlState == "40P01")
        return StoreErrorKind::Conflict;
    return StoreErrorKind::Other;
}

bool isServerLocation(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString redacted(const QString& uri)
{
    static const QRegularExpression userInfo(QStringLiteral("^([a-z]+://[^:@/?#]*):[^@/?#]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression passwordParameter(QStringLiteral("([?&])password=[^&#]*&?"),
                                                      QRegularExpression::CaseInsensitiveOption);
    QString text = uri;
    text.replace(userInfo, QStringLiteral("\\1@"));
    text.replace(passwordParameter, QStringLiteral("\\1"));
    // Removing the last parameter leaves its separator: "/db?sslmode=require&password=x" becomes
    // "/db?sslmode=require&", and the trailing "&" is cut here.
    if (text.endsWith(QLatin1Char('?')) || text.endsWith(QLatin1Char('&')))
        text.chop(1);
    return text;
}

Params::Params(std::initializer_list<QVariant> values)
{
    for (const QVariant& value : values)
        add(value);
}

Params& Params::add(const QVariant& value)
{
    // m_null and m_values grow together, index for index. A null gets an empty placeholder so that
    // later parameters keep their positions.
    m_null.push_back(value.isNull());
    if (value.isNull()) {
        m_values.emplace_back();
        return *this;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Every integer type goes through qint64, so a UInt above the int range keeps its value. A
        // bool goes as "1" or "0".
        m_values.push_back(QByteArray::number(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // FloatingPointShortest gives the fewest digits that read back as the same double: 0.1
        // goes as "0.1", not "0.10000000000000001".
        m_values.push_back(QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
        break;
    default:
        // Any other type is sent as its toString() text in UTF-8, and the server converts it to
        // the column's type.
        m_values.push_back(value.toString().toUtf8());
        // A text parameter ends at its first NUL byte: it would be cut short without a word.
        if (m_values.back().contains('\0'))
            throw Error(StoreErrorKind::Other,
                        QStringLiteral("The text \"%1\" holds a NUL character, which a store on a server cannot keep.")
                            .arg(value.toString().replace(QChar(0), QStringLiteral("\\0"))));
    }
    return *this;
}

// The array is rebuilt on every call and points into m_values. It stays valid only while this
// Params is unchanged and alive, and until values() is called again. A null parameter gets a null
// pointer, which libpq sends as SQL NULL.
const char* const* Params::values() const
{
    m_pointers.clear();
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_pointers.push_back(m_null[i] ? nullptr : m_values[i].constData());
    return m_pointers.data();
}

Result::Result(PGresult* result)
    : m_result(result)
{}

Result::~Result()
{
    PQclear(m_result);
}

Result::Result(Result&& other) noexcept
    : m_result(other.m_result)
{
    // A moved-from Result holds a null pointer, so its destructor frees nothing twice.
    other.m_result = nullptr;
}

int Result::rows() const
{
    return PQntuples(m_result);
}

int Result::columns() const
{
    return PQnfields(m_result);
}

bool Result::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

bool Result::isNumber(int column) const
{
    const Oid type = PQftype(m_result, column);
    return isInteger(type) || isReal(type);
}

QString Result::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

qint64 Result::integer(int row, int column) const
{
    // Parses the text form. A NULL comes back from libpq as an empty string, which toLongLong
    // reads as 0, and so does any non-numeric text.
    return QByteArray(PQgetvalue(m_result, row, column)).toLongLong();
}

double Result::real(int row, int column) const
{
    return QByteArray(PQgetvalue(m_result, row, column)).toDouble();
}

QVariant Result::value(int row, int column) const
{
    // The column's type decides the result. int2, int4 and int8 become qint64. float4, float8 and
    // numeric become double, so numeric digits beyond a double's precision are lost. Everything
    // else stays text, so a boolean arrives as "t" or "f".
    if (isNull(row, column))
        return QVariant();
    const Oid type = PQftype(m_result, column);
    if (isInteger(type))
        return QVariant(integer(row, column));
    if (isReal(type))
        return QVariant(real(row, column));
    return QVariant(text(row, column));
}

qint64 Result::affected() const
{
    // For commands whose tag carries no count, PQcmdTuples gives an empty string, which reads as
    // 0.
    return QByteArray(PQcmdTuples(m_result)).toLongLong();
}

Connection::Connection(const QString& uri)
    : m_location(redacted(uri))
{
    const QByteArray address = uri.toUtf8();
    char* parseError = nullptr;
    // This parse only checks that the URI is readable. The connection itself is opened further
    // down from the same text.
    PQconninfoOption* parsed = PQconninfoParse(address.constData(), &parseError);
    if (!parsed) {
        // libpq's reason may quote a piece of the address, and so of a password typed into it.
        const QString reason = m_location == uri ? trimmedMessage(parseError) : QString();
        PQfreemem(parseError);
        throw Error(StoreErrorKind::Other,
                    QStringLiteral("The store address %1 is not a PostgreSQL connection address "
                                   "(postgresql://[user@][host][:port]/database?...).%2")
                        .arg(m_location, reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
    }
    PQconninfoFree(parsed);
    m_password = passwordOf(address);

    // Earlier keywords are defaults the address may override; the text encoding is always UTF-8.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", "client_encoding", nullptr};
    const char* values[] = {connectTimeoutSeconds, "quorlan", address.constData(), "UTF8", nullptr};
    // The final 1 is expand_dbname: libpq reads the dbname value as a whole connection string.
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (!m_conn)
        throw Error(StoreErrorKind::Other, QStringLiteral("There is no memory left to connect to %1.").arg(m_location));
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The handle is finished and nulled before throwing, because a constructor that throws
        // never runs its destructor.
        QString reason = trimmedMessage(PQerrorMessage(m_conn));
        if (!m_password.isEmpty())
            reason.replace(QString::fromUtf8(m_password), QStringLiteral("********"));
        const StoreErrorKind kind = connectionFailureKind(m_conn, reason);
        const bool passwordAsked = PQconnectionNeedsPassword(m_conn) != 0;
        PQfinish(m_conn);
        m_conn = nullptr;
        throw Error(kind, connectionFailureText(kind, passwordAsked, m_location, reason));
    }
    // Installed only once the connection is open, and kept for the connection's life.
    PQsetNoticeReceiver(m_conn, ignoreNotice, nullptr);
}

Connection::~Connection()
{
    PQfinish(m_conn);
}

Error Connection::failure(PGresult* result) const
{
    // result may be null when libpq could not build one. The SQLSTATE is then empty, and the
    // reason falls back to the connection's own message.
    const QByteArray sqlState = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    QString reason = trimmedMessage(result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
    if (reason.isEmpty()) {
        // libpq's own account, when the server's fields were lost with the connection: its first line,
        // without the severity in front ("FATAL:  terminating connection ...").
        static const QRegularExpression severity(QStringLiteral("^[A-Z]+:\\s+"));
        // Example: "FATAL:  terminating connection due to administrator command\n..." becomes
        // "terminating connection due to administrator command".
        reason = trimmedMessage(PQerrorMessage(m_conn)).section(QLatin1Char('\n'), 0, 0).remove(severity);
    }
    if (result) {
        const QString detail = trimmedMessage(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
        if (!detail.isEmpty())
            reason += QStringLiteral(" (%1)").arg(detail);
    }
    if (!m_password.isEmpty())
        reason.replace(QString::fromUtf8(m_password), QStringLiteral("********"));
    StoreErrorKind kind = kindOf(sqlState);
    // Whatever the SQLSTATE says, a lost connection is reported as Unreachable, so that callers
    // and inTransaction know a new connection is needed.
    if (broken())
        kind = StoreErrorKind::Unreachable;
    return Error(kind, statementFailureText(kind, sqlState, m_location, reason), sqlState);
}

Result Connection::exec(const QString& sqlText, const Params& params)
{
    const QByteArray text = sqlText.toUtf8();
    // Parameter types are left for the server to infer (null type array), and parameters and
    // results both travel in text format (final 0).
    PGresult* result =
        PQexecParams(m_conn, text.constData(), params.size(), nullptr, params.values(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    // Any other status counts as a failure, including an empty query and the COPY states.
    if (result && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK))
        return Result(result);
    Error error = failure(result);
    PQclear(result);
    // The Error is built before PQclear, because failure reads its fields out of the result.
    throw error;
}

void Connection::execute(const QString& sqlText)
{
    const QByteArray text = sqlText.toUtf8();
    // PQexec accepts several statements separated by semicolons. Only the status of the result it
    // returns is checked here.
    PGresult* result = PQexec(m_conn, text.constData());
    const ExecStatusType status = PQresultStatus(result);
    if (result && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
        PQclear(result);
        return;
    }
    Error error = failure(result);
    PQclear(result);
    throw error;
}

bool Connection::broken() const
{
    return !m_conn || PQstatus(m_conn) != CONNECTION_OK;
}

bool Connection::inTransaction() const
{
    // Active, in-transaction, in-error and unknown all count as open. A missing connection counts
    // as none.
    return m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
}

Transaction::Transaction(Connection& connection, const char* begin)
    : m_connection(connection)
{
    // If BEGIN throws, the constructor does not finish, so the destructor never sends a ROLLBACK.
    m_connection.execute(QLatin1String(begin));
}

Transaction::~Transaction()
{
    // Never throws: the ROLLBACK's result is discarded. It is skipped on a broken connection,
    // where no statement can reach the server.
    if (m_open && !m_connection.broken())
        PQclear(PQexec(m_connection.handle(), "ROLLBACK"));
}

void Transaction::commit()
{
    // Cleared before COMMIT is tried, so the destructor never sends a ROLLBACK after a COMMIT,
    // whether it succeeded or failed.
    m_open = false;
    try {
        m_connection.execute(QStringLiteral("COMMIT"));
    } catch (const Error& error) {
        // Only a lost connection is reworded, because only then is the outcome of the COMMIT
        // unknown to the program.
        if (error.kind() != StoreErrorKind::Unreachable)
            throw;
        throw Error(StoreErrorKind::Unreachable,
                    QStringLiteral("The connection to the server of the paddock store %1 was lost while the change "
                                   "was being committed: the server has kept either all of it or nothing of it. Look "
                                   "at the store again before repeating the change.")
                        .arg(m_connection.location()),
                    error.sqlState());
    }
}

void inTransaction(Connection& connection, const std::function<void()>& work, const char* begin)
{
    // Each attempt builds a new Transaction, whose destructor rolls back as the try block unwinds,
    // before the catch runs. The loop stops on any other error, on the fifth attempt, or once the
    // connection is broken. Work must therefore be safe to run again and must reset whatever it
    // writes to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(connection, begin);
            work();
            transaction.commit();
            return;
        } catch (const Error& error) {
            if (!error.retryable() || attempt == transactionAttempts || connection.broken())
                throw;
        }
    }
}

} // namespace pg
