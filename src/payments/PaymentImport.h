#pragma once

#include "common/Seams.h"
#include "payments/BankFile.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

// Payments of a bank's bill-payment report matched to billing notes and posted as receipts through the
// common-fee path; whatever does not match exactly waits on a review list. Nothing is guessed.
namespace PaymentImport {

// Levels 1 and 2 take in bank files and assign payments of the review list.
bool mayImport(int userLevel);
// The tables of the import are there (the database is of the version that added them).
bool tablesReady(QSqlDatabase& db);
// What the import says on an older database.
QString upgradeFirstMessage();

// Why a payment went to the review list.
enum class Reason {
    None,
    Duplicate,        // seen before (its transaction number, or references, amount and time): not kept again
    UnknownReference, // reference 1 is no house reference
    UnknownHouse,     // the house is not in the register
    NoNote,           // reference 2 is no billing note of the house
    NoDebtorRow,      // the note's year has no debtor row for the house
    NotePaid,         // every month of the note is paid already
    Partial,          // less than the note's total
    Over,             // more than the note's total
    Refused,          // the fee path refused the receipt (a month paid meanwhile, the fee changed, ...)
    NoReference,      // a transfer without references (PromptPay to the mobile or tax id): only suggested
};
QString reasonCode(Reason r);
Reason reasonOf(const QString& code);
QString reasonText(Reason r); // Thai, for the review list
// What became of a stored payment, from its status: "ออกใบเสร็จแล้ว", "รอตรวจ", ... (Thai).
QString statusText(const QString& status);
// The status is one of a receipt made (on import or from the review list) or of a payment still waiting.
bool madeReceipt(const QString& status);
bool waitsForReview(const QString& status);

// What a payment pays: the house, the note and its months still owed, and their total.
struct Match final {
    Reason reason = Reason::None;
    QString house;
    QString noteNo;
    QString year;      // Buddhist era
    QList<int> months; // owed months the note bills, January first
    double expected = 0;
    int candidates = 0; // a transfer without references: the houses whose open note is its amount
};
Match match(QSqlDatabase& db, const BankPayment& p);
// A transfer without references, against the open billing notes of its date: the notes up to its month
// and up to the month before (December of the year before for a January transfer), of every house of the debtor table,
// whose owed months sum to exactly its amount. Always Reason::NoReference; the house, note and months are filled only
// when exactly one house has such a note.
Match suggest(QSqlDatabase& db, const BankPayment& p);

// The check of a file before anything is written.
struct CheckedRow final {
    BankPayment payment;
    Match match;
};
struct Checked final {
    BankFile file;
    QString fileName;
    QString layout;
    QString importedAt; // the earlier import of the same file (its time), empty when none
    QList<CheckedRow> rows;
    int toPost = 0, toReview = 0, duplicates = 0;
    double postSum = 0, reviewSum = 0;
};
std::optional<Checked> check(QSqlDatabase& db, const BankFile& file, const QString& fileName, const QString& layout,
                             QString* error);

struct Request final {
    int userLevel = 0;
    QString user;
    QDateTime now;
};
struct Result final {
    bool done = false; // false: nothing was posted (rights, tables, numbering, the database refused)
    qint64 importId = 0;
    int posted = 0, review = 0, duplicates = 0;
    double postedSum = 0, reviewSum = 0;
    QStringList receipts;
    QString error; // Thai
};
using Progress = std::function<void(int done, int total)>;
// Records the file and its payments (one transaction), then posts each matched payment as one receipt in
// a transaction of its own, and records the outcome. A file recorded before is taken up again: what it
// left unposted is posted now, nothing twice. The first receipt number of an empty series is asked for.
Result post(QSqlDatabase& db, Dialogs& dialogs, const Checked& checked, const Request& request,
            const Progress& progress = {});

// The review list: payments waiting for the office.
struct ReviewRow final {
    qint64 id = 0;
    QString payDate; // text date
    QString payTime;
    QString ref1, ref2, payer, txn;
    double amount = 0;
    Reason reason = Reason::None;
    QString house; // as matched, when the house was found
    // A transfer without references: the one house suggested, its note's year and the months of the note
    // still owed now (empty when no single house was found).
    QString noteNo;
    QString year;
    QList<int> months;
};
QList<ReviewRow> reviewList(QSqlDatabase& db, bool* ok = nullptr);

// Assigns a review payment to a house and months of a year: one receipt through the fee path when the
// amount equals those months' fees as the debtor row holds them; otherwise nothing is written and the
// Thai reason comes back in *error.
bool assign(QSqlDatabase& db, Dialogs& dialogs, qint64 paymentId, const QString& houseNo, const QString& year,
            const QList<int>& months, const Request& request, QString* receipt, QString* error);

} // namespace PaymentImport
