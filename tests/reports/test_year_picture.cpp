#include "../printing/PrintTestUtil.h"
#include "ReportsFixture.h"
#include "TestMain.h"
#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "reports/MoneyReport.h"
#include "reports/YearCharts.h"

#include "reports/YearPicture.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The picture of the year: its figures are the income report's own totals, month by month and for the
// year, and the owed common fee of the debtor table; its page shows them beside the charts.
class TestYearPicture final : public QObject {
    Q_OBJECT
private slots:
    void figuresEqualReport();
    void pageShowsFigures();
    void axisNumbersGrouped();
};

namespace {
void owedRow(QSqlDatabase& db, const QString& house, const QString& year, const QList<double>& months)
{
    QString cols = QStringLiteral("house_no, period, land, per_unit");
    QString vals = QStringLiteral("'%1', '%2', 50, 10").arg(house, year);
    for (int k = 1; k <= 12; ++k) {
        cols += QStringLiteral(", m%1_pay, m%1_price").arg(k);
        vals += QStringLiteral(", 0, %1").arg(k <= months.size() ? months[k - 1] : 0.0);
    }
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO pay (%1) VALUES (%2)").arg(cols, vals)));
}

MoneyReport::Totals reportOf(QSqlDatabase& db, const QDate& from, const QDate& to)
{
    MoneyReport::Filter f;
    f.side = MoneyReport::Side::Income;
    f.from = FormatThaiDate(from);
    f.to = FormatThaiDate(to);
    QString error;
    return MoneyReport::totals(db, f, &error).value_or(MoneyReport::Totals{});
}

// The worked estate and the debtor table of 2567: January and March owed, February paid.
void owedEstate(QSqlDatabase& db)
{
    owedRow(db, QStringLiteral("10/1"), QStringLiteral("2567"), {-500, 500, -500});
    owedRow(db, QStringLiteral("10/2"), QStringLiteral("2567"), {-625, -625, 625, -625});
    owedRow(db, QStringLiteral("10/1"), QStringLiteral("2566"), {-500, -500}); // another year
}
} // namespace

void TestYearPicture::figuresEqualReport()
{
    ReportsOffice o;
    owedEstate(o.f.db());
    QString error;
    const std::optional<YearPicture::Figures> f = YearPicture::load(o.f.db(), 2567, &error);
    QVERIFY2(f, qPrintable(error));
    double months = 0;
    for (int m = 1; m <= 12; ++m) {
        const QDate first(2024, m, 1);
        const MoneyReport::Totals r = reportOf(o.f.db(), first, first.addMonths(1).addDays(-1));
        QCOMPARE(f->months[static_cast<size_t>(m - 1)].net(), r.net());
        QCOMPARE(f->months[static_cast<size_t>(m - 1)].discount, r.discount);
        months += r.net();
    }
    // January: the documents of 01/01 and 15/01 (600 + 200 less the discount of 10).
    QCOMPARE(f->months[0].net(), 790.0);
    QCOMPARE(f->months[1].net(), 500.0);
    QCOMPARE(f->months[11].net(), 500.0);
    const MoneyReport::Totals year = reportOf(o.f.db(), QDate(2024, 1, 1), QDate(2024, 12, 31));
    QCOMPARE(f->yearTotals.net(), year.net());
    QCOMPARE(f->yearTotals.net(), months);
    QCOMPARE(f->yearTotals.net(), 1790.0);
    // Services add up to the year's line nets, largest first.
    double services = 0;
    for (const YearPicture::Service& s : f->services)
        services += s.net;
    QCOMPARE(services, year.sumNet);
    QCOMPARE(f->services.first().code, QStringLiteral("01"));
    QCOMPARE(f->services.first().net, 1000.0);
    // Owed: the negative months of 2567 only.
    QCOMPARE(f->owed[0], 1125.0);
    QCOMPARE(f->owed[1], 625.0);
    QCOMPARE(f->owed[2], 500.0);
    QCOMPARE(f->owed[3], 625.0);
    QCOMPARE(f->owed[4], 0.0);
    QCOMPARE(f->owedTotal, 2875.0);
}

void TestYearPicture::pageShowsFigures()
{
    ReportsOffice o;
    owedEstate(o.f.db());
    QString error;
    const std::shared_ptr<Report> report = YearCharts::build(o.f.db(), 2567, QStringLiteral("หมู่บ้านทดสอบ"),
                                                             QDateTime(QDate(2024, 12, 31), QTime(8, 0)), &error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 1);
    const ReportPage& page = report->pages.first();
    for (const char* chart : {"ChartIncomeByMonth", "ChartIncomeByService", "ChartOwedByMonth"}) {
        const PlacedItem* item = page.find(QString::fromLatin1(chart));
        QVERIFY2(item && !item->image.isNull(), chart);
        // Drawn at 300 dpi for its box, and not a blank picture.
        QVERIFY(qAbs(item->image.width() - item->rectMm.width() / 25.4 * 300) < 2);
        QVERIFY(item->image.convertToFormat(QImage::Format_Indexed8).colorCount() > 2);
    }
    QTemporaryDir dir;
    const QString pdf = writePdf(dir, *report, QStringLiteral("year_picture"));
    const QString text = PdfText::read(pdf);
    const QStringList expected{
        "ภาพรวมประจำปี2567", "หมู่บ้านทดสอบ", "รายรับสุทธิ", "ค่าส่วนกลางค้าง", "ม.ค.",     "ธ.ค.",      "ทั้งปี",     "790.00",
        "1,790.00",         "1,125.00",   "2,875.00", "ค่าส่วนกลาง",    "1,000.00", "รวมรายการ", "1,800.00"};
    for (const QString& s : expected)
        QVERIFY2(text.contains(PdfText::normalize(s)), qPrintable(s + QStringLiteral(" in ") + text));
    // The year's figure on the page is the income report's net total, as the report prints it.
    const MoneyReport::Totals year = reportOf(o.f.db(), QDate(2024, 1, 1), QDate(2024, 12, 31));
    QCOMPARE(page.find(QStringLiteral("Income13"))->text, FormatNumber(year.net(), NumberMask::Money));
    QCOMPARE(page.find(QStringLiteral("Owed13"))->text, QStringLiteral("2,875.00"));
}

// The amounts axis of a months chart, as Qt Charts lays it out: numbers grouped by thousands.
void TestYearPicture::axisNumbersGrouped()
{
    std::array<double, 12> values{};
    values[0] = 12500;
    values[5] = 3000;
    QGraphicsScene scene;
    QChart* chart = YearCharts::monthChart(QStringLiteral("รายรับ"), QStringLiteral("รายรับ"), values, Qt::darkGreen);
    scene.addItem(chart); // the scene owns it
    chart->setGeometry(QRectF(0, 0, 600, 400));
    QCoreApplication::processEvents();
    QStringList numbers;
    for (QGraphicsItem* item : scene.items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text && text->toPlainText().contains(QRegularExpression("^[0-9,]+$")))
            numbers << text->toPlainText();
    }
    QVERIFY2(numbers.contains(QStringLiteral("10,000")), qPrintable(numbers.join(' ')));
    for (const QString& n : numbers)
        QVERIFY2(QRegularExpression("^[0-9]{1,3}(,[0-9]{3})*$").match(n).hasMatch(), qPrintable(n));
}

KORVANE_TEST_CLASS(TestYearPicture)
#include "test_year_picture.moc"
