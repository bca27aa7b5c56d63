/*
 * Drives a real main window through start-up, menu use and exit, with the test context supplying
 * dialogs, desktop, clock and session in place of a user. The window tests make a TestDataFolder,
 * point a Harness at it through app_path.txt, may install a ScreenTable, and call startUp() before
 * they open screens or close the window. Answers to confirm questions are queued before the action
 * that asks them, and the recorded texts are compared afterwards. The first class covers menus,
 * failed starts, help pages and child windows; the second covers the exit questions and the daily
 * backup. Where the file and server engines differ, testOnServer() picks the expectation or
 * SKIP_ON_SERVER leaves the case out.
 */
#include "EngineTest.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/Backup.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/ServerChoice.h"
#include "app/THelp.h"
#include "app/TLog.h"
#include "app/TRef_Database.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QVBoxLayout>

#include <thread>

namespace {

// Replaces whatever the file held, because WriteOnly truncates; empty bytes therefore leave a file
// of zero length, which the "empty" cases need. Opening does not create folders, so callers make a
// missing subfolder first. QVERIFY works here as in a test slot: it records the failure and
// returns from this helper, not from the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A main window whose working folder holds an app_path.txt with the given content (or none).
struct Harness {
    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // goes first, while the context it was constructed with and its working folder still exist.
    TestContext t;
    QTemporaryDir work;
    std::unique_ptr<MainWindow> window;

    // The file is written before the window is constructed, so it is in place whenever the window
    // reads it. An empty optional writes no file at all, which is a different case from a file
    // naming a wrong folder.
    explicit Harness(const std::optional<QString>& appPath)
    {
        if (appPath)
            writeFile(QDir(work.path()).filePath("app_path.txt"), appPath->toUtf8());
        window = std::make_unique<MainWindow>(t.ctx, work.path());
    }
    // Lists files, not folders. A folder that appears does not change the result, so
    // failurePaths() checks for "backup" separately.
    QStringList fileNames() const { return QDir(work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    // Starts up with the help items alone in the screen table, as every item comes through it.
    bool startWithHelpScreens()
    {
        // The help screens get the same working folder that the tests write into, so a page put in
        // h.work is the page the menu item looks for. The table is set before startUp(), the order
        // used throughout these tests.
        ScreenTable table;
        addHelpScreens(table, work.path());
        window->setScreens(table);
        return window->startUp();
    }
};

// Names of the top menus and of their items in one flat list, taken from the menu definition
// itself, so an item added there is checked by failurePaths() without a change here.
QStringList allMenuNames()
{
    QStringList names;
    for (const MainMenuDef& m : mainMenuDefinition()) {
        names << m.name;
        for (const MainMenuItem& i : m.items)
            names << i.name;
    }
    return names;
}

} // namespace

// Checks the window from construction to its first screens. A slot ending in _data supplies the
// rows for the slot of the same name, which then runs once per row. There is no shared fixture:
// each test makes its own folder and window. The log file is the exception, being held for the
// whole process, so helpShowsTheLog() starts and stops it itself.
class TestStartUp final : public QObject {
    Q_OBJECT
private slots:
    void captionsAndNames();
    void loggedOutState();
    void failurePaths_data();
    void failurePaths();
    void readOnlyDatabaseIsToldAtStart();
    void choosingTheFolderAfterAFailedStartLoadsItsSettings();
    void helpFiles();
    void helpVideoOrItsPage_data();
    void helpVideoOrItsPage();
    void helpShowsTheLog();
    void singleInstanceScreens();
    void childGrowsWhenAPanelAppears();
};

// Runs on a window that has not been started: captions, menu texts and object names must all be
// there from construction. The texts are compared exactly, so accelerators such as the & in the
// exit item and trailing spaces count.
void TestStartUp::captionsAndNames()
{
    TestDataFolder f;
    Harness h(f.path());
    // The two captions are separate texts and neither is derived from the other here: the window
    // title carries a leading space, another number and two spaces before the Thai part.
    QCOMPARE(MainWindow::applicationTitle(), QStringLiteral("Zentoro Korvane 20"));
    QCOMPARE(h.window->windowTitle(), QStringLiteral(" Zentoro Korvane 2.5  โปรแกรมบริหารงานคอนโด - หมู่บ้าน"));

    // The whole menu in order, as the office knows it.
    const QList<QPair<QString, QStringList>> expected{
        {"เริ่ม / เลิก",
         {"Login / Logout", "ภาพรวมของระบบ", "ตรวจสอบ/แก้ไข ฐานข้อมูล", "กู้คืนฐานข้อมูลจากแฟ้มสำรอง", "นำเข้าทะเบียน",
          "ตรวจสอบรหัสใบสำคัญ", "เลือกฐานข้อมูล", "การตั้งค่าระบบ LAN", "เ&ลิกการทำงาน ( EXIT )"}},
        {"สำนักงาน",
         {"นำเข้า วัสดุ - ครุภัณฑ์", "ชำระค่าบริการส่วนกลาง - บริการอื่น ๆ ", "พิมพ์บัตรผู้มาติดต่อ", "สร้างตาราง ลูกหนี้ทั้งหมด",
          "เพิ่ม / แก้ไขตารางลูกหนี้เฉพาะราย", "แสดงตารางลูกหนี้", "นำเข้าการชำระเงินจากธนาคาร", "ลูกหนี้ค้างชำระ"}},
        {"ป้อมยาม", {"ผ่าน เข้า", "ผ่าน ออก", "แก้ไขข้อมูล", "รายงานการผ่าน เข้า - ออก"}},
        {"ข้อมูลอ้างอิง",
         {"ทะเบียนลูกบ้าน", "ทะเบียนพนักงาน", "ทะเบียนค่าบริการส่วนกลาง / บริการ อื่น ๆ", "ทะเบียนผู้ขาย", "สำนักงานหมู่บ้าน",
          "การตั้งค่าระบบ"}},
        {"ค้นหา/รายงาน",
         {"ลูกบ้าน", "ค้นหาทะเบียนพาหนะ", "พนักงาน - เจ้าหน้าที่", "ประวัติชำระค่าบริการส่วนกลาง", "ลูกบ้านค้างชำระ",
          "รายรับ (รายการจำหน่าย)", "รายรับ (รายการจำหน่ายโดย พนักงาน)", "รายจ่าย (รายการซื้อ นำเข้า)",
          "รายจ่าย (รายการซื้อโดย พนักงาน)", "รายงานหุ้น", "บันทึกการเปลี่ยนแปลงข้อมูลการเงิน"}},
        {"Help", {"วิธีใช้งาน", "Cannot Read THAI", "บันทึกการทำงานของโปรแกรม"}},
    };
    const QList<QAction*> menus = h.window->menuBar()->actions();
    // The counts must agree before the loop, since it runs over the real menus and uses the same
    // index into the expected list.
    QCOMPARE(menus.size(), expected.size());
    for (int i = 0; i < menus.size(); ++i) {
        QCOMPARE(menus[i]->text(), expected[i].first);
        QStringList items;
        // Every action is collected, separators too; a separator has an empty text and would show
        // up as an extra entry in the comparison.
        for (QAction* a : menus[i]->menu()->actions())
            items << a->text();
        QCOMPARE(items, expected[i].second);
    }
    // Object names, by which the other tests and the screen tables address the items. Renaming one
    // breaks those lookups even if the visible text stays the same.
    const QStringList names{"mlogin",
                            "N4",
                            "mdatatools",
                            "mrestore",
                            "mimport_register",
                            "mCheck_Head",
                            "mchoose_database",
                            "mlan",
                            "mexit",
                            "min_stock",
                            "mout_stock",
                            "mprint_card",
                            "mmgen_pay_all",
                            "mmadd_pay",
                            "mmshow_pay",
                            "min",
                            "mout",
                            "medit_in_out",
                            "mrep_in_out",
                            "mref_cust",
                            "mref_sale",
                            "mref_public",
                            "mref_supply",
                            "mref_office",
                            "mref_system",
                            "N7",
                            "N18",
                            "N3",
                            "N9",
                            "mmrep_unpay",
                            "N48",
                            "N32",
                            "N47",
                            "N33",
                            "N31",
                            "N19",
                            "CannotReadTHAI1",
                            "mlog_file",
                            "mchange_log"};
    for (const QString& n : names) {
        QAction* a = h.window->findChild<QAction*>(n);
        QVERIFY2(a, qPrintable(n));
        // Both lookups must lead to the same object; a test that triggers menuItem(n) then acts on
        // the action that really sits in the window.
        QCOMPARE(a, h.window->menuItem(n));
    }
    // The top menus are looked up as QMenu, not as QAction. The loop variable is a plain C string,
    // so it can serve directly as the failure message.
    for (const char* m : {"mback", "mfront", "mref", "mreport", "mabout"})
        QVERIFY2(h.window->findChild<QMenu*>(m), m);
}

// Changes the settings row first, starts the window, and then reads the values back from the
// session, the office label and the menu state.
void TestStartUp::loggedOutState()
{
    TestDataFolder f;
    // Written before the window exists, so the values can reach the session only by being read
    // from the database at start. The outgoing gate port is left alone here; its expected "2"
    // below is what the session holds when nobody has changed it.
    f.exec("UPDATE vantosys SET of_name = 'หมู่บ้านทดสอบ', print_slip_top = 1.5, com_gate_in_1 = '3', sound = '1'");
    Harness h(f.path());
    QVERIFY(h.window->startUp());
    QVERIFY(h.t.dialogs.shown.isEmpty());
    QCOMPARE(h.t.session.AppPath, f.path());
    // The path and the file name are joined without a separator because f.path() already ends in
    // one.
    QCOMPARE(h.t.session.DatabaseFile, f.path() + "dat_korvane20.abs");
    QCOMPARE(h.t.session.OfficeName, QStringLiteral("หมู่บ้านทดสอบ"));
    QCOMPARE(h.t.session.SlipTop, 1.5);
    QCOMPARE(h.t.session.GateInPort, QStringLiteral("3"));
    QCOMPARE(h.t.session.GateOutPort, QStringLiteral("2"));
    QCOMPARE(h.t.session.Sound, QStringLiteral("1"));
    QCOMPARE(h.t.session.UserLevel, 0);
    auto* where = h.window->findChild<QLabel*>("officeLabel");
    QVERIFY(where && where->text().contains(QStringLiteral("หมู่บ้านทดสอบ")));
    // The file, or on the server the server's database that the folder names.
    QVERIFY2(where->text().contains(testOnServer() ? f.serverDatabase()
                                                   : QDir::toNativeSeparators(h.t.session.DatabaseFile)),
             qPrintable(where->text()));
    // The names mix single items with whole menus: mabout, mback, mfront, mref and mreport are
    // menus, and isItemEnabled() answers for both kinds.
    const QStringList on{"mlogin", "mdatatools", "mabout"};
    const QStringList off{"mCheck_Head",  "mchoose_database", "mlan",   "mback",  "min_stock",
                          "mout_stock",   "mprint_card",      "mfront", "min",    "mout",
                          "medit_in_out", "mrep_in_out",      "mref",   "mreport"};
    for (const QString& n : on)
        QVERIFY2(h.window->isItemEnabled(n), qPrintable(n));
    for (const QString& n : off)
        QVERIFY2(!h.window->isItemEnabled(n), qPrintable(n));
}

// The first column is only a readable row title; the word after it selects the preparation in
// failurePaths(), so the two functions must use the same words.
void TestStartUp::failurePaths_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no app_path.txt") << "nofile";
    QTest::newRow("database missing") << "nodb";
    QTest::newRow("folder without trailing separator") << "noslash";
    QTest::newRow("not a database") << "notdb";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("no settings row") << "norow";
}

// Seven ways for a start to fail, all with the same required end: startUp() returns false, one
// error is shown, a short list of items stays enabled, and no file appears or changes. The first
// half prepares the case, the second half is shared by all rows.
void TestStartUp::failurePaths()
{
    QFETCH(QString, kind);
    TestDataFolder f;
    // Stands in as the data folder for the rows that need a missing, damaged or foreign database.
    // The other rows leave it untouched, and it must then still be empty at the end.
    QTemporaryDir empty;
    std::optional<QString> appPath = f.path();
    if (kind == "nofile")
        appPath.reset();
    if (kind == "nodb")
        appPath = empty.path() + "/";
    // Drops the trailing separator, so that "/tmp/abc/" is stored as "/tmp/abc". The check further
    // down looks for the file that plain joining of folder and name would produce.
    if (kind == "noslash")
        appPath = f.path().chopped(1);
    if (kind == "notdb") {
        appPath = empty.path() + "/";
        writeFile(empty.filePath("dat_korvane20.abs"), "plain text, not a database");
    }
    if (kind == "empty") {
        appPath = empty.path() + "/";
        writeFile(empty.filePath("dat_korvane20.abs"), QByteArray());
    }
    if (kind == "foreign") {
        appPath = empty.path() + "/";
        QString error;
        // A sound, readable database that merely lacks this program's tables; it separates "cannot
        // be opened" from "opens but belongs to something else". The connection and its query end
        // with this block, before the window starts on the file.
        QVERIFY(Connection::createFile(empty.filePath("dat_korvane20.abs"), &error));
        Connection other(empty.filePath("dat_korvane20.abs"));
        QSqlQuery q(other.db());
        QVERIFY(q.exec("CREATE TABLE ledger (id INTEGER PRIMARY KEY, note TEXT)"));
    }
    // The three rows that put a file into the second folder. This decides both which message is
    // expected and whether the folder listing at the end holds one name or none.
    const bool fileThere = kind == "notdb" || kind == "empty" || kind == "foreign";
    // The table stays and only its row goes, so the file still has the program's structure but no
    // settings to load.
    if (kind == "norow")
        f.exec("DELETE FROM vantosys");
    const QByteArray before = kind == "notdb" ? QByteArray("plain text, not a database") : QByteArray();

    Harness h(appPath);
    // Taken after construction and before startUp(), so the comparison below covers what the start
    // itself writes into the working folder.
    const QStringList workBefore = h.fileNames();
    QVERIFY(!h.window->startUp());
    QCOMPARE(h.t.dialogs.shown.size(), 1);
    QVERIFY(h.t.dialogs.shown.first().startsWith("error: "));
    // "error: " is 7 characters long, so more than 12 means at least 6 characters of actual
    // message behind the prefix.
    QVERIFY(h.t.dialogs.shown.first().size() > 12);
    // Never the engine's English: a file that is not this program's database gets the Thai message.
    if (fileThere)
        QCOMPARE(h.t.dialogs.shown.first(),
                 "error: " + Connection::notProgramDatabaseMessage(empty.path() + "/dat_korvane20.abs"));

    const QStringList on{"mlogin", "mdatatools", "mchoose_database", "mabout", "N19", "CannotReadTHAI1", "mlog_file"};
    for (const QString& n : allMenuNames()) {
        if (n == "mstart" || n == "mexit")
            continue; // the start menu holds the enabled items; exit stays possible
        // Compares in both directions: a listed name must be enabled and an unlisted one must not
        // be. One wrongly enabled item fails the row just as a wrongly disabled one does.
        QCOMPARE(h.window->isItemEnabled(n), on.contains(n));
    }
    // Nothing created or changed.
    QCOMPARE(h.fileNames(), workBefore);
    // Matters above all for the missing database: SQLite by default creates a file it is asked to
    // open, and a failed start must not leave such an empty database behind.
    QCOMPARE(QDir(empty.path()).entryList(QDir::Files), fileThere ? QStringList{"dat_korvane20.abs"} : QStringList{});
    if (kind == "notdb") {
        QFile file(empty.filePath("dat_korvane20.abs"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    // Without the separator the name runs into the folder's: "/tmp/abc" gives
    // "/tmp/abcdat_korvane20.abs", next to the folder instead of inside it. No such file may have
    // been made.
    QVERIFY(!QFile::exists(f.path().chopped(1) + "dat_korvane20.abs"));

    // With no database opened, exit asks only whether to end: no backup question, no backup folder.
    const QString backupDir = h.t.session.AppPath + "backup";
    // The data folder may come with a backup folder of its own, so its state before and after is
    // compared instead of requiring that it be absent.
    const bool backupDirBefore = QFileInfo::exists(backupDir);
    h.t.dialogs.clear();
    // One answer is enough, as one question is expected. The start error was cleared before it, so
    // the list below holds only what closing the window showed.
    h.t.dialogs.answerYes();
    QVERIFY(h.window->close());
    QCOMPARE(h.t.dialogs.shown, QStringList{"confirm: ต้องการเลิกการทำงาน ?"});
    QCOMPARE(QFileInfo::exists(backupDir), backupDirBefore);
    QVERIFY(!QFileInfo::exists(h.work.filePath("backup")));
}

// A write-protected database is no failed start: the program opens, but tells the user once. After
// that, the text given for a refused write depends on the connection.
void TestStartUp::readOnlyDatabaseIsToldAtStart()
{
    SKIP_ON_SERVER("a write-protected database file");
    TestDataFolder f;
    // Set before the window opens the file and kept to the end of the test, so that both the
    // window and the connection below work on a protected file.
    const WriteProtect guard(f.databaseFile());
    QVERIFY(guard.isValid());
    Harness h(f.path());
    QVERIFY(h.window->startUp());
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: " + Connection::readOnlyStartMessage(f.databaseFile())});
    Connection c(f.databaseFile());
    QVERIFY(c.isReadOnly());
    // The read-only connection replaces the engine's text with its own message. The folder's own
    // connection is on the same file yet returns "lock" unchanged, so the choice goes by the
    // connection's state and not by the path.
    QCOMPARE(Connection::refusal(c.db(), "lock"), Connection::readOnlySaveMessage());
    QCOMPARE(Connection::refusal(f.db(), "lock"), "lock");
}

// Recovery without a restart: a start on an empty folder fails, the user enters the right folder
// in the screen, and the session, the menu and the exit backup must then behave as after a normal
// start.
void TestStartUp::choosingTheFolderAfterAFailedStartLoadsItsSettings()
{
    TestDataFolder f;
    f.exec("UPDATE vantosys SET of_name = 'นิติบุคคลหมู่บ้านทดสอบ', view1 = '1', check_public = '1'");
    QTemporaryDir wrong;
    // The separator is kept, so the start fails because the folder has no database and not because
    // of a badly formed path.
    Harness h(wrong.path() + "/");
    ScreenTable table;
    // The factory holds a reference to the harness and uses its window and folder when the screen
    // is opened, not when the table is filled. The final false means that opening the item again
    // makes another screen.
    table.insert(
        "mchoose_database",
        ScreenEntry{[&h](AppContext& ctx) { return new TRef_Database(ctx, *h.window, h.work.path()); }, false});
    h.window->setScreens(table);
    QVERIFY(!h.window->startUp());
    h.t.dialogs.clear();
    auto* screen = qobject_cast<TRef_Database*>(h.window->openScreen("mchoose_database"));
    QVERIFY(screen);
    screen->EditPath->setText(f.path());
    // Storing is what triggers the reload: right after this click the session must already hold
    // the new folder's settings, with no further call to startUp().
    screen->ButtonStore->click();
    QCOMPARE(h.t.dialogs.shown, QStringList());
    QCOMPARE(h.t.session.AppPath, f.path());
    QCOMPARE(h.t.session.OfficeName, QStringLiteral("นิติบุคคลหมู่บ้านทดสอบ"));
    QCOMPARE(h.t.session.View1, "1");
    QCOMPARE(h.t.session.CheckPublic, "1");
    // The program now works on an opened database: the logged-out menu, and the exit backup.
    QVERIFY(h.window->startedUp());
    QVERIFY(h.window->isItemEnabled("N4"));
    QVERIFY(h.window->isItemEnabled("mmshow_pay"));
    // The day of the month goes into the backup's file name, so this date must match the 9 looked
    // for below.
    h.t.clock.set(QDate(2024, 3, 9));
    // The first yes is for ending the program, the second for the backup. That the second question
    // comes at all shows the window now counts its database as opened.
    h.t.dialogs.answerYes();
    h.t.dialogs.answerYes();
    QVERIFY(h.window->close());
    QVERIFY(QFile::exists(Backup::fileNameFor(f.databaseFile(), f.path(), 9)));
}

// Goes through the help items twice, first with the files absent and then present, in the same
// window. The pages must therefore be looked for at each click and not once at start.
void TestStartUp::helpFiles()
{
    TestDataFolder f;
    Harness h(f.path());
    QVERIFY(h.startWithHelpScreens());
    // Missing files get a message naming them.
    h.window->menuItem("N19")->trigger();
    h.window->menuItem("N4")->trigger();
    QCOMPARE(h.t.dialogs.shown.size(), 2);
    // Messages are recorded in the order of the clicks, so entry 0 belongs to the manual and entry
    // 1 to the overview video.
    QVERIFY(h.t.dialogs.shown[0].startsWith(QStringLiteral("info: ไม่พบแฟ้ม ")));
    QVERIFY(h.t.dialogs.shown[0].endsWith("HB_korvane20.html"));
    QVERIFY(h.t.dialogs.shown[1].endsWith(QDir::toNativeSeparators("help_korvane/vl_start.mp4")));
    QVERIFY(h.t.desktop.opened.isEmpty());
    // Present pages open in the program's own help window, not through the desktop, which may have no
    // program for them.
    QDir(h.work.path()).mkpath("Thai_Langque");
    // The markup is minimal because only the body's text is compared below, after the browser has
    // turned the page into plain text.
    writeFile(h.work.filePath("HB_korvane20.html"), "<html><body>คู่มือ</body></html>");
    writeFile(h.work.filePath("Thai_Langque/index.html"), "<html><body>ภาษาไทย</body></html>");
    h.t.dialogs.clear();
    h.window->menuItem("N19")->trigger();
    h.window->menuItem("CannotReadTHAI1")->trigger();
    QVERIFY(h.t.dialogs.shown.isEmpty());
    QVERIFY(h.t.desktop.opened.isEmpty());
    QStringList pages;
    // subWindowList() returns windows in the order they were created unless told otherwise, so the
    // pages line up with the two clicks above. Two entries also show that each item opened its own
    // window.
    for (QMdiSubWindow* sub : h.window->mdiArea()->subWindowList())
        if (auto* help = qobject_cast<THelp*>(sub->widget()))
            pages << help->Browser->toPlainText();
    QCOMPARE(pages, (QStringList{"คู่มือ", "ภาษาไทย"}));
}

// Message and shown page are the expected results, and empty means "none". The first row has both
// a player and a page, and expects no page: the page is a fallback, not an addition.
void TestStartUp::helpVideoOrItsPage_data()
{
    QTest::addColumn<bool>("player");
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownPage");
    QTest::newRow("player") << true << true << QString() << QString();
    QTest::newRow("no player: the page") << false << true << QString() << QStringLiteral("ขั้นตอนที่ 1");
    QTest::newRow("no player, no page") << false << false << QStringLiteral("info: ไม่สามารถเปิดแฟ้ม ") << QString();
}

// The video is tried first in every row; the page is opened if that fails, and a message appears
// if there is no page either.
void TestStartUp::helpVideoOrItsPage()
{
    QFETCH(bool, player);
    QFETCH(bool, page);
    QFETCH(QString, message);
    QFETCH(QString, shownPage);
    TestDataFolder f;
    Harness h(f.path());
    QVERIFY(h.startWithHelpScreens());
    QDir(h.work.path()).mkpath("help_korvane");
    // The bytes are no real video. The file only has to exist, since the test desktop records what
    // it is asked to open and plays nothing.
    writeFile(h.work.filePath("help_korvane/vl_start.mp4"), "video");
    if (page)
        writeFile(h.work.filePath("help_korvane/vl_start.html"),
                  "<html><head><title>ภาพรวมของระบบ</title></head><body>ขั้นตอนที่ 1</body></html>");
    h.t.desktop.noVideoPlayer = !player;
    h.window->menuItem("N4")->trigger();
    // Holds without a player too: the attempt is recorded even when it fails, so this proves that
    // the video was tried before the page.
    QCOMPARE(h.t.desktop.opened, QStringList{h.work.filePath("help_korvane/vl_start.mp4")});
    // The number of messages follows from the row: 0 when no message is expected, 1 for "no
    // player, no page". A page that opens must not bring a message as well.
    QCOMPARE(h.t.dialogs.shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY(h.t.dialogs.shown[0].startsWith(message));
    QStringList pages;
    for (QMdiSubWindow* sub : h.window->mdiArea()->subWindowList())
        if (auto* help = qobject_cast<THelp*>(sub->widget()))
            pages << help->Browser->toPlainText();
    QCOMPARE(pages, shownPage.isEmpty() ? QStringList() : QStringList{shownPage});
}

// Looks at the log window in two states: built directly while no log file is being written, and
// opened from the menu while one is. The block around the first part ends its context and view
// before the log starts.
void TestStartUp::helpShowsTheLog()
{
    // Without a log file the window says so.
    Log::stopFile();
    {
        TestContext t;
        TLog view(t.ctx, Log::filePath());
        QCOMPARE(view.LabelFile->text(), QStringLiteral("โปรแกรมไม่ได้เขียนแฟ้มบันทึกการทำงาน"));
        QVERIFY(view.Memo1->toPlainText().isEmpty());
    }
    QTemporaryDir logs;
    Log::FileOptions o;
    o.folder = logs.path();
    QVERIFY(Log::startFile(o));
    // Logged before the window exists, so the view can show it only by reading what is already in
    // the file.
    qCWarning(lcDb) << "first line of the day";
    TestDataFolder f;
    Harness h(f.path());
    QVERIFY(h.startWithHelpScreens());
    // In the Help menu, usable before anybody logs in.
    QAction* item = h.window->menuItem("mlog_file");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("บันทึกการทำงานของโปรแกรม"));
    QVERIFY(h.window->findChild<QMenu*>("mabout")->actions().contains(item));
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(h.window->mdiArea()->subWindowList().size(), 1);
    auto* view = qobject_cast<TLog*>(h.window->mdiArea()->subWindowList().first()->widget());
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), QStringLiteral(" บันทึกการทำงานของโปรแกรม"));
    QVERIFY(view->Memo1->isReadOnly());
    QVERIFY(view->Memo1->toPlainText().contains(QStringLiteral("first line of the day")));
    QCOMPARE(view->LabelFile->text(), QDir::toNativeSeparators(Log::filePath()));
    // New lines show after "โหลดใหม่"; choosing the item again brings the same window forward.
    qCWarning(lcDb) << "a later line";
    QTest::mouseClick(view->ButtonReload, Qt::LeftButton);
    QVERIFY(view->Memo1->toPlainText().contains(QStringLiteral("a later line")));
    item->trigger();
    QCOMPARE(h.window->mdiArea()->subWindowList().size(), 1);
    QVERIFY(h.t.dialogs.shown.isEmpty());
    // Ends logging before the temporary folder is removed and leaves the process without a log
    // file for the tests that follow.
    Log::stopFile();
}

// The last member of a ScreenEntry decides what a second opening does: with true the existing
// screen comes back, with false another one is made. The test also covers a factory that makes
// nothing and the freeing of closed children.
void TestStartUp::singleInstanceScreens()
{
    TestDataFolder f;
    Harness h(f.path());
    // Counts factory calls, which tells a reused screen from a new one.
    int made = 0;
    ScreenTable table;
    table.insert("mout_stock", ScreenEntry{[&made](AppContext& ctx) {
                                               ++made;
                                               ctx.session.StartDocumentKind = 1;
                                               return new QWidget;
                                           },
                                           true});
    table.insert("mref_sale", ScreenEntry{[&made](AppContext&) {
                                              ++made;
                                              return new QWidget;
                                          },
                                          false});
    // A factory may return null. openScreen() must then return null too, and add no empty child
    // window to the area.
    table.insert("N3", ScreenEntry{[](AppContext&) { return nullptr; }, false});
    h.window->setScreens(table);
    QVERIFY(h.window->startUp());
    QWidget* first = h.window->openScreen("mout_stock");
    QVERIFY(first);
    // The parent of a screen is its child window in the MDI area, and that is what gets minimised.
    // Opening the item again must restore it, not just return the pointer.
    first->parentWidget()->showMinimized();
    QCOMPARE(h.window->openScreen("mout_stock"), first);
    QCOMPARE(made, 1);
    QVERIFY(!first->parentWidget()->isMinimized());
    QWidget* a = h.window->openScreen("mref_sale");
    QWidget* b = h.window->openScreen("mref_sale");
    QVERIFY(a && b && a != b);
    // One stock screen plus two separate reference screens makes 3. The null factory must leave it
    // at 3, and closing one screen brings it to 2.
    QCOMPARE(h.window->mdiArea()->subWindowList().size(), 3);
    QVERIFY(!h.window->openScreen("N3"));
    QCOMPARE(h.window->mdiArea()->subWindowList().size(), 3);
    // Closed children free themselves.
    QPointer<QWidget> gone = a;
    a->parentWidget()->close();
    // Deletion after close happens later, in the event loop, so the check is repeated while events
    // run. The QPointer turns null when the widget is destroyed; the raw pointer a would not show
    // it.
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(h.window->mdiArea()->subWindowList().size(), 2);
}

// A child window sized for a small form must grow when the form shows a hidden part, otherwise the
// new part would be squeezed or cut off.
void TestStartUp::childGrowsWhenAPanelAppears()
{
    TestDataFolder f;
    Harness h(f.path());
    QWidget* panel = nullptr;
    ScreenTable table;
    table.insert("mlogin", ScreenEntry{[&panel](AppContext&) {
                                           auto* w = new QWidget;
                                           auto* layout = new QVBoxLayout(w);
                                           layout->addWidget(new QLineEdit);
                                           panel = new QWidget;
                                           panel->setMinimumSize(400, 300);
                                           // A layout ignores hidden widgets, so at first the line
                                           // edit alone decides the size and the 400 by 300
                                           // minimum has no effect.
                                           panel->hide();
                                           layout->addWidget(panel);
                                           return w;
                                       },
                                       false});
    h.window->setScreens(table);
    // Large enough to hold the grown child, so the main window's own size does not limit the
    // result.
    h.window->resize(1200, 900);
    h.window->show();
    QWidget* screen = h.window->openScreen("mlogin");
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    QVERIFY(sub);
    // Fixes the starting point: the child must be lower than 300 first, or the check after
    // panel->show() would prove nothing. Both sizes settle through events, hence the repeated
    // checks.
    QTRY_VERIFY(sub->height() < 300);
    panel->show();
    QTRY_VERIFY(sub->height() > 300 && sub->width() > 400);
    // The child being tall enough does not settle it; the panel itself must also have received its
    // minimum height.
    QVERIFY(panel->height() >= 300);
}

KORVANE_TEST_CLASS(TestStartUp)

class TestExit final : public QObject {
    Q_OBJECT
private slots:
    void noKeepsEverything();
    void sequenceAndBackup();
    void backupNames_data();
    void backupNames();
    void failedBackupKeepsLastGood_data();
    void failedBackupKeepsLastGood();
    void snapshotFailingItsCheckReplacesNothing_data();
    void snapshotFailingItsCheckReplacesNothing();
    void backupWhileAnotherProcessWrites();
    void anotherWorkstationBackingUp_data();
    void anotherWorkstationBackingUp();
    void busyScreenKeepsTheProgramOpen();
};

namespace {
// The prefix before the colon is the kind of dialog as the test context records it, so comparing
// the text also checks that a question was asked as a question and a notice given as a notice.
const QString kAsk = QStringLiteral("confirm: ต้องการเลิกการทำงาน ?");
const QString kReminder = QStringLiteral("info: วันนี้คุณ.. สำรองข้อมูล หรือยัง...<< ควรสำรองทุกวัน เพื่อความไม่ประมาท >>\n"
                                         "อ่านวิธีสำรองข้อมูลได้ที่ Help");
// On the server the question names the dump and how it is put back.
QString backupQuestion(const QString& appPath)
{
    // The folder is filled in at %1: for "/data/" the text names /data/backup/dat_korvane20xx.abs.
    // The xx stays as written, since the question explains the naming and does not name today's
    // file.
    const QString text =
        testOnServer() ? QStringLiteral("confirm: ต้องการสำรองข้อมูลนี้ตอนนี้ หรือไม่ ? ข้อมูลจะเก็บอยู่ที่ %1dat_korvane20xx.dump "
                                        "อักษร xx คือวันที่ ที่ Backup เวลานำกลับมา Restore ให้ใช้ pg_restore "
                                        "ลงฐานข้อมูลว่างบนเครื่องแม่ข่าย ")
                       : QStringLiteral("confirm: ต้องการสำรองข้อมูลนี้ตอนนี้ หรือไม่ ? ข้อมูลจะเก็บอยู่ที่ %1dat_korvane20xx.abs "
                                        "อักษร xx คือวันที่ ที่ Backup เวลานำกลับมา Restore จะต้องลบ xx ออกก่อนจึงจะใช้ได้ ");
    return text.arg(appPath + QDir::toNativeSeparators("backup/"));
}
} // namespace

// A no to the first question must stop everything: no reminder, no backup question, no closed
// child.
void TestExit::noKeepsEverything()
{
    TestDataFolder f;
    Harness h(f.path());
    ScreenTable table;
    table.insert("mref_sale", ScreenEntry{[](AppContext&) { return new QWidget; }, false});
    h.window->setScreens(table);
    QVERIFY(h.window->startUp());
    h.window->show();
    // A closed child frees itself and would turn this pointer null, so the check below covers a
    // destroyed screen as well as a hidden one.
    QPointer<QWidget> child = h.window->openScreen("mref_sale");
    h.t.dialogs.answerNo();
    QVERIFY(!h.window->close());
    QCOMPARE(h.t.dialogs.shown, QStringList{kAsk});
    QVERIFY(h.window->isVisible());
    QVERIFY(child && child->isVisible());
    QCOMPARE(h.window->mdiArea()->subWindowList().size(), 1);
}

// The full exit, in order: the question whether to end, the reminder, the backup question, and
// then the copy. A second window on the same data goes through it again and declines the backup.
void TestExit::sequenceAndBackup()
{
    TestDataFolder f;
    // A row to recognise in the copy: finding it there shows that the backup holds the live data
    // and not just an empty structure.
    f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V1', 'บัตร 1')");
    QDir(f.path()).rmdir("backup"); // a missing backup folder is made
    Harness h(f.path());
    QVERIFY(h.window->startUp());
    h.t.clock.set(QDate(2024, 3, 7));
    // Two answers for three dialogs, since the reminder is a notice and takes none.
    h.t.dialogs.answerYes();
    h.t.dialogs.answerYes();
    // Leaves through the menu item, where the other exit tests call close(); both ways must run
    // the same sequence.
    h.window->menuItem("mexit")->trigger();
    QCOMPARE(h.t.dialogs.shown, (QStringList{kAsk, kReminder, backupQuestion(f.path())}));
    const QString backup = Backup::fileNameFor(f.databaseFile(), f.path(), 7);
    QCOMPARE(backup, f.path() + QDir::toNativeSeparators(testOnServer() ? "backup/dat_korvane207.dump"
                                                                        : "backup/dat_korvane207.abs"));
    QVERIFY(QFile::exists(backup));
    {
        // The scope closes the opened copy and its query before the folder is listed below, where
        // just the backup itself may remain.
        OpenedBackup c(f.serverDatabase(), backup);
        QCOMPARE(c.check(), QStringLiteral("ok"));
        QSqlQuery q(c.db());
        QVERIFY(q.exec("SELECT pro_name FROM card") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("บัตร 1"));
    }
    QCOMPARE(QDir(f.path() + "backup").entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});

    // No to the backup question ends the program without a copy.
    Harness h2(f.path());
    QVERIFY(h2.window->startUp());
    h2.t.clock.set(QDate(2024, 3, 8));
    h2.t.dialogs.answerYes();
    h2.t.dialogs.answerNo();
    QVERIFY(h2.window->close());
    // The same three dialogs as before. Declining the backup shortens nothing; it only leaves out
    // the copy, so no file for day 8 may exist.
    QCOMPARE(h2.t.dialogs.shown.size(), 3);
    QVERIFY(!QFile::exists(Backup::fileNameFor(f.databaseFile(), f.path(), 8)));
}

// The day is added without a leading zero: 7 gives 207 and 11 gives 2011. The name depends on the
// day alone, so a month needs at most 31 names and the same day of the next month takes the place
// of the older copy.
void TestExit::backupNames_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("1st") << 1 << "dat_korvane201.abs";
    QTest::newRow("7th") << 7 << "dat_korvane207.abs";
    QTest::newRow("11th") << 11 << "dat_korvane2011.abs";
    QTest::newRow("31st") << 31 << "dat_korvane2031.abs";
}

void TestExit::backupNames()
{
    QFETCH(int, day);
    QFETCH(QString, name);
    QCOMPARE(Backup::fileName("/data/", day), "/data/" + QDir::toNativeSeparators("backup/") + name);
    // A server's dump is named the same, with its own extension.
    const QString dump = name.chopped(4) + ".dump";
    QCOMPARE(Backup::dumpFileName("/data/", day), "/data/" + QDir::toNativeSeparators("backup/") + dump);
    TestDataFolder f;
    QString error;
    QVERIFY2(Backup::take(f.databaseFile(), f.path(), day, &error), qPrintable(error));
    // A second exit on the same day replaces the same file.
    f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V9', 'later')");
    QVERIFY2(Backup::take(f.databaseFile(), f.path(), day, &error), qPrintable(error));
    QCOMPARE(QDir(f.path() + "backup").entryList(QDir::Files), QStringList{testOnServer() ? dump : name});
    OpenedBackup c(f.serverDatabase(), f.path() + "backup/" + (testOnServer() ? dump : name));
    QCOMPARE(c.check(), QStringLiteral("ok"));
    QSqlQuery q(c.db());
    QVERIFY(q.exec("SELECT count(*) FROM card") && q.next());
    // The row was added between the two copies, so a count of 1 means that the file is the second
    // copy and not the first one left in place.
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestExit::failedBackupKeepsLastGood_data()
{
    QTest::addColumn<QString>("live");
    QTest::newRow("damaged file") << "damaged";
    QTest::newRow("damaged table page") << "damaged page";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("another program's database") << "foreign";
}

// Makes a good backup for day 5, spoils the live database under a running window, and then tries
// twice to overwrite that backup: by a direct call and through the exit sequence. Both times it
// must stay byte for byte the same.
void TestExit::failedBackupKeepsLastGood()
{
    QFETCH(QString, live);
    // On the server only the foreign-database case applies, because the other rows change the
    // bytes of a local file.
    if (live != "foreign")
        SKIP_ON_SERVER("the bytes of the live file");
    TestDataFolder f;
    for (int i = 0; i < 200; ++i)
        f.exec(QStringLiteral("INSERT INTO card (pro_no, pro_name) VALUES ('V%1', 'บัตร %1')").arg(i));
    QString error;
    QVERIFY(Backup::take(f.databaseFile(), f.path(), 5, &error));
    const QString good = Backup::fileNameFor(f.databaseFile(), f.path(), 5);
    QFile g(good);
    QVERIFY(g.open(QIODevice::ReadOnly));
    // Kept whole for later comparison. The file is closed at once, as the same QFile object is
    // opened again further down.
    const QByteArray goodBytes = g.readAll();
    g.close();
    // The program started on the good file; then the live file went bad under it.
    Harness h(f.path());
    // The start must come before the damage: after a failed start the program asks no backup
    // question on exit, and the last part of this test would have nothing to check.
    QVERIFY(h.window->startUp());
    if (testOnServer()) {
        // The server's database lost the program's tables under it.
        f.exec("DROP TABLE vantosys");
    } else if (live == "damaged") {
        QFile file(f.databaseFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The first 100 bytes are the header of an SQLite file. Overwriting them makes the file
        // unrecognisable while its size stays the same.
        file.seek(0);
        file.write(QByteArray(100, 'x'));
    } else if (live == "damaged page") {
        // A page of rows: the file still opens, only reading the table finds it.
        qint64 page = 0;
        qint64 pageSize = 0;
        {
            // SQLite keeps the number of a table's first page in its catalogue. The query has its
            // own scope so that it is finished before the file is overwritten behind the engine's
            // back.
            QSqlQuery q(f.db());
            QVERIFY(q.exec("SELECT rootpage FROM sqlite_master WHERE name = 'card'") && q.next());
            page = q.value(0).toLongLong();
            QVERIFY(q.exec("PRAGMA page_size") && q.next());
            pageSize = q.value(0).toLongLong();
        }
        QFile file(f.databaseFile());
        // Page numbers start at 1, so page 5 with pages of 4096 bytes begins at 4 * 4096 = 16384.
        // Page 1 is excluded because it holds the header and the catalogue, and damaging those
        // would be a different case.
        QVERIFY(page > 1 && file.open(QIODevice::ReadWrite) && file.seek((page - 1) * pageSize));
        QCOMPARE(file.write(QByteArray(pageSize, '\x5a')), pageSize);
    } else {
        QVERIFY(QFile::remove(f.databaseFile()));
        if (live == "empty") {
            writeFile(f.databaseFile(), QByteArray());
        } else {
            QVERIFY(Connection::createFile(f.databaseFile(), &error));
            Connection other(f.databaseFile());
            QSqlQuery q(other.db());
            // This table has the name of the program's settings table but not its columns, so a
            // check by table name alone would accept the file.
            QVERIFY(q.exec("CREATE TABLE vantosys (x TEXT)"));
            QVERIFY(q.exec("INSERT INTO vantosys VALUES ('a')"));
        }
    }
    // The snapshot is refused and the old backup stays as it was.
    QVERIFY(!Backup::take(f.databaseFile(), f.path(), 5, &error));
    QVERIFY(!error.isEmpty());
    if (testOnServer())
        QVERIFY2(error.contains(ServerChoice::notProgramDatabaseMessage(ServerChoice::serverOf(f.databaseFile()))),
                 qPrintable(error));
    else
        QVERIFY2(error.contains(Connection::notProgramDatabaseMessage(f.databaseFile())), qPrintable(error));
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), goodBytes);
    g.close();
    // The refused snapshot must not stay behind under a temporary name either; the good copy is
    // the one file allowed here.
    QCOMPARE(QDir(f.path() + "backup").entryList(QDir::Files), QStringList{QFileInfo(good).fileName()});

    // The exit sequence reports it in Thai.
    h.t.clock.set(QDate(2024, 1, 5));
    h.t.dialogs.clear();
    h.t.dialogs.answerYes();
    h.t.dialogs.answerYes();
    QVERIFY(h.window->close());
    // The three usual dialogs plus the error. The window closes all the same: a failed backup is
    // reported but does not hold the user in the program.
    QCOMPARE(h.t.dialogs.shown.size(), 4);
    QVERIFY(h.t.dialogs.shown[3].startsWith(QStringLiteral("error: สำรองข้อมูลไม่สำเร็จ แฟ้มสำรองเดิมยังอยู่ครบ")));
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), goodBytes);
}

void TestExit::snapshotFailingItsCheckReplacesNothing_data()
{
    QTest::addColumn<QString>("damage");
    // One index page (not the catalogue, not the settings row) overwritten: only the integrity check
    // tells. On the server the dump is cut short: its table of contents still lists, only reading it
    // through tells.
    QTest::newRow("an index page") << "index";
    QTest::newRow("cut short") << "half";
    QTest::newRow("emptied") << "empty";
}

// Here the live database is fine and the fresh snapshot gets damaged, through a function that
// takeChecked() calls with the snapshot's path. The damage must be noticed before the snapshot
// replaces the good backup.
void TestExit::snapshotFailingItsCheckReplacesNothing()
{
    QFETCH(QString, damage);
    if (damage == "index")
        SKIP_ON_SERVER("the pages of a database file");
    TestDataFolder f;
    QString error;
    QVERIFY(Backup::take(f.databaseFile(), f.path(), 6, &error));
    const QString good = Backup::fileNameFor(f.databaseFile(), f.path(), 6);
    QFile g(good);
    QVERIFY(g.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = g.readAll();
    g.close();
    // Set when the damage was really done. Without the check below, the test could pass although
    // the function was not called or gave up early.
    bool damaged = false;
    // Overwrites one index page of the snapshot. The connection has its own scope so that it is
    // closed before the raw write.
    const auto damageAnIndex = [&damaged](const QString& snapshot) {
        qint64 page = 0;
        qint64 pageSize = 0;
        {
            Connection c(snapshot);
            QSqlQuery q(c.db());
            // Without any index, max() still returns one row, holding NULL, which reads as 0; the
            // test for page < 2 below then stops before anything is written.
            if (!q.exec("SELECT max(rootpage) FROM sqlite_master WHERE type = 'index'") || !q.next())
                return;
            page = q.value(0).toLongLong();
            if (!q.exec("PRAGMA page_size") || !q.next())
                return;
            pageSize = q.value(0).toLongLong();
        }
        QFile file(snapshot);
        if (page < 2 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize))
            return;
        damaged = file.write(QByteArray(pageSize, '\x5a')) == pageSize;
    };
    // The size check makes sure there is something to cut: a snapshot of 40000 bytes goes to 20000
    // for "half" and to 0 for "empty". A smaller one counts as not damaged and fails the test.
    const auto shorten = [&damaged, damage](const QString& snapshot) {
        QFile file(snapshot);
        damaged = file.size() > 1000 && file.resize(damage == "half" ? file.size() / 2 : 0);
    };
    if (damage == "index")
        QVERIFY(!Backup::takeChecked(f.databaseFile(), f.path(), 6, &error, damageAnIndex));
    else
        QVERIFY(!Backup::takeChecked(f.databaseFile(), f.path(), 6, &error, shorten));
    QVERIFY(damaged);
    // A failed snapshot is the backup's failure: the good live file is not called damaged.
    QVERIFY2(error.startsWith(QStringLiteral("แฟ้มสำรองข้อมูลที่ได้ไม่สมบูรณ์")), qPrintable(error));
    const QString liveDamaged = testOnServer()
                                    ? ServerChoice::notProgramDatabaseMessage(ServerChoice::serverOf(f.databaseFile()))
                                    : Connection::notProgramDatabaseMessage(f.databaseFile());
    QVERIFY2(!error.contains(liveDamaged), qPrintable(error));
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), goodBytes);
    QCOMPARE(QDir(f.path() + "backup").entryList(QDir::Files), QStringList{QFileInfo(good).fileName()});
}

// Takes three backups while another process commits small transactions, and each copy must pass
// the engine's check and be readable. The writer has to be at work before the first backup and
// still running after the last, or nothing was tested.
void TestExit::backupWhileAnotherProcessWrites()
{
    // Another workstation writing in a loop: one small transaction after another, through the engine's
    // own shell (sqlite3 on the file, psql on the server).
    const bool server = testOnServer();
    QString shell = QStandardPaths::findExecutable(server ? "psql" : "sqlite3");
    if (shell.isEmpty() && server) {
        const QStringList found =
            QDir("/usr/lib/postgresql").entryList({"*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (!found.isEmpty())
            shell = "/usr/lib/postgresql/" + found.last() + "/bin/psql";
    }
    if (shell.isEmpty() || !QFileInfo(shell).isExecutable())
        QSKIP("the engine's shell (sqlite3 or psql) is not installed");
    TestDataFolder f;
    f.exec("CREATE TABLE churn (n INTEGER, pad TEXT)");
    // Sets how the shell treats trouble: psql stops at the first error and reports it in its exit
    // code, while sqlite3 waits up to 10000 ms for a lock instead of failing at once.
    QByteArray script = server ? QByteArray("\\set ON_ERROR_STOP on\n") : QByteArray(".timeout 10000\n");
    // BEGIN IMMEDIATE takes SQLite's write lock at the start of the transaction, so waiting
    // happens there and not halfway through. The padding is about 400 characters a row on either
    // engine: 12 * 32 = 384 from md5, or 200 random bytes as 400 hex digits.
    for (int i = 0; i < 4000; ++i)
        script += QByteArray(server ? "BEGIN; " : "BEGIN IMMEDIATE; ") + "INSERT INTO churn VALUES (" +
                  QByteArray::number(i) + (server ? ", repeat(md5(random()::text), 12))" : ", hex(randomblob(200)))") +
                  "; UPDATE card SET pro_name = 'x'; COMMIT;\n";
    QProcess writer;
    if (server)
        writer.start(shell, {"--no-psqlrc", "--quiet", "--dbname=" + testServerConninfo(f.serverDatabase())});
    else
        writer.start(shell, {f.databaseFile()});
    QVERIFY(writer.waitForStarted());
    writer.write(script);
    // Closes the shell's input once the buffered script has been passed on, so the shell ends by
    // itself after the last transaction.
    writer.closeWriteChannel();
    // The writer's tight loop may keep a reader waiting past its busy timeout: a locked count is asked again.
    const auto rows = [&f] {
        // A failed count gives -1, which is below the limit awaited next, so it simply leads to
        // another try.
        QSqlQuery q(f.db());
        return q.exec(QStringLiteral("SELECT count(*) FROM churn")) && q.next() ? q.value(0).toInt() : -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(rows() > 50, 30000);
    for (int day = 1; day <= 3; ++day) {
        QString error;
        QVERIFY2(Backup::take(f.databaseFile(), f.path(), day, &error), qPrintable(error));
        OpenedBackup c(f.serverDatabase(), Backup::fileNameFor(f.databaseFile(), f.path(), day));
        QCOMPARE(c.check(), QStringLiteral("ok"));
        QSqlQuery q(c.db());
        QVERIFY(q.exec("SELECT count(*) FROM churn") && q.next());
        // The writer keeps adding rows, so no exact number can be expected; more than none shows
        // that committed rows reached the copy.
        QVERIFY(q.value(0).toInt() > 0);
    }
    // Noted before waiting for the writer, because afterwards it has always ended. The verdict
    // comes last, once the writer is finished and its exit code is known.
    const bool stillWriting = writer.state() == QProcess::Running;
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitCode(), 0);
    QVERIFY2(stillWriting, "the writer finished before the backups; make it write longer");
}

// The second time is derived from the program's own waiting limit, so it stays longer than the
// limit if that changes. The first must stay below it, since the test chooses its expectations by
// comparing the two.
void TestExit::anotherWorkstationBackingUp_data()
{
    QTest::addColumn<int>("holdMs");
    // The other workstation finishes within the wait: this one then takes its own backup.
    QTest::newRow("finishes meanwhile") << 1000;
    // It holds the backup folder past the wait: this one is told so, and nothing is written.
    QTest::newRow("still at it") << Backup::kLockWaitMs + 1000;
}

// Holds the backup's lock file as another workstation would, and releases it from a second thread.
// The thread is needed because close() keeps this one busy while the backup waits for the lock.
void TestExit::anotherWorkstationBackingUp()
{
    QFETCH(int, holdMs);
    TestDataFolder f;
    QLockFile other(Backup::lockFileName(f.path()));
    // Zero means no waiting: the lock must be free at this point, since nobody else uses the new
    // folder.
    QVERIFY(other.tryLock(0));
    std::thread release([&other, holdMs] {
        QThread::msleep(static_cast<unsigned long>(holdMs));
        other.unlock();
    });
    Harness h(f.path());
    QVERIFY(h.window->startUp());
    h.t.clock.set(QDate(2024, 3, 7));
    h.t.dialogs.answerYes();
    h.t.dialogs.answerYes();
    // The result is kept and checked after join(). A check that returned at this point would
    // destroy a thread not yet joined, and that ends the whole process.
    const bool closed = h.window->close();
    release.join();
    QVERIFY(closed);
    const QString backup = Backup::fileNameFor(f.databaseFile(), f.path(), 7);
    const QStringList start{kAsk, kReminder, backupQuestion(f.path())};
    if (holdMs < Backup::kLockWaitMs) {
        // Exactly the usual three dialogs: waiting for the other workstation and then succeeding
        // is not reported to the user.
        QCOMPARE(h.t.dialogs.shown, start);
        QCOMPARE(OpenedBackup(f.serverDatabase(), backup).check(), QStringLiteral("ok"));
        QCOMPARE(QDir(f.path() + "backup").entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
    } else {
        QCOMPARE(h.t.dialogs.shown.size(), 4);
        QCOMPARE(h.t.dialogs.shown.mid(0, 3), start);
        // A notice and not an error. It names the computer holding the lock, which in this test is
        // the machine itself.
        QVERIFY2(h.t.dialogs.shown[3].startsWith(
                     QStringLiteral("info: เครื่องอื่นกำลังสำรองข้อมูลของวันนี้อยู่ (เครื่อง %1)").arg(QSysInfo::machineHostName())),
                 qPrintable(h.t.dialogs.shown[3]));
        // The waiting must be over for the user as well: no message may appear while the wait
        // cursor is still set.
        QVERIFY(h.t.dialogs.shownUnderWaitCursor.isEmpty());
        QCOMPARE(QDir(f.path() + "backup").entryList(QDir::Files), QStringList{});
    }
}

namespace {
// A screen that refuses to close while it works.
class BusyScreen final : public QWidget {
public:
    // Switched off by the test to let the same screen close at the second attempt.
    bool busy = true;

protected:
    // Ignoring the event makes close() return false, which is how a screen objects to being
    // closed.
    void closeEvent(QCloseEvent* e) override { busy ? e->ignore() : e->accept(); }
};
} // namespace

// Tries to exit twice, first with the screen refusing and then with it ready. The first attempt
// must leave the window open and usable for the second.
void TestExit::busyScreenKeepsTheProgramOpen()
{
    TestDataFolder f;
    Harness h(f.path());
    // Filled in by the factory when the screen is opened, so that the test can reach the object
    // the window created.
    BusyScreen* screen = nullptr;
    ScreenTable table;
    table.insert("mdatatools", ScreenEntry{[&screen](AppContext&) { return screen = new BusyScreen; }, false});
    h.window->setScreens(table);
    QVERIFY(h.window->startUp());
    h.window->show();
    h.window->openScreen("mdatatools");
    h.t.dialogs.answerYes();
    // No to the backup, so that only the screen's refusal can keep the window open.
    h.t.dialogs.answerNo();
    QVERIFY(!h.window->close());
    QVERIFY(h.window->isVisible());
    // The refusal comes fourth, after the exit question, the reminder and the backup question.
    QCOMPARE(h.t.dialogs.shown.size(), 4);
    QCOMPARE(h.t.dialogs.shown.last(),
             QStringLiteral("info: ยังมีหน้าจอที่กำลังทำงานอยู่ กรุณารอให้เสร็จ แล้วเลิกการทำงานอีกครั้ง ..."));
    screen->busy = false;
    // The first attempt used up its answers, and the second asks the same questions again, so both
    // are queued once more.
    h.t.dialogs.answerYes();
    h.t.dialogs.answerNo();
    QVERIFY(h.window->close());
}

KORVANE_TEST_CLASS(TestExit)
#include "test_app.moc"
