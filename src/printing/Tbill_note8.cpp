#include "printing/Tbill_note8.h"

#include "printing/ReceiptQr.h"

bool Tbill_note8::output(AppContext& ctx, ReceiptData data, QString* error)
{
    ctx.session.PrintDocNo = data.head(QStringLiteral("inv_no"));
    QString qrNotice;
    const std::shared_ptr<Report> report = layOut(std::move(data), error, &qrNotice);
    if (!report)
        return false;
    ctx.desktop.preview(report);
    if (!qrNotice.isEmpty())
        ctx.dialogs.info(ReceiptQr::notPrintedMessage(ctx.session.PrintDocNo, qrNotice));
    return true;
}
