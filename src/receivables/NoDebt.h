#pragma once

#include "printing/OfficeIdentity.h"
#include "receivables/Arrears.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

class Report;
struct ReportItem;

// The certificate of no debt "หนังสือรับรองการปลอดหนี้": issued for a house only when it owes nothing in
// any year up to the current month, numbered in its own series per Buddhist-era year (ND2570/0001), and
// recorded in no_debt_cert so that it can be printed again, marked as a copy.
namespace NoDebt {

QString tableName();
// Whether the file holds the table (a file of the first schema version must be upgraded first).
bool tablesReady(QSqlDatabase& db);
QString upgradeFirstMessage();
// "ฐานข้อมูลนี้ยังไม่ได้ปรับรุ่น จึง" + what + "ไม่ได้ : ต้องปรับเป็นรุ่น ... ก่อน ...": the refusal of work that
// needs a table the file's version lacks.
QString upgradeFirstMessage(const QString& what);

struct Certificate final {
    QString number;
    QString houseNo;
    QString owner;
    QDate paidTo; // the last day of the latest month paid
    QDateTime issuedAt;
    QString usrname;
};

enum class Status {
    Issued,
    Owes,        // some month up to the current month is owed: `owed` lists them
    NotResident, // the house is not in the register
    NothingPaid, // no month of the house has been paid: there is no date to certify up to
    NoTable,     // the file must be upgraded first
    Failed,      // a statement failed
};

struct Result final {
    Status status = Status::Failed;
    Certificate certificate;
    QList<Arrears::MonthOwed> owed;
    QString message; // the Thai message for every status but Issued
};

// "ND2570/0001": the number of the n-th certificate of a Buddhist-era year.
QString number(int buddhistYear, int n);

// Checks the house under the write lock and records the certificate with the next number of the year's
// series; nothing is written unless it is issued.
Result issue(QSqlDatabase& db, const QString& houseNo, const QDateTime& now, const QString& usrname);

// The refusal that names the months owed: "บ้านเลขที่ 12 ยังค้างชำระ 3 เดือน : 01/2567, 02/2567, ...".
QString owesMessage(const QString& houseNo, const QList<Arrears::MonthOwed>& owed);

// The certificates issued for a house, newest first; nullopt with a Thai message in *error.
std::optional<QList<Certificate>> issued(QSqlDatabase& db, const QString& houseNo, QString* error);

// What the letterhead prints: the office lines and its logo (none when empty).
struct Letterhead final {
    OfficeIdentity office;
    QImage logo;
};

// Puts the letterhead at the top of a band of the given width: the logo at the left, the office's name,
// address and telephone beside it, and a rule beneath; returns the height it takes in mm.
double addLetterhead(QList<ReportItem>& items, const Letterhead& head, double widthMm);

// The certificate on A4; a copy carries "สำเนา". nullptr with a Thai message in *error.
std::shared_ptr<Report> layOut(const Certificate& c, const Letterhead& head, bool copy, QString* error);

} // namespace NoDebt
