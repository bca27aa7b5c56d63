#include "app/MainMenu.h"

const QList<MainMenuDef>& mainMenuDefinition()
{
    static const QList<MainMenuDef> menus{
        {QStringLiteral("mstart"),
         QStringLiteral("เริ่ม / เลิก"),
         {{QStringLiteral("mlogin"), QStringLiteral("Login / Logout")},
          {QStringLiteral("N4"), QStringLiteral("ภาพรวมของระบบ")},
          {QStringLiteral("mdatatools"), QStringLiteral("ตรวจสอบ/แก้ไข ฐานข้อมูล")},
          {QStringLiteral("mrestore"), QStringLiteral("กู้คืนฐานข้อมูลจากแฟ้มสำรอง")},
          {QStringLiteral("mimport_register"), QStringLiteral("นำเข้าทะเบียน")},
          {QStringLiteral("mCheck_Head"), QStringLiteral("ตรวจสอบรหัสใบสำคัญ")},
          {QStringLiteral("mchoose_database"), QStringLiteral("เลือกฐานข้อมูล")},
          {QStringLiteral("mlan"), QStringLiteral("การตั้งค่าระบบ LAN")},
          {QStringLiteral("mexit"), QStringLiteral("เ&ลิกการทำงาน ( EXIT )")}}},
        {QStringLiteral("mback"),
         QStringLiteral("สำนักงาน"),
         {{QStringLiteral("min_stock"), QStringLiteral("นำเข้า วัสดุ - ครุภัณฑ์")},
          {QStringLiteral("mout_stock"), QStringLiteral("ชำระค่าบริการส่วนกลาง - บริการอื่น ๆ ")},
          {QStringLiteral("mprint_card"), QStringLiteral("พิมพ์บัตรผู้มาติดต่อ")},
          {QStringLiteral("mmgen_pay_all"), QStringLiteral("สร้างตาราง ลูกหนี้ทั้งหมด")},
          {QStringLiteral("mmadd_pay"), QStringLiteral("เพิ่ม / แก้ไขตารางลูกหนี้เฉพาะราย")},
          {QStringLiteral("mmshow_pay"), QStringLiteral("แสดงตารางลูกหนี้")},
          {QStringLiteral("mbank_import"), QStringLiteral("นำเข้าการชำระเงินจากธนาคาร")},
          {QStringLiteral("marrears"), QStringLiteral("ลูกหนี้ค้างชำระ")}}},
        {QStringLiteral("mfront"),
         QStringLiteral("ป้อมยาม"),
         {{QStringLiteral("min"), QStringLiteral("ผ่าน เข้า")},
          {QStringLiteral("mout"), QStringLiteral("ผ่าน ออก")},
          {QStringLiteral("medit_in_out"), QStringLiteral("แก้ไขข้อมูล")},
          {QStringLiteral("mrep_in_out"), QStringLiteral("รายงานการผ่าน เข้า - ออก")}}},
        {QStringLiteral("mref"),
         QStringLiteral("ข้อมูลอ้างอิง"),
         {{QStringLiteral("mref_cust"), QStringLiteral("ทะเบียนลูกบ้าน")},
          {QStringLiteral("mref_sale"), QStringLiteral("ทะเบียนพนักงาน")},
          {QStringLiteral("mref_public"), QStringLiteral("ทะเบียนค่าบริการส่วนกลาง / บริการ อื่น ๆ")},
          {QStringLiteral("mref_supply"), QStringLiteral("ทะเบียนผู้ขาย")},
          {QStringLiteral("mref_office"), QStringLiteral("สำนักงานหมู่บ้าน")},
          {QStringLiteral("mref_system"), QStringLiteral("การตั้งค่าระบบ")}}},
        {QStringLiteral("mreport"),
         QStringLiteral("ค้นหา/รายงาน"),
         {{QStringLiteral("N7"), QStringLiteral("ลูกบ้าน")},
          {QStringLiteral("N18"), QStringLiteral("ค้นหาทะเบียนพาหนะ")},
          {QStringLiteral("N3"), QStringLiteral("พนักงาน - เจ้าหน้าที่")},
          {QStringLiteral("N9"), QStringLiteral("ประวัติชำระค่าบริการส่วนกลาง")},
          {QStringLiteral("mmrep_unpay"), QStringLiteral("ลูกบ้านค้างชำระ")},
          {QStringLiteral("N48"), QStringLiteral("รายรับ (รายการจำหน่าย)")},
          {QStringLiteral("N32"), QStringLiteral("รายรับ (รายการจำหน่ายโดย พนักงาน)")},
          {QStringLiteral("N47"), QStringLiteral("รายจ่าย (รายการซื้อ นำเข้า)")},
          {QStringLiteral("N33"), QStringLiteral("รายจ่าย (รายการซื้อโดย พนักงาน)")},
          {QStringLiteral("N31"), QStringLiteral("รายงานหุ้น")},
          {QStringLiteral("mchange_log"), QStringLiteral("บันทึกการเปลี่ยนแปลงข้อมูลการเงิน")}}},
        {QStringLiteral("mabout"),
         QStringLiteral("Help"),
         {{QStringLiteral("N19"), QStringLiteral("วิธีใช้งาน")},
          {QStringLiteral("CannotReadTHAI1"), QStringLiteral("Cannot Read THAI")},
          {QStringLiteral("mlog_file"), QStringLiteral("บันทึกการทำงานของโปรแกรม")}}},
    };
    return menus;
}

QStringList loggedOutEnabled()
{
    return {QStringLiteral("mlogin"), QStringLiteral("mdatatools"), QStringLiteral("mabout")};
}

QStringList loggedOutDisabled()
{
    return {QStringLiteral("mCheck_Head"),
            QStringLiteral("mchoose_database"),
            QStringLiteral("mrestore"),
            QStringLiteral("mlan"),
            QStringLiteral("mimport_register"),
            QStringLiteral("mback"),
            QStringLiteral("min_stock"),
            QStringLiteral("mout_stock"),
            QStringLiteral("mprint_card"),
            QStringLiteral("mfront"),
            QStringLiteral("min"),
            QStringLiteral("mout"),
            QStringLiteral("medit_in_out"),
            QStringLiteral("mrep_in_out"),
            QStringLiteral("mref"),
            QStringLiteral("mreport")};
}
