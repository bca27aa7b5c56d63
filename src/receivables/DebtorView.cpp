#include "receivables/DebtorView.h"

#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "data/ChangeLog.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace DebtorView {
namespace {

QString months(const QString& pattern, const QString& joiner)
{
    QStringList parts;
    for (int k = 1; k <= 12; ++k)
        parts << pattern.arg(k);
    return parts.join(joiner);
}

QString whereSql(const Filter& f)
{
    QStringList conditions;
    switch (f.pay) {
    case PayFilter::OwesAll:
        conditions << months(QStringLiteral("m%1_price < 0"), QStringLiteral(" and "));
        break;
    case PayFilter::OwesSome:
        conditions << QStringLiteral("(") + months(QStringLiteral("m%1_price < 0"), QStringLiteral(" or ")) +
                          QStringLiteral(")");
        break;
    case PayFilter::PaidAll:
        conditions << months(QStringLiteral("m%1_price > 0"), QStringLiteral(" and "));
        break;
    case PayFilter::All:
        break;
    }
    if (f.oneYear)
        conditions << QStringLiteral("period = :m_period");
    if (f.oneHouse)
        conditions << QStringLiteral("house_no = :m_house_no");
    return conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

void bindFilter(QSqlQuery& q, const Filter& f)
{
    if (f.oneYear)
        q.bindValue(QStringLiteral(":m_period"), f.year);
    if (f.oneHouse)
        q.bindValue(QStringLiteral(":m_house_no"), f.house);
}

// A money amount as the panel and the report show it; -0 shows as 0.00.
QString money(double v)
{
    return FormatNumber(v, NumberMask::GridMoney);
}

QString shortest(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString headingLines(const DebtorTable::Row& row)
{
    return QStringLiteral("บ้านเลขที่  ") + row.house_no + QLatin1Char('\n') + QStringLiteral("ปี่ พ.ศ.  ") + row.period +
           QStringLiteral("     พื้นที่  ") + shortest(row.land) + QLatin1Char('\n') + QLatin1Char('\n');
}

const char* const kAbbreviations[12] = {"มค", "กพ", "มีค", "เมย", "พค", "มิย", "กค", "สค", "กย", "ตค", "พย", "ธค"};

} // namespace

QString selectSql(const Filter& f)
{
    // The months at satang (round(x, 2), as RoundMoney), also in a row stored before amounts were: the
    // sum is the sum of the months shown.
    const QString negatives =
        months(QStringLiteral("(case when m%1_price < 0 then round(m%1_price, 2) else 0 end)"), QStringLiteral(" + "));
    return QStringLiteral(" select house_no, period, land, per_unit, ") +
           months(QStringLiteral("m%1_pay"), QStringLiteral(", ")) + QStringLiteral(", ") +
           months(QStringLiteral("round(m%1_price, 2) as m%1_price"), QStringLiteral(", ")) +
           QStringLiteral(", nullif(") + negatives + QStringLiteral(", 0) as sum from pay") + whereSql(f);
}

QString orderSql(const Filter& f)
{
    return f.order == Order::House ? QStringLiteral("house_no, period") : QStringLiteral("period, house_no");
}

QVariantMap binds(const Filter& f)
{
    QVariantMap out;
    if (f.oneYear)
        out.insert(QStringLiteral(":m_period"), f.year);
    if (f.oneHouse)
        out.insert(QStringLiteral(":m_house_no"), f.house);
    return out;
}

QString querySql(const Filter& f)
{
    return selectSql(f) + QStringLiteral(" order by ") + orderSql(f) + QLatin1Char(' ');
}

bool prepare(QSqlQuery& q, const Filter& f)
{
    if (!q.prepare(querySql(f)))
        return false;
    bindFilter(q, f);
    return true;
}

qint64 count(QSqlDatabase& db, const Filter& f)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select count(*) from pay") + whereSql(f));
    bindFilter(q, f);
    if (!Sql::exec(q, nullptr, "debtor view: count rows") || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QHash<QString, QString> columnHeadings()
{
    QHash<QString, QString> h{{QStringLiteral("house_no"), QStringLiteral("บ้านเลขที่")},
                              {QStringLiteral("period"), QStringLiteral("ปี พ.ศ.")},
                              {QStringLiteral("land"), QStringLiteral("พื้นที่")},
                              {QStringLiteral("per_unit"), QStringLiteral("หน่วยละ")},
                              {QStringLiteral("sum"), QStringLiteral("รวม")}};
    for (int k = 1; k <= 12; ++k) {
        h.insert(QStringLiteral("m%1_price").arg(k), QStringLiteral("เดือน %1").arg(k));
        h.insert(QStringLiteral("m%1_pay").arg(k), QStringLiteral("ชำระแล้ว เดือน %1").arg(k));
    }
    return h;
}

QStringList houseChoices(QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select distinct house_no from pay order by house_no "));
    if (Sql::exec(q, nullptr, "debtor view: house list"))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

QString monthAbbreviation(int k)
{
    return k >= 1 && k <= 12 ? QString::fromUtf8(kAbbreviations[k - 1]) : QString();
}

QString detailMonthText(int k)
{
    return QStringLiteral("ค่าส่วนกลาง เดือน : ") + monthAbbreviation(k) +
           (k == 4 ? QStringLiteral(". ") : QStringLiteral(".  "));
}

QString billingMonthText(int k)
{
    return QStringLiteral("ค่าส่วนกลาง เดือน : ") + monthAbbreviation(k) + QStringLiteral(".  ");
}

Detail detail(const DebtorTable::Row& row)
{
    Detail d;
    d.text = headingLines(row);
    for (int k = 1; k <= 12; ++k) {
        const double amount = row.price[size_t(k - 1)];
        if (amount > 0)
            continue;
        d.text += detailMonthText(k) + money(amount) + QLatin1Char('\n');
        d.total += amount;
    }
    d.total = RoundMoney(d.total); // a sum of satang amounts, without the remainders of the additions
    d.text += QStringLiteral("รวม  ") + money(d.total);
    return d;
}

bool owes(const DebtorTable::Row& row)
{
    for (double amount : row.price)
        if (amount < 0)
            return true;
    return false;
}

QString noteNumber(const QString& period, int month, const QString& houseNo)
{
    return QStringLiteral("IV") + period + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + houseNo;
}

InputCheck checkInputs(const QString& monthText, bool fineTicked, const QString& fineText, Inputs* out)
{
    bool ok = false;
    const int month = monthText.trimmed().toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return InputCheck::BadMonth;
    Inputs in;
    in.month = month;
    if (fineTicked) {
        const std::optional<double> fine = ParseNumber(fineText);
        if (!fine)
            return InputCheck::BadFine;
        if (*fine < 0)
            return InputCheck::NegativeFine;
        in.fine = RoundMoney(*fine); // at satang, as every money figure is stored; -0 typed is 0
    }
    if (out)
        *out = in;
    return InputCheck::Ok;
}

BillingNote buildNote(const DebtorTable::Row& row, const Inputs& inputs, const QDate& today)
{
    BillingNote n;
    n.invNo = noteNumber(row.period, inputs.month, row.house_no);
    n.invDate = FormatThaiDate(today);
    n.houseNo = row.house_no;
    n.total = detail(row).total;
    n.panelText = headingLines(row);
    if (owes(row)) {
        for (int k = 1; k <= std::min(inputs.month, 12); ++k) {
            const double amount = row.price[size_t(k - 1)];
            if (amount > 0)
                continue;
            n.panelText += billingMonthText(k) + money(amount) + QLatin1Char('\n');
            n.billingTotal += amount;
            // The line holds what is owed as a positive amount; a month of nothing owed is 0, not -0.
            n.lines.append(
                {QStringLiteral("01"),
                 QStringLiteral("ค่าส่วนกลาง เดือน : ") + monthAbbreviation(k) + QStringLiteral("./") + row.period,
                 row.land, row.per_unit, -amount + 0.0});
        }
        if (inputs.fine) {
            n.billingTotal -= *inputs.fine;
            n.lines.append({QStringLiteral("999"), QStringLiteral("ค่าปรับชำระล่าช้า"), 1, 1, *inputs.fine});
        }
    }
    n.billingTotal = RoundMoney(n.billingTotal);
    n.panelText += QStringLiteral("รวม  ") + money(n.billingTotal);
    return n;
}

bool writeNote(QSqlDatabase& db, const BillingNote& note, QString* error,
               const std::function<void(QSqlDatabase&)>& beforeCommit)
{
    Transaction t(db);
    if (!t.isActive()) {
        if (error)
            *error = t.lastError();
        return false;
    }
    // The note the run replaces and the one it writes are both kept in the change record.
    const QString header = QStringLiteral("bill_note");
    const QString lines = QStringLiteral("bill_note1");
    const QStringList headerKey{QStringLiteral("inv_no")};
    const QStringList lineKey{QStringLiteral("auto")};
    if (!ChangeLog::recordRows(db, header, headerKey, QStringLiteral("1 = 1"), {}, ChangeLog::Rows::Deleting, error) ||
        !ChangeLog::recordRows(db, lines, lineKey, QStringLiteral("1 = 1"), {}, ChangeLog::Rows::Deleting, error))
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("delete from bill_note "));
    if (!Sql::exec(q, error, "billing note: empty bill_note"))
        return false;
    q.prepare(QStringLiteral("delete from bill_note1 "));
    if (!Sql::exec(q, error, "billing note: empty bill_note1"))
        return false;
    q.prepare(QStringLiteral(" insert into bill_note"
                             " (inv_no,inv_date,house_no,"
                             " total ) "
                             " values "
                             " (:pinv_no,:pinv_date,:phouse_no,"
                             " :ptotal ) "));
    q.bindValue(QStringLiteral(":pinv_no"), note.invNo);
    q.bindValue(QStringLiteral(":pinv_date"), note.invDate);
    q.bindValue(QStringLiteral(":phouse_no"), note.houseNo);
    q.bindValue(QStringLiteral(":ptotal"), note.total + 0.0);
    if (!Sql::exec(q, error, "billing note: header"))
        return false;
    q.prepare(QStringLiteral(" insert into bill_note1"
                             " (inv_no,pro_no,pro_name,pro_qty,pro_unit,unit_price,attrib,"
                             " price ) "
                             " values "
                             " (:pinv_no,:ppro_no,:ppro_name,:ppro_qty,:ppro_unit,:punit_price,:pattrib,"
                             " :pprice ) "));
    for (const NoteLine& l : note.lines) {
        q.bindValue(QStringLiteral(":pinv_no"), note.invNo);
        q.bindValue(QStringLiteral(":ppro_no"), l.proNo);
        q.bindValue(QStringLiteral(":ppro_name"), l.proName);
        q.bindValue(QStringLiteral(":ppro_qty"), l.qty);
        q.bindValue(QStringLiteral(":ppro_unit"), QStringLiteral("ต.ร.ว."));
        q.bindValue(QStringLiteral(":punit_price"), l.unitPrice);
        q.bindValue(QStringLiteral(":pattrib"), QString(QLatin1String("")));
        q.bindValue(QStringLiteral(":pprice"), l.price);
        if (!Sql::exec(q, error, "billing note: line"))
            return false;
    }
    const QVariantMap written{{QStringLiteral(":r_no"), note.invNo}};
    if (!ChangeLog::recordRows(db, header, headerKey, QStringLiteral("inv_no = :r_no"), written,
                               ChangeLog::Rows::Inserted, error) ||
        !ChangeLog::recordRows(db, lines, lineKey, QStringLiteral("inv_no = :r_no"), written, ChangeLog::Rows::Inserted,
                               error))
        return false;
    if (beforeCommit)
        beforeCommit(db);
    if (!t.commit()) {
        if (error)
            *error = t.lastError();
        return false;
    }
    return true;
}

QString noteHeaderSql()
{
    return QStringLiteral(" select * from bill_note where inv_no = :m_inv_no ");
}

QString noteLinesSql()
{
    return QStringLiteral(" select * from bill_note1 where inv_no = :m_inv_no order by auto ");
}

std::shared_ptr<Report> listReport(QSqlQuery& q, QString* error)
{
    using namespace PrintoutSupport;
    if (!run(q, error))
        return nullptr;
    const ReportRowList rows(rowsOf(q));

    ReportDefinition def;
    def.title = QStringLiteral("รายงานลูกหนี้");
    def.page.paperMm = PageSetup::letter();
    def.page.marginsMm = QMarginsF(6, 10, 7, 10);
    const double width = def.page.bandArea().width(); // 202.9 mm
    const ReportFont body = formFont(ReportFont::pixelsToPoints(13));
    const ReportFont head = body.withBold();
    const double h = 4.5;

    // Columns: house, year, land, rate, twelve months, sum.
    struct Col {
        QString caption;
        QString field;
        double widthMm;
        QString mask;
    };
    QList<Col> cols{{QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 12, {}},
                    {QStringLiteral("พ.ศ."), QStringLiteral("period"), 8, {}},
                    {QStringLiteral("พื้นที่"), QStringLiteral("land"), 7, {}},
                    {QStringLiteral("หน่วยละ"), QStringLiteral("per_unit"), 10, QStringLiteral("###,###,##0.00")}};
    for (int k = 1; k <= 12; ++k)
        cols.append({QStringLiteral("เดือน %1").arg(k), QStringLiteral("m%1_price").arg(k), 12.3,
                     QStringLiteral("###,###,##0.00")});
    cols.append(
        {QStringLiteral("รวม"), QStringLiteral("sum"), width - 37 - 12 * 12.3, QStringLiteral("###,###,##0.00")});

    ReportBand& header = def.addBand(BandKind::PageHeader, 17, QStringLiteral("PageHeader"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 8), def.title,
                                      formFont(ReportFont::pixelsToPoints(20), true), Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 10, width, 0, 0.3);
    ReportBand& detailBand = def.addBand(BandKind::Detail, h + 0.5, QStringLiteral("Detail"));
    double x = 0;
    for (const Col& c : cols) {
        const Qt::Alignment align = c.field == QLatin1String("house_no") || c.field == QLatin1String("period")
                                        ? Qt::AlignLeft | Qt::AlignTop
                                        : Qt::AlignRight | Qt::AlignTop;
        header.items << fitted(ReportItem::label(QStringLiteral("Head_") + c.field, QRectF(x, 11, c.widthMm - 0.5, h),
                                                 c.caption, head, align));
        detailBand.items << fitted(
            ReportItem::data(c.field, QRectF(x, 0, c.widthMm - 0.5, h), c.field, body, align, c.mask));
        x += c.widthMm;
    }
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 16, width, 0, 0.3);

    ReportBand& footer = def.addBand(BandKind::PageFooter, 8, QStringLiteral("PageFooter"));
    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 1, width, 0, 0.2);
    footer.items << ReportItem::label(QStringLiteral("Note"), QRectF(0, 2, 100, h),
                                      QStringLiteral("เครื่องหมาย -  หมายถึง ค้างชำระ"), body);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 30, 2, 30, h),
                                            SystemValue::PageNumber, body, QStringLiteral("หน้า "),
                                            Qt::AlignRight | Qt::AlignTop);
    return def.layOut(rows, error);
}

} // namespace DebtorView
