#pragma once

#include "payments/BankFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A bank account's statement as internet banking exports it: a CSV file, one transaction a row. The
// columns differ from bank to bank, so the office says once per account which column holds what; the
// choice is kept in the data folder's bank/statements.ini.
struct StatementColumns final {
    int skipLines = 1; // lines before the first transaction (the column titles and any preamble)
    // 0-based column of each field; -1: the statement has no such column.
    int date = -1;   // dd/mm/yyyy in either era, or yyyy-mm-dd; may carry the time after a blank
    int time = -1;   // HH:mm or HH:mm:ss
    int credit = -1; // money in; a statement with one signed amount column maps it here (negative: out)
    int debit = -1;  // money out: a row with an amount here and none in credit is not a payment
    int description = -1;
    int payer = -1;
    int txn = -1;
    bool isComplete() const { return date >= 0 && credit >= 0; }
};

namespace BankStatements {

// The cells of one CSV line: separated by commas (or the delimiter given), "quoted" cells may hold the
// delimiter and doubled quotes; cells are trimmed.
QStringList cells(const QString& line, QChar delimiter = QLatin1Char(','));

// The text of the file: UTF-8 when valid, else TIS-620 / Windows-874; its lines without CR/LF.
QStringList lines(const QByteArray& bytes, QString* encoding);

// The references of a transfer's memo: "REF1 12 REF2 IV25670312" and the like (labels Ref.1, Ref 1,
// Ref1: ...), or failing a label, a billing note's reference alone (its house is reference 1). Both
// empty when the memo names none.
struct References final {
    QString ref1;
    QString ref2;
};
References findReferences(const QString& memo);

// Reads the statement with the columns: the credit rows become payments (debits and rows without money
// in are left out, rows without a date are summary lines); a bad row is named by its line. The file has
// no trailer: its sum is the credits'. The account is the one the columns were chosen for.
BankFiles::Parsed parse(const QByteArray& bytes, const StatementColumns& columns, const QString& account);

// The remembered columns of an account, and the accounts that have some.
QString settingsFile(const QString& appPath); // bank/statements.ini
std::optional<StatementColumns> columnsOf(const QString& appPath, const QString& account);
QStringList accounts(const QString& appPath);
bool saveColumns(const QString& appPath, const QString& account, const StatementColumns& columns, QString* error);

} // namespace BankStatements
