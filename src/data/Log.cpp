/*
 * Copies messages of the korvane.* logging categories into a size-limited file and forwards each
 * message to the handler that was there before. startFile() opens the file and installs handler()
 * once; from then on Qt calls handler() on whichever thread logs. It copies what it needs from the
 * one shared FileSink, builds the line outside the lock, then locks again to turn the file over if
 * needed and write. stopFile() only closes the file: the handler stays installed and goes on
 * forwarding.
 */
#include "data/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

Q_LOGGING_CATEGORY(lcDb, "korvane.db")
Q_LOGGING_CATEGORY(lcApp, "korvane.app")

namespace {

QString baseName()
{
    return QStringLiteral("korvane.log");
}

struct FileSink {
    // Guards options, path, file and host. It is not recursive, so logging to a korvane.* category
    // while holding it would block in handler().
    QMutex mutex;
    Log::FileOptions options;
    QString path;
    QFile file;
    QString host;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

FileSink& sink()
{
    static FileSink s;
    return s;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// The server's reports add lines that repeat the values of the statement (DETAIL "Failing row
// contains (...)", LINE with the executed text, CONTEXT, QUERY): they are left out, and the rest of
// the message goes on one line.
QString oneLine(const QString& message)
{
    // "ERROR: a" and "HINT: b" on two lines become "ERROR: a | HINT: b"; a DETAIL line between
    // them would be dropped.
    QStringList kept;
    const QStringList lines = message.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("DETAIL:")) || line.startsWith(QLatin1String("LINE ")) ||
            line.startsWith(QLatin1String("CONTEXT:")) || line.startsWith(QLatin1String("QUERY:")) ||
            line.startsWith(QLatin1Char('^')))
            continue;
        kept.append(line);
    }
    return kept.join(QLatin1String(" | "));
}

// Moves korvane.log to .1, .1 to .2, ... and removes the one past `keep`. Called with the mutex held.
void turnOver(FileSink& s)
{
    s.file.close();
    const int keep = std::max(0, s.options.keep);
    // The oldest goes first and the renames run from the highest number down, because
    // QFile::rename() does not overwrite. With keep = 3, .3 is removed, .2 becomes .3, .1 becomes
    // .2 and the log becomes .1; with keep = 0 the log is deleted.
    QFile::remove(s.path + QStringLiteral(".%1").arg(keep));
    for (int i = keep - 1; i >= 1; --i)
        QFile::rename(s.path + QStringLiteral(".%1").arg(i), s.path + QStringLiteral(".%1").arg(i + 1));
    if (keep > 0)
        QFile::rename(s.path, s.path + QStringLiteral(".1"));
    else
        QFile::remove(s.path);
    s.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    FileSink& s = sink();
    const char* category = context.category ? context.category : "default";
    std::function<QString()> userOf;
    QString host;
    bool toFile = false;
    if (qstrncmp(category, "korvane.", 8) == 0) {
        QMutexLocker lock(&s.mutex);
        toFile = s.file.isOpen();
        userOf = s.options.user;
        host = s.host;
    }
    if (toFile) {
        // The user is asked outside the lock: the callback may itself log.
        const QString user = userOf ? userOf() : QString();
        // All six texts go in through one arg() call, so a "%1" inside the message or the user
        // name is not taken for a place marker.
        const QString line = QStringLiteral("%1 %2 [%3] %4 %5: %6\n")
                                 .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), host,
                                      user.isEmpty() ? QStringLiteral("-") : user, QString::fromLatin1(category),
                                      QString::fromLatin1(levelName(type)), oneLine(message));
        const QByteArray bytes = line.toUtf8();
        QMutexLocker lock(&s.mutex);
        // stopFile() may have closed the file while the line was being built.
        if (s.file.isOpen()) {
            // A line longer than maxBytes still goes into an empty file, instead of pushing that
            // empty file into the numbered ones.
            if (s.file.size() > 0 && s.file.size() + bytes.size() > s.options.maxBytes)
                turnOver(s);
            if (s.file.isOpen()) {
                s.file.write(bytes);
                // Handing over each line at once keeps it when a fatal message ends the process
                // right afterwards.
                s.file.flush();
            }
        }
    }
    if (s.previous)
        s.previous(type, context, message);
}

} // namespace

QString Log::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool Log::startFile(const FileOptions& options)
{
    FileSink& s = sink();
    {
        QMutexLocker lock(&s.mutex);
        s.file.close();
        s.path.clear();
        s.options = options;
        s.host = QSysInfo::machineHostName();
        if (s.host.isEmpty())
            s.host = QStringLiteral("-");
        // The host name as one word, so that every line splits the same way.
        s.host.replace(QLatin1Char(' '), QLatin1Char('_'));
        if (options.folder.isEmpty() || !QDir().mkpath(options.folder))
            return false;
        s.path = QDir(options.folder).filePath(baseName());
        s.file.setFileName(s.path);
        if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            s.path.clear();
            return false;
        }
        s.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A second install would return handler() itself as the previous one, and its forwarding call
    // would then never end.
    if (!s.installed) {
        s.previous = qInstallMessageHandler(handler);
        s.installed = true;
    }
    return true;
}

void Log::stopFile()
{
    FileSink& s = sink();
    QMutexLocker lock(&s.mutex);
    s.file.close();
    s.path.clear();
    s.options.user = nullptr;
}

QString Log::filePath()
{
    FileSink& s = sink();
    QMutexLocker lock(&s.mutex);
    return s.path;
}
