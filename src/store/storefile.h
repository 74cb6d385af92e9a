#pragma once

#include "sqlite.h"

#include <QString>

// The paddock store file, tvok.mdb: where it lies, and opening it with its checks.
namespace store {

inline constexpr const char* fileName = "tvok.mdb";

// The folder that holds the program, and its store when it is a portable copy: the executable's
// folder unless a test set another. Setting it decides the default store afresh.
QString applicationFolder();
void setApplicationFolder(const QString& folder);
// The store file in the application folder (that of a portable copy).
QString storePath();

// Opens a store file for reading and writing after checking that it is there, readable, not empty,
// an SQLite file and holding its paddock tables. Never creates or changes the file.
sql::Connection openStoreFile(const QString& path);

// The schema of a new, empty store (tables in column order), as shipped with the program.
QString schemaSql();

// The side table of saved pairs (data/paddockcheck.sql), created only where it is missing.
QString pairCheckSql();

} // namespace store
