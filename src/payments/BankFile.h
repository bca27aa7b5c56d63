#pragma once

#include "payments/BankLayout.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// One payment of a bank's bill-payment report, as the bank wrote it.
struct BankPayment final {
    int line = 0; // line number in the file, from 1
    QString account;
    QDate date;
    QTime time;
    QString ref1;
    QString ref2;
    QString payer;
    qint64 satang = 0;
    QString txn; // the bank's transaction number; may be empty
    QString branch;
    QString channel;

    double baht() const { return double(satang) / 100.0; }
    // What makes a payment without a transaction number the same payment: references, amount and time (and
    // the payer when there are no references).
    QString duplicateKey() const;
};

// A whole report, checked: one header first, details, one trailer last whose count and sum are the
// details'.
struct BankFile final {
    QString hash;     // SHA-256 of the bytes, hex
    QString encoding; // "UTF-8" or "TIS-620"
    QString account;  // the header's account
    QDate date;       // the header's date
    QList<BankPayment> payments;
    qint64 satang = 0; // sum of the details
    int skipped = 0;   // a statement's rows that pay nothing in (debits, zero credits)
};

namespace BankFiles {

// The text of the bytes: UTF-8 when they are valid UTF-8 (a byte-order mark is skipped), else TIS-620 /
// Windows-874; *encoding says which.
QString decode(QByteArray bytes, QString* encoding);

struct Parsed {
    std::optional<BankFile> file;
    QString error; // Thai; names the line when one is at fault
    int errorLine = 0;
};

// Reads the bytes with the layout: UTF-8 when they are valid UTF-8 (a byte-order mark is skipped), else
// TIS-620 / Windows-874; lines end in CRLF or LF; blank lines are skipped. Nothing is written anywhere.
Parsed parse(const QByteArray& bytes, const BankLayout& layout);

} // namespace BankFiles
