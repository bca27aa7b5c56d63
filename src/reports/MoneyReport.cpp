/*
 * Builds the money reports over document headers and their lines, for income or expense, as a
 * grid, as totals or as a CSV file. A Filter decides the SQL text, and binds must supply exactly
 * the placeholders that text contains. runLines starts the line statement, which load stores row
 * by row, walk only adds up and writeCsv turns into text. The documents' discounts come from a
 * second statement, since they belong to the header and not to the lines. addLine does the adding
 * for both load and walk, so their totals follow the same rules.
 */
#include "reports/MoneyReport.h"

#include "common/Cp874.h"
#include "common/CsvExport.h"
#include "common/SortableDate.h"
#include "data/Sql.h"

#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <sqlite3.h>

#include <functional>

namespace MoneyReport {
namespace {

QString headerTable(Side side)
{
    return side == Side::Income ? QStringLiteral("invoice") : QStringLiteral("order0");
}

QString lineTable(Side side)
{
    return side == Side::Income ? QStringLiteral("invoice1") : QStringLiteral("order1");
}

// The kind digit of the flat-tax documents of the side (fifth character of the number).
QString kindDigit(Side side)
{
    return side == Side::Income ? QStringLiteral("1") : QStringLiteral("3");
}

// The period and kind of the header `alias`; the date expression is the one the header's index is built on.
QString periodOf(const QString& alias)
{
    // Both ends of the period are included. The caller's statement must use the given alias for
    // the header table, because the discount and line statements, and the subquery within the
    // latter, all take their condition from here.
    return SortableDate::sql(alias + QStringLiteral(".inv_date")) +
           QStringLiteral(" between :m_from and :m_to and substr(%1.inv_no, 5, 1) = :m_kind ").arg(alias);
}

QString periodWhere()
{
    return QStringLiteral(" where ") + periodOf(QStringLiteral("h"));
}

QString shareLine(const QString& alias)
{
    // addLine tests for the same 888 prefix when it counts shares, so the two must change
    // together.
    return QStringLiteral("substr(%1.pro_no, 1, 3) = '888'").arg(alias);
}

double number(const QSqlQuery& q, const QString& field)
{
    // A null gives 0 here, which is what a sum over no documents returns.
    return q.value(field).toDouble();
}

} // namespace

Side sideOf(const QString& reportMode)
{
    // Any mode other than "1", an empty one included, means expense.
    return reportMode == QStringLiteral("1") ? Side::Income : Side::Expense;
}

QString linesSql(const Filter& filter)
{
    return linesSelectSql(filter) + QStringLiteral(" order by ") + linesOrderSql(filter) + QLatin1Char(' ');
}

QString linesOrderSql(const Filter& filter)
{
    // load adds up each document over neighbouring rows, so an order must keep a document's lines
    // together. Both do: cust_no comes from the header and is the same for all lines of a
    // document, and auto then settles the sequence within it.
    return filter.screen == Screen::Shares ? QStringLiteral("h.cust_no, h.inv_no, l.auto")
                                           : QStringLiteral("h.inv_no, l.auto");
}

QList<std::pair<QString, QString>> gridColumns(Screen screen, Side side)
{
    QList<std::pair<QString, QString>> shown{{QStringLiteral("inv_no"), QStringLiteral("เลขใบสำคัญ")},
                                             {QStringLiteral("inv_date"), QStringLiteral("วันที่")}};
    // Expenses name the supplier and income names the house, but the share screen shows the house
    // on either side.
    if (side == Side::Expense && screen != Screen::Shares)
        shown.append({QStringLiteral("cust_no"), QStringLiteral("ผู้ขาย")});
    else
        shown.append({QStringLiteral("house_no"), QStringLiteral("บ้านเลขที่")});
    if (screen == Screen::ByStaff)
        shown.append({QStringLiteral("sale_name"), QStringLiteral("พนักงาน")});
    if (screen == Screen::Shares) {
        shown.append({QStringLiteral("cust_name"), QStringLiteral("ลูกค้า")});
        shown.append({QStringLiteral("pro_name"), QStringLiteral("รายการสินค้า")});
        shown.append({QStringLiteral("attrib"), QStringLiteral("รายละเอียด")});
        shown.append({QStringLiteral("pro_qty"), QStringLiteral("จำนวนหุ้น")});
        shown.append({QStringLiteral("amount"), QStringLiteral("เป็นเงิน")});
    } else {
        shown.append({QStringLiteral("pro_name"), QStringLiteral("รายการสินค้า")});
        shown.append({QStringLiteral("pro_qty"), QStringLiteral("จำนวน")});
        shown.append({QStringLiteral("amount"), QStringLiteral("เป็นเงิน")});
        shown.append({QStringLiteral("discount_1"), QStringLiteral("ลด%")});
        shown.append({QStringLiteral("total_1"), QStringLiteral("รวมสุทธิ")});
    }
    return shown;
}

QHash<QString, QString> columnHeadings(Screen screen, Side side)
{
    // Captions for the columns of the line select, including those the grid does not show.
    QHash<QString, QString> h{
        {QStringLiteral("inv_no"), QStringLiteral("เลขใบสำคัญ")},
        {QStringLiteral("inv_date"), QStringLiteral("วันที่")},
        {QStringLiteral("house_no"), QStringLiteral("บ้านเลขที่")},
        {QStringLiteral("cust_no"), side == Side::Expense ? QStringLiteral("ผู้ขาย") : QStringLiteral("รหัสลูกค้า")},
        {QStringLiteral("cust_disc"), QStringLiteral("ส่วนลดลูกค้า")},
        {QStringLiteral("sale_no"), QStringLiteral("รหัสพนักงาน")},
        {QStringLiteral("sale_name"), QStringLiteral("พนักงาน")},
        {QStringLiteral("inv_no_1"), QStringLiteral("เลขใบสำคัญของรายการ")},
        {QStringLiteral("auto"), QStringLiteral("ลำดับรายการ")},
        {QStringLiteral("pro_no"), QStringLiteral("รหัสสินค้า")},
        {QStringLiteral("pro_name"), QStringLiteral("รายการสินค้า")},
        {QStringLiteral("attrib"), QStringLiteral("รายละเอียด")},
        {QStringLiteral("pro_qty"), QStringLiteral("จำนวน")},
        {QStringLiteral("pro_unit"), QStringLiteral("หน่วยนับ")},
        {QStringLiteral("unit_price"), QStringLiteral("ราคาต่อหน่วย")},
        {QStringLiteral("amount"), QStringLiteral("เป็นเงิน")},
        {QStringLiteral("discount_1"), QStringLiteral("ลด%")},
        {QStringLiteral("price"), QStringLiteral("รวม")},
        {QStringLiteral("tax_1"), QStringLiteral("มูลค่าภาษี")},
        {QStringLiteral("total_1"), QStringLiteral("รวมสุทธิ")},
        {QStringLiteral("cust_name"), QStringLiteral("ลูกค้า")}};
    // insert replaces an existing entry, so the grid's captions win over the general ones: on the
    // share screen pro_qty changes from "จำนวน" to "จำนวนหุ้น".
    for (const auto& [field, caption] : gridColumns(screen, side))
        h.insert(field, caption);
    return h;
}

QString linesSelectSql(const Filter& filter)
{
    // Columns are later found by name, so each needs a name of its own; that is why the line's
    // inv_no is renamed inv_no_1. Money is rounded per line in the statement, so the totals add
    // the figures that are shown: two lines of 10.004 give 10.00 + 10.00 = 20.00, where the
    // unrounded sum would show 20.01.
    QString sql = QStringLiteral(
        " select h.inv_no, h.inv_date, h.house_no, h.cust_no, h.cust_disc, h.sale_no, h.sale_name,"
        " l.inv_no as inv_no_1, l.auto, l.pro_no, l.pro_name, l.attrib, l.pro_qty, l.pro_unit, l.unit_price,"
        " round(l.pro_qty * l.unit_price, 2) as amount, l.discount as discount_1, round(l.price, 2) as price,"
        " round(l.tax, 2) as tax_1, round(l.total, 2) as total_1");
    // The name in the customer register comes first; the one stored on the document stands in when
    // the house is not registered or has no name there.
    if (filter.screen == Screen::Shares)
        sql += QStringLiteral(", coalesce(c.cust_name, h.cust_name) as cust_name");
    sql += QStringLiteral(" from %1 h join %2 l on l.inv_no = h.inv_no ")
               .arg(headerTable(filter.side), lineTable(filter.side));
    // A left join, so that share lines of a house missing from the register stay in the report.
    if (filter.screen == Screen::Shares)
        sql += QStringLiteral(" left join customer c on c.house_no = h.house_no ");
    // The subquery added below repeats :m_from, :m_to and :m_kind. They are named placeholders, so
    // one bound value serves both places.
    sql += periodWhere();
    // The period's document numbers, as a sorted list read from the date index: the headers are then
    // walked by number and their lines by (inv_no, auto), so the lines come in the report's order without
    // sorting them.
    if (filter.screen != Screen::Shares)
        sql += QStringLiteral(" and h.inv_no in (select s.inv_no from %1 s where %2) ")
                   .arg(headerTable(filter.side), periodOf(QStringLiteral("s")));
    if (filter.screen == Screen::ByStaff && filter.onePerson)
        sql += QStringLiteral(" and h.sale_name = :m_sale_name ");
    if (filter.screen == Screen::Shares) {
        sql += QStringLiteral(" and ") + shareLine(QStringLiteral("l"));
        if (filter.oneHouse)
            sql += QStringLiteral(" and h.house_no = :m_house_no ");
    }
    return sql;
}

// Reads headers only, because a discount belongs to the whole document. Joined to the lines it
// would count once per line: a discount of 50 on a document with three lines would become 150. The
// staff and house conditions must stay equal to those in linesSelectSql, or the discount would
// cover other documents than the lines do.
QString discountSql(const Filter& filter)
{
    QString sql =
        QStringLiteral(" select sum(round(h.discount, 2)) as discount from %1 h ").arg(headerTable(filter.side));
    sql += periodWhere();
    if (filter.screen == Screen::ByStaff && filter.onePerson)
        sql += QStringLiteral(" and h.sale_name = :m_sale_name ");
    if (filter.screen == Screen::Shares) {
        if (filter.oneHouse)
            sql += QStringLiteral(" and h.house_no = :m_house_no ");
        // exists keeps a document with several share lines to a single row, where a join would
        // repeat its discount.
        sql += QStringLiteral(" and exists (select 1 from %1 s where s.inv_no = h.inv_no and %2) ")
                   .arg(lineTable(filter.side), shareLine(QStringLiteral("s")));
    }
    return sql;
}

// The conditions for :m_sale_name and :m_house_no repeat those under which the two statements
// include these placeholders, so a new condition has to be added in all three functions. Typed
// values are trimmed, and the dates go through SortableDate to match the expression in periodOf.
QVariantMap binds(const Filter& filter)
{
    QVariantMap out;
    out.insert(QStringLiteral(":m_from"), SortableDate::value(filter.from.trimmed()));
    out.insert(QStringLiteral(":m_to"), SortableDate::value(filter.to.trimmed()));
    out.insert(QStringLiteral(":m_kind"), kindDigit(filter.side));
    if (filter.screen == Screen::ByStaff && filter.onePerson)
        out.insert(QStringLiteral(":m_sale_name"), filter.staffName.trimmed());
    if (filter.screen == Screen::Shares && filter.oneHouse)
        out.insert(QStringLiteral(":m_house_no"), filter.houseNo.trimmed());
    return out;
}

void bind(QSqlQuery& q, const Filter& filter)
{
    const QVariantMap values = binds(filter);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(it.key(), it.value());
}

bool runLines(QSqlQuery& q, const Filter& filter, QString* error)
{
    // Forward-only has to be set before the statement runs. The rows are read once from first to
    // last, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    if (!Sql::prepare(q, linesSql(filter))) {
        Sql::logFailure(q, "report lines");
        if (error)
            *error = q.lastError().text();
        return false;
    }
    bind(q, filter);
    return Sql::exec(q, error, "report lines");
}

namespace {

bool readDiscount(QSqlDatabase& db, const Filter& filter, double* discount, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    Sql::prepare(q, discountSql(filter));
    bind(q, filter);
    if (!Sql::exec(q, error, "report discounts"))
        return false;
    *discount = q.next() ? number(q, QStringLiteral("discount")) : 0;
    return true;
}

// The positions of the columns the totals read, looked up once per statement rather than by name on
// every line.
struct Columns {
    // The names must stay in the line select. A missing one leaves -1, and load uses these
    // positions as plain array indexes.
    int net = -1, code = -1, tax = -1, qty = -1, amount = -1;
    explicit Columns(const QSqlRecord& r)
        : net(r.indexOf(QStringLiteral("total_1"))), code(r.indexOf(QStringLiteral("pro_no"))),
          tax(r.indexOf(QStringLiteral("tax_1"))), qty(r.indexOf(QStringLiteral("pro_qty"))),
          amount(r.indexOf(QStringLiteral("amount")))
    {
    }
};

// Adds one line, its values read by position through `at`.
template <typename At> void addLine(Totals& t, const At& at, const Columns& c, Side side)
{
    // Reading goes through `at`, so the same sums work on a query's current row and on cells
    // already stored. Nulls count as 0 or as an empty code.
    const double net = at(c.net).toDouble();
    const QString code = at(c.code).toString();
    const double qty = at(c.qty).toDouble();
    ++t.lines;
    t.sumNet += net;
    t.sumTax += at(c.tax).toDouble();
    t.sumQty += qty;
    t.sumAmount += at(c.amount).toDouble();
    // Fines are counted in money and on the income side only, while shares are counted in pieces
    // on both sides. Both are also part of the general sums above: a 999 line of 200.00 on an
    // invoice adds 200.00 to sumNet and to fines.
    if (side == Side::Income && code.startsWith(QStringLiteral("999")))
        t.fines += net;
    if (code.startsWith(QStringLiteral("888")))
        t.shares += qty;
}

// A value of the statement's current row as the QSQLITE driver reads it.
QVariant statementValue(sqlite3_stmt* stmt, int i)
{
    // SQLite types each value and not the column, so the type is asked for every cell. Text and
    // blobs are copied with their byte count, because the engine's pointers do not outlast the
    // next step.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        // A null that still has the type QString, so it converts to an empty text or to 0.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    }
}

// Walks the lines; keep is called with every row when given.
std::optional<Totals> walk(QSqlDatabase& db, const Filter& filter, QString* error,
                           const std::function<void(const QSqlQuery&)>& keep)
{
    QSqlQuery q(db);
    if (!runLines(q, filter, error))
        return std::nullopt;
    Totals t;
    // Positions are taken once the statement has run and before the first row is fetched.
    const Columns columns(q.record());
    while (q.next()) {
        addLine(
            t, [&q](int i) { return q.value(i); }, columns, filter.side);
        // keep gets the query itself, standing on the current row. It may read values but must not
        // move the query, or lines would be missed in the totals.
        if (keep)
            keep(q);
    }
    if (!readDiscount(db, filter, &t.discount, error))
        return std::nullopt;
    return t;
}

} // namespace

QVariant Rows::value(int row, const QString& field) const
{
    // An unknown field or a row out of range gives an empty value. All cells lie in one flat list,
    // row after row: with 23 columns, column 1 of row 2 is at 2 * 23 + 1 = 47.
    const auto it = m_column.constFind(field);
    if (it == m_column.cend() || row < 0 || row >= count())
        return {};
    return m_values.at(qsizetype(row) * m_width + *it);
}

void Rows::setFields(const QStringList& fields)
{
    m_column.clear();
    m_values.clear();
    // Each new name takes the current size as its position, so the order of fields is the order of
    // the cells. The names must be distinct: a repeated one would replace its entry and leave
    // m_width smaller than the number of cells load fills in.
    for (const QString& f : fields)
        m_column.insert(f, int(m_column.size()));
    // The document sums come after the statement's own columns, in the order in which load writes
    // them.
    for (const char* f : {"grp_qty", "grp_amount", "grp_net"})
        m_column.insert(QString::fromLatin1(f), int(m_column.size()));
    m_width = int(m_column.size());
}

// Adds a row of empty values and returns its first cell. The pointer holds only until the next
// call, since growing the list can move it.
QVariant* Rows::appendRow()
{
    m_values.resize(m_values.size() + m_width);
    return m_values.data() + m_values.size() - m_width;
}

// Reads all lines into memory, adding the totals on the way, then fetches the discounts and
// finally writes the document sums into each row. A failure at any stage returns nothing, so the
// caller gets no partly filled result.
std::optional<Result> load(QSqlDatabase& db, const Filter& filter, QString* error)
{
    QSqlQuery q(db);
    if (!runLines(q, filter, error))
        return std::nullopt;
    Result r;
    const QSqlRecord rec = q.record();
    const int columns = rec.count();
    QStringList fields;
    for (int i = 0; i < columns; ++i)
        fields << rec.fieldName(i);
    r.rows.setFields(fields);
    const Columns c(rec);
    const int docColumn = rec.indexOf(QStringLiteral("inv_no"));
    // On the file the rows are read from the engine's statement, each value made once into the row.
    if (q.next()) {
        // q.next() has already moved to the first row, so the loop below reads before it steps.
        // Without a SQLite statement, the values and the stepping come from q.
        sqlite3_stmt* stmt = sqliteStatementOf(q);
        int step = SQLITE_ROW;
        do {
            QVariant* cells = r.rows.appendRow();
            if (stmt) {
                for (int i = 0; i < columns; ++i)
                    cells[i] = statementValue(stmt, i);
            } else {
                for (int i = 0; i < columns; ++i)
                    cells[i] = q.value(i);
            }
            addLine(
                r.totals, [cells](int i) { return cells[i]; }, c, filter.side);
        } while (stmt ? (step = sqlite3_step(stmt)) == SQLITE_ROW : q.next());
        if (stmt) {
            markStatementRowsRead(q, stmt);
            // The steps were made directly on the engine's statement, so their error is asked from
            // the connection and not from q. Anything but SQLITE_DONE means that the rows ended
            // early.
            if (step != SQLITE_DONE) {
                if (error)
                    *error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
                return std::nullopt;
            }
        }
    }
    // next() returns false at the end of the rows and on a failure alike; the error tells them
    // apart.
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    if (!readDiscount(db, filter, &r.totals.discount, error))
        return std::nullopt;
    // Each row carries its document's sums, for the band after the document.
    const qsizetype lines = r.rows.size();
    // Takes one document per turn: the first inner loop finds its end and adds it up, the second
    // writes the sums to each of its rows. With lines of documents A, A, B the first turn covers
    // rows 0 and 1, the next starts at 2.
    for (qsizetype first = 0; first < lines;) {
        qsizetype end = first;
        double qty = 0, amount = 0, net = 0;
        const QString doc = r.rows.row(first)[docColumn].toString();
        for (; end < lines; ++end) {
            const QVariant* cells = r.rows.row(end);
            if (end > first && cells[docColumn].toString() != doc)
                break;
            qty += cells[c.qty].toDouble();
            amount += cells[c.amount].toDouble();
            net += cells[c.net].toDouble();
        }
        for (qsizetype i = first; i < end; ++i) {
            QVariant* cells = r.rows.row(i);
            // columns is the count of the statement's fields, so these three cells are grp_qty,
            // grp_amount and grp_net as setFields placed them.
            cells[columns] = qty;
            cells[columns + 1] = amount;
            cells[columns + 2] = net;
        }
        first = end;
    }
    return r;
}

std::optional<Totals> totals(QSqlDatabase& db, const Filter& filter, QString* error,
                             const std::function<void(const QSqlQuery&)>& each)
{
    // No line is stored here; a caller that wants them takes them through `each` as they pass.
    return walk(db, filter, error, each);
}

QString csvFileName(const Filter& filter)
{
    if (filter.screen == Screen::Shares)
        return QStringLiteral("Report_Share.csv");
    return filter.side == Side::Income ? QStringLiteral("Report_Sale.csv") : QStringLiteral("Report_Buy.csv");
}

QString csvDoneMessage(const Filter& filter)
{
    return QStringLiteral("Export ข้อมูล TO : ") + csvFileName(filter) + QStringLiteral(" เรียบร้อยแล้ว...");
}

QString csvLine(const QSqlQuery& q, const Filter& filter)
{
    // The fields must keep the order and number of the headings in writeCsv: 13 for shares, with
    // the customer's name and the product code, and 12 otherwise, with the staff name in their
    // place.
    QStringList names{QStringLiteral("inv_no"), QStringLiteral("inv_date"), QStringLiteral("house_no")};
    if (filter.screen == Screen::Shares)
        names << QStringLiteral("cust_name") << QStringLiteral("pro_no");
    else
        names << QStringLiteral("sale_name");
    names << QStringLiteral("pro_name") << QStringLiteral("pro_qty") << QStringLiteral("pro_unit")
          << QStringLiteral("amount") << QStringLiteral("discount_1") << QStringLiteral("price")
          << QStringLiteral("tax_1") << QStringLiteral("total_1");
    QString line;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            line += u',';
        line += csvQuoted(csvFieldText(q.value(names[i])), u'"');
    }
    return line;
}

bool writeCsv(QSqlDatabase& db, const Filter& filter, const QString& path, QString* error)
{
    const bool shares = filter.screen == Screen::Shares;
    QStringList head;
    head << (shares ? QStringLiteral("<Zentoro Brellix (Altavo) 4.02>") : QStringLiteral("<Zentoro Korvane 2.0>"));
    // The first four lines are fixed: two title lines, an empty one and the column headings.
    head << (shares
                 ? QStringLiteral("Report_Share ..")
                 : (filter.side == Side::Income ? QStringLiteral("Report_Sale ..") : QStringLiteral("Report_Buy ..")));
    head << QString();
    head << (shares ? QStringLiteral("ใบสำคัญ , วันที่ , บ้านเลขที่ , ชื่อลูกค้า , รหัสสินค้า , ชื่อสินค้า , จำนวน , "
                                     "หน่วยนับ , เป็นเงิน , ลด % , รวม , มูลค่าภาษี , รวมสุทธิ ")
                    : QStringLiteral("ใบสำคัญ , วันที่ , บ้านเลขที่ , พนักงาน , รายการสินค้า ,จำนวน , หน่วยนับ , "
                                     "เป็นเงิน , ลด % , รวม , มูลค่าภาษี , รวมสุทธิ "));
    QByteArray bytes;
    const auto append = [&bytes](const QString& line) {
        // Each line is encoded as it is added, so bytes holds the finished CP874 content and its
        // size can be compared with what was written.
        return AppendCp874(bytes, QString(line + QStringLiteral("\r\n")));
    };
    for (const QString& h : head)
        if (!append(h)) {
            if (error)
                *error = kMsgCsvNotSaved;
            return false;
        }
    QSqlQuery q(db);
    if (!runLines(q, filter, error))
        return false;
    while (q.next())
        append(csvLine(q, filter));
    // Two lines of a single space close the file.
    append(QStringLiteral(" "));
    append(QStringLiteral(" "));

    QSaveFile file(path);
    // The file is opened only after the statement has run and its text is complete, so a failing
    // query does not touch an earlier export. QSaveFile replaces that one at commit, which is
    // reached only when all the bytes were written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace MoneyReport
