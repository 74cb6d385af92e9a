#pragma once

// Counts the database files SQLite opens while it lives: it puts a thin file system layer in front
// of SQLite's default one, which counts each main database file opened and passes everything on.
class OpenCounter
{
public:
    OpenCounter();
    ~OpenCounter();
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    int opens() const;
    void reset();
};
