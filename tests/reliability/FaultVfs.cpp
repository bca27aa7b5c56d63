/*
 * Puts a layer between SQLite and the real file system that can make writing fail on demand.
 * install() registers it as the default VFS, so connections opened later without naming another
 * one go through it. set() chooses the fault and refused() tells how many calls it has turned
 * away. The fault is one global value read at each call, so it also strikes files that are already
 * open. Everything else is passed on to the real file system.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace FaultVfs {
namespace {

// Atomic, so that a test can switch the fault while another thread is writing.
std::atomic<Fault> g_fault{Fault::None};
std::atomic<int> g_refused{0};
// Also marks the layer as installed: null means that it is not.
sqlite3_vfs* g_real = nullptr;
// SQLite keeps the pointer it is given at registration, so this must live as long as the program.
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// Our file: the header SQLite sees, followed by the real file system's own file object.
struct File {
    // Has to stay the first member: SQLite passes a pointer to it, and real() casts that pointer
    // back to File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

int xClose(sqlite3_file* f)
{
    sqlite3_file* r = real(f);
    // The real file may have no methods if it was never opened, and then there is nothing to
    // close.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    const Fault fault = g_fault.load();
    if (fault != Fault::None) {
        // Nothing reaches the real file, not even part of the data. Both faults refuse writes and
        // differ only in the code returned.
        ++g_refused;
        return fault == Fault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    // Only IoError stops this call and xSync: a full disk can still shorten a file and flush what
    // it holds.
    if (g_fault.load() == Fault::IoError) {
        ++g_refused;
        return SQLITE_IOERR_TRUNCATE;
    }
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    if (g_fault.load() == Fault::IoError) {
        ++g_refused;
        return SQLITE_IOERR_FSYNC;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The shared memory used in WAL mode is passed straight on, so faults neither touch it nor count
// there.
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
// No memory-mapped reads, so that every page goes through xRead/xWrite.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*)
{
    // xFetch never hands out a page, so there is nothing to give back.
    return SQLITE_OK;
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // The real file object lies directly behind ours in the block SQLite allocates; install() asks
    // for enough room for both.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite closes a file whose methods are set even if opening it failed. Ours are therefore set
    // exactly when the real ones are, so that xClose reaches the real file when it must.
    f->pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    // The real VFS is given its own pointer, not ours, here and in the calls like it.
    return g_real->xDelete(g_real, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}

} // namespace

bool install()
{
    // A second call must not go on: the default VFS would then be this layer, and it would end up
    // calling itself.
    if (g_real)
        return true;
    // The built-in VFS is registered during initialization, so the search below needs it done
    // first.
    sqlite3_initialize();
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base)
        return false;
    g_real = base;
    std::memcpy(&g_vfs, base, sizeof(g_vfs));
    g_vfs.zName = "korvane-fault";
    g_vfs.pNext = nullptr;
    // Room for both objects in one block. With 64-bit pointers File takes 16 bytes, so a real size
    // of 120 would give 136.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    // The rest (randomness, sleep, time, dynamic loading, system calls) are the real one's, copied above.

    g_methods = sqlite3_io_methods{};
    // Version 3 tells SQLite that the shared memory methods (from 2) and xFetch and xUnfetch (from
    // 3) are present.
    g_methods.iVersion = 3;
    g_methods.xClose = xClose;
    g_methods.xRead = xRead;
    g_methods.xWrite = xWrite;
    g_methods.xTruncate = xTruncate;
    g_methods.xSync = xSync;
    g_methods.xFileSize = xFileSize;
    g_methods.xLock = xLock;
    g_methods.xUnlock = xUnlock;
    g_methods.xCheckReservedLock = xCheckReservedLock;
    g_methods.xFileControl = xFileControl;
    g_methods.xSectorSize = xSectorSize;
    g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
    g_methods.xShmMap = xShmMap;
    g_methods.xShmLock = xShmLock;
    g_methods.xShmBarrier = xShmBarrier;
    g_methods.xShmUnmap = xShmUnmap;
    g_methods.xFetch = xFetch;
    g_methods.xUnfetch = xUnfetch;
    // The 1 makes this the default VFS. On failure g_real is cleared again, so a later call can
    // retry.
    if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK) {
        g_real = nullptr;
        return false;
    }
    return true;
}

void set(Fault fault)
{
    // Zeroed before the fault takes effect, so no refusal under the new fault is lost. Going back
    // to None clears the count too, so read refused() first.
    g_refused = 0;
    g_fault = fault;
}

int refused()
{
    return g_refused.load();
}

} // namespace FaultVfs
