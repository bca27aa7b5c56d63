/*
 * Puts rows into a test database with plain SQL, reads single results back, and stands in for the
 * message boxes while checking the write lock. The writers prepare a statement, bind by name and
 * pass it to one shared execution step that turns an SQL error into a test failure. The readers
 * differ: some fail the test when nothing comes back, others return a marker value. The probe
 * keeps a second connection to the same database and tries to start a write for each text shown,
 * so a refusal means the lock was taken at that moment.
 */
#include "Fixture.h"

#include "EngineTest.h"
#include "data/DocumentKind.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace Fixture {
namespace {
// The failure is reported at this place rather than at the calling test, so the message carries
// the SQL text to tell which statement broke. By default qFail only records the failure and
// returns, so the caller carries on.
void run(QSqlQuery& q)
{
    if (!q.exec())
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + q.lastQuery()), __FILE__, __LINE__);
}
} // namespace

// The customer number is derived from the house number: house "12" becomes "C12".
void house(QSqlDatabase& db, const QString& houseNo, double land, const QString& name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO customer (cust_no, cust_name, house_no, cust_land, cust_disc) "
                             "VALUES (:no, :name, :house, :land, 0)"));
    q.bindValue(QStringLiteral(":no"), QString(QStringLiteral("C") + houseNo));
    q.bindValue(QStringLiteral(":name"), name);
    q.bindValue(QStringLiteral(":house"), houseNo);
    q.bindValue(QStringLiteral(":land"), land);
    run(q);
}

// This updates a row that must already be there; with no product '01' it changes nothing and
// reports no failure.
void feeRate(QSqlDatabase& db, double rate)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE product SET pro_sprice = :r WHERE pro_no = '01'"));
    q.bindValue(QStringLiteral(":r"), rate);
    run(q);
}

void product(QSqlDatabase& db, const ProductRow& p)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO product (pro_no, pro_name, pro_unit, pro_bprice, pro_sprice, pro_sp2, pro_sp3, "
                       "pro_sp4, pro_sp5, cut_stock, tax_rate, warn_term, pro_total) "
                       "VALUES (:no, :name, :unit, :b, :s, :s2, :s3, :s4, :s5, :cut, :tax, :warn, 0)"));
    q.bindValue(QStringLiteral(":no"), p.code);
    q.bindValue(QStringLiteral(":name"), p.name);
    q.bindValue(QStringLiteral(":unit"), p.unit);
    q.bindValue(QStringLiteral(":b"), p.bprice);
    q.bindValue(QStringLiteral(":s"), p.sprice);
    q.bindValue(QStringLiteral(":s2"), p.sp2);
    q.bindValue(QStringLiteral(":s3"), p.sp3);
    q.bindValue(QStringLiteral(":s4"), p.sp4);
    q.bindValue(QStringLiteral(":s5"), p.sp5);
    q.bindValue(QStringLiteral(":cut"), p.cutStock);
    q.bindValue(QStringLiteral(":tax"), p.taxRate);
    q.bindValue(QStringLiteral(":warn"), p.warnTerm);
    run(q);
}

void vehicle(QSqlDatabase& db, const QString& card, const QString& houseNo, const QString& isoDateEnd)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES (:c, :car, :h, :d)"));
    q.bindValue(QStringLiteral(":c"), card);
    q.bindValue(QStringLiteral(":car"), QString(QStringLiteral("กข ") + card));
    q.bindValue(QStringLiteral(":h"), houseNo);
    q.bindValue(QStringLiteral(":d"), isoDateEnd);
    run(q);
}

// With land 50 and rate 10, each of the twelve price columns gets -500 and each pay column 0.
void payRow(QSqlDatabase& db, const QString& houseNo, const QString& year, double land, double rate)
{
    QString cols = QStringLiteral("house_no, period, land, per_unit");
    QString vals = QStringLiteral(":h, :y, :land, :rate");
    // Each pass adds a column pair and its two values together, keeping both lists in step; all
    // twelve prices share the one :fee placeholder.
    for (int k = 1; k <= 12; ++k) {
        cols += QStringLiteral(", m%1_pay, m%1_price").arg(k);
        vals += QStringLiteral(", 0, :fee");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO pay (%1) VALUES (%2)").arg(cols, vals));
    q.bindValue(QStringLiteral(":h"), houseNo);
    q.bindValue(QStringLiteral(":y"), year);
    q.bindValue(QStringLiteral(":land"), land);
    q.bindValue(QStringLiteral(":rate"), rate);
    q.bindValue(QStringLiteral(":fee"), -(land * rate));
    run(q);
}

// The discount goes into both discount and cust_disc, while the totals stay 0 whatever it is.
void document(QSqlDatabase& db, int kind, const QString& invNo, const QString& houseNo, double discount)
{
    QSqlQuery q(db);
    // A table name cannot be a bound value, so it is put into the text from the kind's own
    // description.
    q.prepare(QStringLiteral("INSERT INTO %1 (inv_no, inv_type, inv_date, house_no, cust_no, cust_name, total, "
                             "discount, tax, sum_total, cust_disc) VALUES (:no, :type, '05/03/2567', :h, '', 'x', 0, "
                             ":d, 0, 0, :d2)")
                  .arg(DocumentKinds::info(kind).headerTable));
    q.bindValue(QStringLiteral(":no"), invNo);
    q.bindValue(QStringLiteral(":type"), QString::number(kind));
    q.bindValue(QStringLiteral(":h"), houseNo);
    q.bindValue(QStringLiteral(":d"), discount);
    q.bindValue(QStringLiteral(":d2"), discount);
    run(q);
}

// The column name becomes part of the SQL, and without a WHERE the value is set in every row of
// que.
void counter(QSqlDatabase& db, const QString& column, const QString& value)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE que SET %1 = :v").arg(column));
    q.bindValue(QStringLiteral(":v"), value);
    run(q);
}

void prefixes(QSqlDatabase& db, const QString& p1, const QString& p2, const QString& p3, const QString& p4)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE vantosys SET prefix1 = :a, prefix2 = :b, prefix3 = :c, prefix4 = :d"));
    q.bindValue(QStringLiteral(":a"), p1);
    q.bindValue(QStringLiteral(":b"), p2);
    q.bindValue(QStringLiteral(":c"), p3);
    q.bindValue(QStringLiteral(":d"), p4);
    run(q);
}

// An empty result fails the test just as an SQL error does, so use this only where a row must
// exist.
QVariant value(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        return {};
    }
    return q.value(0);
}

// No rows give an empty string without a failure; only a refused query fails the test.
QString joined(QSqlDatabase& db, const QString& sql, const QString& separator)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        return {};
    }
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out.join(separator);
}

// A pay of -1 means that no row was found or the query failed; the test is not failed here.
QPair<int, double> month(QSqlDatabase& db, const QString& houseNo, const QString& year, int k)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT m%1_pay, m%1_price FROM pay WHERE house_no = :h AND period = :y").arg(k));
    q.bindValue(QStringLiteral(":h"), houseNo);
    q.bindValue(QStringLiteral(":y"), year);
    if (!q.exec() || !q.next())
        return {-1, 0};
    return {q.value(0).toInt(), q.value(1).toDouble()};
}

// An empty string can mean a missing vehicle as well as an empty date.
QString cover(QSqlDatabase& db, const QString& card)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT date_end FROM vehicle WHERE card_no = :c"));
    q.bindValue(QStringLiteral(":c"), card);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString();
}

} // namespace Fixture

LockProbe::LockProbe(const QString& databaseFile) : m_other(databaseFile)
{
    // The code under test waits inside the box while the probe tries the lock, so it could not
    // release it meanwhile; waiting would only delay the answer.
    if (!noLockWait(m_other.db()))
        QTest::qFail("the probe's lock wait could not be set", __FILE__, __LINE__);
}

bool LockProbe::confirm(const QString& text)
{
    note(QStringLiteral("confirm: ") + text);
    // The emptiness check comes first because takeFirst needs a non-empty list.
    return !answers.isEmpty() && answers.takeFirst();
}

std::optional<QString> LockProbe::input(const QString& title, const QString&, const QString&)
{
    note(QStringLiteral("input: ") + title);
    // Runs after the probe has rolled back, so the callback can write without meeting the probe's
    // lock, and before inputs is read, so it may still add the answer.
    if (onInput)
        onInput();
    if (inputs.isEmpty())
        return std::nullopt;
    return inputs.takeFirst();
}

void LockProbe::note(const QString& text)
{
    shown << text;
    // Any failure to begin the write counts as locked, not just a busy database.
    if (!beginWrite(m_other.db()))
        whileLocked << text;
    // Ends the probe's transaction, and on the server also one whose lock was refused after BEGIN.
    QSqlQuery(m_other.db()).exec(QStringLiteral("ROLLBACK"));
}
