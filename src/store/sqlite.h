#pragma once

#include "storeerror.h"

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// A failure of SQLite, with its (extended) result code for the code that must tell damage from other
// failures; everyone else sees the StoreError's kind and message.
class Error : public StoreError
{
public:
    Error(int sqliteCode, const QString& message);
    Error(int sqliteCode, StoreErrorKind kind, const QString& message);
    int code() const { return m_code; }

private:
    int m_code;
};

// The kind of store failure an SQLite result code stands for.
StoreErrorKind kindOf(int sqliteCode);

// One connection to an existing SQLite file, opened for reading and writing.
// It never creates the file: a missing file is an Error.
class Connection
{
public:
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&&) = delete;

    // Runs one or more statements that return no rows.
    void execute(const QString& sqlText);
    qint64 lastInsertId() const;
    int changes() const;
    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Throws an Error describing the last failure of this connection.
    [[noreturn]] void fail(int code, const QString& context) const;

    // How long (ms) an operation waits for another program that holds the store, and since when the
    // current wait runs.
    int busyTimeout = 0;
    qint64 busySince = 0;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

// A prepared statement. Parameters are bound by 1-based position or by name; columns are read by
// 0-based position.
class Statement
{
public:
    Statement(Connection& connection, const QString& sqlText);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int position, const QVariant& value);
    Statement& bind(const QString& name, const QVariant& value);

    // Steps to the next row; false at the end of the result.
    bool next();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    bool isNumber(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QVariant value(int column) const;
    const QString& sqlText() const { return m_text; }
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_text;
};

// Rolls back unless commit() was called. A write transaction holds the store for writing from its
// start; a read transaction sees one state of the store throughout and works on read-only files too.
class Transaction
{
public:
    enum Kind { Write, Read };
    explicit Transaction(Connection& connection, Kind kind = Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

// The message a person sees for an SQLite result code.
QString describe(int code);

} // namespace sql
