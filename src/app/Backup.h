#pragma once

#include <QString>

#include <functional>

// The daily backup taken on exit: a consistent snapshot of the live database, safe while another
// workstation writes, into AppPath + "backup/dat_korvane20" + day of month + ".abs". On a server the
// backup is pg_dump's custom format in the same folder, named the same with ".dump".
namespace Backup {

QString folder(const QString& appPath); // AppPath + "backup/"
QString fileName(const QString& appPath, int dayOfMonth);
// The day's dump of a server database: AppPath + "backup/dat_korvane20" + day of month + ".dump".
QString dumpFileName(const QString& appPath, int dayOfMonth);
// The day's backup of databaseFile: the dump when its folder names a server, else the snapshot.
QString fileNameFor(const QString& databaseFile, const QString& appPath, int dayOfMonth);
// The PostgreSQL client program name (pg_dump, pg_restore) on this machine: on the PATH or in
// /usr/lib/postgresql/<version>/bin (the newest); empty when it is not installed.
QString serverTool(const QString& name);
// Runs a PostgreSQL client program with its arguments as a list (no shell): true when it ended with 0;
// its output in *out (or, with onLine, each line of it handed on as it comes), its messages (logged) in
// *why. A workstation killed meanwhile takes it along.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* out, QString* why,
             const std::function<void(const QByteArray& line)>& onLine = {});
// The tables whose rows a custom-format dump holds, read from pg_restore --list's output.
QStringList dumpedTables(const QByteArray& listing);
// This program's tables whose rows the listing lacks (all of them for another program's dump).
QStringList tablesMissingFrom(const QByteArray& listing);

// This machine's name as it goes into a file name: ASCII letters, digits and '-' only.
QString hostTag();
// Whether a process of this machine still runs (true when it cannot be told).
bool processRuns(qint64 pid);

// How long take() waits for another workstation's backup of the same folder before it gives up.
constexpr int kLockWaitMs = 15000;
// The lock file of a backup folder: held by the one workstation writing a backup there.
QString lockFileName(const QString& appPath);
// The message of a backup given up because another workstation holds the folder's lock (host: its name,
// when known).
QString anotherWorkstationMessage(const QString& host);

// Snapshots the database with VACUUM INTO a temporary file of this workstation's own, checks it, and only
// then renames it over the day's backup. On a server, pg_dump writes the temporary file and pg_restore
// checks it. Workstations take turns through the backup folder's lock. A failure leaves the last good
// backup in place and says why in *error; *otherWorkstation is set when another workstation held the lock
// for the whole wait (the message then says so).
bool take(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error,
          bool* otherWorkstation = nullptr);
// take() with a step run on the snapshot before it is checked (the tests damage it there), and the wait
// for the lock.
bool takeChecked(const QString& databaseFile, const QString& appPath, int dayOfMonth, QString* error,
                 const std::function<void(const QString& snapshot)>& beforeCheck, bool* otherWorkstation = nullptr,
                 int lockWaitMs = kLockWaitMs);

} // namespace Backup
