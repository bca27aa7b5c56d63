#include "receivables/DebtorTable.h"

#include "common/Rights.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace DebtorTable {
namespace {

QString insertSql()
{
    return QStringLiteral(
        " insert into pay "
        " (house_no,period,land,per_unit,m1_pay,m2_pay,m3_pay,m4_pay,m5_pay,m6_pay,m7_pay,m8_pay,m9_pay,m10_pay,"
        "m11_pay,m12_pay, "
        " m1_price,m2_price,m3_price,m4_price,m5_price,m6_price,m7_price,m8_price,m9_price,m10_price,m11_price,"
        "m12_price) "
        " values "
        " (:phouse_no,:pperiod,:pland,:pper_unit,:pm1_pay,:pm2_pay,:pm3_pay,:pm4_pay,:pm5_pay,:pm6_pay,:pm7_pay,"
        ":pm8_pay,:pm9_pay,:pm10_pay,:pm11_pay,:pm12_pay, "
        " :pm1_price,:pm2_price,:pm3_price,:pm4_price,:pm5_price,:pm6_price,:pm7_price,:pm8_price,:pm9_price,"
        ":pm10_price,:pm11_price,:pm12_price) ");
}

// Parameter names built once: the estate-wide run binds them for every house.
struct InsertParams {
    std::array<QString, 12> pay;
    std::array<QString, 12> price;
    InsertParams()
    {
        for (int k = 0; k < 12; ++k) {
            pay[size_t(k)] = QStringLiteral(":pm%1_pay").arg(k + 1);
            price[size_t(k)] = QStringLiteral(":pm%1_price").arg(k + 1);
        }
    }
};

void bindRow(QSqlQuery& q, const InsertParams& p, const QString& house, const QString& year, double land, double rate)
{
    // Owed is negative; a month with nothing owed is a plain 0, never -0.
    const double owed = rate * land == 0 ? 0.0 : -(rate * land);
    q.bindValue(QStringLiteral(":phouse_no"), house);
    q.bindValue(QStringLiteral(":pperiod"), year);
    q.bindValue(QStringLiteral(":pland"), land);
    q.bindValue(QStringLiteral(":pper_unit"), rate);
    for (size_t k = 0; k < 12; ++k) {
        q.bindValue(p.pay[k], 0);
        q.bindValue(p.price[k], owed);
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
    if (!q.exec()) {
        *error = q.lastError().text();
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

Result failure(const QString& why)
{
    Result r;
    r.status = Status::Failed;
    r.error = why;
    return r;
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
    return q.exec() && q.next() ? q.value(0).toDouble() : 0.0;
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
    if (!count.exec(QStringLiteral(" select count(*) from customer ")) || !count.next())
        return failure(count.lastError().text());
    const int total = count.value(0).toInt();
    count.finish();

    QSqlQuery houses(db);
    houses.setForwardOnly(true);
    if (!houses.exec(QStringLiteral(" select house_no, cust_land from customer order by house_no ")))
        return failure(houses.lastError().text());
    QSqlQuery insert(db);
    if (!insert.prepare(insertSql()))
        return failure(insert.lastError().text());
    const InsertParams params;
    if (progress)
        progress(0, total);
    int done = 0;
    while (houses.next()) {
        bindRow(insert, params, houses.value(0).toString(), year, houses.value(1).toDouble(), perUnit);
        if (!insert.exec())
            return failure(insert.lastError().text());
        ++done;
        if (progress && done % 100 == 0)
            progress(done, total);
    }
    if (houses.lastError().isValid())
        return failure(houses.lastError().text());
    houses.finish();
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
        if (!q.exec())
            return failure(q.lastError().text());
        resident = q.next();
        if (resident || text == house)
            break;
    }
    const QString storedHouse = resident ? q.value(0).toString() : QString();
    r.land = resident ? q.value(1).toDouble() : 0.0;
    r.fee = r.rate * r.land;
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
    bindRow(insert, InsertParams(), storedHouse, year, r.land, r.rate);
    if (!insert.exec())
        return failure(insert.lastError().text());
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
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" delete from pay where period =:pperiod "));
    q.bindValue(QStringLiteral(":pperiod"), year.trimmed());
    if (!Sql::exec(q, error))
        return false;
    if (rows)
        *rows = q.numRowsAffected();
    return true;
}

bool deleteRow(QSqlDatabase& db, const QString& houseNo, const QString& period, QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" delete from pay where house_no =:phouse_no and period =:pperiod "));
    q.bindValue(QStringLiteral(":phouse_no"), houseNo);
    q.bindValue(QStringLiteral(":pperiod"), period);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

std::optional<Row> row(QSqlDatabase& db, const QString& houseNo, const QString& period)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select * from pay where house_no =:m_house_no and period =:m_period "));
    q.bindValue(QStringLiteral(":m_house_no"), houseNo);
    q.bindValue(QStringLiteral(":m_period"), period);
    if (!q.exec() || !q.next())
        return std::nullopt;
    Row r;
    r.house_no = q.value(QStringLiteral("house_no")).toString();
    r.period = q.value(QStringLiteral("period")).toString();
    r.land = q.value(QStringLiteral("land")).toDouble();
    r.per_unit = q.value(QStringLiteral("per_unit")).toDouble();
    for (int k = 0; k < 12; ++k) {
        r.pay[size_t(k)] = q.value(QStringLiteral("m%1_pay").arg(k + 1)).toInt();
        r.price[size_t(k)] = q.value(QStringLiteral("m%1_price").arg(k + 1)).toDouble();
    }
    return r;
}

bool updateMonths(QSqlDatabase& db, const QString& houseNo, const QString& period,
                  const std::array<double, 12>& amounts, QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        " update pay "
        " set "
        " m1_Price=:pm1_Price,m2_Price=:pm2_Price,m3_Price=:pm3_Price,m4_Price=:pm4_Price,m5_Price=:pm5_Price, "
        " m6_Price=:pm6_Price,m7_Price=:pm7_Price,m8_Price=:pm8_Price,m9_Price=:pm9_Price,m10_Price=:pm10_Price,"
        "m11_Price=:pm11_Price,m12_Price=:pm12_Price "
        " where house_no =:phouse_no "
        " and period =:pperiod "));
    for (int k = 0; k < 12; ++k)
        q.bindValue(QStringLiteral(":pm%1_Price").arg(k + 1), amounts[size_t(k)]);
    q.bindValue(QStringLiteral(":phouse_no"), houseNo);
    q.bindValue(QStringLiteral(":pperiod"), period);
    return Sql::change(q, error,
                       QStringLiteral("ไม่พบตารางลูกหนี้บ้านเลขที่ %1 ปี %2 อาจถูกลบจากเครื่องอื่นแล้ว").arg(houseNo, period));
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
    if (!q.exec() || !q.next())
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
    if (q.exec(QStringLiteral(" select house_no from customer order by house_no ")))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace DebtorTable
