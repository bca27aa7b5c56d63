#include "data/Totals.h"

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
    LineAmounts a;
    a.gross = quantity * unitPrice;
    a.price = a.gross - discountPercent / 100.0 * a.gross;
    a.total = a.price;
    if (DocumentKinds::isVat(kind)) {
        if (addsVat(typeVat)) {
            a.tax = a.price * taxRate / 100.0;
            a.total = a.price + a.tax;
        } else if (includesVat(typeVat)) {
            a.tax = a.price - a.price / ((taxRate + 100.0) / 100.0);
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
        const double gross = l.quantity * l.unitPrice;
        const double lineDiscount = l.discount > 0 ? gross * l.discount / 100.0 : 0.0;
        const double net = gross - lineDiscount;
        const QString& mode = l.vatMode.isEmpty() ? typeVat : l.vatMode;
        if (vat && l.taxRate > 0) {
            if (addsVat(mode)) {
                t.tax += net * l.taxRate / 100.0;
            } else if (includesVat(mode)) {
                const double inside = net - net / ((l.taxRate + 100.0) / 100.0);
                t.tax += inside;
                vatInside += inside;
            }
        }
        t.total += net;
    }
    if (vat) {
        t.total -= vatInside;
        t.payable = t.total + t.tax;
        t.discount = 0;
    } else {
        // The discount applied never exceeds the lines' sum: a document without lines, or with less than its
        // discount, pays nothing rather than a negative amount that the income reports would subtract.
        t.discount = qMin(headerDiscount, qMax(t.total, 0.0));
        t.payable = t.total - t.discount;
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
