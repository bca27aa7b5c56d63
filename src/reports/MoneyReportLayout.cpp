#include "reports/MoneyReportLayout.h"

#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

using namespace PrintoutSupport;
using MoneyReport::Screen;
using MoneyReport::Side;

namespace {

const QString kMoney = QStringLiteral("##,###,##0.00");
constexpr double kRow = 6.5;

struct Column {
    QString name; // item name stem: "Head" + name, name
    QString caption;
    QString field;
    double weight = 1;
    bool number = false;
};

// The columns of the detailed report, left to right.
QList<Column> detailColumns(const MoneyLayoutChoice& s)
{
    QList<Column> c;
    c << Column{QStringLiteral("InvNo"), QStringLiteral("เลขใบสำคัญ"), QStringLiteral("inv_no"), 24};
    c << Column{QStringLiteral("InvDate"), QStringLiteral("วันที่"), QStringLiteral("inv_date"), 19};
    switch (s.screen) {
    case Screen::IncomeExpense:
        if (s.side == Side::Income)
            c << Column{QStringLiteral("House"), QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 17};
        break;
    case Screen::ByStaff:
        if (s.side == Side::Income)
            c << Column{QStringLiteral("House"), QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 17};
        else
            c << Column{QStringLiteral("Supplier"), QStringLiteral("ผู้ขาย"), QStringLiteral("cust_no"), 17};
        break;
    case Screen::Shares:
        c << Column{QStringLiteral("House"), QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 17};
        if (s.landscape)
            c << Column{QStringLiteral("CustName"), QStringLiteral("ชื่อเจ้าบ้าน"), QStringLiteral("cust_name"), 36};
        else
            c << Column{QStringLiteral("SaleName"), QStringLiteral("พนักงาน"), QStringLiteral("sale_name"), 24};
        break;
    }
    c << Column{QStringLiteral("Item"), QStringLiteral("รายการ"), QStringLiteral("pro_name"),
                s.landscape ? 60.0 : 44.0};
    if (s.screen == Screen::Shares)
        c << Column{QStringLiteral("Attrib"), QStringLiteral("รายละเอียด"), QStringLiteral("attrib"), 26};
    c << Column{QStringLiteral("Qty"), QStringLiteral("จำนวน"), QStringLiteral("pro_qty"), 17, true};
    c << Column{QStringLiteral("Amount"), QStringLiteral("เป็นเงิน"), QStringLiteral("amount"), 21, true};
    c << Column{QStringLiteral("Discount"), QStringLiteral("ลด %"), QStringLiteral("discount_1"), 11, true};
    c << Column{QStringLiteral("Net"), QStringLiteral("รวมสุทธิ"), QStringLiteral("total_1"), 22, true};
    return c;
}

// The summary lines at the end: caption and value.
QList<std::pair<QString, double>> summaryLines(const MoneyLayoutChoice& s, const MoneyReport::Totals& t)
{
    QList<std::pair<QString, double>> out;
    const bool netOnly = s.screen == Screen::Shares && !s.landscape;
    if (!netOnly && t.discount > 0) {
        out.append({QStringLiteral("รวม"), t.total()});
        out.append({QStringLiteral("ส่วนลดรวม"), t.discount});
        out.append({QStringLiteral("หลังส่วนลดรวม"), t.afterDiscount()});
    }
    out.append({QStringLiteral("รวมสุทธิ"), t.net()});
    if (!netOnly && s.side == Side::Income)
        out.append({QStringLiteral("(ค่าปรับล่าช้า)"), s.screen == Screen::Shares ? 0.0 : t.fines});
    return out;
}

} // namespace

QString moneyReportTitle(Screen screen, Side side, bool summary)
{
    if (screen == Screen::Shares)
        return QStringLiteral("รายงานหุ้น");
    const QString base = side == Side::Income ? QStringLiteral("รายรับ") : QStringLiteral("รายจ่าย");
    return summary ? QStringLiteral("สรุป") + base : base;
}

std::shared_ptr<Report> layOutMoneyReport(const MoneyLayoutChoice& s, const MoneyReport::Result& data, QString* error)
{
    ReportDefinition def;
    def.title = moneyReportTitle(s.screen, s.side, s.summary);
    def.page.paperMm = PageSetup::letter();
    def.page.landscape = s.landscape;
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);
    def.printDate = s.printed.date();
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(14);
    const ReportFont head = formFont(14, true);

    // Column boxes across the band width, by weight.
    const QList<Column> cols = detailColumns(s);
    double weights = 0;
    for (const Column& c : cols)
        weights += c.weight;
    QHash<QString, QRectF> box;
    double x = 0;
    for (const Column& c : cols) {
        const double w = width * c.weight / weights;
        box.insert(c.name, QRectF(x, 0, w - 1.5, kRow));
        x += w;
    }
    const auto align = [](const Column& c) {
        return c.number ? (Qt::AlignRight | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignTop);
    };

    ReportBand& header = def.addBand(BandKind::PageHeader, 30, QStringLiteral("PageHeader"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 10), def.title, formFont(20, true),
                                      Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::label(QStringLiteral("Period"), QRectF(0, 10, width * 0.6, 7),
                                      QStringLiteral("ตั้งแต่วันที่ ") + s.from + QStringLiteral("  ถึงวันที่ ") + s.to, body);
    header.items << ReportItem::label(QStringLiteral("Printed"), QRectF(width * 0.5, 10, width * 0.5, 7),
                                      QStringLiteral("วันที่พิมพ์ ") + FormatThaiDate(s.printed.date()) +
                                          QStringLiteral("  เวลา ") +
                                          s.printed.time().toString(QStringLiteral("HH:mm:ss")),
                                      body, Qt::AlignRight | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 18.5, width, 0, 0.3);
    for (const Column& c : cols) {
        if (s.summary && c.name != QStringLiteral("Qty") && c.name != QStringLiteral("Net"))
            continue;
        header.items << ReportItem::label(QStringLiteral("Head") + c.name, box[c.name].translated(0, 20), c.caption,
                                          head, align(c));
    }
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 27.5, width, 0, 0.3);

    if (!s.summary) {
        ReportBand& detail = def.addBand(BandKind::Detail, kRow, QStringLiteral("Detail"));
        for (const Column& c : cols)
            detail.items << fitted(
                ReportItem::data(c.name, box[c.name], c.field, body, align(c), c.number ? kMoney : QString()));
    }

    // After each document: its sums; the summary report names the document first.
    ReportBand& group =
        def.addBand(BandKind::GroupFooter, s.summary ? kRow + 1 : kRow + 2.5, QStringLiteral("DocFooter"));
    group.groupField = QStringLiteral("inv_no");
    const double top = s.summary ? 0.5 : 1.5;
    if (s.summary) {
        group.items << ReportItem::label(QStringLiteral("DocCaption"), QRectF(0, top, 20, kRow),
                                         QStringLiteral("เลขใบสำคัญ"), head);
        group.items << ReportItem::data(QStringLiteral("DocNo"), QRectF(21, top, 30, kRow), QStringLiteral("inv_no"),
                                        body);
        group.items << ReportItem::label(QStringLiteral("DateCaption"), QRectF(53, top, 12, kRow),
                                         QStringLiteral("วันที่"), head);
        group.items << ReportItem::data(QStringLiteral("DocDate"), QRectF(66, top, 22, kRow),
                                        QStringLiteral("inv_date"), body);
    } else {
        group.items << ReportItem::rule(QStringLiteral("DocRule"), box[QStringLiteral("Qty")].left(), 0.7,
                                        width - box[QStringLiteral("Qty")].left(), 0, 0.15);
        group.items << ReportItem::data(QStringLiteral("GrpAmount"), box[QStringLiteral("Amount")].translated(0, top),
                                        QStringLiteral("grp_amount"), head, Qt::AlignRight | Qt::AlignTop, kMoney);
    }
    const QRectF qtyBox = box[QStringLiteral("Qty")].translated(0, top);
    group.items << ReportItem::label(QStringLiteral("DocTotal"), QRectF(qtyBox.left() - 16, top, 15, kRow),
                                     QStringLiteral("รวม "), head, Qt::AlignRight | Qt::AlignTop);
    group.items << ReportItem::data(QStringLiteral("GrpQty"), qtyBox, QStringLiteral("grp_qty"), head,
                                    Qt::AlignRight | Qt::AlignTop, kMoney);
    group.items << ReportItem::data(QStringLiteral("GrpNet"), box[QStringLiteral("Net")].translated(0, top),
                                    QStringLiteral("grp_net"), head, Qt::AlignRight | Qt::AlignTop, kMoney);

    const QList<std::pair<QString, double>> lines = summaryLines(s, data.totals);
    ReportBand& summary =
        def.addBand(BandKind::Summary, 3 + kRow * static_cast<double>(lines.size()), QStringLiteral("Summary"));
    const QRectF netBox = box[QStringLiteral("Net")];
    summary.items << ReportItem::rule(QStringLiteral("SumRule"), netBox.left() - 50, 1, width - netBox.left() + 50, 0,
                                      0.3);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double y = 2 + kRow * static_cast<double>(i);
        summary.items << ReportItem::label(QStringLiteral("SumCaption%1").arg(i),
                                           QRectF(netBox.left() - 50, y, 48, kRow), lines[i].first, head,
                                           Qt::AlignRight | Qt::AlignTop);
        summary.items << ReportItem::label(QStringLiteral("SumValue%1").arg(i),
                                           QRectF(netBox.left(), y, netBox.width(), kRow),
                                           FormatMask(lines[i].second, kMoney), head, Qt::AlignRight | Qt::AlignTop);
    }

    ReportBand& footer = def.addBand(BandKind::PageFooter, 9, QStringLiteral("PageFooter"));
    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 1, width, 0, 0.2);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 40, 2, 40, 6.5),
                                            SystemValue::PageNumber, body, QStringLiteral("หน้า "),
                                            Qt::AlignRight | Qt::AlignTop);

    return def.layOut(data.rows, error);
}
