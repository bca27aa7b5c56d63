// korvane-setup: prepares a data folder (database, subfolders, pictures, sounds, first account) and,
// when asked, a sample estate and the working folder's app_path.txt and help files; or puts the database
// on an empty PostgreSQL server database, new or copied from a database file (--server, --import); and
// reads the office's register spreadsheet into it (--import-register); or brings an exit backup back
// (--restore).
#include "DemoEstate.h"
#include "SetupFolder.h"
#include "SetupImport.h"

#include "app/Restore.h"
#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Engine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {
// Writes the prompt to stderr, so that it stays visible when stdout is redirected, and reads one
// line from stdin. With secret set and a terminal on stdin, echo is off only while the line is
// read, and the saved mode is put back before returning. At end of input the result is a null
// string, not an error, so the caller gets an empty login name or password and has to cope with
// it.
QString promptLine(const QString& prompt, bool secret)
{
    QTextStream out(stderr);
#ifdef Q_OS_UNIX
    // Piped input gets no prompt here: with --password - and a pipe on stdin the line is read
    // silently.
    if (isatty(STDIN_FILENO))
        out << prompt << Qt::flush;
    termios old{};
    // True only when old holds the terminal's real settings. If tcgetattr failed, restoring below
    // would write the zeroed structure back to the terminal, so the result is part of the
    // condition.
    const bool tty = secret && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        // Only ECHO is cleared. Line mode stays on, so backspace still works and the read still
        // ends at Enter.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#elif defined(Q_OS_WIN)
    // A console's echo is switched off for a password, as the terminal's is on Unix.
    out << prompt << Qt::flush;
    const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    DWORD old = 0;
    // GetConsoleMode fails when stdin is a file or a pipe, so the call is both the test for a
    // console and the saving of the mode to restore.
    const bool tty = secret && GetConsoleMode(console, &old) != 0;
    if (tty)
        SetConsoleMode(console, old & ~DWORD(ENABLE_ECHO_INPUT));
#else
    out << prompt << Qt::flush;
    Q_UNUSED(secret);
#endif
    QTextStream in(stdin);
    const QString line = in.readLine();
#ifdef Q_OS_UNIX
    if (tty) {
        // The terminal's mode outlives the process, so it must be put back before returning or the
        // shell would go on without echo. The Enter that ended the password was not shown either,
        // hence the line break written next.
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        out << Qt::endl;
    }
#elif defined(Q_OS_WIN)
    // The same pairing as on Unix: the mode is restored only if it was saved above, and the unseen
    // Enter is made up for.
    if (tty) {
        SetConsoleMode(console, old);
        out << Qt::endl;
    }
#endif
    return line;
}
} // namespace

// Runs in a fixed order: --restore on its own, the checks of which options go together, the
// reading of a register file, its import into an existing database, and last the making of a new
// database, on a server or as a file. Exit code 2 means a command line refused by the checks
// below, 1 means the work itself failed, 0 means done. Messages about failures go to stderr,
// results to stdout.
int main(int argc, char* argv[])
{
    // Pictures are drawn without a window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable has to be set before it.
    // A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-setup"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepares a Korvane data folder."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("the data folder to prepare"));
    const QCommandLineOption admin(QStringLiteral("admin"), QStringLiteral("login name of the first level-1 account"),
                                   QStringLiteral("name"));
    const QCommandLineOption password(
        QStringLiteral("password"),
        QStringLiteral("its password (asked for when not given; '-' reads one line from stdin)"),
        QStringLiteral("password"));
    const QCommandLineOption adminName(QStringLiteral("admin-name"), QStringLiteral("display name of the account"),
                                       QStringLiteral("text"));
    const QCommandLineOption workdir(QStringLiteral("workdir"),
                                     QStringLiteral("working folder that gets app_path.txt and the help files"),
                                     QStringLiteral("folder"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("replace a database that already exists"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("fill a sample estate"));
    // The default is given to the parser as text, so value() yields "120" when the option is
    // absent and the conversion further down needs no case of its own. The number in the help text
    // has to be changed along with it.
    const QCommandLineOption houses(QStringLiteral("houses"), QStringLiteral("sample houses (default 120)"),
                                    QStringLiteral("n"), QStringLiteral("120"));
    const QCommandLineOption vehicles(QStringLiteral("vehicles-per-house"),
                                      QStringLiteral("sample vehicles per house (default 1.5)"), QStringLiteral("x"),
                                      QStringLiteral("1.5"));
    const QCommandLineOption passes(QStringLiteral("passes"), QStringLiteral("sample gate passes (default 2000)"),
                                    QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed of the sample"),
                                  QStringLiteral("n"), QStringLiteral("20240101"));
    // Has no parser default, so isSet() tells whether a date was given; both uses below check it
    // before converting.
    const QCommandLineOption today(
        QStringLiteral("today"),
        QStringLiteral("the sample's date, and the day that decides the past months of imported arrears, yyyy-mm-dd"),
        QStringLiteral("date"));
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("put the database on this PostgreSQL server (a libpq connection string such as "
                       "\"host=db1 dbname=korvane user=office\", or a service name; never a password) instead of "
                       "the file; its database must hold no tables. The folder gets korvane-server.conf"),
        QStringLiteral("connection"));
    const QCommandLineOption import(
        QStringLiteral("import"),
        QStringLiteral("copy this existing dat_korvane20.abs into the server database (--server, or the one the "
                       "folder's korvane-server.conf names) in one transaction, checked table by table; the "
                       "server database must be empty"),
        QStringLiteral("file"));
    const QCommandLineOption importRegister(
        QStringLiteral("import-register"),
        QStringLiteral("read the office's register (.xlsx, .xls, .csv) into the new database, or into the folder's "
                       "database while that register is still empty; every row is checked first and nothing is "
                       "written when any is refused (unless --skip-refused)"),
        QStringLiteral("file"));
    const QCommandLineOption sheet(QStringLiteral("sheet"), QStringLiteral("the workbook's sheet (default the first)"),
                                   QStringLiteral("name"));
    const QCommandLineOption encoding(QStringLiteral("encoding"),
                                      QStringLiteral("the text encoding of a CSV file: utf-8 or cp874 (default: "
                                                     "recognised from the file)"),
                                      QStringLiteral("name"));
    const QCommandLineOption kind(QStringLiteral("kind"),
                                  QStringLiteral("what the register holds: houses, staff or suppliers (default: from "
                                                 "the sheet's name, else houses)"),
                                  QStringLiteral("kind"));
    const QCommandLineOption update(QStringLiteral("update"),
                                    QStringLiteral("write the file's values over stored rows that differ"));
    const QCommandLineOption skipRefused(QStringLiteral("skip-refused"),
                                         QStringLiteral("import the rows that pass even when some are refused"));
    const QCommandLineOption restore(
        QStringLiteral("restore"),
        QStringLiteral("bring this exit backup (backup/dat_korvane20NN.abs, or .dump on a server) back as the "
                       "folder's database: it is checked first, and the database in use is moved aside to .old "
                       "(on a server the backup goes into a new database and the connection file is switched)"),
        QStringLiteral("backup"));
    // An option missing from this list would be rejected by process() as unknown, so each new one
    // has to be added here as well as declared.
    parser.addOptions({admin,    password, adminName, workdir, force,       demo,   houses,
                       vehicles, passes,   seed,      today,   server,      import, importRegister,
                       sheet,    encoding, kind,      update,  skipRefused, restore});
    // Ends the program itself for --help, --version, an unknown option or a missing value; the
    // code below only sees a line that could be parsed.
    parser.process(app);
    // Handled before everything else because it brings back a whole database: the options that
    // would make, fill or replace one are refused beside it.
    if (parser.isSet(restore)) {
        if (parser.positionalArguments().size() != 1 || parser.isSet(import) || parser.isSet(demo) ||
            parser.isSet(server) || parser.isSet(importRegister) || parser.isSet(force)) {
            err << "usage: korvane-setup --restore BACKUP DIR\n";
            return 2;
        }
        const QString dbFile = QDir(parser.positionalArguments().constFirst()).filePath(databaseFileName());
        QTextStream out(stdout);
        // Both paths are made absolute first, so they no longer depend on the current folder. The
        // callback prints each step as it is reported, and Qt::endl flushes it, so a long restore
        // shows where it is.
        const Restore::Outcome done =
            Restore::run(QFileInfo(parser.value(restore)).absoluteFilePath(), QFileInfo(dbFile).absoluteFilePath(),
                         [&out](Restore::Step step) { out << Restore::stepText(step) << Qt::endl; });
        if (!done.ok) {
            err << done.error << '\n';
            return 1;
        }
        out << Restore::doneMessage(done) << Qt::endl;
        return 0;
    }
    // The folder is the one positional argument. A connection string without quotes ends here too:
    // in --server host=db1 dbname=korvane DIR the option takes host=db1, and two positional
    // arguments are left.
    if (parser.positionalArguments().size() != 1) {
        err << "usage: korvane-setup DIR --admin NAME [--password PW] [--workdir FOLDER] [--demo ...]\n"
               "       korvane-setup DIR --server CONNECTION --admin NAME [--password PW] [--demo ...]\n"
               "       korvane-setup DIR [--server CONNECTION] --import FILE\n"
               "       korvane-setup DIR [--admin NAME ...] --import-register FILE [--sheet NAME] [--kind KIND] ...\n"
               "       korvane-setup --restore BACKUP DIR\n";
        return 2;
    }
    const bool importing = parser.isSet(import);
    if (importing && parser.isSet(demo)) {
        err << "--import and --demo cannot be used together\n";
        return 2;
    }
    const bool registering = parser.isSet(importRegister);
    // The sample and the register both use the single o.fill below, where the later assignment
    // would replace the earlier one, so they must not be given together.
    if (registering && (importing || parser.isSet(demo))) {
        err << "--import-register cannot be used with --import or --demo\n";
        return 2;
    }
    // Refused rather than ignored, so that a forgotten --import-register does not pass unnoticed.
    if (!registering && (parser.isSet(sheet) || parser.isSet(encoding) || parser.isSet(kind) || parser.isSet(update) ||
                         parser.isSet(skipRefused))) {
        err << "--sheet, --encoding, --kind, --update and --skip-refused go with --import-register\n";
        return 2;
    }

    // The register file is read before anything is made, so that a file that cannot be read changes nothing.
    SetupImport::Options ro;
    // Stays empty without --import-register, and is tested again below to decide whether the new
    // database gets the register. The underscore is needed because register is a reserved word.
    std::optional<SetupImport::Prepared> register_;
    if (registering) {
        ro.file = parser.value(importRegister);
        ro.sheet = parser.value(sheet);
        ro.update = parser.isSet(update);
        ro.skipRefused = parser.isSet(skipRefused);
        // Lower-cased first, so UTF-8 is accepted as well as utf-8. Without the option none of the
        // branches applies and the encoding stays Automatic.
        const QString enc = parser.value(encoding).toLower();
        if (enc == QLatin1String("utf-8") || enc == QLatin1String("utf8"))
            ro.encoding = CsvEncoding::Utf8;
        else if (enc == QLatin1String("cp874") || enc == QLatin1String("tis-620"))
            ro.encoding = CsvEncoding::Cp874;
        else if (parser.isSet(encoding)) {
            err << "--encoding is utf-8 or cp874\n";
            return 2;
        }
        // Left unset, ro.kind stays empty and prepare() makes the choice. A word that kindOfKey()
        // does not know comes back empty too, which is why the test is inside this block.
        if (parser.isSet(kind)) {
            ro.kind = ImportFields::kindOfKey(parser.value(kind));
            if (!ro.kind) {
                err << "--kind is houses, staff or suppliers\n";
                return 2;
            }
        }
        // An impossible day such as 2024-02-30 gives an invalid date and is refused here. The
        // sample converts the same option separately further down; the two never meet, as --demo
        // and --import-register exclude each other.
        if (parser.isSet(today)) {
            ro.today = QDate::fromString(parser.value(today), Qt::ISODate);
            if (!ro.today.isValid()) {
                err << "bad date\n";
                return 2;
            }
        }
        // The mapping the program's import screen remembers is kept under the program's name.
        QCoreApplication::setApplicationName(QStringLiteral("Zentoro Korvane 20"));
        QString error;
        // Runs before any login or password is asked for, so an unreadable file ends the program
        // without troubling the user for them.
        register_ = SetupImport::prepare(ro, &error);
        if (!register_) {
            err << error << '\n';
            return 1;
        }
        // A folder that holds a database already takes the register only while that register is empty.
        const QString dbFile = QDir(parser.positionalArguments().constFirst()).filePath(databaseFileName());
        // A database counts as present either as the file itself or through the server file found
        // for it. With --force or --server a new database is made instead, so those two go on to
        // the code below.
        const bool existing = QFileInfo::exists(dbFile) || !Engine::serverFileFor(dbFile).isEmpty();
        if (existing && !parser.isSet(force) && !parser.isSet(server)) {
            Connection c(dbFile);
            if (!c.isOpen()) {
                err << c.lastError() << '\n';
                return 1;
            }
            QTextStream out(stdout);
            // The order matters: run() writes, so allowedOn() has to agree first, and || stops at
            // the first refusal. Success returns straight away, so no account is asked for and the
            // folder is not prepared again.
            if (!SetupImport::allowedOn(c.db(), register_->kind, &error) ||
                !SetupImport::run(c.db(), *register_, ro, out, err, &error)) {
                err << error << '\n';
                return 1;
            }
            return 0;
        }
    }

    // Gathers what both ways of making the database need. Options not given come through as empty
    // strings; with --import alone o.server is empty, and the connection is then the one the
    // folder's own file names.
    SetupFolder::Options o;
    o.dataFolder = parser.positionalArguments().constFirst();
    o.workingFolder = parser.value(workdir);
    o.force = parser.isSet(force);
    o.server = parser.value(server);
    o.importFile = parser.value(import);
    // An import brings the accounts of the file; no first account is made.
    if (!importing) {
        o.adminLogin = parser.isSet(admin) ? parser.value(admin) : promptLine(QStringLiteral("Login name: "), false);
        o.adminName = parser.value(adminName);
        // A missing --password and --password - both lead to promptLine(); any other value is
        // taken as it stands.
        if (parser.isSet(password) && parser.value(password) != QLatin1String("-"))
            o.adminPassword = parser.value(password);
        else
            o.adminPassword = promptLine(QStringLiteral("Password: "), true);
    }

    if (parser.isSet(demo)) {
        DemoEstate::Sizes s;
        // One flag for each conversion, since a shared one would be overwritten by the next call
        // and hide an earlier failure.
        bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
        s.houses = parser.value(houses).toInt(&ok1);
        s.vehiclesPerHouse = parser.value(vehicles).toDouble(&ok2);
        s.passes = parser.value(passes).toInt(&ok3);
        s.seed = parser.value(seed).toUInt(&ok4);
        if (parser.isSet(today))
            s.today = QDate::fromString(parser.value(today), Qt::ISODate);
        // Zero is allowed for the counts, negative numbers are not. The seed needs no range check,
        // as toUInt() already fails for "-1".
        if (!ok1 || !ok2 || !ok3 || !ok4 || s.houses < 0 || s.passes < 0 || s.vehiclesPerHouse < 0 ||
            (parser.isSet(today) && !s.today.isValid())) {
            err << "bad sample size, seed or date\n";
            return 2;
        }
        // The function below takes a copy of s, so every field has to be set before it is made; s
        // itself ends with this block, while the function is called later.
        s.showcase = true;
        // The sample goes into the new database before it takes its place.
        o.fill = [s](QSqlDatabase& db, QString* error) { return DemoEstate::fill(db, s, error); };
    }
    // The register goes into the new database before it takes its place: a refused file leaves no database.
    QTextStream importOut(stdout);
    // Reached only when a new database is to be made, which is why allowedOn() is not asked here.
    // The function holds references and is called later from SetupFolder, so register_, ro,
    // importOut and err must stay declared outside this block.
    if (register_)
        o.fill = [&](QSqlDatabase& db, QString* error) {
            return SetupImport::run(db, *register_, ro, importOut, err, error);
        };
    QString error;
    // --import leads to a server even without --server; only the remaining cases make a database
    // file.
    if (parser.isSet(server) || importing) {
        QTextStream out(stdout);
        const auto progress = [&out](const QString& line) { out << line << Qt::endl; };
        // The sample's files are written only after the database step has succeeded, because ||
        // stops at the first failure. Either step leaves its message in the same error string.
        if (!SetupFolder::runOnServer(o, &error, progress) ||
            (parser.isSet(demo) && !DemoEstate::writeFiles(o.dataFolder, &error))) {
            err << error << '\n';
            return 1;
        }
        out << "Data folder ready: " << SetupFolder::asAppPath(o.dataFolder) << " (database on the server)\n";
        return 0;
    }
    QString oldDatabase;
    // The same order as on the server: database first, then the sample's files. oldDatabase is
    // filled in by run() and stays empty when there is no earlier database to report.
    if (!SetupFolder::run(o, &error, &oldDatabase) ||
        (parser.isSet(demo) && !DemoEstate::writeFiles(o.dataFolder, &error))) {
        err << error << '\n';
        return 1;
    }
    if (!oldDatabase.isEmpty())
        QTextStream(stdout) << "The previous database was kept as: " << oldDatabase << '\n';
    QTextStream(stdout) << "Data folder ready: " << SetupFolder::asAppPath(o.dataFolder) << '\n';
    return 0;
}
