#pragma once

#include <QString>

// The data folder's choice of engine: the database file in the folder, or the PostgreSQL server named
// by the folder's connection file. What the data-folder screen, the start-up and the status bar need.
namespace ServerChoice {

// What a data folder names now.
struct FolderSetting {
    bool onServer = false; // the folder holds a connection file
    QString conninfo;      // its connection string (a service name as "service=...")
    QString error;         // a Thai message when the file is there but cannot be used
};
FolderSetting ofFolder(const QString& folder);

// The outcome of a connection test.
struct TestResult {
    bool connected = false;       // the server answered and let us in
    bool programDatabase = false; // every table of this program is there, with the settings row
    QString message;              // what the user is told, in Thai
};
// Opens a connection of its own on the server, reads its catalogue and closes it again. It touches
// nothing else, so it may run on a worker thread.
TestResult test(const QString& conninfo);

// Writes the folder's connection file (onServer) or removes it (the file in the folder is used again).
// False with a Thai message in *error; a refused connection string (a password) changes nothing.
bool store(const QString& folder, bool onServer, const QString& conninfo, QString* error);

// The server a database file's folder names ("korvane @ dbhost"); empty when the folder has none.
QString serverOf(const QString& databaseFile);
// What the status bar says of the database: "ฐานข้อมูล: korvane @ dbhost" on the server, the file
// (with the platform's separators) otherwise.
QString databaseLabel(const QString& databaseFile);

// At start-up or on choosing the folder, when the server's database lacks the program's tables.
QString notProgramDatabaseMessage(const QString& server);
// At start-up, when the server's database can only be read (a standby, or a read-only role).
QString readOnlyStartMessage(const QString& server);
// The read-only message at start-up for the database of a data folder, on either engine.
QString readOnlyStartMessageFor(const QString& databaseFile);

} // namespace ServerChoice
