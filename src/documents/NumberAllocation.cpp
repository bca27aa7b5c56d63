#include "documents/NumberAllocation.h"

#include "data/Connection.h"
#include "data/DocumentKind.h"
#include "data/Prepared.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentNumber.h"

#include <QSqlError>
#include <QSqlQuery>

namespace NumberAllocation {
namespace {

bool readCounter(QSqlDatabase& db, int kind, QString* counter, QString* error)
{
    QSqlQuery q(db);
    // The column name comes from the fixed kind table, never from input.
    if (!Sql::exec(q, QStringLiteral(" select %1 from que ").arg(DocumentKinds::info(kind).counterColumn), error,
                   "document counter read"))
        return false;
    if (!q.next()) {
        *error = QStringLiteral("que has no row");
        return false;
    }
    *counter = q.value(0).toString();
    return true;
}

// Writes the counter's new value; true with *written when the row was there to write.
bool writeCounter(QSqlDatabase& db, const QString& sql, const DocumentKindInfo& k, const QString& chosen,
                  const QString* seen, bool* written, QString* error)
{
    const QString parameter = QLatin1Char(':') + k.counterParameter;
    Sql::Prepared kept(db, sql.arg(k.counterColumn, parameter));
    QSqlQuery& q = *kept;
    q.bindValue(parameter, chosen);
    if (sql.contains(QLatin1String(":pno")))
        q.bindValue(QStringLiteral(":pno"), QStringLiteral("0"));
    if (seen)
        q.bindValue(QStringLiteral(":pseen"), *seen);
    if (!Sql::exec(q, error, "document counter and header save"))
        return false;
    *written = q.numRowsAffected() > 0;
    return true;
}

bool isInteger(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

Proposal propose(QSqlDatabase& db, Dialogs& dialogs, int kind, const QString& prefix)
{
    Proposal p;
    p.kind = kind;
    p.seriesKey = DocumentNumber::seriesKey(prefix, kind);
    QString counter;
    QString error;
    // A prefix of another length than four would give numbers that are not eleven characters long.
    if (prefix.size() != DocumentNumber::KeyLength - 1) {
        dialogs.info(DocumentMessages::allocationFailed());
        return p;
    }
    const Sql::ReadWatch watch(db);
    if (!readCounter(db, kind, &counter, &error)) {
        // The server away (or only a read-only standby answering) is said as such, not "try later".
        dialogs.info(watch.serverAway() ? Connection::refusal(db, DocumentMessages::allocationFailed())
                                        : DocumentMessages::allocationFailed());
        return p;
    }
    if (DocumentNumber::seriesOf(counter) != p.seriesKey) {
        // A cancelled box answers with the preset.
        const QString answer = dialogs
                                   .input(DocumentMessages::firstNumberTitle(), DocumentMessages::firstNumberPrompt(),
                                          DocumentMessages::firstNumberPreset())
                                   .value_or(DocumentMessages::firstNumberPreset());
        const bool numeric = isInteger(answer);
        if (!numeric)
            dialogs.info(DocumentMessages::firstNumberNotNumeric());
        if (answer.size() != DocumentNumber::RunningDigits)
            dialogs.info(DocumentMessages::firstNumberNotSix());
        if (!numeric) {
            dialogs.info(DocumentMessages::allocationFailed());
            return p;
        }
        // Six plain digits only: a sign or blanks would make a number that is not one.
        if (!DocumentNumber::isRunningPart(answer))
            return p;
        p.number = p.seriesKey + answer;
        p.firstOfSeries = true;
        p.valid = true;
        return p;
    }
    const QString running = counter.mid(DocumentNumber::KeyLength, DocumentNumber::RunningDigits);
    if (!isInteger(running)) {
        dialogs.info(DocumentMessages::allocationFailed());
        return p;
    }
    // A running part shortened by hand, or below zero: invalid; the counter screen repairs it.
    if (running.size() != DocumentNumber::RunningDigits || running.toLongLong() < 0)
        return p;
    const std::optional<QString> next = DocumentNumber::following(counter);
    if (!next) {
        // 999999 was the last number of the series: a seventh digit would not fit inv_no.
        dialogs.info(DocumentMessages::allocationFailed());
        return p;
    }
    p.number = *next;
    p.valid = true;
    p.seen = counter;
    return p;
}

StoreResult store(QSqlDatabase& db, const Proposal& proposal, QString* number, QString* error)
{
    QString ignored;
    QString& why = error ? *error : ignored;
    if (!proposal.valid)
        return StoreResult::Exhausted;
    const DocumentKindInfo& k = DocumentKinds::info(proposal.kind);
    bool written = false;
    // While the counter still holds what the proposal was made from, nobody took a number since: the
    // proposed one is the next, taken in the same statement that checks it (no second read).
    if (proposal.seen && !proposal.firstOfSeries) {
        if (!writeCounter(db, QStringLiteral(" update que set %1 =%2 where que_srv_n =:pno and %1 =:pseen "), k,
                          proposal.number, &*proposal.seen, &written, &why))
            return StoreResult::DbError;
        if (written) {
            *number = proposal.number;
            return StoreResult::Stored;
        }
    }
    QString counter;
    if (!readCounter(db, proposal.kind, &counter, &why))
        return StoreResult::DbError;
    QString chosen = proposal.number;
    if (DocumentNumber::seriesOf(counter) == proposal.seriesKey) {
        // Another save of this series may have been committed since the proposal: take the number after
        // the counter as it is now. A first number typed for a series that meanwhile got one is dropped.
        const std::optional<QString> next = DocumentNumber::following(counter);
        if (!next)
            return StoreResult::Exhausted;
        chosen = *next;
    }
    // The counter row is the one whose que_srv_n is "0". A file whose one row was never marked so (made
    // before the counter screen first ran) still gets its counter: the table holds exactly one row.
    for (const QString& sql :
         {QStringLiteral(" update que set %1 =%2 where que_srv_n =:pno "), QStringLiteral(" update que set %1 =%2 ")}) {
        if (!writeCounter(db, sql, k, chosen, nullptr, &written, &why))
            return StoreResult::DbError;
        if (written) {
            *number = chosen;
            return StoreResult::Stored;
        }
    }
    why = QStringLiteral("que has no row");
    return StoreResult::DbError;
}

bool readCounters(QSqlDatabase& db, PerKind* counters, QString* error)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral(" select * from que "), error, "document counters read")) {
        return false;
    }
    const bool found = q.next();
    for (int kind = DocumentKinds::First; kind <= DocumentKinds::Last; ++kind)
        (*counters)[size_t(kind)] = found ? q.value(DocumentKinds::info(kind).counterColumn).toString() : QString();
    return true;
}

bool highestNumber(QSqlDatabase& db, int kind, const QString& seriesKey, QString* number, QString* error)
{
    Sql::Prepared kept(db, QStringLiteral(" select inv_no from %1 where substr(inv_no, 1, 5) =:head_bill "
                                          " order by inv_no desc ")
                               .arg(DocumentKinds::info(kind).headerTable));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":head_bill"), seriesKey);
    if (!Sql::exec(q, error))
        return false;
    *number = q.next() ? q.value(0).toString() : QString();
    return true;
}

bool rederive(QSqlDatabase& db, const PerKind& seriesKeys, QString* error)
{
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.lastError();
        return false;
    }
    PerKind highest;
    for (int kind = DocumentKinds::First; kind <= DocumentKinds::Last; ++kind)
        if (!highestNumber(db, kind, seriesKeys[size_t(kind)], &highest[size_t(kind)], error))
            return false;
    Sql::Prepared kept(db, QStringLiteral(" update que set que_srv_n =:pque_srv_n, que_srv_v =:pque_srv_v, "
                                          " que_ord_n =:pque_ord_n, que_ord_v =:pque_ord_v, que_quo_n =:pque_quo_n, "
                                          " que_quo_v =:pque_quo_v, que_inv_n =:pque_inv_n, que_inv_v =:pque_inv_v, "
                                          " que_quo2_n =:pque_tmp_n, que_quo2_v =:pque_tmp_v "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":pque_srv_n"), QStringLiteral("0"));
    q.bindValue(QStringLiteral(":pque_srv_v"), QStringLiteral("0"));
    for (int kind = DocumentKinds::First; kind <= DocumentKinds::Last; ++kind)
        q.bindValue(QLatin1Char(':') + DocumentKinds::info(kind).counterParameter,
                    highest[size_t(kind)].isNull() ? QStringLiteral("") : highest[size_t(kind)]);
    if (!Sql::exec(q, nullptr, "document counters repair") || !tx.commit()) {
        if (error)
            *error = q.lastError().isValid() ? q.lastError().text() : tx.lastError();
        return false;
    }
    return true;
}

} // namespace NumberAllocation
