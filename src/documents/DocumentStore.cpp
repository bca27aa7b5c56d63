#include "documents/DocumentStore.h"

#include "common/ThaiDate.h"
#include "data/ChangeLog.h"
#include "data/DocumentKind.h"
#include "data/Prepared.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSqlRecord>

namespace DocumentStore {
namespace {

QString headerTable(int kind)
{
    return DocumentKinds::info(kind).headerTable;
}

// A prefix match that needs no LIKE pattern, so "%" or "_" typed by the user match only themselves.
QString beginsWith(const QString& column, const QString& parameter)
{
    return QStringLiteral(" substr(%1, 1, length(%2)) = %2 ").arg(column, parameter);
}

// The same series condition as a range on inv_no, so that its unique index serves it: every number of
// a series lies between its key and the key followed by "~" (above every digit).
QString seriesRange()
{
    return QStringLiteral(" and inv_no >=:m_series_lo and inv_no <:m_series_hi ");
}

void bindSeries(QSqlQuery& q, const QString& seriesKey)
{
    q.bindValue(QStringLiteral(":mPrefix"), seriesKey);
    q.bindValue(QStringLiteral(":m_series_lo"), seriesKey);
    q.bindValue(QStringLiteral(":m_series_hi"), QString(seriesKey + QLatin1Char('~')));
}

std::optional<Party> onePartyRow(QSqlQuery& q, bool supplier)
{
    if (!Sql::exec(q, nullptr, "document party") || !q.next())
        return std::nullopt;
    return Party::fromRecord(q.record(), !supplier);
}

} // namespace

QString columnName(SearchColumn c)
{
    switch (c) {
    case SearchColumn::Number:
        return QStringLiteral("inv_no");
    case SearchColumn::Date:
        return QStringLiteral("inv_date");
    case SearchColumn::Name:
        return QStringLiteral("cust_name");
    case SearchColumn::House:
        return QStringLiteral("house_no");
    }
    return QStringLiteral("inv_no");
}

QString neighbour(QSqlDatabase& db, int kind, const QString& seriesKey, const QString& from, Move move)
{
    QString condition;
    QString order = QStringLiteral("inv_no");
    switch (move) {
    case Move::First:
        break;
    case Move::Prior:
        condition = QStringLiteral(" and inv_no <:m_from ");
        order = QStringLiteral("inv_no desc");
        break;
    case Move::Next:
        condition = QStringLiteral(" and inv_no >:m_from ");
        break;
    case Move::Last:
        order = QStringLiteral("inv_no desc");
        break;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select inv_no from %1 where substr(inv_no,1,5) =:mPrefix %2 %3 order by %4 limit 1 ")
                  .arg(headerTable(kind), seriesRange(), condition, order));
    bindSeries(q, seriesKey);
    if (!condition.isEmpty())
        q.bindValue(QStringLiteral(":m_from"), from);
    return Sql::exec(q, nullptr, "document list") && q.next() ? q.value(0).toString() : QString();
}

QSqlQuery linesGrid(QSqlDatabase& db, int kind, const QString& invNo)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select auto, pro_no, pro_name, %1 pro_qty, pro_unit, unit_price, discount, price "
                             " from %2 where inv_no =:m_inv_no order by auto ")
                  .arg(DocumentKinds::isSale(kind) ? QStringLiteral("attrib, date_beg, date_end,") : QString(),
                       DocumentKinds::info(kind).lineTable));
    q.bindValue(QStringLiteral(":m_inv_no"), invNo);
    Sql::exec(q, nullptr, "document lines");
    return q;
}

QSqlQuery searchList(QSqlDatabase& db, int kind, const QString& seriesKey, SearchColumn orderBy)
{
    const bool sale = DocumentKinds::isSale(kind);
    if (!sale && orderBy == SearchColumn::House)
        orderBy = SearchColumn::Number;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select inv_no , inv_date, cust_name%1 from %2 "
                             " where substr(inv_no,1,5) =:mPrefix %3 order by %4, inv_no ")
                  .arg(sale ? QStringLiteral(", house_no") : QString(), headerTable(kind), seriesRange(),
                       columnName(orderBy)));
    bindSeries(q, seriesKey);
    Sql::exec(q, nullptr, "document search list");
    return q;
}

QSqlQuery searchMatches(QSqlDatabase& db, int kind, SearchColumn column, const QString& text)
{
    const bool sale = DocumentKinds::isSale(kind);
    QString where;
    switch (column) {
    case SearchColumn::Number:
        where = QStringLiteral(" inv_no =:mtext ");
        break;
    case SearchColumn::Date:
        where = QStringLiteral(" inv_date =:mtext ");
        break;
    case SearchColumn::Name:
        where = beginsWith(QStringLiteral("cust_name"), QStringLiteral(":mtext"));
        break;
    case SearchColumn::House:
        where = beginsWith(QStringLiteral("house_no"), QStringLiteral(":mtext"));
        break;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select inv_no , inv_date, cust_name%1 from %2 where %3 order by %4, inv_no ")
                  .arg(sale ? QStringLiteral(", house_no") : QString(), headerTable(kind), where, columnName(column)));
    q.bindValue(QStringLiteral(":mtext"), text);
    Sql::exec(q, nullptr, "document search");
    return q;
}

QSqlQuery partyList(QSqlDatabase& db, bool supplier)
{
    QSqlQuery q(db);
    q.prepare(supplier ? QStringLiteral(" select cust_no, cust_name from Supply order by cust_name ")
                       : QStringLiteral(" select house_no, cust_name from Customer order by cust_name "));
    Sql::exec(q, nullptr, "party list");
    return q;
}

std::optional<Party> resident(QSqlDatabase& db, const QString& houseNo)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" Select * from Customer where House_No =:m_House_No "));
    q.bindValue(QStringLiteral(":m_House_No"), houseNo);
    return onePartyRow(q, false);
}

std::optional<Party> supplier(QSqlDatabase& db, const QString& custNo)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" Select * from Supply where Cust_No =:m_Cust_No "));
    q.bindValue(QStringLiteral(":m_Cust_No"), custNo);
    return onePartyRow(q, true);
}

bool partyExists(QSqlDatabase& db, bool supplier, const QString& code)
{
    Sql::Prepared kept(db, supplier ? QStringLiteral(" select 1 from Supply where Cust_No =:m_code ")
                                    : QStringLiteral(" select 1 from Customer where House_No =:m_code "));
    kept->bindValue(QStringLiteral(":m_code"), code);
    return Sql::exec(*kept, nullptr, "document party") && kept->next();
}

std::optional<Party> partyByNamePrefix(QSqlDatabase& db, bool supplier, const QString& text)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select * from %1 where %2 order by cust_name limit 1 ")
                  .arg(supplier ? QStringLiteral("supply") : QStringLiteral("customer"),
                       beginsWith(QStringLiteral("cust_name"), QStringLiteral(":m_name"))));
    q.bindValue(QStringLiteral(":m_name"), text);
    return onePartyRow(q, supplier);
}

QStringList staffNames(QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select sale_name from sale order by sale_no "));
    if (Sql::exec(q, nullptr, "staff list"))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

QString staffNo(QSqlDatabase& db, const QString& staffName)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select sale_no from sale where sale_name =:m_sale_name order by sale_no "));
    q.bindValue(QStringLiteral(":m_sale_name"), staffName);
    return Sql::exec(q, nullptr, "staff code") && q.next() ? q.value(0).toString() : QString();
}

QSqlQuery productList(QSqlDatabase& db, bool byName)
{
    QSqlQuery q(db);
    q.prepare(byName ? QStringLiteral(" select pro_no, pro_name from product order by pro_name, pro_no ")
                     : QStringLiteral(" select pro_no, pro_name from product order by pro_no "));
    Sql::exec(q, nullptr, "product list");
    return q;
}

QString typedProductCode(QSqlDatabase& db, const QString& text, bool byName)
{
    QSqlQuery q(db);
    if (byName) {
        q.prepare(QStringLiteral(" select pro_no from product where %1 order by pro_name, pro_no limit 1 ")
                      .arg(beginsWith(QStringLiteral("pro_name"), QStringLiteral(":mmpro_no"))));
    } else {
        q.prepare(QStringLiteral(" select pro_no from product where upper(pro_no) = upper(:mmpro_no) "
                                 " order by pro_no limit 1 "));
    }
    q.bindValue(QStringLiteral(":mmpro_no"), text);
    return Sql::exec(q, nullptr, "typed product") && q.next() ? q.value(0).toString() : QString();
}

std::optional<bool> hasLines(QSqlDatabase& db, int kind, const QString& invNo)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral(" select count(*) from %1 where inv_no =:m_inv_no ").arg(DocumentKinds::info(kind).lineTable));
    q.bindValue(QStringLiteral(":m_inv_no"), invNo);
    if (!Sql::exec(q, nullptr, "document lines count") || !q.next())
        return std::nullopt;
    return q.value(0).toInt() > 0;
}

DeleteResult deleteDocument(QSqlDatabase& db, int kind, const QString& invNo, QString* error)
{
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.lastError();
        return DeleteResult::Failed;
    }
    const std::optional<bool> lines = hasLines(db, kind, invNo);
    if (!lines)
        return DeleteResult::Failed;
    if (*lines)
        return DeleteResult::HasLines;
    // The header as it was stays in the change record: a deleted number is never lost.
    const bool deleted = ChangeLog::around(db, headerTable(kind), {{QStringLiteral("inv_no"), invNo}}, error, [&] {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" delete from %1 where inv_no =:d_inv_no ").arg(headerTable(kind)));
        q.bindValue(QStringLiteral(":d_inv_no"), invNo);
        return Sql::change(q, error, QStringLiteral("document %1 not found").arg(invNo), "document delete");
    });
    if (!deleted)
        return DeleteResult::Failed;
    if (!tx.commit()) {
        if (error)
            *error = tx.lastError();
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

QString pBill(const QString& dueDate, int kind, const QString& partyCode)
{
    return QStringLiteral("0") + dueDate.mid(8, 2) + dueDate.mid(3, 2) + DocumentKinds::digit(kind) + partyCode;
}

bool isDocumentDate(const QString& text)
{
    const QString t = text.trimmed();
    return IsValidThaiDate(t) && t.left(2) != QLatin1String("00");
}

} // namespace DocumentStore
