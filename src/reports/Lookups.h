#pragma once

#include "printing/Report.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <memory>
#include <optional>

class QSqlQuery;

// The resident list and the vehicle finder: read-only statements on the register and their list
// reports (Letter, portrait, 5.08 mm margins).
namespace Lookups {

enum class ResidentOrder { HouseNo, Name };
enum class VehicleSearch { All, Plate, House };
enum class VehicleOrder { Plate, House };

// Prepares and runs the statement on q (forward-only when asked); false with the engine's text.
bool runResidents(QSqlQuery& q, ResidentOrder order, QString* error);
// The same in parts, for the paged grid: the select and its total order (the house is the key).
QString residentsSelectSql();
QString residentsOrderSql(ResidentOrder order);
// The search text is bound as it is typed and matched whole.
bool runVehicles(QSqlQuery& q, VehicleSearch search, const QString& text, VehicleOrder order, QString* error);

// A vehicle's cover end as the grid and the report show it: the Thai date text, "  /  /    " when empty.
QString coverEndText(const QVariant& dateEnd);

std::shared_ptr<Report> layOutResidents(const QList<QVariantHash>& rows, const QDate& printDate, QString* error);
std::shared_ptr<Report> layOutVehicles(const QList<QVariantHash>& rows, const QDate& printDate, QString* error);

} // namespace Lookups
