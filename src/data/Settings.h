#pragma once

#include "common/AppSession.h"

#include <QSqlDatabase>
#include <QString>

// The one settings row of vantosys.
namespace Settings {

// Copies the settings values that live in the session from the row; false with *error when the row
// cannot be read or does not exist.
bool loadIntoSession(QSqlDatabase& db, AppSession& session, QString* error);

} // namespace Settings
