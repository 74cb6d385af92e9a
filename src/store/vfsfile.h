#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3_file;
struct sqlite3_vfs;

namespace store {

// A file opened through SQLite's default file system layer rather than directly. The repair reads
// and writes the store's own files this way: the layer keeps a file that SQLite holds locked open
// when this one is closed (closing any descriptor of a file drops every POSIX lock the process holds
// on it), and whatever replaces the layer, as the tests' fault injection does, sees these reads and
// writes too.
class VfsFile
{
public:
    // `flags` are SQLite's open flags (SQLITE_OPEN_*). Throws sql::Error when the file cannot be opened.
    VfsFile(const QString& path, int flags);
    ~VfsFile();
    VfsFile(const VfsFile&) = delete;
    VfsFile& operator=(const VfsFile&) = delete;

    qint64 size();
    QByteArray readAll();
    // Up to `length` bytes from `offset`; fewer at the end of the file.
    QByteArray read(qint64 offset, qint64 length);
    void write(const QByteArray& bytes, qint64 offset);
    void sync();

private:
    [[noreturn]] void fail(int code, const QString& what) const;

    QString m_path;
    QByteArray m_name; // kept for as long as the file is open: the layer may hold on to it
    sqlite3_vfs* m_vfs = nullptr;
    sqlite3_file* m_file = nullptr;
};

} // namespace store
