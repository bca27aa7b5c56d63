#include "EngineTest.h"
#include "Rel.h"
#include "SetupProcess.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/Backup.h"
#include "app/Restore.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/LiveUpdates.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Bringing an exit backup back with korvane-setup --restore, run as the office runs it: the restored
// database holds what the backup held, table by table; a damaged backup changes nothing; a restore
// killed at any step leaves the database in use where it was and usable.
class TestRestore final : public QObject {
    Q_OBJECT
private slots:
    void restoreBringsBackEveryTable();
    void damagedBackupRefused_data();
    void damagedBackupRefused();
    void killedMidway_data();
    void killedMidway();
    void otherWorkstationsTold();
    void liveUpdatesFollowTheRestore();
    void restoreOverDamagedFile();
};

namespace {

using Run = SetupRun;

Run setup(const QStringList& args)
{
    return runSetup(args, 180000);
}

// Every table's rows and the sums of its number columns, one line a table, read with plain SQL.
QStringList tableFigures(QSqlDatabase& db)
{
    QStringList out;
    QStringList names;
    for (const Schema::Table& t : Schema::tables())
        names << t.name;
    names += Schema::addedTableNames(Schema::latestVersion());
    for (const QString& name : std::as_const(names)) {
        if (!Schema::hasTable(db, name).value_or(false))
            continue;
        const Schema::Table* t = Schema::table(name) ? Schema::table(name) : Schema::addedTable(name);
        QString sql = QStringLiteral("SELECT count(*)");
        for (const Schema::Column& c : t->columns)
            if (c.type == Schema::Type::Real || c.type == Schema::Type::Integer || c.type == Schema::Type::AutoInc)
                sql += QStringLiteral(", coalesce(sum(%1), 0)").arg(c.name);
        QSqlQuery q(db);
        if (!q.exec(sql + QStringLiteral(" FROM ") + name) || !q.next()) {
            out << name + QStringLiteral(" unreadable");
            continue;
        }
        QString line = name;
        for (int i = 0; i < q.record().count(); ++i)
            line += QStringLiteral(" %1").arg(q.value(i).toDouble(), 0, 'f', 4);
        out << line;
    }
    return out;
}

QStringList figuresOfFile(const QString& databaseFile)
{
    Connection c(databaseFile);
    return c.isOpen() ? tableFigures(c.db()) : QStringList{c.lastError()};
}

// Houses, fee receipts and their lines, with amounts: every number column the sums cover holds values.
void fill(TestDataFolder& f, int from, int count)
{
    f.exec(QStringLiteral("BEGIN"));
    for (int i = from; i < from + count; ++i) {
        f.exec(QStringLiteral("INSERT INTO customer (cust_no, house_no, cust_name, cust_land) VALUES ('C%1', 'H%1', "
                              "'บ้าน %1', %2)")
                   .arg(i)
                   .arg(40 + i % 7 * 2.5));
        f.exec(QStringLiteral("INSERT INTO invoice (inv_no, inv_type, house_no, total, sum_total, fg_bill) VALUES "
                              "('6801%1', '1', 'H%2', %3, %3, 1)")
                   .arg(i, 7, 10, QLatin1Char('0'))
                   .arg(i)
                   .arg(100 + i * 0.25));
        f.exec(QStringLiteral("INSERT INTO invoice1 (inv_no, pro_no, pro_qty, unit_price, total) VALUES "
                              "('6801%1', 'P1', 1, %2, %2)")
                   .arg(i, 7, 10, QLatin1Char('0'))
                   .arg(100 + i * 0.25));
    }
    f.exec(QStringLiteral("COMMIT"));
}

QString backupOf(TestDataFolder& f)
{
    QString error;
    if (!Backup::take(f.databaseFile(), f.path(), 5, &error)) {
        qWarning("backup failed: %s", qPrintable(error));
        return {};
    }
    return Backup::fileNameFor(f.databaseFile(), f.path(), 5);
}

// What tells the database in use: the file's bytes, or on a server the connection file's and the old
// database's figures.
QByteArray inUse(TestDataFolder& f)
{
    const QString server = Engine::serverFileFor(f.databaseFile());
    const QString file = server.isEmpty() ? f.databaseFile() : server;
    return QCryptographicHash::hash(Rel::fileBytes(file), QCryptographicHash::Sha256) +
           tableFigures(f.db()).join(QLatin1Char('\n')).toUtf8();
}

// The databases a restore made on the test server (none on the file).
QStringList restoredDatabases(TestDataFolder& f)
{
    QStringList names;
    if (f.serverDatabase().isEmpty())
        return names;
    QSqlQuery q(f.db());
    q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE '%1\\_r%' ORDER BY 1")
               .arg(f.serverDatabase()));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void dropRestored(TestDataFolder& f)
{
    for (const QString& name : restoredDatabases(f))
        dropServerDatabase(name);
}

// What a restore cut short leaves: its copy beside the file, or the databases it made on the server.
QStringList restoreLeftovers(TestDataFolder& f)
{
    return QDir(f.path()).entryList({QStringLiteral("*.restore.*")}, QDir::Files) + restoredDatabases(f);
}

QStringList leftOver(TestDataFolder& f)
{
    return QDir(f.path()).entryList({QStringLiteral("*.old*"), QStringLiteral("*.tmp")}, QDir::Files);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(out.write(bytes) == bytes.size());
}

} // namespace

void TestRestore::restoreBringsBackEveryTable()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 1, 40);
    const QStringList backedUp = tableFigures(f.db());
    const QString backup = backupOf(f);
    QVERIFY(!backup.isEmpty());
    // Work after the backup: what the restore takes back.
    fill(f, 100, 15);
    f.exec(QStringLiteral("DELETE FROM invoice1 WHERE inv_no = '68010000003'"));
    const QStringList later = tableFigures(f.db());
    QVERIFY(later != backedUp);

    const Run r = setup({QStringLiteral("--restore"), backup, f.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("กู้คืนฐานข้อมูลเรียบร้อยแล้ว (ลูกบ้าน 40 หลัง ใบเสร็จ 40 ใบ)")), qPrintable(r.out));
    QCOMPARE(figuresOfFile(f.databaseFile()), backedUp);
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    // What was in use is kept: the old file beside it, or on a server the old database and connection file.
    if (f.serverDatabase().isEmpty()) {
        QCOMPARE(leftOver(f), QStringList{QStringLiteral("dat_korvane20.abs.old")});
        QCOMPARE(figuresOfFile(f.databaseFile() + QStringLiteral(".old")), later);
    } else {
        QCOMPARE(restoredDatabases(f).size(), 1);
        QCOMPARE(tableFigures(f.db()), later);
        QVERIFY(QFile::exists(Engine::serverFileFor(f.databaseFile()) + QStringLiteral(".old")));
        Connection c(f.databaseFile());
        QSqlQuery q(c.db());
        QVERIFY(q.exec(QStringLiteral("SELECT current_database()")) && q.next());
        QCOMPARE(q.value(0).toString(), restoredDatabases(f).constFirst());
        c.close();
        dropRestored(f);
    }
}

void TestRestore::damagedBackupRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said");
    QTest::newRow("truncated") << "truncated"
                               << "แฟ้มเสียหาย";
    QTest::newRow("flipped page") << "flipped"
                                  << "แฟ้มเสียหาย";
    QTest::newRow("not a database") << "text"
                                    << "แฟ้มเสียหาย";
    QTest::newRow("another program's tables") << "foreign"
                                              << "ไม่ใช่ฐานข้อมูลของโปรแกรม";
}

void TestRestore::damagedBackupRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, said);
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 1, 60);
    const QString backup = backupOf(f);
    QVERIFY(!backup.isEmpty());
    const QByteArray whole = Rel::fileBytes(backup);
    QVERIFY(whole.size() > 8192);
    if (damage == QLatin1String("truncated")) {
        writeBytes(backup, whole.left(whole.size() * 2 / 3));
    } else if (damage == QLatin1String("flipped")) {
        // One page in the middle turned to noise (a dump's compressed rows, a snapshot's b-tree page).
        QByteArray bytes = whole;
        const qsizetype at = bytes.size() / 2 / 4096 * 4096;
        for (qsizetype i = at; i < at + 4096 && i < bytes.size(); ++i)
            bytes[i] = char(bytes.at(i) ^ 0x5a);
        writeBytes(backup, bytes);
    } else if (damage == QLatin1String("text")) {
        writeBytes(backup, QByteArray("receipts,houses\n1,2\n").repeated(500));
    } else {
        // Another program's database, taken the same way as the exit backup.
        const QString other = QDir(f.path()).filePath(QStringLiteral("other.db"));
        if (f.serverDatabase().isEmpty()) {
            QVERIFY(Connection::createFile(other, nullptr));
            Connection c(other);
            QSqlQuery q(c.db());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE orders (id INTEGER, amount REAL)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO orders VALUES (1, 2.5)")));
            c.close();
            QFile::remove(backup);
            QVERIFY(QFile::copy(other, backup));
        } else {
            const QString db = f.serverDatabase() + QStringLiteral("_other");
            dropServerDatabase(db);
            QString error;
            QVERIFY2(createServerDatabase(db, &error), qPrintable(error));
            {
                Connection c;
                QVERIFY(c.openServer(testServerConninfo(db)));
                QSqlQuery q(c.db());
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE orders (id integer, amount double precision)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO orders VALUES (1, 2.5)")));
            }
            QProcess dump;
            dump.start(Backup::serverTool(QStringLiteral("pg_dump")),
                       {QStringLiteral("--format=custom"), QStringLiteral("--file=") + backup,
                        QStringLiteral("--dbname=") + testServerConninfo(db)});
            QVERIFY(dump.waitForFinished(60000) && dump.exitCode() == 0);
            dropServerDatabase(db);
        }
        QFile::remove(other);
    }
    const QByteArray before = inUse(f);

    const Run r = setup({QStringLiteral("--restore"), backup, f.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("ใช้กู้คืนไม่ได้")) && r.err.contains(said), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("ฐานข้อมูลที่ใช้งานอยู่ยังไม่ถูกเปลี่ยนแปลง")), qPrintable(r.err));
    QCOMPARE(inUse(f), before);
    QCOMPARE(leftOver(f), QStringList());
    QCOMPARE(restoredDatabases(f), QStringList());
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
}

void TestRestore::killedMidway_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("copying") << int(Restore::Step::Copying);
    QTest::newRow("checking the copy") << int(Restore::Step::CheckingCopy);
    // On a server the old database is left as it is: there is no lock of the file's writers to hold.
    if (!testOnServer())
        QTest::newRow("holding the writers' lock") << int(Restore::Step::Waiting);
    QTest::newRow("replacing") << int(Restore::Step::Replacing);
}

void TestRestore::killedMidway()
{
    QFETCH(int, step);
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 1, 30);
    const QString backup = backupOf(f);
    QVERIFY(!backup.isEmpty());
    fill(f, 200, 10);
    const QByteArray before = inUse(f);
    const QStringList figures = tableFigures(f.db());

    auto w = Rel::startWorker({QStringLiteral("restore"), f.databaseFile(), backup, QString::number(step)});
    QVERIFY(Rel::waitForLine(*w, "ready"));
    QVERIFY(Rel::waitForLine(*w, QStringLiteral("at %1").arg(step).toUtf8(), 60000));
    Rel::killWorker(*w);

    QCOMPARE(inUse(f), before);
    QCOMPARE(figuresOfFile(f.databaseFile()), figures);
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    // Usable: a write goes through on a new connection, as the next workstation's.
    {
        Connection c(f.databaseFile());
        QVERIFY(c.isOpen());
        Transaction tx(c.db());
        QVERIFY2(tx.isActive(), qPrintable(tx.lastError()));
        QSqlQuery q(c.db());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO customer (cust_no, house_no) VALUES ('K1', 'K1')")));
        QVERIFY(tx.commit());
    }
    QCOMPARE(tableFigures(f.db()).constFirst().section(QLatin1Char(' '), 1, 1), QStringLiteral("41.0000"));

    // From the copy on, the killed restore left its copy or its new database; the next restore takes it
    // away, and leaves that of a restore still running on this machine.
    if (step >= int(Restore::Step::CheckingCopy))
        QVERIFY(!restoreLeftovers(f).isEmpty());
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(running.waitForStarted());
    const QString busy =
        QStringLiteral("%1.restore.%2.%3.tmp").arg(f.databaseFile(), Backup::hostTag()).arg(running.processId());
    if (!testOnServer())
        writeBytes(busy, "a copy being written");
    const Run r = setup({QStringLiteral("--restore"), backup, f.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList after = restoreLeftovers(f);
    if (testOnServer()) {
        // Only the database the connection file names now.
        QCOMPARE(after.size(), 1);
        QVERIFY(Rel::fileBytes(Engine::serverFileFor(f.databaseFile())).contains(after.constFirst().toUtf8()));
    } else {
        QCOMPARE(after, QStringList{QFileInfo(busy).fileName()});
    }
    running.kill();
    running.waitForFinished();
    QFile::remove(busy);
    dropRestored(f);
}

// A screen's live updates listen on the database in use: after a restore at another workstation they
// move to the restored one as soon as a connection of this workstation finds it replaced.
void TestRestore::liveUpdatesFollowTheRestore()
{
    if (!testOnServer())
        QSKIP("live updates are the server's");
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 1, 5);
    const QString backup = backupOf(f);
    QVERIFY(!backup.isEmpty());
    Connection office(f.databaseFile());
    QVERIFY(office.isOpen());
    LiveUpdates live(f.databaseFile(), {Live::payChannel()});
    live.setBurstWait(10);
    QVERIFY(live.isListening());
    QSignalSpy changed(&live, &LiveUpdates::changed);

    const Run r = setup({QStringLiteral("--restore"), backup, f.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    {
        // The office's next write is refused and its connection opened on the restored database.
        Transaction tx(office.db());
        QVERIFY(!tx.isActive());
    }
    QTest::qWait(100);
    changed.clear();
    Connection writer(f.databaseFile());
    QVERIFY(writer.isOpen());
    QVERIFY(Live::notify(writer.db(), Live::payChannel()));
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 10000);
    QCOMPARE(changed.constFirst().constFirst().toString(), Live::payChannel());
    writer.close();
    office.close();
    dropRestored(f);
}

// Workstations that had the database open when it was restored elsewhere: their next write, in a
// transaction or a single statement, is refused with the message and goes into the restored database
// when tried again, never into the one moved aside.
void TestRestore::otherWorkstationsTold()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 1, 20);
    const QString backup = backupOf(f);
    QVERIFY(!backup.isEmpty());
    fill(f, 300, 5);
    Connection office(f.databaseFile());
    Connection gate(f.databaseFile());
    QVERIFY(office.isOpen() && gate.isOpen());

    const Run r = setup({QStringLiteral("--restore"), backup, f.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));

    {
        Transaction tx(office.db());
        QVERIFY(!tx.isActive());
        QCOMPARE(Connection::refusal(office.db(), QStringLiteral("usual")), Connection::replacedMessage(true));
    }
    {
        Transaction tx(office.db());
        QVERIFY2(tx.isActive(), qPrintable(tx.lastError()));
        QSqlQuery q(office.db());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO customer (cust_no, house_no) VALUES ('W1', 'W1')")));
        QVERIFY(tx.commit());
    }
    QSqlQuery single(gate.db());
    QString error;
    QVERIFY(!Sql::exec(single, QStringLiteral("INSERT INTO customer (cust_no, house_no) VALUES ('W2', 'W2')"), &error));
    QCOMPARE(error, Connection::replacedMessage(true));
    QSqlQuery again(gate.db());
    QVERIFY2(Sql::exec(again, QStringLiteral("INSERT INTO customer (cust_no, house_no) VALUES ('W3', 'W3')"), &error),
             qPrintable(error));

    Connection restored(f.databaseFile());
    QSqlQuery q(restored.db());
    QVERIFY(q.exec(QStringLiteral("SELECT cust_no FROM customer WHERE cust_no LIKE 'W%' ORDER BY 1")));
    QStringList written;
    while (q.next())
        written << q.value(0).toString();
    QCOMPARE(written, (QStringList{QStringLiteral("W1"), QStringLiteral("W3")}));
    q = QSqlQuery();
    restored.close();
    // The database moved aside got none of them.
    if (f.serverDatabase().isEmpty()) {
        Connection old(f.databaseFile() + QStringLiteral(".old"));
        QSqlQuery o(old.db());
        QVERIFY(o.exec(QStringLiteral("SELECT count(*) FROM customer WHERE cust_no LIKE 'W%'")) && o.next());
        QCOMPARE(o.value(0).toInt(), 0);
    } else {
        QSqlQuery o(f.db());
        QVERIFY(o.exec(QStringLiteral("SELECT count(*) FROM customer WHERE cust_no LIKE 'W%'")) && o.next());
        QCOMPARE(o.value(0).toInt(), 0);
        office.close();
        gate.close();
        dropRestored(f);
    }
}

// What a restore is for: the database in use no longer opens (cut short by a failing disk). The backup
// comes back and the damaged file is kept beside it as it was.
void TestRestore::restoreOverDamagedFile()
{
    SKIP_ON_SERVER("a damaged database file");
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 1, 40);
    const QStringList backedUp = tableFigures(f.db());
    const QString backup = backupOf(f);
    QVERIFY(!backup.isEmpty());
    const QByteArray whole = Rel::fileBytes(f.databaseFile());
    writeBytes(f.databaseFile(), whole.left(whole.size() / 3));
    const QByteArray damaged = Rel::fileBytes(f.databaseFile());
    QVERIFY(Rel::quickCheck(f.databaseFile()) != QStringLiteral("ok"));

    const Run r = setup({QStringLiteral("--restore"), backup, f.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(figuresOfFile(f.databaseFile()), backedUp);
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    QCOMPARE(Rel::fileBytes(f.databaseFile() + QStringLiteral(".old")), damaged);
}

KORVANE_TEST_CLASS(TestRestore)
#include "test_restore.moc"
