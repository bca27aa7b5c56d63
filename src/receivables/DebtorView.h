#pragma once

#include "receivables/DebtorTable.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;
class Report;

// The debtor-table view: which rows of pay the filters choose, the detail of one row, the billing note
// written into the work tables bill_note / bill_note1, and the list report.
namespace DebtorView {

enum class PayFilter {
    OwesAll,  // "ค้างทั้งหมด": all twelve months below zero
    OwesSome, // "ค้างบางเดือน": at least one month below zero
    PaidAll,  // "ชำระแล้วทุกเดือน": all twelve months above zero
    All,      // "ทั้งหมด"
};
enum class Order { House, Year };

struct Filter {
    bool oneYear = false;
    QString year;
    bool oneHouse = false;
    QString house;
    Order order = Order::House;
    PayFilter pay = PayFilter::OwesAll;
};

// Every column of pay and "sum", the total of the months below zero (NULL when none is).
QString querySql(const Filter& f);
// The same statement in parts, for a paged grid: the select without its order, the order (a total one:
// house and year are the key) and the values of its placeholders.
QString selectSql(const Filter& f);
QString orderSql(const Filter& f);
QVariantMap binds(const Filter& f);
// Prepares querySql() on q and binds the year and house; run it with exec().
bool prepare(QSqlQuery& q, const Filter& f);
// The number of rows the filter chooses (for the export's progress); -1 when it cannot be counted.
qint64 count(QSqlDatabase& db, const Filter& f);

// The grid's caption over each column of the query, by field name: "บ้านเลขที่", "ปี พ.ศ.", "พื้นที่",
// "หน่วยละ", "เดือน 1" .. "เดือน 12" (m1_price ..), "รวม" (sum); the paid flags m1_pay .. m12_pay, which the
// grid hides, "ชำระแล้ว เดือน 1" ... The Excel export heads its columns with the same.
QHash<QString, QString> columnHeadings();

// The house numbers the house box offers: each house of pay once, in house-number order.
QStringList houseChoices(QSqlDatabase& db);

// "ค่าส่วนกลาง เดือน : มค.  " .. "ค่าส่วนกลาง เดือน : ธค.  " (k = 1..12), as the detail panel lists them.
QString detailMonthText(int k);
// The same in the billing run, with two blanks after "เมย." as well.
QString billingMonthText(int k);
// "มค" .. "ธค": the month in the billing line text "ค่าส่วนกลาง เดือน : มค./2567".
QString monthAbbreviation(int k);

// The detail panel of one row: the heading lines, every month not above zero with its amount, and
// "รวม  " + their total (DetailTotal).
struct Detail {
    QString text;
    double total = 0;
};
Detail detail(const DebtorTable::Row& row);

// True when some month of the row is below zero.
bool owes(const DebtorTable::Row& row);

// "IV" + year + month (two digits) + house number, whole: IV25670312 for house 12 up to March 2567.
// The number is never cut, so two houses never share one; the work tables' inv_no columns take
// noteNumberWidth characters (a year and a house number of ten characters each).
QString noteNumber(const QString& period, int month, const QString& houseNo);
inline constexpr int noteNumberWidth = 24;

struct NoteLine {
    QString proNo;
    QString proName;
    double qty = 0;
    double unitPrice = 0;
    double price = 0;
};

struct BillingNote {
    QString invNo; // the header's number; the lines carry the same number
    QString invDate;
    QString houseNo;
    double total = 0;        // the header total: DetailTotal of the row (every owed month)
    QList<NoteLine> lines;   // months 1..M not above zero, January first, then the fine
    double billingTotal = 0; // the months billed less the fine (negative while owed)
    QString panelText;       // the detail panel's text after the billing run
};

// What the billing inputs say: month M of "ถึงเดือน" and the fine, checked before anything is written.
enum class InputCheck { Ok, BadMonth, BadFine, NegativeFine };
struct Inputs {
    int month = 0;
    std::optional<double> fine; // set when the fine box is ticked
};
InputCheck checkInputs(const QString& monthText, bool fineTicked, const QString& fineText, Inputs* out);

// The note for a row up to month M (1..12) with an optional fine (0 or more), dated today.
BillingNote buildNote(const DebtorTable::Row& row, const Inputs& inputs, const QDate& today);

// Empties both work tables and writes the note, in one write transaction: another workstation's run
// either comes wholly before or wholly after. beforeCommit runs inside that transaction once the note is
// written: what it reads (the note for its print) is this note, whatever another run writes after the
// commit. False with the engine's text in *error.
bool writeNote(QSqlDatabase& db, const BillingNote& note, QString* error,
               const std::function<void(QSqlDatabase&)>& beforeCommit = {});

// The header and lines of one note as the panel's small grids show them.
QString noteHeaderSql();
QString noteLinesSql();

// The list report "รายงานลูกหนี้" of the rows q reads (prepared and bound: the screen gives the rows its
// grid shows); nullptr with a Thai message in *error.
std::shared_ptr<Report> listReport(QSqlQuery& q, QString* error);

} // namespace DebtorView
