/*
 * Writes document headers, their lines and two registered houses directly as rows, without the
 * program's own save code. estate() writes each header through doc() and then its lines through
 * line(), joined by the document number alone. Headers keep total, tax and sum_total at 0 whatever
 * lines follow, so the amounts are found in the lines. Dates are day-first text with Buddhist
 * years, 2567 being 2024.
 */
#include "ReportsFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace ReportsFixture {
namespace {
// qFail marks the running test as failed but does not leave it, so the inserts after a bad one
// still run. The reported place is this function, so the query text is what tells which insert
// failed.
void run(QSqlQuery& q)
{
    if (!q.exec())
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + q.lastQuery()), __FILE__, __LINE__);
}
} // namespace

void doc(QSqlDatabase& db, const Doc& d)
{
    QSqlQuery q(db);
    // A placeholder cannot stand for a table name, hence arg(). :disc appears twice, and one bind
    // fills both discount and cust_disc.
    q.prepare(QStringLiteral("INSERT INTO %1 (inv_no, inv_date, house_no, cust_no, cust_name, sale_no, sale_name, "
                             "tax_rate, total, discount, tax, sum_total, cust_disc) VALUES (:no, :date, :house, :cust, "
                             ":name, '', :sale, 0, 0, :disc, 0, 0, :disc)")
                  .arg(d.table));
    q.bindValue(QStringLiteral(":no"), d.invNo);
    q.bindValue(QStringLiteral(":date"), d.date);
    q.bindValue(QStringLiteral(":house"), d.houseNo);
    q.bindValue(QStringLiteral(":cust"), d.custNo);
    q.bindValue(QStringLiteral(":name"), d.custName);
    q.bindValue(QStringLiteral(":sale"), d.saleName);
    q.bindValue(QStringLiteral(":disc"), d.discount);
    run(q);
}

void line(QSqlDatabase& db, const QString& table, const QString& invNo, const QString& proNo, const QString& name,
          double qty, double unitPrice, double discountPercent, const QString& attrib, const QString& unit)
{
    const double gross = qty * unitPrice;
    // Not rounded: 3 at 20 less 10 percent is 60 - 6 = 54, and 1.5 at 33.3 is 49.95. The result
    // goes into both price and total, as tax is 0.
    const double price = gross - discountPercent / 100 * gross;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (inv_no, pro_no, pro_name, attrib, pro_qty, pro_unit, unit_price, "
                             "discount, price, tax_rate, tax, total, stk_post) VALUES (:no, :pro, :name, :attrib, "
                             ":qty, :unit, :up, :disc, :price, 0, 0, :price, :stk)")
                  .arg(table));
    q.bindValue(QStringLiteral(":no"), invNo);
    q.bindValue(QStringLiteral(":pro"), proNo);
    q.bindValue(QStringLiteral(":name"), name);
    q.bindValue(QStringLiteral(":attrib"), attrib);
    q.bindValue(QStringLiteral(":qty"), qty);
    q.bindValue(QStringLiteral(":unit"), unit);
    q.bindValue(QStringLiteral(":up"), unitPrice);
    q.bindValue(QStringLiteral(":disc"), discountPercent);
    q.bindValue(QStringLiteral(":price"), price);
    // Lines of invoice1 get 1 and those of another table, such as order1, get 2.
    q.bindValue(QStringLiteral(":stk"), table == QStringLiteral("invoice1") ? 1.0 : 2.0);
    run(q);
}

// Adds rows without clearing anything first, so it belongs on a fresh data folder, once.
void estate(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_add1, cust_tel, cust_land, cust_disc) "
                          "VALUES ('10/1', 'สมชาย ใจดี', '1', '081', 50, 0)"));
    q.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_add1, cust_tel, cust_land, cust_disc) "
                          "VALUES ('10/2', 'มานี มีนา', '2', '082', 62.5, 0)"));
    const QString inv = QStringLiteral("invoice");
    const QString inv1 = QStringLiteral("invoice1");
    // The lines come to 1000 + 54 + 49.95 = 1103.95, or 1053.95 after the document's discount of
    // 50. As plain text 31/12/2566 sorts after 01/01/2567, though it is the day before.
    doc(db, {inv,
             QStringLiteral("RCPT1000001"),
             QStringLiteral("31/12/2566"),
             QStringLiteral("10/1"),
             {},
             QStringLiteral("สมชาย ใจดี"),
             QStringLiteral("สมหญิง"),
             50});
    line(db, inv1, QStringLiteral("RCPT1000001"), QStringLiteral("01"), QStringLiteral("ค่าส่วนกลาง"), 2, 500, 0, {},
         QStringLiteral("ตร.ว."));
    line(db, inv1, QStringLiteral("RCPT1000001"), QStringLiteral("05"), QStringLiteral("ค่าน้ำ"), 3, 20, 10);
    // The same product a second time in one document, now without a discount: together 4.5 units
    // and 103.95.
    line(db, inv1, QStringLiteral("RCPT1000001"), QStringLiteral("05"), QStringLiteral("ค่าน้ำ"), 1.5, 33.3);
    doc(db, {inv,
             QStringLiteral("RCPT1000002"),
             QStringLiteral("01/01/2567"),
             QStringLiteral("10/2"),
             {},
             QStringLiteral("มานี มีนา"),
             QStringLiteral("สมศักดิ์"),
             0});
    line(db, inv1, QStringLiteral("RCPT1000002"), QStringLiteral("999"), QStringLiteral("ค่าปรับล่าช้า"), 1, 100);
    line(db, inv1, QStringLiteral("RCPT1000002"), QStringLiteral("888"), QStringLiteral("หุ้น"), 5, 100, 0,
         QStringLiteral("หุ้นสามัญ"));
    // A house no longer in the register.
    doc(db, {inv,
             QStringLiteral("RCPT1000003"),
             QStringLiteral("15/01/2567"),
             QStringLiteral("99/9"),
             {},
             QStringLiteral("นายเก่า ย้ายไป"),
             QStringLiteral("สมหญิง"),
             10});
    line(db, inv1, QStringLiteral("RCPT1000003"), QStringLiteral("888"), QStringLiteral("หุ้น"), 2, 100);
    // Outside the period, and a VAT-kind document inside it.
    doc(db, {inv,
             QStringLiteral("RCPT1000004"),
             QStringLiteral("01/02/2567"),
             QStringLiteral("10/1"),
             {},
             {},
             QStringLiteral("สมหญิง"),
             0});
    // As text 01/02/2567 falls between 01/01/2567 and 15/01/2567, so a period compared as text
    // would wrongly take this document in.
    line(db, inv1, QStringLiteral("RCPT1000004"), QStringLiteral("01"), QStringLiteral("ค่าส่วนกลาง"), 1, 500);
    doc(db, {inv,
             QStringLiteral("RCPT1000005"),
             QStringLiteral("20/12/2567"),
             QStringLiteral("10/1"),
             {},
             {},
             QStringLiteral("สมหญิง"),
             0});
    line(db, inv1, QStringLiteral("RCPT1000005"), QStringLiteral("01"), QStringLiteral("ค่าส่วนกลาง"), 1, 500);
    // Written with tax 0 like the others, so the number's prefix is what marks its kind. No other
    // line here comes to 700, so the amount shows if it slips into a total.
    doc(db, {inv,
             QStringLiteral("RCVT2000001"),
             QStringLiteral("05/01/2567"),
             QStringLiteral("10/1"),
             {},
             {},
             QStringLiteral("สมหญิง"),
             0});
    line(db, inv1, QStringLiteral("RCVT2000001"), QStringLiteral("01"), QStringLiteral("ค่าส่วนกลาง"), 1, 700);
    // A purchase.
    doc(db, {QStringLiteral("order0"),
             QStringLiteral("BUYM3000001"),
             QStringLiteral("10/01/2567"),
             {},
             QStringLiteral("S001"),
             QStringLiteral("ร้านวัสดุ"),
             QStringLiteral("สมหญิง"),
             0});
    // The name ends in a double quote, which quoted CSV output must escape; 4 at 25 makes 100.
    line(db, QStringLiteral("order1"), QStringLiteral("BUYM3000001"), QStringLiteral("P01"), QStringLiteral("ท่อ 1/2\""),
         4, 25);
}

} // namespace ReportsFixture
