#pragma once

#include "common/Seams.h"
#include "documents/NumberAllocation.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <optional>

// One row of a header table (invoice, order0, tmpord, quotation), every column.
struct DocumentHeader final {
    QString inv_no;
    QString of_no;
    QString ret_no;
    QString ref_bill;
    QString p_bill;
    QString inv_type;
    QString inv_date;
    QString inv_time;
    QString warn_date;
    QString ret_date;
    QString house_no;
    QString cust_no;
    QString cust_name;
    QString cust_card;
    QString cust_birth;
    QString sale_no;
    QString sale_name;
    QString ref_order;
    double tax_rate = 0;
    double total = 0;
    double discount = 0;
    double tax = 0;
    double sum_total = 0;
    QString due_date;
    QString get_bill;
    int fg_bill = 0;
    QString get_money;
    int fg_money = 0;
    QString money_ok;
    int fg_ok = 0;
    QString cust_cre;
    double cust_disc = 0;
    double earn = 0;
    QString fp;
    QString fg_end;
    QString fg_bye;

    static DocumentHeader fromRecord(const QSqlRecord& r);
};

// Reads and writes document headers of a kind's header table.
namespace HeaderStore {

enum class SaveResult {
    Saved,
    Refused, // no valid number: the allocation messages and "ไม่สามารถบันทึกข้อมูลได้..." were shown
    Failed,  // the database refused the write: the lock message was shown, nothing was written
};

std::optional<DocumentHeader> load(QSqlDatabase& db, int kind, const QString& invNo);
// What a line save reads of its header: the party and the discount as typed and as applied.
struct HeaderParts {
    QString house_no;
    QString cust_no;
    double discount = 0;
    double cust_disc = 0;
};
std::optional<HeaderParts> parts(QSqlDatabase& db, int kind, const QString& invNo);

// Saves a new document: allocates its number (the first-number prompt when the series has none), then
// in one write transaction writes the counter and inserts the header with that number. header.inv_no is
// set to the number on success; the counter is unchanged on any failure, so no number is lost.
SaveResult insertNew(QSqlDatabase& db, Dialogs& dialogs, int kind, const QString& prefix, DocumentHeader& header);

// The counter and the header of a new document inside the caller's open write transaction (a document
// written together with other rows); *number is the number taken.
NumberAllocation::StoreResult insertWithin(QSqlDatabase& db, int kind, const NumberAllocation::Proposal& proposal,
                                           const DocumentHeader& header, QString* number, QString* error);
// Writes an existing document's header (" where inv_no =:pinv_no "); allocates nothing.
SaveResult update(QSqlDatabase& db, Dialogs& dialogs, int kind, const DocumentHeader& header);

// The statement that writes a header's totals, used by every line save and delete.
bool writeTotals(QSqlDatabase& db, int kind, const QString& invNo, double total, double discount, double tax,
                 double sumTotal, QString* error);

} // namespace HeaderStore
