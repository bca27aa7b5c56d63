#pragma once

#include "data/PriceScales.h"

#include <QList>
#include <QString>

#include <optional>

// The amounts of one line, from what is typed in the line panel.
struct LineAmounts final {
    double gross = 0; // quantity x unit price
    double price = 0; // net amount after the line discount
    double tax = 0;   // VAT of the line
    double total = 0; // line total
};

// The stored values of a line that the document totals are made of.
struct TotalsLine final {
    double quantity = 0;
    double unitPrice = 0;
    double discount = 0; // percent
    double taxRate = 0;  // percent
    // The line's stored v_status (the TYPE_VAT it was entered under); empty: the document's TYPE_VAT. A
    // reprint takes each line's own, since the setting may have changed since.
    QString vatMode = {};
};

// The totals written into a header and shown in the totals bar.
struct DocumentTotals final {
    double total = 0;
    double discount = 0;
    double tax = 0;
    double payable = 0; // sum_total

    // The total less the header discount (the discount is 0 on VAT kinds).
    double afterDiscount() const { return total - discount; }
};

namespace Totals {

// Line amounts for a kind, each rounded to satang: the discount in percent comes off the gross; VAT kinds
// add the tax (of the rounded price) on top with TYPE_VAT "0" or take it out of the price with "1"; flat
// kinds, and any other TYPE_VAT, carry no tax.
LineAmounts line(int kind, const QString& typeVat, double quantity, double unitPrice, double discountPercent,
                 double taxRate);

// Totals of a document over its lines, computed only (nothing is written). VAT kinds: total before VAT,
// tax, payable = total + tax, no discount; each line's VAT is added on top or taken out of its net amount
// by its own vatMode, or by typeVat when it has none. Flat kinds: total, the header discount in baht up to
// the total, payable = total - discount, no tax. Each line's net and VAT are rounded to satang (RoundMoney)
// before they are added up, so every total is the sum of the figures a line prints.
DocumentTotals document(int kind, const QString& typeVat, const QList<TotalsLine>& lines, double headerDiscount);

} // namespace Totals

namespace PriceLevels {

// The product's five selling prices, level 1 (pro_sprice) to 5 (pro_sp5).
struct Prices {
    double level[5] = {0, 0, 0, 0, 0};
};

// The unit price for quantity q: the highest level whose threshold q reaches, tested from level 5 down
// (so thresholds left at 0 above the used ones select level 5 for every quantity). nullopt when q is
// below SCALE1: the panel then keeps the price typed.
std::optional<double> unitPrice(double quantity, const PriceScales& scales, const Prices& prices);

} // namespace PriceLevels
