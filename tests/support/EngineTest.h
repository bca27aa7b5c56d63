#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

class Connection;

// What the tests do to the database in the engine's own words, so that one test runs on the file and on
// the server alike.

// Starts a write transaction on q's connection the way the stores do (the writers' lock is then held
// until COMMIT or ROLLBACK on q).
bool beginWrite(QSqlDatabase& db, QString* error = nullptr);
// How long a statement of db waits for another workstation's lock.
bool setLockWait(QSqlDatabase& db, int ms);
// A trigger that makes every INSERT, UPDATE or DELETE (event) on table fail with message; when is an
// optional condition on the new row, written with NEW.column. dropFailure removes it again.
// On the server the error carries sqlState when given (e.g. 53100, a full disk).
bool failWrites(QSqlDatabase& db, const QString& name, const QString& event, const QString& table,
                const QString& message, const QString& when = QString(), const QString& sqlState = QString());
bool dropFailure(QSqlDatabase& db, const QString& name, const QString& table);
// The names of the columns of a table, in order.
QStringList columnsOf(QSqlDatabase& db, const QString& table);
// The names of the indexes of a table.
QStringList indexesOf(QSqlDatabase& db, const QString& table);
// Statements of db give up at once on another workstation's lock (the server's lock_timeout 0 would
// wait for ever, so it gets the shortest wait there).
bool noLockWait(QSqlDatabase& db);
// The column that orders a test table's rows as they were inserted (rowid on the file, the row's place
// on the server: fine for a table written once and never updated).
QString insertionOrder(const QSqlDatabase& db);
// The server's plan (EXPLAIN) of a statement whose :name placeholders were bound on bound: the server
// cannot prepare an EXPLAIN, so the values go into the text as literals.
class QSqlQuery;
QString serverPlan(QSqlDatabase& db, const QString& sql, const QSqlQuery& bound);

// A day's exit backup opened for reading: the snapshot file itself, or on the server the dump checked by
// pg_restore --list and restored into a database of its own (dropped again with this object).
class OpenedBackup final {
public:
    // serverDatabase: the test folder's database on the server (the restored one is named after it).
    OpenedBackup(const QString& serverDatabase, const QString& backup);
    ~OpenedBackup();
    OpenedBackup(const OpenedBackup&) = delete;
    OpenedBackup& operator=(const OpenedBackup&) = delete;
    // "ok" when the backup reads whole (quick_check on the file; the listing and restore on the server).
    const QString& check() const { return m_check; }
    QSqlDatabase& db();

private:
    std::unique_ptr<Connection> m_conn;
    QString m_database;
    QString m_check;
};
