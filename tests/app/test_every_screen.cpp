#include "Fakes.h"
#include "FolderScreenSupport.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

// Every menu item that opens a screen, with the real screen table, on a sample estate: the screen opens
// on its first activation without an error or a question, and closes again.
class TestEveryScreen final : public QObject {
    Q_OBJECT
private slots:
    void opensAndCloses_data();
    void opensAndCloses();
};

void TestEveryScreen::opensAndCloses_data()
{
    QTest::addColumn<QString>("item");
    const QStringList names = screenNames();
    QVERIFY(names.size() >= 15);
    for (const QString& n : names)
        QTest::newRow(qPrintable(n)) << n;
}

void TestEveryScreen::opensAndCloses()
{
    QFETCH(QString, item);
    TestDataFolder f;
    f.exec("INSERT INTO customer (house_no, cust_name, cust_land, cust_cre, cust_disc) VALUES ('99/1', 'สมชาย ใจดี', "
           "50, 'สด', 0)");
    f.exec(
        "INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES ('000001', 'กข 1234', '99/1', '2024-03-31')");
    f.exec("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('001', 'สมหญิง', 0, 0)");
    f.exec("INSERT INTO supply (cust_no, cust_name, cust_cre, cust_disc) VALUES ('S001', 'ร้านวัสดุ', 'สด', 0)");
    f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V001', 'บัตร 1')");
    QTemporaryDir work;
    QFile p(QDir(work.path()).filePath("app_path.txt"));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(f.path().toUtf8());
    p.close();
    // The help files, which the help items hand to the desktop.
    QDir(work.path()).mkpath("Thai_Langque");
    QDir(work.path()).mkpath("help_korvane");
    for (const char* name : {"HB_korvane20.html", "Thai_Langque/index.html", "help_korvane/vl_start.mp4"}) {
        QFile h(QDir(work.path()).filePath(name));
        QVERIFY(h.open(QIODevice::WriteOnly));
    }

    TestContext t;
    MainWindow w(t.ctx, work.path());
    w.setScreens(allScreens(w, work.path()));
    QVERIFY(w.startUp());
    t.session.UserLevel = 1;
    t.session.UserStaffNo = "001";
    w.resize(1280, 900);
    w.show();
    QWidget* screen = w.openScreen(item);
    QTest::qWait(50);
    if (screen) {
        QVERIFY(screen->isVisible());
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QTRY_VERIFY(!screen->grab().isNull());
    } else {
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        // A report straight to preview, or a help file handed to the desktop.
        QCOMPARE(t.desktop.previews.size() + t.desktop.prints.size() + t.desktop.opened.size(), 1);
    }
    for (const QString& s : t.dialogs.shown)
        QVERIFY2(!s.startsWith("error: "), qPrintable(s));
    QVERIFY2(t.dialogs.shown.isEmpty(), qPrintable(t.dialogs.shown.join('\n')));
    w.mdiArea()->closeAllSubWindows();
    QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
}

KORVANE_TEST_CLASS(TestEveryScreen)
#include "test_every_screen.moc"
