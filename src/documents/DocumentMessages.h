#pragma once

#include <QString>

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
inline QString badQuantityOrPrice()
{
    return QStringLiteral("ข้อมูลจำนวน, ราคาต่อหน่วย ไม่ถูกต้อง");
}

} // namespace DocumentMessages
