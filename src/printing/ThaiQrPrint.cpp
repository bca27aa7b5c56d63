#include "printing/ThaiQrPrint.h"

#include "common/NumberFormat.h"

namespace ThaiQrPrint {

namespace {

// The bill-payment references beside the symbol, as the payload carries them, so that the clerk and the
// payer can read what the bank will report: "Ref.1 : 99Z10", "Ref.2 : IV25670399Z10". A PromptPay
// transfer carries none.
void addReferences(ReportBand& band, const ThaiQr::Target& target, const QString& houseNo, const QString& docNo,
                   const QRectF& first, Qt::Alignment align)
{
    if (target.kind != ThaiQr::TargetKind::BillPayment)
        return;
    const ReportFont font{QStringLiteral("Angsana New"), 12};
    QRectF at = first;
    const std::pair<QString, QString> refs[] = {{refName(1), houseNo}, {refName(2), docNo}};
    for (int n = 0; n < 2; ++n) {
        const std::optional<QString> ref = ThaiQr::toReference(refs[n].second);
        if (!ref)
            continue;
        ReportItem line = ReportItem::label(refs[n].first, at, QStringLiteral("Ref.%1 : %2").arg(n + 1).arg(*ref), font,
                                            align | Qt::AlignTop);
        line.shrinkToFit = true;
        band.items.append(line);
        at.translate(0, refLineMm);
    }
}

} // namespace

bool addTo(ReportBand& band, double xMm, double yMm, const ThaiQr::Target& target, double amount,
           const QString& houseNo, const QString& docNo, QString* error, double side)
{
    if (error)
        error->clear();
    if (!target.isOn())
        return true;
    const std::optional<QString> payload = ThaiQr::payload(target, amount, houseNo, docNo, error);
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
    addReferences(band, target, houseNo, docNo, QRectF(xMm, textTop + 10, width, refLineMm), Qt::AlignHCenter);
    return true;
}

bool addBeside(ReportBand& band, double rightMm, double yMm, const ThaiQr::Target& target, double amount,
               const QString& houseNo, const QString& docNo, QString* error, double side)
{
    if (error)
        error->clear();
    if (!target.isOn())
        return true;
    const std::optional<QString> payload = ThaiQr::payload(target, amount, houseNo, docNo, error);
    if (!payload)
        return false;
    const double symbolLeft = rightMm - side - 2;
    band.items.append(ReportItem::qrCode(symbolName(), QRectF(symbolLeft, yMm + 1.5, side, side), *payload));
    const ReportFont font{QStringLiteral("Angsana New"), 14};
    const double textRight = symbolLeft - 4, textWidth = blockBesideWidthFor(side) - side - 6;
    // The amount and the caption, with the references beneath them, centred on the symbol's height.
    const bool refs = target.kind == ThaiQr::TargetKind::BillPayment;
    const double middle = yMm + 1.5 + side / 2 - (refs ? refLineMm : 0);
    ReportItem sum = ReportItem::label(amountName(), QRectF(textRight - textWidth, middle - 5, textWidth, 5),
                                       QStringLiteral("ยอดชำระ %1 บาท").arg(FormatNumber(amount, NumberMask::Money)),
                                       font.withBold(), Qt::AlignRight | Qt::AlignTop);
    sum.shrinkToFit = true;
    band.items.append(sum);
    ReportItem caption = ReportItem::label(captionName(), QRectF(textRight - textWidth, middle, textWidth, 5),
                                           QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร"), font, Qt::AlignRight | Qt::AlignTop);
    caption.shrinkToFit = true;
    band.items.append(caption);
    addReferences(band, target, houseNo, docNo, QRectF(textRight - textWidth, middle + 5, textWidth, refLineMm),
                  Qt::AlignRight);
    return true;
}

bool addTo(ReportDefinition& report, const QString& bandName, double xMm, double yMm, const ThaiQr::Target& target,
           double amount, const QString& houseNo, const QString& docNo, QString* error)
{
    ReportBand* band = report.band(bandName);
    if (!band) {
        if (error)
            *error = QStringLiteral("ไม่พบส่วนของรายงานสำหรับ QR ชำระเงิน : %1").arg(bandName);
        return false;
    }
    return addTo(*band, xMm, yMm, target, amount, houseNo, docNo, error);
}

} // namespace ThaiQrPrint
