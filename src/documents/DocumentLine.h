#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <optional>

// One row of a line table (invoice1, order1, tmpord1, quotation1), every column. autoId is 0 for a line
// not yet stored.
struct DocumentLine final {
    qint64 autoId = 0; // column auto
    QString inv_no;
    QString pro_no;
    QString pro_name;
    QString attrib;
    QString attrib2;
    double pro_qty = 0;
    QString pro_unit;
    double unit_price = 0;
    double earn = 0;
    QString warn_date;
    double discount = 0;
    QString v_status;
    double price = 0;
    double s_price = 0;
    int fg_bill = 0;
    QString p_bill;
    double tax_rate = 0;
    double tax = 0;
    double total = 0;
    QString cut_stock;
    double stk_post = 0;
    QString date_beg; // only on code "01" lines: first and last day of the month paid
    QString date_end;

    bool isCommonFee() const { return pro_no == QLatin1String("01"); }
    static DocumentLine fromRecord(const QSqlRecord& r);
};

// The product row a line is made from.
struct Product final {
    QString pro_no;
    QString pro_name;
    QString pro_unit;
    double pro_bprice = 0;
    double pro_sprice = 0;
    double pro_sp2 = 0;
    double pro_sp3 = 0;
    double pro_sp4 = 0;
    double pro_sp5 = 0;
    QString cut_stock; // "1": stock-kept
    double tax_rate = 0;
    QString warn_term;

    bool isStockKept() const { return cut_stock == QLatin1String("1"); }

    // " Select * from Product where Pro_No =:m_Pro_No "; nullopt when there is none.
    static std::optional<Product> byCode(QSqlDatabase& db, const QString& code);
};

// What the line panel holds when a line is confirmed.
struct LineEntry final {
    QString pro_no;
    QString pro_name;
    QString attrib;  // note "หมายเหตุ"
    QString attrib2; // second note "รายละเอียด 2"
    double quantity = 0;
    QString unit;
    double unitPrice = 0;
    double discount = 0; // percent
    QString warnTerm;    // warranty term shown (the product's WARN_TERM)
    QString date_beg;    // code "01": the month paid
    QString date_end;
};

namespace Lines {

// The values a line save writes: the entry, the product's tax rate and stock flag, the kind's stock
// mark, TYPE_VAT, the line amounts and the warranty end from today. An edited line (`existing`) keeps its
// auto, earn, s_price, fg_bill and p_bill; a new one gets 1, 0, 0 and empty.
DocumentLine build(int kind, const QString& typeVat, const QString& invNo, const LineEntry& entry,
                   const Product& product, const QDate& today, const DocumentLine* existing = nullptr);

// The lines of a document in auto order, and one line by its auto.
QList<DocumentLine> ofDocument(QSqlDatabase& db, int kind, const QString& invNo, bool* ok = nullptr);
// *ok (when given) is false when the line could not be read, as against not found.
std::optional<DocumentLine> byId(QSqlDatabase& db, int kind, qint64 autoId, bool* ok = nullptr);

} // namespace Lines
