#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Prepares a data folder: the database with its tables and seed rows, the subfolders and the picture
// and sound files the program reads there, and the first level-1 account.
namespace SetupFolder {

struct Options {
    QString dataFolder;    // where the database goes
    QString workingFolder; // where app_path.txt and the help files go; empty to skip them
    QString adminLogin;
    QString adminPassword;
    QString adminName;  // display name; the login name when empty
    bool force = false; // replace a database that is already there: it is moved aside, never deleted
    // A libpq connection string or service name: the database goes on that server (which must hold no
    // tables) and the folder gets the connection file instead of the database file.
    QString server;
    // With server: the database file to copy there (ServerImport) instead of a new schema and account.
    QString importFile;
    // Runs on the new database before it takes its place (the sample estate); false with *error stops.
    std::function<bool(QSqlDatabase& db, QString* error)> fill;
};

// Builds the new database beside its final name and moves it in place only once complete; with force an
// old database is renamed then to "dat_korvane20.abs.old" (".old2", ... when taken), named in
// *oldDatabase. The logo, pictures and sounds are written only where missing.
bool run(const Options& options, QString* error, QString* oldDatabase = nullptr);
// The same for a data folder whose database is on a server (options.server, or the folder's connection
// file when importing): the schema, first rows and account are made on an empty server database and
// removed again when a later step fails; the connection file is written last.
bool runOnServer(const Options& options, QString* error, const std::function<void(const QString& line)>& progress = {});

// The data folder path as app_path.txt holds it: absolute, ending with the platform's separator.
QString asAppPath(const QString& folder);

// Writes the generated data files (logo, pictures, sounds) into a data folder.
bool writeDataFiles(const QString& dataFolder, QString* error);
// Writes the manual and the Thai help page into the working folder, and links the made help videos.
bool writeHelpFiles(const QString& workingFolder, QString* error);

// Where the made help videos and pages are: KORVANE_HELP_VIDEOS when set, else the installed
// share/korvane/help_korvane beside the program.
QString madeHelpFolder();

// Links (or, where links cannot be made, copies) each made help file (vl_*) of `from` into `to`;
// a file already there stays. A missing `from` links nothing.
bool linkHelpVideos(const QString& from, const QString& to, QString* error);

} // namespace SetupFolder
