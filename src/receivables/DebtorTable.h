#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The debtor table pay: one row per house and Buddhist-era year with twelve month amounts, negative while
// owed (the magnitude is the fee), positive once paid, zero when nothing is owed.
namespace DebtorTable {

struct Row {
    QString house_no;
    QString period;
    double land = 0;
    double per_unit = 0;
    std::array<int, 12> pay{};      // m1_pay .. m12_pay
    std::array<double, 12> price{}; // m1_price .. m12_price
};

// A year as the office types it: four digits once blanks are trimmed.
bool isYear(const QString& text);

// Generating, deleting and editing debtor rows: level 1 only, checked at each action.
bool mayWrite(int userLevel);

// The rate of the common fee: pro_sprice of "01", 0 when there is none.
double rate(QSqlDatabase& db);

// Called during a long run with the rows done so far and the total; the screen moves its progress bar
// and lets the window paint.
using Progress = std::function<void(int done, int total)>;

enum class Status {
    Done,
    BadYear,       // not a four-digit year
    YearExists,    // estate-wide: the year already has rows
    ExistsTrimmed, // one house: the row exists (house and year compared trimmed)
    ExistsExact,   // one house: a row exists for the texts exactly as typed
    NotResident,   // one house: the house number is not in the register
    Failed,        // a statement failed: *error / result.error holds the engine's text
};

struct Result {
    Status status = Status::Failed;
    int rows = 0;    // rows inserted
    double rate = 0; // one house: pro_sprice of "01"
    double land = 0; // one house: cust_land (0 when not a resident)
    double fee = 0;  // one house: rate x land at satang
    QString error;
};

// Estate-wide: one row per house of the register, in house-number order, with land, rate, flags 0 and
// every month -(land x rate). One transaction with one prepared insert: a failure leaves the year as it
// was (empty). The year check is made again inside the transaction.
Result generateYear(QSqlDatabase& db, const QString& year, const Progress& progress = {});

// One house: the figures of the information message, then the row when the house is a resident and has
// none for the year.
Result generateHouse(QSqlDatabase& db, const QString& houseNo, const QString& year);

// The years the year lists offer: 2555 to 2570, and on to next year when that is later.
QStringList yearChoices(int currentBuddhistYear);

// " per : 20 cust : 50 total  1000": the numbers in their shortest general form.
QString figuresMessage(const Result& r);

// Every row of the year (trimmed), as one statement.
bool deleteYear(QSqlDatabase& db, const QString& year, int* rows, QString* error);
bool deleteRow(QSqlDatabase& db, const QString& houseNo, const QString& period, QString* error);

std::optional<Row> row(QSqlDatabase& db, const QString& houseNo, const QString& period);

// The twelve month amounts of one row; the mk_pay flags are not touched.
bool updateMonths(QSqlDatabase& db, const QString& houseNo, const QString& period,
                  const std::array<double, 12>& amounts, QString* error);

// The grid of the one-house screen: every row, by period then house number.
QString gridSql();
// The same in parts, for a paged grid: the select and its order (year and house, the key).
QString gridSelectSql();
QString gridOrderSql();

// Position of a row in gridSql()'s order (0-based), so a screen can bring it back into view.
std::optional<int> gridPosition(QSqlDatabase& db, const QString& houseNo, const QString& period);

// Every house number of the register in ascending order.
QStringList houseNumbers(QSqlDatabase& db);

} // namespace DebtorTable
