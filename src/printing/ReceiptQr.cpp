#include "printing/ReceiptQr.h"

#include "printing/ThaiQrPrint.h"

#include <QLoggingCategory>

namespace ReceiptQr {

namespace {
Q_LOGGING_CATEGORY(lcPrint, "korvane.print")

constexpr double kBandWidth = 200; // the width the receipt family's bands are drawn for, mm
constexpr double kNoteSide = 26;   // fits the note's footer between the words frame and its bottom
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

void addTo(ReportDefinition& def, ReceiptMember member, const ReceiptData& d, const DocumentTotals& totals)
{
    if (!d.paymentQr.isOn())
        return;
    const bool note = member == ReceiptMember::Tbill_note8;
    if (!note && !leavesAmountOwed(d, totals))
        return;
    if (totals.payable < 0.005)
        return; // an empty note: nothing to pay
    const QString ref1 = d.head(QStringLiteral("house_no")).trimmed();
    const QString ref2 = d.docNo.trimmed();
    QString error;
    bool added = false;
    if (note) {
        // The note hides the middle sign-offs: the block stands centred in their place.
        if (ReportBand* footer = def.band(QStringLiteral("PageFooter"))) {
            const double w = ThaiQrPrint::blockWidthFor(kNoteSide);
            added = ThaiQrPrint::addTo(*footer, (kBandWidth - w) / 2, 41, d.paymentQr, totals.payable, ref1, ref2,
                                       &error, kNoteSide);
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
    if (!added && !error.isEmpty())
        qCWarning(lcPrint) << "no payment QR on" << ref2 << ":" << error;
}

} // namespace ReceiptQr
