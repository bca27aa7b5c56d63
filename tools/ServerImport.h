#pragma once

#include <QString>

#include <functional>

// Copies an existing database file into an empty database on a PostgreSQL server in one transaction,
// then checks every table (row count and the sums of its money columns) before it commits.
namespace ServerImport {

struct TableDone {
    QString table;
    qint64 rows = 0;      // rows copied and found on the server
    int blankNumbers = 0; // blank texts in number columns, stored as empty (NULL)
};

// conninfo names the target database. A target without tables gets the schema first; a target with this
// program's tables but no rows is filled as it is; any other target is refused untouched. On any failure
// nothing stays on the server and *error holds a Thai message (naming the table where one is at fault).
bool run(const QString& databaseFile, const QString& conninfo, QString* error,
         const std::function<void(const TableDone&)>& progress = {});

} // namespace ServerImport
