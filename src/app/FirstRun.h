#pragma once

#include <QSqlDatabase>
#include <QString>

// The guided first steps of a new data folder: shown after a level-1 login while the estate holds no
// houses and no receipts, until the office says it needs it no more (a file in the data folder).
namespace FirstRun {

// The file whose presence in the data folder keeps the guided page from showing.
QString flagFileName(); // "first_run_done"

// Whether the page is due on this database of this data folder (folder ends with its separator or not).
bool due(QSqlDatabase& db, const QString& dataFolder);

// Writes the flag; false with *error (Thai) when the folder cannot take it.
bool markDone(const QString& dataFolder, QString* error);

} // namespace FirstRun
