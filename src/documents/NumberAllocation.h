#pragma once

#include "common/Seams.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

#include <array>

// Number allocation for a new document, in two steps around the caller's write transaction:
// propose() reads the counter and, for a series that has none yet, asks for the first number (it writes
// nothing and holds no lock while the box is open); store() runs inside the transaction that inserts the
// header, reads the counter again, takes the number after it when another workstation has moved it
// meanwhile, and writes it. inv_no is UNIQUE, so a number can never be issued twice.
namespace NumberAllocation {

// One text per kind, indexed by the kind 1..8 (index 0 unused).
using PerKind = std::array<QString, 9>;

struct Proposal {
    bool valid = false;
    int kind = 0;
    QString seriesKey;           // prefix + kind digit
    QString number;              // the proposed number (11 characters when valid)
    bool firstOfSeries = false;  // the number came from the first-number prompt
    std::optional<QString> seen; // the counter as propose() read it: store() takes the number at once
                                 // while the counter still holds it
};

// Reads the kind's counter; when its series key differs from prefix + kind digit (empty counter, or the
// prefix was changed) asks for the first number through dialogs.input and checks the answer. Shows the
// messages of a bad answer and the allocation failure message (also for a series that reached 999999).
Proposal propose(QSqlDatabase& db, Dialogs& dialogs, int kind, const QString& prefix);

enum class StoreResult {
    Stored,    // *number holds the number to insert; the counter row holds it too
    Exhausted, // the series is at 999999 or its counter is damaged: nothing written
    DbError,   // a statement failed: *error holds the engine's text
};

// Inside the caller's open write transaction. Writes the kind's counter column of the one que row.
StoreResult store(QSqlDatabase& db, const Proposal& proposal, QString* number, QString* error);

// The counter column of every kind (1..8), as stored; empty texts for a missing row.
bool readCounters(QSqlDatabase& db, PerKind* counters, QString* error);

// The highest number of a series in its header table (text order equals number order within a series);
// empty when the series has no document.
bool highestNumber(QSqlDatabase& db, int kind, const QString& seriesKey, QString* number, QString* error);

// Re-derives all eight counters from the documents that exist, in one transaction: que_srv_n and
// que_srv_v become "0", each counter the highest number of its series (or empty). seriesKeys[kind] for
// kind 1..8.
bool rederive(QSqlDatabase& db, const PerKind& seriesKeys, QString* error);

} // namespace NumberAllocation
