/*
 * Turns the text of app_path.txt into an opened and checked database, and fills the session from
 * its settings row. loadSession reads the path and passes it to loadDataFolder, which opens a
 * connection of its own, checks that the tables are there and only then reads the settings. That
 * connection is local to the call.
 */
#include "app/StartUp.h"

#include "app/ServerChoice.h"
#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Schema.h"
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
    // The text goes to a temporary file that commit() renames over the old one; if opening or
    // writing fails, commit() is not reached and the old file stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(appPath.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("ไม่สามารถบันทึกแฟ้ม %1 ได้ (%2)").arg(f.fileName(), f.errorString());
        return false;
    }
    return true;
}

bool loadSession(const QString& workingFolder, AppSession& session, QString* error, bool* readOnly)
{
    QString path;
    if (!readAppPath(workingFolder, &path, error))
        return false;
    session.AppPath = path;
    // Joined as plain text, so the path must bring its own final separator: "/data" would run
    // straight into the file name.
    session.DatabaseFile = path + databaseFileName();
    return loadDataFolder(path, session, error, readOnly);
}

bool loadDataFolder(const QString& appPath, AppSession& session, QString* error, bool* readOnly)
{
    const QString file = appPath + databaseFileName();
    Connection c;
    if (!c.open(file)) {
        if (error)
            *error = c.lastError();
        return false;
    }
    const std::optional<QStringList> missing = Schema::missingTables(c.db());
    if (!missing || !missing->isEmpty()) {
        if (error)
            *error = c.isServer() ? ServerChoice::notProgramDatabaseMessage(c.serverName())
                                  : Connection::notProgramDatabaseMessage(file);
        return false;
    }
    // The settings go into a copy that replaces the session only after every step has succeeded,
    // so a failure half way leaves no mixture of two folders.
    AppSession read = session;
    if (!Settings::loadIntoSession(c.db(), read, error))
        return false;
    read.AppPath = appPath;
    read.DatabaseFile = file;
    session = read;
    if (readOnly)
        *readOnly = c.isReadOnly();
    return true;
}

} // namespace StartUp
