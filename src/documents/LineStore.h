#pragma once

#include "common/Seams.h"
#include "documents/DocumentLine.h"
#include "documents/Totals.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace HeaderStore {
struct HeaderParts;
}

// Line save and line delete, each one write transaction covering the line, the month posting of a "01"
// line, the header totals and the vehicle cover: a failure leaves all of them as they were.
namespace LineStore {

// Rights, checked at each action from the session's level: adding needs a logged-in level 1..4 (the
// levels that open the document screens); editing and deleting a line of kinds 1, 2, 5..8 needs 1..3,
// of the purchase kinds 3, 4 any of 1..4.
bool mayAdd(int kind, int userLevel);
bool mayChange(int kind, int userLevel);

enum class Status {
    Saved,
    NoRights,   // "ไม่ได้รับอนุญาตให้ดำเนินการ..."
    StockShort, // "สินค้ามีจำนวนไม่พอ..." / "จำนวนไม่พอ..." (checked again inside the transaction)
    NoDebtorRow, // "01" line for a year without a debtor row
    MonthPaid,   // new "01" line (or one moved to another month) for a month another line already pays
    NoParty,     // the document's house (or supplier) is no longer in the register
    NoMonthFee,  // "01" line of a house whose month fee is nothing (no land area, no "01" price)
    FeeShort,    // "01" line whose amount does not cover the month's fee
    Failed,      // the database refused: lock message
};

struct Save {
    int kind = 1;
    QString typeVat;
    QString checkPublic; // CHECK_PUBLIC: anything but "1" moves the vehicle cover inside the transaction
    int userLevel = 0;
    DocumentLine line;         // from Lines::build; autoId 0 inserts, otherwise updates " where auto =:pauto "
    bool showMonthPaid = true; // show the paid message here (false: the caller words it)
};

struct Outcome {
    Status status = Status::Failed;
    qint64 autoId = 0;                    // the saved line's auto (the last one of saveAll)
    int saved = 0;                        // lines written
    int skippedPaid = 0;                  // saveAll: new "01" lines left out as their month is paid
    QString lastDateEnd;                  // date_end of the last "01" line written
    std::optional<DocumentTotals> totals; // the header totals written
    QString error;                        // the engine's text on Failed
    QString notice;                       // the capped-discount notice of a save (empty when none)
};

// Shows the message of every status but Saved, once the transaction has ended (no box stands open while
// the write lock is held). The document's party is read again inside the transaction: a house or
// supplier removed meanwhile refuses the save. A "01" line posts its month only when the line's amount
// covers the month fee of the house (land x the "01" price as they are now, to the satang), and the
// month then records the line's amount. An edited "01" line of its own month is rewritten and its month
// posted again; the paid message is shown for it as well, since the month is paid (by the line itself).
// A header discount larger than the document's total is named once the save has committed.
Outcome save(QSqlDatabase& db, Dialogs& dialogs, const Save& request);

// Saves lines of one document as one transaction (lines, month postings, header totals, vehicle cover):
// all or none. A new "01" line for a month another line already pays is left out, and such months are
// named in one message; every other refusal, or a failure, rolls back every line of the call. Status
// MonthPaid when every line was left out.
Outcome saveAll(QSqlDatabase& db, Dialogs& dialogs, const QList<Save>& requests);

// The lines of one document written inside the caller's open write transaction, with the same checks,
// postings, totals and cover as saveAll, but all or none: a month already paid refuses (MonthPaid).
// Rights are the caller's to check. What a save would show goes to *messages; on anything but Saved the
// caller rolls back.
Outcome saveWithin(QSqlDatabase& db, const QList<Save>& requests, QStringList* messages);

// Deletes the line " where auto =:q_inv_id ": a "01" line opens its month again (in the year of its own
// date_beg, unless another line of the house still pays that month), then the header totals are
// rewritten. No confirmation here: the screen asks first. A failure shows the lock message.
Outcome remove(QSqlDatabase& db, Dialogs& dialogs, int kind, const QString& typeVat, int userLevel, qint64 autoId);

// Recomputes a document's totals from its stored lines and writes them into its header; the header
// discount of a flat kind is the header's stored discount (the one typed through *typedDiscount). known:
// the header's parts read earlier in the same write transaction, so that they are not read again.
std::optional<DocumentTotals> rewriteTotals(QSqlDatabase& db, int kind, const QString& typeVat, const QString& invNo,
                                            QString* error, double* typedDiscount = nullptr,
                                            const HeaderStore::HeaderParts* known = nullptr);

// The information message for a header discount that the document's total capped: empty when it was
// not (a VAT kind, a document without lines yet, or a discount within the total).
QString discountNotice(int kind, const DocumentTotals& totals, double typedDiscount);

} // namespace LineStore
