#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

struct sqlite3;

// One screen's own connection to the database file. The file must exist: opening never creates one.
// Rollback journal (safe on a network folder), synchronous=FULL and a busy timeout are set on open.
// When the file's folder holds a server connection file (Engine::serverFileName()), the connection
// goes to that PostgreSQL server instead, with a lock timeout of the same length.
class Connection final {
public:
    Connection() = default;
    explicit Connection(const QString& databaseFile) { open(databaseFile); }
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (or reopens) the connection on the file; false with lastError() set when it cannot.
    bool open(const QString& databaseFile);
    // Opens a connection on a PostgreSQL server given by a libpq connection string; databaseFile is
    // only named in messages.
    bool openServer(const QString& conninfo, const QString& databaseFile = QString());
    void close();
    bool isOpen() const;

    QSqlDatabase& db() { return m_db; }
    const QString& name() const { return m_name; }
    const QString& file() const { return m_file; }
    bool isServer() const { return !m_server.isEmpty(); }
    // The server's database and host, for the status bar; empty on the file.
    const QString& serverName() const { return m_server; }
    // A plain Thai-readable description of the last failure to open.
    const QString& lastError() const { return m_error; }
    // The engine's own handle, for what QtSql lacks.
    sqlite3* handle() const;
    // The same for any open connection of this driver; nullptr when there is none.
    static sqlite3* handleOf(const QSqlDatabase& db);
    // True when the engine opened the file for reading only (a write-protected file): every save fails.
    bool isReadOnly() const { return isReadOnly(m_db); }
    static bool isReadOnly(const QSqlDatabase& db);

    // What the user is told about a file that opens but is not this program's database (an empty file,
    // another program's database, random bytes).
    static QString notProgramDatabaseMessage(const QString& databaseFile);
    // At start-up, when the database can only be read.
    static QString readOnlyStartMessage(const QString& databaseFile);
    // Instead of the lock message, when a save failed on a database that can only be read.
    static QString readOnlySaveMessage();
    // The message of a refused write: the read-only message on a read-only database, the lost-connection
    // message when the server went away (reconnecting for the next save), else usual.
    static QString refusal(const QSqlDatabase& db, const QString& usual);

    // When the server connection behind db is gone (the server restarted, the network dropped, the
    // session was ended): reopens it and says whether that worked; nullopt while it is alive or on the
    // file. Used by refusal(), which then says so in Thai instead of the usual message.
    static std::optional<bool> reconnectIfLost(const QSqlDatabase& db);
    // What a save that failed because the server connection was lost shows.
    static QString connectionLostMessage(bool reconnected);

    // Opens a fresh file for korvane-setup and the tests: the one place that may create it.
    static bool createFile(const QString& databaseFile, QString* error);

private:
    bool openWith(const QString& databaseFile, bool create);

    QSqlDatabase m_db;
    QString m_name;
    QString m_file;
    QString m_error;
    QString m_server;
};
