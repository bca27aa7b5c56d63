// The floor of P5: a bare Qt program, linked with QtWidgets only, that shows a maximised main window
// with the program's menus (read from the file bench_start_app writes), an MDI area and a status bar,
// paints it and quits.
//
//   bench_bare_window MENUSFILE
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QFile f(args.value(1));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: bench_bare_window MENUSFILE\n");
        return 2;
    }
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Korvane"));
    auto* mdi = new QMdiArea(&w);
    mdi->setBackground(QColor(0x3d, 0x5a, 0x73));
    w.setCentralWidget(mdi);
    w.statusBar()->addWidget(new QLabel(&w), 1);
    w.statusBar()->addPermanentWidget(new QLabel(&w));
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char('\t'));
        QMenu* m = w.menuBar()->addMenu(parts.first());
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts.at(i).isEmpty())
                m->addSeparator();
            else
                m->addAction(parts.at(i));
        }
    }
    w.showMaximized();
    QCoreApplication::processEvents();
    w.repaint();
    return 0;
}
