/*
 * Lets one card in at the gate with three statements on the caller's connection: the lookup in
 * vehicle, the search in in_out for an open row of the card, and the insert of a new open row. The
 * lookup settles resident or outsider and supplies house and plate for the insert. Cover changes
 * only the returned outcome, so a resident whose cover has ended is logged all the same. No
 * transaction is opened here; a caller that wants check and insert as one unit holds one around
 * the call.
 */
#include "GatePass.h"

#include <QSqlQuery>
#include <QVariant>

namespace GatePass {

Outcome passIn(QSqlDatabase& db, const QString& cardNo, const QDateTime& now)
{
    // Card lookup.
    QSqlQuery v(db);
    v.prepare(QStringLiteral(" select house_no, car_no, date_end from vehicle where card_no =:pcard_no "));
    v.bindValue(QStringLiteral(":pcard_no"), cardNo);
    if (!v.exec())
        return Outcome::Failed;
    const bool resident = v.next();
    QString house, plate;
    // Read only for a card found in vehicle, so the starting value never decides an outsider's
    // outcome.
    bool covered = true;
    if (resident) {
        house = v.value(0).toString();
        plate = v.value(1).toString();
        // Cover check: covered while now is earlier than the end date plus one day.
        const QDate end = QDate::fromString(v.value(2).toString(), Qt::ISODate);
        // With an end date of 2024-03-05 the limit is 2024-03-06 00:00, so 23:59 on the 5th is
        // covered; a null or unreadable date gives an invalid QDate and counts as not covered.
        covered = end.isValid() && now < QDateTime(end.addDays(1), QTime(0, 0));
    }
    v.finish();
    // Duplicate check: the card is inside when an open row carries it.
    QSqlQuery d(db);
    d.prepare(QStringLiteral(" select auto_no from in_out where card_no =:pcard_no and fg_in_out = '1' "));
    d.bindValue(QStringLiteral(":pcard_no"), cardNo);
    if (!d.exec())
        return Outcome::Failed;
    if (d.next())
        return Outcome::AlreadyInside;
    d.finish();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral(
        " insert into in_out (gate_id, access_no, card_no, card_type, car_no, house_no, time_in, cust_name, "
        " cust_card, house_for, fg_in_out, status) values (:pgate_id, :paccess_no, :pcard_no, :pcard_type, "
        " :pcar_no, :phouse_no, :ptime_in, :pcust_name, :pcust_card, :phouse_for, :pfg_in_out, :pstatus) "));
    const QString type = resident ? QStringLiteral("1") : QStringLiteral("0");
    ins.bindValue(QStringLiteral(":pgate_id"), QStringLiteral("1"));
    ins.bindValue(QStringLiteral(":paccess_no"), QString());
    ins.bindValue(QStringLiteral(":pcard_no"), cardNo);
    ins.bindValue(QStringLiteral(":pcard_type"), type);
    ins.bindValue(QStringLiteral(":pcar_no"), plate);
    ins.bindValue(QStringLiteral(":phouse_no"), house);
    ins.bindValue(QStringLiteral(":ptime_in"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ins.bindValue(QStringLiteral(":pcust_name"), QString());
    ins.bindValue(QStringLiteral(":pcust_card"), QString());
    ins.bindValue(QStringLiteral(":phouse_for"), resident ? QStringLiteral("ลูกบ้าน") : QString());
    ins.bindValue(QStringLiteral(":pfg_in_out"), QStringLiteral("1"));
    ins.bindValue(QStringLiteral(":pstatus"), type);
    if (!ins.exec())
        return Outcome::Failed;
    if (!resident)
        return Outcome::Outsider;
    return covered ? Outcome::Resident : Outcome::ResidentCoverEnded;
}

} // namespace GatePass
