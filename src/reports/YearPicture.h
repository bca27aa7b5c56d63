#pragma once

#include "printing/Report.h"
#include "reports/MoneyReport.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// The picture of the year for the office meeting: income by month and by service, and the common fee
// still owed by month, on one A4 page. The income figures come from the income report's own statement
// (one run per month and one for the year), so they equal the report's totals.
namespace YearPicture {

struct Service {
    QString code;
    QString name;
    double net = 0; // line nets of the year
};

struct Figures {
    int year = 0;                                 // Buddhist era
    std::array<MoneyReport::Totals, 12> months{}; // the income report of each month
    MoneyReport::Totals yearTotals;               // the income report of 1 January to 31 December
    QList<Service> services;                      // by line net, largest first
    std::array<double, 12> owed{};                // common fee owed by month (debtor table, amounts below 0)
    double owedTotal = 0;
};

// The three-letter Thai month names, January first.
const QStringList& monthNames();

// The figures of a Buddhist year; nullopt with the engine's text in *error.
std::optional<Figures> load(QSqlDatabase& db, int buddhistYear, QString* error);

// The services shown one by one; the rest are summed as "อื่น ๆ".
constexpr int kServicesShown = 8;
QList<Service> shownServices(const Figures& f);

// The charts as pictures (drawn by the screens, which have the chart library).
struct Charts {
    QImage incomeByMonth;
    QImage incomeByService;
    QImage owedByMonth;
};
// Size in millimetres the layout gives each chart.
QSizeF chartSizeMm(int which); // 0 income by month, 1 by service, 2 owed by month

std::shared_ptr<Report> layOut(const Figures& f, const Charts& charts, const QString& office, const QDateTime& printed,
                               QString* error);

} // namespace YearPicture
