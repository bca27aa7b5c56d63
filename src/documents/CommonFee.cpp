/*
 * Works out the monthly common-area fee of a house from its land area and the price of product
 * "01", keeps the months of its yearly pay row in step with the lines that pay them, and turns
 * ticked months into such lines. Month and year travel as text dates: period writes them, monthOf
 * and the SQL of monthPaid read them back by position. undoMonth joins monthPaid, monthFee and
 * postMonth to open a month again. confirm checks rights and the debtor row first, then hands the
 * built lines to LineStore and maps its status to the result. No function here opens a transaction
 * itself.
 */
#include "documents/CommonFee.h"

#include "common/NumberFormat.h"
#include "common/Rights.h"
#include "common/ThaiDate.h"
#include "data/ChangeLog.h"
#include "data/Connection.h"
#include "data/DocumentKind.h"
#include "data/LiveUpdates.h"
#include "data/Prepared.h"
#include "data/Sql.h"
#include "documents/DocumentMessages.h"
#include "documents/LineStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace CommonFee {
namespace {

// Nullopt when the read fails or the house has no customer row; a row whose cust_land is NULL
// gives 0.
std::optional<double> landOf(QSqlDatabase& db, const QString& houseNo)
{
    Sql::Prepared kept(db, QStringLiteral(" select cust_land from customer where house_no =:m_house_no "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":m_house_no"), houseNo);
    if (!Sql::exec(q, nullptr, "common fee read") || !q.next())
        return std::nullopt;
    return q.value(0).toDouble();
}

// A failed read and a missing "01" product both give 0, so a caller cannot tell them from a price
// of 0.
double rate(QSqlDatabase& db)
{
    Sql::Prepared kept(db, QStringLiteral(" select pro_sprice from product where pro_no =:m_pro_no "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":m_pro_no"), code());
    return Sql::exec(q, nullptr, "common fee read") && q.next() ? q.value(0).toDouble() : 0.0;
}

// Checks the form only: four digits, so "2567" passes while "", "67" and the "0" of an empty
// LineMonth do not.
bool isYear(const QString& text)
{
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

long long satang(double baht)
{
    // Through the one money rounding, so that 229.12499999999997 is 22913 satang as it is stored.
    return std::llround(RoundMoney(baht) * 100.0);
}

// Compares whole satang, not doubles: 229.12499999999997 covers a fee of 229.13, since both become
// 22913, while 229.12 does not.
bool covers(double collected, double fee)
{
    return satang(collected) >= satang(fee);
}

// Rounds the product once, after multiplying: 50.5 of land at 3.33 is 168.165 before rounding.
// Rounding a factor first could shift the fee.
double monthFee(QSqlDatabase& db, const QString& houseNo)
{
    return RoundMoney(landOf(db, houseNo).value_or(0.0) * rate(db));
}

// Hands out the two factors unrounded; monthFee multiplies the same two reads.
LineDefaults lineDefaults(QSqlDatabase& db, const QString& houseNo)
{
    return {landOf(db, houseNo).value_or(0.0), rate(db)};
}

MonthPeriod period(int month, int buddhistYear)
{
    return {FormatThaiDate(MonthStart(month, buddhistYear)), FormatThaiDate(MonthEnd(month, buddhistYear))};
}

// Reads by position, "dd/mm/yyyy" with mm at index 3 and yyyy at index 6; the day and the
// separators are not checked. Text that is too short gives empty pieces and so the empty
// LineMonth, month 0.
LineMonth monthOf(const QString& dateBeg)
{
    const QString mm = dateBeg.mid(3, 2);
    const QString yyyy = dateBeg.mid(6, 4);
    bool okMonth = false;
    const int month = mm.toInt(&okMonth);
    if (!okMonth || month < 1 || month > 12 || !isYear(yyyy))
        return {};
    return {month, yyyy.toInt()};
}

// Three answers: true or false when the read worked, nullopt when it did not, so that a locked
// file is not taken for a missing year.
std::optional<bool> debtorRowThere(QSqlDatabase& db, const QString& houseNo, const QString& year)
{
    Sql::Prepared kept(db,
                       QStringLiteral(" select house_no from pay where house_no =:m_house_no and period =:m_period "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":m_house_no"), houseNo);
    q.bindValue(QStringLiteral(":m_period"), year);
    if (!Sql::exec(q, nullptr, "common fee read"))
        return std::nullopt;
    return q.next();
}

bool hasDebtorRow(QSqlDatabase& db, const QString& houseNo, const QString& year)
{
    return debtorRowThere(db, houseNo, year).value_or(false);
}

// Counts over all the house's documents. The SQL positions start at 1, so substr 4 and 7 are the
// same characters monthOf takes at 3 and 6.
std::optional<bool> monthPaid(QSqlDatabase& db, const QString& houseNo, const LineMonth& m, qint64 exceptLine)
{
    // Any line of the house's documents whose period falls in the month (only "01" lines carry one); the
    // planner walks the house's documents and their lines on the indexes alone.
    Sql::Prepared kept(db,
                       QStringLiteral(" select count(*) from invoice h, invoice1 l "
                                      " where h.house_no =:m_house_no and l.inv_no = h.inv_no "
                                      " and substr(l.date_beg, 4, 2) =:m_month and substr(l.date_beg, 7, 4) =:m_year "
                                      " and l.auto <> :m_auto "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":m_house_no"), houseNo);
    // The comparison is between texts, so May must go in as "05"; a plain "5" would match no line.
    q.bindValue(QStringLiteral(":m_month"), m.monthCode());
    q.bindValue(QStringLiteral(":m_year"), m.yearText());
    q.bindValue(QStringLiteral(":m_auto"), exceptLine);
    if (!Sql::exec(q, nullptr, "common fee read") || !q.next())
        return std::nullopt;
    return q.value(0).toInt() > 0;
}

// Reads the row, updates it, records the change, then notifies; the order matters, because the
// record needs the row both before and after the update. These steps stand or fall together only
// inside a transaction the caller has opened. An UPDATE that finds no row still succeeds, so *rows
// is what tells a caller that nothing was written.
bool postMonth(QSqlDatabase& db, const QString& houseNo, const LineMonth& m, double fee, bool paid, int* rows,
               QString* error)
{
    // The month becomes part of column names below, so the month 0 of an unreadable date must stop
    // here.
    if (m.month < 1 || m.month > 12) {
        *error = QStringLiteral("no month");
        return false;
    }
    const ChangeLog::Key key{{QStringLiteral("house_no"), houseNo}, {QStringLiteral("period"), m.yearText()}};
    QString readError;
    // An empty result alone does not say whether the read failed; readError decides that.
    const std::optional<QVariantMap> before = ChangeLog::row(db, QStringLiteral("pay"), key, &readError);
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    // Only the pair of month k is named; k comes from 1..12, never from input text.
    Sql::Prepared kept(db, paid ? QStringLiteral(" update pay set m%1_pay=:pm%1_pay, m%1_price=:pm%1_price "
                                                 " where house_no =:phouse_no and period =:pperiod ")
                                      .arg(m.month)
                                : QStringLiteral(" update pay set m%1_pay=:pm%1_pay, m%1_price=:pprice_land "
                                                 " where house_no =:phouse_no and period =:pperiod ")
                                      .arg(m.month));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":pm%1_pay").arg(m.month), paid ? 1 : 0);
    // The month holds the amount at satang, as the line that pays it does.
    const double amount = RoundMoney(fee);
    // The price placeholder differs between the two statements, so this branch must follow the
    // same flag. For month 5 and a fee of 500, paid binds 500 to :pm5_price and open binds -500 to
    // :pprice_land. A zero fee is written as plain 0.0, as negating it would give -0.0.
    if (paid)
        q.bindValue(QStringLiteral(":pm%1_price").arg(m.month), amount);
    else
        q.bindValue(QStringLiteral(":pprice_land"), amount == 0 ? 0.0 : -amount);
    q.bindValue(QStringLiteral(":phouse_no"), houseNo);
    q.bindValue(QStringLiteral(":pperiod"), m.yearText());
    if (!Sql::exec(q, error, "debtor month posting")) {
        return false;
    }
    if (!ChangeLog::recordAfter(db, QStringLiteral("pay"), key, before, error))
        return false;
    if (rows)
        *rows = q.numRowsAffected();
    return Live::notify(db, Live::payChannel(), error);
}

bool undoMonth(QSqlDatabase& db, const QString& houseNo, const LineMonth& m, qint64 exceptLine, QString* error)
{
    // A failed read must not count as "not paid": the month could then be opened while another
    // line still pays it.
    const std::optional<bool> stillPaid = monthPaid(db, houseNo, m, exceptLine);
    if (!stillPaid) {
        *error = QStringLiteral("paid months of %1 cannot be read").arg(houseNo);
        return false;
    }
    int rows = 0;
    // When another line still pays the month, the short circuit returns true and writes nothing.
    return *stillPaid || postMonth(db, houseNo, m, monthFee(db, houseNo), false, &rows, error);
}

// Only a missing, empty or earlier date_end is replaced: with an end of 2024-05-31, 2024-04-30
// moves and 2024-06-30 stays. Pass a valid date, since an invalid QDate turns into empty text. The
// notice goes out on the pay channel.
bool coverVehicles(QSqlDatabase& db, const QString& houseNo, const QDate& end, QString* error)
{
    // date_end is 'YYYY-MM-DD', so text order is date order.
    Sql::Prepared kept(db, QStringLiteral(" update vehicle set date_end=:pdate_end where house_no =:phouse_no "
                                          " and (date_end is null or date_end = '' or date_end < :pdate_end) "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":pdate_end"), end.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":phouse_no"), houseNo);
    return Sql::exec(q, error, "vehicle cover") && Live::notify(db, Live::payChannel(), error);
}

// 0 also when the read fails.
int vehicleCount(QSqlDatabase& db, const QString& houseNo)
{
    Sql::Prepared kept(db, QStringLiteral(" select count(*) from vehicle where house_no =:phouse_no "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":phouse_no"), houseNo);
    return Sql::exec(q, nullptr, "common fee read") && q.next() ? q.value(0).toInt() : 0;
}

// Rounds line by line before adding: two lines of 1.4 give 2, not the 3 of a rounded sum. A failed
// read gives 0.
double houseShares(QSqlDatabase& db, const QString& houseNo)
{
    // pro_no || '' is pro_no itself, but no index serves it: the planner walks the house's documents
    // instead of taking the (pro_no, stk_post) index to every share line of the estate.
    Sql::Prepared kept(
        db, QStringLiteral(" select l.pro_qty from invoice h, invoice1 l "
                           " where h.house_no =:m_house_no and l.inv_no = h.inv_no and l.pro_no || '' =:m_pro_no "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":m_house_no"), houseNo.trimmed());
    q.bindValue(QStringLiteral(":m_pro_no"), shareCode());
    double shares = 0;
    if (Sql::exec(q, nullptr, "common fee read"))
        while (q.next())
            shares += std::round(q.value(0).toDouble());
    return shares;
}

ConfirmResult confirm(QSqlDatabase& db, Dialogs& dialogs, const Confirm& r)
{
    ConfirmResult out;
    const bool editing = r.editing.has_value();
    // Adding and changing are separate rights, so the mode picks which one is asked.
    if (!(editing ? LineStore::mayChange(r.kind, r.userLevel) : LineStore::mayAdd(r.kind, r.userLevel))) {
        dialogs.info(Rights::refusedMessage());
        out.refused = true;
        return out;
    }
    // An edited line keeps its own month and year.
    const QString year = editing ? monthOf(r.editing->date_beg).yearText() : r.year.trimmed();
    // This read runs before the save takes its turn among the writers: when it fails (another
    // workstation's commit held the file past the busy wait) the lock is said, not a missing year.
    const std::optional<bool> there = isYear(year) ? debtorRowThere(db, r.houseNo, year) : false;
    if (!there) {
        dialogs.info(Connection::refusal(db, DocumentMessages::lock()));
        out.failed = true;
        return out;
    }
    // Text that is not a year also lands here, without a query. So does an edited line with an
    // unreadable date_beg, whose year text is "0".
    if (!*there) {
        dialogs.info(DocumentMessages::noDebtorRow());
        out.refused = true;
        return out;
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first: 3, 1, 3 becomes
    // 1, 3. A month left in twice would build two lines for it.
    QList<int> months = r.months;
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    // An edit keeps at most the line's own month; if that one is not ticked, the list is empty and
    // nothing is saved.
    if (editing) {
        const int own = monthOf(r.editing->date_beg).month;
        months = months.contains(own) ? QList<int>{own} : QList<int>{};
    }
    // Every ticked month of one confirm goes in one transaction: all of them or none.
    QList<LineStore::Save> saves;
    for (const int k : months) {
        if (k < 1 || k > 12)
            continue;
        // Each month starts from a fresh copy of the panel's entry; only the code and the period
        // are overwritten.
        LineEntry entry = r.entry;
        const MonthPeriod p = period(k, year.toInt());
        entry.pro_no = code();
        entry.date_beg = p.date_beg;
        entry.date_end = p.date_end;
        LineStore::Save s;
        s.kind = r.kind;
        s.typeVat = r.typeVat;
        s.checkPublic = r.checkPublic;
        s.userLevel = r.userLevel;
        s.line = Lines::build(r.kind, r.typeVat, r.invNo, entry, r.product, r.today, editing ? &*r.editing : nullptr);
        saves.append(s);
    }
    // With no usable month the result is neither refused nor failed, just zero lines saved.
    if (saves.isEmpty())
        return out;
    // In an edit the list holds exactly one save, so its first element is the whole job.
    const LineStore::Outcome o =
        editing ? LineStore::save(db, dialogs, saves.constFirst()) : LineStore::saveAll(db, dialogs, saves);
    out.skippedPaid = o.skippedPaid;
    switch (o.status) {
    case LineStore::Status::Saved:
        out.saved = o.saved;
        out.totals = o.totals;
        out.lastDateEnd = o.lastDateEnd;
        break;
    // This status means at least one paid month, so the count is raised to 1 if the outcome
    // carries 0.
    case LineStore::Status::MonthPaid:
        out.skippedPaid = qMax(out.skippedPaid, 1);
        break;
    case LineStore::Status::Failed:
        out.failed = true;
        break;
    case LineStore::Status::NoDebtorRow:
    case LineStore::Status::NoRights:
    case LineStore::Status::StockShort:
    case LineStore::Status::NoParty:
    case LineStore::Status::NoMonthFee:
    case LineStore::Status::FeeShort:
        out.refused = true;
        break;
    }
    // Asked only after something was saved.
    if (out.saved > 0 && r.checkPublic == QLatin1String("1"))
        out.vehiclesToAsk = vehicleCount(db, r.houseNo);
    return out;
}

} // namespace CommonFee
