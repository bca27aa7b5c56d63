#include "printing/ThaiQrPrint.h"

#include "common/NumberFormat.h"

namespace ThaiQrPrint {

bool addTo(ReportBand& band, double xMm, double yMm, const ThaiQr::Target& target, double amount, const QString& ref1,
           const QString& ref2, QString* error, double side)
{
    if (error)
        error->clear();
    if (!target.isOn())
        return true;
    const std::optional<QString> payload = ThaiQr::payload(target, amount, ref1, ref2, error);
    if (!payload)
        return false;
    const double width = blockWidthFor(side);
    band.items.append(
        ReportItem::qrCode(symbolName(), QRectF(xMm + (width - side) / 2, yMm + 2, side, side), *payload));
    const ReportFont font{QStringLiteral("Angsana New"), 14};
    const double textTop = yMm + 2 + side + 2.5;
    ReportItem sum = ReportItem::label(amountName(), QRectF(xMm, textTop, width, 5),
                                       QStringLiteral("ยอดชำระ %1 บาท").arg(FormatNumber(amount, NumberMask::Money)),
                                       font.withBold(), Qt::AlignHCenter | Qt::AlignTop);
    sum.shrinkToFit = true;
    band.items.append(sum);
    ReportItem caption =
        ReportItem::label(captionName(), QRectF(xMm, textTop + 5, width, 5), QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร"),
                          font, Qt::AlignHCenter | Qt::AlignTop);
    caption.shrinkToFit = true;
    band.items.append(caption);
    return true;
}

bool addBeside(ReportBand& band, double rightMm, double yMm, const ThaiQr::Target& target, double amount,
               const QString& ref1, const QString& ref2, QString* error, double side)
{
    if (error)
        error->clear();
    if (!target.isOn())
        return true;
    const std::optional<QString> payload = ThaiQr::payload(target, amount, ref1, ref2, error);
    if (!payload)
        return false;
    const double symbolLeft = rightMm - side - 2;
    band.items.append(ReportItem::qrCode(symbolName(), QRectF(symbolLeft, yMm + 1.5, side, side), *payload));
    const ReportFont font{QStringLiteral("Angsana New"), 14};
    const double textRight = symbolLeft - 4, textWidth = blockBesideWidthFor(side) - side - 6;
    const double middle = yMm + 1.5 + side / 2;
    ReportItem sum = ReportItem::label(amountName(), QRectF(textRight - textWidth, middle - 5, textWidth, 5),
                                       QStringLiteral("ยอดชำระ %1 บาท").arg(FormatNumber(amount, NumberMask::Money)),
                                       font.withBold(), Qt::AlignRight | Qt::AlignTop);
    sum.shrinkToFit = true;
    band.items.append(sum);
    ReportItem caption = ReportItem::label(captionName(), QRectF(textRight - textWidth, middle, textWidth, 5),
                                           QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร"), font, Qt::AlignRight | Qt::AlignTop);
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
