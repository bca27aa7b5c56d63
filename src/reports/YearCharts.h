#pragma once

#include "printing/Report.h"
#include "reports/YearPicture.h"

#include <QColor>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <memory>

class QChart;

// Draws the charts of the picture of the year with Qt Charts and lays out its page.
namespace YearCharts {

// A months bar chart of the page, not drawn yet (the caller owns it): twelve bars, the amounts axis
// numbers grouped by thousands.
QChart* monthChart(const QString& title, const QString& setName, const std::array<double, 12>& values,
                   const QColor& color);

// The three charts at 300 dots per inch for the sizes the layout gives them.
YearPicture::Charts render(const YearPicture::Figures& figures);

// Reads the year's figures, draws the charts and lays the page out; nullptr with the engine's text.
std::shared_ptr<Report> build(QSqlDatabase& db, int buddhistYear, const QString& office, const QDateTime& printed,
                              QString* error);

} // namespace YearCharts
