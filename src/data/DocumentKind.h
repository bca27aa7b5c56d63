#pragma once

#include <QString>

// The eight kinds of commercial document. Odd kinds carry no VAT, even kinds do; kinds 2k-1 and 2k share
// one pair of header and line tables and are told apart by the kind digit inside the number.
enum class DocumentKind {
    SaleFlat = 1,
    SaleVat = 2,
    IntakeFlat = 3,
    IntakeVat = 4,
    PurchaseOrderFlat = 5,
    PurchaseOrderVat = 6,
    QuotationFlat = 7,
    QuotationVat = 8,
};

// Whom a document is made out to.
enum class DocumentSide {
    Sale,          // sale to a house (kinds 1, 2)
    Purchase,      // purchase from a supplier (3, 4)
    PurchaseOrder, // purchase order to a supplier (5, 6)
    Quotation,     // quotation to a customer (7, 8)
};

// Everything that depends on the kind alone.
struct DocumentKindInfo final {
    int kind;
    const char* name; // SaleFlat, SaleVat, ...
    DocumentSide side;
    bool vat;                 // even kinds
    QString headerTable;      // invoice, order0, tmpord, quotation
    QString lineTable;        // invoice1, order1, tmpord1, quotation1
    int prefixSetting;        // 1..4: the settings column prefixN gives the prefix; 0: fixedPrefix
    QString fixedPrefix;      // "TORD", "TQUO" for kinds 5 to 8
    QString counterColumn;    // column of que holding the last number issued
    QString counterParameter; // its parameter name in the counter update (pque_tmp_n for que_quo2_n)
    QString counterLabel;     // label on the counter screen
    QString caption;          // window caption of the document screen
    QString partyCodeLabel;
    QString partyNameLabel;
    QString partyTable; // customer or supply
    double stockMark;   // stk_post written on its lines: 1 sales, 2 purchases, 3 orders, 4 quotations
};

namespace DocumentKinds {

constexpr int First = 1;
constexpr int Last = 8;

bool isValid(int kind);
// The row of a kind 1..8; a kind outside that range is a programming error.
const DocumentKindInfo& info(int kind);
inline const DocumentKindInfo& info(DocumentKind kind)
{
    return info(int(kind));
}

// The kind a screen works with: its base kind (1 fee collection, 3 purchases, ...) plus one when the
// settings HAVE_VAT is "1"; any other value keeps the base kind.
int withVat(int baseKind, const QString& haveVat);

inline bool isVat(int kind)
{
    return kind % 2 == 0;
}
// Kinds whose unit price comes from the selling price (1, 2, 7, 8); the others use the purchase price.
bool sellsAtSellingPrice(int kind);
// Kinds 1 and 2: the only ones that take price levels and the common-fee posting.
inline bool isSale(int kind)
{
    return kind == 1 || kind == 2;
}
inline bool isPurchase(int kind)
{
    return kind == 3 || kind == 4;
}

// The kind digit as text ("1".."8"), the fifth character of every document number.
inline QString digit(int kind)
{
    return QString::number(kind);
}

} // namespace DocumentKinds
