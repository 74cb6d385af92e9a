#pragma once

#include "storeerror.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;

// Small RAII classes over libpq, the PostgreSQL client library: a connection, a result, the values
// bound to a statement and a transaction guard. Every value reaches the server as a bound parameter;
// statement texts are the program's own.
namespace pg {

// A failure reported by the server or by libpq, with the server's SQLSTATE when it sent one. The
// message holds the server's reason in words and never a password.
class Error : public StoreError
{
public:
    Error(StoreErrorKind kind, const QString& message, QByteArray sqlState = {});
    const QByteArray& sqlState() const { return m_sqlState; }
    // A serialization failure or a deadlock: the whole transaction may simply be run again.
    bool retryable() const;

private:
    QByteArray m_sqlState;
};

// The kind of store failure a SQLSTATE stands for.
StoreErrorKind kindOf(const QByteArray& sqlState);

// Whether a store location is a PostgreSQL connection URI (postgresql:// or postgres://).
bool isServerLocation(const QString& location);
// The URI with any password taken out, fit for a message.
QString redacted(const QString& uri);

// The values of a statement's parameters $1, $2, ... in order, as text; a null QVariant is SQL NULL.
class Params
{
public:
    Params() = default;
    Params(std::initializer_list<QVariant> values);
    Params& add(const QVariant& value);
    int size() const { return int(m_values.size()); }
    const char* const* values() const;

private:
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    mutable std::vector<const char*> m_pointers;
};

// One statement's result, rows by 0-based position.
class Result
{
public:
    explicit Result(pg_result* result);
    ~Result();
    Result(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    bool isNumber(int column) const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    // The value as SQLite would hand it back: a whole number, a real number, a text or null.
    QVariant value(int row, int column) const;
    // How many rows an INSERT, UPDATE or DELETE touched.
    qint64 affected() const;

private:
    pg_result* m_result;
};

// One connection to the server, opened at construction. Messages name the server by `location()`,
// which never shows a password.
class Connection
{
public:
    explicit Connection(const QString& uri);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement with its parameters; a failure throws Error.
    Result exec(const QString& sqlText, const Params& params = {});
    // Runs statements without parameters (a script of several is fine).
    void execute(const QString& sqlText);
    // Whether the connection has been lost: the next use needs a new one.
    bool broken() const;
    // Whether a transaction is open (or failed and not yet rolled back).
    bool inTransaction() const;
    const QString& location() const { return m_location; }
    pg_conn* handle() const { return m_conn; }

    // An Error for a failed statement (or for a missing result, when libpq had none).
    Error failure(pg_result* result) const;

private:
    pg_conn* m_conn = nullptr;
    QString m_location;
    QByteArray m_password; // taken out of every message
};

// BEGIN ... COMMIT; rolled back unless committed. The isolation level is READ COMMITTED unless given.
class Transaction
{
public:
    explicit Transaction(Connection& connection, const char* begin = "BEGIN");
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

// Runs `work` in a transaction and commits it; when the server breaks it off with a serialization
// failure or a deadlock, nothing of it was kept and it is run again (a few times).
void inTransaction(Connection& connection, const std::function<void()>& work, const char* begin = "BEGIN");

} // namespace pg
