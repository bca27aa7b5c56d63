#pragma once

#include "common/AppContext.h"

#include <QSqlDatabase>
#include <QString>

// The printouts the registries start, shown in the preview window. Each returns false after showing
// the printout's own Thai message when it cannot be made; nothing of the registry depends on it.
namespace RegistryPrints {

// The envelope to the staff member or supplier with this code, from the office of the settings row.
bool staffEnvelope(AppContext& ctx, QSqlDatabase& db, const QString& saleNo);
bool supplierEnvelope(AppContext& ctx, QSqlDatabase& db, const QString& custNo);
// The resident gate card of the vehicle with this card number.
bool residentCard(AppContext& ctx, QSqlDatabase& db, const QString& cardNo);
// The visitor card of this card number.
bool visitorCard(AppContext& ctx, const QString& cardNo);
// The staff list report; it reads the database through a connection of its own.
bool staffList(AppContext& ctx);

} // namespace RegistryPrints
