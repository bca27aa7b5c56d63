#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Stock on hand is never stored: purchases (order1, mark 2) minus sales (invoice1, mark 1) of a code.
// Purchase orders and quotations (marks 3 and 4) do not count.
namespace Stock {

// Two aggregate reads on the (pro_no, stk_post) index; nullopt when a read fails.
std::optional<double> onHand(QSqlDatabase& db, const QString& code);

// The figure the line panel shows: 0 for a product that is not stock-kept; in edit on a sales kind the
// line's old quantity is added back, since the line's own sale is inside onHand.
double shown(int kind, bool stockKept, double onHandNow, bool editing, double oldQuantityOfSameCode);

// The stock check of a line confirm. onHandNow is onHand() as stored (the edited line included);
// oldQuantity is the quantity the edited line held for this same code (0 in add, or when the code changed).
// Sales kinds: passes for a product that is not stock-kept, else when q <= onHand + old quantity.
// Purchase kinds: passes in add and for a product that is not stock-kept; in edit when
// q >= old quantity - onHand (a purchase may not be cut below what has left stock).
// Kinds 5 to 8: always passes.
bool check(int kind, bool stockKept, bool editing, double quantity, double onHandNow, double oldQuantity);

// The message of a failed check: "สินค้ามีจำนวนไม่พอ..." on sales kinds, "จำนวนไม่พอ..." on purchase kinds.
QString shortMessage(int kind);

} // namespace Stock
