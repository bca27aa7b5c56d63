/*
 * Turns database rows into line and product values, and works out the values of a line from what
 * was entered. Lines::build only computes: it needs the product already read and writes nothing.
 * The functions that read lines take their table from the document kind, and both can report
 * through ok whether the query itself ran, which their empty result alone does not tell.
 */
#include "documents/DocumentLine.h"

#include "common/ThaiDate.h"
#include "data/DocumentKind.h"
#include "data/Sql.h"
#include "documents/Totals.h"

#include <QSqlQuery>

// Columns are found by name, so their order in the query is free. A NULL column comes out as an
// empty text or 0.
DocumentLine DocumentLine::fromRecord(const QSqlRecord& r)
{
    const auto t = [&r](const char* name) { return r.value(QLatin1String(name)).toString(); };
    const auto d = [&r](const char* name) { return r.value(QLatin1String(name)).toDouble(); };
    DocumentLine l;
    l.autoId = r.value(QStringLiteral("auto")).toLongLong();
    l.inv_no = t("inv_no");
    l.pro_no = t("pro_no");
    l.pro_name = t("pro_name");
    l.attrib = t("attrib");
    l.attrib2 = t("attrib2");
    l.pro_qty = d("pro_qty");
    l.pro_unit = t("pro_unit");
    l.unit_price = d("unit_price");
    l.earn = d("earn");
    l.warn_date = t("warn_date");
    l.discount = d("discount");
    l.v_status = t("v_status");
    l.price = d("price");
    l.s_price = d("s_price");
    l.fg_bill = r.value(QStringLiteral("fg_bill")).toInt();
    l.p_bill = t("p_bill");
    l.tax_rate = d("tax_rate");
    l.tax = d("tax");
    l.total = d("total");
    l.cut_stock = t("cut_stock");
    l.stk_post = d("stk_post");
    l.date_beg = t("date_beg");
    l.date_end = t("date_end");
    return l;
}

std::optional<Product> Product::byCode(QSqlDatabase& db, const QString& code)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" Select * from Product where Pro_No =:m_Pro_No "));
    q.bindValue(QStringLiteral(":m_Pro_No"), code);
    // A failed query and an unknown code both end in nullopt, so a caller cannot tell them apart.
    if (!Sql::exec(q, nullptr, "document line read") || !q.next())
        return std::nullopt;
    const auto t = [&q](const char* name) { return q.value(QLatin1String(name)).toString(); };
    const auto d = [&q](const char* name) { return q.value(QLatin1String(name)).toDouble(); };
    Product p;
    p.pro_no = t("pro_no");
    p.pro_name = t("pro_name");
    p.pro_unit = t("pro_unit");
    p.pro_bprice = d("pro_bprice");
    p.pro_sprice = d("pro_sprice");
    p.pro_sp2 = d("pro_sp2");
    p.pro_sp3 = d("pro_sp3");
    p.pro_sp4 = d("pro_sp4");
    p.pro_sp5 = d("pro_sp5");
    p.cut_stock = t("cut_stock");
    p.tax_rate = d("tax_rate");
    p.warn_term = t("warn_term");
    return p;
}

namespace Lines {

DocumentLine build(int kind, const QString& typeVat, const QString& invNo, const LineEntry& entry,
                   const Product& product, const QDate& today, const DocumentLine* existing)
{
    DocumentLine l;
    if (existing) {
        l.autoId = existing->autoId;
        l.earn = existing->earn;
        l.s_price = existing->s_price;
        l.fg_bill = existing->fg_bill;
        l.p_bill = existing->p_bill;
    } else {
        l.earn = 1;
    }
    l.inv_no = invNo;
    l.pro_no = entry.pro_no;
    l.pro_name = entry.pro_name;
    l.attrib = entry.attrib;
    l.attrib2 = entry.attrib2;
    l.pro_qty = entry.quantity;
    l.pro_unit = entry.unit;
    l.unit_price = entry.unitPrice;
    l.discount = entry.discount;
    l.warn_date = WarrantyEnd(FormatThaiDate(today), entry.warnTerm);
    l.v_status = typeVat;
    l.tax_rate = product.tax_rate;
    l.cut_stock = product.cut_stock;
    l.stk_post = DocumentKinds::info(kind).stockMark;
    // Only a common-fee line of a sales kind carries the month; on other lines both dates stay
    // empty even when the entry holds some.
    if (l.isCommonFee() && DocumentKinds::isSale(kind)) {
        l.date_beg = entry.date_beg;
        l.date_end = entry.date_end;
    }
    // The amounts are worked from the line's own fields, so quantity, price, discount and tax rate
    // must be set above this.
    const LineAmounts a = Totals::line(kind, typeVat, l.pro_qty, l.unit_price, l.discount, l.tax_rate);
    l.price = a.price;
    l.tax = a.tax;
    l.total = a.total;
    return l;
}

QList<DocumentLine> ofDocument(QSqlDatabase& db, int kind, const QString& invNo, bool* ok)
{
    QList<DocumentLine> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A table name cannot be a bound parameter, so it is put into the text from the kind's own
    // record, while the document number is bound.
    q.prepare(QStringLiteral(" select * from %1 where inv_no =:m_inv_no order by auto ")
                  .arg(DocumentKinds::info(kind).lineTable));
    q.bindValue(QStringLiteral(":m_inv_no"), invNo);
    const bool done = Sql::exec(q, nullptr, "document lines read");
    // After a failed read the loop is skipped and the list is empty, just as for a document
    // without lines; only ok tells the two apart.
    while (done && q.next())
        out.append(DocumentLine::fromRecord(q.record()));
    if (ok)
        *ok = done;
    return out;
}

std::optional<DocumentLine> byId(QSqlDatabase& db, int kind, qint64 autoId, bool* ok)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select * from %1 where auto =:q_inv_id ").arg(DocumentKinds::info(kind).lineTable));
    q.bindValue(QStringLiteral(":q_inv_id"), autoId);
    const bool read = Sql::exec(q, nullptr, "document line read");
    // Set before the row is looked for, so a line that is simply not there leaves ok true with
    // nullopt returned.
    if (ok)
        *ok = read;
    if (!read || !q.next())
        return std::nullopt;
    return DocumentLine::fromRecord(q.record());
}

} // namespace Lines
