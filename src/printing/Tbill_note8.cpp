#include "printing/Tbill_note8.h"

#include "data/Connection.h"

bool Tbill_note8::output(AppContext& ctx, const QString& billNo, QString* error)
{
    std::shared_ptr<Report> report;
    {
        Connection conn;
        if (!conn.open(ctx.session.DatabaseFile)) {
            if (error)
                *error = conn.lastError();
            return false;
        }
        std::optional<ReceiptData> data = ReceiptData::readBillNote(conn.db(), ctx.session.AppPath, billNo, error);
        if (!data)
            return false;
        ctx.session.PrintDocNo = data->head(QStringLiteral("inv_no"));
        report = layOut(std::move(*data), error);
        if (!report)
            return false;
    }
    ctx.desktop.preview(report);
    return true;
}
