#include "data/Totals.h"

#include "common/NumberFormat.h"
#include "data/DocumentKind.h"

namespace Totals {
namespace {
bool addsVat(const QString& typeVat)
{
    return typeVat == QLatin1String("0");
}
bool includesVat(const QString& typeVat)
{
    return typeVat == QLatin1String("1");
}
} // namespace

LineAmounts line(int kind, const QString& typeVat, double quantity, double unitPrice, double discountPercent,
                 double taxRate)
{
    // Every amount is rounded to satang where it is computed, and the VAT is taken from the rounded price,
    // so that the stored line, the printed one and their sums agree.
    LineAmounts a;
    a.gross = RoundMoney(quantity * unitPrice);
    const double exactGross = quantity * unitPrice;
    a.price = RoundMoney(exactGross - discountPercent / 100.0 * exactGross);
    a.total = a.price;
    if (DocumentKinds::isVat(kind)) {
        if (addsVat(typeVat)) {
            a.tax = RoundMoney(a.price * taxRate / 100.0);
            a.total = RoundMoney(a.price + a.tax);
        } else if (includesVat(typeVat)) {
            a.tax = RoundMoney(a.price - a.price / ((taxRate + 100.0) / 100.0));
        }
    }
    return a;
}

DocumentTotals document(int kind, const QString& typeVat, const QList<TotalsLine>& lines, double headerDiscount)
{
    DocumentTotals t;
    const bool vat = DocumentKinds::isVat(kind);
    double vatInside = 0; // the VAT held in VAT-inclusive prices, taken out of the total after the pass
    for (const TotalsLine& l : lines) {
        // Each line's net and VAT at satang, as its row stores and prints them: the totals are sums of
        // printed figures.
        const double gross = l.quantity * l.unitPrice;
        const double lineDiscount = l.discount > 0 ? gross * l.discount / 100.0 : 0.0;
        const double net = RoundMoney(gross - lineDiscount);
        const QString& mode = l.vatMode.isEmpty() ? typeVat : l.vatMode;
        if (vat && l.taxRate > 0) {
            if (addsVat(mode)) {
                t.tax += RoundMoney(net * l.taxRate / 100.0);
            } else if (includesVat(mode)) {
                const double inside = RoundMoney(net - net / ((l.taxRate + 100.0) / 100.0));
                t.tax += inside;
                vatInside += inside;
            }
        }
        t.total += net;
    }
    // Sums of satang figures, freed of the binary remainders of the additions.
    t.tax = RoundMoney(t.tax);
    t.total = RoundMoney(t.total - vatInside);
    if (vat) {
        t.payable = RoundMoney(t.total + t.tax);
        t.discount = 0;
    } else {
        // The discount applied never exceeds the lines' sum: a document without lines, or with less than its
        // discount, pays nothing rather than a negative amount that the income reports would subtract.
        t.discount = qMin(RoundMoney(headerDiscount), qMax(t.total, 0.0));
        t.payable = RoundMoney(t.total - t.discount);
        t.tax = 0;
    }
    return t;
}

} // namespace Totals

namespace PriceLevels {

std::optional<double> unitPrice(double quantity, const PriceScales& scales, const Prices& prices)
{
    for (int level = 4; level >= 0; --level)
        if (quantity >= scales.threshold[size_t(level)])
            return prices.level[level];
    return std::nullopt;
}

} // namespace PriceLevels
