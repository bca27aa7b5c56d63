/*
 * Turns the figures of a year into three chart pictures and has the finished page laid out.
 * build() loads the figures, render() draws the charts, and YearPicture::layOut() places them.
 * barChart() and serviceChart() only assemble a QChart; paint() then puts it into a short-lived
 * scene and returns an image. Nothing is kept between calls.
 */
#include "reports/YearCharts.h"

#include "printing/ThaiFonts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>

namespace YearCharts {
namespace {

constexpr double kDpi = 300;

QFont chartFont(double pt, bool bold = false)
{
    QFont f(ThaiFonts::defaultSans());
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

// Paints a chart into a picture of the given size in millimetres. The chart is laid out at 96 dpi in
// scene units and scaled up, so that its fonts keep their point sizes on paper.
QImage paint(QChart* chart, const QSizeF& mm)
{
    // For a chart 138 mm wide the scene is about 521.6 units wide and the image 1630 pixels, so
    // everything is enlarged by 300 / 96 = 3.125.
    const QSizeF scene(mm.width() / 25.4 * 96, mm.height() / 25.4 * 96);
    QGraphicsScene graphics;
    // The scene takes ownership, so the chart is deleted when paint() returns. Callers must pass a
    // chart nobody else owns and must not use it afterwards.
    graphics.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), scene));
    chart->setBackgroundRoundness(0);
    // The scene is rendered once, right away; an animation would be caught part-way with
    // unfinished bars or slices.
    chart->setAnimationOptions(QChart::NoAnimation);
    const QSize px(qRound(mm.width() / 25.4 * kDpi), qRound(mm.height() / 25.4 * kDpi));
    QImage image(px, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Records the resolution in the image, 300 / 0.0254 = 11811 dots per metre, so that its pixel
    // size stands for the intended millimetres.
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    {
        // The inner block ends the painter before the image is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // render() keeps the aspect ratio by default. Both rectangles come from the same
        // millimetre size, so the chart fills the image except for rounding.
        graphics.render(&p, QRectF(QPointF(0, 0), QSizeF(px)), QRectF(QPointF(0, 0), scene));
    }
    return image;
}

QChart* barChart(const QString& title, const QString& setName, const std::array<double, 12>& values,
                 const QColor& color)
{
    auto* set = new QBarSet(setName);
    double top = 0;
    for (double v : values) {
        *set << v;
        top = std::max(top, v);
    }
    set->setColor(color);
    set->setBorderColor(color.darker(130));
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(title);
    chart->setTitleFont(chartFont(11, true));
    chart->legend()->hide();
    auto* months = new QBarCategoryAxis;
    // Bars and names are paired by position: values[0] stands above January.
    months->append(YearPicture::monthNames());
    months->setLabelsFont(chartFont(8));
    chart->addAxis(months, Qt::AlignBottom);
    // An axis can be attached only after both the series and the axis have been added to the
    // chart; the same order is kept for the amounts below.
    series->attachAxis(months);
    auto* amounts = new QValueAxis;
    // Leaves a tenth of headroom: a highest month of 100,000 gives a range up to 110,000. When no
    // value is above zero the range is 0 to 1, since 0 to 0 would have no height.
    // applyNiceNumbers() works from this range, so it has to come later.
    amounts->setRange(0, top > 0 ? top * 1.1 : 1);
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    // Axis numbers grouped by thousands ("12,500"): with localized numbers the format goes through the
    // chart's locale, here the C locale with its grouping turned on.
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    chart->setLocale(grouped);
    chart->setLocalizeNumbers(true);
    amounts->setLabelsFont(chartFont(8));
    amounts->applyNiceNumbers();
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// Draws one slice for each shown service with a net above zero. If there is none, the chart has
// its title and no slices.
QChart* serviceChart(const YearPicture::Figures& f)
{
    auto* series = new QPieSeries;
    const QList<YearPicture::Service> shown = YearPicture::shownServices(f);
    double sum = 0;
    // Only positive nets count, matching the slices drawn below, so the percentages add up to 100
    // apart from rounding. Nets of 300, 100 and -50 give a sum of 400 and labels of 75.0% and
    // 25.0%.
    for (const YearPicture::Service& s : shown)
        sum += std::max(0.0, s.net);
    for (const YearPicture::Service& s : shown) {
        if (s.net <= 0)
            continue;
        QPieSlice* slice = series->append(s.name, s.net);
        slice->setLabel(QStringLiteral("%1 %2%").arg(s.name).arg(sum > 0 ? s.net / sum * 100 : 0, 0, 'f', 1));
        slice->setLabelFont(chartFont(8));
        slice->setLabelVisible(true);
    }
    // One service alone fills the pie: turned a quarter, its label stands at the side instead of hanging
    // from the bottom over the pie's edge, and the seam takes the slice's colour.
    if (series->count() == 1) {
        series->setPieStartAngle(-90);
        series->setPieEndAngle(270);
    }
    series->setPieSize(0.62);
    auto* chart = new QChart;
    chart->addSeries(series);
    if (series->count() == 1) // after the theme has coloured it
        series->slices().constFirst()->setBorderColor(series->slices().constFirst()->color());
    chart->setTitle(QStringLiteral("รายรับตามบริการ ปี %1").arg(f.year));
    chart->setTitleFont(chartFont(11, true));
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

} // namespace

QChart* monthChart(const QString& title, const QString& setName, const std::array<double, 12>& values,
                   const QColor& color)
{
    return barChart(title, setName, values, color);
}

YearPicture::Charts render(const YearPicture::Figures& f)
{
    // barChart() takes plain numbers, so the net of each month is picked out of its totals first.
    std::array<double, 12> income{};
    for (size_t m = 0; m < 12; ++m)
        income[m] = f.months[m].net();
    YearPicture::Charts c;
    c.incomeByMonth = paint(barChart(QStringLiteral("รายรับสุทธิรายเดือน ปี %1 (บาท)").arg(f.year), QStringLiteral("รายรับ"),
                                     income, QColor(0x2e, 0x7d, 0x32)),
                            YearPicture::chartSizeMm(0));
    c.incomeByService = paint(serviceChart(f), YearPicture::chartSizeMm(1));
    c.owedByMonth = paint(barChart(QStringLiteral("ค่าส่วนกลางค้างชำระรายเดือน ปี %1 (บาท)").arg(f.year),
                                   QStringLiteral("ค้างชำระ"), f.owed, QColor(0xc6, 0x28, 0x28)),
                          YearPicture::chartSizeMm(2));
    return c;
}

std::shared_ptr<Report> build(QSqlDatabase& db, int buddhistYear, const QString& office, const QDateTime& printed,
                              QString* error)
{
    // The figures come first: if they cannot be read, no chart is drawn and load() has already
    // filled *error.
    const std::optional<YearPicture::Figures> f = YearPicture::load(db, buddhistYear, error);
    if (!f)
        return nullptr;
    return YearPicture::layOut(*f, render(*f), office, printed, error);
}

} // namespace YearCharts
