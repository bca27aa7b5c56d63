/*
 * Reads residents and vehicles from the register and lays them out as list reports. The run
 * functions build a statement from fixed text, bind what the user typed and leave the query ready
 * for the caller to walk. The layOut functions take rows already read, as hashes keyed by the
 * select's column names, so they need no database. Both reports share listReport and differ in
 * their title and column table; vehicles also get a ready-made date text first.
 */
#include "reports/Lookups.h"

#include "common/ThaiDate.h"
#include "data/Sql.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace PrintoutSupport;

namespace Lookups {

QString residentsSelectSql()
{
    return QStringLiteral(" select house_no, cust_add1, cust_name, cust_tel, cust_land from customer ");
}

// The paged grid needs an order without ties, or rows could repeat or go missing between pages.
// Names can be shared, so house_no, the key, decides between equal names; by house it is enough
// alone.
QString residentsOrderSql(ResidentOrder order)
{
    // An empty name or plate first on either engine, as the file sorts it.
    return order == ResidentOrder::Name ? QStringLiteral("cust_name nulls first, house_no")
                                        : QStringLiteral("house_no");
}

bool runResidents(QSqlQuery& q, ResidentOrder order, QString* error)
{
    q.prepare(residentsSelectSql() + QStringLiteral(" order by ") + residentsOrderSql(order) + QLatin1Char(' '));
    return Sql::exec(q, error, "resident list");
}

bool runVehicles(QSqlQuery& q, VehicleSearch search, const QString& text, VehicleOrder order, QString* error)
{
    QString sql = QStringLiteral(" select car_no, house_no, brand, model, color, date_end, card_no from vehicle ");
    // All leaves out vehicles without a plate, while a search by house still finds them, which is
    // where "car_no nulls first" in the order matters. An equality test does not match null, so an
    // empty search text does not bring up rows whose plate or house is null.
    switch (search) {
    case VehicleSearch::All:
        sql += QStringLiteral(" where car_no is not null ");
        break;
    case VehicleSearch::Plate:
        sql += QStringLiteral(" where car_no = :m_car_no ");
        break;
    case VehicleSearch::House:
        sql += QStringLiteral(" where house_no = :m_house_no ");
        break;
    }
    sql += order == VehicleOrder::House ? QStringLiteral(" order by house_no nulls first, car_no nulls first ")
                                        : QStringLiteral(" order by car_no nulls first, house_no nulls first ");
    q.prepare(sql);
    // Only the placeholder that the chosen where clause contains is bound; for All the text is not
    // used.
    if (search == VehicleSearch::Plate)
        q.bindValue(QStringLiteral(":m_car_no"), text);
    if (search == VehicleSearch::House)
        q.bindValue(QStringLiteral(":m_house_no"), text);
    return Sql::exec(q, error, "vehicle search");
}

QString coverEndText(const QVariant& dateEnd)
{
    if (dateEnd.isNull())
        return kEmptyDateText;
    QDate d = dateEnd.toDate();
    // When the value does not convert directly, its first ten characters are tried as yyyy-MM-dd,
    // so "2024-05-31 00:00:00" is read as 2024-05-31. Text that still gives no date shows the same
    // blank form as null.
    if (!d.isValid())
        d = QDate::fromString(dateEnd.toString().left(10), Qt::ISODate);
    return d.isValid() ? FormatThaiDate(d) : kEmptyDateText;
}

namespace {

// One printed column. name must differ within a report because it names the heading and data
// items; field is the key looked up in the row hash; widthMm includes a 2 mm gap to the next
// column. A mask also marks the column as right-aligned.
struct Column {
    QString name;
    QString caption;
    QString field;
    double widthMm;
    QString mask;
};

// Title and print date, the captions between two rules, one line per row after its running number,
// a rule and the page number at the foot.
std::shared_ptr<Report> listReport(const QString& title, const QList<Column>& cols, const ReportRowList& rows,
                                   const QDate& printDate, QString* error)
{
    ReportDefinition def;
    def.title = title;
    def.page.paperMm = PageSetup::letter();
    def.page.marginsMm = QMarginsF(5.08, 5.08, 5.08, 5.08);
    def.printDate = printDate;
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(14);
    const ReportFont head = formFont(14, true);

    ReportBand& header = def.addBand(BandKind::PageHeader, 27, QStringLiteral("PageHeader"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 10), title, formFont(20, true),
                                      Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::systemValue(QStringLiteral("PrintDate"), QRectF(width - 70, 10, 70, 7),
                                            SystemValue::PrintDate, body, QStringLiteral("วันที่พิมพ์ "),
                                            Qt::AlignRight | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 17.5, width, 0, 0.3);
    header.items << ReportItem::label(QStringLiteral("HeadNo"), QRectF(0, 18.5, 10, 7), QStringLiteral("ที่"), head,
                                      Qt::AlignRight | Qt::AlignTop);
    ReportBand& detail = def.addBand(BandKind::Detail, 6.5, QStringLiteral("Detail"));
    detail.items << ReportItem::systemValue(QStringLiteral("LineNo"), QRectF(0, 0, 10, 6.5), SystemValue::LineNumber,
                                            body, {}, Qt::AlignRight | Qt::AlignTop);
    // The running number takes the first 10 mm, then a gap of 3 mm. Letter less its margins leaves
    // about 205.7 mm, and both column tables add up to 189 mm, so they end at 13 + 189 = 202 mm.
    // Widening a column by more than 3 mm needs another one narrowed.
    double x = 13;
    for (const Column& c : cols) {
        // The same alignment goes to the caption and the data, so a heading stands over its
        // figures.
        const Qt::Alignment a = c.mask.isEmpty() ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignRight | Qt::AlignTop);
        header.items << ReportItem::label(QStringLiteral("Head") + c.name, QRectF(x, 18.5, c.widthMm - 2, 7), c.caption,
                                          head, a);
        detail.items << fitted(ReportItem::data(c.name, QRectF(x, 0, c.widthMm - 2, 6.5), c.field, body, a, c.mask));
        x += c.widthMm;
    }
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 26, width, 0, 0.3);

    ReportBand& footer = def.addBand(BandKind::PageFooter, 9, QStringLiteral("PageFooter"));
    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 1, width, 0, 0.2);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 40, 2, 40, 6.5),
                                            SystemValue::PageNumber, body, QStringLiteral("หน้า "),
                                            Qt::AlignRight | Qt::AlignTop);
    return def.layOut(rows, error);
}

} // namespace

std::shared_ptr<Report> layOutResidents(const QList<QVariantHash>& rows, const QDate& printDate, QString* error)
{
    const QList<Column> cols{
        {QStringLiteral("HouseNo"), QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 24, {}},
        {QStringLiteral("Lane"), QStringLiteral("ซอย"), QStringLiteral("cust_add1"), 30, {}},
        {QStringLiteral("CustName"), QStringLiteral("ชื่อเจ้าบ้าน"), QStringLiteral("cust_name"), 66, {}},
        {QStringLiteral("Land"), QStringLiteral("พื้นที่"), QStringLiteral("cust_land"), 26,
         QStringLiteral("###,###,##0.00")},
        {QStringLiteral("Tel"), QStringLiteral("โทร."), QStringLiteral("cust_tel"), 43, {}},
    };
    return listReport(QStringLiteral("รายงานข้อมูลลูกบ้าน"), cols, ReportRowList(rows), printDate, error);
}

std::shared_ptr<Report> layOutVehicles(const QList<QVariantHash>& rows, const QDate& printDate, QString* error)
{
    ReportRowList list;
    // Each row is taken by value, so the added text goes into a copy and the caller's rows stay as
    // they were.
    for (QVariantHash r : rows) {
        r.insert(QStringLiteral("date_end_text"), coverEndText(r.value(QStringLiteral("date_end"))));
        list.append(std::move(r));
    }
    // The date column reads date_end_text, the field added above, and not the raw date_end.
    const QList<Column> cols{
        {QStringLiteral("CarNo"), QStringLiteral("เลขพาหนะ"), QStringLiteral("car_no"), 30, {}},
        {QStringLiteral("HouseNo"), QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 26, {}},
        {QStringLiteral("Brand"), QStringLiteral("ยี่ห้อ"), QStringLiteral("brand"), 30, {}},
        {QStringLiteral("Model"), QStringLiteral("รุ่น"), QStringLiteral("model"), 30, {}},
        {QStringLiteral("Color"), QStringLiteral("สี"), QStringLiteral("color"), 22, {}},
        {QStringLiteral("DateEnd"), QStringLiteral("วันที่สิ้นสุดค่าส่วนกลาง"), QStringLiteral("date_end_text"), 51, {}},
    };
    return listReport(QStringLiteral("รายงานข้อมูลพาหนะ"), cols, list, printDate, error);
}

} // namespace Lookups
