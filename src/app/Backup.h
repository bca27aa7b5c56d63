#pragma once

#include <QString>

#include <functional>

// The daily backup taken on exit: a consistent snapshot of the live database, safe while another
// workstation writes, into AppPath + "backup/dat_korvane20" + day of month + ".abs".
namespace Backup {

QString folder(const QString& appPath); // AppPath + "backup/"
QString fileName(const QString& appPath, int dayOfMonth);

// Snapshots the database with VACUUM INTO a temporary file, checks it, and only then renames it over
// the day's backup. A failure leaves the last good backup in place and says why in *error.
bool take(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error);
// take() with a step run on the snapshot before it is checked (the tests damage it there).
bool takeChecked(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error,
                 const std::function<void(const QString& snapshot)>& beforeCheck);

} // namespace Backup
