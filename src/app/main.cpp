#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/Translation.h"
#include "app/WidgetMap.h"
#include "common/Paths.h"
#include "data/Log.h"
#include "printing/ThaiFonts.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    // The options are read before the window system is started, so --help and --version work anywhere.
    QString workingFolder;
    {
        const QCoreApplication core(argc, argv);
        const CommandLine::Options options =
            CommandLine::parse(QCoreApplication::arguments(), QDir::currentPath(), QDir::homePath());
        if (options.exitNow) {
            QTextStream(stdout) << options.output;
            return 0;
        }
        if (!options.output.isEmpty())
            QTextStream(stderr) << options.output;
        workingFolder = options.workingFolder;
    }

    // Qt's own file dialog everywhere, so that its labels and buttons show in Thai like the rest.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setApplicationName(MainWindow::applicationTitle());
    setSettingsOwner();
#ifdef Q_OS_WIN
    // The installer puts the TLWG fonts the printouts are measured with in fonts\ beside the program.
    ThaiFonts::addFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
#endif
    Translation::installThai(app);
    // The desktop entry's name and the installed icon, for the task bar and the window list.
    QGuiApplication::setDesktopFileName(QStringLiteral("th.korvane.Korvane"));
    QIcon fallback;
    for (const char* size : {"16x16", "32x32", "48x48", "256x256"})
        fallback.addFile(QStringLiteral(":/icons/%1/korvane.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("korvane"), fallback));

    AppSession session;
    AppDialogs dialogs;
    AppDesktop desktop;
    SystemClock clock;
    AppSerialPorts ports(workingFolder);
    AppContext context{session, dialogs, desktop, clock, ports};

    Log::FileOptions logFile;
    logFile.folder = Log::defaultFolder();
    logFile.user = [&session] { return session.UserLevel > 0 ? session.LoginUserName : QString(); };
    Log::startFile(logFile);
    qCInfo(lcApp).noquote() << "started" << QCoreApplication::applicationVersion() << "in" << workingFolder;

    int result = 0;
    {
        MainWindow mainWindow(context, workingFolder);
        // The login screen changes the window's menu, so the table is built once the window exists.
        mainWindow.setScreens(allScreens(mainWindow, workingFolder));
        dialogs.setParent(&mainWindow);
        desktop.setMdiArea(mainWindow.mdiArea());
        desktop.setDialogs(&dialogs);
        mainWindow.showMaximized();
        // Where the controls stand, for the recording of the help videos (only when asked for).
        WidgetMap::fromEnvironment(&mainWindow);
        mainWindow.startUp();
        result = app.exec();
    }
    qCInfo(lcApp) << "ended";
    // The file's lines name the session's user: it is closed while the session still exists.
    Log::stopFile();
    return result;
}
