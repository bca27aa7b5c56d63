/*
 * Queries change_log for one document or for a date range, turns each row into an Entry, and
 * renders entries as the text cells of a grid or as CSV bytes. Both queries share one column list
 * and end in read(), which parses the two JSON columns into maps. On the way out cellsWith()
 * builds the cells in the order of headings() and leaves the before and after text to changes();
 * cells() and csv() both go through it, each with its own arrow. Nothing is kept between calls but
 * the column list and a hash of captions.
 */
#include "data/ChangeRecord.h"

#include "common/CsvExport.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace ChangeRecord {
namespace {

// read() takes these columns by position, 0 to 8, so a change of order here needs the same change
// there.
const QString kColumns =
    QStringLiteral("select id, at, usrname, workstation, table_name, row_key, action, before_row, after_row "
                   "from change_log ");

// An insert has no row before it and a delete none after it: that side's text is empty and gives
// an empty map. Text that does not parse as a JSON object gives an empty map too, not an error.
QVariantMap rowOf(const QString& json)
{
    return json.isEmpty() ? QVariantMap() : QJsonDocument::fromJson(json.toUtf8()).object().toVariantMap();
}

// Runs a bound query and reads every entry to the end: no read stays open.
std::optional<QList<Entry>> read(QSqlQuery& q, QString* error)
{
    // nullopt means the query failed; a query that finds nothing gives an empty list, so callers
    // must test the optional before the size.
    if (!Sql::exec(q, error, "reading the change record"))
        return std::nullopt;
    QList<Entry> out;
    while (q.next())
        out << Entry{q.value(0).toLongLong(), q.value(1).toString(),        q.value(2).toString(),
                     q.value(3).toString(),   q.value(4).toString(),        q.value(5).toString(),
                     q.value(6).toString(),   rowOf(q.value(7).toString()), rowOf(q.value(8).toString())};
    return out;
}

// A row's JSON as every writer of the record has it holds the document's number as "inv_no":"N".
QString numberPattern(const QString& invNo)
{
    QString escaped = invNo;
    // The backslash is doubled first, because the next two steps add backslashes of their own that
    // must stay single. "A_1" becomes "A\_1", which matches a real underscore only; this relies on
    // the escape '\' clause in the queries.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The quotes around the number make it match whole: the pattern for 12 does not find
    // "inv_no":"123".
    return QStringLiteral("%\"inv_no\":\"") + escaped + QStringLiteral("\"%");
}

QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Fifteen significant digits hide the noise of binary fractions: 144177.43499999994 reads
    // 144177.435, and trailing zeros are dropped.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Used for inserts and deletes only, where empty and zero columns would swamp the text. In a
// change a zero matters and is shown, as in 0 → 500.
bool isBlank(const QVariant& v)
{
    const QString t = valueText(v);
    return t.isEmpty() || t == QLatin1String("0");
}

QString changes(const Entry& e, const QString& arrow)
{
    QStringList parts;
    const QVariantMap& shown = e.action == QLatin1String("D") ? e.before : e.after;
    // An insert or delete holds a whole row on one side, so its columns are listed without
    // comparing. A delete reads "caption: 500 → " with nothing after the arrow, an insert
    // "caption: → 500".
    if (e.action != QLatin1String("U")) {
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            if (isBlank(it.value()))
                continue;
            parts << (e.action == QLatin1String("D")
                          ? columnCaption(it.key()) + QStringLiteral(": ") + valueText(it.value()) + arrow
                          : columnCaption(it.key()) + QStringLiteral(":") + arrow + valueText(it.value()));
        }
        return parts.join(QStringLiteral("; "));
    }
    for (auto it = e.after.cbegin(); it != e.after.cend(); ++it) {
        // A column absent from before gives an invalid value and so an empty text. The texts are
        // compared, not the variants, so 5 stored as a whole number and 5 stored as a double count
        // as equal. Columns kept in the entry only to identify it are the same on both sides and
        // drop out here.
        const QString before = valueText(e.before.value(it.key()));
        const QString after = valueText(it.value());
        if (before != after)
            parts << columnCaption(it.key()) + QStringLiteral(": ") + before + arrow + after;
    }
    return parts.join(QStringLiteral("; "));
}

QStringList cellsWith(const Entry& e, const QString& arrow)
{
    const QDateTime at = QDateTime::fromString(e.at, Qt::ISODate);
    // Dates are shown day first with the Buddhist year, 543 ahead: 2024-05-31T08:05:00 becomes
    // 31/05/2567 08:05:00. A time that does not parse is shown as stored, so the entry still
    // appears.
    const QString when = at.isValid() ? QStringLiteral("%1/%2/%3 %4")
                                            .arg(at.date().day(), 2, 10, QLatin1Char('0'))
                                            .arg(at.date().month(), 2, 10, QLatin1Char('0'))
                                            .arg(at.date().year() + 543)
                                            .arg(at.time().toString(QStringLiteral("HH:mm:ss")))
                                      : e.at;
    // The order must match headings(), since the grid and the CSV file pair the two by position.
    return {when, e.user, e.workstation, tableCaption(e.table), e.key, actionCaption(e.action), changes(e, arrow)};
}

} // namespace

bool ready(QSqlDatabase& db)
{
    // When hasTable() gives no answer, the record counts as absent.
    return Schema::hasTable(db, QStringLiteral("change_log")).value_or(false);
}

QString notUpgradedMessage()
{
    return QStringLiteral("ฐานข้อมูลนี้ยังไม่ได้ปรับรุ่น จึงยังไม่มีบันทึกการเปลี่ยนแปลงข้อมูลการเงิน : ต้องปรับเป็นรุ่น %1 ก่อน "
                          "(ผู้ใช้ระดับ 1 เข้าระบบแล้วตอบตกลงเมื่อโปรแกรมถาม) ...")
        .arg(Schema::latestVersion());
}

QString readFailedMessage()
{
    return QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง");
}

std::optional<QList<Entry>> ofDocument(QSqlDatabase& db, const QString& headerTable, const QString& lineTable,
                                       const QString& invNo, QString* error)
{
    // The lines are found by their keys: those still there, and those whose delete is recorded.
    QSqlQuery q(db);
    // Once a line's key is in the inner list, all its entries are selected, from insert to delete.
    // The key is cast because row_key holds text while auto is the line's own column. A table name
    // cannot be bound, so lineTable is placed in the statement itself and must name a table that
    // has auto and inv_no.
    q.prepare(kColumns + QStringLiteral("where (table_name = :h and row_key = :no) or (table_name = :l and row_key in "
                                        "(select CAST(auto AS text) from %1 where inv_no = :no2 union "
                                        "select row_key from change_log where table_name = :l2 and action = 'D' "
                                        "and before_row like :pattern escape '\\')) order by id")
                             .arg(lineTable));
    q.bindValue(QStringLiteral(":h"), headerTable);
    q.bindValue(QStringLiteral(":no"), invNo);
    q.bindValue(QStringLiteral(":l"), lineTable);
    q.bindValue(QStringLiteral(":no2"), invNo);
    q.bindValue(QStringLiteral(":l2"), lineTable);
    q.bindValue(QStringLiteral(":pattern"), numberPattern(invNo));
    return read(q, error);
}

std::optional<QList<Entry>> ofPeriod(QSqlDatabase& db, const Filter& f, QString* error)
{
    // Times are compared as ISO text, which sorts in time order. The end is exclusive and bound to
    // the day after f.to: for 2024-05-31 it is 2024-06-01, so an entry at 2024-05-31T23:59:59 is
    // still included.
    QStringList where{QStringLiteral("at >= :from and at < :to")};
    if (!f.table.isEmpty())
        where << QStringLiteral("table_name = :tbl");
    if (!f.user.isEmpty())
        where << QStringLiteral("usrname = :usr");
    // A header is found by its key, a line by the inv_no in its JSON. Both sides are searched
    // because an insert has only the row after and a delete only the row before.
    if (!f.documentNo.isEmpty())
        where << QStringLiteral("(row_key = :no or before_row like :p1 escape '\\' or after_row like :p2 escape '\\')");
    QSqlQuery q(db);
    q.prepare(kColumns + QStringLiteral("where ") + where.join(QStringLiteral(" and ")) +
              QStringLiteral(" order by id"));
    q.bindValue(QStringLiteral(":from"), f.from.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":to"), f.to.addDays(1).toString(Qt::ISODate));
    // These conditions repeat the ones that built the where list, so that a name is bound exactly
    // when its placeholder is in the statement; a new filter needs both halves.
    if (!f.table.isEmpty())
        q.bindValue(QStringLiteral(":tbl"), f.table);
    if (!f.user.isEmpty())
        q.bindValue(QStringLiteral(":usr"), f.user);
    if (!f.documentNo.isEmpty()) {
        q.bindValue(QStringLiteral(":no"), f.documentNo);
        q.bindValue(QStringLiteral(":p1"), numberPattern(f.documentNo));
        q.bindValue(QStringLiteral(":p2"), numberPattern(f.documentNo));
    }
    return read(q, error);
}

QList<QPair<QString, QString>> tables()
{
    return {{QStringLiteral("invoice"), QStringLiteral("ใบจำหน่าย")},
            {QStringLiteral("invoice1"), QStringLiteral("รายการใบจำหน่าย")},
            {QStringLiteral("order0"), QStringLiteral("ใบนำเข้า")},
            {QStringLiteral("order1"), QStringLiteral("รายการใบนำเข้า")},
            {QStringLiteral("tmpord"), QStringLiteral("ใบสั่งซื้อ")},
            {QStringLiteral("tmpord1"), QStringLiteral("รายการใบสั่งซื้อ")},
            {QStringLiteral("quotation"), QStringLiteral("ใบเสนอราคา")},
            {QStringLiteral("quotation1"), QStringLiteral("รายการใบเสนอราคา")},
            {QStringLiteral("pay"), QStringLiteral("ตารางลูกหนี้")},
            {QStringLiteral("bill_note"), QStringLiteral("ใบแจ้งหนี้")},
            {QStringLiteral("bill_note1"), QStringLiteral("รายการใบแจ้งหนี้")},
            {QStringLiteral("bank_import"), QStringLiteral("แฟ้มการชำระเงินจากธนาคาร")},
            {QStringLiteral("bank_payment"), QStringLiteral("รายการชำระเงินจากธนาคาร")}};
}

QString tableCaption(const QString& table)
{
    for (const auto& [name, caption] : tables())
        if (name == table)
            return caption;
    // A table missing from tables() is shown under its own name.
    return table;
}

QString columnCaption(const QString& column)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("inv_no"), QStringLiteral("เลขใบสำคัญ")},
        {QStringLiteral("inv_date"), QStringLiteral("วันที่")},
        {QStringLiteral("inv_time"), QStringLiteral("เวลา")},
        {QStringLiteral("house_no"), QStringLiteral("บ้านเลขที่")},
        {QStringLiteral("cust_no"), QStringLiteral("รหัสลูกค้า")},
        {QStringLiteral("cust_name"), QStringLiteral("ลูกค้า")},
        {QStringLiteral("cust_disc"), QStringLiteral("ส่วนลดลูกค้า")},
        {QStringLiteral("sale_no"), QStringLiteral("รหัสพนักงาน")},
        {QStringLiteral("sale_name"), QStringLiteral("พนักงาน")},
        {QStringLiteral("auto"), QStringLiteral("ลำดับรายการ")},
        {QStringLiteral("pro_no"), QStringLiteral("รหัสสินค้า")},
        {QStringLiteral("pro_name"), QStringLiteral("รายการสินค้า")},
        {QStringLiteral("attrib"), QStringLiteral("รายละเอียด")},
        {QStringLiteral("pro_qty"), QStringLiteral("จำนวน")},
        {QStringLiteral("pro_unit"), QStringLiteral("หน่วยนับ")},
        {QStringLiteral("unit_price"), QStringLiteral("ราคาต่อหน่วย")},
        {QStringLiteral("discount"), QStringLiteral("ส่วนลด")},
        {QStringLiteral("price"), QStringLiteral("รวม")},
        {QStringLiteral("tax"), QStringLiteral("มูลค่าภาษี")},
        {QStringLiteral("total"), QStringLiteral("รวมสุทธิ")},
        {QStringLiteral("sum_total"), QStringLiteral("รวมทั้งสิ้น")},
        {QStringLiteral("land"), QStringLiteral("ขนาดพื้นที่/หน่วย")},
        {QStringLiteral("period"), QStringLiteral("ปี")},
        {QStringLiteral("amount"), QStringLiteral("เป็นเงิน")},
        {QStringLiteral("receipt_no"), QStringLiteral("เลขที่ใบเสร็จ")},
    };
    const auto found = captions.constFind(column);
    if (found != captions.cend())
        return *found;
    // The months of a debtor row, as the debtor view heads them.
    for (int k = 1; k <= 12; ++k) {
        // For example, m3_price reads "เดือน 3" and m3_pay "ชำระแล้ว เดือน 3".
        if (column == QStringLiteral("m%1_price").arg(k))
            return QStringLiteral("เดือน %1").arg(k);
        if (column == QStringLiteral("m%1_pay").arg(k))
            return QStringLiteral("ชำระแล้ว เดือน %1").arg(k);
    }
    // A column with no caption keeps its database name, so its change is never left out of the
    // text.
    return column;
}

QString actionCaption(const QString& action)
{
    if (action == QLatin1String("I"))
        return QStringLiteral("เพิ่ม");
    if (action == QLatin1String("D"))
        return QStringLiteral("ลบ");
    // Every code other than "I" and "D" is captioned as a change.
    return QStringLiteral("แก้ไข");
}

QString changeText(const Entry& entry)
{
    return changes(entry, QStringLiteral(" → "));
}

QStringList headings()
{
    return {QStringLiteral("วันที่ เวลา"), QStringLiteral("ผู้ใช้"),     QStringLiteral("เครื่อง"),    QStringLiteral("ข้อมูล"),
            QStringLiteral("รายการ"),   QStringLiteral("การแก้ไข"), QStringLiteral("ก่อน → หลัง")};
}

QStringList cells(const Entry& entry)
{
    return cellsWith(entry, QStringLiteral(" → "));
}

std::optional<QByteArray> csv(const QList<Entry>& entries, qsizetype* replaced)
{
    // The code page has no arrow: the file says "->".
    const auto line = [replaced](QByteArray& out, const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            QString field = fields.at(i);
            // Needed for the last heading, which has the arrow in it, and for stored texts that
            // contain one; changes() was already given "->".
            field.replace(QStringLiteral(" → "), QStringLiteral(" -> "));
            // A line break inside a text becomes a space, which keeps each entry on one line of
            // the file.
            field.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!AppendCsvQuoted(out, field, '"', replaced))
                return false;
        }
        out += "\r\n";
        return true;
    };
    QByteArray out;
    // One field that fails drops the whole file: the caller gets nullopt, never a partial one.
    if (!line(out, headings()))
        return std::nullopt;
    for (const Entry& e : entries)
        if (!line(out, cellsWith(e, QStringLiteral(" -> "))))
            return std::nullopt;
    return out;
}

} // namespace ChangeRecord
