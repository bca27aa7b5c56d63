/*
 * Tests the money reports below the screens: the period check, the loaded lines and totals, the
 * query plans, the CSV files and the PDF printouts. Most tests build a Filter with filter(), run
 * it on a freshly seeded ReportsOffice and compare with figures worked out by hand from the same
 * few documents. The period 31/12/2566 to 31/01/2567 comes back throughout because it crosses a
 * year end, where comparing dates as text goes wrong. MoneyReport::load gives rows and totals
 * together, and the layout works from that result, while writeCsv takes the database and the
 * filter.
 */
#include "../printing/PrintTestUtil.h"
#include "CsvRead.h"
#include "EngineTest.h"
#include "ReportsFixture.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "reports/MoneyReport.h"
#include "reports/MoneyReportLayout.h"
#include "reports/ReportPeriod.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using MoneyReport::Filter;
using MoneyReport::Screen;
using MoneyReport::Side;

// The test tables below hold Screen and Side values as columns, and QTest stores and fetches such
// values through their meta type.
Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(Side)

// The period check, the statement and totals of the three report screens, their CSV files and their
// printouts, on the worked estate.
class TestMoneyReport final : public QObject {
    Q_OBJECT
private slots:
    void periodCheck_data();
    void periodCheck();
    void totals_data();
    void totals();
    void linesInDocumentOrder();
    void shareKeepsHouseOutOfRegister();
    void usesDateIndex_data();
    void usesDateIndex();
    void csvBytes_data();
    void csvBytes();
    void printouts_data();
    void printouts();
};

namespace {
// Sets what every report needs and leaves the limits to one staff member or one house at their
// defaults. A test that wants them sets the flag and the name itself. The dates are day/month/year
// texts in the Buddhist era.
Filter filter(Screen screen, Side side, const QString& from, const QString& to)
{
    Filter f;
    f.screen = screen;
    f.side = side;
    f.from = from;
    f.to = to;
    return f;
}
} // namespace

// An empty message means the period is accepted. Several rows would go wrong if the dates were
// compared as text: 31/12/2566 to 31/01/2567 is in order, although 31/12 sorts after 31/01, and
// 01/01/2567 to 31/12/2566 is not, although its texts ascend.
void TestMoneyReport::periodCheck_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("one day") << "01/01/2567"
                             << "01/01/2567" << QString();
    QTest::newRow("across the year end") << "31/12/2566"
                                         << "31/01/2567" << QString();
    QTest::newRow("blanks around") << " 01/01/2567 "
                                   << "02/01/2567" << QString();
    // Buddhist year 2567 is 2024, a leap year, while 2567 itself does not divide by four. The day
    // is valid only when the year is converted before the calendar is asked.
    QTest::newRow("29 February of a leap year") << "29/02/2567"
                                                << "29/02/2567" << QString();
    QTest::newRow("end before start") << "01/02/2567"
                                      << "31/01/2567" << ReportPeriod::kMsgEndBeforeStart;
    QTest::newRow("end before start across the year") << "01/01/2567"
                                                      << "31/12/2566" << ReportPeriod::kMsgEndBeforeStart;
    QTest::newRow("no such day") << "31/02/2567"
                                 << "01/03/2567" << ReportPeriod::kMsgNotADate;
    QTest::newRow("day 00") << "00/01/2567"
                            << "01/03/2567" << ReportPeriod::kMsgNotADate;
    QTest::newRow("letters") << "01/01/2567"
                             << "ab/cd/efgh" << ReportPeriod::kMsgNotADate;
    QTest::newRow("empty mask") << "  /  /    "
                                << "01/01/2567" << ReportPeriod::kMsgNotADate;
    // The date exists, but day and month must have two digits each.
    QTest::newRow("short") << "1/1/2567"
                           << "01/01/2567" << ReportPeriod::kMsgNotADate;
}

void TestMoneyReport::periodCheck()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    // The check returns a message just for a bad period; value_or turns no message into the empty
    // text that the accepted rows expect.
    QCOMPARE(ReportPeriod::check(from, to).value_or(QString()), message);
}

// The figures come from a few documents. RCPT1000001 of 31/12/2566 has lines of 1000, 54 and
// 49.95, together 1103.95, and a discount of 50. RCPT1000002 of 01/01/2567 has a fine of 100 and
// shares for 500. RCPT1000003 of 15/01/2567 has shares for 200 and a discount of 10. That gives
// 1903.95 in six lines, with discounts of 60.
void TestMoneyReport::totals_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("one"); // staff name or house number
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("sumNet");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("fines");
    // A quantity of shares, not an amount: 5 and 2 bought for 700 in all count as 7.
    QTest::addColumn<double>("shares");

    const QString a = QStringLiteral("31/12/2566"), b = QStringLiteral("31/01/2567");
    QTest::newRow("income across the year end")
        << Screen::IncomeExpense << Side::Income << a << b << QString() << 6 << 1903.95 << 60.0 << 100.0 << 7.0;
    QTest::newRow("income first day only")
        << Screen::IncomeExpense << Side::Income << a << a << QString() << 3 << 1103.95 << 50.0 << 0.0 << 0.0;
    // The first and the last day both belong to the period, so a period of one day still finds
    // that day's two lines.
    QTest::newRow("income on 01/01 both ends") << Screen::IncomeExpense << Side::Income << "01/01/2567"
                                               << "01/01/2567" << QString() << 2 << 600.0 << 0.0 << 100.0 << 5.0;
    QTest::newRow("income the whole year 2567") << Screen::IncomeExpense << Side::Income << "01/01/2567"
                                                << "31/12/2567" << QString() << 5 << 1800.0 << 10.0 << 100.0 << 7.0;
    // A period without documents is a valid result with zero totals, not a failed load.
    QTest::newRow("income nothing") << Screen::IncomeExpense << Side::Income << "01/03/2567"
                                    << "31/03/2567" << QString() << 0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("expense") << Screen::IncomeExpense << Side::Expense << a << b << QString() << 1 << 100.0 << 0.0
                             << 0.0 << 0.0;
    QTest::newRow("staff all") << Screen::ByStaff << Side::Income << a << b << QString() << 6 << 1903.95 << 60.0
                               << 100.0 << 7.0;
    // The blanks around the name must not matter. Four lines are hers, three of RCPT1000001 and
    // one of RCPT1000003: 1103.95 + 200 = 1303.95. The discounts of both documents count in full.
    QTest::newRow("staff one") << Screen::ByStaff << Side::Income << a << b << " สมหญิง " << 4 << 1303.95 << 60.0 << 0.0
                               << 2.0;
    QTest::newRow("staff unknown") << Screen::ByStaff << Side::Income << a << b << "ไม่มีคนนี้" << 0 << 0.0 << 0.0 << 0.0
                                   << 0.0;
    QTest::newRow("staff expense") << Screen::ByStaff << Side::Expense << a << b << "สมหญิง" << 1 << 100.0 << 0.0 << 0.0
                                   << 0.0;
    QTest::newRow("shares all") << Screen::Shares << Side::Income << a << b << QString() << 2 << 700.0 << 10.0 << 0.0
                                << 7.0;
    QTest::newRow("shares one house") << Screen::Shares << Side::Income << a << b << "10/2" << 1 << 500.0 << 0.0 << 0.0
                                      << 5.0;
    // The house is absent from the resident register, yet its share purchase and the document's
    // discount of 10 must still be counted.
    QTest::newRow("shares house out of register")
        << Screen::Shares << Side::Income << a << b << "99/9" << 1 << 200.0 << 10.0 << 0.0 << 2.0;
}

void TestMoneyReport::totals()
{
    QFETCH(Screen, screen);
    QFETCH(Side, side);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, one);
    QFETCH(int, lines);
    QFETCH(double, sumNet);
    QFETCH(double, discount);
    QFETCH(double, fines);
    QFETCH(double, shares);
    ReportsOffice o;
    Filter f = filter(screen, side, from, to);
    // The flags decide which limit applies. The same text goes into both name fields below, so a
    // staff report also carries a staff name as its house number, and that must have no effect
    // while oneHouse is false.
    f.onePerson = screen == Screen::ByStaff && !one.isEmpty();
    f.oneHouse = screen == Screen::Shares && !one.isEmpty();
    f.staffName = one;
    f.houseNo = one;
    QString error;
    const std::optional<MoneyReport::Result> r = MoneyReport::load(o.f.db(), f, &error);
    QVERIFY2(r, qPrintable(error));
    const MoneyReport::Totals& t = r->totals;
    QCOMPARE(t.lines, lines);
    QCOMPARE(r->rows.size(), lines);
    // The tolerance is absolute because many expected values are zero, where a relative comparison
    // of doubles is of no use, and because 49.95 has no exact binary form.
    QVERIFY(qAbs(t.sumNet - sumNet) < 1e-9);
    QVERIFY(qAbs(t.discount - discount) < 1e-9);
    QVERIFY(qAbs(t.fines - fines) < 1e-9);
    QVERIFY(qAbs(t.shares - shares) < 1e-9);
    QVERIFY(qAbs(t.total() - sumNet) < 1e-9); // flat-tax kinds carry no tax
    // The document discounts come off after the lines are summed. For the whole period that is
    // 1903.95 - 60 = 1843.95, the figure the income printout shows as well.
    QVERIFY(qAbs(t.net() - (sumNet - discount)) < 1e-9);
    QCOMPARE(t.afterDiscount(), t.net());
    // The totals alone walk the same statement.
    const std::optional<MoneyReport::Totals> alone = MoneyReport::totals(o.f.db(), f, &error);
    QVERIFY(alone);
    // Totals asked for without the rows must agree with those that came with them, or two readers
    // of one period would get different sums.
    QCOMPARE(alone->net(), t.net());
}

// The fixture's documents come first, and the test then adds a line and a document late, so the
// order of insertion alone cannot give the expected list.
void TestMoneyReport::linesInDocumentOrder()
{
    ReportsOffice o;
    // Lines entered out of document order still come back grouped by document, in entry order.
    ReportsFixture::line(o.f.db(), QStringLiteral("invoice1"), QStringLiteral("RCPT1000001"), QStringLiteral("07"),
                         QStringLiteral("ค่าขยะ"), 1, 30);
    // A lower number saved later on the same day comes first.
    ReportsFixture::doc(o.f.db(), {QStringLiteral("invoice"),
                                   QStringLiteral("RCPT1000000"),
                                   QStringLiteral("31/12/2566"),
                                   QStringLiteral("10/2"),
                                   {},
                                   {},
                                   {},
                                   0});
    ReportsFixture::line(o.f.db(), QStringLiteral("invoice1"), QStringLiteral("RCPT1000000"), QStringLiteral("01"),
                         QStringLiteral("ค่าส่วนกลาง"), 1, 500);
    QString error;
    const std::optional<MoneyReport::Result> r = MoneyReport::load(
        o.f.db(),
        filter(Screen::IncomeExpense, Side::Income, QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567")),
        &error);
    QVERIFY(r);
    QStringList seen;
    for (qsizetype i = 0; i < r->rows.size(); ++i)
        seen << r->rows[i].value(QStringLiteral("inv_no")).toString() + QLatin1Char(':') +
                    r->rows[i].value(QStringLiteral("pro_no")).toString();
    QCOMPARE(seen, (QStringList{"RCPT1000000:01", "RCPT1000001:01", "RCPT1000001:05", "RCPT1000001:05",
                                "RCPT1000001:07", "RCPT1000002:999", "RCPT1000002:888", "RCPT1000003:888"}));
    // Every row carries its document's sums.
    QCOMPARE(r->rows[1].value(QStringLiteral("grp_net")).toDouble(), 1000 + 54 + 49.95 + 30);
    // Quantities are added whatever their unit: 2 + 3 + 1.5 + 1 = 7.5, repeated on all four rows
    // of the document. The net sum checked above, 1133.95, likewise includes the late line of 30
    // and leaves the document's discount of 50 alone.
    QCOMPARE(r->rows[4].value(QStringLiteral("grp_qty")).toDouble(), 7.5);
    QCOMPARE(r->rows[5].value(QStringLiteral("grp_amount")).toDouble(), 600.0);
}

// Names come from the register where the house is listed there, and otherwise from the document
// itself. Joining the register so that unmatched houses drop out would lose the line of 99/9, and
// with it 200 of the 700 in the totals.
void TestMoneyReport::shareKeepsHouseOutOfRegister()
{
    ReportsOffice o;
    QString error;
    const std::optional<MoneyReport::Result> r = MoneyReport::load(
        o.f.db(), filter(Screen::Shares, Side::Income, QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567")),
        &error);
    QVERIFY(r);
    QCOMPARE(r->rows.size(), 2);
    QCOMPARE(r->rows[0].value(QStringLiteral("cust_name")).toString(), QStringLiteral("มานี มีนา")); // the register
    QCOMPARE(r->rows[1].value(QStringLiteral("house_no")).toString(), QStringLiteral("99/9"));
    QCOMPARE(r->rows[1].value(QStringLiteral("cust_name")).toString(), QStringLiteral("นายเก่า ย้ายไป")); // document
}

void TestMoneyReport::usesDateIndex_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<Side>("side");
    // Whether the report is limited to one staff member or one house, depending on the screen. The
    // extra condition must not draw the planner away from the date index.
    QTest::addColumn<bool>("one");
    QTest::newRow("income") << Screen::IncomeExpense << Side::Income << false;
    QTest::newRow("expense") << Screen::IncomeExpense << Side::Expense << false;
    QTest::newRow("staff one") << Screen::ByStaff << Side::Income << true;
    QTest::newRow("shares") << Screen::Shares << Side::Income << false;
    QTest::newRow("shares one house") << Screen::Shares << Side::Income << true;
}

// Fills the tables, asks the database for its plan of the lines and the discount statement, and
// looks for the date index in the plan's text. The wording differs between the server and SQLite,
// so each has its own branch. Index names and the table aliases h, l and s are part of what is
// checked; renaming one in the SQL means changing it here.
void TestMoneyReport::usesDateIndex()
{
    QFETCH(Screen, screen);
    QFETCH(Side, side);
    QFETCH(bool, one);
    ReportsOffice o;
    // Enough documents over several years that a scan would be the worse plan, and fresh statistics.
    const QString header = side == Side::Income ? QStringLiteral("invoice") : QStringLiteral("order0");
    const QString kind = side == Side::Income ? QStringLiteral("RCPT1") : QStringLiteral("BUYM3");
    QSqlQuery ins(o.f.db());
    // One transaction for all the inserts; otherwise each of the 6000 statements would be
    // committed by itself, which is slow.
    o.f.db().transaction();
    for (int i = 0; i < 3000; ++i) {
        // Numbers run from 100000 after the prefix, such as RCPT1100000, and so stay clear of the
        // fixture's RCPT1000001 and its neighbours.
        const QString no = kind + QStringLiteral("%1").arg(100000 + i, 6, 10, QLatin1Char('0'));
        // Days run from 1 to 28, so the date exists in every month. The month moves on after 28
        // documents and the year after 336, which is 12 times 28: document 2408 falls on
        // 01/03/2567 and the last one, 2999, on 04/12/2568.
        const QString date = QStringLiteral("%1/%2/%3")
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                 .arg(1 + (i / 28) % 12, 2, 10, QLatin1Char('0'))
                                 .arg(2560 + i / 336);
        ins.exec(QStringLiteral("INSERT INTO %1 (inv_no, inv_date, house_no, discount) VALUES ('%2', '%3', '10/1', 0)")
                     .arg(header, no, date));
        ins.exec(QStringLiteral("INSERT INTO %1 (inv_no, pro_no, pro_qty, unit_price, total) VALUES ('%2', '01', 1, "
                                "500, 500)")
                     .arg(side == Side::Income ? QStringLiteral("invoice1") : QStringLiteral("order1"), no));
    }
    o.f.db().commit();
    // The planner chooses by stored statistics, so they are taken after the rows are in and before
    // a plan is asked for.
    ins.exec(QStringLiteral("ANALYZE"));

    // March 2567 holds 28 of the 3000 added documents, few enough for the index to be clearly the
    // better way in.
    Filter f = filter(screen, side, QStringLiteral("01/03/2567"), QStringLiteral("31/03/2567"));
    f.onePerson = one && screen == Screen::ByStaff;
    f.oneHouse = one && screen == Screen::Shares;
    f.staffName = QStringLiteral("สมหญิง");
    f.houseNo = QStringLiteral("10/1");
    // Discounts have a statement of their own because they belong to the document: summed over the
    // joined lines, a discount of 50 on three lines would count as 150.
    for (const QString& sql : {MoneyReport::linesSql(f), MoneyReport::discountSql(f)}) {
        // The lines outside the share screen take the period's numbers from the date index (s) and walk
        // the documents by number, so that no sort of the lines is needed.
        const bool byNumber = screen != Screen::Shares && sql == MoneyReport::linesSql(f);
        const QString dated = byNumber ? QStringLiteral("s") : QStringLiteral("h");
        QSqlQuery q(o.f.db());
        if (testOnServer()) {
            // The values are bound before the plan is asked for, so it is the plan for this
            // period.
            QVERIFY(q.prepare(sql));
            MoneyReport::bind(q, f);
            const QString plan = serverPlan(o.f.db(), sql, q);
            // The server's planner may read the period through either copy of the header.
            QVERIFY2(plan.contains(QStringLiteral(" %1_ix_inv_date on %1 %2").arg(header, dated)) ||
                         plan.contains(QStringLiteral(" %1_ix_inv_date on %1 h").arg(header)),
                     qPrintable(plan));
            // The word boundary after h, l or s keeps a longer alias with the same first letter
            // from matching. A sequential scan of a table under another alias, such as the
            // register, is let through.
            static const QRegularExpression fullScan(QStringLiteral("Seq Scan on \\w+ [hls]\\b"));
            QVERIFY2(!fullScan.match(plan).hasMatch(), qPrintable(plan));
            continue;
        }
        QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
        // EXPLAIN QUERY PLAN has the placeholders of the statement it explains, so the same bind
        // call fits it.
        MoneyReport::bind(q, f);
        QVERIFY(q.exec());
        QStringList plan;
        while (q.next())
            plan << q.value(QStringLiteral("detail")).toString();
        const QString text = plan.join(QStringLiteral(" | "));
        QVERIFY2(text.contains(QStringLiteral("SEARCH %1 USING INDEX %2_ix_inv_date").arg(dated, header)),
                 qPrintable(text));
        // SQLite names a temporary B-tree in the plan when it has to sort or group rows apart from
        // an index. Its absence shows that the lines already come out in document order.
        if (byNumber)
            QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")), qPrintable(text));
        // No full scan of a header or line table (h, l, and s in the share check); the register may be
        // scanned when it is smaller than its index.
        for (const QString& step : plan)
            for (const char* t : {"SCAN h", "SCAN l", "SCAN s"})
                QVERIFY2(!step.startsWith(QString::fromLatin1(t)), qPrintable(text));
    }
}

// Gives the file line by line: two title lines, an empty one, the headings, the report lines, and
// two closing lines of one blank each. Headings are unquoted with blanks around the commas, while
// data fields are quoted, numbers included. Numbers have no thousands separators and no padded
// decimals: 1000, 1.5, 49.95. The second water line shows the arithmetic: 60 less 10 % is 54, with
// no tax added.
void TestMoneyReport::csvBytes_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines");
    const QString staffHead = QStringLiteral("ใบสำคัญ , วันที่ , บ้านเลขที่ , พนักงาน , รายการสินค้า ,จำนวน , หน่วยนับ , "
                                             "เป็นเงิน , ลด % , รวม , มูลค่าภาษี , รวมสุทธิ ");
    QTest::newRow("by staff, income")
        << Screen::ByStaff << Side::Income << "Report_Sale.csv"
        << "Export ข้อมูล TO : Report_Sale.csv เรียบร้อยแล้ว..."
        << QStringList{
               "<Zentoro Korvane 2.0>",
               "Report_Sale ..",
               "",
               staffHead,
               R"("RCPT1000001","31/12/2566","10/1","สมหญิง","ค่าส่วนกลาง","2","ตร.ว.","1000","0","1000","0","1000")",
               R"("RCPT1000001","31/12/2566","10/1","สมหญิง","ค่าน้ำ","3","หน่วย","60","10","54","0","54")",
               R"("RCPT1000001","31/12/2566","10/1","สมหญิง","ค่าน้ำ","1.5","หน่วย","49.95","0","49.95","0","49.95")",
               R"("RCPT1000002","01/01/2567","10/2","สมศักดิ์","ค่าปรับล่าช้า","1","หน่วย","100","0","100","0","100")",
               R"("RCPT1000002","01/01/2567","10/2","สมศักดิ์","หุ้น","5","หน่วย","500","0","500","0","500")",
               R"("RCPT1000003","15/01/2567","99/9","สมหญิง","หุ้น","2","หน่วย","200","0","200","0","200")",
               " ",
               " "};
    // The pipe's name ends in an inch sign, which is doubled inside the quoted field, so three
    // quotes stand in a row before the comma. The purchase has no house number, and its field
    // stays as an empty pair of quotes to keep the columns in place.
    QTest::newRow("by staff, expense")
        << Screen::ByStaff << Side::Expense << "Report_Buy.csv"
        << "Export ข้อมูล TO : Report_Buy.csv เรียบร้อยแล้ว..."
        << QStringList{"<Zentoro Korvane 2.0>",
                       "Report_Buy ..",
                       "",
                       staffHead,
                       R"("BUYM3000001","10/01/2567","","สมหญิง","ท่อ 1/2""","4","หน่วย","100","0","100","0","100")",
                       " ",
                       " "};
    // The share report has a title line of its own and one column more, the product code. The
    // second name comes from the document, since 99/9 is not in the register.
    QTest::newRow("shares")
        << Screen::Shares << Side::Income << "Report_Share.csv"
        << "Export ข้อมูล TO : Report_Share.csv เรียบร้อยแล้ว..."
        << QStringList{
               "<Zentoro Brellix (Altavo) 4.02>",
               "Report_Share ..",
               "",
               "ใบสำคัญ , วันที่ , บ้านเลขที่ , ชื่อลูกค้า , รหัสสินค้า , ชื่อสินค้า , จำนวน , หน่วยนับ , เป็นเงิน , "
               "ลด % , รวม , มูลค่าภาษี , รวมสุทธิ ",
               R"("RCPT1000002","01/01/2567","10/2","มานี มีนา","888","หุ้น","5","หน่วย","500","0","500","0","500")",
               R"("RCPT1000003","15/01/2567","99/9","นายเก่า ย้ายไป","888","หุ้น","2","หน่วย","200","0","200","0","200")",
               " ",
               " "};
}

// Compares the file byte for byte, then reads it again as CSV, so that both the exact layout and
// its use by other programs are covered.
void TestMoneyReport::csvBytes()
{
    QFETCH(Screen, screen);
    QFETCH(Side, side);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    ReportsOffice o;
    const Filter f = filter(screen, side, QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QCOMPARE(MoneyReport::csvFileName(f), file);
    QCOMPARE(MoneyReport::csvDoneMessage(f), message);
    const QString path = o.f.path() + file;
    // A file already there is replaced.
    {
        // 5000 bytes are more than the longest CSV expected here. If the file were opened without
        // being cut to zero length, a tail of x would remain and the comparison of bytes would
        // fail.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    QString error;
    QVERIFY2(MoneyReport::writeCsv(o.f.db(), f, path, &error), qPrintable(error));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // The expected text goes through the same code page, with CR LF between the lines and one more
    // after the last.
    QCOMPARE(bytes, ToCp874(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
    // Thai in the single-byte code page: "ใบ" of the heading is 0xE3 0xBA.
    const qsizetype head = bytes.indexOf("\r\n\r\n") + 4;
    QCOMPARE(bytes.mid(head, 2), QByteArray("\xE3\xBA"));
    QVERIFY(bytes.endsWith(" \r\n \r\n"));
    // Every row has its fields for a CSV reader, a quote inside a name included.
    const QString text = QStringDecoder("windows-874").decode(bytes);
    // Takes the report lines alone. Section 4 follows the two titles, the empty line and the
    // headings. Counted from the end, -1 is the empty piece after the last line break, -2 and -3
    // are the blank lines, and -4 is the last report line.
    const CsvText csv = readCsvText(text.section(QStringLiteral("\r\n"), 4, -4));
    QVERIFY(csv.ok);
    // Six of the expected lines are not data, four above and two below, so the twelve lines of the
    // staff income file hold six rows.
    QCOMPARE(csv.rows.size(), lines.size() - 6);
    for (const QStringList& row : csv.rows)
        QCOMPARE(row.size(), screen == Screen::Shares ? 13 : 12);
    if (side == Side::Expense)
        QCOMPARE(csv.rows.at(0).at(4), QStringLiteral("ท่อ 1/2\""));
}

// Present lists texts the PDF must contain and absent texts it must not, which is how the variants
// are told apart. The amounts follow the totals test: 1,903.95 less the discounts of 60.00 gives
// 1,843.95. RCPT1000004 must not appear in a printout of this period.
void TestMoneyReport::printouts_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<Side>("side");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("income detailed portrait")
        << Screen::IncomeExpense << Side::Income << false << false
        << QStringList{"รายรับ",       "เลขใบสำคัญ", "บ้านเลขที่",  "รายการ",      "ลด %",     "RCPT1000001", "31/12/2566",
                       "ค่าน้ำ",        "49.95",     "1,103.95", "รวม",         "1,903.95", "ส่วนลดรวม",    "60.00",
                       "หลังส่วนลดรวม", "รวมสุทธิ",    "1,843.95", "(ค่าปรับล่าช้า)", "100.00",   "หน้า1"}
        << QStringList{"สรุปรายรับ", "RCPT1000004", "RCVT2000001"};
    // The summary prints one sum per document, 1,103.95 for the first, and leaves out the item
    // names such as ค่าน้ำ.
    QTest::newRow("income summary landscape")
        << Screen::IncomeExpense << Side::Income << true << true
        << QStringList{"สรุปรายรับ", "เลขใบสำคัญRCPT1000001", "วันที่31/12/2566", "1,103.95", "1,843.95", "(ค่าปรับล่าช้า)"}
        << QStringList{"ค่าน้ำ", "บ้านเลขที่"};
    QTest::newRow("expense detailed portrait") << Screen::IncomeExpense << Side::Expense << false << false
                                               << QStringList{"รายจ่าย", "BUYM3000001", "ท่อ1/2\"", "รวมสุทธิ", "100.00"}
                                               << QStringList{"บ้านเลขที่", "(ค่าปรับล่าช้า)", "ส่วนลดรวม", "หลังส่วนลดรวม"};
    QTest::newRow("by staff expense landscape")
        << Screen::ByStaff << Side::Expense << false << true << QStringList{"รายจ่าย", "ผู้ขาย", "S001", "100.00"}
        << QStringList{"(ค่าปรับล่าช้า)"};
    QTest::newRow("shares detailed portrait")
        << Screen::Shares << Side::Income << false << false
        << QStringList{"รายงานหุ้น", "พนักงาน", "รายละเอียด", "หุ้นสามัญ", "สมศักดิ์", "รวมสุทธิ", "690.00"}
        << QStringList{"(ค่าปรับล่าช้า)", "ส่วนลดรวม", "ชื่อเจ้าบ้าน"};
    // Unlike the detailed share report, the summary prints the discount and the fines even when
    // the fines are 0.00. 690.00 is 700 less the discount of 10 on the second document.
    QTest::newRow("shares summary landscape")
        << Screen::Shares << Side::Income << true << true
        << QStringList{"รายงานหุ้น", "ส่วนลดรวม", "10.00", "หลังส่วนลดรวม", "690.00", "(ค่าปรับล่าช้า)0.00"}
        << QStringList{"หุ้นสามัญ"};
}

// Loads the same period for every variant and changes only the layout choice, so detail, summary
// and paper direction are matters of layout and not of data.
void TestMoneyReport::printouts()
{
    QFETCH(Screen, screen);
    QFETCH(Side, side);
    QFETCH(bool, summary);
    QFETCH(bool, landscape);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    ReportsOffice o;
    const Filter f = filter(screen, side, QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QString error;
    const std::optional<MoneyReport::Result> data = MoneyReport::load(o.f.db(), f, &error);
    QVERIFY(data);
    // The layout gets the loaded rows without the filter, so screen, side and period are handed
    // over again. They have to match the filter the rows came from.
    MoneyLayoutChoice choice;
    choice.screen = screen;
    choice.side = side;
    choice.summary = summary;
    choice.landscape = landscape;
    choice.from = f.from;
    choice.to = f.to;
    // A fixed time in place of the clock, so the printed line is known beforehand: 1 February 2024
    // appears as 01/02/2567.
    choice.printed = QDateTime(QDate(2024, 2, 1), QTime(9, 30, 15));
    const std::shared_ptr<Report> report = layOutMoneyReport(choice, *data, &error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->page.landscape, landscape);
    QCOMPARE(report->page.paperMm, PageSetup::letter());
    // One band after each document, never one per line.
    int docFooters = 0;
    // The bands are counted over all pages by their item name, because a document's total may fall
    // on a later page than its first line.
    for (const ReportPage& p : report->pages)
        for (const PlacedItem& i : p.items)
            docFooters += i.name == QStringLiteral("DocTotal") ? 1 : 0;
    QSet<QString> docs;
    // The set reduces the rows to their documents: six income lines belong to three numbers, so
    // three bands are expected and not six.
    for (qsizetype i = 0; i < data->rows.size(); ++i)
        docs.insert(data->rows[i].value(QStringLiteral("inv_no")).toString());
    QCOMPARE(docFooters, docs.size());

    QTemporaryDir dir;
    // The row's name becomes the file name, with underscores for its blanks.
    const QString pdf = writePdf(dir, *report, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    QVERIFY(!pdf.isEmpty());
    const QString text = PdfText::read(pdf);
    QVERIFY(text.contains(PdfText::normalize(QStringLiteral("วันที่พิมพ์01/02/2567เวลา09:30:15"))));
    for (const QString& s : present)
        QVERIFY2(text.contains(PdfText::normalize(s)), qPrintable(s + QStringLiteral(" in ") + text));
    // The unwanted texts are normalized like the wanted ones; otherwise a text could seem to be
    // missing just because its spacing differs in the PDF.
    for (const QString& s : absent)
        QVERIFY2(!text.contains(PdfText::normalize(s)), qPrintable(s));
}

KORVANE_TEST_CLASS(TestMoneyReport)
#include "test_money_report.moc"
