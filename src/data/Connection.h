#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QObject;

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
    // Whether the path still leads to the database this connection has open: on the file the same file
    // (device and inode; a file put back over it by a restore is another) and no server connection file
    // beside it since; on the server the folder's connection file unchanged. False when the file is gone.
    // A stat or two on paths resolved at open: cheap enough to ask before every step.
    bool stillSameDatabase() const;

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
    // When another workstation holds the file's lock for longer than the wait: try again shortly.
    static QString fileInUseMessage(const QString& databaseFile);
    // At start-up, when the database can only be read.
    static QString readOnlyStartMessage(const QString& databaseFile);
    // Instead of the lock message, when a save failed on a database that can only be read.
    static QString readOnlySaveMessage();
    // The same on a server: the server reached is a standby not yet made the primary, or the database is
    // read-only for this role.
    static QString serverReadOnlySaveMessage();
    // When the servers a connection file names answer, but only read-only (every standby, no primary).
    static QString standbyOnlyMessage(const QString& server);
    // The message of a refused write: the read-only message on a read-only database (or when the server
    // went away and only a read-only standby answers), the lost-connection message when the server went
    // away (reconnecting for the next save), a message of its own when the
    // disk is full, a right is missing or the disk cannot be read or written (waiting would not help);
    // else usual (another workstation's lock, a key taken).
    static QString refusal(const QSqlDatabase& db, const QString& usual);
    // The message of an engine error that waiting and trying again would not mend (see refusal); empty
    // for any other error.
    static QString lastingFailureMessage(const QSqlError& error);

    // After a commit whose server connection was lost (Transaction::outcomeUnknown) of document number:
    // reconnects and asks stored() (a re-read by number on the new connection: true saved, false not,
    // nullopt when it cannot tell) and says which; when the server cannot be asked, that the outcome is
    // unknown and is to be checked. *saved tells the caller the answer.
    template <typename Stored>
    static QString unknownCommitMessage(const QSqlDatabase& db, const QString& number, Stored stored,
                                        std::optional<bool>* saved = nullptr)
    {
        const std::optional<bool> answer =
            reconnectIfLost(db).value_or(true) ? std::optional<bool>(stored()) : std::nullopt;
        if (saved)
            *saved = answer;
        return commitOutcomeMessage(number, answer);
    }
    static QString commitOutcomeMessage(const QString& number, std::optional<bool> saved);

    // When the server connection behind db is gone (the server restarted, the network dropped, the
    // session was ended): reopens it and says whether that worked; nullopt while it is alive or on the
    // file. Used by refusal(), which then says so in Thai instead of the usual message.
    static std::optional<bool> reconnectIfLost(const QSqlDatabase& db);
    // What a save that failed because the server connection was lost shows.
    static QString connectionLostMessage(bool reconnected);
    // What a lookup or read that failed because the server cannot be reached shows (instead of "not found").
    static QString serverAwayMessage();

    // What tells one database from another at the same name: on the file its device and inode (its birth
    // time where there are none), on a server the connection string of the folder's connection file.
    // Empty when there is neither. Kept at open, and checked before every write (stillSameDatabase).
    static QByteArray identityOf(const QString& databaseFile);
    // False when the database db was opened on has been replaced since (a backup put back at another
    // workstation moved the file aside, or switched the connection file to a new server database): a
    // write would then go into the old one. True for a connection opened on a server string alone, and
    // while neither the file nor the connection file can be found.
    static bool stillSameDatabase(const QSqlDatabase& db);
    // Opens db again in place on what its file names now; true when that worked.
    static bool reopenReplaced(const QSqlDatabase& db);
    // Runs f on context's thread each time reopenReplaced has opened a replaced database again, for as
    // long as context lives: what shows or listens on the database follows it at once.
    static void whenReopenedReplaced(QObject* context, std::function<void()> f);
    // What a write refused for a replaced database shows (reopened: whether the new one is open now).
    static QString replacedMessage(bool reopened);

    // Opens a fresh file for korvane-setup and the tests: the one place that may create it.
    static bool createFile(const QString& databaseFile, QString* error);

private:
    bool openWith(const QString& databaseFile, bool create);
    QByteArray identityNow() const;

    QByteArray m_fileStatPath;   // the file's absolute path, encoded for stat
    QByteArray m_serverStatPath; // the folder's server connection file, likewise
    QByteArray m_identity;       // identityNow() when the connection was opened

    QSqlDatabase m_db;
    QString m_name;
    QString m_file;
    QString m_error;
    QString m_server;
};
