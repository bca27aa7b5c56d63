/*
 * Drives the screens that choose the data folder, repair or compact the database and explain the
 * LAN set-up, by clicking buttons and reading back the dialogs, app_path.txt, the session and the
 * database. Work provides a working folder whose app_path.txt names a data folder; ToolsFixture
 * adds a session and an open tools screen, and waits in the event loop until a tool reports that
 * it has finished. The tests run against a database file or a server, and testOnServer and
 * SKIP_ON_SERVER pick the cases that fit. Extra connections play other workstations that hold
 * locks.
 */
#include "EngineTest.h"
#include "Fakes.h"
#include "FolderScreenSupport.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/DatabaseTools.h"
#include "app/MenuState.h"
#include "app/StartUp.h"
#include "app/TLan.h"
#include "app/TRef_Database.h"
#include "app/Tdata_tools.h"
#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// A working folder whose app_path.txt names a data folder.
struct Work {
    QTemporaryDir dir;
    explicit Work(const QString& appPath)
    {
        QString error;
        // qFail records the failure without leaving the constructor, so a test whose folder could
        // not be written still runs on and is reported as failed.
        if (!StartUp::writeAppPath(dir.path(), appPath, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    }
    QString path() const { return dir.path(); }
    // The tests compare this with the UTF-8 bytes of a path, so the file is expected to hold the
    // path and nothing else.
    QByteArray appPathFile() const { return readAll(QDir(dir.path()).filePath("app_path.txt")); }
};

} // namespace

// Covers TRef_Database. Its test button tries a folder without adopting it; its store button
// writes app_path.txt and moves the session's AppPath and DatabaseFile together.
class TestDatabaseLocation final : public QObject {
    Q_OBJECT
private slots:
    void storeAndReopen();
    void testNeverCreatesAFile();
    void defaultThenStore();
    void storeNeedsLevelOne();
};

void TestDatabaseLocation::storeAndReopen()
{
    TestDataFolder here;
    TestDataFolder other;
    other.exec("UPDATE vantosys SET of_name = 'อาคารสอง'");
    Work work(here.path());
    TestContext t;
    // A value found nowhere else tells the two sources apart: the constructor shows the session's
    // AppPath, and the first activation replaces it with the content of app_path.txt.
    t.session.AppPath = "stale/";
    t.session.UserLevel = 1;
    FakeMenu menu;
    {
        TRef_Database screen(t.ctx, menu, work.path());
        QCOMPARE(screen.EditPath->text(), QStringLiteral("stale/")); // AppPath on creation
        screen.show();
        // First activation reloads app_path.txt.
        QCOMPARE(screen.EditPath->text(), here.path());
        QCOMPARE(t.session.AppPath, here.path());
        QCOMPARE(t.session.DatabaseFile, here.databaseFile());
        screen.EditPath->setText(other.path());
        click(screen.ButtonTest);
        QCOMPARE(screen.LabelStatus->text(), QStringLiteral("ติดต่อได้ ..."));
        QCOMPARE(t.session.DatabaseFile, here.databaseFile()); // testing changes nothing yet
        click(screen.ButtonStore);
        QVERIFY(!screen.isVisible());
    }
    QVERIFY(t.dialogs.shown.isEmpty());
    QCOMPARE(work.appPathFile(), other.path().toUtf8());
    QCOMPARE(t.session.AppPath, other.path());
    QCOMPARE(t.session.DatabaseFile, other.path() + "dat_korvane20.abs");
    // Reopening shows the stored path.
    t.session.AppPath.clear();
    // AppPath has just been emptied, so the path that appears after show() must come from
    // app_path.txt and not from the session.
    TRef_Database again(t.ctx, menu, work.path());
    again.show();
    QCOMPARE(again.EditPath->text(), other.path());
    // A folder typed without its final separator is stored with it.
    again.EditPath->setText(here.path().chopped(1));
    // The folder now lacks its last character, the separator. The database file's path is the
    // folder text followed directly by the file name, so the separator has to be back both for
    // this test and in what is stored.
    click(again.ButtonTest);
    QCOMPARE(again.LabelStatus->text(), QStringLiteral("ติดต่อได้ ..."));
    click(again.ButtonStore);
    QCOMPARE(work.appPathFile(), here.path().toUtf8());
    QCOMPARE(t.session.DatabaseFile, here.databaseFile());
    // A long folder path is shown and stored whole.
    const QString deep = here.path() + QString(300, QLatin1Char('d')) + "/";
    QVERIFY(StartUp::writeAppPath(work.path(), deep, nullptr));
    TRef_Database third(t.ctx, menu, work.path());
    third.show();
    QCOMPARE(third.EditPath->text(), deep);
    click(third.ButtonStore);
    QCOMPARE(work.appPathFile(), deep.toUtf8());
}

// SQLite by default creates a missing file when it opens one, so merely trying a folder could
// leave an empty database behind. The test therefore ends its first half by listing the folder and
// expecting nothing in it.
void TestDatabaseLocation::testNeverCreatesAFile()
{
    TestDataFolder here;
    QTemporaryDir empty;
    TestDataFolder noRow;
    // The tables stay and only the row goes, so the file opens normally and the answer depends on
    // reading vantosys.
    noRow.exec("DELETE FROM vantosys");
    Work work(here.path());
    TestContext t;
    FakeMenu menu;
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    screen.EditPath->setText(empty.path() + "/");
    click(screen.ButtonTest);
    QCOMPARE(screen.LabelStatus->text(), QStringLiteral("ติดต่อไม่ได้ ..."));
    QCOMPARE(t.dialogs.shown.size(), 1);
    QVERIFY(t.dialogs.shown.first().startsWith("error: "));
    QVERIFY(t.dialogs.shown.first().contains("dat_korvane20.abs"));
    QVERIFY(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // A database without its settings row.
    t.dialogs.clear();
    screen.EditPath->setText(noRow.path());
    click(screen.ButtonTest);
    QCOMPARE(screen.LabelStatus->text(), QStringLiteral("ติดต่อไม่ได้ ..."));
    // Unlike the missing file, which also raises an error box, an absent settings row is reported
    // in the label alone.
    QVERIFY(t.dialogs.shown.isEmpty());
    // Closing without storing leaves app_path.txt and the session alone.
    click(screen.ButtonClose);
    QCOMPARE(work.appPathFile(), here.path().toUtf8());
    QCOMPARE(t.session.DatabaseFile, here.databaseFile());
}

void TestDatabaseLocation::defaultThenStore()
{
    TestDataFolder here;
    Work work(here.path());
    TestContext t;
    t.session.UserLevel = 1;
    FakeMenu menu;
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    // This button fills the edit field; app_path.txt and the session follow when the store button
    // is clicked.
    click(screen.ButtonDefault);
    QCOMPARE(screen.EditPath->text(), defaultDataFolder());
#ifdef Q_OS_WIN
    QCOMPARE(defaultDataFolder(), QStringLiteral("C:\\korvane20\\"));
#else
    QCOMPARE(defaultDataFolder(), QDir::homePath() + "/korvane20/");
#endif
    click(screen.ButtonStore);
    QCOMPARE(work.appPathFile(), defaultDataFolder().toUtf8());
    QCOMPARE(t.session.AppPath, defaultDataFolder());
    QCOMPARE(t.session.DatabaseFile, defaultDataFolder() + "dat_korvane20.abs");
    // The check also requires that the folder did not exist on the test machine beforehand.
    QVERIFY(!QFileInfo::exists(defaultDataFolder())); // nothing was created there
}

void TestDatabaseLocation::storeNeedsLevelOne()
{
    TestDataFolder here;
    TestDataFolder other;
    Work work(here.path());
    TestContext t;
    t.session.UserLevel = 2;
    FakeMenu menu;
    // Level 2 together with a disabled menu item is the refused case: a message appears and
    // app_path.txt keeps its old path.
    menu.state["mchoose_database"] = false;
    TRef_Database screen(t.ctx, menu, work.path());
    screen.show();
    screen.EditPath->setText(other.path());
    click(screen.ButtonStore);
    QCOMPARE(t.dialogs.shown, QStringList{QStringLiteral("info: ไม่ได้รับอนุญาตให้ดำเนินการ...")});
    QCOMPARE(work.appPathFile(), here.path().toUtf8());
    // After a failed start-up the menu offers the item to everybody, so the folder can be chosen.
    t.session.UserLevel = 0;
    menu.state["mchoose_database"] = true;
    t.dialogs.clear();
    // The same open screen refused this click a moment ago. The level and the menu state must
    // therefore be looked up when storing, not remembered from the time the screen was opened.
    click(screen.ButtonStore);
    QVERIFY(t.dialogs.shown.isEmpty());
    QCOMPARE(work.appPathFile(), other.path().toUtf8());
}

KORVANE_TEST_CLASS(TestDatabaseLocation)

namespace {

// Overwrites the first copy of `marker` inside the pages of the named index with `replacement`.
bool damageIndex(TestDataFolder& f, const QString& index, const QByteArray& marker, const QByteArray& replacement)
{
    // SQLite numbers its pages from 1, so page p starts at (p - 1) * page_size: with pages of 4096
    // bytes, root page 5 starts at byte 16384.
    const int page = f.scalar("PRAGMA page_size").toInt();
    QSqlQuery q(f.db());
    q.prepare("SELECT rootpage FROM sqlite_master WHERE name = ?");
    q.addBindValue(index);
    if (!q.exec() || !q.next())
        return false;
    const qint64 root = q.value(0).toLongLong();
    QFile file(f.databaseFile());
    if (!file.open(QIODevice::ReadWrite) || !file.seek((root - 1) * page))
        return false;
    // One page is read, the root. The index must be small enough to keep the marked entry there;
    // otherwise indexOf gives -1 and the function returns false.
    const QByteArray bytes = file.read(page);
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0 || !file.seek((root - 1) * page + at))
        return false;
    // The replacement must be as long as the marker, or it would spill into the neighbouring entry
    // or leave a remnant. The bytes bypass SQLite, so the table row keeps its true value and just
    // the index entry differs. Leaving the function closes the file and flushes the write.
    return file.write(replacement) == replacement.size();
}

QStringList integrity(const QString& file)
{
    // Opens a connection of its own, so the answer does not come from pages cached by the
    // fixture's connection. A sound file gives the single line "ok"; a check that cannot run gives
    // the error text, which cannot be mistaken for that.
    Connection c(file);
    QSqlQuery q(c.db());
    QStringList out;
    if (!q.exec("PRAGMA integrity_check"))
        return {q.lastError().text()};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The order of the members matters: work is initialised from f's path, and screen comes last so
// that it is destroyed first, while the context and folders it was given still exist.
struct ToolsFixture {
    TestDataFolder f;
    Work work{f.path()};
    TestContext t;
    std::unique_ptr<Tdata_tools> screen;
    ToolsFixture()
    {
        f.fillSession(t.session);
        screen = std::make_unique<Tdata_tools>(t.ctx, work.path());
        screen->show();
    }
    bool run(QPushButton* button)
    {
        // wait() counts signals that arrive after it has started, so toolFinished has to come out
        // of the event loop later and not from within the click. The result is false if nothing
        // arrives in 30 seconds.
        QSignalSpy done(screen.get(), &Tdata_tools::toolFinished);
        click(button);
        return done.wait(30000);
    }
};

} // namespace

// Covers Tdata_tools on a file and on a server, and the LAN help screen. Several tests come in
// pairs, because the two kinds of database are locked, checked and compacted differently.
class TestDataTools final : public QObject {
    Q_OBJECT
private slots:
    void healthyRepair();
    void repairOfDamagedIndex();
    void compactShrinksAfterDeletes();
    void busyFileIsSaidInThai();
    void serverCompactAndRepair();
    void serverRoleWithoutTheRight();
    void busyServerIsSaidInThai();
    void windowKeepsWorkingWhileWaiting();
    void missingFileStops();
    void lanHelp();
};

void TestDataTools::healthyRepair()
{
    ToolsFixture x;
    // The fixture has already opened the screen, so the name compared at the end must have been
    // read again after this change.
    x.f.exec("UPDATE vantosys SET of_name = 'หมู่บ้านร่มไม้'");
    QCOMPARE(x.screen->windowTitle(), QStringLiteral(" Data Tools"));
    QVERIFY(x.run(x.screen->ButtonRepair));
    if (testOnServer()) {
        // The server has no check of the file: the indexes are rebuilt, and the message says so.
        QCOMPARE(x.t.dialogs.shown.size(), 1);
        const QString said = x.t.dialogs.shown.first();
        QVERIFY2(said.startsWith(QStringLiteral("info: เสร็จแล้ว ...\nสร้างดัชนี (Index) ใหม่ครบทั้ง")), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("การตรวจความสมบูรณ์ของแฟ้มฐานข้อมูลไม่มีบนเครื่องแม่ข่าย")));
    } else {
        QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: เสร็จแล้ว ...")});
    }
    QCOMPARE(x.screen->EditOfficeName->text(), QStringLiteral("หมู่บ้านร่มไม้"));
    QVERIFY(x.screen->ButtonRepair->isEnabled() && x.screen->ButtonCompact->isEnabled());
    QVERIFY(!x.screen->isBusy());
}

void TestDataTools::repairOfDamagedIndex()
{
    SKIP_ON_SERVER("damaged index pages and the file's schema table");
    ToolsFixture x;
    // Twenty short rows keep the name index small enough for damageIndex to find its marker. The
    // number is padded to three digits, so i = 7 gives house 107 and "resident-007".
    for (int i = 0; i < 20; ++i)
        x.f.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name) VALUES ('%1', 'resident-%2')")
                     .arg(100 + i)
                     .arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(damageIndex(x.f, "customer_ix_cust_name", "resident-007", "resident-X07"));
    // The table still says resident-007 while the index says resident-X07, and the integrity check
    // reports that disagreement.
    QVERIFY(integrity(x.f.databaseFile()) != QStringList{"ok"});
    {
        // The name index no longer finds the row.
        Connection c(x.f.databaseFile());
        QSqlQuery q(c.db());
        // The lookup goes through the name index, so the altered key hides a row that is still in
        // the table.
        QVERIFY(q.exec("SELECT count(*) FROM customer WHERE cust_name = 'resident-007'") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    QVERIFY(x.run(x.screen->ButtonRepair));
    // The findings, shown in an error box and once more in a plain message.
    QCOMPARE(x.t.dialogs.shown.size(), 2);
    QVERIFY(x.t.dialogs.shown[0].startsWith("error: "));
    // "error: " has 7 characters and "info: " has 6; with the prefixes cut off, both boxes must
    // carry the same text.
    QCOMPARE(x.t.dialogs.shown[0].mid(7), x.t.dialogs.shown[1].mid(6));
    const QString findings = x.t.dialogs.texts().first();
    QVERIFY2(findings.contains("customer_ix_cust_name"), qPrintable(findings));
    // The findings must also say that a second check found no problem, so the repair has to check
    // again after rebuilding.
    QVERIFY2(findings.contains(QStringLiteral("ตรวจสอบซ้ำแล้วไม่พบปัญหา")), qPrintable(findings));
    QCOMPARE(integrity(x.f.databaseFile()), QStringList{"ok"});
    QCOMPARE(x.f.scalar("SELECT count(*) FROM customer WHERE cust_name = 'resident-007'").toInt(), 1);
    QCOMPARE(x.f.scalar("SELECT count(*) FROM customer").toInt(), 20);
    QVERIFY(x.screen->ButtonRepair->isEnabled());

    // Damage the index's duplicate guard: a rebuild meets the duplicate and reports it, deleting nothing.
    x.f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('C-A', 'a'), ('C-B', 'b')");
    // writable_schema allows the stored text of the index to be edited. Taking UNIQUE out changes
    // the rule alone; the index content stays as it was.
    x.f.exec("PRAGMA writable_schema = ON");
    x.f.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX card_key_pro_no ON card (pro_no)' "
             "WHERE name = 'card_key_pro_no'");
    x.f.exec("PRAGMA writable_schema = OFF");
    {
        // A new connection reads the schema afresh and sees an index without UNIQUE, so it accepts
        // a second 'C-A'. A connection that had already parsed the old schema would still refuse
        // it.
        Connection w(x.f.databaseFile());
        QSqlQuery u(w.db());
        QVERIFY(u.exec("UPDATE card SET pro_no = 'C-A' WHERE pro_name = 'b'"));
    }
    x.f.exec("PRAGMA writable_schema = ON");
    // With UNIQUE back in the text, the file now claims uniqueness over two equal keys, a state
    // that ordinary statements could not produce.
    x.f.exec("UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX card_key_pro_no ON card (pro_no)' "
             "WHERE name = 'card_key_pro_no'");
    x.f.exec("PRAGMA writable_schema = OFF");
    x.t.dialogs.clear();
    QVERIFY(x.run(x.screen->ButtonRepair));
    QCOMPARE(x.t.dialogs.shown.size(), 2);
    const QString second = x.t.dialogs.texts().first();
    QVERIFY2(second.contains(QStringLiteral("ไม่ได้ลบข้อมูลใด ๆ")) && second.contains("card.pro_no"), qPrintable(second));
    // Both cards must survive: the repair names card.pro_no and leaves the choice between the
    // duplicates to the user.
    QCOMPARE(x.f.scalar("SELECT count(*) FROM card").toInt(), 2);
}

void TestDataTools::compactShrinksAfterDeletes()
{
    SKIP_ON_SERVER("the file's size (the server's VACUUM keeps the space for reuse; see serverCompactAndRepair)");
    ToolsFixture x;
    // One transaction around the 3000 inserts spares a separate commit for each row, which would
    // make the test slow.
    x.f.exec("BEGIN");
    for (int i = 0; i < 3000; ++i)
        x.f.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_rem) VALUES ('%1', 'n%1', "
                                "hex(randomblob(400)))")
                     .arg(i));
    x.f.exec("COMMIT");
    x.f.exec("DELETE FROM customer");
    // Deleting rows puts their pages on SQLite's free list without shortening the file. Every row
    // carried 800 hex characters from 400 random bytes, so about 2.4 MB remain, above the limit of
    // 2,000,000 checked next.
    const qint64 before = QFileInfo(x.f.databaseFile()).size();
    QVERIFY(before > 2'000'000);
    QVERIFY(x.run(x.screen->ButtonCompact));
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: เสร็จแล้ว ...")});
    const qint64 after = QFileInfo(x.f.databaseFile()).size();
    QVERIFY2(after < before / 4, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    QCOMPARE(integrity(x.f.databaseFile()), QStringList{"ok"});
    QCOMPARE(x.f.scalar("SELECT count(*) FROM vantosys").toInt(), 1);
    QVERIFY(x.screen->ButtonRepair->isEnabled() && x.screen->ButtonCompact->isEnabled());
}

void TestDataTools::busyFileIsSaidInThai()
{
    SKIP_ON_SERVER("readers hold the file's lock (see busyServerIsSaidInThai)");
    ToolsFixture x;
    // A short timeout makes the tool give up quickly instead of sitting out its normal wait for
    // the lock.
    x.screen->setBusyTimeout(200);
    // Another workstation in the middle of reading: compaction cannot run.
    Connection other(x.f.databaseFile());
    QSqlQuery hold(other.db());
    QVERIFY(hold.exec("BEGIN"));
    // A plain BEGIN takes no lock in SQLite. Reading the first row takes the shared lock, and the
    // open transaction keeps it.
    QVERIFY(hold.exec("SELECT count(*) FROM vantosys") && hold.next());
    QVERIFY(x.run(x.screen->ButtonCompact));
    QCOMPARE(x.t.dialogs.shown, QStringList{"info: " + DatabaseTools::busyMessage()});
    QVERIFY(x.screen->ButtonCompact->isEnabled()); // may be tried again
    // A writer holding its lock stops the index rebuild of a repair in the same words.
    hold.finish();
    // The query is finished before the commit because a statement still being read would go on
    // holding the shared lock.
    QVERIFY(hold.exec("COMMIT"));
    for (int i = 0; i < 5; ++i)
        x.f.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name) VALUES ('%1', 'resident-%1')").arg(i));
    // The damage gives the repair an index to rebuild, and therefore something to write. Both
    // names have ten characters, as damageIndex needs.
    QVERIFY(damageIndex(x.f, "customer_ix_cust_name", "resident-3", "resident-9"));
    // BEGIN IMMEDIATE takes the write lock at once but still lets others read, so the check can
    // find the damage and it is the rebuild that fails.
    QVERIFY(hold.exec("BEGIN IMMEDIATE"));
    x.t.dialogs.clear();
    QVERIFY(x.run(x.screen->ButtonRepair));
    QCOMPARE(x.t.dialogs.shown.size(), 2);
    QVERIFY(x.t.dialogs.texts().first().contains(DatabaseTools::busyMessage()));
    // The database's own English wording must not reach the user.
    QVERIFY(!x.t.dialogs.texts().first().contains("database is locked"));
    QVERIFY(hold.exec("ROLLBACK"));
    QVERIFY(integrity(x.f.databaseFile()) != QStringList{"ok"}); // left for the next repair
}

namespace {
// Another workstation in the middle of something that keeps compaction waiting: reading the file, or on
// the server holding a table's maintenance lock (another VACUUM or a change of the table).
bool holdAgainstCompact(QSqlQuery& hold)
{
    // VACUUM takes this same lock mode, which conflicts with itself but lets ordinary reads and
    // writes pass. The lock lasts as long as the transaction, so the caller has to end it through
    // the same query.
    if (testOnServer())
        return hold.exec("BEGIN") && hold.exec("LOCK TABLE customer IN SHARE UPDATE EXCLUSIVE MODE");
    return hold.exec("BEGIN") && hold.exec("SELECT count(*) FROM vantosys") && hold.next();
}

// The statistics the server keeps of a table's upkeep.
struct Upkeep {
    // -1 means that no statistics row was read. It fails both the "greater than 0" and the "equal
    // to 0" checks, so a missing table cannot pass for a clean one.
    qint64 deadRows = -1;
    bool vacuumed = false;
    bool analysed = false;
};

Upkeep upkeepOf(TestDataFolder& f, const QString& table)
{
    QSqlQuery q(f.db());
    // last_vacuum records manual runs; the server's automatic ones have a column of their own and
    // so cannot be taken for the tool's work.
    q.prepare("SELECT n_dead_tup, last_vacuum IS NOT NULL, last_analyze IS NOT NULL FROM pg_stat_user_tables "
              "WHERE relname = ?");
    q.addBindValue(table);
    Upkeep u;
    if (q.exec() && q.next())
        u = {q.value(0).toLongLong(), q.value(1).toBool(), q.value(2).toBool()};
    return u;
}
} // namespace

void TestDataTools::serverCompactAndRepair()
{
    if (!testOnServer())
        QSKIP("on the server only");
    ToolsFixture x;
    x.f.exec("INSERT INTO customer (house_no, cust_name) SELECT 'H' || g, 'n' || g FROM generate_series(1, 3000) g");
    // One of the 3000 rows stays, leaving 2999 dead ones for compaction to clear.
    x.f.exec("DELETE FROM customer WHERE cust_name <> 'n7'");
    // The server publishes these statistics with a delay, so the value is polled rather than read
    // once.
    QTRY_VERIFY(upkeepOf(x.f, "customer").deadRows > 0);
    QVERIFY(!upkeepOf(x.f, "customer").vacuumed);
    QVERIFY(x.run(x.screen->ButtonCompact));
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: เสร็จแล้ว ...")});
    // Every table of the program was vacuumed and analysed; the dead rows' space is free again.
    QSqlQuery q(x.f.db());
    QVERIFY(q.exec(Engine::tableListSql(x.f.db())));
    int tables = 0;
    while (q.next()) {
        const Upkeep u = upkeepOf(x.f, q.value(0).toString());
        QVERIFY2(u.vacuumed && u.analysed, qPrintable(q.value(0).toString()));
        ++tables;
    }
    // Without this, an empty table list would skip the loop and the test would prove nothing.
    QVERIFY(tables > 10);
    QCOMPARE(upkeepOf(x.f, "customer").deadRows, 0);
    QCOMPARE(x.f.scalar("SELECT cust_name FROM customer").toString(), QStringLiteral("n7"));

    // Repair rebuilds the indexes: the rebuilt name index finds the row.
    x.t.dialogs.clear();
    QVERIFY(x.run(x.screen->ButtonRepair));
    QCOMPARE(x.t.dialogs.shown.size(), 1);
    QVERIFY(x.t.dialogs.shown.first().startsWith(QStringLiteral("info: เสร็จแล้ว ...")));
    // For a table of one row the planner would normally scan the table. Turning that off steers
    // the query to the index, so the count says something about the rebuilt index; the setting is
    // reset right after.
    x.f.exec("SET enable_seqscan = off");
    QCOMPARE(x.f.scalar("SELECT count(*) FROM customer WHERE cust_name = 'n7'").toInt(), 1);
    x.f.exec("RESET enable_seqscan");
    QCOMPARE(x.f.scalar("SELECT count(*) FROM vantosys").toInt(), 1);
    QVERIFY(x.screen->ButtonRepair->isEnabled() && x.screen->ButtonCompact->isEnabled());
}

void TestDataTools::serverRoleWithoutTheRight()
{
    if (!testOnServer())
        QSKIP("on the server only");
    ToolsFixture x;
    // The office's workstations connect as a role that may read and write but owns no table.
    const QString role = x.f.serverDatabase() + "_clerk";
    x.f.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    x.f.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    QString error;
    // The screen was opened before this write, yet the messages below name the new role, so a tool
    // must read the server file when it runs.
    QVERIFY2(Engine::writeServerFile(x.f.path(), testServerConninfo(x.f.serverDatabase()) + " user=" + role, &error),
             qPrintable(error));
    const QByteArray before = Engine::readServerFile(x.f.path() + Engine::serverFileName()).conninfo.toUtf8();
    QVERIFY(before.endsWith(role.toUtf8()));

    QVERIFY(x.run(x.screen->ButtonRepair));
    QCOMPARE(x.t.dialogs.shown.size(), 2);
    QVERIFY(x.t.dialogs.shown[0].startsWith("error: "));
    const QString repair = x.t.dialogs.texts().first();
    QVERIFY2(repair.contains(QStringLiteral("บัญชี %1 บนเครื่องแม่ข่ายฐานข้อมูลไม่มีสิทธิ์สร้างดัชนี (Index) ใหม่").arg(role)) &&
                 repair.contains(QStringLiteral("ต้องเป็นเจ้าของตาราง")) && repair.contains("customer"),
             qPrintable(repair));
    // The server's raw refusal must be replaced by the Thai explanation, which names the role, the
    // missing right and the table.
    QVERIFY(!repair.contains("must be owner"));
    QVERIFY(x.screen->ButtonRepair->isEnabled());

    x.t.dialogs.clear();
    QVERIFY(x.run(x.screen->ButtonCompact));
    QCOMPARE(x.t.dialogs.shown.size(), 2);
    const QString compact = x.t.dialogs.texts().first();
    QVERIFY2(compact.contains(QStringLiteral("ไม่มีสิทธิ์บีบอัด (VACUUM)")) && compact.contains(role), qPrintable(compact));
    // PostgreSQL skips a table the role may not vacuum with just a warning, so a statement that
    // succeeds proves nothing; the statistics show that no vacuum took place.
    QVERIFY(!upkeepOf(x.f, "customer").vacuumed);
    QCOMPARE(x.f.scalar("SELECT count(*) FROM vantosys").toInt(), 1);

    x.screen.reset();
    // PostgreSQL refuses to drop a role that still holds privileges. DROP OWNED takes back the
    // grants made above, so it must come first.
    x.f.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
    x.f.exec(QStringLiteral("DROP ROLE %1").arg(role));
}

void TestDataTools::busyServerIsSaidInThai()
{
    if (!testOnServer())
        QSKIP("on the server only");
    ToolsFixture x;
    x.screen->setBusyTimeout(200);
    // Another workstation compacting the same table: this compaction cannot run and may be tried again.
    Connection other(x.f.databaseFile());
    QSqlQuery hold(other.db());
    QVERIFY(holdAgainstCompact(hold));
    QVERIFY(x.run(x.screen->ButtonCompact));
    QCOMPARE(x.t.dialogs.shown, QStringList{"info: " + DatabaseTools::busyMessage()});
    QVERIFY(x.screen->ButtonCompact->isEnabled());
    QVERIFY(hold.exec("ROLLBACK"));
    // A writer in the middle of saving a resident holds up the rebuild of that table's indexes.
    QVERIFY(hold.exec("BEGIN"));
    // The uncommitted insert holds a lock on customer that lets other writers work but conflicts
    // with the one an index rebuild needs.
    QVERIFY(hold.exec("INSERT INTO customer (house_no, cust_name) VALUES ('1', 'x')"));
    x.t.dialogs.clear();
    QVERIFY(x.run(x.screen->ButtonRepair));
    QCOMPARE(x.t.dialogs.shown, QStringList{"info: " + DatabaseTools::busyMessage()});
    QVERIFY(x.screen->ButtonRepair->isEnabled());
    QVERIFY(hold.exec("COMMIT"));
    // The waiting repair must not have cost the other workstation its row.
    QCOMPARE(x.f.scalar("SELECT count(*) FROM customer WHERE cust_name = 'x'").toInt(), 1);
}

void TestDataTools::windowKeepsWorkingWhileWaiting()
{
    ToolsFixture x;
    Connection other(x.f.databaseFile());
    QSqlQuery hold(other.db());
    QVERIFY(holdAgainstCompact(hold));
    // While compaction waits for the other reader, the event loop runs: a timer fires, the window
    // paints, and the reader finishing lets the compaction through.
    bool sawBusy = false;
    bool painted = false;
    // Started before the click, this fires inside the event loop that run() is waiting in. The
    // results go into variables checked later, because a failing QVERIFY here would leave the
    // lambda and not the test. Unlike in the busy tests the timeout is left alone, so the tool has
    // to outlast these 300 ms.
    QTimer::singleShot(300, x.screen.get(), [&] {
        sawBusy = x.screen->isBusy() && !x.screen->ButtonCompact->isEnabled() && !x.screen->ButtonClose->isEnabled();
        painted = !x.screen->grab().isNull();
        hold.finish();
        hold.exec("COMMIT");
    });
    QVERIFY(x.run(x.screen->ButtonCompact));
    QVERIFY(sawBusy);
    QVERIFY(painted);
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: เสร็จแล้ว ...")});
}

void TestDataTools::missingFileStops()
{
    ToolsFixture x;
    QTemporaryDir empty;
    // The path changes after the screen has opened, so the click must read app_path.txt again; the
    // session's DatabaseFile then points into the empty folder.
    StartUp::writeAppPath(x.work.path(), empty.path() + "/", nullptr);
    // A plain click instead of run(): the error is expected before the click returns, with no tool
    // finishing later.
    click(x.screen->ButtonCompact);
    QCOMPARE(x.t.dialogs.shown.size(), 1);
    QVERIFY(x.t.dialogs.shown.first().startsWith(QStringLiteral("error: ไม่พบแฟ้มฐานข้อมูล")));
    QCOMPARE(x.t.session.DatabaseFile, empty.path() + "/dat_korvane20.abs");
    // Unlike after a busy database, both buttons stay disabled, as there is no file to try again
    // on.
    QVERIFY(!x.screen->ButtonRepair->isEnabled() && !x.screen->ButtonCompact->isEnabled());
    QVERIFY(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestDataTools::lanHelp()
{
    // The steps name the data folder this workstation uses, not the one offered at installation.
    TestContext t;
    // On Windows this turns the slashes into backslashes, and the help text must contain the path
    // in exactly that form.
    const QString inUse = QDir::toNativeSeparators(QStringLiteral("/srv/office/หมู่บ้าน/"));
    t.session.AppPath = inUse;
    TLan screen(t.ctx);
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral(" การตั้งค่าระบบ LAN"));
    QVERIFY(screen.Memo1->isReadOnly());
    const QString text = screen.Memo1->toPlainText();
    QCOMPARE(text, TLan::helpText(inUse));
    const qsizetype main = text.indexOf(QStringLiteral("1. ที่เครื่องหลัก"));
    const qsizetype others = text.indexOf(QStringLiteral("2. ที่เครื่องอื่น ๆ"));
    const qsizetype choose = text.indexOf(QStringLiteral("3. การเลือกฐานข้อมูล"));
    // indexOf gives -1 for a missing heading, so this checks both that the three steps are present
    // and that they come in order, with some text ahead of the first.
    QVERIFY(main > 0 && others > main && choose > others);
    QVERIFY(text.contains(inUse));
    QVERIFY(!text.contains(defaultDataFolder()));
    QVERIFY(text.contains("app_path.txt") && text.contains("dat_korvane20.abs"));
#ifdef Q_OS_WIN
    QVERIFY(text.contains("H:\\"));
#else
    QVERIFY(text.contains("mount -t cifs") && text.contains("/mnt/korvane20/"));
#endif
}

KORVANE_TEST_CLASS(TestDataTools)
#include "test_database_tools.moc"
