#include "app/Backup.h"

#include "app/ServerChoice.h"
#include "common/FileSync.h"
#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVersionNumber>

#include <filesystem>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace Backup {

namespace {
// A backup cut short (the program killed, the power gone) leaves its temporary file. Those of other days
// are removed once they are an hour old: by then no backup of another workstation is still writing one.
void removeLeftovers(const QString& dir)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList left = QDir(dir).entryInfoList(
        {QStringLiteral("dat_korvane20*.abs.tmp"), QStringLiteral("dat_korvane20*.dump.tmp")}, QDir::Files);
    for (const QFileInfo& f : left)
        if (f.lastModified().toUTC() < before)
            QFile::remove(f.absoluteFilePath());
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
    if (error)
        *error = QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้").arg(target);
    return false;
}

// Runs a PostgreSQL client program with its arguments as a list (no shell): true when it ended with
// 0; its output in *out, its messages (logged) in *why. A workstation killed meanwhile takes it along.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* out, QString* why)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    p.start();
    constexpr int kLimitMs = 30 * 60 * 1000;
    if (!p.waitForStarted() || !p.waitForFinished(kLimitMs)) {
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

// The tables whose rows a custom-format dump holds, read from pg_restore --list.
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

// The exit backup of a server database: pg_dump into the temporary file, pg_restore --list reads it
// and finds every table's rows, a full read of it succeeds, and only then it replaces the day's dump.
bool takeDump(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error,
              const std::function<void(const QString& snapshot)>& beforeCheck)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const Engine::ServerSetting setting = Engine::readServerFile(Engine::serverFileFor(databaseFile));
    if (!setting.error.isEmpty())
        return fail(setting.error);
    const QString server = Engine::describe(setting.conninfo);
    const QString dump = serverTool(QStringLiteral("pg_dump"));
    const QString restore = serverTool(QStringLiteral("pg_restore"));
    if (dump.isEmpty() || restore.isEmpty())
        return fail(QStringLiteral("เครื่องนี้ไม่มีโปรแกรม pg_dump จึงสำรองข้อมูลจากเครื่องนี้ไม่ได้\n"
                                   "ข้อมูลเก็บอยู่ที่เครื่องแม่ข่ายฐานข้อมูล %1 "
                                   "ให้ใช้การสำรองข้อมูลของเครื่องแม่ข่ายนั้น (แจ้งผู้ดูแลเครื่องแม่ข่าย)")
                        .arg(server));

    const QString dir = folder(appPath);
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("ไม่สามารถสร้างโฟลเดอร์ %1 ได้").arg(dir));
    const QString target = dumpFileName(appPath, dayOfMonth);
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    removeLeftovers(dir);
    {
        // An empty or foreign database would otherwise replace a good backup.
        Connection live;
        if (!live.open(databaseFile))
            return fail(live.lastError());
        if (!Schema::isProgramDatabase(live.db()))
            return fail(ServerChoice::notProgramDatabaseMessage(server));
    }

    // A server that stops answering gives up as the program's own connection does.
    QString conninfo = setting.conninfo;
    if (!conninfo.contains(QLatin1String("connect_timeout")))
        conninfo += QStringLiteral(" connect_timeout=10");
    QString why;
    if (!runTool(dump,
                 {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file=") + temp,
                  QStringLiteral("--dbname=") + conninfo},
                 nullptr, &why)) {
        QFile::remove(temp);
        return fail(QStringLiteral("ไม่สามารถสำรองข้อมูลจากเครื่องแม่ข่าย %1 ได้ (%2)").arg(server, why));
    }
    if (beforeCheck)
        beforeCheck(temp);
    QByteArray listing;
    bool ok = runTool(restore, {QStringLiteral("--list"), temp}, &listing, &why);
    if (ok) {
        const QStringList found = dumpedTables(listing);
        QStringList missing;
        for (const Schema::Table& t : Schema::tables())
            if (!found.contains(t.name))
                missing << t.name;
        if (!missing.isEmpty()) {
            ok = false;
            why = QStringLiteral("ไม่มีตาราง %1").arg(missing.join(QStringLiteral(", ")));
        }
    }
    // The listing reads only the dump's table of contents: reading it through to its end also finds a
    // dump cut short or with damaged rows.
    if (ok)
        ok = runTool(restore, {QStringLiteral("--file=") + QProcess::nullDevice(), temp}, nullptr, &why);
    if (!ok) {
        QFile::remove(temp);
        return fail(QStringLiteral("แฟ้มสำรองข้อมูลที่ได้ไม่สมบูรณ์ (%1)").arg(why));
    }
    return renameIntoPlace(temp, target, dir, error);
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

bool take(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error)
{
    return takeChecked(databaseFile, appPath, dayOfMonth, error, {});
}

bool takeChecked(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error,
                 const std::function<void(const QString& snapshot)>& beforeCheck)
{
    if (!Engine::serverFileFor(databaseFile).isEmpty())
        return takeDump(databaseFile, appPath, dayOfMonth, error, beforeCheck);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString dir = folder(appPath);
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("ไม่สามารถสร้างโฟลเดอร์ %1 ได้").arg(dir));
    const QString target = fileName(appPath, dayOfMonth);
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    removeLeftovers(dir);

    {
        Connection source;
        if (!source.open(databaseFile))
            return fail(source.lastError());
        QSqlQuery q(source.db());
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(temp);
        QString why;
        if (!Sql::exec(q, &why, "backup snapshot")) {
            q = QSqlQuery();
            QFile::remove(temp);
            return fail(QStringLiteral("ไม่สามารถสำรองข้อมูลได้ (%1)").arg(why));
        }
    }
    if (beforeCheck)
        beforeCheck(temp);
    {
        Connection copy;
        bool ok = copy.open(temp);
        QString why = copy.lastError();
        if (ok) {
            QSqlQuery q(copy.db());
            ok = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                 q.value(0).toString() == QLatin1String("ok");
            if (!ok)
                why = q.lastError().isValid() ? q.lastError().text() : q.value(0).toString();
            // Any SQLite file passes the check: the snapshot must also be this program's database (an
            // empty or foreign live file would otherwise replace a good backup).
            if (ok && !Schema::isProgramDatabase(copy.db())) {
                ok = false;
                why = Connection::notProgramDatabaseMessage(databaseFile);
            }
        }
        if (!ok) {
            copy.close();
            QFile::remove(temp);
            return fail(QStringLiteral("แฟ้มสำรองข้อมูลที่ได้ไม่สมบูรณ์ (%1)").arg(why));
        }
    }
    return renameIntoPlace(temp, target, dir, error);
}

} // namespace Backup
