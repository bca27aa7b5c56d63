#pragma once

#include "common/NumberFormat.h"

#include <QString>
#include <QStringList>

// The fixed texts of the document logic, shared by the stores and the screens built on them.
namespace DocumentMessages {

// A write that the database refused (another workstation holds the lock, or a key is taken).
inline QString lock()
{
    return QStringLiteral("ยังไม่สามารถบันทึกได้ตอนนี้ USER อื่น กำลัง  LOCK  ข้อมูลอยู่ รอสักครู่.  แล้วลองใหม่อีกครั้ง ... ");
}
// The header save refused because no valid number could be allocated.
inline QString saveRefused()
{
    return QStringLiteral("ไม่สามารถบันทึกข้อมูลได้...");
}
inline QString allocationFailed()
{
    return QStringLiteral(" ยังไม่สามารถกำหนดเลขที่ใบสำคัญตอนนี้ได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง");
}
inline QString firstNumberTitle()
{
    return QStringLiteral("กำหนดเลขที่ใบสำคัญครั้งแรก");
}
inline QString firstNumberPrompt()
{
    return QStringLiteral("เลขจำนวน 6 หลัก เช่น 001007 ค่าโดยปริยาย 000001");
}
inline QString firstNumberPreset()
{
    return QStringLiteral("000001");
}
inline QString firstNumberNotNumeric()
{
    return QStringLiteral("ต้องเป็นตัวเลข จำนวน 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ.");
}
inline QString firstNumberNotSix()
{
    return QStringLiteral("ไม่ครบ 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ.");
}

// Not enough stock: on the sales side and on the purchase side.
inline QString saleStockShort()
{
    return QStringLiteral("สินค้ามีจำนวนไม่พอ...");
}
inline QString purchaseStockShort()
{
    return QStringLiteral("จำนวนไม่พอ...");
}

inline QString noDebtorRow()
{
    return QStringLiteral("ยังไม่ได้สร้างตารางจ่ายเงิน.... ไม่สามารถบันทึกข้อมูล ");
}
// "บ้านเลขที่ 12/3  เดือน 01  ปี 2567 ได้ชำระเงินแล้ว..."
inline QString monthPaid(const QString& house, const QString& month, const QString& year)
{
    return QStringLiteral("บ้านเลขที่ ") + house + QStringLiteral("  เดือน ") + month + QStringLiteral("  ปี ") + year +
           QStringLiteral(" ได้ชำระเงินแล้ว...");
}
// The months of one year of a house that other lines already pay, in one message: "01" or "01, 02".
inline QString monthsPaid(const QString& house, const QStringList& months, const QString& year)
{
    return monthPaid(house, months.join(QStringLiteral(", ")), year);
}
// The document still has lines: it may not be deleted, nor its house changed, before they are.
inline QString hasLines()
{
    return QStringLiteral("มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน...");
}
// A save whose party (the house, or the supplier) is no longer in the register.
inline QString noParty()
{
    return QStringLiteral("ขาดรายละเอียดลูกค้า ไม่สามรถบันทึกได้ ");
}
// A common-fee line for a house whose month fee is nothing: no land area, or no price for "01".
inline QString noMonthFee(const QString& house)
{
    return QStringLiteral("บ้านเลขที่ ") + house +
           QStringLiteral(" ยังไม่มีค่าส่วนกลางต่อเดือน (ขนาดพื้นที่ หรือ ราคาค่าส่วนกลาง เป็นศูนย์) ไม่สามารถบันทึกได้ ");
}
// A common-fee line whose amount does not cover the month's fee: "06/2567", 2,660.00 and 20.00.
inline QString feeShort(const QString& monthOfYear, double fee, double collected)
{
    return QStringLiteral("ยอดเงินของเดือน ") + monthOfYear + QStringLiteral(" ไม่ครบค่าส่วนกลาง ") +
           FormatNumber(fee, NumberMask::Money) + QStringLiteral(" บาท (รายการนี้ ") +
           FormatNumber(collected, NumberMask::Money) + QStringLiteral(" บาท) ไม่สามารถบันทึกได้ ");
}
// The header discount typed is more than the document's total, which is all it can take off.
inline QString discountCapped(double typed, double cap)
{
    return QStringLiteral("ส่วนลดรวม ") + FormatNumber(typed, NumberMask::Money) +
           QStringLiteral(" บาท เกินยอดรวมของใบสำคัญ จึงลดได้เพียง ") + FormatNumber(cap, NumberMask::Money) +
           QStringLiteral(" บาท");
}
inline QString badQuantityOrPrice()
{
    return QStringLiteral("ข้อมูลจำนวน, ราคาต่อหน่วย ไม่ถูกต้อง");
}

} // namespace DocumentMessages
