#pragma once

#include <QSqlDatabase>
#include <QString>

// The repair and compaction of a database on either engine, on a connection that has no transaction
// open. The tools screen opens the connection (app/DatabaseTools) and shows the outcome.
namespace Maintenance {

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
Outcome repair(QSqlDatabase& db);
// VACUUM: rewrites the file without its free pages. On a server VACUUM (ANALYZE) of every table the
// role owns; the tables it may not touch are named in the error.
Outcome compact(QSqlDatabase& db);

// What the tools screen says when another connection or workstation holds the file.
QString busyMessage();

} // namespace Maintenance
