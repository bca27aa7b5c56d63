/*
 * Takes bank payments from parsed file to receipt against a temporary database. Most tests follow
 * one path: parse the bytes, match them with PaymentImport::check, write with post, then settle
 * what was left over through reviewList and assign. The check result is handed to post, so the two
 * belong together and a later import needs a fresh check. estate() provides the usual houses,
 * debts and receipt counter, and the expected months, sums and receipt numbers all follow from
 * those values. The last test reads a posted import back through ImportReport as CSV, PDF and a
 * batch of receipts.
 */
#include "../documents/Fixture.h"
#include "BankFileMaker.h"
#include "CsvRead.h"
#include "Fakes.h"
#include "PdfText.h"
#include "StatementMaker.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "common/ThaiQr.h"
#include "data/Schema.h"
#include "payments/ImportReport.h"
#include "payments/PaymentImport.h"
#include "printing/Report.h"
#include "printing/ReportPainter.h"

#include <QFile>

#include <QSqlQuery>
#include <QTest>

using namespace BankFileMaker;

// Bank payments matched to billing notes and posted as receipts through the common-fee path.
class TestPaymentImport final : public QObject {
    Q_OBJECT
private slots:
    void postsExactAndKeepsTheRestForReview();
    void assignsFromTheReviewList();
    void postingsAndAssignmentsAreRecorded();
    void olderFileMustBeUpgraded();
    void statementRowsPostOrWait();
    void suggestsByAmountAndDate_data();
    void suggestsByAmountAndDate();
    void reportsTheImportAndBatchesItsReceipts();
};

namespace {

// Converts a house or note number to the form a bank reference can carry. Text that cannot be
// converted gives an empty string, so the payment would then look as if it had no reference.
QString ref(const QString& text)
{
    return ThaiQr::toReference(text).value_or(QString());
}

// Houses 12, 14, 15 and 99/10 with 50 square wah at 20 baht: 1,000.00 a month, every month of 2567 owed.
void estate(TestDataFolder& f)
{
    Fixture::feeRate(f.db(), 20);
    for (const QString& h :
         {QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("99/10")}) {
        Fixture::house(f.db(), h, 50);
        Fixture::payRow(f.db(), h, QStringLiteral("2567"), 50, 20);
    }
    // The cover ends on 31 January, so a receipt that pays up to March must visibly move it, to
    // 2024-03-31.
    Fixture::vehicle(f.db(), QStringLiteral("C12"), QStringLiteral("12"), QStringLiteral("2024-01-31"));
    // The first receipt of a test is therefore RCPT1000001 and the second RCPT1000002; the
    // expected values rely on this.
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));
}

// The request used for posting and assigning: level 2, which the import accepts, a user name that
// ends up in the records, and a fixed time so that results do not depend on the day of the run.
PaymentImport::Request clerk()
{
    return {2, QStringLiteral("clerk"), QDateTime(QDate(2024, 3, 6), QTime(9, 0))};
}

// Parses a bank file in the standard layout and matches it against the database. Either failure
// prints its message and gives an empty optional, so callers must test the result before using it.
std::optional<PaymentImport::Checked> checkFile(TestDataFolder& f, const QByteArray& data)
{
    const BankFiles::Parsed p = BankFiles::parse(data, BankLayout::standard());
    if (!p.file) {
        qWarning("%s", qPrintable(p.error));
        return std::nullopt;
    }
    QString error;
    auto c = PaymentImport::check(f.db(), *p.file, QStringLiteral("bank.txt"), QStringLiteral("std"), &error);
    if (!c)
        qWarning("%s", qPrintable(error));
    return c;
}

// Joins the reason codes in row order. A row that can be posted has an empty code, so ",partial"
// means one exact match followed by one partial payment.
QString reasons(const PaymentImport::Checked& c)
{
    QStringList out;
    for (const PaymentImport::CheckedRow& r : c.rows)
        out << PaymentImport::reasonCode(r.match.reason);
    return out.join(QLatin1Char(','));
}

// The counterpart of checkFile for CSV statements. The columns are passed straight to the parser,
// so no saved layout is needed; after that both kinds of file go through the same check.
std::optional<PaymentImport::Checked> checkStatement(TestDataFolder& f, const QList<StatementMaker::Row>& rows,
                                                     bool tis620 = false, bool crlf = false)
{
    const BankFiles::Parsed p =
        BankStatements::parse(StatementMaker::bytes(rows, tis620, crlf), StatementMaker::columns(), "1234567890");
    if (!p.file) {
        qWarning("%s", qPrintable(p.error));
        return std::nullopt;
    }
    QString error;
    auto c = PaymentImport::check(f.db(), *p.file, QStringLiteral("statement.csv"), QStringLiteral("csv"), &error);
    if (!c)
        qWarning("%s", qPrintable(error));
    return c;
}

// Marks a month as paid directly in the debtor row, without a receipt. An owed price is stored as
// a negative number and a paid one as a positive, so the sign is flipped; call it once for a
// month, since a second call would turn the price negative again.
void paid(TestDataFolder& f, const QString& house, int month)
{
    // QVERIFY in a helper returns from the helper alone: a failed update is recorded as a failure,
    // but the calling test goes on.
    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("UPDATE pay SET m%1_pay = 1, m%1_price = -m%1_price WHERE house_no = '%2'")
                       .arg(month)
                       .arg(house)));
}

} // namespace

void TestPaymentImport::postsExactAndKeepsTheRestForReview()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    estate(f);
    // Amounts are in satang. A note number holds year, month and house, and the note covers what
    // is owed up to its month: IV25670312 is house 12 up to March 2567, 3 x 1,000.00. House 14
    // sends 1,000.00 against such a note for 3,000.00, and house 15 sends 1,500.00 against a
    // January note for 1,000.00.
    const QList<Detail> details{
        {QStringLiteral("12"), ref(QStringLiteral("IV25670312")), 300000, QStringLiteral("TX01")}, // exact: Jan-Mar
        {QStringLiteral("14"), ref(QStringLiteral("IV25670314")), 100000, QStringLiteral("TX02")}, // partial
        {QStringLiteral("15"), ref(QStringLiteral("IV25670115")), 150000, QStringLiteral("TX03")}, // over
        {QStringLiteral("77"), ref(QStringLiteral("IV25670177")), 100000, QStringLiteral("TX04")}, // no such house
        {QStringLiteral("Q-1"), QString(), 100000, QStringLiteral("TX05")},                        // no house reference
        {QStringLiteral("12"), ref(QStringLiteral("IV25670312")), 300000,
         QStringLiteral("TX01")},                                                  // the same line again
        {ref(QStringLiteral("99/10")), QString(), 100000, QStringLiteral("TX06")}, // a house with no note
        {QStringLiteral("14"), ref(QStringLiteral("IV25670312")), 300000,
         QStringLiteral("TX07")}, // another house's note
    };
    // The bytes are kept because the same file is imported again further down.
    const QByteArray data = bytes(lines(details));
    std::optional<PaymentImport::Checked> c = checkFile(f, data);
    QVERIFY(c);
    QCOMPARE(reasons(*c), QStringLiteral(",partial,over,unknown_house,unknown_ref,duplicate,no_note,no_note"));
    // The three counts add up to the eight lines of the file: 1 + 6 + 1.
    QCOMPARE(c->toPost, 1);
    QCOMPARE(c->toReview, 6);
    QCOMPARE(c->duplicates, 1);
    QCOMPARE(c->rows.at(0).match.months, (QList<int>{1, 2, 3}));
    QCOMPARE(c->rows.at(0).match.expected, 3000.0);
    // Nothing is written by the check.
    QCOMPARE(f.scalar("SELECT count(*) FROM bank_payment").toInt(), 0);

    FakeDialogs dialogs;
    const PaymentImport::Result r = PaymentImport::post(f.db(), dialogs, *c, clerk());
    QVERIFY2(r.done, qPrintable(r.error));
    QCOMPARE(r.posted, 1);
    QCOMPARE(r.review, 6);
    QCOMPARE(r.duplicates, 1);
    QCOMPARE(r.receipts, QStringList{QStringLiteral("RCPT1000001")});

    // One receipt through the fee path: three month lines, the months paid, the cover moved, paid by transfer.
    QCOMPARE(Fixture::joined(f.db(), "SELECT date_beg FROM invoice1 WHERE inv_no = 'RCPT1000001' ORDER BY date_beg",
                             QStringLiteral(" ")),
             QStringLiteral("01/01/2567 01/02/2567 01/03/2567"));
    // The total is three months at 1,000.00, gathered into one receipt rather than one for each
    // month.
    QCOMPARE(f.scalar("SELECT sum_total FROM invoice WHERE inv_no = 'RCPT1000001'").toDouble(), 3000.0);
    QCOMPARE(f.scalar("SELECT house_no FROM invoice WHERE inv_no = 'RCPT1000001'").toString(), QStringLiteral("12"));
    // The receipt keeps the bank's transaction number, which ties it to the payment.
    QCOMPARE(f.scalar("SELECT ref_order FROM invoice WHERE inv_no = 'RCPT1000001'").toString(), QStringLiteral("TX01"));
    // This is the day the money arrived, 5 March in the Buddhist era, not 6 March, when the clerk
    // posts.
    QCOMPARE(f.scalar("SELECT money_ok FROM invoice WHERE inv_no = 'RCPT1000001'").toString(),
             QStringLiteral("05/03/2567"));
    QCOMPARE(f.scalar("SELECT fg_money FROM invoice WHERE inv_no = 'RCPT1000001'").toInt(), 1);
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice1 WHERE attrib = 'โอนผ่านธนาคาร TX01'").toInt(), 3);
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(Fixture::month(f.db(), "12", "2567", k), (QPair<int, double>(1, 1000.0)));
    // Posting stops at the month of the note: April stays unpaid with its negative price.
    QCOMPARE(Fixture::month(f.db(), "12", "2567", 4), (QPair<int, double>(0, -1000.0)));
    // A partial payment goes to review and leaves the debt untouched, January included.
    QCOMPARE(Fixture::month(f.db(), "14", "2567", 1), (QPair<int, double>(0, -1000.0)));
    QCOMPARE(Fixture::cover(f.db(), "C12"), QStringLiteral("2024-03-31"));
    QCOMPARE(f.scalar("SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000001"));
    // The import is recorded; every payment but the repeated line is kept.
    QCOMPARE(f.scalar("SELECT count(*) FROM bank_payment").toInt(), 7);
    // The import's counts and receipt list are joined into one string, so a single comparison
    // covers all four columns.
    QCOMPARE(
        f.scalar("SELECT posted || '/' || review || '/' || duplicates || '/' || receipts FROM bank_import").toString(),
        QStringLiteral("1/6/1/RCPT1000001"));
    QCOMPARE(f.scalar("SELECT usrname FROM bank_import").toString(), QStringLiteral("clerk"));
    QCOMPARE(PaymentImport::reviewList(f.db()).size(), 6);

    // The same file again posts nothing and keeps nothing twice.
    c = checkFile(f, data);
    QVERIFY(c);
    // The check recognises a file that was imported before and gives the time of that import.
    QVERIFY(!c->importedAt.isEmpty());
    QCOMPARE(c->toPost, 0);
    // All eight lines count now: seven match payments kept by the first import, and the eighth is
    // the line repeated within the file.
    QCOMPARE(c->duplicates, 8);
    const PaymentImport::Result again = PaymentImport::post(f.db(), dialogs, *c, clerk());
    // A post with nothing left to do still succeeds, and it adds no second bank_import row.
    QVERIFY2(again.done, qPrintable(again.error));
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice").toInt(), 1);
    QCOMPARE(f.scalar("SELECT count(*) FROM bank_payment").toInt(), 7);
    QCOMPARE(f.scalar("SELECT count(*) FROM bank_import").toInt(), 1);

    // Another file paying the same note again (a new transaction): the note is paid, so it waits.
    c = checkFile(
        f, bytes(lines({{QStringLiteral("12"), ref(QStringLiteral("IV25670312")), 300000, QStringLiteral("TX99")}})));
    QVERIFY(c);
    QCOMPARE(reasons(*c), QStringLiteral("note_paid"));
    // A payment without a transaction number is the same payment by references, amount and time.
    Detail noTxn{QStringLiteral("14"), ref(QStringLiteral("IV25670114")), 100000, QString()};
    c = checkFile(f, bytes(lines({noTxn, noTxn})));
    QVERIFY(c);
    QCOMPARE(reasons(*c), QStringLiteral(",duplicate"));
    // None of the posts above showed a dialog, so a whole import runs without asking the clerk
    // anything.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestPaymentImport::assignsFromTheReviewList()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    estate(f);
    // The note for house 14 up to March asks for 3,000.00 and 2,000.00 arrives, so the payment
    // waits as partial.
    std::optional<PaymentImport::Checked> c = checkFile(
        f, bytes(lines({{QStringLiteral("14"), ref(QStringLiteral("IV25670314")), 200000, QStringLiteral("TX02")}})));
    QVERIFY(c);
    FakeDialogs dialogs;
    QVERIFY(PaymentImport::post(f.db(), dialogs, *c, clerk()).done);
    // The list is a copy, so its id can still be used below after the row has left the review
    // list.
    const QList<PaymentImport::ReviewRow> review = PaymentImport::reviewList(f.db());
    QCOMPARE(review.size(), 1);
    QCOMPARE(review.at(0).reason, PaymentImport::Reason::Partial);
    QCOMPARE(review.at(0).amount, 2000.0);

    QString receipt;
    QString error;
    // Months whose fees are not the amount: nothing written.
    QVERIFY(
        !PaymentImport::assign(f.db(), dialogs, review.at(0).id, "14", "2567", {1, 2, 3}, clerk(), &receipt, &error));
    // January to March cost 3,000.00 against the 2,000.00 received; the chosen months must add up
    // to the payment exactly.
    QVERIFY2(error.contains(QStringLiteral("ไม่เท่ากับ")), qPrintable(error));
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice").toInt(), 0);
    // A level the import is not for.
    PaymentImport::Request guard = clerk();
    // Level 4 is tried with months that do fit the amount, so the level is the one reason left for
    // refusing.
    guard.userLevel = 4;
    QVERIFY(!PaymentImport::assign(f.db(), dialogs, review.at(0).id, "14", "2567", {1, 2}, guard, &receipt, &error));
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice").toInt(), 0);

    QVERIFY2(PaymentImport::assign(f.db(), dialogs, review.at(0).id, "14", "2567", {1, 2}, clerk(), &receipt, &error),
             qPrintable(error));
    // The number is still the first one: the two refused attempts did not use up the counter.
    QCOMPARE(receipt, QStringLiteral("RCPT1000001"));
    QCOMPARE(Fixture::month(f.db(), "14", "2567", 2), (QPair<int, double>(1, 1000.0)));
    // The clerk's choice decides the months. March stays owed although the payment named a note up
    // to March.
    QCOMPARE(Fixture::month(f.db(), "14", "2567", 3), (QPair<int, double>(0, -1000.0)));
    QVERIFY(PaymentImport::reviewList(f.db()).isEmpty());
    // The status A marks an assigned payment, and the name beside it is the user from the request.
    QCOMPARE(f.scalar("SELECT status || assigned_by FROM bank_payment").toString(), QStringLiteral("Aclerk"));
    // Assigned once only.
    QVERIFY(!PaymentImport::assign(f.db(), dialogs, review.at(0).id, "14", "2567", {3, 4}, clerk(), &receipt, &error));
    // March and April also cost 2,000.00 and are unpaid, so the refusal comes from the payment
    // having been assigned already.
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice").toInt(), 1);
}

// What a file's posting and an assignment change is kept in change_log: the import, each payment as
// taken in and as posted or assigned, and the receipt with the months it paid.
void TestPaymentImport::postingsAndAssignmentsAreRecorded()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    estate(f);
    // Lists the log entries of the bank tables as table:action:key in the order they were written.
    // Entries for receipts and debtor rows are left out by the LIKE and are checked on their own.
    const auto recorded = [&f] {
        return Fixture::joined(f.db(),
                               QStringLiteral("SELECT table_name || ':' || action || ':' || row_key FROM change_log "
                                              "WHERE table_name LIKE 'bank%' ORDER BY id"),
                               QStringLiteral(" "));
    };
    std::optional<PaymentImport::Checked> c = checkFile(
        f, bytes(lines({{QStringLiteral("12"), ref(QStringLiteral("IV25670312")), 300000, QStringLiteral("TX01")},
                        {QStringLiteral("14"), ref(QStringLiteral("IV25670314")), 200000, QStringLiteral("TX02")}})));
    QVERIFY(c);
    FakeDialogs dialogs;
    QVERIFY(PaymentImport::post(f.db(), dialogs, *c, clerk()).done);
    // The import row is inserted first, since the payments belong to it, and updated last, once
    // the posting is finished. Payment 1 is updated when it gets its receipt; payment 2 waits for
    // review and has its insert alone.
    QCOMPARE(recorded(), QStringLiteral("bank_import:I:1 bank_payment:I:1 bank_payment:I:2 bank_payment:U:1 "
                                        "bank_import:U:1"));
    // The posted payment's entry holds its status before and after, and the receipt of it is kept too.
    QCOMPARE(f.scalar("SELECT before_row FROM change_log WHERE table_name = 'bank_payment' AND action = 'U' "
                      "AND row_key = '1'")
                 .toString()
                 .contains(QStringLiteral("\"status\":\"N\"")),
             true);
    // The state after the update names the receipt, so the log alone links the payment to it.
    QVERIFY(f.scalar("SELECT after_row FROM change_log WHERE table_name = 'bank_payment' AND action = 'U' "
                     "AND row_key = '1'")
                .toString()
                .contains(QStringLiteral("RCPT1000001")));
    QCOMPARE(
        f.scalar("SELECT count(*) FROM change_log WHERE table_name = 'invoice' AND row_key = 'RCPT1000001'").toInt(),
        2); // the header, then its totals
    // One entry for each month paid, January to March, all on the same house and year row.
    QCOMPARE(f.scalar("SELECT count(*) FROM change_log WHERE table_name = 'pay' AND row_key = '12|2567'").toInt(), 3);

    // Clearing the log leaves just the entries of the assignment for the comparisons that follow.
    QSqlQuery(f.db()).exec(QStringLiteral("DELETE FROM change_log"));
    QString receipt;
    QString error;
    // Payment 2 is the transfer from house 14, as its key in the log above shows. January and
    // February make up its 2,000.00.
    QVERIFY2(PaymentImport::assign(f.db(), dialogs, 2, "14", "2567", {1, 2}, clerk(), &receipt, &error),
             qPrintable(error));
    // An assignment changes the payment and not the bank_import row.
    QCOMPARE(recorded(), QStringLiteral("bank_payment:U:2"));
    QVERIFY(f.scalar("SELECT after_row FROM change_log WHERE table_name = 'bank_payment'")
                .toString()
                .contains(QStringLiteral("\"assigned_by\":\"clerk\"")));
    // One receipt line for each of the two months.
    QCOMPARE(f.scalar("SELECT count(*) FROM change_log WHERE table_name = 'invoice1'").toInt(), 2);
}

// A database of the older version lacks what the import needs. The check must refuse it with a
// message that asks for an upgrade, and must work on the same database once it is upgraded.
void TestPaymentImport::olderFileMustBeUpgraded()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    estate(f);
    QString error;
    QVERIFY2(makeVersionOne(f.db(), &error), qPrintable(error));
    const BankFiles::Parsed p = BankFiles::parse(
        bytes(lines({{QStringLiteral("12"), ref(QStringLiteral("IV25670312")), 300000, QStringLiteral("TX01")}})),
        BankLayout::standard());
    // Parsing does not touch the database, so it succeeds before the upgrade and its result can be
    // used again afterwards.
    QVERIFY(p.file);
    QVERIFY(!PaymentImport::tablesReady(f.db()));
    QVERIFY(!PaymentImport::check(f.db(), *p.file, "bank.txt", "std", &error));
    QVERIFY2(error.contains(QStringLiteral("ปรับรุ่น")), qPrintable(error));
    QCOMPARE(Schema::upgrade(f.db(), &error), Schema::UpgradeResult::Upgraded);
    QVERIFY(PaymentImport::check(f.db(), *p.file, "bank.txt", "std", &error));
}

void TestPaymentImport::statementRowsPostOrWait()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    estate(f);
    // With two months paid, house 15 owes 1,000.00 up to March while the other three houses owe
    // 3,000.00 each. That makes it the one match for the transfer without references.
    paid(f, QStringLiteral("15"), 1);
    paid(f, QStringLiteral("15"), 2);
    // The withdrawal has the same amount as the payment of house 12, so reading it as money in
    // would show at once.
    StatementMaker::Row debit{QStringLiteral("05/03/2567"), QStringLiteral("11:00"), QString(), QStringLiteral("ATM")};
    debit.withdrawal = QStringLiteral("3,000.00");
    // This row has an ISO date while the others use the Buddhist era; one statement may mix both.
    StatementMaker::Row promptPay{QStringLiteral("2024-03-06"), QStringLiteral("08:30"), QStringLiteral("1,000.00"),
                                  QStringLiteral("รับโอนพร้อมเพย์")};
    promptPay.payer = QStringLiteral("นางสาวกัลยา ศรีสุข");
    const QList<StatementMaker::Row> rows{
        {QStringLiteral("05/03/2567"), QStringLiteral("10:15"), QStringLiteral("3,000.00"),
         QStringLiteral("BILLPAY REF1 12 REF2 IV25670312")},
        debit,
        promptPay,
    };
    // The flag switches encoding and line ending together. The check writes nothing, so it can run
    // twice on the same database before the real import.
    for (bool tis620 : {false, true}) {
        std::optional<PaymentImport::Checked> c = checkStatement(f, rows, tis620, tis620);
        QVERIFY(c);
        QCOMPARE(reasons(*c), QStringLiteral(",no_ref"));
        // Row 1 is the transfer, because the withdrawal between the two payments never reaches the
        // check.
        QCOMPARE(c->rows.at(1).match.house, QStringLiteral("15"));
    }
    std::optional<PaymentImport::Checked> c = checkStatement(f, rows);
    FakeDialogs dialogs;
    const PaymentImport::Result r = PaymentImport::post(f.db(), dialogs, *c, clerk());
    QVERIFY2(r.done, qPrintable(r.error));
    QCOMPARE(r.posted, 1);
    QCOMPARE(r.review, 1);
    QCOMPARE(r.receipts, QStringList{QStringLiteral("RCPT1000001")});
    QCOMPARE(f.scalar("SELECT house_no FROM invoice WHERE inv_no = 'RCPT1000001'").toString(), QStringLiteral("12"));
    QCOMPARE(Fixture::month(f.db(), "12", "2567", 3), (QPair<int, double>(1, 1000.0)));
    // The transfer without references waits with its suggestion; it is not posted alone.
    QCOMPARE(Fixture::month(f.db(), "15", "2567", 3), (QPair<int, double>(0, -1000.0)));
    const QList<PaymentImport::ReviewRow> review = PaymentImport::reviewList(f.db());
    QCOMPARE(review.size(), 1);
    QCOMPARE(review.at(0).reason, PaymentImport::Reason::NoReference);
    QCOMPARE(review.at(0).payer, QStringLiteral("นางสาวกัลยา ศรีสุข"));
    QCOMPARE(review.at(0).house, QStringLiteral("15"));
    // The transfer named no note; this number is built from the suggestion: 2567, month 03, house
    // 15.
    QCOMPARE(review.at(0).noteNo, QStringLiteral("IV25670315"));
    QCOMPARE(review.at(0).year, QStringLiteral("2567"));
    QCOMPARE(review.at(0).months, QList<int>{3});
    // The clerk takes the suggestion.
    QString receipt;
    QString error;
    // House, year and months are passed exactly as the review row offers them, which shows that a
    // suggestion can be assigned without editing.
    QVERIFY2(PaymentImport::assign(f.db(), dialogs, review.at(0).id, review.at(0).house, review.at(0).year,
                                   review.at(0).months, clerk(), &receipt, &error),
             qPrintable(error));
    QCOMPARE(Fixture::month(f.db(), "15", "2567", 3), (QPair<int, double>(1, 1000.0)));
    // The same statement again: every row is a duplicate, the same transfer by the same payer included.
    c = checkStatement(f, rows);
    QVERIFY(c);
    // The first row was posted and the second assigned by hand; both count as already received.
    QCOMPARE(reasons(*c), QStringLiteral("duplicate,duplicate"));
    // Another payer's transfer of the same amount at the same minute is another payment.
    promptPay.payer = QStringLiteral("นายสมศักดิ์ รักดี");
    c = checkStatement(f, {promptPay});
    QVERIFY(c);
    // The reason is no longer duplicate, although date, time, amount and memo are unchanged.
    // Without a transaction number the payer is part of what identifies a payment.
    QCOMPARE(reasons(*c), QStringLiteral("no_ref"));
}

void TestPaymentImport::suggestsByAmountAndDate_data()
{
    // A month costs 50 x 20 = 1,000.00, or 60 x 20 = 1,200.00 for 99/10. On 5 March, 3,000.00 is
    // three months of house 12, and 2,400.00 is January and February of 99/10. On 10 January 2025
    // the note of December 2567 still counts: house 15 owes March to December, 10 x 1,000.00.
    QTest::addColumn<qint64>("satang");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("house");
    QTest::addColumn<QList<int>>("months");
    QTest::addColumn<int>("candidates");
    // 12 owes 1,000.00 a month from January, 99/10 1,200.00, 14 from February, 15 from March.
    QTest::newRow("one house, the note of the month")
        << qint64(300000) << QDate(2024, 3, 5) << "12" << QList<int>{1, 2, 3} << 1;
    QTest::newRow("one house, the note of the month before")
        << qint64(240000) << QDate(2024, 3, 5) << "99/10" << QList<int>{1, 2} << 1;
    QTest::newRow("a January transfer, December's note of the year before")
        << qint64(1000000) << QDate(2025, 1, 10) << "15" << QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 1;
    // House 15 owes 1,000.00 up to March and house 14 owes 1,000.00 up to February. Both notes are
    // considered, so the suggestion names neither house.
    QTest::newRow("two houses") << qint64(100000) << QDate(2024, 3, 5) << "" << QList<int>{} << 2;
    // No debt up to February or March comes to 1,500.00.
    QTest::newRow("no house at that amount") << qint64(150000) << QDate(2024, 3, 5) << "" << QList<int>{} << 0;
    // House 12 reaches 3,000.00 in March, but in January it owes 1,000.00; months after the
    // transfer's own are not counted.
    QTest::newRow("no house at that date") << qint64(300000) << QDate(2024, 1, 20) << "" << QList<int>{} << 0;
    // March 2025 falls in 2568, and debtor rows exist for 2567 alone, so older debts are not
    // offered in their place.
    QTest::newRow("a year without debtor rows") << qint64(300000) << QDate(2025, 3, 5) << "" << QList<int>{} << 0;
}

void TestPaymentImport::suggestsByAmountAndDate()
{
    QFETCH(qint64, satang);
    QFETCH(QDate, date);
    QFETCH(QString, house);
    QFETCH(QList<int>, months);
    QFETCH(int, candidates);
    TestDataFolder f;
    QVERIFY(f.isValid());
    // The houses are set up here instead of through estate(), because 99/10 needs a larger plot
    // and so a monthly fee of its own.
    Fixture::feeRate(f.db(), 20);
    for (const QString& h : {QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("15")}) {
        Fixture::house(f.db(), h, 50);
        Fixture::payRow(f.db(), h, QStringLiteral("2567"), 50, 20);
    }
    Fixture::house(f.db(), QStringLiteral("99/10"), 60);
    Fixture::payRow(f.db(), QStringLiteral("99/10"), QStringLiteral("2567"), 60, 20);
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));
    // These payments give each house a different first unpaid month, so the sums owed on a given
    // date differ.
    paid(f, QStringLiteral("14"), 1);
    paid(f, QStringLiteral("15"), 1);
    paid(f, QStringLiteral("15"), 2);

    // Both references stay empty, which leaves the amount and the date to find the house.
    BankPayment p;
    p.date = date;
    p.time = QTime(9, 30);
    p.satang = satang;
    p.payer = QStringLiteral("พร้อมเพย์");
    const PaymentImport::Match m = PaymentImport::suggest(f.db(), p);
    // The reason stays NoReference even with a single candidate: a suggestion never turns into a
    // match that posts by itself.
    QCOMPARE(m.reason, PaymentImport::Reason::NoReference);
    // The house is empty for no candidate and for two alike; the count is what tells the cases
    // apart.
    QCOMPARE(m.candidates, candidates);
    QCOMPARE(m.house, house);
    QCOMPARE(m.months, months);

    // Through a whole import: never posted, on the review list with the suggestion.
    const QString dmy = date.toString(QStringLiteral("dd/MM/")) + QString::number(date.year() + 543);
    std::optional<PaymentImport::Checked> c =
        checkStatement(f, {{dmy, QStringLiteral("09:30"), QString::number(double(satang) / 100.0, 'f', 2),
                            QStringLiteral("PROMPTPAY 0812345678")}});
    QVERIFY(c);
    QCOMPARE(c->toPost, 0);
    FakeDialogs dialogs;
    // Posting succeeds although no receipt is due; its work here is to put the payment on the
    // review list.
    QVERIFY(PaymentImport::post(f.db(), dialogs, *c, clerk()).done);
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice").toInt(), 0);
    const QList<PaymentImport::ReviewRow> review = PaymentImport::reviewList(f.db());
    QCOMPARE(review.size(), 1);
    // The suggestion is stored with the payment, so the list shows the same house and months as
    // the direct call.
    QCOMPARE(review.at(0).house, house);
    QCOMPARE(review.at(0).months, months);
}

void TestPaymentImport::reportsTheImportAndBatchesItsReceipts()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    estate(f);
    f.exec(QStringLiteral("UPDATE vantosys SET line5 = '1', line4 = '0'"));
    Detail twelve{QStringLiteral("12"), ref(QStringLiteral("IV25670312")), 300000, QStringLiteral("TX01")};
    // House 15 owes January and February, 2,000.00, so this payment is exact and gets the second
    // receipt.
    Detail fifteen{QStringLiteral("15"), ref(QStringLiteral("IV25670215")), 200000, QStringLiteral("TX02")};
    // The quotes in the name test the escaping in the CSV further down.
    fifteen.payer = QStringLiteral("นางสาวมะลิ \"ดอกไม้\"");
    Detail partial{QStringLiteral("14"), ref(QStringLiteral("IV25670314")), 100000, QStringLiteral("TX03")};
    // The first payment is repeated at the end, so four lines are read, three are kept and one is
    // a duplicate.
    const QList<Detail> details{twelve, fifteen, partial, twelve};
    std::optional<PaymentImport::Checked> c = checkFile(f, bytes(lines(details)));
    QVERIFY(c);
    FakeDialogs dialogs;
    const PaymentImport::Result res = PaymentImport::post(f.db(), dialogs, *c, clerk());
    QVERIFY2(res.done, qPrintable(res.error));
    QCOMPARE(res.receipts, (QStringList{QStringLiteral("RCPT1000001"), QStringLiteral("RCPT1000002")}));
    // The newest import can be found without its id, which a screen opened later needs.
    QCOMPARE(ImportReport::lastImport(f.db()), res.importId);

    QString error;
    const std::optional<ImportReport::Record> r = ImportReport::read(f.db(), res.importId, &error);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(r->receipts(), res.receipts);
    QCOMPARE(r->details, 4);
    QCOMPARE(r->duplicates, 1);
    // The repeated line is counted above but has no entry of its own here.
    QCOMPARE(r->lines.size(), 3);

    // The CSV: the import's figures, then one line per kept payment, in CP874 with quotes doubled.
    const QString csv = f.path() + QStringLiteral("csv/bank_import.csv");
    QVERIFY2(ImportReport::writeCsv(*r, csv, &error), qPrintable(error));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // The last row is ended too, with a carriage return and a line feed.
    QVERIFY(raw.endsWith("\r\n"));
    const CsvText text = readCsvText(FromCp874(raw));
    QVERIFY(text.ok);
    QCOMPARE(text.rows.size(), 3 + 1 + 3); // the figures, the headings, three payments
    QCOMPARE(text.rows.at(0).at(1), QStringLiteral("bank.txt"));
    QCOMPARE(text.rows.at(0).at(3), r->hash);
    QCOMPARE(text.rows.at(1).at(3), QStringLiteral("clerk"));
    // 9,000.00 is the sum of all four lines, the repeat included: 5,000.00 posted, 1,000.00
    // waiting and 3,000.00 duplicate.
    QCOMPARE(text.rows.at(2).mid(0, 11),
             (QStringList{QStringLiteral("รายการในแฟ้ม"), "4", "9000.00", QStringLiteral("ออกใบเสร็จ"), "2", "5000.00",
                          QStringLiteral("รอตรวจ"), "1", "1000.00", QStringLiteral("ซ้ำ"), "1"}));
    // Rows 0 to 2 hold the figures and row 3 the headings, so the payments start at row 4 and
    // house 15 is on row 5. The doubled quotes have been read back as single ones.
    QCOMPARE(text.rows.at(5).at(5), QStringLiteral("นางสาวมะลิ \"ดอกไม้\""));
    QCOMPARE(text.rows.at(5).at(9), QStringLiteral("RCPT1000002"));
    // The last payment has no receipt; this column gives its state and the reason it waits.
    QCOMPARE(text.rows.at(6).at(10), QStringLiteral("รอตรวจ : ชำระน้อยกว่ายอดในใบแจ้งหนี้"));

    // The printed report, read back from its PDF.
    const std::shared_ptr<Report> report = ImportReport::layOut(*r, QDate(2024, 3, 6), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = f.path() + QStringLiteral("import.pdf");
    QVERIFY2(ReportPdf::write(*report, pdf, &error), qPrintable(error));
    // The hash on the laid-out page (pdftotext reads "ff" in it back as a ligature).
    QVERIFY(report->texts().contains(QStringLiteral("รหัสแฟ้ม ") + r->hash));
    // Each phrase is looked for separately, and a failure prints the phrase with the text of the
    // PDF. The payer's name is searched for without its quoted part.
    for (const QString& w :
         {QStringLiteral("รายงานการนำเข้าการชำระเงินจากธนาคาร"), QStringLiteral("แฟ้ม bank.txt (std)"),
          QStringLiteral("นำเข้าโดย clerk"),
          QStringLiteral("ออกใบเสร็จ 2 รายการ 5,000.00 บาท, รอตรวจ 1 รายการ 1,000.00 บาท"),
          QStringLiteral("ซ้ำ 1 รายการ"), QStringLiteral("ใบเสร็จที่ออก"), QStringLiteral("ออกใบเสร็จแล้ว RCPT1000001"),
          QStringLiteral("รายการรอตรวจ"), QStringLiteral("ชำระน้อยกว่ายอดในใบแจ้งหนี้"), QStringLiteral("นางสาวมะลิ")})
        QVERIFY2(PdfText::contains(pdf, w), qPrintable(w + " in " + PdfText::read(pdf)));

    // The receipts as one batch: each on its own page in the receipt layout, with its house and total.
    const std::shared_ptr<Report> batch = ImportReport::receiptBatch(f.db(), f.path(), r->receipts(), &error);
    QVERIFY2(batch, qPrintable(error));
    QCOMPARE(batch->pageCount(), 2);
    const QString receipts = f.path() + QStringLiteral("receipts.pdf");
    QVERIFY2(ReportPdf::write(*batch, receipts, &error), qPrintable(error));
    // The last argument is the page, counted from 1. Checking that page 1 lacks the other total
    // shows that the receipts do not share a page.
    QVERIFY(PdfText::contains(receipts, QStringLiteral("3,000.00"), 1));
    QVERIFY(!PdfText::contains(receipts, QStringLiteral("2,000.00"), 1));
    QVERIFY(PdfText::contains(receipts, QStringLiteral("2,000.00"), 2));
    // The printed number is RCPT1000001 with dashes added, so searching for the stored form would
    // not find it.
    QVERIFY2(PdfText::read(receipts, 1).contains(PdfText::normalize(QStringLiteral("RCPT-1-000001"))),
             qPrintable(PdfText::read(receipts, 1)));
    QVERIFY(PdfText::read(receipts, 2).contains(PdfText::normalize(QStringLiteral("RCPT-1-000002"))));
    // An empty list gives no report at all, rather than one without pages.
    QVERIFY(!ImportReport::receiptBatch(f.db(), f.path(), {}, &error));
    QVERIFY(!ImportReport::receiptBatch(f.db(), f.path(), {QStringLiteral("RCPT1000099")}, &error));
    // A receipt number that does not exist refuses the batch, and the message names it.
    QVERIFY(error.contains(QStringLiteral("RCPT1000099")));
}

KORVANE_TEST_CLASS(TestPaymentImport)
#include "test_payment_import.moc"
