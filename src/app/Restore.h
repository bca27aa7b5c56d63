#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// Bringing an exit backup back (korvane-setup --restore and the restore screen of the database tools).
// The backup is checked again before anything changes; the database in use is moved aside, never
// deleted. On the file the checked copy takes the database's name in one rename, with the old file kept
// as "dat_korvane20.abs.old" (".old2", ... when taken). On a server the dump goes into a new empty
// database, and the folder's connection file names it only once its figures equal the dump's; the old
// database stays as it was and the old connection file is kept beside as ".old".
namespace Restore {

// One table's rows and the sum of each of its number columns, in the schema's order.
struct TableFigures {
    qint64 rows = 0;
    QList<double> sums;
};

// What a database or a backup holds: every table of this program that is there.
struct Figures {
    QMap<QString, TableFigures> tables;
    QString lastReceipt; // the highest fee-receipt number
    qint64 houses() const { return tables.value(QStringLiteral("customer")).rows; }
    qint64 receipts() const { return tables.value(QStringLiteral("invoice")).rows; }
    // What differs from other, one line per table; empty when both hold the same.
    QStringList differences(const Figures& other) const;
};

// Reads the figures of an open database; false with the engine's text in *error.
bool figuresOf(QSqlDatabase& db, Figures* figures, QString* error);

// A backup as the restore screen lists it.
struct Candidate {
    QString file;
    QDateTime taken; // when it was written
    qint64 size = 0;
    bool whole = false; // it passed the check and may be restored
    QString check;      // "ผ่าน" or why it fails, in Thai
    Figures figures;
};

// The backups in the data folder's backup folder that fit the engine of databaseFile (the snapshots of a
// file, the dumps of a server), newest first.
QStringList backupFiles(const QString& databaseFile, const QString& appPath);
// Checks a backup: a snapshot's quick_check, this program's tables and settings row; a dump's listing by
// pg_restore --list with every table there, and a full read of it. Its figures come from that read.
Candidate inspect(const QString& backupFile);

enum class Step {
    Checking,     // the backup is checked
    Copying,      // the file: the backup is copied beside the database; the server: a new database is made
    CheckingCopy, // the copy's figures are compared with the backup's
    Waiting,      // the file: waiting for the other workstations' writes to end
    Replacing,    // the database in use is moved aside and the copy takes its place
    Done,
};
// The Thai line of a step, for the progress shown.
QString stepText(Step step);

struct Outcome {
    bool ok = false;
    QString error;            // why nothing was changed, in Thai
    QString movedAside;       // the old database file, or on a server the old database's name
    QString restoredDatabase; // on a server: the new database
    Figures figures;          // what the restored database holds
};

// Restores backupFile over the database of databaseFile. progress is called as each step starts (from
// the calling thread).
Outcome run(const QString& backupFile, const QString& databaseFile, const std::function<void(Step)>& progress = {});

// Takes away what a restore cut short (the program killed, the power gone) left, before it misleads or
// fills the disk: beside the file its copy "<file>.restore.<host>.<pid>.tmp"; on a server the new
// database "<db>_r<stamp>" still marked as being filled. Only those whose process on this machine has
// ended (a file of another machine once nothing has written it for an hour); never the database in use.
// Returns the files or databases removed. run() calls it first.
QStringList removeLeftovers(const QString& databaseFile);

// A free name beside a file for keeping it when it is replaced: file + ".old", else ".old2", ...
QString asideName(const QString& file);

// The two confirmations asked before the database is replaced.
QString firstQuestion(const Candidate& backup);
QString secondQuestion();
// What is said when the restore has ended.
QString doneMessage(const Outcome& outcome);

} // namespace Restore
