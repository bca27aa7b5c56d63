/*
 * Exercises the posting of monthly common-fee payments. Confirming ticked months writes a receipt
 * line for each into invoice1, marks the month in table pay, updates the totals of the receipt and
 * extends the cover of the house's vehicles. Each test builds a fresh Estate, forms a request,
 * confirms it and reads back lines, months, totals, cover and messages. Failures are produced by
 * making the database refuse one chosen write, which shows that a save is stored whole or not at
 * all. The message log accumulates, so tests clear it before checking a later step.
 */
#include "EngineTest.h"
#include "Fakes.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentMessages.h"
#include "documents/LineStore.h"

#include <QSqlQuery>
#include <QTest>

using namespace DocumentMessages;

namespace {
QString info(const QString& text)
{
    return QStringLiteral("info: ") + text;
}

// House 12/3 with 50 square wah at 20.00 a month (fee 1,000.00), two vehicles covered to the end of
// February 2024, debtor rows for 2566 and 2567, and receipt RCPT1000001 of the house.
struct Estate {
    TestDataFolder f;
    TestContext t;
    Estate()
    {
        t.session.UserLevel = 1;
        // 5 March 2024 is 05/03/2567 in the Buddhist years used by receipts and debtor rows.
        t.clock.set(QDate(2024, 3, 5));
        Fixture::house(f.db(), "12/3", 50);
        Fixture::house(f.db(), "14", 40);
        Fixture::feeRate(f.db(), 20);
        // A debtor row starts with all twelve months owed at land times rate, here 50 x 20 =
        // 1,000.00 each.
        Fixture::payRow(f.db(), "12/3", "2566", 50, 20);
        Fixture::payRow(f.db(), "12/3", "2567", 50, 20);
        Fixture::payRow(f.db(), "14", "2567", 40, 20);
        Fixture::vehicle(f.db(), "000001", "12/3", "2024-02-29");
        Fixture::vehicle(f.db(), "000002", "12/3", "2024-02-29");
        Fixture::document(f.db(), 1, "RCPT1000001", "12/3");
        Fixture::document(f.db(), 1, "RCPT1000002", "14");
    }
    // Builds the request the fee screen would send, with quantity and price preset from the
    // database at the moment of the call. Changes to the house or the price must therefore come
    // before it. Product "01" has to exist, because the lookup result is dereferenced unchecked. A
    // house other than "14" gets RCPT1000001, so a test using a third house sets invNo itself.
    CommonFee::Confirm request(const QList<int>& months, const QString& year = QStringLiteral("2567"),
                               const QString& house = QStringLiteral("12/3"))
    {
        CommonFee::Confirm r;
        r.kind = 1;
        r.typeVat = "0";
        r.checkPublic = "0";
        r.userLevel = t.session.UserLevel;
        r.invNo = house == QLatin1String("14") ? "RCPT1000002" : "RCPT1000001";
        r.houseNo = house;
        r.year = year;
        r.months = months;
        r.product = *Product::byCode(f.db(), "01");
        const CommonFee::LineDefaults d = CommonFee::lineDefaults(f.db(), house);
        r.entry.pro_no = "01";
        r.entry.pro_name = r.product.pro_name;
        r.entry.quantity = d.quantity;
        r.entry.unitPrice = d.unitPrice;
        r.entry.unit = r.product.pro_unit;
        r.today = t.clock.today();
        return r;
    }
    CommonFee::ConfirmResult confirm(const CommonFee::Confirm& r) { return CommonFee::confirm(f.db(), t.dialogs, r); }
    // Returns the paid flag and the amount of one month. An owed month has flag 0 and a negative
    // amount, a paid one flag 1 and a positive amount.
    QPair<int, double> month(int k, const QString& year = QStringLiteral("2567"), const QString& house = "12/3")
    {
        return Fixture::month(f.db(), house, year, k);
    }
    // Lists line periods ordered by the auto key, so the result also shows the order in which the
    // lines were written.
    QStringList periods()
    {
        QStringList out;
        QSqlQuery q(f.db());
        q.exec("SELECT date_beg || '-' || date_end FROM invoice1 ORDER BY auto");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Returns 0 when no line starts on that date. The query has no order and takes one row, so it
    // suits only dates that a single line has.
    qint64 lineOf(const QString& dateBeg)
    {
        QSqlQuery q(f.db());
        q.prepare("SELECT auto FROM invoice1 WHERE date_beg = :d");
        q.bindValue(":d", dateBeg);
        return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
    }
};
// Both values hold for house 12/3 at the starting rate; house 14 owes 40 x 20 = 800.00 a month.
const QPair<int, double> kOwed{0, -1000.0};
const QPair<int, double> kPaid{1, 1000.0};
} // namespace

class TestPosting final : public QObject {
    Q_OBJECT
private slots:
    void marchToMay();
    void monthPeriods_data();
    void monthPeriods();
    void alreadyPaidMonthIsSkipped();
    void noDebtorRowRefusesEveryMonth();
    void deletingOpensTheLinesOwnYear();
    void coverNeverMovesBackwards();
    void failureInsideSaveRollsBackEverything();
    void askBeforeCoverWhenCheckPublic();
    void editingRepostsItsOwnMonth();
    void twoLinesPayingOneMonth();
    void messagesAfterTheTransaction();
    void lineDefaultsAndMonthFee();
    void shares();
    void noPartyOrNoFeePostsNothing_data();
    void noPartyOrNoFeePostsNothing();
    void lineMustCoverTheMonthFee_data();
    void lineMustCoverTheMonthFee();
    void editedLineMustStillCoverTheFee();
    void paidMonthsNamedInOneMessage();
    void confirmIsAllOrNone_data();
    void confirmIsAllOrNone();
};

// The main path with several months. The ticks arrive as 5, 3, 4 but the lines are stored in
// calendar order, and the last end date reported is that of May.
void TestPosting::marchToMay()
{
    Estate e;
    const CommonFee::ConfirmResult r = e.confirm(e.request({5, 3, 4}));
    QCOMPARE(r.saved, 3);
    QVERIFY(!r.refused && !r.failed);
    QVERIFY(e.t.dialogs.shown.isEmpty());
    QCOMPARE(e.periods(), (QStringList{"01/03/2567-31/03/2567", "01/04/2567-30/04/2567", "01/05/2567-31/05/2567"}));
    for (int k = 1; k <= 12; ++k)
        QCOMPARE(e.month(k), (k >= 3 && k <= 5) ? kPaid : kOwed);
    // The same month of the year before must stay owed: posting goes by year as well as month.
    QCOMPARE(e.month(3, "2566"), kOwed);
    // The end of the last paid month, 31/05/2567, becomes the new cover date, stored as an ISO
    // date in the Western year.
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-05-31"));
    QCOMPARE(Fixture::cover(e.f.db(), "000002"), QStringLiteral("2024-05-31"));
    QCOMPARE(r.lastDateEnd, QStringLiteral("31/05/2567"));
    // Each receipt line is 50 x 20.00, the same as the month recorded.
    const DocumentHeader h = *HeaderStore::load(e.f.db(), 1, "RCPT1000001");
    // Three lines of 1,000.00 each. The header read back from the database and the totals returned
    // by the confirm have to agree.
    QCOMPARE(h.total, 3000.0);
    QCOMPARE(h.sum_total, 3000.0);
    QCOMPARE(r.totals->payable, 3000.0);
    // Other houses are untouched.
    QCOMPARE(e.month(3, "2567", "14"), (QPair<int, double>{0, -800.0}));
}

// Leap years follow the Western year, which is the Buddhist year minus 543: 2567 is 2024 with 29
// days in February, and 2566 is 2023 with 28.
void TestPosting::monthPeriods_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::newRow("February 2567") << 2 << 2567 << "01/02/2567"
                                   << "29/02/2567";
    QTest::newRow("February 2566") << 2 << 2566 << "01/02/2566"
                                   << "28/02/2566";
    QTest::newRow("April") << 4 << 2567 << "01/04/2567"
                           << "30/04/2567";
    QTest::newRow("December") << 12 << 2566 << "01/12/2566"
                              << "31/12/2566";
}

void TestPosting::monthPeriods()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    const CommonFee::MonthPeriod p = CommonFee::period(month, year);
    QCOMPARE(p.date_beg, begin);
    QCOMPARE(p.date_end, end);
    // And posted through a line: February of 2566 covers the vehicles to 28 February 2023.
    Estate e;
    // Works for both years in the rows because Estate creates debtor rows for 2566 and 2567.
    QCOMPARE(e.confirm(e.request({month}, QString::number(year))).saved, 1);
    QCOMPARE(e.periods(), QStringList{begin + "-" + end});
    QCOMPARE(e.month(month, QString::number(year)), kPaid);
}

// A month counts as paid for the house, whichever receipt holds the line. A paid month is skipped
// with a message, while the remaining ticks are still saved.
void TestPosting::alreadyPaidMonthIsSkipped()
{
    Estate e;
    QCOMPARE(e.confirm(e.request({1})).saved, 1);
    // A January line of another document of the house counts too.
    Fixture::document(e.f.db(), 1, "RCPT1000003", "12/3");
    CommonFee::Confirm again = e.request({1, 2});
    // Moves the request to the second receipt, so January's existing line sits in a different
    // document from the one being filled.
    again.invNo = "RCPT1000003";
    const CommonFee::ConfirmResult r = e.confirm(again);
    QCOMPARE(e.t.dialogs.shown, QStringList{info("บ้านเลขที่ 12/3  เดือน 01  ปี 2567 ได้ชำระเงินแล้ว...")});
    QCOMPARE(r.saved, 1);
    QCOMPARE(r.skippedPaid, 1);
    // Still one January line: the skipped month did not get a second one.
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1 WHERE date_beg = '01/01/2567'").toInt(), 1);
    QCOMPARE(Fixture::value(e.f.db(), "SELECT inv_no FROM invoice1 WHERE date_beg = '01/02/2567'").toString(),
             QStringLiteral("RCPT1000003"));
    // January of 2566 is another month.
    e.t.dialogs.clear();
    QCOMPARE(e.confirm(e.request({1}, "2566")).saved, 1);
    QVERIFY(e.t.dialogs.shown.isEmpty());
    // The same month for another house is not paid.
    QCOMPARE(e.confirm(e.request({1}, "2567", "14")).saved, 1);
}

// Without a debtor row for the year there is nowhere to record a payment, so the whole confirm is
// refused before a line is written.
void TestPosting::noDebtorRowRefusesEveryMonth()
{
    Estate e;
    // One year without a row, one that is not a number, and an empty one. All three have to end
    // the same way.
    for (const QString year : {"2568", "25x7", ""}) {
        e.t.dialogs.clear();
        const CommonFee::ConfirmResult r = e.confirm(e.request({1, 2}, year));
        QVERIFY(r.refused);
        QCOMPARE(r.saved, 0);
        // Two months are ticked, yet the message appears once, because the refusal concerns the
        // year and not the single month.
        QCOMPARE(e.t.dialogs.shown, QStringList{info(noDebtorRow())});
    }
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
    // Nothing ticked: nothing saved, no message.
    e.t.dialogs.clear();
    QCOMPARE(e.confirm(e.request({})).saved, 0);
    QVERIFY(e.t.dialogs.shown.isEmpty());
}

// Deleting a line reopens the month named by the line's own dates, so June 2566 opens while June
// 2567 stays paid.
void TestPosting::deletingOpensTheLinesOwnYear()
{
    Estate e;
    QCOMPARE(e.confirm(e.request({6}, "2566")).saved, 1);
    QCOMPARE(e.confirm(e.request({6}, "2567")).saved, 1);
    QCOMPARE(e.month(6, "2566"), kPaid);
    // The panel's year field shows 2567; the 2566 line is deleted.
    const qint64 line2566 = e.lineOf("01/06/2566");
    QVERIFY(line2566 > 0);
    const LineStore::Outcome d = LineStore::remove(e.f.db(), e.t.dialogs, 1, "0", 1, line2566);
    QCOMPARE(d.status, LineStore::Status::Saved);
    QCOMPARE(e.month(6, "2566"), kOwed);
    QCOMPARE(e.month(6, "2567"), kPaid);
    // Two lines made 2,000.00; removing one recalculates the stored total to 1,000.00.
    QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000001")->total, 1000.0);
    // Deleting does not move the cover back.
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-06-30"));
    // The month owed again is the house's month fee as it is now: land x the rate of today.
    Fixture::feeRate(e.f.db(), 25);
    QCOMPARE(LineStore::remove(e.f.db(), e.t.dialogs, 1, "0", 1, e.lineOf("01/06/2567")).status,
             LineStore::Status::Saved);
    // 50 x 25 = 1,250.00 is owed, although the deleted line had collected 1,000.00.
    QCOMPARE(e.month(6, "2567"), (QPair<int, double>{0, -1250.0}));
}

// Cover is only ever extended: a vehicle keeps its date if that is later than the end of the paid
// month.
void TestPosting::coverNeverMovesBackwards()
{
    Estate e;
    Fixture::vehicle(e.f.db(), "000003", "12/3", "2024-12-31"); // covered ahead already
    Fixture::vehicle(e.f.db(), "000004", "12/3", "");           // never covered
    QCOMPARE(e.confirm(e.request({5})).saved, 1);
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-05-31"));
    QCOMPARE(Fixture::cover(e.f.db(), "000003"), QStringLiteral("2024-12-31"));
    // An empty cover date counts as earlier than any month, so this vehicle gets the end of May
    // too.
    QCOMPARE(Fixture::cover(e.f.db(), "000004"), QStringLiteral("2024-05-31"));
    // An older month paid after a later one keeps the later cover.
    QCOMPARE(e.confirm(e.request({3})).saved, 1);
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-05-31"));
    QCOMPARE(e.month(3), kPaid);
    // A month of last year too.
    QCOMPARE(e.confirm(e.request({12}, "2566")).saved, 1);
    QCOMPARE(Fixture::cover(e.f.db(), "000002"), QStringLiteral("2024-05-31"));
}

void TestPosting::failureInsideSaveRollsBackEverything()
{
    Estate e;
    // January ends before the cover date of 2024-02-29, so this save leaves the cover alone and
    // gives a baseline of one line and 1,000.00.
    QCOMPARE(e.confirm(e.request({1})).saved, 1);
    // The cover update is the last step of the save: refuse it.
    QVERIFY(failWrites(e.f.db(), "refuse", "UPDATE", "vehicle", "refused"));
    e.t.dialogs.clear();
    // The lines, the month postings and the totals are written before the vehicles are reached, so
    // all of them have to be undone when that last write is refused.
    const CommonFee::ConfirmResult r = e.confirm(e.request({3, 4}));
    QVERIFY(r.failed);
    QCOMPARE(r.saved, 0);
    QCOMPARE(e.t.dialogs.shown, QStringList{info(lock())});
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 1);
    QCOMPARE(e.month(3), kOwed);
    QCOMPARE(e.month(4), kOwed);
    QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000001")->total, 1000.0);
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-02-29")); // not moved to April
    // A refused month posting rolls the line back as well.
    QVERIFY(dropFailure(e.f.db(), "refuse", "vehicle"));
    QVERIFY(failWrites(e.f.db(), "refuse", "UPDATE", "pay", "refused"));
    QVERIFY(e.confirm(e.request({3})).failed);
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 1);
}

// With checkPublic set to "1" the payment is stored but the cover is left alone. The result
// reports how many vehicles the user should be asked about, and coverVehicles() moves the date
// afterwards, outside the save.
void TestPosting::askBeforeCoverWhenCheckPublic()
{
    Estate e;
    CommonFee::Confirm r = e.request({3});
    r.checkPublic = "1";
    const CommonFee::ConfirmResult out = e.confirm(r);
    QCOMPARE(out.saved, 1);
    QCOMPARE(out.vehiclesToAsk, 2);
    // The payment itself does not wait for the answer about the vehicles.
    QCOMPARE(e.month(3), kPaid);
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-02-29"));
    // "ปรับ": the cover moves as a statement of its own.
    QString error;
    QVERIFY(CommonFee::coverVehicles(e.f.db(), "12/3", QDate(2024, 3, 31), &error));
    QCOMPARE(Fixture::cover(e.f.db(), "000002"), QStringLiteral("2024-03-31"));
    // A house without vehicles: no panel.
    CommonFee::Confirm none = e.request({3}, "2567", "14");
    none.checkPublic = "1";
    // House 14 has no vehicles, so the count of zero tells the screen that there is nothing to
    // ask.
    QCOMPARE(e.confirm(none).vehiclesToAsk, 0);
}

// When editing is set, the month comes from the edited line and not from the request. The request
// asks for 2568 with months 4 and 7, yet only April 2567 is posted again, at 50 x 22 = 1,100.00.
void TestPosting::editingRepostsItsOwnMonth()
{
    Estate e;
    QCOMPARE(e.confirm(e.request({4})).saved, 1);
    const qint64 id = e.lineOf("01/04/2567");
    CommonFee::Confirm edit = e.request({4, 7}, "2568"); // the year field and other ticks do not count
    // The line is read back from the database, so the edit carries the dates that decide which
    // month is posted.
    edit.editing = *Lines::byId(e.f.db(), 1, id);
    edit.entry.quantity = 50;
    edit.entry.unitPrice = 22;
    const CommonFee::ConfirmResult r = e.confirm(edit);
    QCOMPARE(r.saved, 1);
    // The month is paid (by this very line): the paid message is shown and the line rewritten.
    QCOMPARE(e.t.dialogs.shown, QStringList{info("บ้านเลขที่ 12/3  เดือน 04  ปี 2567 ได้ชำระเงินแล้ว...")});
    QCOMPARE(e.month(4), (QPair<int, double>{1, 1100.0}));
    QCOMPARE(e.month(7), kOwed);
    // The line is rewritten in place: same key, and no second row.
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 1);
    QCOMPARE(Lines::byId(e.f.db(), 1, id)->price, 1100.0);
    QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000001")->total, 1100.0);
    // Level 4 may not edit a fee line.
    e.t.session.UserLevel = 4;
    edit.userLevel = 4;
    e.t.dialogs.clear();
    QVERIFY(e.confirm(edit).refused);
    QCOMPARE(e.t.dialogs.shown, QStringList{info(Rights::refusedMessage())});
}

// If two lines pay the same month, the month stays paid until the last of them is deleted.
void TestPosting::twoLinesPayingOneMonth()
{
    Estate e;
    // Two receipts that both pay April (written before the paid check ran inside the save).
    QCOMPARE(e.confirm(e.request({4})).saved, 1);
    const qint64 first = e.lineOf("01/04/2567");
    Fixture::document(e.f.db(), 1, "RCPT1000003", "12/3");
    // Inserted with plain SQL because a confirm would skip April as already paid. This row does
    // not touch the pay table or the totals.
    e.f.exec(QStringLiteral("INSERT INTO invoice1 (inv_no, pro_no, pro_qty, unit_price, date_beg, date_end) "
                            "VALUES ('RCPT1000003', '01', 50, 20, '01/04/2567', '30/04/2567')"));
    // Takes the highest key, since lineOf() would now match two lines for April.
    const qint64 second = Fixture::value(e.f.db(), "SELECT max(auto) FROM invoice1").toLongLong();
    // Editing one of them is still an edit of its own month.
    CommonFee::Confirm edit = e.request({4});
    edit.editing = *Lines::byId(e.f.db(), 1, first);
    edit.entry.unitPrice = 21;
    QCOMPARE(e.confirm(edit).saved, 1);
    // 50 x 21 = 1,050.00. The other April line does not stop the edit from posting its amount.
    QCOMPARE(e.month(4), (QPair<int, double>{1, 1050.0}));
    // Deleting one leaves the month paid by the other; deleting both opens it.
    QCOMPARE(LineStore::remove(e.f.db(), e.t.dialogs, 1, "0", 1, second).status, LineStore::Status::Saved);
    QCOMPARE(e.month(4), (QPair<int, double>{1, 1050.0}));
    QCOMPARE(LineStore::remove(e.f.db(), e.t.dialogs, 1, "0", 1, first).status, LineStore::Status::Saved);
    // With no April line left, the month returns to the current fee of the house, 1,000.00, owed.
    QCOMPARE(e.month(4), kOwed);
}

// Runs the fee paths with a LockProbe instead of the usual dialogs. Messages are held back until
// the transaction has ended, so that no box waits for a user while the database is locked.
void TestPosting::messagesAfterTheTransaction()
{
    Estate e;
    LockProbe probe(e.f.databaseFile());
    QCOMPARE(CommonFee::confirm(e.f.db(), probe, e.request({1})).saved, 1);
    // January is paid: its message; February is saved.
    QCOMPARE(CommonFee::confirm(e.f.db(), probe, e.request({1, 2})).saved, 1);
    // The save fails at its last step: the lock message.
    QVERIFY(failWrites(e.f.db(), "refuse", "UPDATE", "vehicle", "refused"));
    QVERIFY(CommonFee::confirm(e.f.db(), probe, e.request({3})).failed);
    // A delete that fails.
    QVERIFY(dropFailure(e.f.db(), "refuse", "vehicle"));
    // Deleting a line also updates the totals in the invoice row, so refusing that update makes
    // the delete fail.
    QVERIFY(failWrites(e.f.db(), "refuse", "UPDATE", "invoice", "refused"));
    QCOMPARE(LineStore::remove(e.f.db(), probe, 1, "0", 1, e.lineOf("01/02/2567")).status, LineStore::Status::Failed);
    // The first confirm is silent, which leaves one message for each of the three later calls.
    QCOMPARE(probe.shown,
             (QStringList{info("บ้านเลขที่ 12/3  เดือน 01  ปี 2567 ได้ชำระเงินแล้ว..."), info(lock()), info(lock())}));
    // An empty list means that none of those messages appeared while the database was locked.
    QCOMPARE(probe.whileLocked, QStringList());
}

// The month fee is the land area times the price of product "01". An unknown house or a missing
// product gives 0 instead of an error, and callers have to treat 0 as "no fee".
void TestPosting::lineDefaultsAndMonthFee()
{
    Estate e;
    const CommonFee::LineDefaults d = CommonFee::lineDefaults(e.f.db(), "12/3");
    QCOMPARE(d.quantity, 50.0);
    QCOMPARE(d.unitPrice, 20.0);
    QCOMPARE(CommonFee::monthFee(e.f.db(), "12/3"), 1000.0);
    QCOMPARE(CommonFee::monthFee(e.f.db(), "nobody"), 0.0);
    QCOMPARE(CommonFee::lineDefaults(e.f.db(), "nobody").quantity, 0.0);
    e.f.exec("DELETE FROM product WHERE pro_no = '01'");
    QCOMPARE(CommonFee::monthFee(e.f.db(), "12/3"), 0.0);
}

// Adds up the quantities of product "888" over every receipt of one house: 5 + 10 = 15, while the
// 7 on house 14's receipt stay out. The house number is trimmed before the lookup, but the product
// code is not.
void TestPosting::shares()
{
    Estate e;
    e.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty) VALUES ('RCPT1000001', '888', 5)");
    Fixture::document(e.f.db(), 1, "RCPT1000003", "12/3");
    e.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty) VALUES ('RCPT1000003', '888', 10)");
    e.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty) VALUES ('RCPT1000002', '888', 7)"); // house 14
    QCOMPARE(CommonFee::houseShares(e.f.db(), "12/3"), 15.0);
    QCOMPARE(CommonFee::houseShares(e.f.db(), " 12/3 "), 15.0);
    e.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty) VALUES ('RCPT1000003', '888', 2.6)");
    // 15 + 2.6 = 17.6 is returned as 18, so a fraction is rounded and not cut off.
    QCOMPARE(CommonFee::houseShares(e.f.db(), "12/3"), 18.0);
    QCOMPARE(CommonFee::houseShares(e.f.db(), "99"), 0.0);
    // Only the code "888" itself: another code that merely trims to it is another product.
    e.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty) VALUES ('RCPT1000003', '888 ', 100)");
    e.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty) VALUES ('RCPT1000003', ' 888', 100)");
    QCOMPARE(CommonFee::houseShares(e.f.db(), "12/3"), 18.0);
}

// "change" holds one or more SQL statements separated by "; ", which the test splits and runs one
// at a time. partyGone selects the expected message and the further checks that apply only when
// the house is missing.
void TestPosting::noPartyOrNoFeePostsNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("partyGone");
    // Another workstation removes the house (its vehicles first) while its receipt is open.
    QTest::newRow("house removed") << "DELETE FROM vehicle WHERE house_no = '99/4'; "
                                      "DELETE FROM customer WHERE house_no = '99/4'"
                                   << true;
    QTest::newRow("no land area") << "UPDATE customer SET cust_land = 0 WHERE house_no = '99/4'" << false;
    QTest::newRow("no common-fee price") << "UPDATE product SET pro_sprice = 0 WHERE pro_no = '01'" << false;
}

// A confirm must not mark a month paid when the house is gone or its fee is zero: otherwise a line
// of 0.00 could settle a debt of 2,660.00.
void TestPosting::noPartyOrNoFeePostsNothing()
{
    QFETCH(QString, change);
    QFETCH(bool, partyGone);
    Estate e;
    // House 99/4: 133 square wah at 20.00, 2,660.00 a month.
    Fixture::house(e.f.db(), "99/4", 133);
    Fixture::payRow(e.f.db(), "99/4", "2567", 133, 20);
    Fixture::vehicle(e.f.db(), "000009", "99/4", "2024-02-29");
    Fixture::document(e.f.db(), 1, "RCPT1000004", "99/4");
    for (const QString& statement : change.split(QStringLiteral("; ")))
        e.f.exec(statement);
    // The panel's figures as the screen presets them now: the land area and the "01" price.
    CommonFee::Confirm r = e.request({6}, "2567", "99/4");
    // request() would choose receipt RCPT1000001, which belongs to house 12/3.
    r.invNo = "RCPT1000004";
    const CommonFee::ConfirmResult out = e.confirm(r);
    QVERIFY(out.refused);
    QCOMPARE(out.saved, 0);
    QCOMPARE(e.t.dialogs.shown, QStringList{info(partyGone ? noParty() : noMonthFee("99/4"))});
    // The debtor row outlives the house, and its month still owes 133 x 20.
    QCOMPARE(e.month(6, "2567", "99/4"), (QPair<int, double>{0, -2660.0}));
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
    QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000004")->total, 0.0);
    // When the house is removed its vehicle is deleted too, so there is no cover left to compare.
    if (!partyGone)
        QCOMPARE(Fixture::cover(e.f.db(), "000009"), QStringLiteral("2024-02-29"));
    // The rest applies only without a party; with a house that merely has no fee, other products
    // are not the subject here.
    if (!partyGone)
        return;
    // Any other line of the document is refused as well, as its header save is.
    Fixture::product(e.f.db(), {"07", "ค่าทำความสะอาด", 500, 500, 500, 500, 500, 0, "0", 0, "", "ครั้ง"});
    LineEntry entry;
    entry.pro_no = "07";
    entry.quantity = 1;
    entry.unitPrice = 500;
    LineStore::Save other;
    other.kind = 1;
    other.typeVat = "0";
    other.userLevel = 1;
    other.line = Lines::build(1, "0", "RCPT1000004", entry, *Product::byCode(e.f.db(), "07"), e.t.clock.today());
    e.t.dialogs.clear();
    // Calls LineStore::save() directly, bypassing the fee code, to show that the missing party is
    // caught for an ordinary product as well.
    QCOMPARE(LineStore::save(e.f.db(), e.t.dialogs, other).status, LineStore::Status::NoParty);
    QCOMPARE(e.t.dialogs.shown, QStringList{info(noParty())});
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
}

// A positive "collected" is the short amount the message must name; 0 marks rows where the line is
// accepted. The comparison is made on amounts in whole satang.
void TestPosting::lineMustCoverTheMonthFee_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("unitPrice");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("collected"); // the line's amount; 0: the fee is covered
    // The fee of house 12/3 is 50 x 20.00 = 1,000.00 a month.
    QTest::newRow("quantity 1 instead of the land") << 1.0 << 20.0 << 0.0 << 20.0;
    // A discount of 10 is a percentage: 1,000.00 becomes 900.00, which no longer covers the fee.
    QTest::newRow("line discount") << 50.0 << 20.0 << 10.0 << 900.0;
    // 50 x 19.9998 = 999.99, one satang below the fee, which is enough for a refusal.
    QTest::newRow("one satang short") << 50.0 << 19.9998 << 0.0 << 999.99;
    // 50 x 19.99991 = 999.9955, which rounds to 1,000.00 and so covers the fee.
    QTest::newRow("within half a satang") << 50.0 << 19.99991 << 0.0 << 0.0;
    QTest::newRow("the fee exactly") << 50.0 << 20.0 << 0.0 << 0.0;
    // 60 x 20 = 1,200.00. Paying more is allowed, and the month records the larger amount.
    QTest::newRow("more than the fee") << 60.0 << 20.0 << 0.0 << 0.0;
}

void TestPosting::lineMustCoverTheMonthFee()
{
    QFETCH(double, quantity);
    QFETCH(double, unitPrice);
    QFETCH(double, discount);
    QFETCH(double, collected);
    Estate e;
    CommonFee::Confirm r = e.request({6});
    r.entry.quantity = quantity;
    r.entry.unitPrice = unitPrice;
    r.entry.discount = discount;
    const CommonFee::ConfirmResult out = e.confirm(r);
    // The expected price comes from the same builder that makes receipt lines, so the test follows
    // its rounding instead of repeating it.
    const double price = Lines::build(1, "0", r.invNo, r.entry, r.product, r.today).price;
    if (collected > 0) {
        QVERIFY(out.refused);
        QCOMPARE(e.t.dialogs.shown, QStringList{info(feeShort("06/2567", 1000, collected))});
        QCOMPARE(e.month(6), kOwed);
        QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
        QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000001")->total, 0.0);
        QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-02-29"));
        // Ends the refused rows here; the checks below assume a stored line.
        return;
    }
    // Covered: the month records what the line collects.
    QCOMPARE(out.saved, 1);
    QVERIFY(e.t.dialogs.shown.isEmpty());
    QCOMPARE(e.month(6).first, 1);
    // The month takes the amount of the line and not the nominal fee, so receipt and debtor row
    // agree.
    QCOMPARE(e.month(6).second, price);
    QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000001")->total, price);
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-06-30"));
}

// The fee check applies to edits too. Lowering the quantity to 1 would collect 20.00 for a month
// of 1,000.00, so the edit is refused and the stored line stays as it was.
void TestPosting::editedLineMustStillCoverTheFee()
{
    Estate e;
    QCOMPARE(e.confirm(e.request({4})).saved, 1);
    const qint64 id = e.lineOf("01/04/2567");
    CommonFee::Confirm edit = e.request({4});
    edit.editing = *Lines::byId(e.f.db(), 1, id);
    edit.entry.quantity = 1;
    e.t.dialogs.clear();
    const CommonFee::ConfirmResult r = e.confirm(edit);
    QVERIFY(r.refused);
    QCOMPARE(r.saved, 0);
    // Only the shortfall is reported; the "already paid" message that accompanies an accepted edit
    // does not appear.
    QCOMPARE(e.t.dialogs.shown, QStringList{info(feeShort("04/2567", 1000, 20))});
    // The month and the line stay as they were.
    QCOMPARE(e.month(4), kPaid);
    QCOMPARE(Lines::byId(e.f.db(), 1, id)->price, 1000.0);
    QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000001")->total, 1000.0);
}

// Skipped months are gathered into one message as a comma-separated list, so the user closes one
// box however many months were already paid.
void TestPosting::paidMonthsNamedInOneMessage()
{
    Estate e;
    QCOMPARE(e.confirm(e.request({1, 2})).saved, 2);
    e.t.dialogs.clear();
    const CommonFee::ConfirmResult r = e.confirm(e.request({1, 2, 3, 4}));
    QCOMPARE(r.saved, 2);
    QCOMPARE(r.skippedPaid, 2);
    QCOMPARE(e.t.dialogs.shown, QStringList{info("บ้านเลขที่ 12/3  เดือน 01, 02  ปี 2567 ได้ชำระเงินแล้ว...")});
    QCOMPARE(e.month(3), kPaid);
    QCOMPARE(e.month(4), kPaid);
    // Two lines from the first confirm and two from the second; the skipped months added none.
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 4);
    // Every month ticked is paid: nothing saved, still one message.
    e.t.dialogs.clear();
    QCOMPARE(e.confirm(e.request({2, 3, 4})).saved, 0);
    QCOMPARE(e.t.dialogs.shown, QStringList{info("บ้านเลขที่ 12/3  เดือน 02, 03, 04  ปี 2567 ได้ชำระเงินแล้ว...")});
}

// "event", "table" and "when" describe the write to refuse. The conditions match April or the end
// of May, so the confirm begins normally and fails partway, after work that must be undone.
void TestPosting::confirmIsAllOrNone_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("when");
    // March, April and May ticked; the database refuses a write of the second month, or of the last.
    QTest::newRow("second month's line") << "INSERT"
                                         << "invoice1"
                                         << "NEW.date_beg = '01/04/2567'";
    // Matches the update that sets April's paid flag, while the posting for March still passes.
    QTest::newRow("second month's posting") << "UPDATE"
                                            << "pay"
                                            << "NEW.m4_pay = 1";
    // 2024-05-31 is the end of May, the last ticked month, so the refusal comes late in the
    // confirm.
    QTest::newRow("third month's cover") << "UPDATE"
                                         << "vehicle"
                                         << "NEW.date_end = '2024-05-31'";
}

// All ticked months are saved in one unit. If one of them cannot be written, the months before it
// are rolled back as well.
void TestPosting::confirmIsAllOrNone()
{
    QFETCH(QString, event);
    QFETCH(QString, table);
    QFETCH(QString, when);
    Estate e;
    // January gives the test something stored beforehand. One line and a total of 1,000.00 must
    // survive, which shows that the rollback removes only the failed confirm.
    QCOMPARE(e.confirm(e.request({1})).saved, 1);
    QVERIFY(failWrites(e.f.db(), "refuse", event, table, "refused", when));
    e.t.dialogs.clear();
    const CommonFee::ConfirmResult r = e.confirm(e.request({3, 4, 5}));
    QVERIFY(r.failed);
    QCOMPARE(r.saved, 0);
    QCOMPARE(e.t.dialogs.shown, QStringList{info(lock())});
    // Nothing of the confirm is stored: no line, no month, the totals and the cover as they were.
    QCOMPARE(Fixture::value(e.f.db(), "SELECT count(*) FROM invoice1").toInt(), 1);
    for (int k = 3; k <= 5; ++k)
        QCOMPARE(e.month(k), kOwed);
    QCOMPARE(HeaderStore::load(e.f.db(), 1, "RCPT1000001")->total, 1000.0);
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-02-29"));
    // Once the database takes it, the same confirm goes in whole.
    QVERIFY(dropFailure(e.f.db(), "refuse", table));
    e.t.dialogs.clear();
    // None of the three months is reported as already paid, so the failed attempt left no trace
    // that the paid check could find.
    QCOMPARE(e.confirm(e.request({3, 4, 5})).saved, 3);
    QVERIFY(e.t.dialogs.shown.isEmpty());
    QCOMPARE(Fixture::cover(e.f.db(), "000001"), QStringLiteral("2024-05-31"));
}

// The moc output is included here because the Q_OBJECT class is defined in this .cpp file and has
// to be complete first.
KORVANE_TEST_CLASS(TestPosting)
#include "test_posting.moc"
