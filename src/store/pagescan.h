#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <vector>

// Reading the rows of a damaged SQLite file from its pages, as SQLite's documented file format lays
// them out (https://www.sqlite.org/fileformat.html): the 100-byte header, B-tree pages (interior and
// leaf table pages, their cells), the record format of a row, overflow pages and the freelist.
//
// Debian ships no recovery library for SQLite here: `apt-cache search sqlite recover` finds none, and
// the recovery extension of SQLite 3.40 is built into its command-line shell only, not into
// libsqlite3. So the program reads the format itself. Nothing here trusts the file: every offset,
// length and page number is checked before it is used, and a page or row that does not hold
// together is left out rather than guessed at.
namespace store::salvage {

// The kind of value a column of a table holds (the column's type affinity), for telling which table
// a page belongs to when the tables' roots are lost.
enum class Affinity { Integer, Real, Text, Any };

// A table that the file is expected to hold: its name and its columns' affinities, in order.
struct TableShape
{
    QString name;
    std::vector<Affinity> columns;
    // The first column is an INTEGER PRIMARY KEY: the row's rowid, kept as NULL in the record.
    bool rowidKey = false;
};

struct FoundRow
{
    qint64 rowid = 0;
    std::vector<QVariant> values; // NULL, qint64, double, QString (text) or QByteArray (blob)
};

struct FoundTable
{
    int rootPage = 0;           // 0 when the file's table of tables does not name it
    bool complete = false;      // its whole tree was read without meeting damage
    std::vector<FoundRow> rows; // by rowid, each rowid once
};

struct ScanResult
{
    int pageSize = 0;
    bool headerSound = false;         // the 100-byte header was readable as it is
    bool schemaFound = false;         // the table of tables on page 1 was readable
    int pages = 0;                    // whole pages in the file
    int damagedPages = 0;             // pages reached from a root that were no B-tree page
    int orphanPages = 0;              // leaf pages of rows whose parent was lost, found by scanning
    QMap<QString, FoundTable> tables; // by name; every expected table appears, found or not

    bool foundAnything() const;
};

// Scans the file's bytes. Tables are taken from the file's own table of tables where it can be read,
// and otherwise recognised by their shapes: every leaf page that no readable tree reaches (and that is
// not on the freelist) is given to the expected table whose columns its rows fit best.
ScanResult scanFile(const QByteArray& file, const QList<TableShape>& expected);

// The page size of a file whose header is lost: the size at which most of the file reads as B-tree
// pages. 0 when no size fits.
int guessPageSize(const QByteArray& file);

// A header for a file of this page size, as a freshly created database has it, so that SQLite opens a
// file whose own header was destroyed. The page count is left for SQLite to take from the file's size.
QByteArray freshHeader(int pageSize);

} // namespace store::salvage
