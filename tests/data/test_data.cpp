/*
 * Checks the database layer against a real database, which is an SQLite file or, when
 * testOnServer() says so, a PostgreSQL server. Tests that need data build their own TestDataFolder
 * and open further Connection objects on the same database to play other workstations. The table
 * layout is held once in expectedTables(), which feeds both the column check and the check for
 * stray tables. Where the two engines differ, a test branches: the server part asserts its own
 * facts and returns early, or the test is skipped on a file. The later tests end server sessions
 * from outside to see how reads, writes and commits come through it.
 */
#include "EngineTest.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/NumberFormat.h"
#include "common/SortableDate.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Prepared.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

// Qt Test runs the private slots in the order declared here, and a slot named X_data fills the
// table whose rows X then receives one by one through QFETCH. The class has no fields, so nothing
// is carried from one slot to the next.
class TestData final : public QObject {
    Q_OBJECT
private slots:
    void tablesAndColumns_data();
    void tablesAndColumns();
    void noOtherTables();
    void seedRows();
    void keysRefuseDuplicates_data();
    void keysRefuseDuplicates();
    void openNeverCreates_data();
    void openNeverCreates();
    void openRefusesOtherFiles();
    void noticesAnotherDatabaseAtThePath();
    void connectionSettings();
    void openWhileAnotherHoldsTheFile();
    void transactionRollsBackUnlessCommitted();
    void sortableDateIndexUsed();
    void serverConnectionFile();
    void errorClasses_data();
    void errorClasses();
    void roundsAsTheProgram_data();
    void roundsAsTheProgram();
    void lastingFailures_data();
    void lastingFailures();
    void readsGoOnAfterServerRestart();
    void lostCommitHasUnknownOutcome();
};

namespace {
// Both ends are included: seq("ac%1", 2, 30) gives the 29 names ac2 to ac30. With from greater
// than to, the list is empty.
QStringList seq(const QString& pattern, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << pattern.arg(i);
    return out;
}

// The columns of every table, in order, written from the data model.
QHash<QString, QStringList> expectedTables()
{
    // Shared by customer and supply. Both put cust_no before it, and customer adds five more
    // columns behind it, so an edit here changes what is expected of both tables.
    const QStringList party{"cust_flag", "cust_head", "cust_name", "cust_card", "cust_birth", "cust_attn",
                            "cust_add1", "cust_add2", "cust_add3", "cust_add4", "cust_add5",  "cust_zip",
                            "cust_tel",  "cust_fax",  "cust_cre",  "cust_disc", "cust_group"};
    // The 36 columns common to the five document tables that the first loop below fills. The order
    // matters as much as the names, because the lists are later compared position by position.
    const QStringList header{"inv_no",    "of_no",     "ret_no",     "ref_bill", "p_bill",    "inv_type",
                             "inv_date",  "inv_time",  "warn_date",  "ret_date", "house_no",  "cust_no",
                             "cust_name", "cust_card", "cust_birth", "sale_no",  "sale_name", "ref_order",
                             "tax_rate",  "total",     "discount",   "tax",      "sum_total", "due_date",
                             "get_bill",  "fg_bill",   "get_money",  "fg_money", "money_ok",  "fg_ok",
                             "cust_cre",  "cust_disc", "earn",       "fp",       "fg_end",    "fg_bye"};
    const QStringList line{"auto",     "inv_no",   "pro_no",     "pro_name", "attrib",    "attrib2",
                           "pro_qty",  "pro_unit", "unit_price", "earn",     "warn_date", "discount",
                           "v_status", "price",    "s_price",    "fg_bill",  "p_bill",    "tax_rate",
                           "tax",      "total",    "cut_stock",  "stk_post", "date_beg",  "date_end"};
    QHash<QString, QStringList> t;
    t["customer"] =
        QStringList{"cust_no"} + party + QStringList{"house_no", "cust_work", "cust_sex", "cust_land", "cust_rem"};
    t["supply"] = QStringList{"cust_no"} + party;
    t["vehicle"] = {"card_no", "car_no", "car_type", "house_no", "brand", "model", "color", "status", "date_end"};
    t["product"] = {"pro_no",     "pro_name", "attrib",    "pro_group", "pro_bprice", "pro_sprice", "pro_rprice",
                    "earn",       "fine",     "f_vat",     "warn_term", "pro_total",  "pro_unit",   "pro_pack",
                    "pro_rorder", "last_buy", "last_sale", "inven_no",  "inv_no",     "fp",         "pro_sp2",
                    "pro_sp3",    "pro_sp4",  "pro_sp5",   "cut_stock", "tax_rate"};
    t["sale"] = {"sale_no",   "sale_name", "sale_com", "sale_add1", "sale_add2",
                 "sale_add3", "sale_add4", "sale_zip", "sale_tel",  "salary"};
    t["card"] = {"pro_no", "pro_name"};
    // Each document table has a partner for its lines in the second loop (invoice and invoice1,
    // order0 and order1). All headers share one layout and all lines another, so a column added to
    // just one of these tables needs a list of its own.
    for (const char* h : {"invoice", "order0", "tmpord", "quotation", "bill_note"})
        t[h] = header;
    for (const char* l : {"invoice1", "order1", "tmpord1", "quotation1", "bill_note1"})
        t[l] = line;
    // The twelve m..._pay columns all come before the first m..._price column; they are not paired
    // month by month. With the four leading columns that makes 28.
    t["pay"] = QStringList{"house_no", "period", "land", "per_unit"} + seq("m%1_pay", 1, 12) + seq("m%1_price", 1, 12);
    t["in_out"] = {"auto_no",   "gate_id",   "access_no", "card_no",   "car_no",    "house_no",  "time_in", "time_out",
                   "time_live", "cust_name", "cust_card", "house_for", "fg_in_out", "card_type", "status"};
    // line1 to line5 come from a series, but line6 stands much later in the table, after
    // pos_print. Widening the series to 6 would therefore break the order that is compared.
    t["vantosys"] =
        QStringList{"of_name",  "of_add1", "of_add2", "of_add3",  "of_add4", "of_zip",   "of_add5",
                    "of_taxid", "of_tel",  "of_fax",  "of_email", "of_menu", "of_phead", "of_state"} +
        seq("prefix%1", 1, 9) + seq("line%1", 1, 5) + seq("view%1", 1, 4) + seq("head%1", 1, 4) + seq("foot%1", 1, 4) +
        QStringList{
            "of_logo",       "prn_top",        "prn_left",      "prn_preview", "prn_logo",       "com_port",
            "skin_business", "skin_service",   "skin_rent",     "type_vat",    "of_no",          "app_path",
            "pos_chk_stk",   "pack",           "pos_print",     "line6",       "have_vat",       "hide_date",
            "print_slip_in", "print_slip_out", "gate_id",       "type_work",   "print_slip_top", "print_slip_left",
            "open_gate",     "com_gate",       "check_public",  "check_dub",   "sound",          "com_gate_in_1",
            "com_gate_in_2", "com_gate_out_1", "com_gate_out_2"};
    t["que"] = {"que_srv_n", "que_srv_v", "que_ord_n",  "que_ord_v",  "que_quo_n",  "que_quo_v",
                "que_inv_n", "que_inv_v", "que_quo2_n", "que_quo2_v", "que_ren_n",  "que_ren_v",
                "que_ret_n", "que_ret_v", "rent_ord_n", "rent_ord_v", "serv_ord_n", "serv_ord_v"};
    t["scale"] = seq("scale%1", 1, 8) + QStringList{"attrib"};
    t["market"] =
        QStringList{"usrname", "passwd", "name", "position", "ac1"} + seq("ac%1", 2, 30) + QStringList{"per_no"};
    return t;
}

} // namespace

void TestData::tablesAndColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // Kept in a variable so that cbegin() and cend() belong to the same hash; two calls of
    // expectedTables() would give iterators of two different temporaries. The hash has no fixed
    // order, so the rows may run in a different order each time, which is harmless as each row has
    // its own folder.
    const auto t = expectedTables();
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void TestData::tablesAndColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestDataFolder f;
    QVERIFY(f.isValid());
    // The lists must match in length, names and order, so a column that is missing, added or
    // merely moved fails the row of its table.
    QCOMPARE(columnsOf(f.db(), table), columns);
}

void TestData::noOtherTables()
{
    TestDataFolder f;
    QSqlQuery q(f.db());
    QVERIFY(q.exec(Engine::tableListSql(f.db())));
    QStringList names;
    // SQLite keeps tables of its own under the reserved prefix sqlite_, such as sqlite_sequence
    // for AUTOINCREMENT keys. They are not part of the data model and would otherwise count as
    // strays.
    while (q.next())
        if (!q.value(0).toString().startsWith(QLatin1String("sqlite_")))
            names << q.value(0).toString();
    // Neither the engine's listing nor the keys of the hash come in a dependable order, so both
    // lists are sorted before they are compared.
    names.sort();
    // The base tables and those the newest version adds.
    QStringList expected = expectedTables().keys() + Schema::addedTableNames(Schema::latestVersion());
    expected.sort();
    QCOMPARE(names, expected);
}

void TestData::seedRows()
{
    TestDataFolder f;
    // Exactly one row is wanted in each: a missing row fails here just as a second one does.
    for (const char* t : {"vantosys", "que", "scale"})
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt(), 1);
    QCOMPARE(f.scalar("SELECT count(*) FROM product WHERE pro_no = '01'").toInt(), 1);
    // The counter row is found by que_srv_n = '0'; every series starts empty (first-number prompt).
    QCOMPARE(f.scalar("SELECT count(*) FROM que WHERE que_srv_n = '0' AND que_inv_n = '' AND que_ord_n = ''").toInt(),
             1);
    QSqlQuery q(f.db());
    QVERIFY(q.exec("SELECT * FROM vantosys") && q.next());
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(q.value(QStringLiteral("prefix%1").arg(i)).toString().size(), 4);
    QCOMPARE(q.value("com_gate_in_1").toString(), QStringLiteral("1"));
    QCOMPARE(q.value("com_gate_out_1").toString(), QStringLiteral("2"));
    // Compared as text, so a switch left NULL fails as well: it would read as an empty string, not
    // as 0.
    for (const char* sw : {"line1", "view1", "line4", "line5", "hide_date", "check_public", "check_dub",
                           "print_slip_in", "open_gate", "sound", "type_vat", "have_vat"})
        QCOMPARE(q.value(sw).toString(), QStringLiteral("0"));
}

void TestData::keysRefuseDuplicates_data()
{
    // Each statement names little more than the key and leaves the other columns to their
    // defaults. It must succeed once on a fresh database, which is why product uses '02': '01' is
    // already there as a seed row.
    QTest::addColumn<QString>("insert");
    QTest::newRow("customer") << "INSERT INTO customer (house_no) VALUES ('99/1')";
    QTest::newRow("supply") << "INSERT INTO supply (cust_no) VALUES ('S1')";
    QTest::newRow("vehicle") << "INSERT INTO vehicle (card_no) VALUES ('000001')";
    QTest::newRow("product") << "INSERT INTO product (pro_no) VALUES ('02')";
    QTest::newRow("sale") << "INSERT INTO sale (sale_no) VALUES ('001')";
    QTest::newRow("card") << "INSERT INTO card (pro_no) VALUES ('V1')";
    // Both columns are repeated, so this row shows that the same house and period together are
    // refused, not that either value alone is.
    QTest::newRow("pay") << "INSERT INTO pay (house_no, period) VALUES ('99/1', '2567')";
    QTest::newRow("market") << "INSERT INTO market (usrname) VALUES ('somchai')";
    for (const char* h : {"invoice", "order0", "tmpord", "quotation"})
        QTest::newRow(h) << QStringLiteral("INSERT INTO %1 (inv_no) VALUES ('RCPT1000001')").arg(h);
}

void TestData::keysRefuseDuplicates()
{
    QFETCH(QString, insert);
    TestDataFolder f;
    QSqlQuery q(f.db());
    QVERIFY2(q.exec(insert), qPrintable(q.lastError().text()));
    // The very same statement again. Its refusal proves a unique key only because the first run
    // was required to succeed; otherwise a misspelt column would pass as a duplicate.
    QVERIFY(!q.exec(insert));
    // The server's unique_violation; the file names the constraint in its text.
    if (testOnServer())
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("23505"));
    else
        QVERIFY(q.lastError().text().contains("UNIQUE"));
}

void TestData::openNeverCreates_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "dat_korvane20.abs";
    // In an SQLite URI file name, "#" starts the fragment and "?" the query. A path handed over
    // unescaped would end there, and "a#b/dat_korvane20.abs" would become "a".
    QTest::newRow("hash in folder") << "a#b/dat_korvane20.abs";
#ifndef Q_OS_WIN
    // Windows allows no "?" in a file name, so there no folder can be named so.
    QTest::newRow("question mark") << "a?b/dat_korvane20.abs";
#endif
    QTest::newRow("thai and blank") << "ข้อมูล หมู่บ้าน/dat_korvane20.abs";
}

void TestData::openNeverCreates()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    // The folder is made first, so that the open below fails for the missing file and not for a
    // missing folder.
    QDir().mkpath(QFileInfo(file).path());
    Connection c;
    QVERIFY(!c.open(file));
    QVERIFY(!c.lastError().isEmpty());
    QVERIFY(!QFile::exists(file));
    // Looks in the top folder, not beside the expected file: a path cut at "#" would have left a
    // file named "a" here, which the check on the full name cannot see.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    // And once the file exists, such a path opens the real one, not a cut-short name.
    QString error;
    QVERIFY2(Connection::createFile(file, &error), qPrintable(error));
    QVERIFY(c.open(file));
    QSqlQuery q(c.db());
    QVERIFY(q.exec("CREATE TABLE t (x)"));
    // Closed before the size is read. A size above zero shows that the new table went into the
    // file under its full name and not into some other one.
    c.close();
    QVERIFY(QFileInfo(file).size() > 0);
}

void TestData::openRefusesOtherFiles()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dat_korvane20.abs");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, just text that happens to sit under the name\n");
    f.close();
    Connection c;
    // SQLite by itself reads a file's header only when the first statement runs, so a bare open of
    // this text would succeed. The refusal shows that open() goes on to read from the file.
    QVERIFY(!c.open(file));
    QVERIFY(c.lastError().contains(QStringLiteral("ไม่ใช่ฐานข้อมูล")));
    QVERIFY(!c.open(dir.path())); // a folder
}

void TestData::noticesAnotherDatabaseAtThePath()
{
    TestDataFolder f;
    Connection c(f.databaseFile());
    QVERIFY(c.stillSameDatabase());
    QVERIFY(c.stillSameDatabase()); // asking changes nothing
    if (testOnServer()) {
        // The folder's connection file stands for the server's database: rewritten, it may name another.
        const QString conf = f.path() + Engine::serverFileName();
        QFile file(conf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        QTest::qWait(20); // a later modification time
        // The file is removed and written again with the same bytes. The connection must still
        // answer no, so equal content is not enough to count as the same database.
        QVERIFY(QFile::remove(conf));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QVERIFY(!c.stillSameDatabase());
        // A connection opened after the change takes the new file as its own; only those opened
        // before it are out of date.
        QVERIFY(Connection(f.databaseFile()).stillSameDatabase());
        return;
    }
    const QString file = f.databaseFile();
#ifndef Q_OS_WIN
    // A copy put back over the open file, as a restore does: another file at the same path. Windows
    // neither removes nor renames over a file that is open, so there no file can replace an open one.
    QVERIFY(QFile::copy(file, file + ".copy"));
    QVERIFY(c.stillSameDatabase());
    // The old file has to go first, because QFile::rename() does not replace an existing target.
    // That also gives the moment in which nothing is at the path.
    QVERIFY(QFile::remove(file));
    QVERIFY(!c.stillSameDatabase()); // gone
    QVERIFY(QFile::rename(file + ".copy", file));
    // Path and content are the same as at the start, but it is another file: the open connection
    // still holds the removed one, and what it wrote would not reach the file now at the path.
    QVERIFY(!c.stillSameDatabase());
#endif
    Connection again(file);
    QVERIFY(again.stillSameDatabase());
    // A server connection file put beside it moves the folder to a server.
    QFile conf(f.path() + Engine::serverFileName());
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("host=/nowhere dbname=x\n");
    conf.close();
    // The database file itself is untouched here; the connection file appearing beside it is
    // enough to change the answer.
    QVERIFY(!again.stillSameDatabase());
    Connection closed;
    // A connection that was never opened has no database to compare, and the answer is no rather
    // than yes.
    QVERIFY(!closed.stillSameDatabase());
}

void TestData::connectionSettings()
{
    TestDataFolder f;
    Connection c(f.databaseFile());
    QVERIFY(c.isOpen());
    QSqlQuery q(c.db());
    if (testOnServer()) {
        // No file handle; the wait for another workstation's lock is the server's lock timeout.
        QVERIFY(c.isServer());
        QVERIFY(c.handle() == nullptr);
        QVERIFY(!c.serverName().isEmpty());
        QVERIFY(q.exec("SELECT current_setting('lock_timeout')") && q.next());
        // PostgreSQL shows a setting in its largest whole unit, so 5000 milliseconds read "5s". A
        // limit of 5500 would come back as "5500ms".
        QCOMPARE(q.value(0).toString(), QStringLiteral("5s"));
        QVERIFY(q.exec("SHOW client_encoding") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("UTF8"));
        return;
    }
    QVERIFY(!c.isServer());
    QVERIFY(c.handle() != nullptr);
    // These settings are asked through the connection under test, since synchronous and
    // busy_timeout belong to a single connection and another one would report its own. The mode
    // "delete" is the rollback journal; SQLite's WAL mode needs shared memory and does not work
    // over a network file system.
    QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
    QVERIFY(q.exec("PRAGMA synchronous") && q.next());
    QCOMPARE(q.value(0).toInt(), 2); // FULL
    QVERIFY(q.exec("PRAGMA busy_timeout") && q.next());
    // In milliseconds, and only a lower bound: the wait may be lengthened without touching this
    // test, but not cut below one second.
    QVERIFY(q.value(0).toInt() >= 1000);
}

void TestData::openWhileAnotherHoldsTheFile()
{
    TestDataFolder f;
    QSqlQuery q(f.db());
    if (testOnServer()) {
        // A server lets other workstations connect while one holds the writers' lock.
        QVERIFY(beginWrite(f.db()));
        Connection c;
        QVERIFY2(c.open(f.databaseFile()), qPrintable(c.lastError()));
        QVERIFY(q.exec("COMMIT"));
        return;
    }
    // EXCLUSIVE keeps out readers too when the rollback journal is in use. With BEGIN IMMEDIATE
    // others could still read, and the open below might succeed.
    QVERIFY(q.exec("BEGIN EXCLUSIVE"));
    Connection c;
    QVERIFY(!c.open(f.databaseFile()));
    QVERIFY2(c.lastError().contains(QStringLiteral("กำลังถูกใช้งานโดยเครื่องอื่น")), qPrintable(c.lastError()));
    QVERIFY(q.exec("COMMIT"));
    // The same object opens once the lock is gone, so a failed open leaves it fit for another try.
    QVERIFY(c.open(f.databaseFile()));
}

void TestData::transactionRollsBackUnlessCommitted()
{
    TestDataFolder f;
    {
        // Leaves its block without commit(), so the destructor has to undo the insert. The count
        // after the block must be 0.
        Transaction tx(f.db());
        QVERIFY(tx.isActive());
        f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V1', 'one')");
    }
    QCOMPARE(f.scalar("SELECT count(*) FROM card").toInt(), 0);
    {
        Transaction tx(f.db());
        f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V2', 'two')");
        QVERIFY(tx.commit());
    }
    QCOMPARE(f.scalar("SELECT count(*) FROM card").toInt(), 1);
    // A second connection cannot take the write lock while the first holds it.
    Connection other(f.databaseFile());
    // Shortens this connection's wait for a lock to 50, so that the refused transaction below
    // gives up quickly.
    QVERIFY(setLockWait(other.db(), 50));
    Transaction first(f.db());
    QVERIFY(first.isActive());
    // Declared after first and therefore destroyed before it. The transaction that holds the lock
    // is rolled back next, and both connections outlive the two transactions.
    Transaction second(other.db());
    QVERIFY(!second.isActive());
    QVERIFY2(second.lastError().contains(testOnServer() ? "lock timeout" : "locked"), qPrintable(second.lastError()));
}

void TestData::sortableDateIndexUsed()
{
    TestDataFolder f;
    f.exec(
        "INSERT INTO invoice (inv_no, inv_date) VALUES ('A', '31/12/2566'), ('B', '01/01/2567'), ('C', '15/02/2567')");
    QSqlQuery q(f.db());
    // An index on an expression serves only a query that uses the same expression, so the
    // condition is built from SortableDate::sql() and not written by hand. As plain text
    // '31/12/2566' would sort after '01/01/2567'; as year, month, day they become 25661231 and
    // 25670101. The range up to 25670131 then takes in A and B and leaves out C, 25670215.
    const QString expr = SortableDate::sql("inv_date");
    QVERIFY(q.prepare("SELECT inv_no FROM invoice WHERE " + expr + " BETWEEN :a AND :b ORDER BY " + expr));
    q.bindValue(":a", SortableDate::value("30/12/2566"));
    q.bindValue(":b", SortableDate::value("31/01/2567"));
    QVERIFY(q.exec());
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, (QStringList{"A", "B"}));
    if (testOnServer()) {
        // Three rows: without scans ruled out the planner would rather read the table.
        QVERIFY(q.exec("SET enable_seqscan = off"));
        QVERIFY(q.exec("EXPLAIN SELECT inv_no FROM invoice WHERE " + expr + " >= '25670101'"));
        QString plan;
        // PostgreSQL returns the plan as one line of text per row, in the only column.
        while (q.next())
            plan += q.value(0).toString();
        QVERIFY2(plan.contains("invoice_ix_inv_date"), qPrintable(plan));
        return;
    }
    QVERIFY(q.exec("EXPLAIN QUERY PLAN SELECT inv_no FROM invoice WHERE " + expr + " >= '25670101'"));
    QString plan;
    // SQLite's EXPLAIN QUERY PLAN has four columns, and the readable step, which names the index,
    // is the last one, number 3.
    while (q.next())
        plan += q.value(3).toString();
    QVERIFY2(plan.contains("invoice_ix_inv_date"), qPrintable(plan));
}

void TestData::serverConnectionFile()
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(Engine::serverFileName());
    const QString database = dir.filePath("dat_korvane20.abs");
    // Replaces the whole connection file and reports success only if every byte was taken. The
    // QFile closes as the lambda returns, so the content is on disk before the next call reads it.
    const auto write = [&](const QByteArray& text) {
        QFile f(conf);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    };
    Connection c;
    // A password in the shared folder is refused before anything is sent anywhere.
    QVERIFY(write("# the estate's server\nhost=/tmp dbname=estate\npassword=secret\n"));
    QVERIFY(!c.open(database));
    QVERIFY2(c.lastError().contains(QStringLiteral("ห้ามเก็บรหัสผ่าน")), qPrintable(c.lastError()));
    // The message may be shown on screen, so it must not repeat the password it objects to.
    QVERIFY(!c.lastError().contains("secret"));
    QString error;
    QVERIFY(!Engine::writeServerFile(dir.path(), "dbname=estate password=secret", &error));
    QVERIFY(error.contains(QStringLiteral("ห้ามเก็บรหัสผ่าน")));
    // A bare word is a service name of libpq's service file.
    QVERIFY(write("estate-office\n"));
    QCOMPARE(Engine::readServerFile(conf).conninfo, QStringLiteral("service=estate-office"));
    // Two words are neither a service name nor a key=value pair, so this must give an error
    // instead of a guess at one of the words.
    QVERIFY(write("estate office\n"));
    QVERIFY(!Engine::readServerFile(conf).error.isEmpty());
    // A server that cannot be reached: a Thai message, no connection left open, and the file is not
    // created beside the connection file.
    QVERIFY(write("host=" + dir.filePath("no-server").toUtf8() + " port=5 dbname=estate\n"));
    QVERIFY(!c.open(database));
    QVERIFY(!c.isOpen());
    QVERIFY2(c.lastError().startsWith(QStringLiteral("ไม่สามารถเชื่อมต่อเครื่องแม่ข่ายฐานข้อมูล estate @ ")),
             qPrintable(c.lastError()));
    QVERIFY(!QFile::exists(database));
}

void TestData::errorClasses_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("lost");
    QTest::newRow("file busy") << "5" << true << false;
    QTest::newRow("file locked") << "6" << true << false;
    // SQLite's extended codes keep the primary code in the low byte: 261 = 256 + 5, which is busy.
    // The same sum on 42501 also leaves 5 (166 × 256 + 5), so a server code has to be told apart
    // before the low byte is looked at.
    QTest::newRow("file busy, extended") << "261" << true << false;
    QTest::newRow("file constraint") << "19" << false << false;
    QTest::newRow("server lock timeout") << "55P03" << true << false;
    QTest::newRow("server deadlock") << "40P01" << true << false;
    QTest::newRow("server unique key") << "23505" << false << false;
    // Five digits whose low byte is 5: a SQLSTATE, not SQLite's BUSY.
    QTest::newRow("server insufficient privilege") << "42501" << false << false;
    // The two rows for a lost connection are not busy: waiting for a lock and reopening a
    // connection are different remedies, and no row here sets both flags.
    QTest::newRow("server connection failure") << "08006" << false << true;
    QTest::newRow("server shut down") << "57P01" << false << true;
}

void TestData::errorClasses()
{
    QFETCH(QString, code);
    QFETCH(bool, busy);
    QFETCH(bool, lost);
    // The classes are decided from the native error code, the last argument, so made-up errors do
    // and no database is needed.
    const QSqlError e(QStringLiteral("driver"), QStringLiteral("database"), QSqlError::StatementError, code);
    QCOMPARE(Engine::isBusy(e), busy);
    QCOMPARE(Engine::isConnectionLost(e), lost);
}

void TestData::roundsAsTheProgram_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Decimal values ending in 5 whose doubles fall just below them.
    QTest::newRow("12.50 x 18.33") << 12.5 * 18.33 << 229.13;
    // The tenth is 0.165, which leaves 1.485. The half goes up to 1.49 although the double may lie
    // a trace below it.
    QTest::newRow("10 % off 1.65") << 1.65 - 10.0 / 100.0 * 1.65 << 1.49;
    QTest::newRow("144177.435") << 144177.43499999994 << 144177.44;
    // A half moves away from zero on the negative side as well: -1.005 becomes -1.01, not -1.00.
    QTest::newRow("negative") << -1.005 << -1.01;
    // The counterexample: 2.6749 is really below the half, so whatever lifts the values above must
    // be too small to turn this one into 2.68.
    QTest::newRow("below the half") << 2.6749 << 2.67;
}

void TestData::roundsAsTheProgram()
{
    // round(x, 2) in a statement gives the figure RoundMoney stores, on either engine.
    QFETCH(double, value);
    QFETCH(double, expected);
    TestDataFolder f;
    QSqlQuery q(f.db());
    // PostgreSQL has no built-in round() with a number of places for double precision, only for
    // numeric, so on a server this call depends on a function added to the database. The casts
    // give the bound value and the bare NULL that type.
    QVERIFY(q.prepare(
        QStringLiteral("select round(cast(:v as double precision), 2), round(cast(NULL as double precision), 2)")));
    q.bindValue(QStringLiteral(":v"), value);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toDouble(), expected);
    QCOMPARE(q.value(0).toDouble(), RoundMoney(value));
    // NULL has to stay NULL: an amount that is not known must not turn into 0.00.
    QVERIFY(q.value(1).isNull());
}

// Errors that waiting would not mend have messages of their own; a lock keeps the caller's.
void TestData::lastingFailures_data()
{
    // An empty text in the second column means that the error gets no message of its own.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("file busy") << "5"
                               << "";
    QTest::newRow("file constraint") << "19"
                                     << "";
    QTest::newRow("file full") << "13"
                               << "ดิสก์ของฐานข้อมูลเต็ม";
    // 778 = 3 × 256 + 10, and 10 is SQLite's primary code for an I/O error, so extended codes must
    // be reduced here too.
    QTest::newRow("file i/o error, extended") << "778"
                                              << "อ่านหรือเขียนแฟ้มฐานข้อมูลไม่สำเร็จ";
    QTest::newRow("file read-only") << "8"
                                    << "อ่านอย่างเดียว";
    QTest::newRow("file permission") << "3"
                                     << "ไม่มีสิทธิ์";
    QTest::newRow("server lock timeout") << "55P03"
                                         << "";
    QTest::newRow("server unique key") << "23505"
                                       << "";
    QTest::newRow("server disk full") << "53100"
                                      << "ดิสก์ของฐานข้อมูลเต็ม";
    QTest::newRow("server no right") << "42501"
                                     << "ไม่มีสิทธิ์";
    QTest::newRow("server read-only") << "25006"
                                      << "เครื่องแม่ข่ายเปิดให้อ่านอย่างเดียว";
}

void TestData::lastingFailures()
{
    QFETCH(QString, code);
    QFETCH(QString, says);
    const QSqlError e(QStringLiteral("driver"), QStringLiteral("database"), QSqlError::StatementError, code);
    const QString shown = Connection::lastingFailureMessage(e);
    // Needs a branch of its own because every string contains the empty string: the check below
    // would accept any message at all.
    if (says.isEmpty())
        QCOMPARE(shown, QString());
    else
        QVERIFY2(shown.contains(says) && !shown.contains(QStringLiteral("LOCK")), qPrintable(shown));
}

// A connection whose server session ended (as every one does when the server restarts) reads on at once:
// a plain read, a kept statement with its values and a write transaction each reopen it and go on.
void TestData::readsGoOnAfterServerRestart()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no connection to lose");
    TestDataFolder f;
    QVERIFY(f.isValid());
    f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V1', 'one')");
    Connection c(f.databaseFile());
    QVERIFY(c.isOpen());
    const QString keptSql = QStringLiteral(" select pro_name from card where pro_no =:pno ");
    // A statement that fails and a row that is not found both give an empty string, so one
    // comparison with 'one' covers preparing, binding, running and fetching.
    const auto keptRead = [&] {
        Sql::Prepared kept(c.db(), keptSql);
        kept->bindValue(QStringLiteral(":pno"), QStringLiteral("V1"));
        return Sql::exec(*kept, nullptr, "test read") && kept->next() ? kept->value(0).toString() : QString();
    };
    // Runs once while the first session is alive, so that the later calls meet a statement already
    // used in a session that has since ended.
    QCOMPARE(keptRead(), QStringLiteral("one"));

    QVERIFY(f.endOtherSessions());
    QSqlQuery q(c.db());
    QVERIFY(Sql::exec(q, QStringLiteral(" select count(*) from card "), nullptr, "test read"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);

    // Ended anew before each step, because the step before has reopened the connection and would
    // leave nothing to recover from.
    QVERIFY(f.endOtherSessions());
    QCOMPARE(keptRead(), QStringLiteral("one"));

    QVERIFY(f.endOtherSessions());
    {
        Transaction tx(c.db());
        QVERIFY2(tx.isActive(), qPrintable(tx.lastError()));
        QSqlQuery w(c.db());
        QVERIFY(Sql::exec(w, QStringLiteral(" insert into card (pro_no, pro_name) values ('V2', 'two') "), nullptr));
        QVERIFY(tx.commit());
    }
    // Counted through the folder's own connection, so V2 is seen from outside and was really
    // committed: V1 and V2 make 2.
    QCOMPARE(f.scalar("SELECT count(*) FROM card").toInt(), 2);

    // Inside a write the lost session took the transaction with it: nothing is run again there.
    {
        Transaction tx(c.db());
        QVERIFY(tx.isActive());
        // Here the session ends after the transaction has begun, the reverse of the block above. A
        // read quietly repeated on a new session would run outside the transaction, with the
        // earlier writes of that transaction gone, so both the read and the commit must fail.
        QVERIFY(f.endOtherSessions());
        QSqlQuery r(c.db());
        QVERIFY(!Sql::exec(r, QStringLiteral(" select count(*) from card "), nullptr, "test read"));
        QVERIFY(!tx.commit());
    }
    QCOMPARE(Connection::refusal(c.db(), QStringLiteral("usual")), Connection::connectionLostMessage(true));
    // The failed transaction has left its scope by now, and the same connection can read again.
    QCOMPARE(keptRead(), QStringLiteral("one"));
}

// A COMMIT that loses its connection may or may not have been done: the transaction says so, and the
// message tells which once the server has been asked again.
void TestData::lostCommitHasUnknownOutcome()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no connection to lose");
    TestDataFolder f;
    QVERIFY(f.isValid());
    Connection c(f.databaseFile());
    // A check deferred to the commit sleeps there while the session is ended from outside.
    f.exec("CREATE FUNCTION stall_fn() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_sleep(60); "
           "RETURN NEW; END$$");
    // INITIALLY DEFERRED moves the trigger from the insert to the commit: the insert returns at
    // once, and COMMIT then sleeps for up to 60 seconds, long enough to be cut off in the middle.
    f.exec("CREATE CONSTRAINT TRIGGER stall AFTER INSERT ON card DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
           "EXECUTE FUNCTION stall_fn()");
    // Asked through c itself, as the number must be that of the very session that will later be
    // committing.
    QSqlQuery pid(c.db());
    QVERIFY(pid.exec("SELECT pg_backend_pid()") && pid.next());
    const int session = pid.value(0).toInt();
    pid = QSqlQuery();
    Transaction tx(c.db());
    QVERIFY(tx.isActive());
    QSqlQuery w(c.db());
    QVERIFY(Sql::exec(w, QStringLiteral(" insert into card (pro_no, pro_name) values ('V9', 'nine') "), nullptr));
    // commit() blocks this thread, so the session has to be ended from another one. It opens its
    // own connection there, because Qt allows a database connection to be used only in the thread
    // that created it.
    std::thread ender([&] {
        Connection admin;
        if (!admin.openServer(testServerConninfo(f.serverDatabase())))
            return;
        QSqlQuery a(admin.db());
        // Up to 500 tries, 20 ms apart, so about ten seconds. The session is ended only while it
        // waits in pg_sleep, that is, inside COMMIT; ended earlier, the loss would come before the
        // commit and its outcome would not be in doubt.
        for (int i = 0; i < 500; ++i) {
            if (a.exec(QStringLiteral("SELECT pg_terminate_backend(%1) FROM pg_stat_activity WHERE pid = %1 AND "
                                      "wait_event = 'PgSleep'")
                           .arg(session)) &&
                a.next() && a.value(0).toBool())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // Kept in a variable and checked only after join(). A failing QVERIFY returns from the
    // function, and destroying a thread that is still joinable ends the whole program.
    const bool committed = tx.commit();
    ender.join();
    QVERIFY(!committed);
    QVERIFY(tx.outcomeUnknown());
    std::optional<bool> saved;
    const QString shown = Connection::unknownCommitMessage(
        c.db(), QStringLiteral("V9"),
        [&]() -> std::optional<bool> {
            // Three answers are possible: a failed read gives nullopt, as nothing was learnt,
            // while a successful one says whether the row is there.
            QSqlQuery r(c.db());
            if (!Sql::exec(r, QStringLiteral(" select count(*) from card where pro_no = 'V9' "), nullptr) || !r.next())
                return std::nullopt;
            return r.value(0).toInt() == 1;
        },
        &saved);
    // The session ended while the deferred trigger was still asleep, so the server rolled the
    // insert back, and asking again finds no V9.
    QCOMPARE(saved, std::optional<bool>(false));
    QCOMPARE(shown, Connection::commitOutcomeMessage(QStringLiteral("V9"), false));
    QVERIFY(shown.contains(QStringLiteral("ยังไม่ได้บันทึก")));
    // The third answer, for when the server could not be asked: the message claims neither result
    // and tells the user to check the document.
    QVERIFY(Connection::commitOutcomeMessage(QStringLiteral("V9"), std::nullopt)
                .startsWith(QStringLiteral("ไม่ทราบว่าบันทึกสำเร็จหรือไม่ เอกสารเลขที่ V9 — โปรดตรวจสอบ")));
}

// A Q_OBJECT class declared in a .cpp file needs moc's output included in that same file; without
// it the class's meta-object is missing when linking.
KORVANE_TEST_CLASS(TestData)
#include "test_data.moc"
