/*
 * Makes database writes fail under a save and checks that the save reports failure, leaves the
 * data as it was, and succeeds when repeated after the fault is lifted. A data table pairs each
 * fault with a kind of save, and a separate test starts the fault in the middle of a three-month
 * fee confirm. The fault is lifted before the results are read, so it does not disturb the checks.
 * Two counters gather finished rows and refused writes for the figure reported at the end.
 */
#include "EngineTest.h"
#include "Fakes.h"
#include "FaultVfs.h"
#include "FeeConfirm.h"
#include "Fixture.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentMessages.h"
#include "receivables/DebtorTable.h"
#include "registry/TRef_Sale_Sql.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

// The disk fails under a save: an I/O error, or no room left (the file system full, or the file at the
// size the engine may give it). The save must say so in Thai, leave nothing half-written, and the same
// save must go through once the fault has cleared. On the server, whose disk the program does not see,
// the fault is the server refusing the save's last write.
class TestWriteFaults final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void faultOnSave_data();
    void faultOnSave();
    void faultAtTheSecondMonth();
    void cleanupTestCase();
};

namespace {
enum Fault { IoError, DiskFull, FileAtMaxSize };
const QString kLong = QString(3000, QChar(0x0E01)); // needs new pages wherever it is written
int g_passed = 0;
int g_refused = 0;

} // namespace

void TestWriteFaults::initTestCase()
{
    // Qt Test runs initTestCase before the other slots, so this is done before a test opens its
    // database; if it fails, the tests are not run.
    QVERIFY(FaultVfs::install());
}

void TestWriteFaults::faultOnSave_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("what");
    const QList<QPair<int, const char*>> faults{
        {IoError, "I/O error"}, {DiskFull, "disk full"}, {FileAtMaxSize, "max size"}};
    // Three faults times four saves, less the one pair left out, gives the 11 that the figure in
    // cleanupTestCase has in its text. The staff row is short and may fit in a page the file
    // already has, which a page limit would not stop.
    for (const auto& fault : faults)
        for (const char* what : {"header", "fee line", "debtor year", "staff screen"})
            if (fault.first != FileAtMaxSize || qstrcmp(what, "staff screen") != 0)
                QTest::addRow("%s, %s", what, fault.second) << fault.first << QString::fromLatin1(what);
}

void TestWriteFaults::faultOnSave()
{
    QFETCH(int, fault);
    QFETCH(QString, what);
    if (fault != IoError)
        SKIP_ON_SERVER("the file's size limit and its disk (the server's refusal is the I/O error row)");
    TestDataFolder f;
    QVERIFY(f.isValid());
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 1;
    // The counter stands at the number of the one existing receipt, so the next header must get
    // RCPT1000008, and a failed one must leave RCPT1000007 in place.
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000007"));
    Fixture::house(f.db(), QStringLiteral("12/3"), 50);
    Fixture::feeRate(f.db(), 20);
    // A house of 50 at the rate of 20 owes 50 x 20 = 1000 a month, held as -1000 until it is paid.
    Fixture::payRow(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 50, 20);
    Fixture::document(f.db(), 1, QStringLiteral("RCPT1000007"), QStringLiteral("12/3"));
    for (int h = 1; h <= 200; ++h)
        Fixture::house(f.db(), QStringLiteral("H%1").arg(h), 40, kLong.left(200));
    const QByteArray before = Rel::fileBytes(f.databaseFile());

    std::unique_ptr<TRef_Sale_Sql> screen;
    if (what == QLatin1String("staff screen")) {
        // The form is opened and filled before the fault is set, and it stays open for the second
        // save, which clicks btnSave again on the same entry.
        screen = std::make_unique<TRef_Sale_Sql>(t.ctx);
        screen->show();
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
        screen->findChild<QLineEdit*>(QStringLiteral("sale_no"))->setText(QStringLiteral("007"));
        screen->findChild<QLineEdit*>(QStringLiteral("sale_name"))->setText(kLong.left(40));
        screen->findChild<QLineEdit*>(QStringLiteral("sale_add1"))->setText(kLong.left(50));
    }
    const auto save = [&]() -> bool {
        if (what == QLatin1String("header")) {
            DocumentHeader h;
            h.inv_type = QStringLiteral("1");
            h.inv_date = QStringLiteral("05/03/2567");
            h.house_no = QStringLiteral("12/3");
            h.cust_name = kLong;
            return HeaderStore::insertNew(f.db(), t.dialogs, 1, QStringLiteral("RCPT"), h) ==
                   HeaderStore::SaveResult::Saved;
        }
        if (what == QLatin1String("fee line")) {
            CommonFee::Confirm r = feeConfirm(f.db(), {3});
            r.entry.attrib = kLong;
            return CommonFee::confirm(f.db(), t.dialogs, r).saved == 1;
        }
        if (what == QLatin1String("debtor year"))
            return DebtorTable::generateYear(f.db(), QStringLiteral("2568")).status == DebtorTable::Status::Done;
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        // The form returns nothing to the test, so silence counts as success; this holds only if
        // the dialogs are cleared before the second call.
        return t.dialogs.shown.isEmpty();
    };

    // The table the save writes last, and how, for the server's refusal.
    const QHash<QString, QPair<QString, QString>> lastWrite{
        {QStringLiteral("header"), {QStringLiteral("INSERT"), QStringLiteral("invoice")}},
        {QStringLiteral("fee line"), {QStringLiteral("UPDATE"), QStringLiteral("pay")}},
        {QStringLiteral("debtor year"), {QStringLiteral("INSERT"), QStringLiteral("pay")}},
        {QStringLiteral("staff screen"), {QStringLiteral("INSERT"), QStringLiteral("sale")}}};
    if (testOnServer()) {
        // Refusing the last write means the earlier writes of the same save have gone through and
        // must be rolled back. 53100 is PostgreSQL's code for a full disk.
        QVERIFY(failWrites(f.db(), QStringLiteral("refuse_save"), lastWrite[what].first, lastWrite[what].second,
                           QStringLiteral("could not extend file: No space left on device"), QString(),
                           QStringLiteral("53100")));
    } else if (fault == FileAtMaxSize) {
        QSqlQuery q(f.db());
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
        const int pages = q.value(0).toInt();
        // With the limit equal to the present size, a file of 80 pages cannot get page 81 and
        // SQLite answers SQLITE_FULL. The limit belongs to the connection, so it must be set on
        // the one that saves.
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    } else {
        FaultVfs::set(fault == IoError ? FaultVfs::Fault::IoError : FaultVfs::Fault::DiskFull);
    }
    const bool savedUnderFault = save();
    const int refused = testOnServer() ? 1 : FaultVfs::refused();
    FaultVfs::clear();
    if (testOnServer())
        QVERIFY(dropFailure(f.db(), QStringLiteral("refuse_save"), lastWrite[what].second));
    // Lifts the limit on the same connection; otherwise the repeated save would fail as well.
    if (fault == FileAtMaxSize)
        QSqlQuery(f.db()).exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    // Checked only now, since a failing QVERIFY returns at once and would leave the fault set for
    // the rows that follow.
    QVERIFY(!savedUnderFault);
    // Proves the fault was really met. At the size limit SQLite itself refuses to grow the file,
    // so FaultVfs need not have refused a write.
    if (fault != FileAtMaxSize)
        QVERIFY(refused > 0);
    g_refused += refused;
    // Not another user's lock: trying again does not help until the disk is mended.
    const QString says = Connection::lastingFailureMessage(QSqlError(QString(), QString(), QSqlError::StatementError,
                                                                     testOnServer()     ? QStringLiteral("53100")
                                                                     : fault == IoError ? QStringLiteral("10")
                                                                                        : QStringLiteral("13")));
    // The expected text is made from the error code alone: 10 is SQLITE_IOERR and 13 is
    // SQLITE_FULL, the code for a full disk and for the page limit alike.
    QVERIFY(!says.isEmpty());
    // On the server the row is named I/O error but the code sent is that of a full disk, so the
    // full-disk wording is expected there too.
    QCOMPARE(says.contains(QStringLiteral("ดิสก์ของฐานข้อมูลเต็ม")), testOnServer() || fault != IoError);
    if (what == QLatin1String("debtor year"))
        QCOMPARE(t.dialogs.shown, QStringList()); // the screen words a failed run (a store has no box)
    else if (what == QLatin1String("staff screen"))
        QCOMPARE(t.dialogs.shown, QStringList{QStringLiteral("info: ") + says});
    else
        QCOMPARE(t.dialogs.texts().last(), says);

    // Nothing of it is in the file: every table as before, the engine finds it whole.
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000007"));
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice").toInt(), 1);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM pay").toInt(), 1);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM sale WHERE sale_no = '007'").toInt(), 0);
    QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(0, -1000.0));
    QCOMPARE(Fixture::value(f.db(), "SELECT total FROM invoice").toDouble(), 0.0);
    QCOMPARE(Rel::fileBytes(f.databaseFile()).size(), before.size());

    // The fault has cleared: the same save goes through, with the number that was not used.
    t.dialogs.clear();
    QVERIFY2(save(), qPrintable(t.dialogs.shown.join(QLatin1Char('|'))));
    if (what == QLatin1String("header"))
        QCOMPARE(Fixture::value(f.db(), "SELECT max(inv_no) FROM invoice").toString(), QStringLiteral("RCPT1000008"));
    if (what == QLatin1String("fee line"))
        QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(1, 1000.0));
    if (what == QLatin1String("debtor year"))
        QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM pay WHERE period = '2568'").toInt(), 201);
    if (what == QLatin1String("staff screen"))
        QCOMPARE(Fixture::value(f.db(), "SELECT sale_add1 FROM sale WHERE sale_no = '007'").toString(), kLong.left(50));
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    ++g_passed;
}

namespace {
// Called by a trigger: the disk fails from this statement on.
void diskFailsHere(sqlite3_context* context, int, sqlite3_value**)
{
    // The function itself succeeds and gives the trigger a null; the failure comes when SQLite
    // next writes to the file.
    FaultVfs::set(FaultVfs::Fault::IoError);
    sqlite3_result_null(context);
}
} // namespace

// Shows that a confirm of several months is all or nothing: March is already written when April
// sets off the fault, and March must be gone afterwards too.
void TestWriteFaults::faultAtTheSecondMonth()
{
    SKIP_ON_SERVER("the file's disk (the server's refusal of a month is a test of the documents)");
    TestDataFolder f;
    QVERIFY(f.isValid());
    TestContext t;
    Fixture::house(f.db(), QStringLiteral("12/3"), 50);
    Fixture::feeRate(f.db(), 20);
    Fixture::payRow(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 50, 20);
    Fixture::vehicle(f.db(), QStringLiteral("000001"), QStringLiteral("12/3"), QStringLiteral("2024-02-29"));
    Fixture::document(f.db(), 1, QStringLiteral("RCPT1000007"), QStringLiteral("12/3"));
    // The disk fails once the line of April, the second of the three months, has been written.
    const QVariant handle = f.db().driver()->handle();
    QCOMPARE(QString::fromLatin1(handle.typeName()), QStringLiteral("sqlite3*"));
    // The QVariant holds the pointer itself, so constData points to a pointer; the type name is
    // checked first because this cast would not notice a different driver.
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
    QCOMPARE(sqlite3_create_function(raw, "disk_fails_here", 0, SQLITE_UTF8, nullptr, diskFailsHere, nullptr, nullptr),
             SQLITE_OK);
    // A TEMP trigger belongs to this connection and is not stored in the database file. It can
    // call disk_fails_here because the function was registered on the same connection. 01/04/2567
    // is 1 April 2024, Buddhist year 2567 less 543.
    f.exec(QStringLiteral("CREATE TEMP TRIGGER fail_second_month AFTER INSERT ON invoice1 "
                          "WHEN NEW.date_beg = '01/04/2567' BEGIN SELECT disk_fails_here(); END"));

    const CommonFee::Confirm r = feeConfirm(f.db(), {3, 4, 5});
    const CommonFee::ConfirmResult out = CommonFee::confirm(f.db(), t.dialogs, r);
    const int refused = FaultVfs::refused();
    FaultVfs::clear();
    // Dropped before the confirm is repeated, or the line of April would set the fault again.
    f.exec(QStringLiteral("DROP TRIGGER fail_second_month"));
    QVERIFY(out.failed);
    QVERIFY(refused > 0);
    // The disk's own message, once: not another user's lock.
    QCOMPARE(t.dialogs.texts(), QStringList{Connection::lastingFailureMessage(
                                    QSqlError(QString(), QString(), QSqlError::StatementError, QStringLiteral("10")))});
    // Nothing of the confirm is in the file.
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
    for (int k = 3; k <= 5; ++k)
        QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), k), qMakePair(0, -1000.0));
    QCOMPARE(Fixture::value(f.db(), "SELECT total FROM invoice").toDouble(), 0.0);
    QCOMPARE(Fixture::cover(f.db(), QStringLiteral("000001")), QStringLiteral("2024-02-29"));
    // The disk is well again: the same confirm goes in whole.
    t.dialogs.clear();
    QCOMPARE(CommonFee::confirm(f.db(), t.dialogs, r).saved, 3);
    // Three months paid, March to May, move the cover from the end of February to the end of May.
    QCOMPARE(Fixture::cover(f.db(), QStringLiteral("000001")), QStringLiteral("2024-05-31"));
}

void TestWriteFaults::cleanupTestCase()
{
    Rel::figure("R3",
                QStringLiteral("%1 of 11 saves (header, fee line, debtor year, staff screen) under an I/O error, a "
                               "full disk and a file at its size limit (%2 writes refused): Thai message, file "
                               "unchanged, quick_check ok, the save goes through once the fault clears")
                    .arg(g_passed)
                    .arg(g_refused));
}

KORVANE_TEST_CLASS(TestWriteFaults)
#include "test_faults.moc"
