#include "printing/TPrnSaleList.h"

#include "data/Connection.h"
#include "printing/PrintoutSupport.h"

#include <QSqlQuery>

using namespace PrintoutSupport;

TPrnSaleList::TPrnSaleList(QList<StaffListRow> rows, QDate printDate) : m_rows(std::move(rows)), m_printDate(printDate)
{
}

std::optional<QList<StaffListRow>> TPrnSaleList::load(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral(" select sale_no, sale_name, sale_tel from sale order by sale_name nulls first, sale_no "));
    if (!run(q, error))
        return std::nullopt;
    QList<StaffListRow> rows;
    while (q.next())
        rows.append({q.value(QStringLiteral("sale_no")).toString(), q.value(QStringLiteral("sale_name")).toString(),
                     q.value(QStringLiteral("sale_tel")).toString()});
    return rows;
}

std::shared_ptr<Report> TPrnSaleList::fromDatabase(const QString& databaseFile, QString* error)
{
    Connection conn;
    if (!conn.open(databaseFile)) {
        if (error)
            *error = conn.lastError();
        return nullptr;
    }
    const std::optional<QList<StaffListRow>> rows = load(conn.db(), error);
    if (!rows)
        return nullptr;
    return TPrnSaleList(*rows).layOut(error);
}

std::shared_ptr<Report> TPrnSaleList::layOut(QString* error) const
{
    ReportDefinition def;
    def.title = QStringLiteral("รายงานพนักงาน");
    def.page.paperMm = PageSetup::a4();
    def.page.marginsMm = QMarginsF(15, 12, 10, 12);
    def.printDate = m_printDate;
    const ReportFont body = formFont(16);
    const ReportFont head = formFont(16, true);
    const double width = def.page.bandArea().width(); // 185 mm

    // Columns: running number, code, name, telephone.
    const QRectF colNo(0, 0, 12, 7), colCode(16, 0, 26, 7), colName(45, 0, 90, 7), colTel(138, 0, width - 138, 7);

    ReportBand& header = def.addBand(BandKind::PageHeader, 28, QStringLiteral("PageHeader"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 11), def.title, formFont(22, true),
                                      Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 16, width, 0, 0.3);
    header.items << ReportItem::label(QStringLiteral("HeadNo"), colNo.translated(0, 17.5), QStringLiteral("ที่"), head,
                                      Qt::AlignRight | Qt::AlignTop);
    header.items << ReportItem::label(QStringLiteral("HeadCode"), colCode.translated(0, 17.5), QStringLiteral("รหัส"),
                                      head);
    header.items << ReportItem::label(QStringLiteral("HeadName"), colName.translated(0, 17.5),
                                      QStringLiteral("ชื่อพนักงาน"), head);
    header.items << ReportItem::label(QStringLiteral("HeadTel"), colTel.translated(0, 17.5), QStringLiteral("โทรศัพท์"),
                                      head);
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 25.5, width, 0, 0.3);

    ReportBand& detail = def.addBand(BandKind::Detail, 7.5, QStringLiteral("Detail"));
    detail.items << ReportItem::systemValue(QStringLiteral("LineNo"), colNo, SystemValue::LineNumber, body, {},
                                            Qt::AlignRight | Qt::AlignTop);
    detail.items << fitted(ReportItem::data(QStringLiteral("SaleNo"), colCode, QStringLiteral("sale_no"), body));
    detail.items << fitted(ReportItem::data(QStringLiteral("SaleName"), colName, QStringLiteral("sale_name"), body));
    detail.items << fitted(ReportItem::data(QStringLiteral("SaleTel"), colTel, QStringLiteral("sale_tel"), body));

    ReportBand& footer = def.addBand(BandKind::PageFooter, 10, QStringLiteral("PageFooter"));
    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 1, width, 0, 0.2);
    footer.items << ReportItem::label(QStringLiteral("PageCaption"), QRectF(width - 40, 2.5, 20, 7),
                                      QStringLiteral("หน้า"), body, Qt::AlignRight | Qt::AlignTop);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 18, 2.5, 18, 7),
                                            SystemValue::PageNumber, body);

    ReportRowList rows;
    for (const StaffListRow& r : m_rows)
        rows.append({{QStringLiteral("sale_no"), r.saleNo},
                     {QStringLiteral("sale_name"), r.saleName},
                     {QStringLiteral("sale_tel"), r.saleTel}});
    return def.layOut(rows, error);
}
