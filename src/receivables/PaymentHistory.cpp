#include "receivables/PaymentHistory.h"

#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace PaymentHistory {

QString querySql(const Filter& f)
{
    return QStringLiteral(" select l.inv_no, h.inv_date, h.house_no, l.pro_no, l.pro_qty, l.pro_unit, l.date_beg, "
                          "l.date_end "
                          " from invoice1 l join invoice h on h.inv_no = l.inv_no "
                          " where l.pro_no = '01' ") +
           (f.oneHouse ? QStringLiteral(" and h.house_no = :m_house_no ") : QString()) +
           (f.order == Order::Document ? QStringLiteral(" order by l.inv_no, l.auto ")
                                       : QStringLiteral(" order by h.house_no, l.inv_no, l.auto "));
}

QString gridSelectSql(const Filter& f)
{
    return QStringLiteral(" select l.inv_no, h.inv_date, h.house_no, l.pro_no, l.pro_qty, l.pro_unit, l.date_beg, "
                          "l.date_end, l.auto as line_auto "
                          " from invoice1 l join invoice h on h.inv_no = l.inv_no "
                          " where l.pro_no = '01' ") +
           (f.oneHouse ? QStringLiteral(" and h.house_no = :m_house_no ") : QString());
}

QString gridOrderSql(const Filter& f)
{
    return f.order == Order::Document ? QStringLiteral("l.inv_no, line_auto")
                                      : QStringLiteral("h.house_no, l.inv_no, line_auto");
}

QVariantMap binds(const Filter& f)
{
    QVariantMap out;
    if (f.oneHouse)
        out.insert(QStringLiteral(":m_house_no"), f.house);
    return out;
}

bool prepare(QSqlQuery& q, const Filter& f)
{
    if (!q.prepare(querySql(f)))
        return false;
    if (f.oneHouse)
        q.bindValue(QStringLiteral(":m_house_no"), f.house);
    return true;
}

std::shared_ptr<Report> report(QSqlDatabase& db, const Filter& f, const QDate& today, QString* error)
{
    using namespace PrintoutSupport;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    prepare(q, f);
    if (!run(q, error))
        return nullptr;
    const ReportRowList rows(rowsOf(q));

    ReportDefinition def;
    def.title = QStringLiteral("รายงานข้อมูลค่าบริการส่วนกลาง");
    def.page.paperMm = PageSetup::letter();
    def.page.marginsMm = QMarginsF(5.08, 5.08, 5.08, 5.08);
    def.printDate = today;
    const double width = def.page.bandArea().width(); // 205.7 mm
    const ReportFont body = formFont(14);
    const ReportFont head = formFont(14, true);
    const double h = 6;

    const QList<ListColumn> cols{
        {QStringLiteral("เลขที่ใบสำคัญ"), QStringLiteral("inv_no"), 32, {}, false},
        {QStringLiteral("วันที่"), QStringLiteral("inv_date"), 24, {}, false},
        {QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 26, {}, false},
        {QStringLiteral("จำนวนหน่วย"), QStringLiteral("pro_qty"), 28, QStringLiteral("###,###,##0.00"), true},
        {QStringLiteral("หน่วยนับ"), QStringLiteral("pro_unit"), 25, {}, false},
        {QStringLiteral("วันที่เริ่มต้น"), QStringLiteral("date_beg"), 32, {}, false},
        {QStringLiteral("วันที่สิ้นสุด"), QStringLiteral("date_end"), width - 167, {}, false}};

    ReportBand& header = def.addBand(BandKind::PageHeader, 24, QStringLiteral("PageHeader"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 10), def.title, formFont(20, true),
                                      Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::systemValue(QStringLiteral("PrintDate"), QRectF(width - 40, 3, 40, h),
                                            SystemValue::PrintDate, body, {}, Qt::AlignRight | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 13, width, 0, 0.3);
    ReportBand& detail = def.addBand(BandKind::Detail, h + 0.5, QStringLiteral("Detail"));
    placeColumns(header, detail, cols, 14.5, h, head, body, 2);
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 21.5, width, 0, 0.3);

    ReportBand& summary = def.addBand(BandKind::Summary, 9, QStringLiteral("Summary"));
    summary.items << ReportItem::rule(QStringLiteral("RuleSummary"), 0, 1, width, 0, 0.2);
    summary.items << ReportItem::label(QStringLiteral("RowCount"), QRectF(0, 2, width, h),
                                       QStringLiteral("รวม  %1  รายการ").arg(rows.count()), head);

    ReportBand& footer = def.addBand(BandKind::PageFooter, 8, QStringLiteral("PageFooter"));
    footer.items << ReportItem::label(QStringLiteral("PageCaption"), QRectF(width - 40, 1, 20, h),
                                      QStringLiteral("หน้า"), body, Qt::AlignRight | Qt::AlignTop);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 18, 1, 18, h),
                                            SystemValue::PageNumber, body);
    return def.layOut(rows, error);
}

} // namespace PaymentHistory
