// korvane-setup: prepares a data folder (database, subfolders, pictures, sounds, first account) and,
// when asked, a sample estate and the working folder's app_path.txt and help files; or puts the database
// on an empty PostgreSQL server database, new or copied from a database file (--server, --import).
#include "DemoEstate.h"
#include "SetupFolder.h"

#include "common/Paths.h"
#include "data/Connection.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {
QString promptLine(const QString& prompt, bool secret)
{
    QTextStream out(stderr);
#ifdef Q_OS_UNIX
    if (isatty(STDIN_FILENO))
        out << prompt << Qt::flush;
    termios old{};
    const bool tty = secret && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#else
    out << prompt << Qt::flush;
    Q_UNUSED(secret);
#endif
    QTextStream in(stdin);
    const QString line = in.readLine();
#ifdef Q_OS_UNIX
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        out << Qt::endl;
    }
#endif
    return line;
}
} // namespace

int main(int argc, char* argv[])
{
    // Pictures are drawn without a window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    const QCommandLineOption houses(QStringLiteral("houses"), QStringLiteral("sample houses (default 120)"),
                                    QStringLiteral("n"), QStringLiteral("120"));
    const QCommandLineOption vehicles(QStringLiteral("vehicles-per-house"),
                                      QStringLiteral("sample vehicles per house (default 1.5)"), QStringLiteral("x"),
                                      QStringLiteral("1.5"));
    const QCommandLineOption passes(QStringLiteral("passes"), QStringLiteral("sample gate passes (default 2000)"),
                                    QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed of the sample"),
                                  QStringLiteral("n"), QStringLiteral("20240101"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("the sample's date, yyyy-mm-dd"),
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
    parser.addOptions(
        {admin, password, adminName, workdir, force, demo, houses, vehicles, passes, seed, today, server, import});
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        err << "usage: korvane-setup DIR --admin NAME [--password PW] [--workdir FOLDER] [--demo ...]\n"
               "       korvane-setup DIR --server CONNECTION --admin NAME [--password PW] [--demo ...]\n"
               "       korvane-setup DIR [--server CONNECTION] --import FILE\n";
        return 2;
    }
    const bool importing = parser.isSet(import);
    if (importing && parser.isSet(demo)) {
        err << "--import and --demo cannot be used together\n";
        return 2;
    }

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
        if (parser.isSet(password) && parser.value(password) != QLatin1String("-"))
            o.adminPassword = parser.value(password);
        else
            o.adminPassword = promptLine(QStringLiteral("Password: "), true);
    }

    if (parser.isSet(demo)) {
        DemoEstate::Sizes s;
        bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
        s.houses = parser.value(houses).toInt(&ok1);
        s.vehiclesPerHouse = parser.value(vehicles).toDouble(&ok2);
        s.passes = parser.value(passes).toInt(&ok3);
        s.seed = parser.value(seed).toUInt(&ok4);
        if (parser.isSet(today))
            s.today = QDate::fromString(parser.value(today), Qt::ISODate);
        if (!ok1 || !ok2 || !ok3 || !ok4 || s.houses < 0 || s.passes < 0 || s.vehiclesPerHouse < 0 ||
            (parser.isSet(today) && !s.today.isValid())) {
            err << "bad sample size, seed or date\n";
            return 2;
        }
        s.showcase = true;
        // The sample goes into the new database before it takes its place.
        o.fill = [s](QSqlDatabase& db, QString* error) { return DemoEstate::fill(db, s, error); };
    }
    QString error;
    if (parser.isSet(server) || importing) {
        QTextStream out(stdout);
        const auto progress = [&out](const QString& line) { out << line << Qt::endl; };
        if (!SetupFolder::runOnServer(o, &error, progress) ||
            (parser.isSet(demo) && !DemoEstate::writeFiles(o.dataFolder, &error))) {
            err << error << '\n';
            return 1;
        }
        out << "Data folder ready: " << SetupFolder::asAppPath(o.dataFolder) << " (database on the server)\n";
        return 0;
    }
    QString oldDatabase;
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
