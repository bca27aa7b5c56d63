/*
 * Turns a bank's payment file into common-fee receipts and keeps what cannot be matched on a
 * review list. check() only reads: it marks duplicates and matches each other payment to a billing
 * note, or suggests a house when there is no reference. post() then stores the file and its unseen
 * payments in one transaction, makes each receipt in a transaction of its own, and recounts the
 * figures from the stored rows. assign() makes a receipt for a waiting payment from a chosen house
 * and months. The status in bank_payment links these steps, so an interrupted import can be taken
 * up again.
 */
#include "payments/PaymentImport.h"

#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "common/ThaiQr.h"
#include "data/ChangeLog.h"
#include "data/DocumentKind.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentSettings.h"
#include "documents/DocumentStore.h"
#include "documents/LineStore.h"
#include "documents/NumberAllocation.h"
#include "receivables/DebtorTable.h"
#include "receivables/DebtorView.h"

#include <QSet>
#include <QSqlQuery>

namespace PaymentImport {
namespace {

// The path of a payment through bank_payment.status: insertPayment() writes N or R, postOne()
// turns N into P or R, and assign() turns R into A. The letters are stored and selected on, so
// changing one strands the rows already recorded under it.
constexpr char kNew[] = "N";      // recorded, not posted yet
constexpr char kPosted[] = "P";   // a receipt was made on import
constexpr char kReview[] = "R";   // waiting on the review list
constexpr char kAssigned[] = "A"; // a receipt was made from the review list

// The code is what goes into bank_payment.reason, and the text is what the user reads. A text may
// be reworded freely, but a changed code makes reasonOf() read older rows as Refused. The texts
// are Thai and decoded as UTF-8; the codes must stay Latin-1.
const struct {
    Reason reason;
    const char* code;
    const char* text;
} kReasons[] = {
    {Reason::None, "", ""},
    {Reason::Duplicate, "duplicate", "ชำระซ้ำกับรายการที่นำเข้าแล้ว"},
    {Reason::UnknownReference, "unknown_ref", "เลขอ้างอิง 1 ไม่ใช่บ้านเลขที่ใด"},
    {Reason::UnknownHouse, "unknown_house", "ไม่มีบ้านเลขที่นี้ในทะเบียน"},
    {Reason::NoNote, "no_note", "เลขอ้างอิง 2 ไม่ใช่ใบแจ้งหนี้ของบ้านนี้"},
    {Reason::NoDebtorRow, "no_debtor_row", "ยังไม่ได้สร้างตารางจ่ายเงินของปีในใบแจ้งหนี้"},
    {Reason::NotePaid, "note_paid", "ใบแจ้งหนี้นี้ชำระครบแล้ว"},
    {Reason::Partial, "partial", "ชำระน้อยกว่ายอดในใบแจ้งหนี้"},
    {Reason::Over, "over", "ชำระมากกว่ายอดในใบแจ้งหนี้"},
    {Reason::Refused, "refused", "ออกใบเสร็จไม่ได้ (เดือนถูกชำระไปแล้วหรือค่าส่วนกลางเปลี่ยน)"},
    {Reason::NoReference, "no_ref", "ไม่มีเลขอ้างอิง (ตรวจจากยอดเงินและวันที่)"},
};

QString text(const char* code)
{
    return QString::fromLatin1(code);
}

// Reads a whole statement's first value; nullopt when it fails.
std::optional<QVariant> scalar(QSqlQuery& q, const char* purpose)
{
    if (!Sql::exec(q, nullptr, purpose))
        return std::nullopt;
    // A statement that ran but gave no row yields an invalid QVariant inside the optional, so
    // callers can tell "nothing found" from "could not be read".
    const QVariant v = q.next() ? q.value(0) : QVariant();
    // Releases the result so that the same prepared statement can be bound and run again for the
    // next payment.
    q.finish();
    return v;
}

// Seen before: the same transaction number, or without one the same references, amount and time. The two
// statements are prepared once for a whole file.
class SeenBefore final {
public:
    explicit SeenBefore(QSqlDatabase& db) : m_byTxn(db), m_byKey(db)
    {
        m_byTxn.setForwardOnly(true);
        m_byKey.setForwardOnly(true);
        m_byTxn.prepare(QStringLiteral("select count(*) from bank_payment where txn_no = :txn"));
        m_byKey.prepare(QStringLiteral("select count(*) from bank_payment where dup_key = :k"));
    }

    // Nullopt means the lookup failed, which is not the same as "not seen". Both callers stop
    // there, since going on could take a payment in twice.
    std::optional<bool> operator()(const BankPayment& p)
    {
        // A transaction number decides alone: a payment that has one is never compared by its
        // references, amount and time. The choice here must agree with the binding below and with
        // sameInFileKey().
        QSqlQuery& q = p.txn.isEmpty() ? m_byKey : m_byTxn;
        if (p.txn.isEmpty())
            q.bindValue(QStringLiteral(":k"), p.duplicateKey());
        else
            q.bindValue(QStringLiteral(":txn"), p.txn);
        const std::optional<QVariant> n = scalar(q, "bank payment seen before");
        if (!n)
            return std::nullopt;
        return n->toInt() > 0;
    }

private:
    QSqlQuery m_byTxn;
    QSqlQuery m_byKey;
};

// The counterpart of SeenBefore for rows of the same file, which the database may not hold yet.
// The prefixes keep a transaction number from colliding with a duplicate key of the same text.
QString sameInFileKey(const BankPayment& p)
{
    return p.txn.isEmpty() ? QStringLiteral("k:") + p.duplicateKey() : QStringLiteral("t:") + p.txn;
}

// A payment as post() reads it back from bank_payment, with the row id that setStatus() needs.
struct Stored final {
    qint64 id = 0;
    BankPayment payment;
};

// The query q is prepared once by post() and bound anew for each payment, so every placeholder
// must be set here or it would carry over the value of the previous row.
bool insertPayment(QSqlDatabase& db, QSqlQuery& q, qint64 importId, const CheckedRow& r, QString* error)
{
    const BankPayment& p = r.payment;
    q.bindValue(QStringLiteral(":imp"), importId);
    q.bindValue(QStringLiteral(":line"), p.line);
    q.bindValue(QStringLiteral(":acc"), p.account);
    // Stored as Thai date text; post() and assign() read it back with ParseThaiDate(), so the two
    // formats must stay a pair.
    q.bindValue(QStringLiteral(":d"), FormatThaiDate(p.date));
    q.bindValue(QStringLiteral(":t"), p.time.isValid() ? p.time.toString(QStringLiteral("HH:mm:ss")) : QString());
    q.bindValue(QStringLiteral(":r1"), p.ref1);
    q.bindValue(QStringLiteral(":r2"), p.ref2);
    q.bindValue(QStringLiteral(":payer"), p.payer.left(100));
    q.bindValue(QStringLiteral(":amount"), p.baht());
    q.bindValue(QStringLiteral(":txn"), p.txn);
    q.bindValue(QStringLiteral(":branch"), p.branch);
    q.bindValue(QStringLiteral(":channel"), p.channel);
    // Written even when there is a transaction number, although SeenBefore looks at it only for
    // payments without one.
    q.bindValue(QStringLiteral(":k"), p.duplicateKey());
    // Only a payment with no reason against it becomes N and is picked up for posting. A suggested
    // house comes with NoReference, so it is stored as R and waits for a person.
    q.bindValue(QStringLiteral(":status"), text(r.match.reason == Reason::None ? kNew : kReview));
    q.bindValue(QStringLiteral(":reason"), reasonCode(r.match.reason));
    q.bindValue(QStringLiteral(":house"), r.match.house);
    q.bindValue(QStringLiteral(":note"), r.match.noteNo);
    // The change log finds the new row by import and line number, because the insert does not hand
    // back its id. Line numbers must therefore be unique within an import.
    return Sql::exec(q, error, "recording a bank payment") &&
           ChangeLog::recordRows(db, QStringLiteral("bank_payment"), {QStringLiteral("id")},
                                 QStringLiteral("import_id = :r_imp and line_no = :r_line"),
                                 {{QStringLiteral(":r_imp"), importId}, {QStringLiteral(":r_line"), p.line}},
                                 ChangeLog::Rows::Inserted, error);
}

// Overwrites status, reason, house, receipt and the assignment fields together, so each call must
// pass the full new state. The note number is left as it was recorded. assignedBy is null for
// automatic posting, which leaves the assigning user and time without a value.
bool setStatus(QSqlDatabase& db, qint64 id, const char* status, Reason reason, const QString& house,
               const QString& receipt, const Request* assignedBy, QString* error)
{
    return ChangeLog::around(db, QStringLiteral("bank_payment"), {{QStringLiteral("id"), id}}, error, [&] {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update bank_payment set status = :s, reason = :r, house_no = :h, receipt_no = :no, "
                                 "assigned_by = :by, assigned_at = :at where id = :id"));
        q.bindValue(QStringLiteral(":s"), text(status));
        q.bindValue(QStringLiteral(":r"), reasonCode(reason));
        q.bindValue(QStringLiteral(":h"), house);
        q.bindValue(QStringLiteral(":no"), receipt);
        q.bindValue(QStringLiteral(":by"), assignedBy ? assignedBy->user : QString());
        q.bindValue(QStringLiteral(":at"),
                    assignedBy ? assignedBy->now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
        q.bindValue(QStringLiteral(":id"), id);
        return Sql::exec(q, error, "bank payment status");
    });
}

// The months of a year a receipt pays: their owed amounts from the debtor row. Empty months when none
// of them is owed.
struct Months final {
    // Runs in step with amounts: the entry at one index in both lists is one month and what is
    // owed for it, as a positive sum in baht.
    QList<int> months;
    QList<double> amounts;
    double total = 0;
    double land = 0;
    double perUnit = 0;
};
// The one place that decides what "owed" means, shared by matching, suggestions and manual
// assignment. A month that is not owed is dropped silently, so a caller that needs every requested
// month must compare the list sizes, as assign() does.
Months owedOf(const DebtorTable::Row& row, const QList<int>& which)
{
    Months m;
    m.land = row.land;
    m.perUnit = row.per_unit;
    for (int k : which) {
        // Month numbers count from 1 while the row's arrays count from 0, so anything outside 1 to
        // 12 would read past them.
        if (k < 1 || k > 12)
            continue;
        // A debt is held as a negative price: -500 with pay not 1 is 500 baht owed. Zero, a
        // positive price, or pay equal to 1 means nothing is due for that month.
        const double price = row.price[size_t(k - 1)];
        if (price >= 0 || row.pay[size_t(k - 1)] == 1)
            continue;
        m.months << k;
        m.amounts << -price;
        m.total += -price;
    }
    // Rounds the sum to whole satang once all months are added, so that floating-point residue
    // does not show in the expected amount.
    m.total = double(CommonFee::satang(m.total)) / 100.0;
    return m;
}

// Nullopt means there is no debtor row for the house and year; a value with empty months means the
// row exists but nothing is owed. matchOwed() turns these into NoDebtorRow and NotePaid.
std::optional<Months> owedMonths(QSqlDatabase& db, const QString& house, const QString& year, const QList<int>& which)
{
    const std::optional<DebtorTable::Row> row = DebtorTable::row(db, house, year);
    if (!row)
        return std::nullopt;
    return owedOf(*row, which);
}

// A note bills everything still open from January to its month, so upTo(3) gives 1, 2, 3. Zero
// gives an empty list.
QList<int> upTo(int month)
{
    QList<int> months;
    for (int k = 1; k <= month; ++k)
        months << k;
    return months;
}

// The debtor rows of a year, read once for every transfer of a check.
class OpenNotes final {
public:
    explicit OpenNotes(QSqlDatabase& db) : m_db(db) {}

    // Use the returned reference before asking for another year: adding a year to the hash may
    // move the lists already in it.
    const QList<DebtorTable::Row>& rows(const QString& year)
    {
        const auto it = m_rows.constFind(year);
        if (it != m_rows.constEnd())
            return *it;
        // The entry is made before the query runs, so a year that could not be read is kept as an
        // empty list. It then gives no suggestions for the life of this object, and the failure is
        // not reported.
        QList<DebtorTable::Row>& rows = m_rows[year];
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select distinct house_no from pay where period = :y order by house_no"));
        q.bindValue(QStringLiteral(":y"), year);
        QStringList houses;
        if (Sql::exec(q, nullptr, "open billing notes"))
            while (q.next())
                houses << q.value(0).toString();
        for (const QString& h : std::as_const(houses))
            if (const std::optional<DebtorTable::Row> row = DebtorTable::row(m_db, h, year))
                rows << *row;
        return rows;
    }

    // Looks for a house whose open note equals the transfer to the satang. The reason stays
    // NoReference even with a single hit, because an equal amount is no proof of who paid; the hit
    // only fills in a proposal for the review list.
    Match suggest(const BankPayment& p)
    {
        Match m;
        m.reason = Reason::NoReference;
        if (!p.date.isValid())
            return m;
        // The note of the payment's month, or of the month before when paid early in the next: a January
        // transfer pays December's note of the year before.
        const QDate before = p.date.addMonths(-1);
        const struct {
            QString year;
            int month;
        } notes[] = {{QString::number(p.date.year() + 543), p.date.month()},
                     {QString::number(before.year() + 543), before.month()}};
        // Counts a house once even when both notes fit, which happens when the later month adds
        // nothing owed. The payment month's note is tried first, so that one is kept. For a
        // transfer on 5 January 2024 the order is month 1 of 2567, then month 12 of 2566.
        QSet<QString> houses;
        for (const auto& note : notes) {
            for (const DebtorTable::Row& row : rows(note.year)) {
                const Months owed = owedOf(row, upTo(note.month));
                if (owed.months.isEmpty() || CommonFee::satang(owed.total) != p.satang || houses.contains(row.house_no))
                    continue;
                houses.insert(row.house_no);
                m.house = row.house_no;
                m.noteNo = DebtorView::noteNumber(note.year, note.month, row.house_no);
                m.year = note.year;
                m.months = owed.months;
                m.expected = owed.total;
            }
        }
        m.candidates = int(houses.size());
        // The loop leaves the last hit in m. With two or more houses at the same amount that hit
        // is arbitrary, so the proposal is wiped and only the number of candidates remains.
        if (m.candidates != 1) {
            m.house.clear();
            m.noteNo.clear();
            m.year.clear();
            m.months.clear();
            m.expected = 0;
        }
        return m;
    }

private:
    QSqlDatabase& m_db;
    QHash<QString, QList<DebtorTable::Row>> m_rows;
};

// Everything writeReceipt() needs to know about one payment. Party and months must come from the
// same transaction the receipt is written in, or it could bill months that have been paid
// meanwhile.
struct Receipt final {
    Party party; // the house's resident, as read in the receipt's transaction
    QString year;
    Months months;
    BankPayment payment;
};

// What stays the same for a whole run. The proposal is only a starting point: the number a receipt
// really gets comes back from HeaderStore::insertWithin().
struct Numbering final {
    NumberAllocation::Proposal proposal;
    DocumentSettings settings;
    Product fee; // the common-fee service, read once for every receipt of the run
};

// One receipt inside the open transaction: the number, the header, one "01" line a month through the fee
// path. False with *why (Thai) or *error (the engine's).
bool writeReceipt(QSqlDatabase& db, const Numbering& n, const Receipt& r, const Request& request, QString* number,
                  QString* why, QString* error)
{
    const NumberAllocation::Proposal& proposal = n.proposal;
    const DocumentSettings& settings = n.settings;
    const int kind = proposal.kind;
    const Party* party = &r.party;
    const Product* fee = &n.fee;
    // Two dates are in play: the receipt and its due date carry the day of the import, while the
    // money fields carry the day the bank received the transfer.
    const QString today = FormatThaiDate(request.now.date());
    const QString paid = FormatThaiDate(r.payment.date);
    DocumentHeader h;
    h.inv_type = DocumentKinds::digit(kind);
    h.inv_date = today;
    h.inv_time = PadTime(request.now.time().toString(QStringLiteral("H:mm:ss")));
    h.tax_rate = DocumentKinds::isVat(kind) ? 7 : 0;
    h.due_date = today;
    h.p_bill = DocumentStore::pBill(today, kind, party->custNo);
    h.house_no = party->houseNo;
    h.cust_no = party->custNo;
    h.cust_name = party->custName;
    h.cust_card = party->custCard;
    h.cust_birth = party->custBirth;
    // Paid by bank transfer: settled at once, the money in on the bank's date, its transaction number as
    // the reference.
    h.cust_cre = QStringLiteral("สด");
    h.fg_ok = 1;
    h.fg_money = 1;
    h.get_money = paid;
    h.money_ok = paid;
    // Cut to the column's length, so a long transaction number is shortened here; the full one
    // stays in bank_payment.
    h.ref_order = r.payment.txn.left(Schema::textLimit(QStringLiteral("invoice"), QStringLiteral("ref_order")));
    // The header goes first because the lines below are built with the number it returns. A result
    // other than Stored without an engine error is taken as a used-up number range and reported
    // through why, not error.
    if (HeaderStore::insertWithin(db, kind, proposal, h, number, error) != NumberAllocation::StoreResult::Stored) {
        if (error->isEmpty())
            *why = QStringLiteral("เลขที่ใบเสร็จชุดนี้เต็มแล้ว ออกเลขที่ใหม่ไม่ได้");
        return false;
    }
    // The lines are collected first and saved in one call, so the fee path accepts or refuses the
    // months of a receipt together.
    QList<LineStore::Save> saves;
    const QString transfer = QStringLiteral("โอนผ่านธนาคาร ") + r.payment.txn;
    for (int i = 0; i < r.months.months.size(); ++i) {
        const CommonFee::MonthPeriod period = CommonFee::period(r.months.months.at(i), r.year.toInt());
        const double amount = r.months.amounts.at(i);
        LineEntry e;
        e.pro_no = fee->pro_no;
        e.pro_name = fee->pro_name;
        e.attrib = transfer.left(Schema::textLimit(QStringLiteral("invoice1"), QStringLiteral("attrib")));
        e.unit = fee->pro_unit;
        // As the note billed it (land x rate) when that gives the amount, else one month at the amount.
        const bool byLand = CommonFee::satang(r.months.land * r.months.perUnit) == CommonFee::satang(amount);
        // With land 50 and a rate of 10, a month owed at 500 becomes 50 x 10, while a month owed
        // at 450 becomes 1 x 450. Either way the line comes to the amount owed.
        e.quantity = byLand ? r.months.land : 1;
        e.unitPrice = byLand ? r.months.perUnit : amount;
        e.date_beg = period.date_beg;
        e.date_end = period.date_end;
        LineStore::Save s;
        s.kind = kind;
        s.typeVat = settings.typeVat;
        s.checkPublic = QStringLiteral("0"); // the bank has the money: the cover moves as for a paid month
        s.userLevel = request.userLevel;
        s.line = Lines::build(kind, settings.typeVat, *number, e, *fee, request.now.date());
        s.showMonthPaid = false;
        saves << s;
    }
    QStringList messages;
    const LineStore::Outcome o = LineStore::saveWithin(db, saves, &messages);
    if (o.status == LineStore::Status::Saved)
        return true;
    // Failed is a technical error and stops the run. Any other outcome short of Saved is a refusal
    // by the fee rules, which sends the payment to the review list.
    if (o.status == LineStore::Status::Failed)
        *error = o.error.isEmpty() ? messages.join(QLatin1Char(' ')) : o.error;
    else
        *why = reasonText(Reason::Refused);
    return false;
}

// Gathers what all receipts of a run share. Both callers do this before opening a transaction, and
// it should stay so, since propose() is handed the dialogs. Without a starting number nothing is
// stored, not even the file.
std::optional<Numbering> numbering(QSqlDatabase& db, Dialogs& dialogs, QString* error)
{
    Numbering n;
    if (!DocumentSettings::load(db, &n.settings, error))
        return std::nullopt;
    const std::optional<Product> fee = Product::byCode(db, CommonFee::code());
    if (!fee) {
        *error = reasonText(Reason::Refused);
        return std::nullopt;
    }
    n.fee = *fee;
    const int kind = DocumentKinds::withVat(1, n.settings.haveVat);
    n.proposal = NumberAllocation::propose(db, dialogs, kind, n.settings.prefixOf(kind));
    if (!n.proposal.valid) {
        *error = QStringLiteral("ยังไม่มีเลขที่ใบเสร็จเริ่มต้น จึงยังไม่ได้ออกใบเสร็จ");
        return std::nullopt;
    }
    return n;
}

// What a payment pays, with the resident and the owed months it was matched on (read once, in the
// caller's transaction when there is one).
Match matchOwed(QSqlDatabase& db, const BankPayment& p, std::optional<Party>* party, std::optional<Months>* owedOut)
{
    Match m;
    const std::optional<QString> house = ThaiQr::fromReference(p.ref1);
    if (!house) {
        m.reason = Reason::UnknownReference;
        return m;
    }
    *party = DocumentStore::resident(db, *house);
    if (!*party) {
        m.reason = Reason::UnknownHouse;
        return m;
    }
    m.house = *house;
    // The note's number says its year, the last month it bills and its house: "IV" + year + month + house.
    const std::optional<QString> note = p.ref2.isEmpty() ? std::nullopt : ThaiQr::fromReference(p.ref2);
    // Positions in the note number: "IV256703" followed by the house gives year 2567 from position
    // 2 and month 3 from position 6.
    const QString year = note ? note->mid(2, 4) : QString();
    bool monthOk = false;
    const int month = note ? note->mid(6, 2).toInt(&monthOk) : 0;
    // Building the number again from its parts and comparing the whole also catches a wrong prefix
    // and a note that belongs to another house, which the year and month tests alone would let
    // through.
    if (!note || !DebtorTable::isYear(year) || !monthOk || month < 1 || month > 12 ||
        DebtorView::noteNumber(year, month, *house) != *note) {
        m.reason = Reason::NoNote;
        return m;
    }
    m.noteNo = *note;
    m.year = year;
    // The name refers to the caller's optional, not to a copy, so the months that are tested here
    // are the very ones the receipt is later written from.
    const std::optional<Months>& owed = *owedOut = owedMonths(db, *house, year, upTo(month));
    if (!owed) {
        m.reason = Reason::NoDebtorRow;
        return m;
    }
    m.months = owed->months;
    m.expected = owed->total;
    // Compared in whole satang. With 1,500.00 owed, 150000 satang matches, 149999 is Partial and
    // 150001 is Over; there is no tolerance.
    if (owed->months.isEmpty())
        m.reason = Reason::NotePaid;
    else if (p.satang < CommonFee::satang(owed->total))
        m.reason = Reason::Partial;
    else if (p.satang > CommonFee::satang(owed->total))
        m.reason = Reason::Over;
    return m;
}

// Review is an ordinary outcome and the run goes on. Failed means the database could not do the
// work, and post() stops at that payment.
enum class Posted { Posted, Review, Failed };

// One payment: a receipt and its status in one transaction; when the fee path refuses, the payment goes
// to the review list instead (a transaction of its own).
Posted postOne(QSqlDatabase& db, const Numbering& n, const Stored& s, const Request& request, QString* receipt,
               QString* error)
{
    // The error text must be empty on entry: below, an empty text is what marks a refusal as
    // opposed to a database failure.
    Reason reason = Reason::None;
    Match m;
    {
        // This block relies on Transaction undoing uncommitted work when it goes out of scope. A
        // refused receipt must leave neither header nor number behind, and the transaction must be
        // over before the second one opens below.
        Transaction tx(db);
        if (!tx.isActive()) {
            *error = tx.lastError();
            return Posted::Failed;
        }
        std::optional<Party> party;
        std::optional<Months> months;
        // Matched again rather than taken from check(), because the debts may have changed since.
        // Two transfers for one note can both pass the check; if the first receipt settles the
        // months, the second now comes out as NotePaid and goes to review.
        m = matchOwed(db, s.payment, &party, &months);
        reason = m.reason;
        if (reason == Reason::None) {
            QString why;
            if (party && months && !months->months.isEmpty() &&
                writeReceipt(db, n, Receipt{*party, m.year, *months, s.payment}, request, receipt, &why, error) &&
                setStatus(db, s.id, kPosted, Reason::None, m.house, *receipt, nullptr, error)) {
                if (tx.commit())
                    return Posted::Posted;
                *error = tx.lastError();
                return Posted::Failed;
            }
            // Only an engine error counts as failure. A refusal's own text in why is not kept: the
            // payment is stored as Refused, and that also covers a used-up number range.
            if (!error->isEmpty())
                return Posted::Failed;
            reason = Reason::Refused;
        }
    }
    Transaction tx(db);
    if (!tx.isActive() || !setStatus(db, s.id, kReview, reason, m.house, QString(), nullptr, error) || !tx.commit()) {
        if (error->isEmpty())
            *error = tx.lastError();
        return Posted::Failed;
    }
    return Posted::Review;
}

// The hash identifies the file, so a renamed copy is recognised. An empty result stands for both
// "not imported" and "could not be read", and id is then left untouched, so callers must set it
// beforehand.
QString importedAt(QSqlDatabase& db, const QString& hash, qint64* id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select id, imported_at from bank_import where file_hash = :h"));
    q.bindValue(QStringLiteral(":h"), hash);
    if (!Sql::exec(q, nullptr, "bank import by hash") || !q.next())
        return {};
    if (id)
        *id = q.value(0).toLongLong();
    return q.value(1).toString();
}

} // namespace

bool mayImport(int userLevel)
{
    return userLevel == 1 || userLevel == 2;
}

bool tablesReady(QSqlDatabase& db)
{
    // A database whose version cannot be told counts as version 1, so importing stays closed until
    // the upgrade to 2 has been made.
    return Schema::versionOf(db).value_or(1) >= 2;
}

QString upgradeFirstMessage()
{
    return QStringLiteral("ฐานข้อมูลนี้ยังไม่ได้ปรับรุ่น จึงนำเข้าการชำระเงินไม่ได้ : ต้องปรับเป็นรุ่น %1 ก่อน "
                          "(ผู้ใช้ระดับ 1 เข้าระบบแล้วตอบตกลงเมื่อโปรแกรมถาม) ...")
        .arg(Schema::latestVersion());
}

QString reasonCode(Reason r)
{
    for (const auto& e : kReasons)
        if (e.reason == r)
            return QString::fromLatin1(e.code);
    return {};
}

// A code that is not in the table reads as Refused, so a row with an unfamiliar reason still shows
// as blocked.
Reason reasonOf(const QString& code)
{
    for (const auto& e : kReasons)
        if (code == QLatin1String(e.code))
            return e.reason;
    return Reason::Refused;
}

QString reasonText(Reason r)
{
    for (const auto& e : kReasons)
        if (e.reason == r)
            return QString::fromUtf8(e.text);
    return {};
}

// Any status other than P, A or R reads as not posted yet, which covers N.
QString statusText(const QString& status)
{
    if (status == QLatin1String(kPosted))
        return QStringLiteral("ออกใบเสร็จแล้ว");
    if (status == QLatin1String(kAssigned))
        return QStringLiteral("ออกใบเสร็จจากรายการรอตรวจ");
    if (status == QLatin1String(kReview))
        return QStringLiteral("รอตรวจ");
    return QStringLiteral("ยังไม่ได้บันทึก");
}

// True for both ways a receipt comes about, on import and from the review list.
bool madeReceipt(const QString& status)
{
    return status == QLatin1String(kPosted) || status == QLatin1String(kAssigned);
}

bool waitsForReview(const QString& status)
{
    return status == QLatin1String(kReview);
}

// Answers what a payment would pay without writing anything; the resident and the owed months
// found on the way are dropped.
Match match(QSqlDatabase& db, const BankPayment& p)
{
    std::optional<Party> party;
    std::optional<Months> owed;
    return matchOwed(db, p, &party, &owed);
}

// Reads the debtor rows afresh on each call. For a whole file use one OpenNotes, as check() does,
// so each year is read once.
Match suggest(QSqlDatabase& db, const BankPayment& p)
{
    return OpenNotes(db).suggest(p);
}

// A preview that writes nothing. Its reasons are carried into the stored rows by post(), but
// duplicates and matches are tested again there because the data may change in between.
std::optional<Checked> check(QSqlDatabase& db, const BankFile& file, const QString& fileName, const QString& layout,
                             QString* error)
{
    if (!tablesReady(db)) {
        *error = upgradeFirstMessage();
        return std::nullopt;
    }
    Checked c;
    c.file = file;
    c.fileName = fileName;
    c.layout = layout;
    c.importedAt = importedAt(db, file.hash, nullptr);
    QSet<QString> inFile;
    OpenNotes notes(db);
    SeenBefore seenBefore(db);
    for (const BankPayment& p : file.payments) {
        CheckedRow r;
        r.payment = p;
        const std::optional<bool> seen = seenBefore(p);
        if (!seen) {
            *error = QStringLiteral("อ่านรายการที่นำเข้าแล้วไม่ได้");
            return std::nullopt;
        }
        const QString key = sameInFileKey(p);
        // A repeat inside the file counts just like one already stored. The first occurrence is
        // matched as usual and the later ones are marked, so the order of the file decides which
        // is taken. Duplicates enter neither of the two sums.
        if (*seen || inFile.contains(key)) {
            r.match.reason = Reason::Duplicate;
            ++c.duplicates;
        } else {
            // Without a first reference there is no house to look up, so only the amount and date
            // are left to go by.
            r.match = p.ref1.isEmpty() ? notes.suggest(p) : match(db, p);
            if (r.match.reason == Reason::None) {
                ++c.toPost;
                c.postSum += p.baht();
            } else {
                ++c.toReview;
                c.reviewSum += p.baht();
            }
        }
        inFile.insert(key);
        c.rows << r;
    }
    return c;
}

Result post(QSqlDatabase& db, Dialogs& dialogs, const Checked& checked, const Request& request,
            const Progress& progress)
{
    Result res;
    if (!mayImport(request.userLevel)) {
        res.error = QStringLiteral("ไม่ได้รับอนุญาตให้ดำเนินการ...");
        return res;
    }
    if (!tablesReady(db)) {
        res.error = upgradeFirstMessage();
        return res;
    }
    QString error;
    // Obtained before anything is stored, so a missing fee service or starting number leaves the
    // database as it was.
    const std::optional<Numbering> n = numbering(db, dialogs, &error);
    if (!n) {
        res.error = error;
        return res;
    }
    // 1. The file and every payment not seen before, in one transaction: from here on nothing is lost.
    {
        Transaction tx(db);
        if (!tx.isActive()) {
            res.error = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
            return res;
        }
        qint64 id = 0;
        importedAt(db, checked.file.hash, &id);
        // An id that is already there means this file was taken in before. Its row is used again,
        // the stored payments are skipped as duplicates, and the second stage picks up what was
        // left unposted.
        if (id == 0) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into bank_import (file_name, file_hash, layout, imported_at, usrname, "
                                     "details, detail_sum, posted, posted_sum, review, review_sum, duplicates, "
                                     "receipts) values (:f, :h, :l, :at, :u, :n, :sum, 0, 0, 0, 0, 0, '')") +
                      Engine::returning(db, QStringLiteral("id")));
            q.bindValue(QStringLiteral(":f"), checked.fileName);
            q.bindValue(QStringLiteral(":h"), checked.file.hash);
            q.bindValue(QStringLiteral(":l"), checked.layout);
            q.bindValue(QStringLiteral(":at"), request.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            q.bindValue(QStringLiteral(":u"), request.user);
            q.bindValue(QStringLiteral(":n"), int(checked.file.payments.size()));
            // The file's total is held in satang and stored in baht: 150050 becomes 1500.50.
            q.bindValue(QStringLiteral(":sum"), double(checked.file.satang) / 100.0);
            if (!Sql::exec(q, &error, "recording a bank import")) {
                res.error = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
                return res;
            }
            id = Engine::insertedId(q, db);
            if (!ChangeLog::recordRows(db, QStringLiteral("bank_import"), {QStringLiteral("id")},
                                       QStringLiteral("id = :r_id"), {{QStringLiteral(":r_id"), id}},
                                       ChangeLog::Rows::Inserted, &error)) {
                res.error = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
                return res;
            }
        }
        res.importId = id;
        QSet<QString> inFile;
        SeenBefore seenBefore(db);
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "insert into bank_payment (import_id, line_no, account, pay_date, pay_time, ref1, ref2, payer, amount, "
            "txn_no, branch, channel, dup_key, status, reason, house_no, note_no, receipt_no) values (:imp, :line, "
            ":acc, :d, :t, :r1, :r2, :payer, :amount, :txn, :branch, :channel, :k, :status, :reason, :house, :note, "
            "'')"));
        for (const CheckedRow& r : checked.rows) {
            // Checked again under the write lock: another workstation may have taken the same payments in.
            const std::optional<bool> seen = seenBefore(r.payment);
            const QString key = sameInFileKey(r.payment);
            if (!seen) {
                res.error = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
                return res;
            }
            // Skipped rows are counted but not stored, so bank_payment holds a payment once. When
            // a file is continued, its own earlier rows are counted here too.
            if (*seen || inFile.contains(key)) {
                ++res.duplicates;
                continue;
            }
            inFile.insert(key);
            if (!insertPayment(db, insert, id, r, &error)) {
                res.error = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
                return res;
            }
        }
        if (!tx.commit()) {
            res.error = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
            return res;
        }
    }
    // 2. Each payment to post: one receipt, one transaction.
    QList<Stored> pending;
    {
        QSqlQuery q(db);
        // Read from the table and not from the checked rows, so payments still at N from an
        // interrupted run are included. Account, branch and channel are left out because neither
        // matching nor the receipt uses them.
        q.prepare(QStringLiteral("select id, line_no, pay_date, pay_time, ref1, ref2, payer, amount, txn_no "
                                 "from bank_payment where import_id = :imp and status = :s order by line_no"));
        q.bindValue(QStringLiteral(":imp"), res.importId);
        q.bindValue(QStringLiteral(":s"), text(kNew));
        if (!Sql::exec(q, &error, "bank payments to post")) {
            res.error = QStringLiteral("อ่านรายการที่จะบันทึกไม่ได้");
            return res;
        }
        while (q.next()) {
            Stored s;
            s.id = q.value(0).toLongLong();
            s.payment.line = q.value(1).toInt();
            s.payment.date = ParseThaiDate(q.value(2).toString());
            s.payment.time = QTime::fromString(q.value(3).toString(), QStringLiteral("HH:mm:ss"));
            s.payment.ref1 = q.value(4).toString();
            s.payment.ref2 = q.value(5).toString();
            s.payment.payer = q.value(6).toString();
            // The amount comes back as baht in floating point and is turned into satang again,
            // since all comparisons are made in whole satang.
            s.payment.satang = CommonFee::satang(q.value(7).toDouble());
            s.payment.txn = q.value(8).toString();
            pending << s;
        }
    }
    for (int i = 0; i < pending.size(); ++i) {
        QString receipt;
        // postOne() tells a refusal from a failure by whether this text is empty, so nothing may
        // be left over from the payment before.
        error.clear();
        switch (postOne(db, *n, pending.at(i), request, &receipt, &error)) {
        case Posted::Posted:
            break;
        case Posted::Review:
            break;
        case Posted::Failed:
            qCWarning(lcDb).noquote() << "bank payment" << pending.at(i).id << "not posted:" << error;
            // Payments before this one keep their committed receipts. This one and those after it
            // stay at N, which is why importing the same file again carries on from here.
            res.error = QStringLiteral("บันทึกรายการบรรทัดที่ %1 ไม่สำเร็จ รายการที่เหลือยังไม่ได้บันทึก "
                                       "(นำเข้าแฟ้มเดิมอีกครั้งเพื่อทำต่อ)")
                            .arg(pending.at(i).payment.line);
            break;
        }
        // The break inside the switch leaves only the switch; this test is what ends the loop. The
        // failed payment is not reported as progress.
        if (!res.error.isEmpty())
            break;
        if (progress)
            progress(i + 1, int(pending.size()));
    }
    // 3. What came of the file, from what is stored.
    {
        QSqlQuery q(db);
        // Counts all rows of the import, so a continued file gives figures for both runs together.
        // The figures take in only P and R; rows at N or A enter neither.
        q.prepare(QStringLiteral("select status, count(*), sum(amount) from bank_payment where import_id = :imp "
                                 "group by status"));
        q.bindValue(QStringLiteral(":imp"), res.importId);
        if (Sql::exec(q, nullptr, "bank import figures"))
            while (q.next()) {
                const QString s = q.value(0).toString();
                if (s == QLatin1String(kPosted)) {
                    res.posted = q.value(1).toInt();
                    res.postedSum = q.value(2).toDouble();
                } else if (s == QLatin1String(kReview)) {
                    res.review = q.value(1).toInt();
                    res.reviewSum = q.value(2).toDouble();
                }
            }
        q.prepare(QStringLiteral("select receipt_no from bank_payment where import_id = :imp and status = :s "
                                 "order by receipt_no"));
        q.bindValue(QStringLiteral(":imp"), res.importId);
        q.bindValue(QStringLiteral(":s"), text(kPosted));
        if (Sql::exec(q, nullptr, "bank import receipts"))
            while (q.next())
                res.receipts << q.value(0).toString();
        Transaction tx(db);
        // The posted and review figures are replaced because they were just recounted in full.
        // Duplicates are added on, because skipped payments leave no row to count.
        q.prepare(QStringLiteral("update bank_import set posted = :p, posted_sum = :ps, review = :r, review_sum = :rs, "
                                 "duplicates = duplicates + :d, receipts = :rc where id = :id"));
        q.bindValue(QStringLiteral(":p"), res.posted);
        q.bindValue(QStringLiteral(":ps"), RoundMoney(res.postedSum));
        q.bindValue(QStringLiteral(":r"), res.review);
        q.bindValue(QStringLiteral(":rs"), RoundMoney(res.reviewSum));
        q.bindValue(QStringLiteral(":d"), res.duplicates);
        q.bindValue(QStringLiteral(":rc"), res.receipts.join(QLatin1Char(' ')));
        q.bindValue(QStringLiteral(":id"), res.importId);
        const bool figures = tx.isActive() && ChangeLog::around(db, QStringLiteral("bank_import"),
                                                                {{QStringLiteral("id"), res.importId}}, nullptr, [&] {
                                                                    return Sql::exec(q, nullptr, "bank import figures");
                                                                });
        // Only logged, because the receipts are already committed and these figures are merely a
        // summary of them; the result still counts as done.
        if (!figures || !tx.commit())
            qCWarning(lcDb) << "bank import" << res.importId << "figures not recorded";
    }
    // False when a payment failed part of the way, yet the import id, figures and receipts are
    // filled in for what was posted.
    res.done = res.error.isEmpty();
    return res;
}

// An empty list can mean nothing is waiting or that the read failed; pass ok to tell them apart.
// It may be null.
QList<ReviewRow> reviewList(QSqlDatabase& db, bool* ok)
{
    QList<ReviewRow> out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select id, pay_date, pay_time, ref1, ref2, payer, txn_no, amount, reason, house_no, "
                             "note_no from bank_payment where status = :s order by id"));
    q.bindValue(QStringLiteral(":s"), text(kReview));
    const bool read = Sql::exec(q, nullptr, "bank review list");
    while (read && q.next()) {
        ReviewRow r;
        r.id = q.value(0).toLongLong();
        r.payDate = q.value(1).toString();
        r.payTime = q.value(2).toString();
        r.ref1 = q.value(3).toString();
        r.ref2 = q.value(4).toString();
        r.payer = q.value(5).toString();
        r.txn = q.value(6).toString();
        r.amount = q.value(7).toDouble();
        r.reason = reasonOf(q.value(8).toString());
        r.house = q.value(9).toString();
        r.noteNo = q.value(10).toString();
        if (r.reason == Reason::NoReference && !r.noteNo.isEmpty()) {
            // The suggestion as the debtor table stands now: a month paid meanwhile is no longer offered.
            r.year = r.noteNo.mid(2, 4);
            // Only suggestions get their months worked out here. From a note number with 03 at
            // position 6, months 1 to 3 are tried and those still owed are offered; without a
            // debtor row the list stays empty.
            const std::optional<Months> owed = owedMonths(db, r.house, r.year, upTo(r.noteNo.mid(6, 2).toInt()));
            if (owed)
                r.months = owed->months;
        }
        out << r;
    }
    if (ok)
        *ok = read;
    return out;
}

// Settles one waiting payment by hand. The months must be distinct, since a repeated month would
// be added twice, and their total must equal the transfer exactly. Read *receipt only when the
// result is true, as a number may have been drawn before a later step failed.
bool assign(QSqlDatabase& db, Dialogs& dialogs, qint64 paymentId, const QString& houseNo, const QString& year,
            const QList<int>& months, const Request& request, QString* receipt, QString* error)
{
    if (!mayImport(request.userLevel)) {
        *error = QStringLiteral("ไม่ได้รับอนุญาตให้ดำเนินการ...");
        return false;
    }
    if (months.isEmpty()) {
        *error = QStringLiteral("กรุณาเลือกเดือนที่ชำระ");
        return false;
    }
    QString dbError;
    const std::optional<Numbering> n = numbering(db, dialogs, &dbError);
    if (!n) {
        *error = dbError;
        return false;
    }
    Transaction tx(db);
    if (!tx.isActive()) {
        *error = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select status, amount, pay_date, txn_no from bank_payment where id = :id"));
    q.bindValue(QStringLiteral(":id"), paymentId);
    // The status is read inside the transaction that will change it, so a payment another
    // workstation has settled meanwhile is refused instead of getting a second receipt.
    if (!Sql::exec(q, &dbError, "bank payment to assign") || !q.next() ||
        q.value(0).toString() != QLatin1String(kReview)) {
        *error = QStringLiteral("รายการนี้ไม่อยู่ในรายการรอตรวจแล้ว");
        return false;
    }
    BankPayment p;
    // Only the amount, date and transaction number are loaded, being all that the comparison below
    // and writeReceipt() take from the payment.
    p.satang = CommonFee::satang(q.value(1).toDouble());
    p.date = ParseThaiDate(q.value(2).toString());
    p.txn = q.value(3).toString();
    // Closes the read before the receipt is written on the same connection.
    q.finish();
    const std::optional<Party> party = DocumentStore::resident(db, houseNo);
    if (!party) {
        *error = reasonText(Reason::UnknownHouse);
        return false;
    }
    const std::optional<Months> owed = owedMonths(db, houseNo, year, months);
    if (!owed) {
        *error = reasonText(Reason::NoDebtorRow);
        return false;
    }
    // owedOf() leaves out months that are not owed, so a shorter list shows that at least one
    // chosen month is not open. With months 1, 2 and 3 chosen and 2 already paid, two come back
    // for three.
    if (owed->months.size() != months.size()) {
        *error = QStringLiteral("มีเดือนที่เลือกซึ่งชำระแล้ว");
        return false;
    }
    // There are no part payments or credits here: a transfer of 1,000.00 against months worth
    // 1,500.00 is turned down and stays on the review list.
    if (CommonFee::satang(owed->total) != p.satang) {
        *error = QStringLiteral("ยอดที่ชำระ %1 บาท ไม่เท่ากับค่าส่วนกลางของเดือนที่เลือก %2 บาท")
                     .arg(QString::number(p.baht(), 'f', 2), QString::number(owed->total, 'f', 2));
        return false;
    }
    QString why;
    // The order matters: the status needs the number that writeReceipt() returns, and the commit
    // comes last so that a receipt never stands without its payment marked A. A refusal from the
    // fee path is shown in its own words; engine errors get the general message.
    if (!writeReceipt(db, *n, Receipt{*party, year, *owed, p}, request, receipt, &why, &dbError) ||
        !setStatus(db, paymentId, kAssigned, Reason::None, houseNo, *receipt, &request, &dbError) || !tx.commit()) {
        *error = why.isEmpty() ? QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ") : why;
        return false;
    }
    return true;
}

} // namespace PaymentImport
