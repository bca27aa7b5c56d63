#pragma once

#include <QString>

// The fixed texts of the debtor-table screens.
namespace ReceivablesMessages {

inline QString badYear()
{
    return QStringLiteral("ปี พ.ศ. ต้องเป็นตัวเลข 4 หลัก เช่น 2567 ...");
}
inline QString yearExists()
{
    return QStringLiteral("มีรายการสำหรับปีนี้แล้ว...ไม่สามารถดำเนินการได้...");
}
inline QString cannotProceed()
{
    return QStringLiteral("ไม่สามารถดำเนินการได้...");
}
inline QString deleteWarning()
{
    return QStringLiteral("คำเตือน... ก่อนลบข้อมูล ควรสำรองข้อมูเก็บไว้ก่อน เมื่อลบออกแล้วจะไม่สามารถนำกลับคืนมาได้อีก...");
}
inline QString confirmDeleteYear()
{
    return QStringLiteral("ต้องการลบตารางการจ่ายเงินตามปีที่กำหนด ?");
}
inline QString yearDeleted(const QString& year)
{
    return QStringLiteral("ลบตารางการจ่ายเงิน ปี : ") + year + QStringLiteral(" เรียบร้อยแล้ว  ");
}
inline QString rowExistsTrimmed()
{
    return QStringLiteral("มีรายการนี้อยู่แล้ว...ไม่สามารถดำเนินการได้");
}
inline QString rowExistsExact()
{
    return QStringLiteral("มีรายการนี้อยู่แล้ว...");
}
inline QString notResident(const QString& house)
{
    return QStringLiteral("ไม่พบบ้านเลขที่ ") + house + QStringLiteral(" ในทะเบียนลูกบ้าน ไม่ได้สร้างตาราง...");
}
inline QString done()
{
    return QStringLiteral("ดำเนินการเรียบร้อยแล้ว...");
}
inline QString confirmDeleteRow()
{
    return QStringLiteral("ต้องการลบข้อมูลนี้ ?");
}
inline QString nothingToDelete()
{
    return QStringLiteral("ไม่มีรายการให้ลบ...");
}
inline QString nothingToEdit()
{
    return QStringLiteral("ไม่มีรายการให้แก้ไข...");
}
inline QString cannotSave()
{
    return QStringLiteral("Cannot Save Data.....");
}

inline QString badMonth()
{
    return QStringLiteral("ถึงเดือน ต้องเป็นตัวเลข 1 ถึง 12 ...");
}
inline QString badFine()
{
    return QStringLiteral("ค่าชำระล่าช้า ต้องเป็นตัวเลข ...");
}
inline QString negativeFine()
{
    return QStringLiteral("ค่าชำระล่าช้า ต้องไม่ติดลบ ...");
}
inline QString rowGone()
{
    return QStringLiteral("ไม่พบรายการนี้ในตารางลูกหนี้ อาจถูกลบจากเครื่องอื่นแล้ว ...");
}
inline QString cannotRead()
{
    return QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ...");
}
// The billing work tables could not be written (most often another workstation holds the lock).
inline QString lockMessage()
{
    return QStringLiteral("ยังไม่สามารถบันทึกได้ตอนนี้ USER อื่น กำลัง  LOCK  ข้อมูลอยู่ รอสักครู่.  แล้วลองใหม่อีกครั้ง ... ");
}
// The note is written; only its print failed.
inline QString notePrintFailed(const QString& reason)
{
    return QStringLiteral("บันทึกใบแจ้งหนี้แล้ว แต่พิมพ์ไม่ได้ ...\n") + reason;
}

} // namespace ReceivablesMessages
