#include "app/Backup.h"

#include "app/ServerChoice.h"
#include "common/FileSync.h"
#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/WriterQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QVersionNumber>

#include <filesystem>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Backup {

QString hostTag()
{
    QString host = QSysInfo::machineHostName();
    for (QChar& c : host)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('-')))
            c = QLatin1Char('-');
    return host.isEmpty() ? QStringLiteral("host") : host;
}

bool processRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#elif defined(Q_OS_WIN)
    // A process id that names no process cannot be opened ("invalid parameter").
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    const bool runs = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return runs;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

namespace {
// A lock whose owner ended on another machine is taken over after this long, and only when that owner no
// longer holds the file open (its native lock, or on Windows its open handle, refuses the removal).
constexpr int kStaleLockMs = 60 * 1000;
// How old a lock file without its owner's name must be before it is taken for a leftover.
constexpr int kNamelessLockMs = 5 * 1000;
// A temporary file of another machine not written for this long is a leftover of a backup cut short.
constexpr qint64 kLeftoverSecs = 3600;

// The temporary file of this workstation's backup: the day's name with this machine and process, so that
// two workstations never write the same file and a leftover tells whose it was.
QString temporaryFor(const QString& target)
{
    return QStringLiteral("%1.%2.%3.tmp").arg(target, hostTag()).arg(QCoreApplication::applicationPid());
}

// A backup cut short (the program killed, the power gone) leaves its temporary file and the journal
// SQLite keeps beside a snapshot being written. Called with the folder's lock held, so no other
// workstation is writing one now; still, a file is removed only when its process on this machine has
// ended, or when nothing has written it for an hour (one of another machine whose lock was taken over as
// stale may still be writing).
void removeLeftovers(const QString& dir)
{
    static const QRegularExpression owner(
        QStringLiteral(R"(\.(?:abs|dump)\.([A-Za-z0-9-]+)\.(\d+)\.tmp(?:-journal)?$)"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverSecs);
    const QString host = hostTag();
    const QFileInfoList left =
        QDir(dir).entryInfoList({QStringLiteral("dat_korvane20*.abs*.tmp"), QStringLiteral("dat_korvane20*.dump*.tmp"),
                                 QStringLiteral("dat_korvane20*.tmp-journal")},
                                QDir::Files);
    for (const QFileInfo& f : left) {
        bool cutShort = f.lastModified().toUTC() < before;
        const QRegularExpressionMatch m = owner.match(f.fileName());
        if (!cutShort && m.hasMatch() && m.captured(1) == host) {
            const qint64 pid = m.captured(2).toLongLong();
            cutShort = pid == QCoreApplication::applicationPid() || !processRuns(pid);
        }
        if (cutShort && QFile::remove(f.absoluteFilePath()))
            qCInfo(lcDb).noquote() << "removed the leftover backup file" << f.fileName();
    }
}

// QLockFile takes over a stale lock under a second lock beside it, "<lock>.rmlock"; a workstation killed
// in that moment leaves it behind. With the folder's lock held, one whose owner has ended is removed.
void removeStaleRemovalLock(const QString& appPath)
{
    const QString name = lockFileName(appPath) + QStringLiteral(".rmlock");
    if (!QFileInfo::exists(name))
        return;
    QLockFile removal(name);
    removal.setStaleLockTime(kStaleLockMs);
    if (removal.tryLock(0))
        removal.unlock();
}

// Takes the backup folder's lock, waiting up to waitMs while another workstation holds it. QLockFile
// creates the file exclusively (O_EXCL, CREATE_NEW: both hold on SMB and NFS shares), keeps it open while
// held, and takes over a lock whose process on this machine has ended. Null when it could not, with why
// in *why (and *busy set when another workstation held it all the while).
std::unique_ptr<QLockFile> lockFolder(const QString& appPath, int waitMs, QString* why, bool* busy)
{
    auto lock = std::make_unique<QLockFile>(lockFileName(appPath));
    lock->setStaleLockTime(kStaleLockMs);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lock->tryLock(0))
            return lock;
        if (lock->error() != QLockFile::LockFailedError) {
            *why = QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้").arg(lockFileName(appPath));
            return nullptr;
        }
        // A lock file that names no owner was left by a workstation ended between making the file and
        // writing its name into it (a live owner writes it at once): QLockFile would wait out its whole
        // stale time for it, so one a few seconds old is removed here.
        {
            qint64 ownerPid = 0;
            QString ownerHost;
            QString ownerProgram;
            const QFileInfo file(lockFileName(appPath));
            if (!lock->getLockInfo(&ownerPid, &ownerHost, &ownerProgram) && file.exists() &&
                file.lastModified().msecsTo(QDateTime::currentDateTime()) > kNamelessLockMs &&
                QFile::remove(file.absoluteFilePath())) {
                qCInfo(lcDb).noquote() << "removed a backup lock that named no owner";
                continue;
            }
        }
        if (waited.elapsed() >= waitMs)
            break;
        QThread::msleep(200);
    }
    qint64 pid = 0;
    QString host;
    QString program;
    // The name comes from a file any workstation writes: only the characters of a machine name are shown.
    if (!lock->getLockInfo(&pid, &host, &program))
        host.clear();
    host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    host.truncate(64);
    qCInfo(lcDb).noquote() << "the backup folder is locked by" << host << pid;
    *why = anotherWorkstationMessage(host);
    if (busy)
        *busy = true;
    return nullptr;
}

// What the live file's own check found after its snapshot failed.
enum class LiveCheck { Whole, Damaged, Unknown };

// Checks the live file itself: its integrity (quick_check) and this program's tables and settings row.
// Damaged only when the check ran and found it so (*why names the file); Unknown when it could not run
// (another workstation holding the file, say).
LiveCheck checkLive(const QString& databaseFile, QString* why)
{
    const QString damaged = Connection::notProgramDatabaseMessage(databaseFile);
    Connection live;
    if (!live.open(databaseFile)) {
        if (live.lastError() != damaged)
            return LiveCheck::Unknown;
        *why = damaged;
        return LiveCheck::Damaged;
    }
    QSqlQuery q(live.db());
    QStringList found;
    if (q.exec(QStringLiteral("PRAGMA quick_check")))
        while (q.next())
            found << q.value(0).toString();
    if (q.lastError().isValid()) {
        // SQLITE_CORRUPT, SQLITE_NOTADB: the check itself could not read the file.
        const QString code = q.lastError().nativeErrorCode();
        if (code != QLatin1String("11") && code != QLatin1String("26"))
            return LiveCheck::Unknown;
        found = QStringList{q.lastError().text()};
    }
    q = QSqlQuery();
    if (found.isEmpty())
        return LiveCheck::Unknown;
    if (found == QStringList{QStringLiteral("ok")}) {
        const std::optional<QStringList> missing = Schema::missingTables(live.db());
        if (!missing)
            return LiveCheck::Unknown;
        if (missing->isEmpty()) {
            QSqlQuery rows(live.db());
            if (!rows.exec(QStringLiteral("SELECT count(*) FROM vantosys")) || !rows.next())
                return LiveCheck::Unknown;
            if (rows.value(0).toInt() >= 1)
                return LiveCheck::Whole;
        }
        *why = damaged;
        return LiveCheck::Damaged;
    }
    qCWarning(lcDb).noquote() << "the live file" << databaseFile << "fails its check:" << found.first();
    *why = QStringLiteral("%1 (%2)").arg(damaged, found.first());
    return LiveCheck::Damaged;
}

// The message of a snapshot that failed: the live file named as damaged only when its own check says so.
QString snapshotFailure(const QString& databaseFile, const QString& failure)
{
    QString damaged;
    switch (checkLive(databaseFile, &damaged)) {
    case LiveCheck::Damaged:
        return damaged;
    case LiveCheck::Whole:
        return failure + QStringLiteral("\nแฟ้มฐานข้อมูลที่ใช้งานอยู่ตรวจแล้วไม่เสียหาย ใช้งานต่อได้ตามปกติ");
    case LiveCheck::Unknown:
        break;
    }
    return failure;
}

// Sets *error (when asked for) and returns false: the ending of every failed step.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Replaces the day's file with the checked temporary one in one step (POSIX and Windows alike).
bool renameIntoPlace(const QString& temp, const QString& target, const QString& dir, QString* error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (!ec) {
        if (!syncFolder(dir))
            qCWarning(lcDb).noquote() << "flushing the backup folder" << dir << "failed";
        return true;
    }
    QFile::remove(temp);
    return fail(error, QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้").arg(target));
}

// The exit backup of a server database: pg_dump into the temporary file, pg_restore --list reads it
// and finds every table's rows, and a full read of it succeeds.
bool dumpServer(const QString& databaseFile, const QString& temp, QString* error,
                const std::function<void(const QString& snapshot)>& beforeCheck)
{
    const Engine::ServerSetting setting = Engine::readServerFile(Engine::serverFileFor(databaseFile));
    if (!setting.error.isEmpty())
        return fail(error, setting.error);
    const QString server = Engine::describe(setting.conninfo);
    const QString dump = serverTool(QStringLiteral("pg_dump"));
    const QString restore = serverTool(QStringLiteral("pg_restore"));
    if (dump.isEmpty() || restore.isEmpty())
        return fail(error, QStringLiteral("เครื่องนี้ไม่มีโปรแกรม pg_dump จึงสำรองข้อมูลจากเครื่องนี้ไม่ได้\n"
                                          "ข้อมูลเก็บอยู่ที่เครื่องแม่ข่ายฐานข้อมูล %1 "
                                          "ให้ใช้การสำรองข้อมูลของเครื่องแม่ข่ายนั้น (แจ้งผู้ดูแลเครื่องแม่ข่าย)")
                               .arg(server));
    {
        // An empty or foreign database would otherwise replace a good backup.
        Connection live;
        if (!live.open(databaseFile))
            return fail(error, live.lastError());
        if (!Schema::isProgramDatabase(live.db()))
            return fail(error, ServerChoice::notProgramDatabaseMessage(server));
    }

    // A server that stops answering gives up as the program's own connection does.
    QString conninfo = setting.conninfo;
    if (!conninfo.contains(QLatin1String("connect_timeout")))
        conninfo += QStringLiteral(" connect_timeout=10");
    QString why;
    if (!runTool(dump,
                 {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file=") + temp,
                  QStringLiteral("--dbname=") + conninfo},
                 nullptr, &why))
        return fail(error, QStringLiteral("ไม่สามารถสำรองข้อมูลจากเครื่องแม่ข่าย %1 ได้ (%2)").arg(server, why));
    if (beforeCheck)
        beforeCheck(temp);
    QByteArray listing;
    bool ok = runTool(restore, {QStringLiteral("--list"), temp}, &listing, &why);
    if (ok) {
        const QStringList missing = tablesMissingFrom(listing);
        if (!missing.isEmpty()) {
            ok = false;
            why = QStringLiteral("ไม่มีตาราง %1").arg(missing.join(QStringLiteral(", ")));
        }
    }
    // The listing reads only the dump's table of contents: reading it through to its end also finds a
    // dump cut short or with damaged rows.
    if (ok)
        ok = runTool(restore, {QStringLiteral("--file=") + QProcess::nullDevice(), temp}, nullptr, &why);
    if (!ok)
        return fail(error, QStringLiteral("แฟ้มสำรองข้อมูลที่ได้ไม่สมบูรณ์ (%1)").arg(why));
    return true;
}

// The exit backup of the database file: VACUUM INTO the temporary file (a consistent snapshot while
// other workstations write), then its integrity and this program's tables and settings row checked.
bool snapshotFile(const QString& databaseFile, const QString& temp, QString* error,
                  const std::function<void(const QString& snapshot)>& beforeCheck)
{
    {
        Connection source;
        if (!source.open(databaseFile))
            return fail(error, source.lastError());
        // The snapshot takes its turn among the writers: a workstation writing in a tight loop would
        // otherwise keep its read lock out past the busy wait. Writers wait for it anyway, since none
        // can commit while it reads.
        WriterQueue::Place turn;
        WriterQueue::take(source.db(), &turn);
        QSqlQuery q(source.db());
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(temp);
        QString why;
        if (!Sql::exec(q, &why, "backup snapshot")) {
            q = QSqlQuery();
            source.close();
            return fail(error, snapshotFailure(databaseFile, QStringLiteral("ไม่สามารถสำรองข้อมูลได้ (%1)").arg(why)));
        }
    }
    if (beforeCheck)
        beforeCheck(temp);
    QString why;
    {
        Connection copy;
        if (!copy.open(temp)) {
            qCWarning(lcDb).noquote() << "the backup snapshot does not open:" << copy.lastError();
            why = QStringLiteral("เปิดแฟ้มที่ได้ไม่ได้");
        } else {
            QSqlQuery q(copy.db());
            const bool whole = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                               q.value(0).toString() == QLatin1String("ok");
            if (!whole)
                why = q.lastError().isValid() ? q.lastError().text() : q.value(0).toString();
            if (!whole && why.isEmpty())
                why = QStringLiteral("quick_check");
            // Any SQLite file passes the check: the snapshot must also be this program's database (an
            // empty or foreign live file would otherwise replace a good backup).
            if (whole && !Schema::isProgramDatabase(copy.db()))
                why = QStringLiteral("ไม่มีตารางหรือแถวตั้งค่าของโปรแกรมครบ");
        }
    }
    if (why.isEmpty())
        return true;
    return fail(error, snapshotFailure(databaseFile, QStringLiteral("แฟ้มสำรองข้อมูลที่ได้ไม่สมบูรณ์ (%1)").arg(why)));
}

} // namespace

QString folder(const QString& appPath)
{
    return dataFile(appPath, QStringLiteral("backup/"));
}

QString fileName(const QString& appPath, int dayOfMonth)
{
    return folder(appPath) + QStringLiteral("dat_korvane20%1.abs").arg(dayOfMonth);
}

QString dumpFileName(const QString& appPath, int dayOfMonth)
{
    return folder(appPath) + QStringLiteral("dat_korvane20%1.dump").arg(dayOfMonth);
}

QString fileNameFor(const QString& databaseFile, const QString& appPath, int dayOfMonth)
{
    return Engine::serverFileFor(databaseFile).isEmpty() ? fileName(appPath, dayOfMonth)
                                                         : dumpFileName(appPath, dayOfMonth);
}

QString serverTool(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // Debian and Ubuntu keep the client programs of each version in its own folder.
    QString best;
    QVersionNumber bestVersion;
    const QFileInfoList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& v : versions) {
        const QString program = v.absoluteFilePath() + QStringLiteral("/bin/") + name;
        const QVersionNumber number = QVersionNumber::fromString(v.fileName());
        if (QFileInfo(program).isExecutable() && (best.isEmpty() || number > bestVersion)) {
            best = program;
            bestVersion = number;
        }
    }
    return best;
}

bool runTool(const QString& program, const QStringList& arguments, QByteArray* out, QString* why,
             const std::function<void(const QByteArray& line)>& onLine)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // A workstation killed before the child set its death signal is found gone by getppid(): the child
    // then ends at once instead of writing a dump that no one will check or remove.
    const pid_t parent = ::getpid();
    p.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
    });
#endif
    p.start();
    constexpr int kLimitMs = 30 * 60 * 1000;
    QElapsedTimer running;
    running.start();
    bool ended = p.waitForStarted();
    if (ended && onLine) {
        // The output is handed on line by line as it comes: a full read of a large dump never sits whole
        // in memory.
        p.setReadChannel(QProcess::StandardOutput);
        while (p.state() != QProcess::NotRunning && running.elapsed() < kLimitMs) {
            p.waitForReadyRead(200);
            while (p.canReadLine())
                onLine(p.readLine());
        }
        ended = p.state() == QProcess::NotRunning || p.waitForFinished(0);
        while (p.canReadLine())
            onLine(p.readLine());
        if (p.bytesAvailable() > 0)
            onLine(p.readAll());
    } else if (ended) {
        ended = p.waitForFinished(kLimitMs);
    }
    if (!ended) {
        p.kill();
        p.waitForFinished();
        *why = p.errorString();
        qCWarning(lcDb).noquote() << QFileInfo(program).fileName() << "did not finish:" << *why;
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    const QString messages = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    qCWarning(lcDb).noquote() << QFileInfo(program).fileName() << "failed:" << messages;
    *why = messages.section(QLatin1Char('\n'), 0, 0);
    if (why->isEmpty())
        *why = QStringLiteral("exit %1").arg(p.exitCode());
    return false;
}

QStringList dumpedTables(const QByteArray& listing)
{
    static const QRegularExpression row(QStringLiteral(R"(^\d+;\s+\d+\s+\d+\s+TABLE DATA\s+\S+\s+(\S+)\s)"),
                                        QRegularExpression::MultilineOption);
    QStringList names;
    auto it = row.globalMatch(QString::fromUtf8(listing));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

QStringList tablesMissingFrom(const QByteArray& listing)
{
    const QStringList found = dumpedTables(listing);
    QStringList missing;
    for (const Schema::Table& t : Schema::tables())
        if (!found.contains(t.name))
            missing << t.name;
    return missing;
}

QString lockFileName(const QString& appPath)
{
    return folder(appPath) + QStringLiteral("dat_korvane20.lock");
}

QString anotherWorkstationMessage(const QString& host)
{
    const QString which = host.isEmpty() ? QString() : QStringLiteral(" (เครื่อง %1)").arg(host);
    return QStringLiteral("เครื่องอื่นกำลังสำรองข้อมูลของวันนี้อยู่%1 เครื่องนี้จึงไม่ได้สำรองซ้ำ "
                          "แฟ้มสำรองเดิมยังอยู่ครบ ...")
        .arg(which);
}

bool take(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error, bool* otherWorkstation)
{
    return takeChecked(databaseFile, appPath, dayOfMonth, error, {}, otherWorkstation);
}

bool takeChecked(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error,
                 const std::function<void(const QString& snapshot)>& beforeCheck, bool* otherWorkstation,
                 int lockWaitMs)
{
    if (otherWorkstation)
        *otherWorkstation = false;
    const QString dir = folder(appPath);
    if (!QDir().mkpath(dir))
        return fail(error, QStringLiteral("ไม่สามารถสร้างโฟลเดอร์ %1 ได้").arg(dir));
    // One workstation at a time writes into the folder; the lock is given back when this returns.
    QString why;
    const std::unique_ptr<QLockFile> lock = lockFolder(appPath, lockWaitMs, &why, otherWorkstation);
    if (!lock)
        return fail(error, why);
    removeLeftovers(dir);
    removeStaleRemovalLock(appPath);
    const QString target = fileNameFor(databaseFile, appPath, dayOfMonth);
    const QString temp = temporaryFor(target);
    QFile::remove(temp);
    const bool taken = Engine::serverFileFor(databaseFile).isEmpty()
                           ? snapshotFile(databaseFile, temp, error, beforeCheck)
                           : dumpServer(databaseFile, temp, error, beforeCheck);
    if (!taken) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        return false;
    }
    return renameIntoPlace(temp, target, dir, error);
}

} // namespace Backup
