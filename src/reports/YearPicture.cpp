/*
 * Collects the figures of one year and lays them out on a single landscape page. load() runs the
 * income report for each month and for the whole year, then sums the owed fees from the pay table;
 * it returns either complete figures or nothing. layOut() places finished chart pictures and text
 * at fixed millimetre positions. The chart code uses shownServices() and chartSizeMm() as well, so
 * the pie and the list show the same services and the pictures fit their frames.
 */
#include "reports/YearPicture.h"

#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "data/Sql.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

using namespace PrintoutSupport;

namespace YearPicture {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Index 0 is January.
const QStringList& monthNames()
{
    static const QStringList names{QStringLiteral("ม.ค."),  QStringLiteral("ก.พ."), QStringLiteral("มี.ค."),
                                   QStringLiteral("เม.ย."), QStringLiteral("พ.ค."), QStringLiteral("มิ.ย."),
                                   QStringLiteral("ก.ค."),  QStringLiteral("ส.ค."), QStringLiteral("ก.ย."),
                                   QStringLiteral("ต.ค."),  QStringLiteral("พ.ย."), QStringLiteral("ธ.ค.")};
    return names;
}

namespace {

// The filter takes its dates as text, so both go through FormatThaiDate(). Fields not set here
// keep the defaults of MoneyReport::Filter.
MoneyReport::Filter incomeFilter(const QDate& from, const QDate& to)
{
    MoneyReport::Filter f;
    f.screen = MoneyReport::Screen::IncomeExpense;
    f.side = MoneyReport::Side::Income;
    f.from = FormatThaiDate(from);
    f.to = FormatThaiDate(to);
    return f;
}

// Reads all twelve months with one statement that returns a single row. The year is the Buddhist
// one, as load() passes it, not the converted year used for the income dates.
bool loadOwed(QSqlDatabase& db, int year, Figures* out, QString* error)
{
    QStringList sums;
    // arg() replaces every %1, so m = 3 reads m3_price and names the column owed3. Amounts below
    // zero count as owed, and their sign is turned. Rows of -500, 200 and -150.25 give 650.25: the
    // 200 of one row does not reduce what others owe.
    for (int m = 1; m <= 12; ++m)
        sums << QStringLiteral("sum(case when m%1_price < 0 then -round(m%1_price, 2) else 0 end) as owed%1").arg(m);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select ") + sums.join(QStringLiteral(", ")) +
              QStringLiteral(" from pay where period = :m_period "));
    q.bindValue(QStringLiteral(":m_period"), QString::number(year));
    if (!Sql::exec(q, error, "owed common fee by month"))
        return false;
    const bool row = q.next();
    out->owedTotal = 0;
    for (int m = 0; m < 12; ++m) {
        out->owed[static_cast<size_t>(m)] = row ? q.value(m).toDouble() : 0;
        out->owedTotal += out->owed[static_cast<size_t>(m)];
    }
    return true;
}

} // namespace

std::optional<Figures> load(QSqlDatabase& db, int buddhistYear, QString* error)
{
    Figures f;
    f.year = buddhistYear;
    // QDate needs the common era: 2567 becomes 2024.
    const int ce = buddhistYear - 543;
    for (int m = 1; m <= 12; ++m) {
        // The last day is found by going to the first of the next month and one day back, which
        // gives 29 February in 2024 and 28 February in 2023.
        const QDate first(ce, m, 1);
        const std::optional<MoneyReport::Totals> t =
            MoneyReport::totals(db, incomeFilter(first, first.addMonths(1).addDays(-1)), error);
        if (!t)
            return std::nullopt;
        f.months[static_cast<size_t>(m - 1)] = *t;
    }
    // The year's lines are summed by service as they stream past, not kept.
    QHash<QString, qsizetype> at;
    // The callback gets each line of the year's report. The hash holds the position of each code
    // in f.services, and -1 means the code is new. Lines A 100, B 50, A 30 give A 130 and B 50;
    // the name is taken from the first line of a code.
    const std::optional<MoneyReport::Totals> year =
        MoneyReport::totals(db, incomeFilter(QDate(ce, 1, 1), QDate(ce, 12, 31)), error, [&](const QSqlQuery& q) {
            const QString code = q.value(QStringLiteral("pro_no")).toString();
            qsizetype i = at.value(code, -1);
            if (i < 0) {
                i = f.services.size();
                at.insert(code, i);
                f.services.append({code, q.value(QStringLiteral("pro_name")).toString(), 0});
            }
            f.services[i].net += q.value(QStringLiteral("total_1")).toDouble();
        });
    if (!year)
        return std::nullopt;
    f.yearTotals = *year;
    // Must wait until all lines are summed, because sorting moves the entries and the positions in
    // the hash no longer fit. Services with equal nets keep the order in which they were first
    // met.
    std::stable_sort(f.services.begin(), f.services.end(),
                     [](const Service& a, const Service& b) { return a.net > b.net; });
    if (!loadOwed(db, buddhistYear, &f, error))
        return std::nullopt;
    return f;
}

// Returns at most nine entries. With eleven services the first eight stay as they are and the last
// three become one entry. That entry has an empty code, by which layOut() knows to print the name
// alone. The list must already be sorted, as load() leaves it.
QList<Service> shownServices(const Figures& f)
{
    QList<Service> out = f.services.mid(0, kServicesShown);
    if (f.services.size() > kServicesShown) {
        Service rest{QString(), QStringLiteral("อื่น ๆ"), 0};
        for (qsizetype i = kServicesShown; i < f.services.size(); ++i)
            rest.net += f.services[i].net;
        out.append(rest);
    }
    return out;
}

namespace {
// Two charts side by side take 276 of the 277 mm between the margins, leaving a gap of 1 mm.
constexpr double kChartW = 138;
}

// The heights go with the fixed positions in layOut(): the upper charts run from 17 to 93 mm, the
// owed chart from 95 to 157 mm, and the month table starts at 160 mm. A change here needs a change
// there.
QSizeF chartSizeMm(int which)
{
    return which == 2 ? QSizeF(kChartW, 62) : QSizeF(kChartW, 76);
}

std::shared_ptr<Report> layOut(const Figures& f, const Charts& charts, const QString& office, const QDateTime& printed,
                               QString* error)
{
    ReportDefinition def;
    def.title = QStringLiteral("ภาพรวมประจำปี %1").arg(f.year);
    def.page.paperMm = PageSetup::a4();
    def.page.landscape = true;
    def.page.marginsMm = QMarginsF(10, 8, 10, 8);
    def.printDate = printed.date();
    const double width = def.page.bandArea().width(); // 277 mm
    const QString money = QStringLiteral("##,###,##0.00");
    const ReportFont body = formFont(13);
    const ReportFont head = formFont(13, true);
    const ReportFont small = formFont(12);

    // One band fills the whole printable area, 194 mm high, and holds every item, so all positions
    // below count from its top left corner.
    ReportBand& page = def.addBand(BandKind::Title, def.page.bandArea().height(), QStringLiteral("Page"));
    auto& items = page.items;
    items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 10), def.title, formFont(22, true),
                               Qt::AlignHCenter | Qt::AlignTop);
    items << fitted(ReportItem::label(QStringLiteral("Office"), QRectF(0, 9, width * 0.6, 7), office, body));
    items << ReportItem::label(QStringLiteral("Printed"), QRectF(width * 0.6, 9, width * 0.4, 7),
                               QStringLiteral("วันที่พิมพ์ ") + FormatThaiDate(printed.date()), body,
                               Qt::AlignRight | Qt::AlignTop);

    const double col2 = width - kChartW;
    const QSizeF s0 = chartSizeMm(0), s1 = chartSizeMm(1), s2 = chartSizeMm(2);
    items << ReportItem::picture(QStringLiteral("ChartIncomeByMonth"), QRectF(QPointF(0, 17), s0),
                                 charts.incomeByMonth);
    items << ReportItem::picture(QStringLiteral("ChartIncomeByService"), QRectF(QPointF(col2, 17), s1),
                                 charts.incomeByService);
    items << ReportItem::picture(QStringLiteral("ChartOwedByMonth"), QRectF(QPointF(0, 95), s2), charts.owedByMonth);

    // The services with their figures beside the owed chart.
    double y = 96;
    items << ReportItem::label(QStringLiteral("ServiceHead"), QRectF(col2, y, 90, 6), QStringLiteral("รายรับตามบริการ"),
                               head);
    items << ReportItem::label(QStringLiteral("ServiceHeadNet"), QRectF(col2 + 92, y, kChartW - 92, 6),
                               QStringLiteral("รวมสุทธิ (บาท)"), head, Qt::AlignRight | Qt::AlignTop);
    y += 6.5;
    items << ReportItem::rule(QStringLiteral("ServiceRule"), col2, y, kChartW, 0, 0.2);
    const QList<Service> shown = shownServices(f);
    // Each row moves y down by 5.5 mm from 102.5 mm. Nine rows end at 152 mm and the sum line
    // below them at 158.5 mm, just above the month table at 160 mm. A larger kServicesShown would
    // run into that table.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString text =
            shown[i].code.isEmpty() ? shown[i].name : shown[i].code + QStringLiteral(" ") + shown[i].name;
        items << fitted(
            ReportItem::label(QStringLiteral("Service%1").arg(i), QRectF(col2, y + 0.5, 90, 5.5), text, body));
        items << ReportItem::label(QStringLiteral("ServiceNet%1").arg(i), QRectF(col2 + 92, y + 0.5, kChartW - 92, 5.5),
                                   FormatMask(shown[i].net, money), body, Qt::AlignRight | Qt::AlignTop);
        y += 5.5;
    }
    items << ReportItem::rule(QStringLiteral("ServiceSumRule"), col2, y + 0.5, kChartW, 0, 0.2);
    items << ReportItem::label(QStringLiteral("ServiceSum"), QRectF(col2, y + 1, 90, 5.5), QStringLiteral("รวมรายการ"),
                               head);
    // The sum comes from the report's own totals, not from adding up the rows above.
    items << ReportItem::label(QStringLiteral("ServiceSumNet"), QRectF(col2 + 92, y + 1, kChartW - 92, 5.5),
                               FormatMask(f.yearTotals.sumNet, money), head, Qt::AlignRight | Qt::AlignTop);

    // Month by month: income (the report's net total) and owed common fee, with the year's sums.
    const double top = 160;
    const double capW = 23;
    // Thirteen columns, twelve months and the year, share what the caption leaves: (277 - 23) / 13
    // is about 19.5 mm. The labels are 1 mm narrower so that neighbouring amounts do not touch.
    const double cell = (width - capW) / 13.0;
    items << ReportItem::rule(QStringLiteral("MonthRuleTop"), 0, top, width, 0, 0.3);
    items << ReportItem::label(QStringLiteral("MonthCaption"), QRectF(0, top + 0.5, capW, 5.5), QStringLiteral("เดือน"),
                               head);
    items << ReportItem::label(QStringLiteral("IncomeCaption"), QRectF(0, top + 6.5, capW, 5.5),
                               QStringLiteral("รายรับสุทธิ"), head);
    items << ReportItem::label(QStringLiteral("OwedCaption"), QRectF(0, top + 12.5, capW, 5.5),
                               QStringLiteral("ค่าส่วนกลางค้าง"), head);
    // Step 12 is the year column and must not index the twelve-element arrays. Its income comes
    // from the separate run over the whole year, while its owed amount is the sum made in
    // loadOwed().
    for (int m = 0; m <= 12; ++m) {
        const double x = capW + cell * m;
        const bool sum = m == 12;
        const QString label = sum ? QStringLiteral("ทั้งปี") : monthNames().at(m);
        const double income = sum ? f.yearTotals.net() : f.months[static_cast<size_t>(m)].net();
        const double owed = sum ? f.owedTotal : f.owed[static_cast<size_t>(m)];
        items << ReportItem::label(QStringLiteral("Month%1").arg(m + 1), QRectF(x, top + 0.5, cell - 1, 5.5), label,
                                   head, Qt::AlignRight | Qt::AlignTop);
        items << fitted(ReportItem::label(QStringLiteral("Income%1").arg(m + 1), QRectF(x, top + 6.5, cell - 1, 5.5),
                                          FormatMask(income, money), sum ? head : small,
                                          Qt::AlignRight | Qt::AlignTop));
        items << fitted(ReportItem::label(QStringLiteral("Owed%1").arg(m + 1), QRectF(x, top + 12.5, cell - 1, 5.5),
                                          FormatMask(owed, money), sum ? head : small, Qt::AlignRight | Qt::AlignTop));
    }
    items << ReportItem::rule(QStringLiteral("MonthRuleBottom"), 0, top + 18.5, width, 0, 0.3);
    // Explains why two income sums on the page can differ: the service list ends with the sum
    // before the discount, and the month table shows the net after it. The first arg() call fills
    // %1 and %2 together, the second one fills %3.
    items << fitted(ReportItem::label(
        QStringLiteral("Note"), QRectF(0, top + 19.5, width, 6),
        QStringLiteral("รายรับสุทธิ = รวมรายการ %1 หัก ส่วนลดรวม %2 ตามรายงานรายรับ ;  ค่าส่วนกลางค้าง ตามตารางลูกหนี้ ปี %3")
            .arg(FormatMask(f.yearTotals.sumNet, money), FormatMask(f.yearTotals.discount, money))
            .arg(f.year),
        small));
    return def.layOut(error);
}

} // namespace YearPicture
