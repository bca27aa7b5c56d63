// The program's side of P5: main() of the program up to the logged-out menu shown and painted, then
// quits. Linked exactly as the program is, so that it loads the same libraries at start.
//
//   bench_start_app WORKINGFOLDER [MENUSFILE]   (MENUSFILE: the menus written for bench_bare_window)
#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/MainWindow.h"
#include "app/Translation.h"
#include "common/AppContext.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_start_app WORKINGFOLDER [MENUSFILE]\n");
        return 2;
    }
    const QString workingFolder = args.at(1);
    QApplication::setApplicationName(MainWindow::applicationTitle());
    Translation::installThai(app);
    AppSession session;
    AppDialogs dialogs;
    AppDesktop desktop;
    SystemClock clock;
    AppSerialPorts ports(workingFolder);
    AppContext context{session, dialogs, desktop, clock, ports};
    MainWindow mainWindow(context, workingFolder);
    mainWindow.setScreens(allScreens(mainWindow, workingFolder));
    dialogs.setParent(&mainWindow);
    desktop.setMdiArea(mainWindow.mdiArea());
    desktop.setDialogs(&dialogs);
    mainWindow.showMaximized();
    if (!mainWindow.startUp()) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    QCoreApplication::processEvents();
    mainWindow.repaint();
    if (args.size() > 2) {
        // The menus as the bare window builds them: one line a menu, its items after tabs.
        QFile f(args.at(2));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (QAction* m : mainWindow.menuBar()->actions()) {
            QStringList line{m->text()};
            if (m->menu())
                for (QAction* a : m->menu()->actions())
                    line << (a->isSeparator() ? QString() : a->text());
            f.write(line.join(QLatin1Char('\t')).toUtf8() + '\n');
        }
    }
    return 0;
}
