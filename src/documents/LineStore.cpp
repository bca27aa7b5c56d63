#include "documents/LineStore.h"

#include "common/Rights.h"
#include "common/ThaiDate.h"
#include "data/ChangeLog.h"
#include "data/Connection.h"
#include "data/DocumentKind.h"
#include "data/Engine.h"
#include "data/Prepared.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentStore.h"
#include "documents/Stock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace LineStore {
namespace {

QStringList lineColumns(bool commonFee)
{
    QStringList c{QStringLiteral("inv_no"),    QStringLiteral("pro_no"),     QStringLiteral("pro_name"),
                  QStringLiteral("attrib"),    QStringLiteral("attrib2"),    QStringLiteral("pro_qty"),
                  QStringLiteral("pro_unit"),  QStringLiteral("unit_price"), QStringLiteral("earn"),
                  QStringLiteral("warn_date"), QStringLiteral("discount"),   QStringLiteral("v_status"),
                  QStringLiteral("price"),     QStringLiteral("s_price"),    QStringLiteral("fg_bill"),
                  QStringLiteral("p_bill"),    QStringLiteral("tax_rate"),   QStringLiteral("tax"),
                  QStringLiteral("total"),     QStringLiteral("cut_stock"),  QStringLiteral("stk_post")};
    // Only common-fee lines of the sales kinds carry a period; otherwise the columns stay out of the statement.
    if (commonFee)
        c << QStringLiteral("date_beg") << QStringLiteral("date_end");
    return c;
}

QVariant valueOf(const DocumentLine& l, const QString& column)
{
    static const QHash<QString, QVariant (*)(const DocumentLine&)> get{
        {QStringLiteral("inv_no"), [](const DocumentLine& x) { return QVariant(x.inv_no); }},
        {QStringLiteral("pro_no"), [](const DocumentLine& x) { return QVariant(x.pro_no); }},
        {QStringLiteral("pro_name"), [](const DocumentLine& x) { return QVariant(x.pro_name); }},
        {QStringLiteral("attrib"), [](const DocumentLine& x) { return QVariant(x.attrib); }},
        {QStringLiteral("attrib2"), [](const DocumentLine& x) { return QVariant(x.attrib2); }},
        {QStringLiteral("pro_qty"), [](const DocumentLine& x) { return QVariant(x.pro_qty); }},
        {QStringLiteral("pro_unit"), [](const DocumentLine& x) { return QVariant(x.pro_unit); }},
        {QStringLiteral("unit_price"), [](const DocumentLine& x) { return QVariant(x.unit_price); }},
        {QStringLiteral("earn"), [](const DocumentLine& x) { return QVariant(x.earn); }},
        {QStringLiteral("warn_date"), [](const DocumentLine& x) { return QVariant(x.warn_date); }},
        {QStringLiteral("discount"), [](const DocumentLine& x) { return QVariant(x.discount); }},
        {QStringLiteral("v_status"), [](const DocumentLine& x) { return QVariant(x.v_status); }},
        {QStringLiteral("price"), [](const DocumentLine& x) { return QVariant(x.price); }},
        {QStringLiteral("s_price"), [](const DocumentLine& x) { return QVariant(x.s_price); }},
        {QStringLiteral("fg_bill"), [](const DocumentLine& x) { return QVariant(x.fg_bill); }},
        {QStringLiteral("p_bill"), [](const DocumentLine& x) { return QVariant(x.p_bill); }},
        {QStringLiteral("tax_rate"), [](const DocumentLine& x) { return QVariant(x.tax_rate); }},
        {QStringLiteral("tax"), [](const DocumentLine& x) { return QVariant(x.tax); }},
        {QStringLiteral("total"), [](const DocumentLine& x) { return QVariant(x.total); }},
        {QStringLiteral("cut_stock"), [](const DocumentLine& x) { return QVariant(x.cut_stock); }},
        {QStringLiteral("stk_post"), [](const DocumentLine& x) { return QVariant(x.stk_post); }},
        {QStringLiteral("date_beg"), [](const DocumentLine& x) { return QVariant(x.date_beg); }},
        {QStringLiteral("date_end"), [](const DocumentLine& x) { return QVariant(x.date_end); }},
    };
    return get.value(column)(l);
}

QString lineGone(qint64 autoId)
{
    return QStringLiteral("ไม่พบรายการที่ %1 อาจถูกลบจากเครื่องอื่นแล้ว").arg(autoId);
}

bool writeLine(QSqlDatabase& db, int kind, const DocumentLine& l, qint64* autoId, QString* error)
{
    const QStringList cols = lineColumns(l.isCommonFee() && DocumentKinds::isSale(kind));
    const QString table = DocumentKinds::info(kind).lineTable;
    QString sql;
    if (l.autoId == 0) {
        QStringList params;
        for (const QString& c : cols)
            params << QStringLiteral(":p") + c;
        sql = QStringLiteral(" insert into %1 (%2) values (%3) ")
                  .arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))) +
              Engine::returning(db, QStringLiteral("auto"));
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral("=:p") + c;
        sql = QStringLiteral(" update %1 set %2 where auto =:pauto ").arg(table, sets.join(QLatin1Char(',')));
    }
    QString readError;
    const std::optional<QVariantMap> before =
        l.autoId != 0 ? ChangeLog::row(db, table, {{QStringLiteral("auto"), l.autoId}}, &readError) : std::nullopt;
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    Sql::Prepared kept(db, sql);
    QSqlQuery& q = *kept;
    if (l.autoId != 0)
        q.bindValue(QStringLiteral(":pauto"), l.autoId);
    for (const QString& c : cols) {
        // An unset text is stored as empty text, never as NULL.
        const QVariant v = valueOf(l, c);
        const bool nullText = v.metaType().id() == QMetaType::QString && v.toString().isNull();
        q.bindValue(QStringLiteral(":p") + c, nullText ? QVariant(QStringLiteral("")) : v);
    }
    // An edited line may have been deleted at another workstation meanwhile.
    if (l.autoId != 0 ? !Sql::change(q, error, lineGone(l.autoId), "updating a document line")
                      : !Sql::exec(q, error, "inserting a document line"))
        return false;
    *autoId = l.autoId != 0 ? l.autoId : Engine::insertedId(q, db);
    const ChangeLog::Key key{{QStringLiteral("auto"), *autoId}};
    return ChangeLog::recordAfter(db, table, key, before, error);
}

// The house of a document (sales side), read inside the transaction.
std::optional<QString> houseOf(QSqlDatabase& db, int kind, const QString& invNo)
{
    const std::optional<HeaderStore::HeaderParts> h = HeaderStore::parts(db, kind, invNo);
    if (!h)
        return std::nullopt;
    return h->house_no;
}

// The messages of a save or delete are collected while its transaction is open and shown once it has
// ended: a message box never stands open while this workstation holds the write lock.
Outcome failed(const QSqlDatabase& db, QStringList* shown, const QString& why)
{
    shown->append(Connection::refusal(db, DocumentMessages::lock()));
    Outcome o;
    o.status = Status::Failed;
    o.error = why;
    return o;
}

// A commit whose server connection was lost: whether the line was written is asked again by its key on
// the new connection (present after adding it, absent after deleting it) and the user is told which. An
// edited line is there either way: the user is asked to check it.
Outcome unknownOutcome(QSqlDatabase& db, QStringList* shown, int kind, const QString& invNo, qint64 autoId,
                       std::optional<bool> present, Outcome o)
{
    std::optional<bool> done;
    shown->append(Connection::unknownCommitMessage(
        db, invNo,
        [&]() -> std::optional<bool> {
            bool ok = false;
            const bool found = present && Lines::byId(db, kind, autoId, &ok).has_value();
            return present && ok ? std::optional<bool>(found == *present) : std::nullopt;
        },
        &done));
    o.status = done.value_or(false) ? Status::Saved : Status::Failed;
    return o;
}

Outcome refused(QStringList* shown, Status s, const QString& message)
{
    shown->append(message);
    Outcome o;
    o.status = s;
    return o;
}

// Covers the house's vehicles to the end of a "01" line's month, as part of the line's transaction.
bool coverFor(QSqlDatabase& db, const QString& house, const DocumentLine& l, QString* error)
{
    bool ok = false;
    const QDate end = ParseThaiDate(l.date_end, &ok);
    if (!ok) {
        *error = QStringLiteral("bad date_end %1").arg(l.date_end);
        return false;
    }
    return CommonFee::coverVehicles(db, house, end, error);
}

// Whether a stored purchase line's goods may leave its code's stock (the line deleted or moved to
// another code): the stock without them may not go below zero. False with *error empty when it would,
// with the reason in *error when the stock cannot be read.
bool purchaseMayLeave(QSqlDatabase& db, int kind, const DocumentLine& stored, QString* error)
{
    error->clear();
    if (stored.cut_stock != QLatin1String("1"))
        return true;
    const std::optional<double> onHand = Stock::onHand(db, stored.pro_no);
    if (!onHand) {
        *error = QStringLiteral("stock of %1 cannot be read").arg(stored.pro_no);
        return false;
    }
    return Stock::check(kind, true, true, 0.0, *onHand, stored.pro_qty);
}

} // namespace

bool mayAdd(int kind, int userLevel)
{
    Q_UNUSED(kind);
    return Rights::allows(Rights::Action::DocumentAdd, userLevel);
}

bool mayChange(int kind, int userLevel)
{
    return Rights::allows(
        DocumentKinds::isPurchase(kind) ? Rights::Action::PurchaseChange : Rights::Action::DocumentChange, userLevel);
}

std::optional<DocumentTotals> rewriteTotals(QSqlDatabase& db, int kind, const QString& typeVat, const QString& invNo,
                                            QString* error, double* typedDiscount,
                                            const HeaderStore::HeaderParts* known)
{
    // The header's parts as read earlier in the same write transaction, when the caller has them.
    const std::optional<HeaderStore::HeaderParts> header =
        known ? std::optional<HeaderStore::HeaderParts>(*known) : HeaderStore::parts(db, kind, invNo);
    if (!header) {
        *error = QStringLiteral("document %1 not found").arg(invNo);
        return std::nullopt;
    }
    // Only the figures the totals are made of, in the lines' order. Kept: every saved line rewrites them.
    Sql::Prepared kept(db, QStringLiteral(" select pro_qty, unit_price, discount, tax_rate, v_status from %1 "
                                          " where inv_no =:m_inv_no order by auto ")
                               .arg(DocumentKinds::info(kind).lineTable));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":m_inv_no"), invNo);
    if (!Sql::exec(q, nullptr, "document lines read")) {
        *error = QStringLiteral("lines of %1 cannot be read").arg(invNo);
        return std::nullopt;
    }
    QList<TotalsLine> t;
    while (q.next())
        t.append({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                  q.value(4).toString().trimmed()});
    // The discount as typed sits in cust_disc; the discount column holds what was applied, which a document
    // saved before its lines were added could not apply yet.
    const double typed = qMax(header->discount, header->cust_disc);
    if (typedDiscount)
        *typedDiscount = typed;
    const DocumentTotals totals = Totals::document(kind, typeVat, t, typed);
    if (!HeaderStore::writeTotals(db, kind, invNo, totals.total, totals.discount, totals.tax, totals.payable, error))
        return std::nullopt;
    return totals;
}

QString discountNotice(int kind, const DocumentTotals& totals, double typedDiscount)
{
    // Only a flat kind takes a header discount; a document without lines has nothing to take it off yet.
    if (DocumentKinds::isVat(kind) || CommonFee::satang(totals.total) <= 0 ||
        CommonFee::satang(typedDiscount) <= CommonFee::satang(totals.discount))
        return {};
    return DocumentMessages::discountCapped(typedDiscount, totals.discount);
}

namespace {

// What a save learned about its document inside the transaction: the house of a sales document.
struct DocumentSide {
    QString house;
    HeaderStore::HeaderParts header; // as read at the start of the save's transaction
};

// The document of the lines and its party as they are stored now: another workstation may have removed
// the house (or the supplier) since the document was shown. Refused like the header save.
std::optional<Outcome> checkParty(QSqlDatabase& db, int kind, const QString& invNo, DocumentSide* side,
                                  QStringList* shown)
{
    const std::optional<HeaderStore::HeaderParts> h = HeaderStore::parts(db, kind, invNo);
    if (!h)
        return failed(db, shown, QStringLiteral("document %1 not found").arg(invNo));
    side->house = h->house_no;
    side->header = *h;
    bool found = false;
    if (DocumentKinds::isSale(kind))
        found = DocumentStore::partyExists(db, false, h->house_no);
    else if (DocumentKinds::isPurchase(kind))
        found = DocumentStore::partyExists(db, true, h->cust_no);
    else
        return std::nullopt;
    if (!found)
        return refused(shown, Status::NoParty, DocumentMessages::noParty());
    return std::nullopt;
}

// One line of a save, written inside its open transaction. Empty when it was written (or, with
// skipPaid, left out as its month is paid: *skipped), else the refusal or failure that ends the save.
std::optional<Outcome> saveOne(QSqlDatabase& db, const Save& r, const DocumentSide& side, bool skipPaid,
                               QStringList* shown, Outcome* o, bool* skipped)
{
    *skipped = false;
    const bool editing = r.line.autoId != 0;
    QString error;

    std::optional<DocumentLine> before;
    if (editing) {
        before = Lines::byId(db, r.kind, r.line.autoId);
        if (!before)
            return failed(db, shown, lineGone(r.line.autoId));
    }

    // The stock check once more, on the figures as they are now, so that two workstations cannot both
    // sell the last unit.
    const bool stockKept = r.line.cut_stock == QLatin1String("1");
    if (stockKept && (DocumentKinds::isSale(r.kind) || (DocumentKinds::isPurchase(r.kind) && editing))) {
        const std::optional<double> onHand = Stock::onHand(db, r.line.pro_no);
        if (!onHand)
            return failed(db, shown, QStringLiteral("stock of %1 cannot be read").arg(r.line.pro_no));
        const double old = before && before->pro_no == r.line.pro_no ? before->pro_qty : 0.0;
        if (!Stock::check(r.kind, true, editing, r.line.pro_qty, *onHand, old))
            return refused(shown, Status::StockShort, Stock::shortMessage(r.kind));
    }
    // A purchase line moved to another code takes its old quantity out of the old code's stock: that may
    // not go below what has already left stock.
    if (editing && DocumentKinds::isPurchase(r.kind) && before->pro_no != r.line.pro_no &&
        !purchaseMayLeave(db, r.kind, *before, &error)) {
        if (!error.isEmpty())
            return failed(db, shown, error);
        return refused(shown, Status::StockShort, Stock::shortMessage(r.kind));
    }

    const bool posts = r.line.isCommonFee() && DocumentKinds::isSale(r.kind);
    const QString& house = side.house;
    CommonFee::LineMonth month;
    bool ownMonth = false;
    // The month an edited "01" line paid until now, when it was one.
    const CommonFee::LineMonth oldMonth =
        before && before->isCommonFee() ? CommonFee::monthOf(before->date_beg) : CommonFee::LineMonth();
    if (posts) {
        month = CommonFee::monthOf(r.line.date_beg);
        if (month.month == 0 || !CommonFee::hasDebtorRow(db, house, month.yearText()))
            return refused(shown, Status::NoDebtorRow, DocumentMessages::noDebtorRow());
        const QString paidMessage = DocumentMessages::monthPaid(house, month.monthCode(), month.yearText());
        // An edited line of its own month: the month is paid, by this very line, and the line is rewritten
        // (the paid message is shown, as for every edited fee line, once the line is found to cover it).
        ownMonth = oldMonth.month != 0 && oldMonth.month == month.month && oldMonth.year == month.year;
        if (!ownMonth) {
            // Already paid, checked inside the transaction: two workstations cannot both sell one month.
            const std::optional<bool> paid = CommonFee::monthPaid(db, house, month, r.line.autoId);
            if (!paid)
                return failed(db, shown, QStringLiteral("paid months of %1 cannot be read").arg(house));
            if (*paid && skipPaid) {
                *skipped = true;
                return std::nullopt;
            }
            if (*paid)
                return refused(shown, Status::MonthPaid, r.showMonthPaid ? paidMessage : QString());
        }
        // The month is paid only by a line that collects its fee (the house's land x the "01" price as
        // they are now), to the satang; a month with no fee is never posted.
        const double fee = CommonFee::monthFee(db, house);
        if (CommonFee::satang(fee) <= 0)
            return refused(shown, Status::NoMonthFee, DocumentMessages::noMonthFee(house));
        if (!CommonFee::covers(r.line.price, fee))
            return refused(
                shown, Status::FeeShort,
                DocumentMessages::feeShort(month.monthCode() + QLatin1Char('/') + month.yearText(), fee, r.line.price));
        if (ownMonth && r.showMonthPaid)
            shown->append(paidMessage);
    }

    if (!writeLine(db, r.kind, r.line, &o->autoId, &error))
        return failed(db, shown, error);
    ++o->saved;

    if (posts) {
        // An edited line that moved to another month gives its old month back first.
        if (oldMonth.month != 0 && (oldMonth.month != month.month || oldMonth.year != month.year) &&
            !CommonFee::undoMonth(db, house, oldMonth, r.line.autoId, &error))
            return failed(db, shown, error);
        // The month records what the line collects.
        int rows = 0;
        if (!CommonFee::postMonth(db, house, month, r.line.price, true, &rows, &error))
            return failed(db, shown, error);
        if (r.checkPublic != QLatin1String("1") && !coverFor(db, house, r.line, &error))
            return failed(db, shown, error);
        o->lastDateEnd = r.line.date_end;
    }
    return std::nullopt;
}

Outcome writeLines(QSqlDatabase& db, const QList<Save>& requests, bool skipPaid, QStringList* shown);

// Lines of one document in one transaction: all of them or none.
Outcome saveInTransaction(QSqlDatabase& db, const QList<Save>& requests, bool skipPaid, QStringList* shown)
{
    Transaction tx(db);
    if (!tx.isActive())
        return failed(db, shown, tx.lastError());
    Outcome o = writeLines(db, requests, skipPaid, shown);
    if (o.status != Status::Saved)
        return o;
    const Save& first = requests.constFirst();
    if (!tx.commit())
        // One transaction: the last line written tells whether all of them were.
        return tx.outcomeUnknown()
                   ? unknownOutcome(db, shown, first.kind, first.line.inv_no, o.autoId,
                                    first.line.autoId == 0 ? std::optional<bool>(true) : std::nullopt, o)
                   : failed(db, shown, tx.lastError());
    shown->append(o.notice);
    return o;
}

// The lines, postings and totals of a save, inside the open transaction. Saved when all went in.
Outcome writeLines(QSqlDatabase& db, const QList<Save>& requests, bool skipPaid, QStringList* shown)
{
    const Save& first = requests.constFirst();
    DocumentSide side;
    if (const std::optional<Outcome> stop = checkParty(db, first.kind, first.line.inv_no, &side, shown))
        return *stop;

    Outcome o;
    QStringList paidMonths;
    QString paidYear;
    for (const Save& r : requests) {
        bool skipped = false;
        if (const std::optional<Outcome> stop = saveOne(db, r, side, skipPaid, shown, &o, &skipped))
            return *stop;
        if (skipped) {
            const CommonFee::LineMonth m = CommonFee::monthOf(r.line.date_beg);
            paidMonths << m.monthCode();
            paidYear = m.yearText();
        }
    }
    // Months that other lines pay are named in one message, ahead of anything else the save says.
    if (!paidMonths.isEmpty())
        shown->append(DocumentMessages::monthsPaid(side.house, paidMonths, paidYear));
    o.skippedPaid = int(paidMonths.size());
    if (o.saved == 0) {
        o.status = Status::MonthPaid;
        return o;
    }

    QString error;
    double typedDiscount = 0;
    // The lines and postings written since do not touch the header's parts read by checkParty.
    o.totals = rewriteTotals(db, first.kind, first.typeVat, first.line.inv_no, &error, &typedDiscount, &side.header);
    if (!o.totals)
        return failed(db, shown, error);
    o.notice = discountNotice(first.kind, *o.totals, typedDiscount);
    o.status = Status::Saved;
    return o;
}

Outcome removeInTransaction(QSqlDatabase& db, int kind, const QString& typeVat, qint64 autoId, QStringList* shown)
{
    Transaction tx(db);
    if (!tx.isActive())
        return failed(db, shown, tx.lastError());
    QString error;
    const std::optional<DocumentLine> line = Lines::byId(db, kind, autoId);
    if (!line)
        return failed(db, shown, lineGone(autoId));
    if (DocumentKinds::isPurchase(kind) && !purchaseMayLeave(db, kind, *line, &error)) {
        if (!error.isEmpty())
            return failed(db, shown, error);
        return refused(shown, Status::StockShort, Stock::shortMessage(kind));
    }

    const QString table = DocumentKinds::info(kind).lineTable;
    const bool deleted = ChangeLog::around(db, table, {{QStringLiteral("auto"), autoId}}, &error, [&] {
        Sql::Prepared kept(db, QStringLiteral(" delete from %1 where auto =:q_inv_id ").arg(table));
        QSqlQuery& q = *kept;
        q.bindValue(QStringLiteral(":q_inv_id"), autoId);
        return Sql::exec(q, &error, "deleting a document line");
    });
    if (!deleted)
        return failed(db, shown, error);

    if (line->isCommonFee() && DocumentKinds::isSale(kind)) {
        const std::optional<QString> house = houseOf(db, kind, line->inv_no);
        if (!house)
            return failed(db, shown, QStringLiteral("document %1 not found").arg(line->inv_no));
        // The month of the line's own date_beg, whatever year the panel shows.
        const CommonFee::LineMonth m = CommonFee::monthOf(line->date_beg);
        if (m.month != 0 && !CommonFee::undoMonth(db, *house, m, autoId, &error))
            return failed(db, shown, error);
    }

    Outcome o;
    o.autoId = autoId;
    double typedDiscount = 0;
    o.totals = rewriteTotals(db, kind, typeVat, line->inv_no, &error, &typedDiscount);
    if (!o.totals)
        return failed(db, shown, error);
    if (!tx.commit())
        return tx.outcomeUnknown() ? unknownOutcome(db, shown, kind, line->inv_no, autoId, false, o)
                                   : failed(db, shown, tx.lastError());
    shown->append(discountNotice(kind, *o.totals, typedDiscount));
    o.status = Status::Saved;
    return o;
}

void showAll(Dialogs& dialogs, const QStringList& shown)
{
    for (const QString& text : shown)
        if (!text.isEmpty())
            dialogs.info(text);
}

Outcome saveLines(QSqlDatabase& db, Dialogs& dialogs, const QList<Save>& requests, bool skipPaid)
{
    for (const Save& r : requests) {
        if (!(r.line.autoId != 0 ? mayChange(r.kind, r.userLevel) : mayAdd(r.kind, r.userLevel))) {
            dialogs.info(Rights::refusedMessage());
            Outcome o;
            o.status = Status::NoRights;
            return o;
        }
    }
    QStringList shown;
    const Outcome o = saveInTransaction(db, requests, skipPaid, &shown);
    showAll(dialogs, shown);
    return o;
}

} // namespace

Outcome save(QSqlDatabase& db, Dialogs& dialogs, const Save& r)
{
    return saveLines(db, dialogs, {r}, false);
}

Outcome saveWithin(QSqlDatabase& db, const QList<Save>& requests, QStringList* messages)
{
    if (requests.isEmpty()) {
        Outcome o;
        o.status = Status::Saved;
        return o;
    }
    return writeLines(db, requests, false, messages);
}

Outcome saveAll(QSqlDatabase& db, Dialogs& dialogs, const QList<Save>& requests)
{
    if (requests.isEmpty()) {
        Outcome o;
        o.status = Status::Saved;
        return o;
    }
    return saveLines(db, dialogs, requests, true);
}

Outcome remove(QSqlDatabase& db, Dialogs& dialogs, int kind, const QString& typeVat, int userLevel, qint64 autoId)
{
    if (!mayChange(kind, userLevel)) {
        dialogs.info(Rights::refusedMessage());
        Outcome o;
        o.status = Status::NoRights;
        return o;
    }
    QStringList shown;
    const Outcome o = removeInTransaction(db, kind, typeVat, autoId, &shown);
    showAll(dialogs, shown);
    return o;
}

} // namespace LineStore
