#pragma once

#include <QString>

// Where the program keeps its store when it is not told otherwise, and the making of a new store.
namespace store {

// The program's own store: tvok.mdb beside the program when one is there (a portable copy, which
// may be carried on a stick with the program), otherwise the per-user store. Decided once for each
// application folder, when the folder is set or first asked for, so that a store that goes missing
// while the program runs is reported missing rather than quietly replaced by another.
QString defaultLocation();
// Decides defaultLocation() afresh; setting the application folder does this.
void resolveDefaultLocation();

// The per-user store: tvok.mdb in the program's data folder under the XDG data home
// (~/.local/share/Harwend/Quorlan), the folder Qt calls AppDataLocation. Empty when the system
// names no data home.
QString userStorePath();

// Makes a new, empty store at `path` from the schema and coefficient values built into the program,
// creating its folder if need be. The store is written under a temporary name in the same folder and
// renamed into place when complete, so no half-made store is ever found at `path`; a file already at
// `path` is never replaced (it is kept, and this returns without error). Throws StoreError.
void createStoreFile(const QString& path);

// Creates the per-user store when it is the program's store and does not exist yet. Throws
// StoreError when it cannot be created.
void prepareUserStore();

// The coefficient values of a new store, as shipped with the program (SQL).
QString coefficientsSql();

} // namespace store
