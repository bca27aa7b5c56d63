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

} // namespace ReceivablesMessages
