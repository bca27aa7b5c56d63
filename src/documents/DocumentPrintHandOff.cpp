/*
 * Sets the session's print fields, then runs the receipt output, which is handed just the context;
 * a failure without an error text is passed over silently.
 */
#include "documents/DocumentPrintHandOff.h"

#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "printing/ReceiptPrint.h"

void DocumentPrintHandOff::print(QSqlDatabase& db, const DocumentHeader& header, int kind)
{
    AppSession& session = m_ctx.session;
    session.PrintDocNo = header.inv_no;
    session.PrintDocType = kind;
    session.PrintVariant = 2;
    session.HouseShares = CommonFee::houseShares(db, header.house_no);
    QString error;
    if (!ReceiptPrint::output(m_ctx, &error) && !error.isEmpty())
        m_ctx.dialogs.info(error);
}
