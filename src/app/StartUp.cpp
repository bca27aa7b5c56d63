#include "app/StartUp.h"

#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace StartUp {

QString appPathFileName()
{
    return QStringLiteral("app_path.txt");
}

bool readAppPath(const QString& workingFolder, QString* appPath, QString* error)
{
    QFile f(QDir(workingFolder).filePath(appPathFileName()));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("ไม่สามารถอ่านแฟ้ม %1 ได้ (%2)").arg(f.fileName(), f.errorString());
        return false;
    }
    *appPath = QString::fromUtf8(f.readAll());
    return true;
}

bool writeAppPath(const QString& workingFolder, const QString& appPath, QString* error)
{
    QSaveFile f(QDir(workingFolder).filePath(appPathFileName()));
    if (!f.open(QIODevice::WriteOnly) || f.write(appPath.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("ไม่สามารถบันทึกแฟ้ม %1 ได้ (%2)").arg(f.fileName(), f.errorString());
        return false;
    }
    return true;
}

bool loadSession(const QString& workingFolder, AppSession& session, QString* error)
{
    QString path;
    if (!readAppPath(workingFolder, &path, error))
        return false;
    session.AppPath = path;
    session.DatabaseFile = path + databaseFileName();
    Connection c;
    if (!c.open(session.DatabaseFile)) {
        if (error)
            *error = c.lastError();
        return false;
    }
    return Settings::loadIntoSession(c.db(), session, error);
}

} // namespace StartUp
