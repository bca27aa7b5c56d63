#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

// A statement prepared once per connection and kept for the next use. On the server a fresh QSqlQuery
// costs a PREPARE and a DEALLOCATE round trip besides its EXECUTE, all while a save holds the writers'
// lock; on the file it saves compiling the statement again. Only connections made by Connection keep
// statements (Connection::close forgets them); for any other a fresh query is used.
//
// The handle finishes the query when it goes: no read stays open between uses (on the file an
// unfinished read keeps every other workstation from saving). While one handle of a statement is alive,
// a second handle of the same text gets a fresh query of its own.
struct sqlite3_stmt;

namespace Sql {

struct KeptStatement;

class Prepared final {
public:
    Prepared(QSqlDatabase& db, const QString& sql);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Whether the statement was prepared; when not, lastError() of the query says why.
    bool isValid() const { return m_valid; }
    QSqlQuery& operator*() { return *m_query; }
    QSqlQuery* operator->() { return m_query; }

private:
    bool prepareOn(QSqlDatabase& db, const QString& sql);

    std::shared_ptr<KeptStatement> m_kept;
    QSqlQuery* m_query = nullptr;
    QSqlQuery m_own; // used when the statement is not kept
    bool m_valid = false;
};

// A statement of the file's engine itself, for reads where QtSql's own work per run would cost more than
// the read (it describes every column of a select * anew at each run). Kept like Prepared for the
// connections made by Connection, else prepared for this use only; reset when the handle goes.
class FileStatement final {
public:
    FileStatement(QSqlDatabase& db, const QString& sql);
    ~FileStatement();
    FileStatement(const FileStatement&) = delete;
    FileStatement& operator=(const FileStatement&) = delete;

    // nullptr when the statement did not prepare (or db is not a file connection).
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_own = false;
};

// The file engine's text of db's last failure, logged with the purpose like every failed statement (the
// engine's message names no bound value).
QString engineFailure(const QSqlDatabase& db, const char* purpose);
// A column's value as QtSql's file driver reads it, and a value bound as it binds it (whole numbers,
// doubles, texts; NULL for a null value), so that a FileStatement reads and writes what QtSql would.
QVariant fileValue(sqlite3_stmt* stmt, int column);
int bindFile(sqlite3_stmt* stmt, int index, const QVariant& value);

// Drops the statements kept for a connection; before it is closed or opened again.
void forgetStatements(const QString& connectionName);

} // namespace Sql
