#pragma once

#include <QSqlDatabase>
#include <QString>

// The data-folder test and the engine's checks of a database file, for the location and tools screens.
// repair() and compact() open their own connection, so they may run on a worker thread.
namespace DatabaseTools {

// "Select of_name from vantosys" on an open connection; empty when there is no row.
QString officeName(QSqlDatabase& db, QString* error = nullptr);

enum class Probe { Connected, NoSettingsRow, Failed };
// Opens the file without ever creating it and reads the settings row's office name.
Probe probe(const QString& databaseFile, QString* error);

struct Outcome {
    bool ok = false;   // the operation ran to its end
    bool busy = false; // another connection or workstation held the file, so it could not run
    QString findings;  // repair: what was found and done, empty when the file was healthy
    QString error;     // why it failed, in Thai with the engine's words
    QString notice;    // shown instead of the plain "done" when the work ran to its end (on a server)
};

// PRAGMA integrity_check; when indexes are at fault, REINDEX and check again. Never deletes a row: what
// the rebuild cannot mend is listed in the findings. On a server (which has no such check of its
// storage) every table's indexes are rebuilt with REINDEX TABLE, where the role owns the table.
Outcome repair(const QString& databaseFile, int busyTimeoutMs = 5000);
// VACUUM: rewrites the file without its free pages. On a server VACUUM (ANALYZE) of every table the
// role owns; the tables it may not touch are named in the error.
Outcome compact(const QString& databaseFile, int busyTimeoutMs = 5000);

// What the tools screen says when another connection or workstation holds the file.
QString busyMessage();

} // namespace DatabaseTools
