/*
 * Shows Thai instructions for sharing one database between several computers, filled in with the
 * folder and file names this installation uses. The constructor borrows the help window's layout,
 * and helpText assembles the text from the folder it is given and the names supplied by other
 * modules. The sharing and mounting steps depend on the platform the program is built for; the
 * rest is common to all.
 */
#include "app/TLan.h"

#include "app/ScreenHelpers.h"
#include "app/StartUp.h"
#include "app/THelp.h"
#include "common/Paths.h"
#include "data/Engine.h"

#include <QDir>
#include <QTextBrowser>

TLan::TLan(AppContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TLan"));
    setWindowTitle(QStringLiteral(" การตั้งค่าระบบ LAN"));
    // Shown as a help page: the office reads it, copies the paths and follows the steps.
    Memo1 = layOutHelp(this, &ButtonClose);
    // layOutHelp has already named and sized the browser; this line and the next replace both
    // values, so they must follow the call.
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(640, 420);
    // Plain text keeps line breaks, indents and characters such as < as they are. The folder is
    // read once, so an open page does not follow a later change of AppPath.
    Memo1->setPlainText(helpText(context.session.AppPath));
}

QString TLan::helpText(const QString& folderInUse)
{
    // With no folder in use the default one is named, so the steps do not show a gap where the
    // path belongs.
    const QString dataFolder = folderInUse.isEmpty() ? defaultDataFolder() : QDir::toNativeSeparators(folderInUse);
    // This name and the next come from the functions StartUp itself uses to find the files, so the
    // instructions follow if a file is renamed.
    const QString database = databaseFileName();
    const QString appPathFile = StartUp::appPathFileName();
#ifdef Q_OS_WIN
    // Each platform branch must define share, mount and mapped, which the common text below
    // inserts. The share name korvane20 is typed separately into the sharing and mounting texts,
    // so both have to change together.
    const QString share =
        QStringLiteral("   - คลิกขวาที่โฟลเดอร์ %1 เลือก Properties > Sharing > Advanced Sharing\n"
                       "     ติ๊ก Share this folder ตั้งชื่อ Share เช่น korvane20\n"
                       "   - กด Permissions ให้ผู้ใช้ในเครือข่าย (Everyone หรือชื่อผู้ใช้ของแต่ละเครื่อง) มีสิทธิ์ Change และ Read\n"
                       "   - ที่แท็บ Security ให้ผู้ใช้เหล่านั้นมีสิทธิ์ Modify ในโฟลเดอร์นี้ด้วย\n")
            .arg(dataFolder);
    // Backslashes are doubled in the source: the four before the computer's name are shown as the
    // two that begin a network path.
    const QString mount =
        QStringLiteral("   - เปิด This PC เลือก Map network drive เลือกไดรฟ์ เช่น H:\n"
                       "     ช่อง Folder ใส่ \\\\ชื่อเครื่องหลัก\\korvane20 ติ๊ก Reconnect at sign-in แล้วกด Finish\n"
                       "   - ทดลองเปิดไดรฟ์ H:\\ ต้องเห็นแฟ้ม %1 ของเครื่องหลัก และสร้าง/ลบแฟ้มทดสอบในนั้นได้\n")
            .arg(database);
    // Ends in a separator because StartUp joins the folder and the database file name with nothing
    // between them.
    const QString mapped = QStringLiteral("H:\\");
#else
    const QString share = QStringLiteral("   - แชร์โฟลเดอร์ %1 ด้วย Samba เช่น เพิ่มใน /etc/samba/smb.conf\n"
                                         "       [korvane20]\n"
                                         "       path = %1\n"
                                         "       read only = no\n"
                                         "       valid users = ผู้ใช้ที่จะใช้งานจากเครื่องอื่น\n"
                                         "     แล้วสั่ง sudo smbpasswd -a ชื่อผู้ใช้ และ sudo systemctl restart smbd\n"
                                         "   - ผู้ใช้เหล่านั้นต้องมีสิทธิ์อ่านและเขียน (เปลี่ยนแปลง) ทุกแฟ้มในโฟลเดอร์นี้\n")
                              .arg(dataFolder);
    // This text covers both Linux and Windows clients. It warns against nobrl because that option
    // keeps byte-range locks from reaching the server, so computers would not see each other's
    // locks.
    const QString mount =
        QStringLiteral("   - เครื่อง Linux: ติดตั้ง cifs-utils สร้างโฟลเดอร์ เช่น /mnt/korvane20 แล้วเมานต์ด้วย\n"
                       "       sudo mount -t cifs //ชื่อเครื่องหลัก/korvane20 /mnt/korvane20 \\\n"
                       "            -o username=ชื่อผู้ใช้,uid=$(id -u),gid=$(id -g)\n"
                       "     (ให้เมานต์ทุกครั้งที่เปิดเครื่องได้โดยเพิ่มบรรทัดนี้ใน /etc/fstab)\n"
                       "     อย่าใช้ตัวเลือก nobrl เพราะโปรแกรมต้องใช้การล็อกแฟ้มกันบันทึกพร้อมกัน\n"
                       "   - เครื่อง Windows: เปิด This PC เลือก Map network drive เลือกไดรฟ์ เช่น H:\n"
                       "     ช่อง Folder ใส่ \\\\ชื่อเครื่องหลัก\\korvane20 ติ๊ก Reconnect at sign-in\n"
                       "   - ทดลองเปิดโฟลเดอร์ที่เมานต์ ต้องเห็นแฟ้ม %1 ของเครื่องหลัก\n")
            .arg(database);
    // Holds a remark about Windows besides the path, so it is fit for display only, not for
    // opening.
    const QString mapped = QStringLiteral("/mnt/korvane20/ (เครื่อง Windows ใช้ H:\\)");
#endif
    // All seven values go in with one arg() call, which does not look for markers inside inserted
    // text, so a folder name containing "%2" stays intact. %APPDATA% is no marker, as no digit
    // follows its percent sign. Section 3 asks for a final separator and no new line because
    // readAppPath and loadSession use the file's content unchanged. In section 5 the name in
    // synchronous_standby_names has to equal the application_name given to pg_basebackup, or the
    // main server would not treat that standby as synchronous.
    return QStringLiteral(
               "การใช้โปรแกรมหลายเครื่องร่วมกันในเครือข่าย (LAN)\n"
               "ทุกเครื่องใช้ฐานข้อมูลแฟ้มเดียวกัน คือแฟ้ม %1 ในโฟลเดอร์ข้อมูลของเครื่องหลัก\n"
               "\n"
               "1. ที่เครื่องหลัก (เครื่องที่เก็บข้อมูล)\n"
               "   - ติดตั้งโปรแกรม แล้วทดลองใช้งานให้เรียบร้อย (Login บันทึกข้อมูล พิมพ์เอกสาร)\n"
               "   - ปิดโปรแกรม\n"
               "%2"
               "\n"
               "2. ที่เครื่องอื่น ๆ ทุกเครื่อง\n"
               "   - ติดตั้งโปรแกรม แล้วทดลองใช้งานให้เรียบร้อยเช่นกัน แล้วปิดโปรแกรม\n"
               "   - ลบแฟ้ม %1 ในโฟลเดอร์ข้อมูลของเครื่องนั้นเอง (%3)\n"
               "     เพื่อไม่ให้มีการบันทึกลงฐานข้อมูลผิดแฟ้ม\n"
               "%4"
               "\n"
               "3. การเลือกฐานข้อมูล (ทำที่เครื่องอื่น ๆ ทุกเครื่อง)\n"
               "   - แก้แฟ้ม %5 ในโฟลเดอร์ที่เริ่มโปรแกรม ให้มีเพียงชื่อโฟลเดอร์ที่เมานต์หรือไดรฟ์ที่ Map ไว้\n"
               "     เช่น %6 (ลงท้ายด้วยเครื่องหมาย / หรือ \\ และไม่ต้องขึ้นบรรทัดใหม่) แล้วบันทึกแฟ้ม\n"
               "     หรือใช้เมนู เริ่ม / เลิก > เลือกฐานข้อมูล ใส่ชื่อโฟลเดอร์ กด ทดสอบการติดต่อ แล้วกด บันทึกเข้าระบบ\n"
               "   - เปิดโปรแกรมใหม่ โปรแกรมจะแสดงข้อมูลของเครื่องหลัก\n"
               "   - ถ้าเครื่องหลักปิดอยู่ หรือเครือข่ายขัดข้อง โปรแกรมจะเปิดฐานข้อมูลไม่ได้ ให้ตรวจการเชื่อมต่อก่อน\n"
               "\n"
               "4. หลายเครื่องบนเครื่องแม่ข่ายฐานข้อมูล PostgreSQL (แทนแฟ้ม %1)\n"
               "   - สร้างฐานข้อมูลบนเครื่องแม่ข่ายด้วยคำสั่ง korvane-setup --server \"host=ชื่อเครื่อง dbname=korvane\"\n"
               "   - ที่เมนู เลือกฐานข้อมูล เลือก เครื่องแม่ข่ายฐานข้อมูล PostgreSQL ใส่การเชื่อมต่อ กด ทดสอบการเชื่อมต่อ\n"
               "     แล้วกด บันทึกเข้าระบบ โปรแกรมจะเขียนแฟ้ม %7 ไว้ในโฟลเดอร์ข้อมูล\n"
               "     ทุกเครื่องที่ใช้โฟลเดอร์ข้อมูลนี้ร่วมกันจะใช้เครื่องแม่ข่ายเดียวกัน\n"
               "   - อย่าใส่รหัสผ่านในการเชื่อมต่อ ให้เก็บไว้ในแฟ้ม .pgpass (Windows: %APPDATA%\\postgresql\\pgpass.conf)\n"
               "     หรือแฟ้ม service ของแต่ละเครื่อง\n"
               "\n"
               "5. เครื่องแม่ข่ายสำรอง (standby) ที่ทำงานแทนเมื่อเครื่องแม่ข่ายหลักเสีย\n"
               "   - เครื่องหลัก: ใน postgresql.conf ตั้ง wal_level = replica, synchronous_standby_names = 'standby'\n"
               "     และ synchronous_commit = remote_apply และให้เครื่องสำรองเข้า replication ได้ใน pg_hba.conf\n"
               "   - เครื่องสำรอง: สั่ง pg_basebackup -h เครื่องหลัก -D โฟลเดอร์ข้อมูล -R -X stream\n"
               "     -d \"application_name=standby\" แล้วเริ่มเครื่องสำรอง\n"
               "   - การเชื่อมต่อให้ระบุทั้งสองเครื่อง เช่น\n"
               "       host=เครื่องหลัก,เครื่องสำรอง dbname=korvane target_session_attrs=read-write\n"
               "     ทุกเครื่องจะเชื่อมต่อเครื่องที่บันทึกได้เอง และเชื่อมต่อใหม่เองเมื่อเครื่องหลักเสีย\n"
               "   - เมื่อเครื่องหลักเสีย ให้สั่ง pg_ctl promote ที่เครื่องสำรอง (ก่อนหน้านั้นบันทึกไม่ได้\n"
               "     โปรแกรมจะแจ้งว่าเปิดให้อ่านอย่างเดียว) ห้ามเปิดเครื่องหลักเดิมเป็นเครื่องหลักซ้ำ\n"
               "   - ความปลอดภัยกับความเร็ว: synchronous_commit = remote_apply ปลอดภัยที่สุด (บันทึกแล้วอยู่ครบ\n"
               "     ทั้งสองเครื่อง) ค่า on / remote_write เร็วกว่าเล็กน้อย ค่า local / off อาจเสียรายการล่าสุด\n"
               "     เมื่อเครื่องหลักเสีย ถ้าไม่ตั้ง synchronous_standby_names จะสำเนาแบบไม่รอ (อาจเสียรายการล่าสุด)\n"
               "     และอย่าปิด fsync หรือ full_page_writes บนเครื่องจริง เพราะไฟดับแล้วฐานข้อมูลอาจเสียหาย\n")
        .arg(database, share, dataFolder, mount, appPathFile, mapped, Engine::serverFileName());
}
