#include "data/WriterQueue.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"

#include <QFile>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace WriterQueue {

namespace {

using Clock = std::chrono::steady_clock;

// The lock file's layout: the next ticket as 8 bytes at offset 0 (read and written only under the guard
// byte's lock), the guard byte, then one byte per place in the queue, locked by its ticket's holder
// from drawing the ticket until the write has ended.
constexpr qint64 kGuard = 1024;
constexpr qint64 kSlots = 1024;
constexpr qint64 kFirstSlot = 2048;

std::atomic<int> g_waitMs{60000};

#ifndef Q_OS_WIN
// The fcntl description of a lock of the one byte at offset.
struct flock oneByte(short type, qint64 offset)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    return fl;
}
#endif

// A small portable wrapper of one open lock file and exclusive locks on single bytes of it.
class LockFile final {
public:
    explicit LockFile(const QString& path)
    {
#ifdef Q_OS_WIN
        m_h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
#endif
    }
    ~LockFile()
    {
#ifdef Q_OS_WIN
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
#else
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool isOpen() const
    {
#ifdef Q_OS_WIN
        return m_h != INVALID_HANDLE_VALUE;
#else
        return m_fd >= 0;
#endif
    }

    // Takes the byte's lock if nobody holds it; never waits.
    bool tryLock(qint64 offset)
    {
#ifdef Q_OS_WIN
        OVERLAPPED ov{};
        ov.Offset = static_cast<DWORD>(offset & 0xffffffff);
        ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
        return LockFileEx(m_h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov) != 0;
#else
        struct flock fl = oneByte(F_WRLCK, offset);
        int rc = 0;
        do
            rc = ::fcntl(m_fd, F_SETLK, &fl);
        while (rc != 0 && errno == EINTR);
        return rc == 0;
#endif
    }

    void unlock(qint64 offset)
    {
#ifdef Q_OS_WIN
        UnlockFile(m_h, static_cast<DWORD>(offset & 0xffffffff), static_cast<DWORD>(offset >> 32), 1, 0);
#else
        struct flock fl = oneByte(F_UNLCK, offset);
        ::fcntl(m_fd, F_SETLK, &fl);
#endif
    }

    // Whether another process holds the byte's lock.
    bool isHeldElsewhere(qint64 offset)
    {
#ifdef Q_OS_WIN
        if (!tryLock(offset))
            return true;
        unlock(offset);
        return false;
#else
        struct flock fl = oneByte(F_WRLCK, offset);
        if (::fcntl(m_fd, F_GETLK, &fl) != 0)
            return false;
        return fl.l_type != F_UNLCK;
#endif
    }

    quint64 readCounter()
    {
        unsigned char b[8] = {};
#ifdef Q_OS_WIN
        OVERLAPPED ov{};
        DWORD got = 0;
        ReadFile(m_h, b, sizeof b, &got, &ov);
#else
        if (::pread(m_fd, b, sizeof b, 0) != static_cast<ssize_t>(sizeof b))
            return 0;
#endif
        quint64 v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | b[i];
        return v;
    }

    void writeCounter(quint64 v)
    {
        unsigned char b[8];
        for (unsigned char& c : b) {
            c = static_cast<unsigned char>(v & 0xff);
            v >>= 8;
        }
#ifdef Q_OS_WIN
        OVERLAPPED ov{};
        DWORD put = 0;
        WriteFile(m_h, b, sizeof b, &put, &ov);
#else
        [[maybe_unused]] const ssize_t put = ::pwrite(m_fd, b, sizeof b, 0);
#endif
    }

private:
#ifdef Q_OS_WIN
    HANDLE m_h = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

// One database file's queue in this process. OS locks belong to the process (fcntl) or to the open file
// (LockFileEx), so the process's connections take their turns one after another through `turn` and the
// file stays open for the process's life: closing a descriptor would drop every fcntl lock of the file.
struct FileQueue {
    explicit FileQueue(const QString& path) : file(path) {}
    LockFile file;
    std::recursive_timed_mutex turn;
    int depth = 0;    // under turn: how deep the holding thread's writes are nested
    qint64 slot = -1; // under turn: the byte locked for the holder's ticket
};

FileQueue* queueFor(const QString& lockPath)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<FileQueue>> queues;
    static QSet<QString> warned;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = queues.find(lockPath);
    if (it == queues.end()) {
        auto q = std::make_unique<FileQueue>(lockPath);
        if (!q->file.isOpen()) {
            // A folder that can be read only: the writes will say so themselves.
            if (!warned.contains(lockPath)) {
                warned.insert(lockPath);
                qCWarning(lcDb).noquote() << "the writers' queue file" << lockPath
                                          << "cannot be opened: writers wait on the file's busy timeout";
            }
            return nullptr;
        }
        it = queues.emplace(lockPath, std::move(q)).first;
    }
    return it->second.get();
}

void pause()
{
    QThread::usleep(500);
}

bool lockBy(LockFile& file, qint64 offset, Clock::time_point deadline)
{
    while (!file.tryLock(offset)) {
        if (Clock::now() >= deadline)
            return false;
        pause();
    }
    return true;
}

} // namespace

struct Place::State {
    FileQueue* queue = nullptr;
};

Place::Place() = default;
Place::~Place()
{
    release();
}
Place::Place(Place&& other) noexcept = default;
Place& Place::operator=(Place&& other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
    }
    return *this;
}

bool Place::held() const
{
    return m_state && m_state->queue;
}

void Place::release()
{
    if (!held())
        return;
    FileQueue* q = m_state->queue;
    m_state.reset();
    if (--q->depth == 0) {
        q->file.unlock(q->slot);
        q->slot = -1;
    }
    q->turn.unlock();
}

int waitMs()
{
    return g_waitMs.load();
}

void setWaitMs(int ms)
{
    g_waitMs = ms;
}

QString lockFilePath(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".writers");
}

Outcome take(const QSqlDatabase& db, Place* place)
{
    place->release();
    if (Engine::isServer(db))
        return Outcome::NotQueued;
    sqlite3* h = Connection::handleOf(db);
    const char* name = h ? sqlite3_db_filename(h, "main") : nullptr;
    if (!name || !*name)
        return Outcome::NotQueued;
#ifdef Q_OS_WIN
    // SQLite names its files in UTF-8; decodeName would read the ANSI code page here.
    FileQueue* q = queueFor(lockFilePath(QString::fromUtf8(name)));
#else
    FileQueue* q = queueFor(lockFilePath(QFile::decodeName(name)));
#endif
    if (!q)
        return Outcome::NotQueued;

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs());
    if (!q->turn.try_lock_until(deadline))
        return Outcome::TimedOut;
    if (q->depth > 0) {
        ++q->depth;
    } else {
        // Draw a ticket and lock its byte in one step under the guard, so that the next writer never
        // finds this writer's byte free before it was locked.
        if (!lockBy(q->file, kGuard, deadline)) {
            q->turn.unlock();
            return Outcome::TimedOut;
        }
        const quint64 ticket = q->file.readCounter();
        q->file.writeCounter(ticket + 1);
        const qint64 mine = kFirstSlot + static_cast<qint64>(ticket % kSlots);
        const qint64 before = kFirstSlot + static_cast<qint64>((ticket + kSlots - 1) % kSlots);
        const bool locked = lockBy(q->file, mine, deadline);
        q->file.unlock(kGuard);
        if (!locked) {
            q->turn.unlock();
            return Outcome::TimedOut;
        }
        // The writer before ends (or its process goes): its byte is free.
        while (q->file.isHeldElsewhere(before)) {
            if (Clock::now() >= deadline) {
                q->file.unlock(mine);
                q->turn.unlock();
                return Outcome::TimedOut;
            }
            pause();
        }
        q->depth = 1;
        q->slot = mine;
    }
    Place taken;
    taken.m_state = std::make_unique<Place::State>();
    taken.m_state->queue = q;
    *place = std::move(taken);
    return Outcome::Taken;
}

} // namespace WriterQueue
