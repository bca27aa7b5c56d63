#pragma once

#include "data/Maintenance.h"

#include <QSqlDatabase>
#include <QString>

// The data-folder test and the engine's checks of a database file, for the location and tools screens.
// repair() and compact() open their own connection, so they may run on a worker thread.
namespace DatabaseTools {

// "Select of_name from vantosys" on an open connection; empty when there is no row.
QString officeName(QSqlDatabase& db, QString* error = nullptr);

enum class Probe { Connected, NoSettingsRow, Failed };
// Opens the file without ever creating it and reads the settings row's office name.
Probe probe(const QString& databaseFile, QString* error);

using Outcome = Maintenance::Outcome;

// Opens databaseFile with the given lock wait and runs Maintenance::repair / Maintenance::compact on it.
Outcome repair(const QString& databaseFile, int busyTimeoutMs = 5000);
Outcome compact(const QString& databaseFile, int busyTimeoutMs = 5000);

// What the tools screen says when another connection or workstation holds the file.
QString busyMessage();

} // namespace DatabaseTools
