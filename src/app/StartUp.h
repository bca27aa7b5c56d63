#pragma once

#include "common/AppSession.h"

#include <QString>

// The files in the program's working folder and the first steps of start-up.
namespace StartUp {

QString appPathFileName(); // "app_path.txt"

// Reads app_path.txt from the working folder: its whole content, untrimmed, is the data folder.
bool readAppPath(const QString& workingFolder, QString* appPath, QString* error);
// Replaces app_path.txt with the text, whole or not at all.
bool writeAppPath(const QString& workingFolder, const QString& appPath, QString* error);

// Steps 2 and 3 of start-up: AppPath and DatabaseFile, then the settings row into the session.
// False with the failing step's error in *error; the session keeps what was read before it. A file that
// is not this program's database is refused with its Thai message. *readOnly (when given) tells whether
// the database opened for reading only.
bool loadSession(const QString& workingFolder, AppSession& session, QString* error, bool* readOnly = nullptr);
// Step 3 alone on a given data folder: AppPath, DatabaseFile and the settings row into the session, all
// or nothing (the session is left as it was on failure).
bool loadDataFolder(const QString& appPath, AppSession& session, QString* error, bool* readOnly = nullptr);

} // namespace StartUp
