#include "app/Backup.h"

#include "common/FileSync.h"
#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Log.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>

namespace Backup {

namespace {
// A backup cut short (the program killed, the power gone) leaves its temporary file. Those of other days
// are removed once they are an hour old: by then no backup of another workstation is still writing one.
void removeLeftovers(const QString& dir)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList left = QDir(dir).entryInfoList({QStringLiteral("dat_korvane20*.abs.tmp")}, QDir::Files);
    for (const QFileInfo& f : left)
        if (f.lastModified().toUTC() < before)
            QFile::remove(f.absoluteFilePath());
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

bool take(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error)
{
    return takeChecked(databaseFile, appPath, dayOfMonth, error, {});
}

bool takeChecked(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error,
                 const std::function<void(const QString& snapshot)>& beforeCheck)
{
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
    // std::filesystem::rename replaces the day's file in one step on POSIX and on Windows.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (!ec) {
        if (!syncFolder(dir))
            qCWarning(lcDb).noquote() << "flushing the backup folder" << dir << "failed";
        return true;
    }
    QFile::remove(temp);
    return fail(QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้").arg(target));
}

} // namespace Backup
