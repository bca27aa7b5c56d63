#pragma once

#include "payments/PaymentImport.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Report;

// The record of one bank import as the office keeps it on paper: the file, its hash, who took it in and
// when, the counts and sums, every payment with the receipt it made or why it waits; and the receipts it
// made as one batch in the fee path's own receipt layout.
namespace ImportReport {

struct Line final {
    int line = 0;
    QString payDate; // text date
    QString payTime;
    QString ref1, ref2, payer, txn, house;
    double amount = 0;
    QString status;  // as stored: posted, waiting, assigned from the review list, not posted yet
    QString receipt; // the receipt made, empty when none
    PaymentImport::Reason reason = PaymentImport::Reason::None;
};

struct Record final {
    qint64 id = 0;
    QString fileName, hash, layout, importedAt, user;
    int details = 0, posted = 0, review = 0, duplicates = 0;
    double detailSum = 0, postedSum = 0, reviewSum = 0;
    QList<Line> lines; // in the file's order

    // The receipts the import made, on import or from the review list, in the file's order.
    QStringList receipts() const;
};

// The import's row and its payments; nullopt with a Thai message when it cannot be read or is not there.
std::optional<Record> read(QSqlDatabase& db, qint64 importId, QString* error);
// The last import recorded (0 when none, or on a file without the tables).
qint64 lastImport(QSqlDatabase& db);

// "ออกใบเสร็จแล้ว", "รอตรวจ : <reason>", ...: what became of a payment, in Thai.
QString outcomeText(const Line& line);

// The record in the CSV form of the other lists: double-quoted texts in CP874, CR LF, the import's own
// lines first, then one line per payment. False with a Thai message.
bool writeCsv(const Record& record, const QString& path, QString* error);

// The printed report: the import's figures, then its payments grouped as receipts made, waiting for
// review and not posted yet. nullptr with a Thai message.
std::shared_ptr<Report> layOut(const Record& record, const QDate& printDate, QString* error);

// The receipts as one report, each in the receipt layout the settings choose (LINE5), its pages one after
// the other as the office prints them. nullptr with a Thai message (nothing to print, a receipt not found,
// no layout chosen).
std::shared_ptr<Report> receiptBatch(QSqlDatabase& db, const QString& appPath, const QStringList& receipts,
                                     QString* error);

} // namespace ImportReport
