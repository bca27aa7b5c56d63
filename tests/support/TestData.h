#pragma once

#include "common/AppSession.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Connection;

// A fresh data folder in a temporary directory: the database with its tables and seed rows, the
// subfolders and the data files, and a session pointing at it. Removed when the test ends.
class TestDataFolder final {
public:
    TestDataFolder();
    ~TestDataFolder();

    bool isValid() const { return m_valid; }
    QString path() const; // ends with the separator, as AppPath does
    QString databaseFile() const;
    // A connection of the test's own, open on the database.
    QSqlDatabase& db();
    // Fills AppPath and DatabaseFile (and the settings) of a session.
    void fillSession(AppSession& session);
    // Runs SQL and fails the test on error.
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);

    // On the test server: the database's name there (empty on the file).
    const QString& serverDatabase() const { return m_serverDb; }
    // On the test server, what a restart of the server does to every open screen: ends every session on
    // the database but the folder's own, and waits until they are gone. False when it cannot.
    bool endOtherSessions();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_conn;
    QString m_serverDb;
    bool m_valid = false;
};

// On the test server, while it lives: the folder's database takes no new connections (as a server that
// is down), from an administrator's connection of its own. Set back when it goes, also when a test fails.
class RefusedConnections final {
public:
    explicit RefusedConnections(TestDataFolder& folder);
    ~RefusedConnections();
    RefusedConnections(const RefusedConnections&) = delete;
    RefusedConnections& operator=(const RefusedConnections&) = delete;
    bool isValid() const { return m_refused; }
    // Takes connections again; true when done.
    bool allow();

private:
    std::unique_ptr<Connection> m_admin;
    QString m_database;
    bool m_refused = false;
};

// Whether this run of the tests puts its data folders on the PostgreSQL test server
// (KORVANE_TEST_PG holds the server's connection string, without a database).
bool testOnServer();
// The connection string of a database on the test server.
QString testServerConninfo(const QString& database);
// Creates or drops a database on the test server; false with *error.
bool createServerDatabase(const QString& database, QString* error);
bool dropServerDatabase(const QString& database);
// For a test that checks the file itself (its bytes, locks, permissions, journal): skipped on the server.
#define SKIP_ON_SERVER(why)                                                                                            \
    do {                                                                                                               \
        if (testOnServer())                                                                                            \
            QSKIP("on the file only: " why);                                                                           \
    } while (false)

// Makes a file impossible to write for as long as it lives, also for root (the tests may run as root,
// who ignores the permission bits: the file is then made immutable with chattr).
class WriteProtect final {
public:
    explicit WriteProtect(const QString& file);
    ~WriteProtect();
    WriteProtect(const WriteProtect&) = delete;
    WriteProtect& operator=(const WriteProtect&) = delete;
    bool isValid() const { return m_valid; }

private:
    QString m_file;
    bool m_immutable = false;
    bool m_valid = false;
};

// Turns a newly made database into one as the first schema version made it: without the tables and
// indexes later versions add, with the indexes it had instead. False with *error.
bool makeVersionOne(QSqlDatabase& db, QString* error = nullptr);

// The source tree, for test fixtures.
QString sourceDir();
