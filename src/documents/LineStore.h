#pragma once

#include "common/Seams.h"
#include "documents/DocumentLine.h"
#include "documents/Totals.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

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
    Failed,      // the database refused: lock message
};

struct Save {
    int kind = 1;
    QString typeVat;
    QString checkPublic; // CHECK_PUBLIC: anything but "1" moves the vehicle cover inside the transaction
    int userLevel = 0;
    DocumentLine line; // from Lines::build; autoId 0 inserts, otherwise updates " where auto =:pauto "
    // The amount a "01" line posts into its month: by default MonthFee of the house for a new line and
    // quantity x unit price for an edited one.
    std::optional<double> monthFee;
    bool showMonthPaid = true; // show the paid message here (false: the caller words it)
};

struct Outcome {
    Status status = Status::Failed;
    qint64 autoId = 0;                    // the saved line's auto
    std::optional<DocumentTotals> totals; // the header totals written
    QString error;                        // the engine's text on Failed
};

// Shows the message of every status but Saved, once the transaction has ended (no box stands open while
// the write lock is held). An edited "01" line of its own month is rewritten and its month posted again;
// the paid message is shown for it as well, since the month is paid (by the line itself).
Outcome save(QSqlDatabase& db, Dialogs& dialogs, const Save& request);

// Deletes the line " where auto =:q_inv_id ": a "01" line opens its month again (in the year of its own
// date_beg, unless another line of the house still pays that month), then the header totals are
// rewritten. No confirmation here: the screen asks first. A failure shows the lock message.
Outcome remove(QSqlDatabase& db, Dialogs& dialogs, int kind, const QString& typeVat, int userLevel, qint64 autoId);

// Recomputes a document's totals from its stored lines and writes them into its header; the header
// discount of a flat kind is the header's stored discount.
std::optional<DocumentTotals> rewriteTotals(QSqlDatabase& db, int kind, const QString& typeVat, const QString& invNo,
                                            QString* error);

} // namespace LineStore
