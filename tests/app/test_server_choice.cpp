/*
 * Checks how a data folder comes to mean either a database file or a server, through the folder
 * screen and through the main window's start-up. A connection file in the folder names the server,
 * while app_path.txt in a separate working folder names the data folder. Tests set up these two
 * places, act on the screen or window, and then read the files, the dialogs and the session back.
 * The same tests run on both engines: testOnServer() picks the expected result or ends a test
 * before the steps that need a real server.
 */
#include "Fakes.h"
#include "FolderScreenSupport.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/MainWindow.h"
#include "app/MenuState.h"
#include "app/ServerChoice.h"
#include "app/StartUp.h"
#include "app/TRef_Database.h"
#include "common/ScreenTable.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A choice is clicked on its own text, wherever the layout puts it.
void click(QRadioButton* b)
{
    b->click();
}

// A working folder whose app_path.txt names a data folder.
struct Work {
    // The folder is deleted together with this object, so a Work is declared before the screen or
    // window that uses its path.
    QTemporaryDir dir;
    explicit Work(const QString& appPath)
    {
        QString error;
        if (!StartUp::writeAppPath(dir.path(), appPath, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    }
    QString path() const { return dir.path(); }
};

// A server that cannot be reached: a socket folder that does not exist.
QString unreachable()
{
    // A host that begins with a slash is a socket folder to libpq, so the attempt fails locally,
    // with no name lookup and no network.
    return QStringLiteral("host=/nonexistent-korvane-socket dbname=korvane");
}

// What opening a connection on that server says.
QString connectMessage(const QString& conninfo)
{
    // The expected error text comes from a real attempt, so the tests need not spell out the part
    // that the client library or the system words. An empty string means the connection opened.
    Connection c;
    return c.openServer(conninfo) ? QString() : c.lastError();
}

QString serverFile(const QString& folder)
{
    return QDir(folder).filePath(Engine::serverFileName());
}

QString slashed(const QTemporaryDir& d)
{
    // The trailing slash matters to the checks: the stored path is compared with it, and the
    // database file name is appended straight after it.
    return d.path() + QLatin1Char('/');
}

} // namespace

class TestServerChoice final : public QObject {
    Q_OBJECT
private slots:
    void storeWritesAndRemovesTheConnectionFile();
    // Qt Test finds this by its _data suffix and runs passwordIsRefused once for each row added
    // here.
    void passwordIsRefused_data();
    void passwordIsRefused();
    void connectionTest();
    void testKeepsTheWindowLive();
    void storeOnServerLoadsItsSettings();
    void startUpOnAServerFolder();
    void startUpWithAnUnreachableServer();
};

// Follows one folder from file to server and back. Each stage opens a new screen, so what it shows
// at first can only come from the files the stage before left on disk.
void TestServerChoice::storeWritesAndRemovesTheConnectionFile()
{
    TestDataFolder here;
    QTemporaryDir target;
    Work work(here.path());
    TestContext t;
    t.session.UserLevel = 1;
    FakeMenu menu;
    {
        TRef_Database screen(t.ctx, menu, work.path());
        screen.show();
        screen.EditPath->setText(slashed(target));
        // The target folder is empty, so the file choice is the starting state and the server
        // field is locked until the other choice is clicked.
        QVERIFY(screen.RadioFile->isChecked());
        QVERIFY(!screen.EditServer->isEnabled());
        click(screen.RadioServer);
        QVERIFY(screen.EditServer->isEnabled());
        QTest::keyClicks(screen.EditServer, unreachable());
        // Declining the question changes nothing.
        t.dialogs.answerNo();
        click(screen.ButtonStore);
        QCOMPARE(t.dialogs.shown.size(), 1);
        QVERIFY(t.dialogs.shown.first().startsWith(QStringLiteral("confirm: การเปลี่ยนฐานข้อมูลที่ใช้มีผลกับทุกเครื่อง")));
        QVERIFY(!QFile::exists(serverFile(target.path())));
        // Still the old folder, written without a trailing slash, so a declined question leaves
        // both files as they were.
        QCOMPARE(readAll(work.path() + "/app_path.txt"), here.path().toUtf8());
        // Agreeing writes the file; the folder is stored, though its server cannot be reached now.
        t.dialogs.clear();
        t.dialogs.answerYes();
        click(screen.ButtonStore);
        // The first dialog is the question and the second the result, which must carry the reason
        // the server could not be opened.
        QCOMPARE(t.dialogs.shown.size(), 2);
        QVERIFY(t.dialogs.shown[1].startsWith(QStringLiteral("info: บันทึกโฟลเดอร์แล้ว แต่ยังเปิดฐานข้อมูลในโฟลเดอร์นี้ไม่ได้")));
        QVERIFY2(t.dialogs.shown[1].contains(connectMessage(unreachable())), qPrintable(t.dialogs.shown[1]));
        // No message may open while the wait cursor is still set.
        QVERIFY(t.dialogs.shownUnderWaitCursor.isEmpty());
    }
    // The connection file ends in a newline and app_path.txt does not.
    QCOMPARE(readAll(serverFile(target.path())), unreachable().toUtf8() + '\n');
    QCOMPARE(readAll(work.path() + "/app_path.txt"), slashed(target).toUtf8());
    // The connection file is alone in the folder: choosing a server creates no database file
    // there.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{Engine::serverFileName()});

    // Reopened, the screen shows what the folder names; storing it unchanged asks nothing.
    t.dialogs.clear();
    {
        TRef_Database screen(t.ctx, menu, work.path());
        screen.show();
        QVERIFY(screen.RadioServer->isChecked());
        // The newline that ends the stored line is not part of the text shown.
        QCOMPARE(screen.EditServer->text(), unreachable());
        // A folder without the file shows the file choice again; back to the first, the server again.
        screen.EditPath->setText(here.path());
        // The folder of the test data holds a connection file only in the server run, so the
        // expected choice depends on the engine.
        QCOMPARE(screen.RadioServer->isChecked(), testOnServer());
        screen.EditPath->setText(slashed(target));
        QVERIFY(screen.RadioServer->isChecked());
        click(screen.ButtonStore);
        // One dialog, and it is the result: the choice matches what the folder already names, so
        // there is no question.
        QCOMPARE(t.dialogs.shown.size(), 1);
        QVERIFY(t.dialogs.shown[0].startsWith(QStringLiteral("info: บันทึกโฟลเดอร์แล้ว")));
        QVERIFY(QFile::exists(serverFile(target.path())));
        // Back to the file in the folder: the connection file is removed.
        t.dialogs.clear();
        screen.show();
        click(screen.RadioFile);
        t.dialogs.answerYes();
        click(screen.ButtonStore);
        QCOMPARE(t.dialogs.shown.size(), 2);
        QVERIFY(t.dialogs.shown[0].startsWith("confirm: "));
        // Section 1 is the second line of the message, counted from 0: "a\nb\nc" would give "b".
        // It names the missing database file by its full path.
        QCOMPARE(t.dialogs.shown[1].section('\n', 1, 1),
                 QStringLiteral("ไม่พบแฟ้มฐานข้อมูล ") + slashed(target) + "dat_korvane20.abs");
    }
    QVERIFY(!QFile::exists(serverFile(target.path())));
    // Going back to the file choice removes the connection file and does not create a database in
    // its place.
    QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());

    // What the user chose stays when the folder is edited afterwards.
    QTemporaryDir other;
    // app_path.txt now names a folder without a connection file, so this screen begins with the
    // file choice.
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    click(screen.RadioServer);
    QTest::keyClicks(screen.EditServer, "service=korvane");
    screen.EditPath->setText(other.path());
    // In the earlier stage the choice followed the folder because the screen had set it. Here the
    // user clicked it, so the new, empty folder must not reset it or the text.
    QVERIFY(screen.RadioServer->isChecked());
    QCOMPARE(screen.EditServer->text(), "service=korvane");
}

void TestServerChoice::passwordIsRefused_data()
{
    QTest::addColumn<QString>("conninfo");
    QTest::newRow("plain") << "host=dbhost dbname=korvane user=office password=secret";
    // Connection strings allow spaces round the equals sign and quoted values, so a search for the
    // plain text "password=" would miss this row.
    QTest::newRow("quoted, upper case key") << "host=dbhost PASSWORD = 'two words' dbname=korvane";
}

// Both rows go through the server test, the folder test and the store button, since each is a
// separate way for the text to be used.
void TestServerChoice::passwordIsRefused()
{
    QFETCH(QString, conninfo);
    const QString message = QStringLiteral("ห้ามเก็บรหัสผ่านไว้ในแฟ้มการเชื่อมต่อ กรุณาใช้แฟ้ม .pgpass หรือแฟ้ม service แทน");
    TestDataFolder here;
    QTemporaryDir target;
    Work work(here.path());
    TestContext t;
    t.session.UserLevel = 1;
    FakeMenu menu;
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    screen.EditPath->setText(slashed(target));
    click(screen.RadioServer);
    screen.EditServer->setText(conninfo);
    // Testing and storing both refuse it with the message, and nothing is written.
    for (QPushButton* b : {screen.ButtonTestServer, screen.ButtonTest, screen.ButtonStore}) {
        // Cleared on each pass, so the comparison below sees the dialogs of one button alone. For
        // the store button it also shows that the refusal comes before the question.
        t.dialogs.clear();
        click(b);
        QCOMPARE(t.dialogs.shown, QStringList{"error: " + message});
        QCOMPARE(screen.LabelServer->text(), message);
    }
    QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(readAll(work.path() + "/app_path.txt"), here.path().toUtf8());
}

// Goes through the answers a connection test can give: server not reached, tables complete,
// settings row missing, and no tables. The first needs no server and is checked on both engines.
void TestServerChoice::connectionTest()
{
    TestDataFolder here;
    Work work(here.path());
    TestContext t;
    FakeMenu menu;
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    QCOMPARE(screen.ButtonTestServer->text(), QStringLiteral("ทดสอบการเชื่อมต่อ"));
    click(screen.RadioServer);

    // An unreachable server: the connection message, on both engines' runs.
    screen.EditServer->setText(unreachable());
    click(screen.ButtonTestServer);
    const QString failed = connectMessage(unreachable());
    // The message names the server as database, then @, then host, which here is the socket
    // folder.
    QVERIFY2(
        failed.startsWith(QStringLiteral("ไม่สามารถเชื่อมต่อเครื่องแม่ข่ายฐานข้อมูล korvane @ /nonexistent-korvane-socket ได้")),
        qPrintable(failed));
    QCOMPARE(t.dialogs.shown, QStringList{"error: " + failed});
    QCOMPARE(screen.LabelServer->text(), failed);
    QCOMPARE(screen.LabelStatus->text(), QStringLiteral("ติดต่อไม่ได้ ..."));
    // The controls are locked while a test runs, so they must be usable again after a failure too.
    QVERIFY(screen.ButtonStore->isEnabled() && screen.EditServer->isEnabled());

    // A plain return and not a skip, because the checks above have already counted in the file
    // run.
    if (!testOnServer())
        return;
    // The test server: this program's database, and an empty one.
    t.dialogs.clear();
    const QString conninfo = testServerConninfo(here.serverDatabase());
    const QString where = Engine::describe(conninfo);
    // The slash after the @ shows that the test server is reached through a socket folder.
    QVERIFY(where.startsWith(here.serverDatabase() + " @ /"));
    screen.EditServer->setText(conninfo);
    click(screen.ButtonTestServer);
    // Once the server answers, the result goes to the labels and no dialog opens. The same holds
    // below when the database turns out to be unusable.
    QCOMPARE(t.dialogs.shown, QStringList());
    QCOMPARE(screen.LabelServer->text(),
             QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ ฐานข้อมูลนี้มีตารางของโปรแกรมครบ").arg(where));
    QCOMPARE(screen.LabelStatus->text(), QStringLiteral("ติดต่อได้ ..."));

    // The tables stay and the settings row goes. The server still answers, but the status label
    // must report failure, because the program cannot work without that row.
    here.exec("DELETE FROM vantosys");
    click(screen.ButtonTest); // the folder test asks the chosen server too
    QCOMPARE(screen.LabelServer->text(),
             QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ แต่ฐานข้อมูลนี้ไม่มีแถวการตั้งค่าระบบ").arg(where));
    QCOMPARE(screen.LabelStatus->text(), QStringLiteral("ติดต่อไม่ได้ ..."));

    const QString emptyDb = here.serverDatabase() + "_empty";
    QString error;
    QVERIFY2(createServerDatabase(emptyDb, &error), qPrintable(error));
    screen.EditServer->setText(testServerConninfo(emptyDb));
    click(screen.ButtonTestServer);
    // Dropped before the checks, since a failing check returns from the function at once and would
    // leave the database on the server.
    dropServerDatabase(emptyDb);
    QCOMPARE(t.dialogs.shown, QStringList());
    QVERIFY2(
        screen.LabelServer->text().startsWith(QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ แต่ฐานข้อมูลนี้ยังไม่มีตารางของโปรแกรม")
                                                  .arg(Engine::describe(testServerConninfo(emptyDb)))),
        qPrintable(screen.LabelServer->text()));
    QCOMPARE(screen.LabelStatus->text(), QStringLiteral("ติดต่อไม่ได้ ..."));
}

void TestServerChoice::testKeepsTheWindowLive()
{
    // A "server" that takes the connection and never answers: the test waits for the connect timeout on
    // its worker while the window goes on handling events, with the buttons off and closing refused.
    QTemporaryDir sockets;
    QLocalServer silent;
    // The client library looks for a file named .s.PGSQL. plus the port in the host folder, so
    // this name has to agree with host and port in the connection string below.
    QVERIFY(silent.listen(sockets.filePath(".s.PGSQL.5432")));
    // Connections are taken but never written to, so the client goes on waiting. The sockets
    // belong to the server object, which deletes them with itself.
    QList<QLocalSocket*> held;
    connect(&silent, &QLocalServer::newConnection, &silent, [&] {
        while (QLocalSocket* s = silent.nextPendingConnection())
            held << s;
    });
    TestDataFolder here;
    Work work(here.path());
    TestContext t;
    FakeMenu menu;
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    click(screen.RadioServer);
    // The two-second timeout ends the wait. The timer below fires after 300 ms, well inside it.
    screen.EditServer->setText(
        QStringLiteral("host=%1 port=5432 dbname=korvane connect_timeout=2").arg(sockets.path()));
    QString during;
    bool refused = false;
    bool buttonsOff = false;
    // Runs from the event loop while the click below has not yet returned, and notes what the user
    // would meet at that moment. The values are checked afterwards, outside the lambda.
    QTimer::singleShot(300, &screen, [&] {
        during = screen.LabelServer->text();
        // close() returns false when the window refuses to close.
        refused = !screen.close();
        buttonsOff = !screen.ButtonStore->isEnabled() && !screen.ButtonTestServer->isEnabled() &&
                     !screen.ButtonClose->isEnabled();
    });
    click(screen.ButtonTestServer);
    // Empty text here would mean that the timer never ran during the test, so the window had been
    // blocked.
    QCOMPARE(during, QStringLiteral("กำลังทดสอบการเชื่อมต่อ ..."));
    QVERIFY(refused);
    QVERIFY(buttonsOff);
    QVERIFY(screen.isVisible());
    // Shows that the client really reached the silent server, and that the failure is not just a
    // missing socket.
    QVERIFY(!held.isEmpty());
    QCOMPARE(t.dialogs.shown.size(), 1);
    QVERIFY2(t.dialogs.shown.first().startsWith(QStringLiteral("error: ไม่สามารถเชื่อมต่อเครื่องแม่ข่ายฐานข้อมูล korvane @ ")),
             qPrintable(t.dialogs.shown.first()));
    QVERIFY(screen.ButtonStore->isEnabled() && screen.ButtonClose->isEnabled());
    // Closing is refused only while the test runs.
    QVERIFY(screen.close());
}

// Uses two sets of test data: the session starts with one, and the server named on the screen
// holds the other. The changed office name tells which of them the settings were read from.
void TestServerChoice::storeOnServerLoadsItsSettings()
{
    if (!testOnServer())
        QSKIP("needs the test server");
    TestDataFolder server;
    server.exec("UPDATE vantosys SET of_name = 'หมู่บ้านบนเครื่องแม่ข่าย'");
    TestDataFolder here;
    QTemporaryDir target; // pictures and sounds would live here; the database is on the server
    Work work(here.path());
    TestContext t;
    t.session.UserLevel = 1;
    FakeMenu menu;
    bool changed = false;
    // Connected before the store, because the signal is sent while the click is being handled.
    connect(t.session.events.get(), &SessionEvents::dataFolderChanged, t.session.events.get(), [&] { changed = true; });
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    screen.EditPath->setText(slashed(target));
    click(screen.RadioServer);
    screen.EditServer->setText(testServerConninfo(server.serverDatabase()));
    t.dialogs.answerYes();
    click(screen.ButtonStore);
    QCOMPARE(t.dialogs.shown.size(), 1); // the question alone
    QVERIFY(changed);
    QCOMPARE(t.session.AppPath, slashed(target));
    // The session still gets a database path inside the chosen folder, although the data is on the
    // server. The last check shows that no file is created at that path.
    QCOMPARE(t.session.DatabaseFile, slashed(target) + "dat_korvane20.abs");
    QCOMPARE(t.session.OfficeName, QStringLiteral("หมู่บ้านบนเครื่องแม่ข่าย"));
    QVERIFY(!QFile::exists(t.session.DatabaseFile));
}

// Starts the main window on a good folder with either engine. The server run then adds a read-only
// database and one without tables, each with its own window and context, so the dialogs do not
// mix.
void TestServerChoice::startUpOnAServerFolder()
{
    // In the server run the folder holds only the connection file: no database file at all.
    TestDataFolder f;
    f.exec("UPDATE vantosys SET of_name = 'หมู่บ้านทดสอบ'");
    // The file exists exactly when the run is not on a server.
    QCOMPARE(QFile::exists(f.databaseFile()), !testOnServer());
    TestContext t;
    Work work(f.path());
    MainWindow w(t.ctx, work.path());
    QVERIFY(w.startUp());
    QCOMPARE(t.dialogs.shown, QStringList());
    QCOMPARE(t.session.OfficeName, QStringLiteral("หมู่บ้านทดสอบ"));
    QVERIFY(w.isItemEnabled("mlogin"));
    auto* where = w.findChild<QLabel*>("officeLabel");
    QVERIFY(where);
    if (testOnServer()) {
        const QString server = Engine::describe(testServerConninfo(f.serverDatabase()));
        // The label has three parts: office name, database and schema version. Only the middle one
        // differs between the engines.
        QCOMPARE(where->text(), QStringLiteral("หมู่บ้านทดสอบ   —   ฐานข้อมูล: ") + server +
                                    QStringLiteral("   —   ฐานข้อมูลรุ่น %1").arg(Schema::latestVersion()));
        QVERIFY(server.startsWith(f.serverDatabase() + " @ /"));
    } else {
        QCOMPARE(where->text(), QStringLiteral("หมู่บ้านทดสอบ   —   ") + QDir::toNativeSeparators(f.databaseFile()) +
                                    QStringLiteral("   —   ฐานข้อมูลรุ่น %1").arg(Schema::latestVersion()));
    }
    // Cuts out the middle part, section 1 counted from 0, and compares it with the text the shared
    // function gives for the same folder.
    QCOMPARE(ServerChoice::databaseLabel(f.databaseFile()), where->text().section(QStringLiteral("   —   "), 1, 1));

    if (!testOnServer())
        return;
    // A database that can only be read (a standby, a read-only role) is named at start-up as a server's.
    f.exec(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(f.serverDatabase()));
    TestContext t1;
    MainWindow w1(t1.ctx, work.path());
    QVERIFY(w1.startUp());
    // Read-only is a notice and not an error: start-up still succeeds.
    QCOMPARE(t1.dialogs.shown, QStringList{"info: " + ServerChoice::readOnlyStartMessage(
                                                          Engine::describe(testServerConninfo(f.serverDatabase())))});

    // A server database without the program's tables is named as such, not as a file.
    const QString emptyDb = f.serverDatabase() + "_bare";
    QString error;
    QVERIFY2(createServerDatabase(emptyDb, &error), qPrintable(error));
    QTemporaryDir bare;
    QVERIFY(Engine::writeServerFile(bare.path(), testServerConninfo(emptyDb), &error));
    Work work2(slashed(bare));
    TestContext t2;
    MainWindow w2(t2.ctx, work2.path());
    // The result is kept so that the database can be dropped before anything is checked.
    const bool started = w2.startUp();
    dropServerDatabase(emptyDb);
    QVERIFY(!started);
    QCOMPARE(t2.dialogs.shown, QStringList{"error: " + ServerChoice::notProgramDatabaseMessage(
                                                           Engine::describe(testServerConninfo(emptyDb)))});
    // Start-up failed, but the folder screen stays available, so the user can choose another
    // database.
    QVERIFY(w2.isItemEnabled("mchoose_database"));
}

// Begins with a start-up that fails, then recovers in the same window through the folder screen,
// without a restart.
void TestServerChoice::startUpWithAnUnreachableServer()
{
    QTemporaryDir folder;
    QString error;
    QVERIFY(Engine::writeServerFile(folder.path(), unreachable(), &error));
    Work work(slashed(folder));
    TestContext t;
    MainWindow w(t.ctx, work.path());
    QVERIFY(!w.startUp());
    QCOMPARE(t.dialogs.shown, QStringList{"error: " + connectMessage(unreachable())});
    // The usual way out: the data-folder screen is offered, and nothing was created in the folder.
    QVERIFY(w.isItemEnabled("mchoose_database"));
    // Work items stay off until a database has been opened; the same item is checked again at the
    // end.
    QVERIFY(!w.isItemEnabled("mmshow_pay"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{Engine::serverFileName()});

    // The screen shows the folder's server; choosing a working folder there opens it for work.
    TestDataFolder good;
    good.exec("UPDATE vantosys SET of_name = 'หมู่บ้านที่ติดต่อได้'");
    ScreenTable table;
    table.insert("mchoose_database",
                 ScreenEntry{[&](AppContext& ctx) { return new TRef_Database(ctx, w, work.path()); }, false});
    w.setScreens(table);
    t.dialogs.clear();
    auto* screen = qobject_cast<TRef_Database*>(w.openScreen("mchoose_database"));
    QVERIFY(screen);
    QVERIFY(screen->RadioServer->isChecked());
    QCOMPARE(screen->EditServer->text(), unreachable());
    screen->EditPath->setText(good.path());
    // The choice follows the new folder, because the user has not clicked either button on this
    // screen.
    QCOMPARE(screen->RadioServer->isChecked(), testOnServer());
    click(screen->ButtonStore);
    // The choice shown is what the good folder already holds, so there is no question, and the
    // database opens without a message.
    QCOMPARE(t.dialogs.shown, QStringList());
    QVERIFY(w.startedUp());
    QCOMPARE(t.session.OfficeName, QStringLiteral("หมู่บ้านที่ติดต่อได้"));
    QVERIFY(w.isItemEnabled("mmshow_pay"));
    // The unreachable folder keeps its connection file.
    QVERIFY(QFile::exists(serverFile(folder.path())));
}

KORVANE_TEST_CLASS(TestServerChoice)
#include "test_server_choice.moc"
