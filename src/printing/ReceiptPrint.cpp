#include "printing/ReceiptPrint.h"

#include "data/Connection.h"
#include "printing/ReceiptQr.h"
#include "printing/ReportRequest.h"

namespace ReceiptPrint {

namespace {
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

bool isSpecialLayoutOffice(const QVariantHash& settings)
{
    const QString wanted = settings.value(QStringLiteral("pack")).toString().trimmed();
    const QString office = settings.value(QStringLiteral("of_taxid")).toString().trimmed();
    return !wanted.isEmpty() && !office.isEmpty() && wanted == office;
}

std::optional<ReceiptMember> memberFor(const QVariantHash& settings)
{
    const QString line5 = settings.value(QStringLiteral("line5")).toString().trimmed();
    if (line5 == QStringLiteral("0"))
        return ReceiptMember::TPrnDO9s;
    if (line5 == QStringLiteral("1"))
        return ReceiptMember::TPrnDO8;
    if (line5 == QStringLiteral("2"))
        return ReceiptMember::TPrnDO4s;
    if (line5 == QStringLiteral("3"))
        return ReceiptMember::TPrnDO9;
    if (line5 == QStringLiteral("4"))
        return isSpecialLayoutOffice(settings) ? ReceiptMember::TPrnDO9s_wxt4 : ReceiptMember::TPrnDO8;
    return std::nullopt;
}

QString unknownLayoutMessage()
{
    return QStringLiteral("ไม่พบรูปแบบใบสำคัญที่กำหนดไว้ กรุณาเลือก รูปแบบใบสำคัญ ที่เมนู การตั้งค่าระบบ ...");
}

bool output(AppContext& ctx, QString* error)
{
    const AppSession& session = ctx.session;
    std::shared_ptr<Report> report;
    QString view1;
    QString qrNotice;
    {
        Connection conn;
        if (!conn.open(session.DatabaseFile))
            return fail(error, conn.lastError());
        const std::optional<QVariantHash> settings = ReceiptData::readSettings(conn.db(), error);
        if (!settings)
            return false;
        view1 = settings->value(QStringLiteral("view1")).toString().trimmed();
        if (view1 != QStringLiteral("0") && view1 != QStringLiteral("1"))
            return true;
        const std::optional<ReceiptMember> member = memberFor(*settings);
        if (!member)
            return fail(error, unknownLayoutMessage());
        std::optional<ReceiptData> data =
            ReceiptData::readDocument(conn.db(), session.AppPath, session.PrintDocNo, error);
        if (!data)
            return false;
        data->docType = session.PrintDocType;
        data->variant = session.PrintVariant;
        data->houseShares = session.HouseShares;
        // The layout lives for this one print: it and its connection end here, before the report is shown.
        auto layout = std::make_unique<ReceiptLayout>(*member, std::move(*data));
        report = layout->layOut(error, &qrNotice);
        layout.reset();
        if (!report)
            return false;
    }
    if (!sendReport(ctx.desktop, report, view1, error))
        return false;
    // Printed without the payment QR it was due: the clerk is told why.
    if (!qrNotice.isEmpty())
        ctx.dialogs.info(ReceiptQr::notPrintedMessage(session.PrintDocNo, qrNotice));
    return true;
}

} // namespace ReceiptPrint
