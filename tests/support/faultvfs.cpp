#include "faultvfs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <array>
#include <cstdlib>
#include <optional>
#include <sqlite3.h>

namespace {

struct FileState
{
    bool durableExists = false;
    QByteArray durableContent;
};

struct State
{
    sqlite3_vfs* underlying = nullptr;
    sqlite3_vfs vfs{};

    // Failing the nth call of a kind.
    std::array<int, 4> counts{};
    int failKind = -1;
    int failNth = 0;
    int failCode = 0;
    bool failPersistent = false;

    // Power loss.
    int changes = 0;
    int lossAt = 0;
    bool dead = false;
    QMap<QString, FileState> files; // every file touched since the power loss was armed

    bool struck = false;
    bool readOnlyStores = false;
    bool noJournals = false;
};

State& state()
{
    static State s;
    return s;
}

struct FaultFile
{
    sqlite3_file base;
    sqlite3_file* real;
    QString* path;    // null for SQLite's nameless temporary files
    bool syncsFolder; // a journal created now: its first sync also syncs the folder, as the unix layer does
};

const int defaultCodes[] = {SQLITE_IOERR_READ, SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC, SQLITE_BUSY};

// Whether the call of this kind fails now.
int fault(FaultVfs::Op op)
{
    State& s = state();
    if (s.dead)
        return SQLITE_IOERR;
    const int kind = int(op);
    const int n = ++s.counts[std::size_t(kind)];
    if (kind == s.failKind && (n == s.failNth || (s.failPersistent && n > s.failNth))) {
        s.struck = true;
        return s.failCode;
    }
    return SQLITE_OK;
}

// Whether a call that changes a file goes through: the power goes at the chosen one.
bool mayChange()
{
    State& s = state();
    if (s.dead)
        return false;
    ++s.changes;
    if (s.lossAt > 0 && s.changes >= s.lossAt) {
        s.dead = true;
        s.struck = true;
        return false;
    }
    return true;
}

bool tracking()
{
    return state().lossAt > 0;
}

QByteArray readThrough(sqlite3_file* file)
{
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        qFatal("cannot size a file while tracking it");
    QByteArray bytes(size, Qt::Uninitialized);
    if (size > 0 && file->pMethods->xRead(file, bytes.data(), int(size), 0) != SQLITE_OK)
        qFatal("cannot read a file while tracking it");
    return bytes;
}

// The content of a file on disk, read through the layer below so that no descriptor of a locked file
// is closed behind SQLite's back.
std::optional<QByteArray> contentOf(const QString& path)
{
    State& s = state();
    int exists = 0;
    const QByteArray name = QFile::encodeName(path) + QByteArray("\0\0", 2);
    s.underlying->xAccess(s.underlying, name.constData(), SQLITE_ACCESS_EXISTS, &exists);
    if (!exists)
        return std::nullopt;
    auto* file = static_cast<sqlite3_file*>(calloc(1, std::size_t(s.underlying->szOsFile)));
    int flags = 0;
    if (s.underlying->xOpen(s.underlying, name.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) !=
        SQLITE_OK)
        qFatal("cannot open %s to track it", qPrintable(path));
    const QByteArray bytes = readThrough(file);
    file->pMethods->xClose(file);
    free(file);
    return bytes;
}

// Notes how a file stands on disk the first time it is touched: as the disk holds it for good.
void track(const QString& path)
{
    State& s = state();
    if (!tracking() || s.files.contains(path))
        return;
    const std::optional<QByteArray> content = contentOf(path);
    s.files.insert(path, FileState{content.has_value(), content.value_or(QByteArray())});
}

// A sync of the folder: what it holds now, it holds for good.
void syncFolder()
{
    State& s = state();
    for (auto it = s.files.begin(); it != s.files.end(); ++it) {
        const bool exists = QFileInfo::exists(it.key());
        if (exists && !it->durableExists)
            it->durableContent.clear(); // the entry is durable; its content only once the file is synced
        it->durableExists = exists;
    }
}

FaultFile* self(sqlite3_file* file)
{
    return reinterpret_cast<FaultFile*>(file);
}

int xClose(sqlite3_file* file)
{
    FaultFile* f = self(file);
    const int rc = f->real->pMethods->xClose(f->real);
    delete f->path;
    f->path = nullptr;
    return rc;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = fault(FaultVfs::Op::Read))
        return rc;
    return self(file)->real->pMethods->xRead(self(file)->real, buffer, amount, offset);
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (!mayChange())
        return SQLITE_IOERR_WRITE;
    if (const int rc = fault(FaultVfs::Op::Write))
        return rc;
    return self(file)->real->pMethods->xWrite(self(file)->real, buffer, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (!mayChange())
        return SQLITE_IOERR_TRUNCATE;
    if (const int rc = fault(FaultVfs::Op::Write))
        return rc == SQLITE_IOERR_WRITE ? SQLITE_IOERR_TRUNCATE : rc;
    return self(file)->real->pMethods->xTruncate(self(file)->real, size);
}

int xSync(sqlite3_file* file, int flags)
{
    if (!mayChange())
        return SQLITE_IOERR_FSYNC;
    if (const int rc = fault(FaultVfs::Op::Sync))
        return rc;
    FaultFile* f = self(file);
    const int rc = f->real->pMethods->xSync(f->real, flags);
    if (rc == SQLITE_OK && tracking() && f->path) {
        state().files[*f->path].durableContent = readThrough(f->real);
        if (f->syncsFolder) {
            syncFolder();
            state().files[*f->path].durableContent = readThrough(f->real);
        }
    }
    f->syncsFolder = false;
    return rc;
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    if (state().dead)
        return SQLITE_IOERR_FSTAT;
    return self(file)->real->pMethods->xFileSize(self(file)->real, size);
}

int xLock(sqlite3_file* file, int level)
{
    if (const int rc = fault(FaultVfs::Op::Lock))
        return rc;
    return self(file)->real->pMethods->xLock(self(file)->real, level);
}

int xUnlock(sqlite3_file* file, int level)
{
    return self(file)->real->pMethods->xUnlock(self(file)->real, level);
}

int xCheckReservedLock(sqlite3_file* file, int* out)
{
    if (state().dead)
        return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return self(file)->real->pMethods->xCheckReservedLock(self(file)->real, out);
}

int xFileControl(sqlite3_file* file, int op, void* arg)
{
    return self(file)->real->pMethods->xFileControl(self(file)->real, op, arg);
}

int xSectorSize(sqlite3_file* file)
{
    return self(file)->real->pMethods->xSectorSize(self(file)->real);
}

int xDeviceCharacteristics(sqlite3_file* file)
{
    return self(file)->real->pMethods->xDeviceCharacteristics(self(file)->real);
}

// Version 1: no shared memory (no WAL) and no memory-mapped pages, which the store never uses.
const sqlite3_io_methods methods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    State& s = state();
    auto* f = reinterpret_cast<FaultFile*>(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->path = nullptr;
    if (s.dead)
        return SQLITE_CANTOPEN;
    const int type = flags & 0x0FFFFF00;
    const bool journal = type & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
    if (name && s.noJournals && (type & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE))
        return SQLITE_READONLY_DIRECTORY;
    if (name && s.readOnlyStores && (type & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    QString path;
    if (name && !(flags & SQLITE_OPEN_DELETEONCLOSE)) {
        path = QDir::cleanPath(QFile::decodeName(name));
        track(path);
    }
    const bool existed = !path.isEmpty() && QFileInfo::exists(path);
    const int rc = s.underlying->xOpen(s.underlying, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    if (!path.isEmpty())
        f->path = new QString(path);
    f->syncsFolder = journal && (flags & SQLITE_OPEN_CREATE) && !existed;
    f->base.pMethods = &methods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    State& s = state();
    if (!mayChange())
        return SQLITE_IOERR_DELETE;
    const QString path = QDir::cleanPath(QFile::decodeName(name));
    track(path);
    const int rc = s.underlying->xDelete(s.underlying, name, syncDir);
    if (rc == SQLITE_OK && syncDir && tracking())
        syncFolder();
    return rc;
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    State& s = state();
    if (s.dead)
        return SQLITE_IOERR_ACCESS;
    return s.underlying->xAccess(s.underlying, name, flags, out);
}

} // namespace

FaultVfs::FaultVfs()
{
    State& s = state();
    sqlite3_initialize();
    s = State{};
    s.underlying = sqlite3_vfs_find(nullptr);
    s.vfs = *s.underlying;
    s.vfs.iVersion = 1;
    s.vfs.zName = "quorlan-faults";
    s.vfs.szOsFile = int(sizeof(FaultFile)) + s.underlying->szOsFile;
    s.vfs.xOpen = xOpen;
    s.vfs.xDelete = xDelete;
    s.vfs.xAccess = xAccess;
    sqlite3_vfs_register(&s.vfs, 1);
}

FaultVfs::~FaultVfs()
{
    State& s = state();
    sqlite3_vfs_unregister(&s.vfs);
    sqlite3_vfs_register(s.underlying, 1);
}

void FaultVfs::failAt(Op op, int nth, int code, bool persistent)
{
    disarm();
    State& s = state();
    s.failKind = int(op);
    s.failNth = nth;
    s.failCode = code ? code : defaultCodes[int(op)];
    s.failPersistent = persistent;
}

void FaultVfs::powerLossAt(int nth)
{
    disarm();
    state().lossAt = nth;
}

void FaultVfs::disarm()
{
    State& s = state();
    s.counts = {};
    s.failKind = -1;
    s.failNth = 0;
    s.failPersistent = false;
    s.changes = 0;
    s.lossAt = 0;
    s.dead = false;
    s.struck = false;
    s.files.clear();
}

bool FaultVfs::struck() const
{
    return state().struck;
}

int FaultVfs::calls(Op op) const
{
    return state().counts[std::size_t(op)];
}

int FaultVfs::changes() const
{
    return state().changes;
}

void FaultVfs::restoreAfterPowerLoss()
{
    State& s = state();
    for (auto it = s.files.cbegin(); it != s.files.cend(); ++it) {
        if (!it->durableExists) {
            QFile::remove(it.key());
            continue;
        }
        QFile file(it.key());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(it->durableContent) != it->durableContent.size())
            qFatal("cannot put %s back as the disk held it", qPrintable(it.key()));
    }
    disarm();
}

void FaultVfs::openStoresReadOnly(bool on)
{
    state().readOnlyStores = on;
}

void FaultVfs::refuseJournals(bool on)
{
    state().noJournals = on;
}
