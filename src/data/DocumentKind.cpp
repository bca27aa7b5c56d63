#include "data/DocumentKind.h"

#include <QtGlobal>

#include <array>

namespace DocumentKinds {
namespace {

std::array<DocumentKindInfo, 8> build()
{
    const QString house = QStringLiteral("บ้านเลขที่");
    const QString owner = QStringLiteral("ชื่อเจ้าบ้าน");
    const QString supplierCode = QStringLiteral("รหัสผู้ขาย");
    const QString supplierName = QStringLiteral("ชื่อผู้ขาย");
    const QString customer = QStringLiteral("customer");
    const QString supply = QStringLiteral("supply");
    return {{
        {1,
         "SaleFlat",
         DocumentSide::Sale,
         false,
         QStringLiteral("invoice"),
         QStringLiteral("invoice1"),
         1,
         {},
         QStringLiteral("que_inv_n"),
         QStringLiteral("pque_inv_n"),
         QStringLiteral("ใบจำหน่าย เหมาจ่าย"),
         QStringLiteral("ขายสินค้าโดย ใบส่งของ ชั่วคราว  DELIVERY  ORDER"),
         house,
         owner,
         customer,
         1.0},
        {2,
         "SaleVat",
         DocumentSide::Sale,
         true,
         QStringLiteral("invoice"),
         QStringLiteral("invoice1"),
         2,
         {},
         QStringLiteral("que_inv_v"),
         QStringLiteral("pque_inv_v"),
         QStringLiteral("ใบจำหน่าย มูลค่าเพิ่ม"),
         QStringLiteral("ขายสินค้าโดย ใบกำกับภาษี  TAX INVOICE "),
         house,
         owner,
         customer,
         1.0},
        {3,
         "IntakeFlat",
         DocumentSide::Purchase,
         false,
         QStringLiteral("order0"),
         QStringLiteral("order1"),
         3,
         {},
         QStringLiteral("que_ord_n"),
         QStringLiteral("pque_ord_n"),
         QStringLiteral("ใบนำเข้า เหมาจ่าย"),
         QStringLiteral("ซื้อสินค้า/วัตถุดิบ โดยภาษีเหมาจ่าย  "),
         supplierCode,
         supplierName,
         supply,
         2.0},
        {4,
         "IntakeVat",
         DocumentSide::Purchase,
         true,
         QStringLiteral("order0"),
         QStringLiteral("order1"),
         4,
         {},
         QStringLiteral("que_ord_v"),
         QStringLiteral("pque_ord_v"),
         QStringLiteral("ใบนำเข้า มูลค่าเพิ่ม"),
         QStringLiteral("ซื้อสินค้า/วัตถุดิบ โดยภาษีมูลค่าเพิ่ม"),
         supplierCode,
         supplierName,
         supply,
         2.0},
        {5, "PurchaseOrderFlat", DocumentSide::PurchaseOrder, false, QStringLiteral("tmpord"),
         QStringLiteral("tmpord1"), 0, QStringLiteral("TORD"), QStringLiteral("que_quo2_n"),
         QStringLiteral("pque_tmp_n"), QStringLiteral("ใบสั่งซื้อ เหมาจ่าย"), QStringLiteral("ใบสั่งซื้อสินค้า"), supplierCode,
         supplierName, supply, 3.0},
        {6, "PurchaseOrderVat", DocumentSide::PurchaseOrder, true, QStringLiteral("tmpord"), QStringLiteral("tmpord1"),
         0, QStringLiteral("TORD"), QStringLiteral("que_quo2_v"), QStringLiteral("pque_tmp_v"),
         QStringLiteral("ใบสั่งซื้อ มูลค่าเพิ่ม"), QStringLiteral("ใบสั่งซื้อสินค้า"), supplierCode, supplierName, supply, 3.0},
        {7, "QuotationFlat", DocumentSide::Quotation, false, QStringLiteral("quotation"), QStringLiteral("quotation1"),
         0, QStringLiteral("TQUO"), QStringLiteral("que_quo_n"), QStringLiteral("pque_quo_n"),
         QStringLiteral("ใบเสนอราคา เหมาจ่าย"), QStringLiteral("ใบเสนอราคา"), QStringLiteral("รหัสผู้ซื้อ"),
         QStringLiteral("ชื่อผู้ซื้อ"), customer, 4.0},
        {8, "QuotationVat", DocumentSide::Quotation, true, QStringLiteral("quotation"), QStringLiteral("quotation1"), 0,
         QStringLiteral("TQUO"), QStringLiteral("que_quo_v"), QStringLiteral("pque_quo_v"),
         QStringLiteral("ใบเสนอราคา มูลค่าเพิ่ม"), QStringLiteral("ใบเสนอราคา"), QStringLiteral("รหัสผู้ซื้อ"),
         QStringLiteral("ชื่อผู้ซื้อ"), customer, 4.0},
    }};
}

} // namespace

bool isValid(int kind)
{
    return kind >= First && kind <= Last;
}

const DocumentKindInfo& info(int kind)
{
    static const std::array<DocumentKindInfo, 8> table = build();
    Q_ASSERT(isValid(kind));
    return table[size_t(qBound(First, kind, Last) - 1)];
}

int withVat(int baseKind, const QString& haveVat)
{
    return haveVat == QLatin1String("1") ? baseKind + 1 : baseKind;
}

bool sellsAtSellingPrice(int kind)
{
    return kind == 1 || kind == 2 || kind == 7 || kind == 8;
}

} // namespace DocumentKinds
