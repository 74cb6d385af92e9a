#pragma once

#include <QString>
#include <stdexcept>

// What went wrong with a store, in the program's own terms, whatever the store is built on.
enum class StoreErrorKind {
    Missing,      // the store is not there
    NotAStore,    // there is something, but not a paddock store
    Damaged,      // the store's content cannot be read as it was written
    Busy,         // another program holds the store
    NoPermission, // the store may not be read or opened
    ReadOnly,     // the store may be read but not changed
    Full,         // the disk or the server has no room
    Conflict,     // the paddock changed under us
    Unreachable,  // the store's server cannot be reached
    Other,
};

// Every failure of the paddock store: its kind and a message fit to show a person.
class StoreError : public std::runtime_error
{
public:
    StoreError(StoreErrorKind kind, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_message(message)
    {}

    StoreErrorKind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    StoreErrorKind m_kind;
    QString m_message;
};
