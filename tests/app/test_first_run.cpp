/*
 * Logs in through the real main window on a temporary data folder and checks when the first-steps
 * page appears and how it leads through its steps. Office puts the account and the path file in
 * place when it is constructed, start() builds the window on them, and press() drives the login
 * screen. Rows or flag files that should influence the page are therefore added between the
 * constructor and press(true). The tests then read the outcome from the open MDI windows, the
 * session and the data folder.
 */
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"
#include "app/Passwords.h"
#include "app/TFirst_Run.h"
#include "app/Tpasswd_full.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The real main window on a test folder with one account of the level given, logged in through the
// login screen.
struct Office {
    TestDataFolder f;
    TestContext t;
    QTemporaryDir work;
    // Declared last, so it is destroyed first, while the context and both folders it was built on
    // still exist.
    std::unique_ptr<MainWindow> window;

    // The level goes into ac1 and is expected back as session.UserLevel after the login. The hash
    // is made from the same password that press() types.
    explicit Office(int level)
    {
        f.exec("INSERT INTO sale (sale_no, sale_name) VALUES ('001', 'สมชาย ใจดี')");
        f.exec("INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES ('somchai', '" +
               Passwords::hash("Secret1") + "', 'สมชาย', " + QString::number(level) + ", '001')");
        // The file is closed and flushed when the constructor ends, so the path is on disk before
        // start() runs startUp().
        QFile file(QDir(work.path()).filePath("app_path.txt"));
        if (file.open(QIODevice::WriteOnly))
            file.write(f.path().toUtf8());
    }
    bool start()
    {
        window = std::make_unique<MainWindow>(t.ctx, work.path());
        window->setScreens(allScreens(*window, work.path()));
        return window->startUp();
    }
    QStringList open() const
    {
        // The menuName property holds the menu item's name, such as "mref_office", so the list can
        // be compared with menu names directly.
        QStringList names;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            names << sub->property("menuName").toString();
        return names;
    }
    // Logs in (or out) through the login screen and lets the queued work after it run.
    void press(bool in)
    {
        window->menuItem("mlogin")->trigger();
        Tpasswd_full* screen = nullptr;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* s = qobject_cast<Tpasswd_full*>(sub->widget()))
                screen = s;
        // A failing check returns from press() only, and the calling test carries on.
        QVERIFY(screen);
        if (in) {
            screen->EditLoginName->setText("somchai");
            screen->EditPassword->setText("Secret1");
            QTest::mouseClick(screen->ButtonLogin, Qt::LeftButton);
        } else {
            QTest::mouseClick(screen->ButtonLogout, Qt::LeftButton);
        }
        // Two passes, so that work queued while the first one runs gets its turn as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Null means that no such page is open. The window owns the page, so the tests ask again after
    // a step that may close it.
    TFirst_Run* page() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* p = qobject_cast<TFirst_Run*>(sub->widget()))
                return p;
        return nullptr;
    }
};
} // namespace

class TestFirstRun final : public QObject {
    Q_OBJECT
private slots:
    void newFolderGuidesThroughTheSteps();
    void notShown_data();
    void notShown();
};

void TestFirstRun::newFolderGuidesThroughTheSteps()
{
    Office o(1);
    QVERIFY(o.f.isValid());
    QVERIFY(o.start());
    o.press(true);
    QCOMPARE(o.t.session.UserLevel, 1);
    TFirst_Run* page = o.page();
    QVERIFY2(page, qPrintable(o.open().join(", ")));
    QCOMPARE(page->windowTitle(), QStringLiteral("เริ่มต้นใช้งาน"));
    QCOMPARE(page->LabelNext->text(), QStringLiteral("ขั้นต่อไป: ข้อมูลสำนักงานหมู่บ้านและโลโก้"));
    QVERIFY(!page->ButtonDone->isEnabled());

    // Each step opens its screen through the menu's screen table and names the next.
    const QStringList screens{"mref_office", "mref_public", "mimport_register", "mmgen_pay_all"};
    // Equal sizes keep the at(i) calls below in range.
    QCOMPARE(page->ButtonSteps.size(), screens.size());
    for (int i = 0; i < screens.size(); ++i) {
        QTest::mouseClick(page->ButtonSteps.at(i), Qt::LeftButton);
        QVERIFY2(o.open().contains(screens.at(i)), qPrintable(o.open().join(", ")));
        // With i = 0 the click opens mref_office and the label must name steps().at(1). The last
        // step, i = 3, has no successor, so its text is checked after the loop.
        if (i + 1 < screens.size())
            QCOMPARE(page->LabelNext->text(), "ขั้นต่อไป: " + TFirst_Run::steps().at(i + 1).caption);
    }
    QCOMPARE(page->LabelNext->text(), QStringLiteral("ทำครบทุกขั้นแล้ว"));
    QVERIFY(page->ButtonDone->isEnabled());
    QVERIFY(o.t.dialogs.shown.isEmpty());

    // Logging in again while the page is open shows it once.
    o.press(true);
    QCOMPARE(o.open().count("mfirst_run"), 1);

    // "ข้ามไป" closes it and it stays away at the next login.
    QTest::mouseClick(o.page()->ButtonSkip, Qt::LeftButton);
    QTRY_VERIFY(!o.page());
    // The flag lies in the data folder, not in the working folder.
    QVERIFY(QFile::exists(QDir(o.f.path()).filePath("first_run_done")));
    o.press(false);
    o.press(true);
    // Without a successful login the missing page would prove nothing.
    QCOMPARE(o.t.session.UserLevel, 1);
    QVERIFY(!o.page());
}

void TestFirstRun::notShown_data()
{
    // Each row changes one thing from the case that does show the page: level 1, an empty folder
    // and no flag. "a house", for instance, keeps level 1 and no flag but adds one customer.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("flag");
    QTest::newRow("level 2") << 2 << QString() << false;
    QTest::newRow("a house") << 1 << "INSERT INTO customer (house_no, cust_name) VALUES ('1/1', 'ก')" << false;
    QTest::newRow("a receipt") << 1 << "INSERT INTO invoice (inv_no, inv_type) VALUES ('RC0001', '1')" << false;
    QTest::newRow("skipped before") << 1 << QString() << true;
}

void TestFirstRun::notShown()
{
    QFETCH(int, level);
    QFETCH(QString, sql);
    QFETCH(bool, flag);
    Office o(level);
    QVERIFY(o.f.isValid());
    if (!sql.isEmpty())
        o.f.exec(sql);
    if (flag) {
        // Opening for writing creates an empty file, so its mere presence has to keep the page
        // away.
        QFile file(QDir(o.f.path()).filePath("first_run_done"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(o.start());
    o.press(true);
    QCOMPARE(o.t.session.UserLevel, level);
    QVERIFY2(!o.page(), qPrintable(o.open().join(", ")));
}

KORVANE_TEST_CLASS(TestFirstRun)
#include "test_first_run.moc"
