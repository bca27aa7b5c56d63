#pragma once

#include "common/AppContext.h"
#include "printing/ReceiptLayout.h"

#include <QString>

#include <memory>

// The billing note "ใบแจ้งหนี้": the owed common-fee months of one house and the fine, as the debtor view
// has just written them into bill_note and bill_note1, on the receipt layout model (long paper, no VAT).
class Tbill_note8 final {
public:
    static std::shared_ptr<Report> layOut(ReceiptData data, QString* error)
    {
        return ReceiptLayout(ReceiptMember::Tbill_note8, std::move(data)).layOut(error);
    }

    // Reads only the note numbered billNo and its lines (on a connection of its own), copies its number
    // into the session's PrintDocNo and shows it in the preview. False with a Thai message in *error when
    // the rows cannot be read.
    static bool output(AppContext& ctx, const QString& billNo, QString* error);
};
