#include "receivables/DebtorTable.h"

#include "common/NumberFormat.h"
#include "common/Rights.h"
#include "data/ChangeLog.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/LiveUpdates.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

namespace DebtorTable {
namespace {

// The insert of debtor rows: rows groups of values, each written as row (by default the 28 values of a
// row, all bound).
QString insertSql(int rows = 1,
                  const QString& row = QStringLiteral("(?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?)"))
{
    QString sql = QStringLiteral(
        " insert into pay "
        " (house_no,period,land,per_unit,m1_pay,m2_pay,m3_pay,m4_pay,m5_pay,m6_pay,m7_pay,m8_pay,m9_pay,m10_pay,"
        "m11_pay,m12_pay, "
        " m1_price,m2_price,m3_price,m4_price,m5_price,m6_price,m7_price,m8_price,m9_price,m10_price,m11_price,"
        "m12_price) "
        " values ");
    for (int r = 0; r < rows; ++r)
        sql += (r ? QStringLiteral(",") : QString()) + row;
    return sql + QLatin1Char(' ');
}

// Owed is negative, the month fee at satang; a month with nothing owed is a plain 0, never -0.
double owedFor(double perUnit, double land)
{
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
    for (int k = 0; k < 12; ++k) {
        q.bindValue(4 + k, zero);
        q.bindValue(16 + k, owedValue);
    }
}

std::optional<bool> exists(QSqlDatabase& db, const QString& sql, const QString& house, const QString& year,
                           QString* error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    if (!house.isNull())
        q.bindValue(QStringLiteral(":m_house_no"), house);
    q.bindValue(QStringLiteral(":m_period"), year);
    if (!Sql::exec(q, error, "debtor row read")) {
        return std::nullopt;
    }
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

// One statement of the engine itself, finalized when it goes.
class EngineStatement {
public:
    EngineStatement(sqlite3* engine, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~EngineStatement() { sqlite3_finalize(m_stmt); }
    EngineStatement(const EngineStatement&) = delete;
    EngineStatement& operator=(const EngineStatement&) = delete;
    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The engine's text of the last failure, logged like every failed statement.
QString engineError(sqlite3* engine, const char* purpose)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(engine));
    qCWarning(lcDb).noquote() << purpose << "failed:" << text;
    return text;
}

Result failure(const QString& why)
{
    Result r;
    r.status = Status::Failed;
    r.error = why;
    return r;
}

// The estate-wide insert on the file runs on the engine's own statements, bound by position: through
// QtSql, binding 28 values a house cost about as much as the inserts themselves.
bool insertYearOnFile(QSqlDatabase& db, const QString& year, double perUnit, int total, const Progress& progress,
                      int* done, QString* error)
{
    sqlite3* engine = Connection::handleOf(db);
    if (!engine) {
        *error = QStringLiteral("no database handle");
        return false;
    }
    EngineStatement houses(engine, " select house_no, cust_land from customer order by house_no ");
    EngineStatement insert(engine, insertSql().toUtf8());
    if (!houses.isValid() || !insert.isValid()) {
        *error = engineError(engine, "preparing the debtor-table generation");
        return false;
    }
    const QByteArray yearUtf8 = year.toUtf8();
    for (;;) {
        const int step = sqlite3_step(houses.get());
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            *error = engineError(engine, "reading the houses for the debtor table");
            return false;
        }
        const double land = sqlite3_column_double(houses.get(), 1);
        const double owed = owedFor(perUnit, land);
        sqlite3_stmt* ins = insert.get();
        sqlite3_bind_value(ins, 1, sqlite3_column_value(houses.get(), 0));
        sqlite3_bind_text(ins, 2, yearUtf8.constData(), int(yearUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_double(ins, 3, land);
        sqlite3_bind_double(ins, 4, perUnit);
        for (int k = 0; k < 12; ++k) {
            sqlite3_bind_int(ins, 5 + k, 0);
            sqlite3_bind_double(ins, 17 + k, owed);
        }
        const int written = sqlite3_step(ins);
        sqlite3_reset(ins);
        if (written != SQLITE_DONE) {
            *error = engineError(engine, "writing a debtor-table row");
            return false;
        }
        ++*done;
        if (progress && *done % 100 == 0)
            progress(*done, total);
    }
    return true;
}

// On the server the houses are read first and their rows go in a hundred to a statement: one round trip
// for a hundred houses, with the same figures as on the file.
bool insertYearOnServer(QSqlDatabase& db, const QString& year, double perUnit, int total, const Progress& progress,
                        int* done, QString* error)
{
    struct House {
        QVariant no; // as read, so that a missing number stays NULL as on the file
        double land = 0;
    };
    QList<House> houses;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!Sql::exec(q, QStringLiteral(" select house_no, cust_land from customer order by house_no "), error,
                       "reading the houses for the debtor table"))
            return false;
        while (q.next())
            houses.append({q.value(0), q.value(1).toDouble()});
    }
    constexpr int batch = 100;
    // The months' paid flags start at 0 and are written as such; the rest is bound.
    const auto sqlFor = [](int rows) {
        return insertSql(rows, QStringLiteral("(?,?,?,?, 0,0,0,0,0,0,0,0,0,0,0,0, ?,?,?,?,?,?,?,?,?,?,?,?)"));
    };
    QSqlQuery full(db);
    if (houses.size() >= batch && !full.prepare(sqlFor(batch))) {
        *error = full.lastError().text();
        return false;
    }
    for (qsizetype i = 0; i < houses.size();) {
        const int n = int(std::min<qsizetype>(batch, houses.size() - i));
        QSqlQuery rest(db);
        QSqlQuery& q = n == batch ? full : rest;
        if (n != batch && !q.prepare(sqlFor(n))) {
            *error = q.lastError().text();
            return false;
        }
        int k = 0;
        for (int r = 0; r < n; ++r) {
            const House& h = houses.at(i + r);
            const QVariant owed(owedFor(perUnit, h.land));
            q.bindValue(k++, h.no);
            q.bindValue(k++, year);
            q.bindValue(k++, h.land);
            q.bindValue(k++, perUnit);
            for (int m = 0; m < 12; ++m)
                q.bindValue(k++, owed);
        }
        if (!Sql::exec(q, error, "writing debtor-table rows"))
            return false;
        i += n;
        *done = int(i);
        if (progress)
            progress(*done, total);
    }
    return true;
}

// Runs write in a transaction of its own, with its change record: committed only when all of it went in.
template <typename Write> bool inTransaction(QSqlDatabase& db, QString* error, Write write)
{
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.lastError();
        return false;
    }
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
    static const QStringList key{QStringLiteral("house_no"), QStringLiteral("period")};
    return key;
}

} // namespace

bool isYear(const QString& text)
{
    const QString t = text.trimmed();
    return t.size() == 4 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool mayWrite(int userLevel)
{
    return Rights::allows(Rights::Action::DebtorTableWrite, userLevel);
}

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
    if (*hasNow) {
        r.status = Status::YearExists;
        return r;
    }
    const double perUnit = rate(db);

    QSqlQuery count(db);
    QString why;
    if (!Sql::exec(count, QStringLiteral(" select count(*) from customer "), &why, "house count") || !count.next())
        return failure(why);
    const int total = count.value(0).toInt();
    count.finish();

    if (progress)
        progress(0, total);
    int done = 0;
    const bool written = Engine::isServer(db) ? insertYearOnServer(db, year, perUnit, total, progress, &done, &why)
                                              : insertYearOnFile(db, year, perUnit, total, progress, &done, &why);
    if (!written)
        return failure(why);
    // One entry per row, written by the engine in one statement (measured in bench_receivables).
    if (!ChangeLog::recordRows(db, QStringLiteral("pay"), payKey(), QStringLiteral("period = :r_year"),
                               {{QStringLiteral(":r_year"), year}}, ChangeLog::Rows::Inserted, &why))
        return failure(why);
    if (!Live::notify(db, Live::payChannel(), &why))
        return failure(why);
    if (!tx.commit())
        return failure(tx.lastError());
    if (progress)
        progress(done, std::max(total, done));
    r.status = Status::Done;
    r.rows = done;
    return r;
}

Result generateHouse(QSqlDatabase& db, const QString& houseText, const QString& yearText)
{
    Result r;
    if (!isYear(yearText)) {
        r.status = Status::BadYear;
        return r;
    }
    const QString house = houseText.trimmed();
    const QString year = yearText.trimmed();
    r.rate = rate(db);

    // The house as typed, or failing that without its surrounding blanks.
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select house_no, cust_land from customer where house_no =:m_house_no "));
    bool resident = false;
    for (const QString& text : {houseText, house}) {
        q.bindValue(QStringLiteral(":m_house_no"), text);
        QString why;
        if (!Sql::exec(q, &why, "resident read"))
            return failure(why);
        resident = q.next();
        if (resident || text == house)
            break;
    }
    const QString storedHouse = resident ? q.value(0).toString() : QString();
    r.land = resident ? q.value(1).toDouble() : 0.0;
    r.fee = RoundMoney(r.rate * r.land);
    q.finish();

    Transaction tx(db);
    if (!tx.isActive())
        return failure(tx.lastError());
    QString error;
    const std::optional<bool> trimmed = rowExists(db, house, year, &error);
    if (!trimmed)
        return failure(error);
    if (*trimmed) {
        r.status = Status::ExistsTrimmed;
        return r;
    }
    const std::optional<bool> exact = rowExists(db, houseText, yearText, &error);
    if (!exact)
        return failure(error);
    if (*exact) {
        r.status = Status::ExistsExact;
        return r;
    }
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
    const auto general = [](double v) { return QString::number(v, 'g', 15); };
    return QStringLiteral(" per : ") + general(r.rate) + QStringLiteral(" cust : ") + general(r.land) +
           QStringLiteral(" total  ") + general(r.fee);
}

bool deleteYear(QSqlDatabase& db, const QString& year, int* rows, QString* error)
{
    return inTransaction(db, error, [&] {
        if (!ChangeLog::recordRows(db, QStringLiteral("pay"), payKey(), QStringLiteral("period = :r_year"),
                                   {{QStringLiteral(":r_year"), year.trimmed()}}, ChangeLog::Rows::Deleting, error))
            return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" delete from pay where period =:pperiod "));
        q.bindValue(QStringLiteral(":pperiod"), year.trimmed());
        if (!Sql::exec(q, error, "debtor year delete") || !Live::notify(db, Live::payChannel(), error))
            return false;
        if (rows)
            *rows = q.numRowsAffected();
        return true;
    });
}

bool deleteRow(QSqlDatabase& db, const QString& houseNo, const QString& period, QString* error)
{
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
    if (!Sql::exec(q, nullptr, "debtor row read") || !q.next())
        return std::nullopt;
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

bool updateMonths(QSqlDatabase& db, const QString& houseNo, const QString& period,
                  const std::array<double, 12>& amounts, QString* error)
{
    const ChangeLog::Key key{{QStringLiteral("house_no"), houseNo}, {QStringLiteral("period"), period}};
    return inTransaction(db, error, [&] {
        return ChangeLog::around(
                   db, QStringLiteral("pay"), key, error,
                   [&] {
                       QSqlQuery q(db);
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
    return QStringLiteral("period, house_no");
}

std::optional<int> gridPosition(QSqlDatabase& db, const QString& houseNo, const QString& period)
{
    QSqlQuery q(db);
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
    if (Sql::exec(q, QStringLiteral(" select house_no from customer order by house_no "), nullptr, "house list"))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace DebtorTable
