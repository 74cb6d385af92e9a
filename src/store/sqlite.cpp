/*
 * Wraps the SQLite C API for the store. Connection owns one database handle, opened read-write
 * with extended result codes and a busy handler. Statement prepares, binds and steps one statement
 * on it, and Transaction rolls back in its destructor unless commit() ran. Every failure goes
 * through Connection::fail, which joins describe()'s text, the file path and SQLite's own message
 * into a thrown Error whose kind kindOf takes from the code. Statements and transactions hold a
 * reference to their connection, so it must outlive them.
 */
#include "sqlite.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

namespace sql {

namespace {

// How long an operation waits for another program that holds the store before it reports a lock.
constexpr int busyTimeoutMs = 3000;

// SQLite's own waiting backs off to one try every 100 ms, and a copy of the program that saves
// without pause takes the store back between two such tries every time: the other copy's reads and
// writes then fail although the store is free most of each millisecond. Trying every half
// millisecond finds the moments between two saves.
int waitForStore(void* connection, int tries)
{
    auto* self = static_cast<Connection*>(connection);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Reset at the start of each wait, so time spent in an earlier wait never counts against this
    // one.
    if (tries == 0)
        self->busySince = now;
    if (now - self->busySince >= self->busyTimeout)
        return 0;
    QThread::usleep(500);
    return 1;
}

} // namespace

Error::Error(int sqliteCode, const QString& message)
    : StoreError(kindOf(sqliteCode), message)
    , m_code(sqliteCode)
{}

Error::Error(int sqliteCode, StoreErrorKind kind, const QString& message)
    : StoreError(kind, message)
    , m_code(sqliteCode)
{}

StoreErrorKind kindOf(int code)
{
    // The low 8 bits of an extended code are its primary code, so SQLITE_BUSY_SNAPSHOT counts as
    // Busy and SQLITE_READONLY_DIRECTORY as ReadOnly.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreErrorKind::Busy;
    case SQLITE_READONLY:
        return StoreErrorKind::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return StoreErrorKind::NoPermission;
    case SQLITE_CANTOPEN:
        return StoreErrorKind::Missing;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreErrorKind::Damaged;
    case SQLITE_FULL:
        return StoreErrorKind::Full;
    default:
        return StoreErrorKind::Other;
    }
}

QString describe(int code)
{
    // Tested on the whole extended code before the switch masks it; masked, it would get the
    // message for a read-only file.
    if (code == SQLITE_READONLY_DIRECTORY)
        return QStringLiteral("The folder that holds the store is read-only: Quorlan cannot write there (a save "
                              "writes a journal beside the store). Make the folder writable and try again.");
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The store is in use by another program (another copy of Quorlan, or a program "
                              "that has it open for writing). Close it, or wait a moment, and try again.");
    case SQLITE_READONLY:
        return QStringLiteral("The store file is read-only: changes cannot be written to it. Make the file "
                              "writable and try again.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("This program has no permission to use the store.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("The store cannot be opened.");
    case SQLITE_CORRUPT:
        return QStringLiteral("The store is damaged (database disk image is malformed). Open \"Load a paddock\" "
                              "on Farm Information: Quorlan then repairs the store and keeps the damaged file "
                              "beside it. Then try again.");
    case SQLITE_NOTADB:
        return QStringLiteral("The store is not a Quorlan store (file is not a database).");
    case SQLITE_FULL:
        return QStringLiteral("The disk is full: the store cannot grow. Make room on the disk and try again.");
    case SQLITE_IOERR:
        return QStringLiteral("The store could not be read or written (disk input/output error).");
    default:
        return QStringLiteral("The store reported an error.");
    }
}

Connection::Connection(const QString& path)
    : m_path(path)
{
    const QByteArray file = QFile::encodeName(path);
    // Without SQLITE_OPEN_CREATE the open fails on a missing file. NOMUTEX drops SQLite's own
    // locking, so one connection must not be used by two threads at once.
    const int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle that holds the reason: it is read, then the
        // handle is closed here, because no destructor runs for a constructor that throws.
        const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(rc, QStringLiteral("%1\n%2\n(%3)").arg(describe(rc), path, detail));
    }
    sqlite3_extended_result_codes(m_db, 1);
    busyTimeout = busyTimeoutMs;
    sqlite3_busy_handler(m_db, waitForStore, this);
}

Connection::~Connection()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

Connection::Connection(Connection&& other) noexcept
    : busyTimeout(other.busyTimeout)
    , m_db(other.m_db)
    , m_path(std::move(other.m_path))
{
    // The busy handler was registered with the moved-from object's address, and waitForStore
    // writes busySince through it; registering again points it at this object.
    other.m_db = nullptr;
    if (m_db)
        sqlite3_busy_handler(m_db, waitForStore, this);
}

void Connection::fail(int code, const QString& context) const
{
    // sqlite3_errmsg holds the last failure on this handle, so fail must run before another call
    // on the connection replaces it.
    const QString detail = QString::fromUtf8(sqlite3_errmsg(m_db));
    // Enough of the statement to tell which it was; a whole INSERT of 42 columns says nothing more.
    constexpr int contextShown = 60;
    const QString shown = context.size() > contextShown ? context.left(contextShown) + QStringLiteral("...") : context;
    throw Error(code, QStringLiteral("%1\n%2\n(%3: %4)").arg(describe(code), m_path, shown, detail));
}

void Connection::execute(const QString& sqlText)
{
    char* error = nullptr;
    // sqlite3_exec runs each semicolon-separated statement in turn and stops at the first failure;
    // its own error text is freed unread, since fail takes the same text from sqlite3_errmsg.
    const int rc = sqlite3_exec(m_db, sqlText.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        fail(rc, sqlText.left(200));
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

Statement::Statement(Connection& connection, const QString& sqlText)
    : m_connection(connection)
    , m_text(sqlText)
{
    const QByteArray utf8 = sqlText.toUtf8();
    // The tail pointer is null: only the first statement of the text is compiled, and anything
    // after it is never run.
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        connection.fail(rc, sqlText);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement& Statement::bind(int position, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        // Integer-like types, bool included as 1 or 0, go in as 64-bit integers; every type not
        // named here goes in as its toString() text.
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, because bytes and utf8 are
            // destroyed at the end of their case, before the statement runs.
            rc = sqlite3_bind_blob(m_stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        m_connection.fail(rc, m_text);
    return *this;
}

Statement& Statement::bind(const QString& name, const QVariant& value)
{
    // The name carries its prefix, as in "?1". An index of 0 means no such parameter; the Error's
    // code 0 is no SQLite failure, so kindOf makes it Other.
    const int position = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (position == 0)
        throw Error(0, QStringLiteral("Unknown parameter %1 in %2").arg(name, m_text));
    return bind(position, value);
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as SQLITE_BUSY once the busy handler gave up, throws; fail never
    // returns, so no return is needed after it.
    m_connection.fail(rc, m_text);
}

void Statement::reset()
{
    // Clearing the bindings too means a reused statement starts with every parameter NULL, so each
    // use must bind all of them again.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool Statement::isNumber(int column) const
{
    const int type = sqlite3_column_type(m_stmt, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

QString Statement::text(int column) const
{
    // sqlite3_column_text is called before sqlite3_column_bytes so that the count is of the UTF-8
    // form; a NULL value gives a null pointer and so a null QString.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(integer(column));
    case SQLITE_FLOAT:
        return QVariant(real(column));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(text(column));
    }
}

Transaction::Transaction(Connection& connection, Kind kind)
    : m_connection(connection)
{
    // A commit also syncs the folder once the journal is gone, so that a write reported as done
    // survives a power loss right after it. The level can only be set outside a transaction.
    m_connection.execute(kind == Write ? QStringLiteral("PRAGMA synchronous = EXTRA; BEGIN IMMEDIATE")
                                       : QStringLiteral("BEGIN"));
}

Transaction::~Transaction()
{
    // A destructor must not throw, so the rollback's result is not checked; this is the path taken
    // when any step inside the transaction threw.
    if (m_open)
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    // m_open is cleared only after COMMIT succeeded: a failing COMMIT throws with the transaction
    // still open, and the destructor rolls it back.
    m_connection.execute(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace sql
