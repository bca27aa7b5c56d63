#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The database's tables, columns, keys, indexes and seed rows. Only korvane-setup and the tests create
// tables; the program itself never does.
namespace Schema {

enum class Type { Text, Real, Integer, AutoInc, Memo, Blob, Date, DateTime };

struct Column {
    QString name;
    Type type;
    int length = 0; // entry limit of a text column, 0 for other types
};

struct Table {
    QString name;
    QList<Column> columns;
};

// Every table with its columns in order.
const QList<Table>& tables();
const Table* table(const QString& name);
// The entry limit of a text column (0 when none is given).
int textLimit(const QString& table, const QString& column);

// The header and line tables of the documents, in pairs.
QStringList headerTables();
QStringList lineTables();

// The SQL that creates everything on the engine of db, in order (tables, keys, indexes); the file's
// when db is not given.
QStringList createStatements(const QSqlDatabase& db = QSqlDatabase());

// The table of failed logins by name (the login's waits). New databases have it; an older file may lack
// it (Schema::hasTable tells), and the login then keeps its count in the process alone. Not among
// tables().
QString loginWaitTable();

// The tables of this program missing from a database (all of them in an empty file or another
// program's database); empty when every table is there. nullopt when the catalogue cannot be read.
std::optional<QStringList> missingTables(QSqlDatabase& db);
// Whether a database is this program's: every table is there and the settings row exists.
bool isProgramDatabase(QSqlDatabase& db);

// Creates the tables and indexes on an empty database and inserts the seed rows; false with *error.
bool create(QSqlDatabase& db, QString* error);

} // namespace Schema

namespace Schema {

// What a database holds, for korvane-setup and the data-folder screen's connection test.
enum class Content {
    Empty,        // no tables at all
    EmptyProgram, // every table of this program, all without rows
    Program,      // this program's tables with rows in them
    Other,        // tables that are not (all) this program's
};
// nullopt when the catalogue or a table cannot be read.
std::optional<Content> contentOf(QSqlDatabase& db);

} // namespace Schema

// Schema versions. A file made before versions were kept is version 1; each later version only adds
// (tables, indexes), so an older program still reads a newer file: the tables it knows are unchanged.
// New files are made at the newest version.
namespace Schema {

int latestVersion();
// The tables the versions up to upToVersion added (not among tables()).
QStringList addedTableNames(int upToVersion);
const Table* addedTable(const QString& name);
// Whether a database holds a table; nullopt when the catalogue cannot be read.
std::optional<bool> hasTable(QSqlDatabase& db, const QString& name);
// The version of a database; nullopt when it cannot be read.
std::optional<int> versionOf(QSqlDatabase& db);
// What upgrade() runs: every statement only adds what is missing, so running it again changes nothing.
QStringList upgradeStatements(const QSqlDatabase& db);

enum class UpgradeResult { Upgraded, AlreadyCurrent, Failed };
// Brings a database to the newest version in one write transaction (all or nothing); the caller takes
// the backup first. Failed with the engine's text in *error.
UpgradeResult upgrade(QSqlDatabase& db, QString* error);

} // namespace Schema
