#pragma once

#include "common/AppContext.h"
#include "printing/ReceiptLayout.h"

#include <QString>
#include <QVariantHash>

#include <optional>

// Printing the fee-collection document named by the session's print values (PrintDocNo, PrintDocType,
// PrintVariant, HouseShares): the layout chosen by the settings LINE5, previewed (VIEW1 "0") or printed
// at once (VIEW1 "1"). The layout reads on its own connection, writes nothing and is freed as soon as the
// report is handed on.
namespace ReceiptPrint {

// The member LINE5 selects: "0" TPrnDO9s, "1" TPrnDO8, "2" TPrnDO4s, "3" TPrnDO9, "4" TPrnDO9s_wxt4 for
// the office the special layout was made for, TPrnDO8 for every other; nullopt for any other value.
std::optional<ReceiptMember> memberFor(const QVariantHash& settings);

// The special layout's office: the settings column pack holds the tax id of the office the layout was
// made for; it matches when it equals the office's own of_taxid. Either one empty never matches.
bool isSpecialLayoutOffice(const QVariantHash& settings);

// The message for a LINE5 outside 0..4.
QString unknownLayoutMessage();

// Lays the document out and sends it where VIEW1 says (any other VIEW1 does nothing and succeeds). A
// document printed without the payment QR it was due is followed by a word to the clerk saying why. False
// with a Thai message in *error when the database cannot be read, LINE5 names no layout or printing
// fails; the caller shows it.
bool output(AppContext& ctx, QString* error);

} // namespace ReceiptPrint
