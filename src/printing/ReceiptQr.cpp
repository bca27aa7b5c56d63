#include "printing/ReceiptQr.h"

#include "printing/PrintLog.h"
#include "printing/ThaiQrPrint.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPrint, "korvane.print")

namespace ReceiptQr {

namespace {

constexpr double kBandWidth = 200; // the width the receipt family's bands are drawn for, mm
constexpr double kNoteSide = 30;
constexpr double kSmallestSide = 18; // still read well by a phone
constexpr double kLongSide = 30;
constexpr double kShortSide = 24; // short paper leaves about 40 mm for the lines and this block
} // namespace

bool leavesAmountOwed(const ReceiptData& d, const DocumentTotals& totals)
{
    const QString term = d.head(QStringLiteral("cust_cre")).trimmed();
    if (term.isEmpty() || term == QStringLiteral("สด"))
        return false;
    if (d.head(QStringLiteral("fg_ok")).trimmed() == QLatin1String("1"))
        return false;
    if (d.head(QStringLiteral("fg_money")).trimmed() == QLatin1String("1") ||
        !d.head(QStringLiteral("money_ok")).trimmed().isEmpty())
        return false;
    return totals.payable >= 0.005;
}

QString notPrintedMessage(const QString& docNo, const QString& reason)
{
    return QStringLiteral("เอกสารเลขที่ %1 พิมพ์โดยไม่มี QR ชำระเงิน : %2").arg(docNo, reason);
}

QString addTo(ReportDefinition& def, ReceiptMember member, const ReceiptData& d, const DocumentTotals& totals)
{
    if (!d.paymentQr.isOn())
        return {};
    const bool note = member == ReceiptMember::Tbill_note8;
    if (!note && !leavesAmountOwed(d, totals))
        return {};
    if (totals.payable < 0.005)
        return {}; // an empty note: nothing to pay
    const QString ref1 = d.head(QStringLiteral("house_no")).trimmed();
    const QString ref2 = d.docNo.trimmed();
    QString error;
    bool added = false;
    if (note) {
        // The note hides the middle sign-offs: the block stands centred in their place, below the frames
        // of the words and the grand total, its texts beside the symbol so that it fits the footer.
        if (ReportBand* footer = def.band(QStringLiteral("PageFooter"))) {
            double top = 0;
            for (const ReportItem& i : footer->items)
                if (i.kind == ItemKind::Frame) // hidden on pre-printed forms, but their place is taken
                    top = std::max(top, i.rectMm.bottom());
            const double side = std::min(kNoteSide, footer->heightMm - top - 1.5 - 3);
            if (side >= kSmallestSide) {
                const double right = (kBandWidth + ThaiQrPrint::blockBesideWidthFor(side)) / 2;
                added = ThaiQrPrint::addBeside(*footer, right, top + 1.5, d.paymentQr, totals.payable, ref1, ref2,
                                               &error, side);
            } else {
                error = QStringLiteral("ที่ว่างท้ายใบแจ้งหนี้ไม่พอสำหรับ QR ชำระเงิน (ลองลดระยะขอบบน) ...");
            }
        }
    } else {
        ReportBand band;
        band.kind = BandKind::Summary;
        band.name = bandName();
        if (ReceiptLayout::isShortPaper(member)) {
            // Short paper has room for a few lines only: the texts go beside the symbol.
            band.heightMm = ThaiQrPrint::blockBesideHeightFor(kShortSide);
            added = ThaiQrPrint::addBeside(band, kBandWidth, 0, d.paymentQr, totals.payable, ref1, ref2, &error,
                                           kShortSide);
        } else {
            band.heightMm = ThaiQrPrint::blockHeightFor(kLongSide);
            added = ThaiQrPrint::addTo(band, kBandWidth - ThaiQrPrint::blockWidthFor(kLongSide), 0, d.paymentQr,
                                       totals.payable, ref1, ref2, &error, kLongSide);
        }
        if (added)
            def.bands.append(std::move(band));
    }
    if (added)
        return {};
    qCWarning(lcPrint) << "no payment QR on" << ref2 << ":" << error;
    return error;
}

} // namespace ReceiptQr
