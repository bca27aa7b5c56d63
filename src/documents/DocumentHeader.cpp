/*
 * Maps a document header between its struct and its table row, and saves it together with its
 * number and its change-log entry. One column list drives the insert, the update and the binding,
 * while the document kind picks the table. insertNew proposes a number and then writes counter and
 * header in one transaction; update rewrites an existing row in its own. Both show their messages
 * while no transaction of theirs is open. insertWithin and writeTotals open none themselves, so a
 * caller can join them to other writes.
 */
#include "documents/DocumentHeader.h"

#include "common/NumberFormat.h"
#include "data/ChangeLog.h"
#include "data/Connection.h"
#include "data/DocumentKind.h"
#include "data/Prepared.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "documents/DocumentMessages.h"
#include "documents/NumberAllocation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The order matters: values() lists the fields in this same order and bindAll pairs the two by
// index. A new column needs the same place in both lists and a line in fromRecord. Swapping two
// entries in one list alone would store values under the wrong columns.
const QStringList& headerColumns()
{
    static const QStringList columns{
        QStringLiteral("inv_no"),    QStringLiteral("of_no"),     QStringLiteral("ret_no"),
        QStringLiteral("ref_bill"),  QStringLiteral("p_bill"),    QStringLiteral("inv_type"),
        QStringLiteral("inv_date"),  QStringLiteral("inv_time"),  QStringLiteral("warn_date"),
        QStringLiteral("ret_date"),  QStringLiteral("house_no"),  QStringLiteral("cust_no"),
        QStringLiteral("cust_name"), QStringLiteral("cust_card"), QStringLiteral("cust_birth"),
        QStringLiteral("sale_no"),   QStringLiteral("sale_name"), QStringLiteral("ref_order"),
        QStringLiteral("tax_rate"),  QStringLiteral("total"),     QStringLiteral("discount"),
        QStringLiteral("tax"),       QStringLiteral("sum_total"), QStringLiteral("due_date"),
        QStringLiteral("get_bill"),  QStringLiteral("fg_bill"),   QStringLiteral("get_money"),
        QStringLiteral("fg_money"),  QStringLiteral("money_ok"),  QStringLiteral("fg_ok"),
        QStringLiteral("cust_cre"),  QStringLiteral("cust_disc"), QStringLiteral("earn"),
        QStringLiteral("fp"),        QStringLiteral("fg_end"),    QStringLiteral("fg_bye")};
    return columns;
}

QVariantList values(const DocumentHeader& h)
{
    // The money columns are stored at satang, as the totals are computed and printed.
    const auto m = [](double v) { return RoundMoney(v); };
    // Totals, tax and both discounts pass through RoundMoney, while tax_rate and earn go in as
    // they are.
    return {h.inv_no,    h.of_no,        h.ret_no,      h.ref_bill, h.p_bill,       h.inv_type,
            h.inv_date,  h.inv_time,     h.warn_date,   h.ret_date, h.house_no,     h.cust_no,
            h.cust_name, h.cust_card,    h.cust_birth,  h.sale_no,  h.sale_name,    h.ref_order,
            h.tax_rate,  m(h.total),     m(h.discount), m(h.tax),   m(h.sum_total), h.due_date,
            h.get_bill,  h.fg_bill,      h.get_money,   h.fg_money, h.money_ok,     h.fg_ok,
            h.cust_cre,  m(h.cust_disc), h.earn,        h.fp,       h.fg_end,       h.fg_bye};
}

// Serves both statements. The insert has a parameter for every column, and the update uses
// :pinv_no in its where clause, so each name bound here exists in either text. Column of_no, for
// example, binds to :pof_no.
void bindAll(QSqlQuery& q, const DocumentHeader& h)
{
    const QVariantList v = values(h);
    const QStringList& cols = headerColumns();
    for (int i = 0; i < cols.size(); ++i) {
        // An unset text is stored as empty text, never as NULL, so that "= ''" finds it.
        const QVariant& x = v.at(i);
        // Only a null QString is replaced; numbers and text that is already empty pass unchanged.
        const bool nullText = x.metaType().id() == QMetaType::QString && x.toString().isNull();
        q.bindValue(QStringLiteral(":p") + cols.at(i), nullText ? QVariant(QStringLiteral("")) : x);
    }
}

// Columns and parameters come from the same list, so they line up: for invoice the text begins
// "insert into invoice (inv_no,of_no," and its values begin "(:pinv_no,:pof_no,". The table name
// is placed in the text because SQL cannot bind an identifier.
QString insertSql(const QString& table)
{
    QStringList params;
    for (const QString& c : headerColumns())
        params << QStringLiteral(":p") + c;
    return QStringLiteral(" insert into %1 (%2) values (%3) ")
        .arg(table, headerColumns().join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

// inv_no is the key and stays out of the set list, so an update never renumbers a document. Every
// other column is written, so the header passed in must be complete: a field left at its default
// overwrites the stored value.
QString updateSql(const QString& table)
{
    QStringList sets;
    for (const QString& c : headerColumns())
        if (c != QLatin1String("inv_no"))
            sets << c + QStringLiteral("=:p") + c;
    return QStringLiteral(" update %1 set %2 where inv_no =:pinv_no ").arg(table, sets.join(QLatin1Char(',')));
}

} // namespace

// Reads by column name, so the order of columns in the table does not matter. A NULL becomes empty
// text or 0, and so does a column the record lacks, which is why load selects the whole row.
DocumentHeader DocumentHeader::fromRecord(const QSqlRecord& r)
{
    const auto t = [&r](const char* name) { return r.value(QLatin1String(name)).toString(); };
    const auto d = [&r](const char* name) { return r.value(QLatin1String(name)).toDouble(); };
    const auto i = [&r](const char* name) { return r.value(QLatin1String(name)).toInt(); };
    DocumentHeader h;
    h.inv_no = t("inv_no");
    h.of_no = t("of_no");
    h.ret_no = t("ret_no");
    h.ref_bill = t("ref_bill");
    h.p_bill = t("p_bill");
    h.inv_type = t("inv_type");
    h.inv_date = t("inv_date");
    h.inv_time = t("inv_time");
    h.warn_date = t("warn_date");
    h.ret_date = t("ret_date");
    h.house_no = t("house_no");
    h.cust_no = t("cust_no");
    h.cust_name = t("cust_name");
    h.cust_card = t("cust_card");
    h.cust_birth = t("cust_birth");
    h.sale_no = t("sale_no");
    h.sale_name = t("sale_name");
    h.ref_order = t("ref_order");
    h.tax_rate = d("tax_rate");
    h.total = d("total");
    h.discount = d("discount");
    h.tax = d("tax");
    h.sum_total = d("sum_total");
    h.due_date = t("due_date");
    h.get_bill = t("get_bill");
    h.fg_bill = i("fg_bill");
    h.get_money = t("get_money");
    h.fg_money = i("fg_money");
    h.money_ok = t("money_ok");
    h.fg_ok = i("fg_ok");
    h.cust_cre = t("cust_cre");
    h.cust_disc = d("cust_disc");
    h.earn = d("earn");
    h.fp = t("fp");
    h.fg_end = t("fg_end");
    h.fg_bye = t("fg_bye");
    return h;
}

namespace HeaderStore {

// Gives nullopt both when the read fails and when no row has the number, so the result alone does
// not tell the two apart.
std::optional<DocumentHeader> load(QSqlDatabase& db, int kind, const QString& invNo)
{
    Sql::Prepared kept(
        db, QStringLiteral(" select * from %1 where inv_no =:p_inv_no ").arg(DocumentKinds::info(kind).headerTable));
    // q refers to the query held by kept, so kept must stay in scope for as long as q is used.
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":p_inv_no"), invNo);
    if (!Sql::exec(q, nullptr, "document header read") || !q.next())
        return std::nullopt;
    return DocumentHeader::fromRecord(q.record());
}

std::optional<HeaderParts> parts(QSqlDatabase& db, int kind, const QString& invNo)
{
    Sql::Prepared kept(db,
                       QStringLiteral(" select house_no, cust_no, discount, cust_disc from %1 where inv_no =:p_inv_no ")
                           .arg(DocumentKinds::info(kind).headerTable));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":p_inv_no"), invNo);
    if (!Sql::exec(q, nullptr, "document header read") || !q.next())
        return std::nullopt;
    // Values are taken by position, so this order and the select list above must change together:
    // 0 is house_no, 1 cust_no, 2 discount, 3 cust_disc.
    return HeaderParts{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
}

NumberAllocation::StoreResult insertWithin(QSqlDatabase& db, int kind, const NumberAllocation::Proposal& proposal,
                                           const DocumentHeader& header, QString* number, QString* error)
{
    // The counter is written first because the header needs the number it yields. On any result
    // but Stored, here or below, the caller must roll back, or the counter could move on without a
    // header.
    const NumberAllocation::StoreResult stored = NumberAllocation::store(db, proposal, number, error);
    if (stored != NumberAllocation::StoreResult::Stored)
        return stored;
    // The number goes into a copy, since header is const. insertNew sets the inv_no of its
    // caller's header only once the save is known to have succeeded.
    DocumentHeader row = header;
    row.inv_no = *number;
    Sql::Prepared kept(db, insertSql(DocumentKinds::info(kind).headerTable));
    QSqlQuery& q = *kept;
    bindAll(q, row);
    // A number already taken (a first number typed into an existing series) fails here on the UNIQUE key.
    if (!Sql::exec(q, error, "document header save"))
        return NumberAllocation::StoreResult::DbError;
    const QString table = DocumentKinds::info(kind).headerTable;
    const ChangeLog::Key key{{QStringLiteral("inv_no"), *number}};
    // A failure to log fails the whole save, so no header is committed without its log entry.
    if (!ChangeLog::recordAfter(db, table, key, std::nullopt, error))
        return NumberAllocation::StoreResult::DbError;
    return NumberAllocation::StoreResult::Stored;
}

namespace {

// The write of a new header: counter and header in one transaction, which has ended (committed or rolled
// back) when this returns, so that no message box is ever open while the write lock is held.
NumberAllocation::StoreResult insertWithNumber(QSqlDatabase& db, int kind, const NumberAllocation::Proposal& proposal,
                                               const DocumentHeader& header, QString* number, bool* unknown)
{
    // The early returns below leave without a commit, and tx then ends the transaction as it goes
    // out of scope, before insertNew shows a message.
    Transaction tx(db);
    if (!tx.isActive())
        return NumberAllocation::StoreResult::DbError;
    QString error;
    const NumberAllocation::StoreResult stored = insertWithin(db, kind, proposal, header, number, &error);
    if (stored != NumberAllocation::StoreResult::Stored)
        return stored;
    // A failed commit can leave open whether the server applied it. *unknown passes that on,
    // because DbError alone does not separate this case from a plain refusal.
    if (!tx.commit()) {
        *unknown = tx.outcomeUnknown();
        return NumberAllocation::StoreResult::DbError;
    }
    return NumberAllocation::StoreResult::Stored;
}

// Whether a header of this number is stored; nullopt when that cannot be read.
std::optional<bool> isStored(QSqlDatabase& db, int kind, const QString& invNo)
{
    // count(*) yields a row even when nothing matches, so having no row here means the read
    // failed: a count of 0 gives false, a failed read gives nullopt.
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral(" select count(*) from %1 where inv_no =:p_inv_no ").arg(DocumentKinds::info(kind).headerTable));
    q.bindValue(QStringLiteral(":p_inv_no"), invNo);
    if (!Sql::exec(q, nullptr, "document header check") || !q.next())
        return std::nullopt;
    return q.value(0).toInt() > 0;
}

// Shows no message itself. It returns with tx ended, and update then picks the text from the
// result and *unknown.
bool updateRow(QSqlDatabase& db, int kind, const DocumentHeader& header, bool* unknown)
{
    Transaction tx(db);
    if (!tx.isActive())
        return false;
    const QString table = DocumentKinds::info(kind).headerTable;
    // The update runs as a callback of ChangeLog::around on the same connection and inside tx, so
    // what is logged there commits or rolls back with the header.
    const bool saved = ChangeLog::around(db, table, {{QStringLiteral("inv_no"), header.inv_no}}, nullptr, [&] {
        Sql::Prepared kept(db, updateSql(table));
        QSqlQuery& q = *kept;
        bindAll(q, header);
        return Sql::exec(q, nullptr, "document header save");
    });
    if (!saved)
        return false;
    if (tx.commit())
        return true;
    // The changed header is there either way: the user is asked to check it.
    if (tx.outcomeUnknown())
        *unknown = true;
    return false;
}

} // namespace

SaveResult insertNew(QSqlDatabase& db, Dialogs& dialogs, int kind, const QString& prefix, DocumentHeader& header)
{
    // Proposing may prompt the user, so it happens before any transaction is opened. The number
    // becomes final only in the store step, as other workstations may take numbers in between.
    const NumberAllocation::Proposal proposal = NumberAllocation::propose(db, dialogs, kind, prefix);
    if (!proposal.valid) {
        // propose has the dialogs and can explain its own refusal, so one message is added here.
        // The store step has none, which is why Exhausted below shows two.
        dialogs.info(DocumentMessages::saveRefused());
        return SaveResult::Refused;
    }
    QString number;
    bool unknown = false;
    switch (insertWithNumber(db, kind, proposal, header, &number, &unknown)) {
    case NumberAllocation::StoreResult::Stored:
        header.inv_no = number;
        return SaveResult::Saved;
    case NumberAllocation::StoreResult::Exhausted:
        // Another workstation took the series' last number meanwhile.
        dialogs.info(DocumentMessages::allocationFailed());
        dialogs.info(DocumentMessages::saveRefused());
        return SaveResult::Refused;
    // Handled after the switch, because the message depends on whether the outcome of the commit
    // is known.
    case NumberAllocation::StoreResult::DbError:
        break;
    }
    if (unknown) {
        // The commit may have been done: the server is asked again by the number.
        std::optional<bool> saved;
        dialogs.info(Connection::unknownCommitMessage(
            db, number, [&] { return isStored(db, kind, number); }, &saved));
        // saved has three states: stored, not stored, and not readable. Only a confirmed true
        // counts as saved; for the other two header.inv_no stays as the caller passed it.
        if (!saved.value_or(false))
            return SaveResult::Failed;
        header.inv_no = number;
        return SaveResult::Saved;
    }
    // Reached when the transaction did not start, a statement failed, or the commit failed with a
    // known outcome.
    dialogs.info(Connection::refusal(db, DocumentMessages::lock()));
    return SaveResult::Failed;
}

SaveResult update(QSqlDatabase& db, Dialogs& dialogs, int kind, const DocumentHeader& header)
{
    bool unknown = false;
    if (updateRow(db, kind, header, &unknown))
        return SaveResult::Saved;
    if (unknown) {
        // Asking by number, as insertNew does, would prove nothing here: the row exists whether or
        // not the change was applied. The callback therefore answers with an empty optional.
        dialogs.info(Connection::unknownCommitMessage(db, header.inv_no, [] { return std::optional<bool>(); }));
        return SaveResult::Failed;
    }
    dialogs.info(Connection::refusal(db, DocumentMessages::lock()));
    return SaveResult::Failed;
}

bool writeTotals(QSqlDatabase& db, int kind, const QString& invNo, double total, double discount, double tax,
                 double sumTotal, QString* error)
{
    // Opens and commits no transaction, so the caller decides what the totals are committed with;
    // a failure leaves its text in *error. The four amounts are rounded one by one, and sum_total
    // is stored as passed in, not worked out again from the rounded parts.
    const QString table = DocumentKinds::info(kind).headerTable;
    return ChangeLog::around(db, table, {{QStringLiteral("inv_no"), invNo}}, error, [&] {
        Sql::Prepared kept(
            db, QStringLiteral(" update %1 set total=:ptotal,discount=:pdiscount,tax=:ptax,sum_total=:psum_total "
                               " where inv_no =:pinv_no ")
                    .arg(table));
        QSqlQuery& q = *kept;
        q.bindValue(QStringLiteral(":ptotal"), RoundMoney(total));
        q.bindValue(QStringLiteral(":pdiscount"), RoundMoney(discount));
        q.bindValue(QStringLiteral(":ptax"), RoundMoney(tax));
        q.bindValue(QStringLiteral(":psum_total"), RoundMoney(sumTotal));
        q.bindValue(QStringLiteral(":pinv_no"), invNo);
        return Sql::exec(q, error, "document header save");
    });
}

} // namespace HeaderStore
