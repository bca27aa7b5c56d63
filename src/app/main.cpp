#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(MainWindow::applicationTitle());

    const QString workingFolder = QDir::currentPath();
    AppSession session;
    AppDialogs dialogs;
    AppDesktop desktop;
    SystemClock clock;
    AppSerialPorts ports(workingFolder);
    AppContext context{session, dialogs, desktop, clock, ports};

    MainWindow mainWindow(context, workingFolder);
    // The login screen changes the window's menu, so the table is built once the window exists.
    mainWindow.setScreens(allScreens(mainWindow, workingFolder));
    dialogs.setParent(&mainWindow);
    desktop.setMdiArea(mainWindow.mdiArea());
    desktop.setDialogs(&dialogs);
    mainWindow.showMaximized();
    mainWindow.startUp();
    return app.exec();
}
