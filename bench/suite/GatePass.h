#pragma once
// The guard's pass in by card, through QtSql: card lookup in vehicle, cover check on date_end, the
// check that the card is not inside already, and the gate-log insert. It stands in for the gate
// screens' own logic until that lands, running the statements that logic runs.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace GatePass {

enum class Outcome { Resident, ResidentCoverEnded, Outsider, AlreadyInside, Failed };

Outcome passIn(QSqlDatabase& db, const QString& cardNo, const QDateTime& now);

} // namespace GatePass
