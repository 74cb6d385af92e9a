/*
 * Wraps one file opened through SQLite's default file system layer. The constructor allocates the
 * layer's file object at the size the layer asks for and opens it, and the destructor closes and
 * frees it. Reads and writes go through the file's method table in chunks of 64 KiB. Every failing
 * call ends in fail(), which throws sql::Error naming the path and the step that failed.
 */
#include "vfsfile.h"

#include "sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <sqlite3.h>

namespace store {

VfsFile::VfsFile(const QString& path, int flags)
    : m_path(path)
    , m_vfs(sqlite3_vfs_find(nullptr))
{
    // A file name as SQLite hands it to the layer: followed by two more zero bytes.
    m_name = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    m_name.append('\0').append('\0');
    m_file = static_cast<sqlite3_file*>(std::calloc(1, std::size_t(m_vfs->szOsFile)));
    const int rc = m_vfs->xOpen(m_vfs, m_name.constData(), m_file, flags, nullptr);
    if (rc != SQLITE_OK) {
        // calloc left pMethods null, and a failed xOpen may or may not have set it, so xClose runs
        // only when the layer filled it in.
        if (m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        std::free(m_file);
        m_file = nullptr;
        fail(rc, QStringLiteral("open"));
    }
}

VfsFile::~VfsFile()
{
    if (!m_file)
        return;
    if (m_file->pMethods)
        m_file->pMethods->xClose(m_file);
    std::free(m_file);
}

void VfsFile::fail(int code, const QString& what) const
{
    throw sql::Error(
        code, QStringLiteral("%1\n%2\n(%3 failed)").arg(sql::describe(code), QDir::toNativeSeparators(m_path), what));
}

qint64 VfsFile::size()
{
    sqlite3_int64 bytes = 0;
    const int rc = m_file->pMethods->xFileSize(m_file, &bytes);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("size"));
    return bytes;
}

QByteArray VfsFile::readAll()
{
    return read(0, size());
}

QByteArray VfsFile::read(qint64 offset, qint64 length)
{
    // Clamped to what the file holds past offset: a 10-byte file read at 8 for 5 bytes gives 2
    // bytes, and an offset past the end gives an empty array.
    const qint64 total = std::max<qint64>(0, std::min(length, size() - offset));
    QByteArray bytes(total, Qt::Uninitialized);
    constexpr qint64 chunk = 1 << 16;
    for (qint64 at = 0; at < total; at += chunk) {
        // Each call moves at most 65536 bytes, so the count fits xRead's int; a 150000-byte read
        // makes calls of 65536, 65536 and 18928 bytes.
        const int n = int(std::min(chunk, total - at));
        const int rc = m_file->pMethods->xRead(m_file, bytes.data() + at, n, offset + at);
        // The size read a moment ago says the bytes are there: a short read is a failure to read.
        if (rc != SQLITE_OK)
            fail(rc, QStringLiteral("read"));
    }
    return bytes;
}

void VfsFile::write(const QByteArray& bytes, qint64 offset)
{
    constexpr qint64 chunk = 1 << 16;
    for (qint64 at = 0; at < bytes.size(); at += chunk) {
        const int n = int(std::min(chunk, bytes.size() - at));
        const int rc = m_file->pMethods->xWrite(m_file, bytes.constData() + at, n, offset + at);
        if (rc != SQLITE_OK)
            fail(rc, QStringLiteral("write"));
    }
}

void VfsFile::sync()
{
    const int rc = m_file->pMethods->xSync(m_file, SQLITE_SYNC_FULL);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("sync"));
}

} // namespace store
