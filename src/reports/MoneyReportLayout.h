#pragma once

#include "printing/Report.h"
#include "reports/MoneyReport.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The four printouts of the income, expense, by-staff and share screens: a detailed and a summary
// report, each on Letter paper in portrait ("รายงาน 1", "รายงานสรุป 1") or landscape ("รายงาน 2",
// "รายงานสรุป 2"), 10 mm margins.
struct MoneyLayoutChoice {
    MoneyReport::Screen screen = MoneyReport::Screen::IncomeExpense;
    MoneyReport::Side side = MoneyReport::Side::Income;
    bool summary = false;
    bool landscape = false;
    QString from; // the period, printed under the title
    QString to;
    QDateTime printed;
};

// "รายรับ", "รายจ่าย", "สรุปรายรับ", "สรุปรายจ่าย"; "รายงานหุ้น" on all four share reports.
QString moneyReportTitle(MoneyReport::Screen screen, MoneyReport::Side side, bool summary);

// Lays the report out over the loaded lines (rows ordered by document, each with its document's sums).
std::shared_ptr<Report> layOutMoneyReport(const MoneyLayoutChoice& choice, const MoneyReport::Result& data,
                                          QString* error);
