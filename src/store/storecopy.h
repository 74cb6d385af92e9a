#pragma once

#include <QString>

namespace store {

// What a copy did, for the message that reports it.
struct CopyReport
{
    QString from;
    QString to;
    qint64 farmInfoRows = 0;
    qint64 farmCodeRows = 0;
    qint64 coefficientRows = 0;
    bool created = false;  // the target store (a file, or the tables in a database) was made by the copy
    bool replaced = false; // the target held paddocks, which the copy replaced
};

// Copies a whole store, every row of the two paddock tables (IDs kept), of the side table of saved
// pairs (their digests, so that a pair altered before the copy is still flagged after it) and of the
// seven coefficient tables, from the store at `from` to the store at `to`; each is a store file or a postgresql:// URI.
// The target is written in one transaction: all of it or nothing. A target file that is not there yet is
// made from the schema, a database without a store gets its tables; a target that holds paddocks is
// refused unless `replace`, which empties it first. Its coefficient rows are always replaced by the
// source's, and its ID counters are raised so that new IDs exceed every one copied. Throws StoreError.
CopyReport copyStore(const QString& from, const QString& to, bool replace);

// Makes a new store file at `path` from the shipped schema and coefficients, written beside it and moved
// there once complete. Refuses a path where something is. Returns the number of coefficient rows.
qint64 initStoreFile(const QString& path);

} // namespace store
