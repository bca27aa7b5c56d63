#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <memory>

class QSqlQuery;
class Report;

// The fee payment history: every common-fee line ("01") of invoice1 with its header, one paid month of
// one house per row.
namespace PaymentHistory {

enum class Order { Document, House };

struct Filter {
    Order order = Order::Document;
    bool oneHouse = true;
    QString house; // "เฉพาะบ้าน": the header's house_no equal to this text
};

// inv_no, inv_date, house_no, pro_no, pro_qty, pro_unit, date_beg, date_end; by document number (then
// line order), or by house number (then document number and line order).
QString querySql(const Filter& f);
bool prepare(QSqlQuery& q, const Filter& f);
// The grid's statement in parts for a paged grid: the select (with the line's own number, line_auto,
// to end the order), its total order and the values of its placeholders.
QString gridSelectSql(const Filter& f);
QString gridOrderSql(const Filter& f);
QVariantMap binds(const Filter& f);

// The report "รายงานข้อมูลค่าบริการส่วนกลาง", dated `today`; nullptr with a Thai message in *error.
std::shared_ptr<Report> report(QSqlDatabase& db, const Filter& f, const QDate& today, QString* error);

} // namespace PaymentHistory
