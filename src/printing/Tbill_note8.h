#pragma once

#include "common/AppContext.h"
#include "printing/ReceiptLayout.h"

#include <QString>

#include <memory>

// The billing note "ใบแจ้งหนี้": the owed common-fee months of one house and the fine, as the debtor view
// has just written them into bill_note and bill_note1, on the receipt layout model (long paper, no VAT).
class Tbill_note8 final {
public:
    static std::shared_ptr<Report> layOut(ReceiptData data, QString* error, QString* qrNotice = nullptr)
    {
        return ReceiptLayout(ReceiptMember::Tbill_note8, std::move(data)).layOut(error, qrNotice);
    }

    // Prints the note read from the work tables (ReceiptData::readBillNote, in the transaction that wrote
    // it): copies its number into the session's PrintDocNo and shows it in the preview. When its payment
    // QR cannot be printed the clerk is told why. False with a Thai message in *error when it cannot be
    // laid out.
    static bool output(AppContext& ctx, ReceiptData data, QString* error);
};
