#include "printing/ThaiQrPrint.h"

#include "common/NumberFormat.h"

namespace ThaiQrPrint {

bool addTo(ReportBand& band, double xMm, double yMm, const ThaiQr::Target& target, double amount, const QString& ref1,
           const QString& ref2, QString* error)
{
    if (error)
        error->clear();
    if (!target.isOn())
        return true;
    const std::optional<QString> payload = ThaiQr::payload(target, amount, ref1, ref2, error);
    if (!payload)
        return false;
    const double quiet = (blockWidthMm - symbolMm) / 2;
    band.items.append(ReportItem::qrCode(symbolName(), QRectF(xMm + quiet, yMm + 2, symbolMm, symbolMm), *payload));
    const ReportFont font{QStringLiteral("Angsana New"), 14};
    const double textTop = yMm + 2 + symbolMm + 2.5;
    ReportItem sum = ReportItem::label(amountName(), QRectF(xMm, textTop, blockWidthMm, 5),
                                       QStringLiteral("ยอดชำระ %1 บาท").arg(FormatNumber(amount, NumberMask::Money)),
                                       font.withBold(), Qt::AlignHCenter | Qt::AlignTop);
    sum.shrinkToFit = true;
    band.items.append(sum);
    ReportItem caption =
        ReportItem::label(captionName(), QRectF(xMm, textTop + 5, blockWidthMm, 5),
                          QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร"), font, Qt::AlignHCenter | Qt::AlignTop);
    caption.shrinkToFit = true;
    band.items.append(caption);
    return true;
}

bool addTo(ReportDefinition& report, const QString& bandName, double xMm, double yMm, const ThaiQr::Target& target,
           double amount, const QString& ref1, const QString& ref2, QString* error)
{
    ReportBand* band = report.band(bandName);
    if (!band) {
        if (error)
            *error = QStringLiteral("ไม่พบส่วนของรายงานสำหรับ QR ชำระเงิน : %1").arg(bandName);
        return false;
    }
    return addTo(*band, xMm, yMm, target, amount, ref1, ref2, error);
}

} // namespace ThaiQrPrint
