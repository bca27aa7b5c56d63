/*
 * Creates, reads, changes and deletes the rows of pay, each of which holds one house's year: its
 * land, its rate, twelve paid marks and twelve amounts. generateYear fills a year for the whole
 * register and generateHouse adds a single house; both share one column order and owedFor. Writes
 * run inside a transaction together with their change record and a notice to live listeners, so a
 * step that fails leaves the commit undone. The grid functions describe one sort order that the
 * table's query and gridPosition both rely on.
 */
#include "receivables/DebtorTable.h"

#include "common/NumberFormat.h"
#include "common/Rights.h"
#include "data/ChangeLog.h"
#include "data/Connection.h"
#include "data/LiveUpdates.h"
#include "data/RowCopy.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace DebtorTable {
namespace {

// The head of the insert of debtor rows, its 28 columns; the values follow it.
QString insertHead()
{
    // The positions matter more than the names: 0 to 3 are house, period, land and rate, 4 to 15
    // the paid marks, 16 to 27 the amounts. bindRow and the fill in insertYear both write by these
    // numbers, so a column moved here must move there too.
    return QStringLiteral(
        " insert into pay "
        " (house_no,period,land,per_unit,m1_pay,m2_pay,m3_pay,m4_pay,m5_pay,m6_pay,m7_pay,m8_pay,m9_pay,m10_pay,"
        "m11_pay,m12_pay, "
        " m1_price,m2_price,m3_price,m4_price,m5_price,m6_price,m7_price,m8_price,m9_price,m10_price,m11_price,"
        "m12_price) "
        " values ");
}

// One row of all 28 values, bound.
QString insertSql()
{
    return insertHead() + QStringLiteral("(?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?) ");
}

// Owed is negative, the month fee at satang; a month with nothing owed is a plain 0, never -0.
double owedFor(double perUnit, double land)
{
    // A rate of 20 and land of 50.5 give a fee of 1010, stored as -1010. The sign carries meaning:
    // the arrears figures pick out exactly the amounts below 0.
    const double fee = RoundMoney(perUnit * land);
    return fee == 0 ? 0.0 : -fee;
}

// Bound by position: the estate-wide run binds 28 values for every house, and looking each name up
// cost more than the insert itself.
void bindRow(QSqlQuery& q, const QString& house, const QString& year, double land, double rate)
{
    const QVariant zero(0);
    const QVariant owedValue(owedFor(rate, land));
    q.bindValue(0, house);
    q.bindValue(1, year);
    q.bindValue(2, land);
    q.bindValue(3, rate);
    // Month k + 1 has its paid mark at 4 + k and its amount at 16 + k, so the last pass fills 15
    // and 27.
    for (int k = 0; k < 12; ++k) {
        q.bindValue(4 + k, zero);
        q.bindValue(16 + k, owedValue);
    }
}

// Three outcomes: true or false when the read worked, nullopt with the reason in *error when it
// did not. Callers must test for nullopt first, or a failed read would pass for a missing row.
std::optional<bool> exists(QSqlDatabase& db, const QString& sql, const QString& house, const QString& year,
                           QString* error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    // A null house means that the statement has no such placeholder, as in yearHasRows. An empty
    // text that is not null is still bound.
    if (!house.isNull())
        q.bindValue(QStringLiteral(":m_house_no"), house);
    q.bindValue(QStringLiteral(":m_period"), year);
    if (!Sql::exec(q, error, "debtor row read")) {
        return std::nullopt;
    }
    // One fetched row settles the question; the rest of the result is left unread.
    return q.next();
}

std::optional<bool> yearHasRows(QSqlDatabase& db, const QString& year, QString* error)
{
    return exists(db, QStringLiteral(" select house_no from pay where period =:m_period order by period, house_no "),
                  QString(), year, error);
}

std::optional<bool> rowExists(QSqlDatabase& db, const QString& house, const QString& year, QString* error)
{
    return exists(db, QStringLiteral(" select house_no from pay where house_no =:m_house_no and period =:m_period "),
                  house, year, error);
}

Result failure(const QString& why)
{
    // Starts from a fresh Result, so figures that the caller had already gathered, such as the
    // rate and the land, do not go with a failure.
    Result r;
    r.status = Status::Failed;
    r.error = why;
    return r;
}

// The estate-wide insert: one row for every house, the months unpaid and each owing the fee of its
// land. RowCopy writes them the fastest way each engine allows.
bool insertYear(QSqlDatabase& db, const QString& year, double perUnit, int total, const Progress& progress, int* done,
                QString* error)
{
    // The year, the rate and the paid mark are the same for each house, so they are made once and
    // shared by the rows.
    const RowCopy::Value yearValue = RowCopy::Value::of(year);
    const RowCopy::Value rate = RowCopy::Value::of(perUnit);
    const RowCopy::Value unpaid = RowCopy::Value::of(qint64(0));
    // Runs for one house at a time and fills the 28 slots in the order of insertHead. The land and
    // the amount are the parts worked out per house.
    const auto fill = [&](const RowCopy::SourceRow& house, QList<RowCopy::Value>& v) {
        const double land = house.real(1);
        const RowCopy::Value owed = RowCopy::Value::of(owedFor(perUnit, land));
        v[0] = RowCopy::Value::source(0); // as read, so that a missing number stays NULL
        v[1] = yearValue;
        v[2] = RowCopy::Value::of(land);
        v[3] = rate;
        for (int k = 0; k < 12; ++k) {
            v[4 + k] = unpaid;
            v[16 + k] = owed;
        }
    };
    // The progress callback may be empty, and calling an empty std::function would throw.
    const auto step = [&](int written) {
        if (progress)
            progress(written, total);
    };
    // The column order of this select is fixed by the fill above: source(0) is the house number
    // and real(1) the land.
    return RowCopy::copy(db, QStringLiteral(" select house_no, cust_land from customer order by house_no "),
                         insertHead(), 28, fill, step, done, error);
}

// Runs write in a transaction of its own, with its change record: committed only when all of it went in.
template <typename Write> bool inTransaction(QSqlDatabase& db, QString* error, Write write)
{
    Transaction tx(db);
    // If the transaction cannot begin, `write` is not run at all.
    if (!tx.isActive()) {
        if (error)
            *error = tx.lastError();
        return false;
    }
    // `write` has put its own reason in *error by now, so nothing is added here; returning leaves
    // the transaction without a commit.
    if (!write())
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.lastError();
        return false;
    }
    return true;
}

const QStringList& payKey()
{
    // The columns by which the change records name a row of pay. Built on the first call and
    // shared afterwards.
    static const QStringList key{QStringLiteral("house_no"), QStringLiteral("period")};
    return key;
}

} // namespace

bool isYear(const QString& text)
{
    // Only the plain digits 0 to 9 count, so a year typed in Thai digits is refused, which
    // QChar::isDigit would have let through. Blanks around it are allowed, so callers must trim
    // before they store the text.
    const QString t = text.trimmed();
    return t.size() == 4 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool mayWrite(int userLevel)
{
    return Rights::allows(Rights::Action::DebtorTableWrite, userLevel);
}

// The fee per unit of land, kept as the price of product "01". A failed read, a missing product
// and a NULL price all give 0, and owedFor then makes months that owe nothing.
double rate(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select pro_sprice from product where pro_no =:m_pro_no "));
    q.bindValue(QStringLiteral(":m_pro_no"), QStringLiteral("01"));
    return Sql::exec(q, nullptr, "debtor fee read") && q.next() ? q.value(0).toDouble() : 0.0;
}

Result generateYear(QSqlDatabase& db, const QString& yearText, const Progress& progress)
{
    Result r;
    if (!isYear(yearText)) {
        r.status = Status::BadYear;
        return r;
    }
    const QString year = yearText.trimmed();
    QString error;
    // A quick look first, so that a refused run takes no write lock.
    const std::optional<bool> had = yearHasRows(db, year, &error);
    if (!had)
        return failure(error);
    if (*had) {
        r.status = Status::YearExists;
        return r;
    }

    Transaction tx(db);
    if (!tx.isActive())
        return failure(tx.lastError());
    // Again under the write lock: another office may have generated the year meanwhile.
    const std::optional<bool> hasNow = yearHasRows(db, year, &error);
    if (!hasNow)
        return failure(error);
    // Past this point the year is known to have no rows. That is why the change record below can
    // name the inserted rows by their period alone.
    if (*hasNow) {
        r.status = Status::YearExists;
        return r;
    }
    // Read once, inside the transaction, so that the whole year is charged at a single rate.
    const double perUnit = rate(db);

    QSqlQuery count(db);
    QString why;
    if (!Sql::exec(count, QStringLiteral(" select count(*) from customer "), &why, "house count") || !count.next())
        return failure(why);
    // Used for the progress display alone; the copy goes by its own select and reports what it
    // wrote in `done`.
    const int total = count.value(0).toInt();
    // Closes the count's result before the large insert starts on the same connection.
    count.finish();

    if (progress)
        progress(0, total);
    int done = 0;
    const bool written = insertYear(db, year, perUnit, total, progress, &done, &why);
    // This and the failures below return before the commit, so a run broken off halfway does not
    // leave part of a year behind.
    if (!written)
        return failure(why);
    // One entry per row, written by the engine in one statement (measured in bench_receivables).
    if (!ChangeLog::recordRows(db, QStringLiteral("pay"), payKey(), QStringLiteral("period = :r_year"),
                               {{QStringLiteral(":r_year"), year}}, ChangeLog::Rows::Inserted, &why))
        return failure(why);
    // Still inside the transaction, after the rows and their change record are in; a failed notice
    // therefore gives up the whole run.
    if (!Live::notify(db, Live::payChannel(), &why))
        return failure(why);
    if (!tx.commit())
        return failure(tx.lastError());
    // The register may have grown between the count and the copy. With 300 counted and 301 written
    // the call reports 301 of 301, so the progress does not pass its end.
    if (progress)
        progress(done, std::max(total, done));
    r.status = Status::Done;
    r.rows = done;
    return r;
}

// The refusals have an order: a bad year, then a row under the trimmed texts, then a row under the
// texts as typed, and last a house that is not in the register. Each has its own status.
Result generateHouse(QSqlDatabase& db, const QString& houseText, const QString& yearText)
{
    Result r;
    if (!isYear(yearText)) {
        r.status = Status::BadYear;
        return r;
    }
    const QString house = houseText.trimmed();
    const QString year = yearText.trimmed();
    // Rate, land and fee are filled in before the checks for existing rows, so a refused result
    // still carries the figures that figuresMessage shows.
    r.rate = rate(db);

    // The house as typed, or failing that without its surrounding blanks.
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select house_no, cust_land from customer where house_no =:m_house_no "));
    bool resident = false;
    // For " 12/3 " the first pass looks for the text with its blanks and the second for "12/3".
    // Text without blanks takes one pass, since both entries are then the same.
    for (const QString& text : {houseText, house}) {
        q.bindValue(QStringLiteral(":m_house_no"), text);
        QString why;
        if (!Sql::exec(q, &why, "resident read"))
            return failure(why);
        resident = q.next();
        if (resident || text == house)
            break;
    }
    // The number as the register spells it, read while the query still stands on the row found.
    // The insert uses this and not the typed text, so the new row matches its house.
    const QString storedHouse = resident ? q.value(0).toString() : QString();
    r.land = resident ? q.value(1).toDouble() : 0.0;
    // The fee as a positive figure for display; the row itself gets the negative amount from
    // owedFor.
    r.fee = RoundMoney(r.rate * r.land);
    q.finish();

    Transaction tx(db);
    if (!tx.isActive())
        return failure(tx.lastError());
    QString error;
    // Asked inside the transaction, so the answer and the insert that depends on it belong
    // together.
    const std::optional<bool> trimmed = rowExists(db, house, year, &error);
    if (!trimmed)
        return failure(error);
    if (*trimmed) {
        r.status = Status::ExistsTrimmed;
        return r;
    }
    // Looks for a row whose texts were stored with the blanks as typed, which the trimmed search
    // can miss.
    const std::optional<bool> exact = rowExists(db, houseText, yearText, &error);
    if (!exact)
        return failure(error);
    if (*exact) {
        r.status = Status::ExistsExact;
        return r;
    }
    // Tested after the rows, so a house that has left the register but still has its row is
    // reported as existing, not as unknown.
    if (!resident) {
        r.status = Status::NotResident;
        return r;
    }
    QSqlQuery insert(db);
    insert.prepare(insertSql());
    bindRow(insert, storedHouse, year, r.land, r.rate);
    QString why;
    if (!Sql::exec(insert, &why, "debtor row insert"))
        return failure(why);
    if (!ChangeLog::recordRows(db, QStringLiteral("pay"), payKey(),
                               QStringLiteral("house_no = :r_house and period = :r_year"),
                               {{QStringLiteral(":r_house"), storedHouse}, {QStringLiteral(":r_year"), year}},
                               ChangeLog::Rows::Inserted, &why))
        return failure(why);
    if (!Live::notify(db, Live::payChannel(), &why))
        return failure(why);
    if (!tx.commit())
        return failure(tx.lastError());
    r.status = Status::Done;
    r.rows = 1;
    return r;
}

QString figuresMessage(const Result& r)
{
    // Up to 15 significant digits and no padding: 1010 shows as "1010" and 50.5 as "50.5".
    const auto general = [](double v) { return QString::number(v, 'g', 15); };
    return QStringLiteral(" per : ") + general(r.rate) + QStringLiteral(" cust : ") + general(r.land) +
           QStringLiteral(" total  ") + general(r.fee);
}

bool deleteYear(QSqlDatabase& db, const QString& year, int* rows, QString* error)
{
    // The change record comes first because it describes rows about to go; after the delete there
    // would be nothing left for its condition to match.
    return inTransaction(db, error, [&] {
        if (!ChangeLog::recordRows(db, QStringLiteral("pay"), payKey(), QStringLiteral("period = :r_year"),
                                   {{QStringLiteral(":r_year"), year.trimmed()}}, ChangeLog::Rows::Deleting, error))
            return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" delete from pay where period =:pperiod "));
        q.bindValue(QStringLiteral(":pperiod"), year.trimmed());
        if (!Sql::exec(q, error, "debtor year delete") || !Live::notify(db, Live::payChannel(), error))
            return false;
        // Set before the commit, so the count holds only if the function returns true. A year
        // without rows is no error and gives 0.
        if (rows)
            *rows = q.numRowsAffected();
        return true;
    });
}

bool deleteRow(QSqlDatabase& db, const QString& houseNo, const QString& period, QString* error)
{
    // House and period are matched as given, without a trim, so a row stored with blanks can still
    // be reached. The listeners are told only after the delete and its change record have
    // succeeded.
    const ChangeLog::Key key{{QStringLiteral("house_no"), houseNo}, {QStringLiteral("period"), period}};
    return inTransaction(db, error, [&] {
        return ChangeLog::around(
                   db, QStringLiteral("pay"), key, error,
                   [&] {
                       QSqlQuery q(db);
                       q.prepare(QStringLiteral(" delete from pay where house_no =:phouse_no and period =:pperiod "));
                       q.bindValue(QStringLiteral(":phouse_no"), houseNo);
                       q.bindValue(QStringLiteral(":pperiod"), period);
                       return Sql::exec(q, error, "debtor row write");
                   }) &&
               Live::notify(db, Live::payChannel(), error);
    });
}

std::optional<Row> row(QSqlDatabase& db, const QString& houseNo, const QString& period)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select * from pay where house_no =:m_house_no and period =:m_period "));
    q.bindValue(QStringLiteral(":m_house_no"), houseNo);
    q.bindValue(QStringLiteral(":m_period"), period);
    // A failed read and a missing row look the same to the caller.
    if (!Sql::exec(q, nullptr, "debtor row read") || !q.next())
        return std::nullopt;
    // The select takes all columns and the values are fetched by name, so the order of the columns
    // in the table does not matter here.
    Row r;
    r.house_no = q.value(QStringLiteral("house_no")).toString();
    r.period = q.value(QStringLiteral("period")).toString();
    r.land = q.value(QStringLiteral("land")).toDouble();
    r.per_unit = q.value(QStringLiteral("per_unit")).toDouble();
    for (int k = 0; k < 12; ++k) {
        r.pay[size_t(k)] = q.value(QStringLiteral("m%1_pay").arg(k + 1)).toInt();
        // At satang, also in a row stored before amounts were: the detail, the billing lines and their
        // totals are sums of the figures shown.
        r.price[size_t(k)] = RoundMoney(q.value(QStringLiteral("m%1_price").arg(k + 1)).toDouble());
    }
    return r;
}

// amounts[0] is month 1. The values keep the sign they come with, so a month still owed must be
// passed as a negative amount.
bool updateMonths(QSqlDatabase& db, const QString& houseNo, const QString& period,
                  const std::array<double, 12>& amounts, QString* error)
{
    const ChangeLog::Key key{{QStringLiteral("house_no"), houseNo}, {QStringLiteral("period"), period}};
    return inTransaction(db, error, [&] {
        return ChangeLog::around(
                   db, QStringLiteral("pay"), key, error,
                   [&] {
                       QSqlQuery q(db);
                       // Writes the twelve amounts and nothing else; the paid marks, the land and
                       // the rate of the row stay as they are.
                       q.prepare(
                           QStringLiteral(" update pay "
                                          " set "
                                          " m1_Price=:pm1_Price,m2_Price=:pm2_Price,m3_Price=:pm3_Price,m4_Price=:"
                                          "pm4_Price,m5_Price=:pm5_Price, "
                                          " m6_Price=:pm6_Price,m7_Price=:pm7_Price,m8_Price=:pm8_Price,m9_Price=:"
                                          "pm9_Price,m10_Price=:pm10_Price,"
                                          "m11_Price=:pm11_Price,m12_Price=:pm12_Price "
                                          " where house_no =:phouse_no "
                                          " and period =:pperiod "));
                       for (int k = 0; k < 12; ++k)
                           q.bindValue(QStringLiteral(":pm%1_Price").arg(k + 1), RoundMoney(amounts[size_t(k)]));
                       q.bindValue(QStringLiteral(":phouse_no"), houseNo);
                       q.bindValue(QStringLiteral(":pperiod"), period);
                       // Takes the text to show when no row matches: the row may have been deleted
                       // at another workstation while it was being edited here.
                       return Sql::change(
                           q, error,
                           QStringLiteral("ไม่พบตารางลูกหนี้บ้านเลขที่ %1 ปี %2 อาจถูกลบจากเครื่องอื่นแล้ว").arg(houseNo, period));
                   }) &&
               Live::notify(db, Live::payChannel(), error);
    });
}

QString gridSql()
{
    return gridSelectSql() + QStringLiteral(" order by ") + gridOrderSql() + QLatin1Char(' ');
}

QString gridSelectSql()
{
    return QStringLiteral(" select * from pay ");
}

QString gridOrderSql()
{
    // gridPosition spells out this same order as a comparison. Changing one without the other
    // would send the grid to the wrong row.
    return QStringLiteral("period, house_no");
}

std::optional<int> gridPosition(QSqlDatabase& db, const QString& houseNo, const QString& period)
{
    QSqlQuery q(db);
    // Counts the rows that sort before the given one: all earlier periods, plus the lower house
    // numbers of the same period. The first row is therefore 0, and a key that is not in the table
    // gets the place it would take.
    q.prepare(QStringLiteral(" select count(*) from pay where period < :m_period "
                             " or (period = :m_period2 and house_no < :m_house_no) "));
    q.bindValue(QStringLiteral(":m_period"), period);
    q.bindValue(QStringLiteral(":m_period2"), period);
    q.bindValue(QStringLiteral(":m_house_no"), houseNo);
    if (!Sql::exec(q, nullptr, "debtor row read") || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

QStringList yearChoices(int currentBuddhistYear)
{
    QStringList out;
    // The list runs at least to 2570 and otherwise one year past the current one: 2567 ends at
    // 2570, 2571 ends at 2572.
    const int last = std::max(2570, currentBuddhistYear + 1);
    for (int y = 2555; y <= last; ++y)
        out << QString::number(y);
    return out;
}

QStringList houseNumbers(QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failed read gives an empty list, the same as an empty register.
    if (Sql::exec(q, QStringLiteral(" select house_no from customer order by house_no "), nullptr, "house list"))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace DebtorTable
