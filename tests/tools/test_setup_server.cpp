/*
 * Drives the setup tool through runSetup and judges each run by its exit code, its output, the
 * folder it leaves and the database behind it. A server test makes a ServerDb, passes its conninfo
 * to setup, and then opens the folder's database path through Connection to see where that path
 * leads. initTestCase() first builds a sample estate in a file; the demo and import tests read
 * that file or alter copies of it. Tests that begin with REQUIRE_SERVER are skipped on the file
 * run, while the others check refusals that need no server.
 */
#include "EngineTest.h"
#include "Fakes.h"
#include "SetupProcess.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/MainWindow.h"
#include "app/Passwords.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = SetupRun;

Run setup(const QStringList& args)
{
    return runSetup(args, 180000);
}

// An empty database of the test's own on the test server, dropped when the test ends.
class ServerDb final {
public:
    // The name joins the process ID and a counter, so process 4711 gets ks_4711_0, then ks_4711_1,
    // and test programs running side by side do not collide. A failed creation only warns here, so
    // a test has to check isValid() before it uses the database.
    ServerDb()
    {
        // Static, because one test may hold several databases, as registerOnTheServer() does.
        static QAtomicInt counter;
        m_name = QStringLiteral("ks_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
        QString error;
        m_valid = createServerDatabase(m_name, &error);
        if (!m_valid)
            qWarning("%s", qPrintable(error));
    }
    // The test's own connection is closed before the drop: PostgreSQL refuses to drop a database
    // that still has sessions, unless the drop is forced. A database that was never created is not
    // dropped.
    ~ServerDb()
    {
        m_conn.reset();
        if (m_valid)
            dropServerDatabase(m_name);
    }
    bool isValid() const { return m_valid; }
    QString conninfo() const { return testServerConninfo(m_name); }
    // Connects on first use and keeps that one connection until the destructor. The reference
    // belongs to it, so it must not outlive this object.
    QSqlDatabase& db()
    {
        if (!m_conn) {
            m_conn = std::make_unique<Connection>();
            m_conn->openServer(conninfo());
        }
        return m_conn->db();
    }
    // For statements that are expected to work. A failure is recorded with the database's message
    // and the SQL, but the return leaves only this helper, so the calling test may run on after
    // it.
    void exec(const QString& sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
    }

private:
    QString m_name;
    std::unique_ptr<Connection> m_conn;
    bool m_valid = false;
};

// The first column of the first row, or -1 when the query fails or yields no row. A broken query
// therefore cannot pass for an expected count of 0.
qint64 count(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// Every row of a table as text, one string a row, sorted: the same on both engines when the values are.
QStringList rowsOf(QSqlDatabase& db, const Schema::Table& t)
{
    QStringList names;
    for (const Schema::Column& c : t.columns)
        names << c.name;
    QSqlQuery q(db);
    // A failed select comes back as a single row with the message, so that a comparison of two
    // tables prints the reason.
    if (!q.exec("SELECT " + names.join(", ") + " FROM " + t.name))
        return {"error: " + q.lastError().text()};
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < t.columns.size(); ++i) {
            const QVariant v = q.value(i);
            // NULL is written without quotes and texts with them, so NULL, the empty text '' and a
            // text that reads <null> all stay different.
            if (v.isNull()) {
                cells << "<null>";
                continue;
            }
            switch (t.columns.at(i).type) {
            // Seventeen significant digits identify a double exactly: 0.1 becomes
            // 0.10000000000000001. Fewer digits could make two different values look the same.
            case Schema::Type::Real:
                cells << QString::number(v.toDouble(), 'g', 17);
                break;
            case Schema::Type::Integer:
            case Schema::Type::AutoInc:
                cells << QString::number(v.toLongLong());
                break;
            case Schema::Type::Blob:
                cells << "0x" + QString::fromLatin1(v.toByteArray().toHex());
                break;
            default:
                cells << "'" + v.toString() + "'";
            }
        }
        rows << cells.join(" | ");
    }
    // The select has no ORDER BY, and the engines may return rows in different orders. Sorting
    // removes that difference, and duplicate rows are still counted because none are merged.
    rows.sort();
    return rows;
}

// The table names and row counts of a server database, to see that a refusal changed nothing.
QString contentsOf(QSqlDatabase& db)
{
    QSqlQuery q(db);
    QStringList tables;
    // Sorted by name, so that two snapshots of an unchanged database are the same text.
    q.exec(Engine::tableListSql(db) + " ORDER BY 1");
    while (q.next())
        tables << q.value(0).toString();
    QString out;
    // One table holding one row gives "notes=1 ", and a database without tables gives an empty
    // string, which some tests compare with QString(). Only names and counts are kept, so a
    // changed value inside a row does not show.
    for (const QString& t : tables)
        out += t + "=" + QString::number(count(db, "SELECT count(*) FROM " + t)) + " ";
    return out;
}

// A macro, because QSKIP returns from the function it is written in; inside a helper it would
// leave only the helper. It stands before the ServerDb in each test, so that a skipped test
// creates nothing. The do-while makes it a single statement.
#define REQUIRE_SERVER()                                                                                               \
    do {                                                                                                               \
        if (!testOnServer())                                                                                           \
            QSKIP("needs the test server (the .pg run)");                                                              \
    } while (false)
} // namespace

// Qt Test runs the slots on one object, initTestCase() first, and calls a slot ending in _data to
// supply the rows of the test it is named after. The tests share m_tmp, so each takes folder names
// of its own, and the data-driven ones add the row's tag.
class TestSetupServer final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyServerDatabaseOpensThroughTheFolder();
    void demoOnTheServerIsTheFilesSample();
    void passwordInTheConnectionRefused();
    void fileSetupInAServerFolderRefused();
    void nonEmptyServerDatabaseRefused_data();
    void nonEmptyServerDatabaseRefused();
    void folderWithADatabaseFileRefused();
    void importMatchesTheFileRowByRow();
    void importIntoNonEmptyTargetRefused_data();
    void importIntoNonEmptyTargetRefused();
    void failedImportLeavesTheTargetEmpty_data();
    void failedImportLeavesTheTargetEmpty();
    void importOfNumberColumnsHoldingText();
    void importOfALockedFileSaysInUse();
    void registerOnTheServer();

private:
    QTemporaryDir m_tmp;
    // Stays empty on the file run, where initTestCase() returns early, so only tests behind
    // REQUIRE_SERVER may read it. They leave the file itself unchanged and alter copies.
    QString m_sample; // a sample estate in a database file
};

// A failed check here keeps the other tests from running, which is wanted, as they would have no
// sample to read.
void TestSetupServer::initTestCase()
{
    if (!testOnServer())
        return;
    const QString folder = m_tmp.filePath("sample");
    // The sizes and the fixed day are repeated in demoOnTheServerIsTheFilesSample(), which expects
    // equal rows, and the counts 40 and 400 are expected again in the import test. Change them
    // together.
    const Run r = setup({folder, "--admin", "somchai", "--password", "pw", "--demo", "--houses", "40", "--passes",
                         "400", "--today", "2024-03-05"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    m_sample = QDir(folder).filePath("dat_korvane20.abs");
    // Pictures in the settings row: every byte value, NUL included, and the logo the folder got.
    QFile logo(QDir(folder).filePath("logo.bmp"));
    QVERIFY(logo.open(QIODevice::ReadOnly));
    // The 256 bytes from 0x00 to 0xff. A copy that treated the picture as text could stop at the
    // first NUL; the import test checks both the length and the bytes.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    Connection c(m_sample);
    QVERIFY(!c.isServer());
    QSqlQuery q(c.db());
    q.prepare("UPDATE vantosys SET of_logo = ?, of_menu = ?");
    q.addBindValue(logo.readAll());
    q.addBindValue(all);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// Both folder names contain a space, so the run also covers paths that have to reach the tool as
// one argument.
void TestSetupServer::emptyServerDatabaseOpensThroughTheFolder()
{
    REQUIRE_SERVER();
    ServerDb server;
    QVERIFY(server.isValid());
    const QString data = m_tmp.filePath("fresh data");
    const QString work = m_tmp.filePath("fresh work");
    const Run r =
        setup({data, "--server", server.conninfo(), "--admin", "somchai", "--password", "s3cret!", "--workdir", work});
    QVERIFY2(r.code == 0, qPrintable(r.err));

    // The folder names the server and holds the data files, but no database file.
    const QDir dir(data);
    QVERIFY(QFile::exists(dir.filePath("korvane-server.conf")));
    QVERIFY(!QFile::exists(dir.filePath("dat_korvane20.abs")));
    for (const char* file : {"logo.bmp", "business.jpg", "gate_in.wav", "gate_out.wav", "picture/temp.jpg"})
        QVERIFY2(QFile::exists(dir.filePath(file)), file);

    // No file exists at this path, as checked above. Connection finds the server named in the
    // folder and opens that instead, so callers keep using the file's path in either case.
    Connection c(dir.filePath("dat_korvane20.abs"));
    QVERIFY2(c.isOpen(), qPrintable(c.lastError()));
    QVERIFY(c.isServer());
    QVERIFY(Schema::isProgramDatabase(c.db()));
    QCOMPARE(count(c.db(), "SELECT count(*) FROM vantosys"), 1);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM que"), 1);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM product WHERE pro_no = '01'"), 1);
    QSqlQuery q(c.db());
    // Exactly one account is expected: the first row must be somchai, with a stored password that
    // verifies against the one given, and the next() further down must find no second row.
    QVERIFY(q.exec("SELECT usrname, passwd, ac1 FROM market") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("somchai"));
    QVERIFY(Passwords::verify(q.value(1).toString(), "s3cret!"));
    QCOMPARE(q.value(2).toInt(), 1);
    QVERIFY(!q.next());

    // The program starts on it.
    TestContext t;
    // Declared after the context it is given, so it is destroyed first.
    MainWindow w(t.ctx, work);
    QVERIFY(w.startUp());
    QVERIFY(t.dialogs.shown.isEmpty());
}

void TestSetupServer::demoOnTheServerIsTheFilesSample()
{
    REQUIRE_SERVER();
    ServerDb server;
    QVERIFY(server.isValid());
    const QString data = m_tmp.filePath("demo on the server");
    const Run r = setup({data, "--server", server.conninfo(), "--admin", "somchai", "--password", "pw", "--demo",
                         "--houses", "40", "--passes", "400", "--today", "2024-03-05"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Connection c(QDir(data).filePath("dat_korvane20.abs"));
    QVERIFY2(c.isOpen() && c.isServer(), qPrintable(c.lastError()));
    QCOMPARE(count(c.db(), "SELECT count(*) FROM customer"), 40);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM in_out"), 400);
    // The debtor table is kept by Buddhist year: 2024 + 543 = 2567. The day passed to setup
    // decides the year, and 40 houses give 40 rows.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM pay WHERE period = '2567'"), 40);
    // The same seed gives the same estate on either engine (the account's hash has a salt of its own, and
    // the file's settings row got pictures above).
    Connection file(m_sample);
    for (const Schema::Table& t : Schema::tables())
        if (t.name != "market" && t.name != "vantosys")
            QCOMPARE(rowsOf(c.db(), t), rowsOf(file.db(), t));
}

void TestSetupServer::passwordInTheConnectionRefused()
{
    // Refused before any server is asked, so this runs on the file run too.
    const QString data = m_tmp.filePath("with password");
    // Setup must say that a password may not be kept in the connection text. The two file checks
    // then show that the refusal leaves neither a server file nor a database file in the folder.
    const Run r =
        setup({data, "--server", "host=/nowhere dbname=x password=secret", "--admin", "a", "--password", "pw"});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(QStringLiteral("ห้ามเก็บรหัสผ่าน")), qPrintable(r.err));
    QVERIFY(!QFile::exists(QDir(data).filePath("korvane-server.conf")));
    QVERIFY(!QFile::exists(QDir(data).filePath("dat_korvane20.abs")));
}

void TestSetupServer::fileSetupInAServerFolderRefused()
{
    // The new file would open on the server the folder names: refused, on the file run too.
    const QString data = m_tmp.filePath("server folder");
    QVERIFY(QDir().mkpath(data));
    QString error;
    // Written directly, without a setup run, to get a folder that already names a server. The host
    // need not exist for this test.
    QVERIFY(Engine::writeServerFile(data, "host=/nowhere dbname=x", &error));
    // --force does not override this refusal.
    const Run r = setup({data, "--admin", "a", "--password", "pw", "--force"});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(QStringLiteral("ใช้ฐานข้อมูลบนเครื่องแม่ข่าย")), qPrintable(r.err));
    // The list must match exactly, so a stray sound or picture file left by the refused run would
    // fail the test as well as a database file would.
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"korvane-server.conf"});
}

void TestSetupServer::nonEmptyServerDatabaseRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("another program's table")
        << "CREATE TABLE notes (x integer); INSERT INTO notes VALUES (1)" << QStringLiteral("มีตารางอยู่แล้ว");
    // An empty text tells the test to create the program's own schema instead of running SQL, and
    // a different message is expected for that case.
    QTest::newRow("this program's tables") << "" << QStringLiteral("มีตารางของโปรแกรมนี้อยู่แล้ว");
}

void TestSetupServer::nonEmptyServerDatabaseRefused()
{
    REQUIRE_SERVER();
    QFETCH(QString, sql);
    QFETCH(QString, message);
    ServerDb server;
    QVERIFY(server.isValid());
    if (sql.isEmpty()) {
        QString error;
        QVERIFY2(Schema::create(server.db(), &error), qPrintable(error));
        // A row of its own, so that tables emptied or created anew by setup would change the
        // counts taken before and after.
        server.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V1', 'keep me')");
    } else {
        server.exec(sql);
    }
    const QString before = contentsOf(server.db());
    const QString data = m_tmp.filePath(QString("refused-%1").arg(QTest::currentDataTag()));
    const Run r = setup({data, "--server", server.conninfo(), "--admin", "a", "--password", "pw"});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(contentsOf(server.db()), before);
    QVERIFY(!QFile::exists(QDir(data).filePath("korvane-server.conf")));
}

void TestSetupServer::folderWithADatabaseFileRefused()
{
    REQUIRE_SERVER();
    ServerDb server;
    QVERIFY(server.isValid());
    const QString data = m_tmp.filePath("has a file");
    // An ordinary file setup comes first, so that the folder already holds an estate when the
    // server run begins.
    QCOMPARE(setup({data, "--admin", "a", "--password", "pw"}).code, 0);
    // A new, empty server database would hide the estate's file.
    const Run r = setup({data, "--server", server.conninfo(), "--admin", "a", "--password", "pw"});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(QStringLiteral("มีฐานข้อมูลอยู่แล้ว")), qPrintable(r.err));
    QVERIFY(Schema::contentOf(server.db()) == Schema::Content::Empty);
    QVERIFY(!QFile::exists(QDir(data).filePath("korvane-server.conf")));
    // Moving that file to the server is what --import is for; the file stays where it was.
    const Run moved =
        setup({data, "--server", server.conninfo(), "--import", QDir(data).filePath("dat_korvane20.abs")});
    QVERIFY2(moved.code == 0, qPrintable(moved.err));
    QVERIFY(moved.out.contains("no longer used"));
    QVERIFY(QFile::exists(QDir(data).filePath("dat_korvane20.abs")));
    // The same path that opened the file before now leads to the server, although the file still
    // exists: once the folder names a server, that takes precedence. The account 'a' found there
    // came over from the file.
    Connection c(QDir(data).filePath("dat_korvane20.abs"));
    QVERIFY(c.isServer());
    QCOMPARE(count(c.db(), "SELECT count(*) FROM market WHERE usrname = 'a'"), 1);
}

void TestSetupServer::importMatchesTheFileRowByRow()
{
    REQUIRE_SERVER();
    ServerDb server;
    QVERIFY(server.isValid());
    const QString data = m_tmp.filePath("imported");
    const Run r = setup({data, "--server", server.conninfo(), "--import", m_sample});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(QDir(data).filePath("korvane-server.conf")));

    Connection target(QDir(data).filePath("dat_korvane20.abs"));
    QVERIFY2(target.isOpen() && target.isServer(), qPrintable(target.lastError()));
    Connection source(m_sample);
    QVERIFY(!source.isServer());
    // Goes through every table of the schema, so a table added to Schema::tables() is covered
    // without a change here. For customer the progress must contain "customer: 40 rows".
    for (const Schema::Table& t : Schema::tables()) {
        // Progress names each table with its rows.
        const qint64 rows = count(source.db(), "SELECT count(*) FROM " + t.name);
        QVERIFY2(r.out.contains(QString("%1: %2 rows").arg(t.name).arg(rows)), qPrintable(t.name));
        QCOMPARE(rowsOf(target.db(), t), rowsOf(source.db(), t));
    }
    QVERIFY(count(source.db(), "SELECT count(*) FROM in_out") == 400);
    QVERIFY(count(target.db(), "SELECT length(of_menu) FROM vantosys") == 256);

    // New lines take keys past the copied ones.
    const qint64 last = count(target.db(), "SELECT max(auto_no) FROM in_out");
    QSqlQuery q(target.db());
    QVERIFY2(q.exec("INSERT INTO in_out (card_no, fg_in_out) VALUES ('123456', '1') RETURNING auto_no") && q.next(),
             qPrintable(q.lastError().text()));
    QVERIFY(q.value(0).toLongLong() > last);
    QVERIFY2(q.exec("INSERT INTO invoice1 (inv_no, pro_no) VALUES ('X1', '01') RETURNING auto") && q.next(),
             qPrintable(q.lastError().text()));
    QVERIFY(q.value(0).toLongLong() > count(source.db(), "SELECT max(auto) FROM invoice1"));
}

void TestSetupServer::importIntoNonEmptyTargetRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Schema::create() also leaves starting rows, which is what makes this target occupied. Tables
    // without rows are a valid target, as failedImportLeavesTheTargetEmpty() uses them.
    QTest::newRow("this program's rows") << "" << QStringLiteral("มีข้อมูลของโปรแกรมอยู่แล้ว");
    QTest::newRow("another program's table") << "CREATE TABLE notes (x integer)" << QStringLiteral("มีตารางอื่นอยู่แล้ว");
}

void TestSetupServer::importIntoNonEmptyTargetRefused()
{
    REQUIRE_SERVER();
    QFETCH(QString, sql);
    QFETCH(QString, message);
    ServerDb server;
    QVERIFY(server.isValid());
    // The folder already names the server, as after a setup there.
    const QString data = m_tmp.filePath(QString("occupied-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(data));
    QString error;
    QVERIFY(Engine::writeServerFile(data, server.conninfo(), &error));
    if (sql.isEmpty())
        QVERIFY2(Schema::create(server.db(), &error), qPrintable(error));
    else
        server.exec(sql);
    const QString before = contentsOf(server.db());
    // No --server is given: the target comes from the server file written above.
    const Run r = setup({data, "--import", m_sample});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(contentsOf(server.db()), before);
}

void TestSetupServer::failedImportLeavesTheTargetEmpty_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("function"); // a trigger body; empty for a trigger that refuses the insert
    QTest::addColumn<QString>("message");
    QTest::newRow("insert refused") << "pay"
                                    << "" << QStringLiteral("เพิ่มข้อมูลตาราง pay");
    // Every row arrives, but each total is 0.01 too high. The inserts and the row count succeed,
    // so only the comparison of column sums can notice it.
    QTest::newRow("a sum differs") << "invoice1"
                                   << "NEW.total := NEW.total + 0.01; RETURN NEW;"
                                   << QStringLiteral("ตรวจสอบตาราง invoice1 ไม่ผ่าน: ยอดรวมคอลัมน์ total");
    // A BEFORE row trigger that returns NULL drops the row without an error. The insert looks
    // successful, and only the count of rows shows that number 5 is missing.
    QTest::newRow("a row is lost") << "in_out"
                                   << "IF NEW.auto_no = 5 THEN RETURN NULL; END IF; RETURN NEW;"
                                   << QStringLiteral("ตรวจสอบตาราง in_out ไม่ผ่าน: จำนวนแถว");
}

void TestSetupServer::failedImportLeavesTheTargetEmpty()
{
    REQUIRE_SERVER();
    QFETCH(QString, table);
    QFETCH(QString, function);
    QFETCH(QString, message);
    ServerDb server;
    QVERIFY(server.isValid());
    // The tables are there (made by the server's keeper), without rows; one table misbehaves.
    for (const QString& sql : Schema::createStatements(server.db()))
        server.exec(sql);
    if (function.isEmpty()) {
        QVERIFY(failWrites(server.db(), "stop_import", "INSERT", table, "refused"));
    } else {
        // The row's text becomes the body of a PL/pgSQL function, so it has to end by returning
        // NEW or NULL.
        server.exec("CREATE FUNCTION bend_fn() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN " + function + " END$$");
        server.exec("CREATE TRIGGER bend BEFORE INSERT ON " + table + " FOR EACH ROW EXECUTE FUNCTION bend_fn()");
    }
    const QString before = contentsOf(server.db());
    const QString data = m_tmp.filePath(QString("failed-%1").arg(QTest::currentDataTag()));
    const Run r = setup({data, "--server", server.conninfo(), "--import", m_sample});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("ยกเลิกการนำเข้าทั้งหมด")), qPrintable(r.err));
    QCOMPARE(contentsOf(server.db()), before);
    // The tables existed before the run and have to remain, without rows. Undoing the import means
    // removing what it copied, not the tables it found.
    QVERIFY(Schema::contentOf(server.db()) == Schema::Content::EmptyProgram);
    // The folder is not sent to a server that holds nothing.
    QVERIFY(!QFile::exists(QDir(data).filePath("korvane-server.conf")));
}

// A workstation holding the file's lock: the file is in use, not another program's or damaged.
void TestSetupServer::importOfALockedFileSaysInUse()
{
    REQUIRE_SERVER();
    ServerDb server;
    QVERIFY(server.isValid());
    const QString file = m_tmp.filePath("locked.abs");
    // QFile::copy() does not overwrite, so an older copy is removed first.
    QFile::remove(file);
    QVERIFY(QFile::copy(m_sample, file));
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "lock-holder");
        holder.setDatabaseName(file);
        QVERIFY(holder.open());
        QSqlQuery q(holder);
        // Takes the exclusive lock at once, without having to write anything, and holds it while
        // setup runs as a second user of the file.
        QVERIFY(q.exec("BEGIN EXCLUSIVE"));
        const Run r = setup({m_tmp.filePath("from-locked"), "--server", server.conninfo(), "--import", file});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(QStringLiteral("กำลังถูกใช้งานโดยเครื่องอื่น")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("ไม่ใช่ฐานข้อมูลของโปรแกรม")), qPrintable(r.err));
        QVERIFY(q.exec("ROLLBACK"));
        // The query is released before its connection is closed, and the block ends the handle's
        // life before removeDatabase(), which warns about a connection that is still in use.
        q = QSqlQuery();
        holder.close();
    }
    QSqlDatabase::removeDatabase("lock-holder");
    // Once the lock is gone the same import goes through.
    const Run r = setup({m_tmp.filePath("from-unlocked"), "--server", server.conninfo(), "--import", file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
}

void TestSetupServer::importOfNumberColumnsHoldingText()
{
    REQUIRE_SERVER();
    // The file keeps whatever text a number column was given; the server's column takes only numbers.
    const QString file = m_tmp.filePath("texts.abs");
    QFile::remove(file);
    QVERIFY(QFile::copy(m_sample, file));
    {
        Connection c(file);
        QSqlQuery q(c.db());
        // SQLite keeps text that does not look like a number as text, even in a number column, so
        // the blank is really stored. In text order the three houses are 99/1, 99/10 and 99/11.
        QVERIFY(q.exec("UPDATE customer SET cust_disc = '' WHERE house_no IN (SELECT house_no FROM customer "
                       "ORDER BY house_no LIMIT 3)"));
        QCOMPARE(q.numRowsAffected(), 3);
    }
    // A blank is stored as empty, the sums agree, and the progress says so.
    ServerDb blank;
    QVERIFY(blank.isValid());
    Run r = setup({m_tmp.filePath("blanks"), "--server", blank.conninfo(), "--import", file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains("customer: 40 rows copied and checked (3 blank numbers stored as empty)"),
             qPrintable(r.out));
    QCOMPARE(count(blank.db(), "SELECT count(*) FROM customer WHERE cust_disc IS NULL"), 3);

    // Any other text is refused, naming its table and column; the new tables go again.
    {
        Connection c(file);
        // The highest house number in text order is 99/9, not 99/40, so this row is not one of the
        // three blanks, which are still in the file.
        QVERIFY(QSqlQuery(c.db()).exec("UPDATE customer SET cust_disc = '5 baht' WHERE house_no = (SELECT "
                                       "max(house_no) FROM customer)"));
    }
    ServerDb text;
    QVERIFY(text.isValid());
    r = setup({m_tmp.filePath("texts"), "--server", text.conninfo(), "--import", file});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(QStringLiteral("ตาราง customer คอลัมน์ cust_disc")), qPrintable(r.err));
    QCOMPARE(contentsOf(text.db()), QString());
}

void TestSetupServer::registerOnTheServer()
{
    REQUIRE_SERVER();
    const QString csv = m_tmp.filePath("server register.csv");
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header counts as row 1. Row 3 gives its area as the word for fifty instead of a
        // number, hence the expected message about row 3, column C.
        f.write("บ้านเลขที่,ชื่อเจ้าของ,พื้นที่\n3/1,สมชาย,50\n3/2,สมศรี,ห้าสิบ\n");
    }
    // A refused row: the new tables are taken away again, the server database left as it was.
    ServerDb refused;
    QVERIFY(refused.isValid());
    const Run no = setup({m_tmp.filePath("register refused"), "--server", refused.conninfo(), "--admin", "a",
                          "--password", "pw", "--import-register", csv});
    QVERIFY(no.code != 0);
    QVERIFY2(no.err.contains(QStringLiteral("แถว 3 คอลัมน์ C")), qPrintable(no.err));
    QCOMPARE(contentsOf(refused.db()), QString());

    ServerDb server;
    QVERIFY(server.isValid());
    const QString data = m_tmp.filePath("register data");
    const Run r = setup({data, "--server", server.conninfo(), "--admin", "a", "--password", "pw", "--import-register",
                         csv, "--skip-refused"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Connection c(QDir(data).filePath("dat_korvane20.abs"));
    QVERIFY(c.isServer());
    QSqlQuery q(c.db());
    QVERIFY(q.exec("SELECT house_no, cust_name, cust_land FROM customer") && q.next());
    QCOMPARE(q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString(),
             QStringLiteral("3/1|สมชาย|50"));
    // With --skip-refused the good row is kept and the refused one left out, so there must be no
    // second customer.
    QVERIFY(!q.next());
}

KORVANE_TEST_CLASS(TestSetupServer)
#include "test_setup_server.moc"
