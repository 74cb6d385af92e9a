#pragma once

#include <QString>
#include <stdexcept>

// Every failure of the paddock store: the SQLite result code (0 when the failure is our own check)
// and a message fit to show a person.
class StoreError : public std::runtime_error
{
public:
    StoreError(int sqliteCode, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_code(sqliteCode)
        , m_message(message)
    {
    }

    int code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};
