#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

// The one logging category of the data layer: every failed statement is recorded here with the engine's
// own text and what the statement was for. Bound values are never logged (they may hold a password).
Q_DECLARE_LOGGING_CATEGORY(lcDb)
// The program's own steps: start, login and logout (the account name, never a password).
Q_DECLARE_LOGGING_CATEGORY(lcApp)

// The log file: every message of a korvane.* category goes, besides the console, to korvane.log in a
// folder of the user's own, one line each with the time, the workstation and the user. At about
// maxBytes the file moves to korvane.log.1 (the older ones to .2, .3, ...) and the oldest beyond
// `keep` is removed.
namespace Log {

struct FileOptions {
    QString folder;                // created when missing
    qint64 maxBytes = 1024 * 1024; // size at which the file is turned over
    int keep = 3;                  // older files kept beside korvane.log
    std::function<QString()> user; // the logged-in user, empty when nobody is
};

// The folder the program's log goes to: the user's application data folder.
QString defaultFolder();
// Starts (or restarts in another folder) writing the log file; false when the folder cannot be written,
// and the log then goes to the console alone.
bool startFile(const FileOptions& options);
// Stops writing the file; messages go to the console alone.
void stopFile();
// The file being written, empty when none.
QString filePath();

} // namespace Log
