#pragma once

#include "data/Totals.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReportDefinition.h"

// The Thai QR payment block on the documents of the receipt family: every billing note, and the
// receipts and tax invoices that leave their amount owed. The house number is reference 1 and the
// document number reference 2, so that the office can match the transfer to the house and the document.
namespace ReceiptQr {

// The band the receipts carry the block in (after the last line), and the billing note's place for it.
inline QString bandName()
{
    return QStringLiteral("PaymentQr");
}

// True when a fee-collection document leaves its amount owed. Decided from the header alone and only
// when nothing says otherwise: a credit term other than cash ("สด"; fg_ok, which the entry screen sets to
// 1 for cash, is not 1), no sign that the money came in (fg_money not 1, money_ok empty), and an amount
// payable above zero. A document with no term at all counts as paid.
bool leavesAmountOwed(const ReceiptData& d, const DocumentTotals& totals);

// Adds the block to a definition ReceiptLayout built for the member: on the billing note in the footer
// between the staff and manager sign-offs; on a receipt that leaves its amount owed in a band after the
// lines, at the right. Nothing when the setting is off or nothing is owed. When the block is due but
// cannot be printed (a house or document number too long for a reference, no room left in the footer)
// the document prints without it and the Thai reason is returned, for the clerk; otherwise empty.
QString addTo(ReportDefinition& def, ReceiptMember member, const ReceiptData& d, const DocumentTotals& totals);

// What the clerk is told when the document docNo printed without its QR for that reason.
QString notPrintedMessage(const QString& docNo, const QString& reason);

} // namespace ReceiptQr
