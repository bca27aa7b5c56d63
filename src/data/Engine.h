#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlQuery;
class QSqlError;

// The two engines behind the same stores: the shared SQLite file (the default) and a PostgreSQL
// server, chosen by a connection file in the data folder. Every difference between them in SQL,
// locking and error handling is kept here and in the rest of src/data.
namespace Engine {

enum class Kind { Sqlite, Postgres };

// The connection file's name in the data folder. It holds one libpq connection string
// ("host=... dbname=...") or a bare service name; never a password (libpq reads that from ~/.pgpass,
// PGPASSFILE or the service file).
QString serverFileName();
// The connection file of the folder that holds databaseFile; empty when there is none.
QString serverFileFor(const QString& databaseFile);

struct ServerSetting {
    QString conninfo; // what libpq is given
    QString error;    // a Thai message when the file cannot be used
};
// Reads a connection file: a bare word is a service name; a password or a ';' is refused.
ServerSetting readServerFile(const QString& file);
// The same checks on a connection string typed or given on the command line.
ServerSetting checkConninfo(const QString& text);
// Writes a connection file (after the same checks); false with a Thai message in *error.
bool writeServerFile(const QString& folder, const QString& conninfo, QString* error);

Kind kindOf(const QSqlDatabase& db);
inline bool isServer(const QSqlDatabase& db)
{
    return kindOf(db) == Kind::Postgres;
}

// What the status bar says of a server connection: "dbname @ host".
QString describe(const QString& conninfo);

// SQL that lists the names of the tables of this program's schema.
QString tableListSql(const QSqlDatabase& db);

// The column types of the schema on each engine.
QString textType(const QSqlDatabase& db);
QString realType(const QSqlDatabase& db);
QString integerType(const QSqlDatabase& db);
QString autoIncType(const QSqlDatabase& db);
QString blobType(const QSqlDatabase& db);
// Functions the server gets so that the stores' SQL (written for SQLite) runs unchanged there.
QStringList serverFunctions();

// The SQL that starts a write transaction: BEGIN IMMEDIATE takes SQLite's write lock up front; on the
// server every writer takes one transaction-level lock, so writers queue as they do on the file.
QStringList beginWriteStatements(const QSqlDatabase& db);
// A write that touches only the rows of one key (a gate pass of one card). On the file the same BEGIN
// IMMEDIATE. On the server the writers' lock is taken shared, so such writes of different keys run side
// by side while any other write still queues them all, and the key's own lock, so two writes of one key
// queue. The statements name the key as :key.
QStringList beginKeyedWriteStatements(const QSqlDatabase& db);

// The statement that sets how long a connection's statements wait for another workstation's lock: the
// file's busy timeout, the server's lock_timeout.
QString lockWaitSql(const QSqlDatabase& db, int ms);

// New row keys: the server has no rowid, so an INSERT there ends with RETURNING the key column.
// returning() is appended to the INSERT's text; insertedId() reads the key after exec().
QString returning(const QSqlDatabase& db, const QString& keyColumn);
qint64 insertedId(QSqlQuery& q, const QSqlDatabase& db);

// Whether an error means another workstation holds the lock longer than the wait allows (SQLite's
// BUSY / LOCKED; the server's lock_not_available, deadlock or serialization failure).
bool isBusy(const QSqlError& error);
// Whether an error means the server went away (connection lost or cannot be reached).
bool isConnectionLost(const QSqlError& error);

} // namespace Engine
