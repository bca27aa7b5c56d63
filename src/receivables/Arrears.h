#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class Report;

// Houses in arrears across every year of pay, their late charges, and the office's settings for them.
//
// A month counts as owed when its amount is below zero and the month has begun (a year generated whole
// also holds the months still to come; they are not owed yet). Its due date is the month's last day: from
// the day after, a late charge runs at the yearly rate on the month's amount.
namespace Arrears {

enum class EstateKind { HousingEstate, Condominium };
enum class ChargeBasis {
    ByDay,   // each day after the due date, a day being 1/365 (1/366 in a leap year) of a year
    ByMonth, // each whole month after the due date (the last day of a later month reached), 1/12 of a year
};

// The caps the Condominium Act sets on late charges, in percent a year.
inline constexpr double kCondoNormalCap = 12.0;
inline constexpr double kCondoAfterSixCap = 20.0;
// A month owed longer than this many months after its due date runs at the rate after six months.
inline constexpr int kLongOwedMonths = 6;

inline constexpr int kReminderLevels = 3;

struct Settings final {
    EstateKind kind = EstateKind::HousingEstate;
    double rate = 0;         // percent a year; 0: no late charge
    double rateAfterSix = 0; // percent a year once the month is owed more than six months after its due date
    ChargeBasis basis = ChargeBasis::ByDay;
    std::array<QString, kReminderLevels> reminderText; // first reminder, second, final notice
    int suspendAfter = 0; // months owed from which services may be suspended; 0: the estate kind's default

    bool operator==(const Settings&) const = default;
};

// The texts the reminder letters print until the office writes its own.
std::array<QString, kReminderLevels> defaultReminderTexts();

// The months owed from which services may be suspended: the setting, or 3 for a housing estate and 6 for
// a condominium when it is not set.
int suspendAfterMonths(const Settings& s);

// Empty when the settings may be stored; otherwise the Thai message that says what is wrong (a negative
// rate, or for a condominium a rate above the Act's cap).
QString check(const Settings& s);

// The settings live in "arrears.ini" in the data folder, shared by every workstation as the database is;
// no schema change is needed and a missing file means a housing estate with no late charge.
QString settingsFile(const QString& appPath);
Settings load(const QString& appPath);
// Checks and writes the file whole or not at all; false with a Thai message in *error.
bool save(const QString& appPath, const Settings& s, QString* error);

// The due date of month (1..12) of a Buddhist-era year: the month's last day.
QDate dueDate(int buddhistYear, int month);
// The late charge to `today` on an owed month's amount (its magnitude), at satang; 0 on or before the due
// date, with no rate, or for an amount not above zero.
double lateCharge(double amount, const QDate& due, const QDate& today, const Settings& s);

struct MonthOwed final {
    int year = 0; // Buddhist era
    int month = 0;
    double amount = 0; // the magnitude of the month's amount
    double charge = 0;
};

struct HouseArrears final {
    QString houseNo;
    QString owner;               // cust_name of the register; empty when the house is not there
    QList<MonthOwed> months;     // oldest first
    double amount = 0;           // the months' amounts
    double charge = 0;           // the months' late charges
    bool mayBeSuspended = false; // owes suspendAfterMonths() months or more

    int monthsOwed() const { return static_cast<int>(months.size()); }
    const MonthOwed& oldest() const { return months.front(); }
};

// The groups of the ladder by the number of months owed.
enum class Group { One, Two, ThreeToFive, SixOrMore };
inline constexpr int kGroups = 4;
Group groupOf(int monthsOwed);
// "ค้าง 1 เดือน", "ค้าง 2 เดือน", "ค้าง 3 - 5 เดือน", "ค้าง 6 เดือนขึ้นไป".
QString groupCaption(Group g);

struct GroupTotals final {
    QList<HouseArrears> houses; // in house-number order
    int months = 0;
    double amount = 0;
    double charge = 0;
};

struct Ladder final {
    QDate today;
    std::array<GroupTotals, kGroups> groups;
    int houses = 0;
    int months = 0;
    double amount = 0;
    double charge = 0;
};

// Every owed month of one house up to `today`, across every year of pay, oldest first. nullopt with the
// engine's text in *error when pay cannot be read.
std::optional<QList<MonthOwed>> owedMonths(QSqlDatabase& db, const QString& houseNo, const QDate& today,
                                           const Settings& s, QString* error);

// The ladder on `today`: every house that owes, in its group. nullopt with a Thai message in *error.
std::optional<Ladder> build(QSqlDatabase& db, const Settings& s, const QDate& today, QString* error);

// "03/2567": a month as the ladder shows it, with the Buddhist-era year.
QString monthText(int buddhistYear, int month);

// The ladder as CSV in CP874 (lines ended by CR LF, texts in double quotes, quotes doubled): a heading
// line, one line per house under its group, each group's totals and the grand total. Written whole or not
// at all; false with a Thai message in *error.
bool writeCsv(const Ladder& ladder, const QString& path, QString* error);
// The report "รายงานลูกหนี้ค้างชำระ" of the ladder; nullptr with a Thai message in *error.
std::shared_ptr<Report> report(const Ladder& ladder, QString* error);

} // namespace Arrears
