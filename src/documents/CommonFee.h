#pragma once

#include "common/Seams.h"
#include "documents/DocumentLine.h"
#include "documents/Totals.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The common-area fee: code "01" lines pay one month each; saving one marks the month paid in the
// house's debtor row (pay) and extends the cover of the house's vehicles.
namespace CommonFee {

inline QString code()
{
    return QStringLiteral("01");
}
inline QString shareCode()
{
    return QStringLiteral("888");
}

// Money in whole satang, rounded half away from zero: amounts are compared to the satang.
long long satang(double baht);
// Whether an amount collected covers a fee: equal to it within half a satang, or more.
bool covers(double collected, double fee);

// MonthFee: customer.cust_land of the house x pro_sprice of "01" at satang; 0 when either is missing.
double monthFee(QSqlDatabase& db, const QString& houseNo);

// What the line panel presets for a "01" line, so that the receipt amount equals the month fee the
// debtor row records: quantity = the house's land area, unit price = the "01" selling price.
struct LineDefaults {
    double quantity = 0;
    double unitPrice = 0;
};
LineDefaults lineDefaults(QSqlDatabase& db, const QString& houseNo);

// The period of month 1..12 of a Buddhist year as text dates: first and last day.
struct MonthPeriod {
    QString date_beg;
    QString date_end;
};
MonthPeriod period(int month, int buddhistYear);

// Month (1..12) and Buddhist year of a "01" line, from its date_beg ("01/05/2567" -> 5, 2567); 0, 0 when
// the text holds none.
struct LineMonth {
    int month = 0;
    int year = 0;
    QString monthCode() const { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }
    QString yearText() const { return QString::number(year); }
};
LineMonth monthOf(const QString& dateBeg);

// " select house_no from pay " for the house and year; false also when the read fails.
bool hasDebtorRow(QSqlDatabase& db, const QString& houseNo, const QString& year);
// The same read, nullopt when it fails (the file locked past the busy wait, the server away).
std::optional<bool> debtorRowThere(QSqlDatabase& db, const QString& houseNo, const QString& year);

// Is the month already paid: any "01" line of an invoice document of the house whose date_beg falls in
// month mm of year Y. exceptLine leaves out the line being edited. nullopt when the read fails.
std::optional<bool> monthPaid(QSqlDatabase& db, const QString& houseNo, const LineMonth& m, qint64 exceptLine = 0);

// Writes month k of the house's row: paid (mk_pay 1, mk_price +fee) or open again (0, -fee). Rows
// affected through *rows; false when the statement fails.
bool postMonth(QSqlDatabase& db, const QString& houseNo, const LineMonth& m, double fee, bool paid, int* rows,
               QString* error);

// Month undo of a "01" line that is deleted or moved: the month is written open again (0, -MonthFee of the
// house as it is now) unless another line of the house still pays it (exceptLine, the line itself, left
// out). A year whose row is gone changes nothing. False when a statement fails.
bool undoMonth(QSqlDatabase& db, const QString& houseNo, const LineMonth& m, qint64 exceptLine, QString* error);

// Moves the cover (vehicle.date_end) of every vehicle of the house to `end`, never backwards: a vehicle
// covered to a later date keeps it.
bool coverVehicles(QSqlDatabase& db, const QString& houseNo, const QDate& end, QString* error);

int vehicleCount(QSqlDatabase& db, const QString& houseNo);

// HouseShares: the sum of the quantities, each rounded to a whole number, of the "888" lines of every
// invoice document of the house (trimmed).
double houseShares(QSqlDatabase& db, const QString& houseNo);

// Confirming the line panel for code "01": one line per ticked month in add, the edited line in edit.
struct Confirm {
    int kind = 1;
    QString typeVat;
    QString checkPublic; // CHECK_PUBLIC: "1" asks before the cover moves, anything else moves it at once
    int userLevel = 0;
    QString invNo;
    QString houseNo;   // the document's house
    QString year;      // the year field (Buddhist era)
    QList<int> months; // ticked months 1..12
    LineEntry entry;   // what the panel holds (quantity, price, notes, ...)
    Product product;   // the "01" product row
    QDate today;
    std::optional<DocumentLine> editing; // the line being edited (edit mode)
};

struct ConfirmResult {
    bool refused = false; // rights, no debtor row, no party, a short amount: nothing saved, the panel stays open
    int saved = 0;        // lines saved
    int skippedPaid = 0;  // months already paid (named in one message)
    bool failed = false;  // the save was refused by the database (lock message shown), nothing saved
    QString lastDateEnd;  // date_end of the last month saved
    int vehiclesToAsk = 0; // CHECK_PUBLIC "1": vehicles of the house to ask about ("ปรับ" / "ไม่ปรับ"); 0: no panel
    std::optional<DocumentTotals> totals; // header totals after the last save
};

// In add, the ticked months are saved January to December in one transaction (lines, month postings,
// header totals, vehicle cover): all or none. Months already paid are left out and named in one message,
// the others go in together; any other refusal or a failure saves none of them. In edit,
// the edited line is rewritten for its own month and year when that month is ticked (the paid message is
// shown: the line itself pays it), and its month re-posted with quantity x unit price; other ticks and
// the year field are ignored, so an edit can never move a payment onto a month another line pays.
ConfirmResult confirm(QSqlDatabase& db, Dialogs& dialogs, const Confirm& request);

} // namespace CommonFee
