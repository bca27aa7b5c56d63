/*
 * Drives the office profile screen and the system settings screen with simulated mouse clicks,
 * then checks what reached the vantosys row, the session and the list of recorded dialogs. A test
 * builds a Fixture, changes the row with SQL where it needs special data, and opens a screen on
 * the fixture's context. Edit is clicked before Save, since the fields are read-only until then.
 * An answer to a question or a file box is queued before the click that brings it up. Recorded
 * dialogs pile up, so a test with several steps clears them in between.
 */
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/TRef_Office_Sql.h"
#include "app/TRef_Sys_Sql.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The whole settings row as text, to show that a refused save changed nothing.
QStringList row(TestDataFolder& f)
{
    QSqlQuery q(f.db());
    // A failed query or an empty table gives one marker entry. It has no '=' in it, so it cannot
    // be mistaken for a column.
    if (!q.exec("SELECT * FROM vantosys") || !q.next())
        return {"<no row>"};
    QStringList out;
    // SELECT * with the names taken from the record covers new columns too. NULL and empty text
    // both come out as "name=", so a test that must tell them apart has to query the column
    // itself.
    for (int i = 0; i < q.record().count(); ++i)
        out << q.record().fieldName(i) + "=" + q.value(i).toString();
    return out;
}

// The tests declare the fixture before their screens, so the screens are destroyed first and the
// context they were given outlives them.
struct Fixture {
    TestDataFolder f;
    TestContext t;
    Fixture()
    {
        // The level is set after fillSession so that it holds whatever fillSession put into the
        // session. Level 2 is enough to edit and save on both screens.
        f.fillSession(t.session);
        t.session.UserLevel = 2;
    }
};

void click(QPushButton* b)
{
    // The click goes through the widget's event handling, so a disabled button ignores it. A click
    // made in the wrong mode therefore does nothing, and the checks after it fail.
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// The test functions share no state: each builds its own data folder, session and dialogs, so they
// can run alone or in a different order.
class TestOfficeProfile final : public QObject {
    Q_OBJECT
private slots:
    void loadEditSave();
    void changedBranchCodeReachesSettingsScreen();
    void emptyNameAndRights();
    void longStoredTextIsKeptWhole();
    void rowChangedMeanwhile();
    void refreshInAnEditAsks();
    void logoIsChosenAndConverted();
};

void TestOfficeProfile::logoIsChosenAndConverted()
{
    Fixture x;
    QTemporaryDir outside;
    // One plain colour makes the later pixel check simple: (10, 10) lies well inside the 64 by 32
    // picture and must still be this green after conversion.
    QImage png(64, 32, QImage::Format_ARGB32);
    png.fill(QColor(0, 128, 0));
    // The source is a PNG outside the data folder, so the screen has to both convert it and bring
    // it into the folder as logo.bmp.
    const QString source = outside.filePath("logo.png");
    QVERIFY(png.save(source, "PNG"));
    const QString logo = x.t.session.AppPath + "logo.bmp";
    // The fixture's folder can already hold a logo. It is removed before the screen opens so that
    // the empty picture below proves the starting point.
    QFile::remove(logo);
    TRef_Office_Sql screen(x.t.ctx);
    screen.show();
    QVERIFY(screen.ImageLogo->pixmap().isNull());
    // The path has to be waiting before the click, because the file box is answered while the
    // click is being handled.
    x.t.dialogs.answerOpenFile(source);
    click(screen.ButtonLogo);
    QImageReader reader(logo);
    // Without this the reader would try the format of the .bmp suffix first. Going by content
    // alone, PNG bytes merely copied to this name would be reported as png and fail the check.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    QCOMPARE(reader.read().pixelColor(10, 10), QColor(0, 128, 0));
    QVERIFY(!screen.ImageLogo->pixmap().isNull());
    QCOMPARE(x.t.dialogs.texts().size(), 1); // the box, no message

    // A file that is no picture: said in Thai, and the logo stays.
    QFile f(logo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes are kept, rather than the decoded picture, so that even a rewrite with the same
    // look would be noticed.
    const QByteArray before = f.readAll();
    f.close();
    const QString broken = outside.filePath("broken.png");
    QFile b(broken);
    QVERIFY(b.open(QIODevice::WriteOnly));
    // The text begins like a PNG signature but no image follows, so a look at the suffix or the
    // first few bytes is not enough to refuse it.
    b.write("\x89PNG broken");
    b.close();
    x.t.dialogs.answerOpenFile(broken);
    click(screen.ButtonLogo);
    QVERIFY(x.t.dialogs.texts().last().contains("ไม่ใช่รูปภาพที่อ่านได้ รูปเดิมยังใช้อยู่"));
    // The file is opened afresh by its path, so this reads what is stored there now and from its
    // start.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestOfficeProfile::loadEditSave()
{
    Fixture x;
    // The row is filled before the screen is built, so these values must come from its first load
    // and not from a refresh.
    x.f.exec(
        "UPDATE vantosys SET of_taxid = '0105551234567', of_add1 = '99 ถนนหลัก', of_zip = '10110', of_tel = '02-111'");
    TRef_Office_Sql screen(x.t.ctx);
    screen.show();
    QCOMPARE(screen.field("of_name")->text(), QStringLiteral("สำนักงานนิติบุคคลหมู่บ้าน"));
    QCOMPARE(screen.field("of_taxid")->text(), QStringLiteral("0105551234567"));
    QCOMPARE(screen.field("of_no")->text(), QStringLiteral("00"));
    // The lengths are entry limits on the widgets; longStoredTextIsKeptWhole covers stored text
    // that exceeds them.
    QCOMPARE(screen.field("of_taxid")->maxLength(), 13);
    QCOMPARE(screen.field("of_no")->maxLength(), 2);
    QCOMPARE(screen.field("of_zip")->maxLength(), 5);
    QVERIFY(screen.field("of_name")->isReadOnly());
    QCOMPARE(screen.mode(), QStringLiteral("normal"));
    // The hint names this data folder's logo file, and the logo is shown.
    QCOMPARE(screen.LabelLogoHint->text(),
             QStringLiteral("นำแฟ้มรูปภาพที่ต้องการ เก็บไว้ที่ ") + x.f.path() + QStringLiteral("logo.bmp"));
    QVERIFY(!screen.ImageLogo->pixmap().isNull());
    QVERIFY(!screen.ButtonSave->isEnabled() && !screen.ButtonCancel->isEnabled());

    click(screen.ButtonEdit);
    QCOMPARE(screen.mode(), QStringLiteral("edit"));
    QVERIFY(!screen.field("of_name")->isReadOnly());
    QVERIFY(!screen.ButtonEdit->isEnabled() && !screen.ButtonClose->isEnabled() && screen.ButtonSave->isEnabled());
    // The blanks around the name are deliberate: the row, the field after the save and the session
    // must all hold the name without them.
    screen.field("of_name")->setText("  หมู่บ้านสุขใจ  ");
    screen.field("of_add2")->setText("แขวงลาดยาว");
    screen.field("of_tel")->setText("02-999-9999");
    screen.field("of_email")->setText("office@example.org");
    click(screen.ButtonSave);
    // A successful save on this screen shows no message, unlike the settings screen, which asks
    // for a restart.
    QVERIFY(x.t.dialogs.shown.isEmpty());
    QCOMPARE(screen.mode(), QStringLiteral("normal"));
    QVERIFY(screen.field("of_name")->isReadOnly());
    QCOMPARE(x.f.scalar("SELECT of_name FROM vantosys").toString(), QStringLiteral("หมู่บ้านสุขใจ"));
    QCOMPARE(x.f.scalar("SELECT of_add2 FROM vantosys").toString(), QStringLiteral("แขวงลาดยาว"));
    QCOMPARE(x.f.scalar("SELECT of_email FROM vantosys").toString(), QStringLiteral("office@example.org"));
    QCOMPARE(screen.field("of_name")->text(), QStringLiteral("หมู่บ้านสุขใจ")); // refreshed from the row
    // Prints made from now on use the new identity.
    QCOMPARE(x.t.session.OfficeName, QStringLiteral("หมู่บ้านสุขใจ"));
    QCOMPARE(x.t.session.OfficeAdd2, QStringLiteral("แขวงลาดยาว"));
    QCOMPARE(x.t.session.OfficeTel, QStringLiteral("02-999-9999"));

    // Cancel keeps what was typed on screen until the next refresh, and stores nothing.
    click(screen.ButtonEdit);
    // The fax number separates the three states: it stays in the field after Cancel, is absent
    // from the row, and leaves the field when Refresh reads the row again.
    screen.field("of_fax")->setText("02-000");
    click(screen.ButtonCancel);
    QCOMPARE(screen.mode(), QStringLiteral("normal"));
    QCOMPARE(screen.field("of_fax")->text(), QStringLiteral("02-000"));
    QVERIFY(x.f.scalar("SELECT of_fax FROM vantosys").toString().isEmpty());
    click(screen.ButtonRefresh);
    QVERIFY(screen.field("of_fax")->text().isEmpty());
}

void TestOfficeProfile::changedBranchCodeReachesSettingsScreen()
{
    Fixture x;
    {
        // The inner block destroys the profile screen before the settings screen is opened, so the
        // new code can reach the second screen only through the row or the shared context.
        TRef_Office_Sql screen(x.t.ctx);
        screen.show();
        click(screen.ButtonEdit);
        // The branch code is also what a save finds its row by. Changing 00 to 07 works only if
        // the update searches for the loaded code while writing the typed one.
        screen.field("of_no")->setText("07");
        click(screen.ButtonSave);
        QVERIFY(x.t.dialogs.shown.isEmpty());
    }
    // Still one row: the new code has replaced the old one in place and has not added a second
    // office.
    QCOMPARE(x.f.scalar("SELECT count(*) FROM vantosys").toInt(), 1);
    QCOMPARE(x.f.scalar("SELECT of_no FROM vantosys").toString(), QStringLiteral("07"));
    // The settings screen opened afterwards finds the row by its new code.
    TRef_Sys_Sql settings(x.t.ctx);
    settings.show();
    click(settings.ButtonEdit);
    settings.field("prn_top")->setText("3");
    click(settings.ButtonSave);
    // texts() gives the bare message, while shown puts the kind in front, such as "info: ".
    // Expected strings have to match the list they are compared with.
    QCOMPARE(x.t.dialogs.texts(),
             QStringList{QStringLiteral("ต้องปิดโปรแกรมนี้ทั้งหมด  แล้วเปิดขึ้นมาใหม่   ข้อมูลถึงจะมีการเปลี่ยนแปลง ...")});
    QCOMPARE(x.f.scalar("SELECT prn_top FROM vantosys").toDouble(), 3.0);
}

void TestOfficeProfile::emptyNameAndRights()
{
    Fixture x;
    TRef_Office_Sql screen(x.t.ctx);
    screen.show();
    const QStringList before = row(x.f);
    click(screen.ButtonEdit);
    // Three blanks count as no name, so the emptiness check has to look at the trimmed text.
    screen.field("of_name")->setText("   ");
    click(screen.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: ไม่มีข้อมูลรหัส ... ")});
    QCOMPARE(screen.mode(), QStringLiteral("edit"));
    QCOMPARE(row(x.f), before);
    // After Logout the open screen refuses to write.
    x.t.dialogs.clear();
    screen.field("of_name")->setText("ชื่อใหม่");
    // The level drops while the screen is already in edit, so the right to write must be checked
    // at the moment of saving and not just when the screen opens or Edit is clicked.
    x.t.session.UserLevel = 0;
    click(screen.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: ไม่ได้รับอนุญาตให้ดำเนินการ...")});
    QCOMPARE(row(x.f), before);
}

void TestOfficeProfile::longStoredTextIsKeptWhole()
{
    // An older file holds a province longer than the entry limit and a three-character branch code:
    // a save of another field writes them back as they were, not cut to the limit.
    Fixture x;
    // Fifty characters are ten more than the entry limit of 40 checked at the end of this test. A
    // field keeping that limit while loading would cut the text, and the next save would store the
    // cut version.
    const QString province = QString(50, QChar(0x0E01));
    x.f.exec("UPDATE vantosys SET of_add4 = '" + province + "', of_no = '001'");
    TRef_Office_Sql screen(x.t.ctx);
    screen.show();
    QCOMPARE(screen.field("of_add4")->text(), province);
    click(screen.ButtonEdit);
    screen.field("of_tel")->setText("02-123");
    click(screen.ButtonSave);
    QVERIFY(x.t.dialogs.shown.isEmpty());
    QCOMPARE(x.f.scalar("SELECT of_add4 FROM vantosys").toString(), province);
    QCOMPARE(x.f.scalar("SELECT of_no FROM vantosys").toString(), QStringLiteral("001"));
    QCOMPARE(x.f.scalar("SELECT of_tel FROM vantosys").toString(), QStringLiteral("02-123"));
    // Typing stays within the limit once the long text is gone.
    click(screen.ButtonEdit);
    // These 13 characters fit the limit. After the save the field is back at 40, so the wider
    // limit lasts only while the long text is there.
    screen.field("of_add4")->setText("กรุงเทพมหานคร");
    click(screen.ButtonSave);
    QCOMPARE(screen.field("of_add4")->maxLength(), 40);
}

void TestOfficeProfile::rowChangedMeanwhile()
{
    // Another workstation changes the branch code while this screen edits: the update finds no row,
    // which is said as a failure, and the session keeps the old identity.
    Fixture x;
    const QString oldName = x.t.session.OfficeName;
    TRef_Office_Sql screen(x.t.ctx);
    screen.show();
    click(screen.ButtonEdit);
    // The screen loaded code 00 and still searches for it, but the row now says 09, so the update
    // matches nothing. Zero changed rows must count as a failure even though the SQL itself ran.
    x.f.exec("UPDATE vantosys SET of_no = '09'");
    screen.field("of_name")->setText("ชื่อใหม่");
    click(screen.ButtonSave);
    QCOMPARE(x.t.dialogs.shown.size(), 1);
    // Only the fixed beginning is compared, leaving the wording after it open. The full message is
    // printed if the check fails.
    QVERIFY2(x.t.dialogs.shown.first().startsWith(QStringLiteral("error: ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ")),
             qPrintable(x.t.dialogs.shown.first()));
    QCOMPARE(screen.mode(), QStringLiteral("edit"));
    QCOMPARE(x.t.session.OfficeName, oldName);
    QVERIFY(x.f.scalar("SELECT of_name FROM vantosys").toString() != QStringLiteral("ชื่อใหม่"));
    // The settings screen says the same when its row went away.
    TRef_Sys_Sql settings(x.t.ctx);
    settings.show();
    click(settings.ButtonEdit);
    x.f.exec("UPDATE vantosys SET of_no = '10'");
    x.t.dialogs.clear();
    click(settings.ButtonSave);
    QCOMPARE(x.t.dialogs.shown.size(), 1);
    QVERIFY(x.t.dialogs.shown.first().startsWith(QStringLiteral("error: ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ")));
    QCOMPARE(settings.mode(), QStringLiteral("edit"));
}

void TestOfficeProfile::refreshInAnEditAsks()
{
    // Refresh in the middle of an edit, on the profile and on the settings screen: asked first; No keeps
    // the edit and the typing, Yes cancels it and reads the row again.
    Fixture x;
    TRef_Office_Sql office(x.t.ctx);
    office.show();
    TRef_Sys_Sql settings(x.t.ctx);
    settings.show();
    const QString question = QStringLiteral("confirm: ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกและอ่านข้อมูลใหม่ หรือไม่ ?");
    // The expected value is taken from the screen before the edit, so the test does not depend on
    // which prefix the test data holds.
    const QString storedPrefix = settings.field("prefix1")->text();
    // The two screens are separate types, so a case holds their widgets by pointer. The mode is a
    // function because it has to be read anew after each click; a stored string would keep the old
    // value.
    struct Case {
        QPushButton* edit;
        QPushButton* refresh;
        QLineEdit* field;
        std::function<QString()> mode;
        QString stored;
    };
    const QList<Case> cases{
        {office.ButtonEdit, office.ButtonRefresh, office.field("of_fax"), [&office] { return office.mode(); }, ""},
        {settings.ButtonEdit, settings.ButtonRefresh, settings.field("prefix1"),
         [&settings] { return settings.mode(); }, storedPrefix}};
    for (const Case& c : cases) {
        click(c.edit);
        c.field->setText("ABCD");
        x.t.dialogs.clear();
        x.t.dialogs.answerNo();
        click(c.refresh);
        QCOMPARE(x.t.dialogs.shown, QStringList{question});
        QCOMPARE(c.mode(), QStringLiteral("edit"));
        QCOMPARE(c.field->text(), QStringLiteral("ABCD"));
        // The log is emptied between the two answers, so the comparison after the second click
        // sees one question and not both.
        x.t.dialogs.clear();
        x.t.dialogs.answerYes();
        click(c.refresh);
        QCOMPARE(x.t.dialogs.shown, QStringList{question});
        QCOMPARE(c.mode(), QStringLiteral("normal"));
        QCOMPARE(c.field->text(), c.stored);
        // Outside an edit Refresh reads again without a word.
        x.t.dialogs.clear();
        // The Yes answer has already ended the edit, so this third click comes in normal mode.
        click(c.refresh);
        QVERIFY(x.t.dialogs.shown.isEmpty());
    }
}

KORVANE_TEST_CLASS(TestOfficeProfile)

class TestSystemSettings final : public QObject {
    Q_OBJECT
private slots:
    void loadsEveryControl();
    void saveKeepsHiddenValues();
    void badHiddenPrefixBlocksSave();
    // Qt Test pairs the two by name: the _data function supplies the rows, and messagesAfterSave
    // runs once for each of them.
    void messagesAfterSave_data();
    void messagesAfterSave();
    void offsetNotANumber();
};

namespace {
// These strings include the "info: " that the recorded list puts in front, so they are compared
// with shown and not with texts().
const QString kRestart = QStringLiteral("info: ต้องปิดโปรแกรมนี้ทั้งหมด  แล้วเปิดขึ้นมาใหม่   ข้อมูลถึงจะมีการเปลี่ยนแปลง ...");
const QString kCounters = QStringLiteral("info: ต้องกำหนดเลขที่ใบสำคัญใหม่ที่ เมนู / เริ่ม-เลิก/กำหนดเลขที่ใบสำคัญ / ปรับปัจจุบัน ... ");
const QString kPrefix = QStringLiteral("info: ข้อมูลหมวดนำหน้าไม่ครบ 4 หลัก");

QRadioButton* choice(TRef_Sys_Sql& s, const QString& name)
{
    // Buttons are named column, underscore, stored value: line5_3 stands for '3' in line5. An
    // unknown name gives a null pointer, which the callers use unchecked, so the name must exist.
    return s.findChild<QRadioButton*>(name);
}
} // namespace

void TestSystemSettings::loadsEveryControl()
{
    Fixture x;
    // The values differ between columns, so a control bound to the wrong column shows up.
    x.f.exec("UPDATE vantosys SET line5 = '3', view1 = '2', sound = '1', prn_top = 12.5, prn_left = 0.25, "
             "com_gate_in_1 = '4', check_dub = '1'");
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    QCOMPARE(s.field("prefix1")->text(), QStringLiteral("RCPT"));
    QCOMPARE(s.field("prefix3")->text(), QStringLiteral("BUYM"));
    // isVisible() is also false for a window not yet shown, so this check means something only
    // after show(). The hidden fields are still loaded, because a save writes them back.
    QVERIFY(!s.field("prefix2")->isVisible() && !s.field("prefix4")->isVisible());
    QCOMPARE(s.field("prefix2")->text(), QStringLiteral("RCVT"));
    QCOMPARE(s.field("prn_top")->text(), QStringLiteral("12.5"));
    QCOMPARE(s.field("prn_left")->text(), QStringLiteral("0.25"));
    QCOMPARE(s.field("com_gate_in_1")->text(), QStringLiteral("4"));
    QVERIFY(choice(s, "line5_3")->isChecked());
    // Captions count from one and stored values from zero: '3' in line5 selects the choice
    // captioned 4.
    QCOMPARE(choice(s, "line5_3")->text(), QStringLiteral("4  กระดาษยาว (ลำดับ) 8.5 * 11 นิ้ว"));
    QVERIFY(choice(s, "view1_2")->isChecked());
    QCOMPARE(choice(s, "view1_2")->text(), QStringLiteral("ไม่ใช้งาน"));
    QVERIFY(choice(s, "sound_1")->isChecked() && choice(s, "check_dub_1")->isChecked());
    QVERIFY(choice(s, "open_gate_0")->isChecked());
    QCOMPARE(s.group("open_gate")->title(), QStringLiteral("  เปิดไม้กั้นอัตโนมัติ หรือไม่ (กรุณาสอบถามก่อน)  "));
    QVERIFY(!s.group("type_vat")->isVisible() && !s.group("have_vat")->isVisible() &&
            !s.group("print_slip_out")->isVisible());
    // The fixed example texts beside the two visible prefixes.
    QStringList labels;
    for (QLabel* l : s.findChildren<QLabel*>())
        labels << l->text();
    QVERIFY(labels.contains("-1-000001") && labels.contains("-3-000001"));
    // Read-only until Edit.
    QVERIFY(s.field("prefix1")->isReadOnly());
    // Radio buttons have no read-only state, so the whole group is disabled instead.
    QVERIFY(!s.group("sound")->isEnabled());
    click(s.ButtonEdit);
    QVERIFY(!s.field("prefix1")->isReadOnly() && !s.field("prn_top")->isReadOnly() &&
            !s.field("com_gate_out_1")->isReadOnly());
    QVERIFY(s.group("sound")->isEnabled());
    QVERIFY(s.ButtonSave->isEnabled() && s.ButtonCancel->isEnabled());
    click(s.ButtonCancel);
    QCOMPARE(s.mode(), QStringLiteral("normal"));
    QVERIFY(x.t.dialogs.shown.isEmpty());
}

void TestSystemSettings::saveKeepsHiddenValues()
{
    Fixture x;
    // Hidden switches, including values no choice stands for, go back as they were.
    x.f.exec("UPDATE vantosys SET type_vat = '1', have_vat = '1', print_slip_out = '1', line6 = '7', "
             "pos_chk_stk = '1', pos_print = NULL, hide_date = '9'");
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    click(s.ButtonEdit);
    // Three visible controls are changed along with the hidden ones left alone, so the save really
    // writes and the hidden values pass through it.
    choice(s, "open_gate_1")->click();
    choice(s, "line1_1")->click();
    s.field("com_gate_out_1")->setText("6");
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{kRestart});
    QSqlQuery q(x.f.db());
    QVERIFY(q.exec("SELECT type_vat, have_vat, print_slip_out, line6, pos_chk_stk, pos_print, hide_date, open_gate, "
                   "line1, com_gate_out_1, of_name, print_slip_top FROM vantosys") &&
            q.next());
    QCOMPARE(q.value("type_vat").toString(), QStringLiteral("1"));
    QCOMPARE(q.value("have_vat").toString(), QStringLiteral("1"));
    QCOMPARE(q.value("print_slip_out").toString(), QStringLiteral("1"));
    QCOMPARE(q.value("line6").toString(), QStringLiteral("7"));
    QCOMPARE(q.value("pos_chk_stk").toString(), QStringLiteral("1"));
    // Tested with isNull() because NULL and empty text look the same through toString(); the save
    // must not turn one into the other.
    QVERIFY(q.value("pos_print").isNull());
    QCOMPARE(q.value("hide_date").toString(), QStringLiteral("9"));
    QCOMPARE(q.value("open_gate").toString(), QStringLiteral("1"));
    QCOMPARE(q.value("line1").toString(), QStringLiteral("1"));
    QCOMPARE(q.value("com_gate_out_1").toString(), QStringLiteral("6"));
    // The session waits for the next start.
    QCOMPARE(x.t.session.OpenGate, QStringLiteral("0"));
    QCOMPARE(x.t.session.GateOutPort, QStringLiteral("2"));
    QCOMPARE(s.mode(), QStringLiteral("normal"));
}

void TestSystemSettings::badHiddenPrefixBlocksSave()
{
    Fixture x;
    // Five characters in a prefix the user cannot see. The check covers the hidden prefixes too,
    // so even a save that only touches a print offset is refused.
    x.f.exec("UPDATE vantosys SET prefix4 = 'BUYVX'");
    const QStringList before = row(x.f);
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    click(s.ButtonEdit);
    s.field("prn_top")->setText("5");
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{kPrefix});
    QCOMPARE(row(x.f), before);
    QCOMPARE(s.mode(), QStringLiteral("edit"));
    // A visible prefix of three characters is refused the same way.
    x.f.exec("UPDATE vantosys SET prefix4 = 'BUYV'");
    // With the stored prefix4 back at four characters, the one wrong length left is the
    // three-character prefix3 typed below.
    click(s.ButtonCancel);
    click(s.ButtonEdit);
    s.field("prefix3")->setText("BUY");
    x.t.dialogs.clear();
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{kPrefix});
    QCOMPARE(x.f.scalar("SELECT prefix3 FROM vantosys").toString(), QStringLiteral("BUYM"));
}

void TestSystemSettings::messagesAfterSave_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("offsets only") << "prn_top"
                                  << "7.25" << QStringList{kRestart};
    // An empty column name means that no field is typed into; the test clicks a radio button
    // instead.
    QTest::newRow("a switch") << ""
                              << "" << QStringList{kRestart};
    QTest::newRow("prefix1") << "prefix1"
                             << "INV1" << QStringList{kRestart, kCounters};
    // This looks like two letters but is four characters, as the vowel and tone marks count
    // separately. It therefore passes the four-character rule.
    QTest::newRow("prefix3") << "prefix3"
                             << "ซื้อ" << QStringList{kRestart, kCounters};
}

void TestSystemSettings::messagesAfterSave()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, messages);
    Fixture x;
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    click(s.ButtonEdit);
    if (column.isEmpty())
        choice(s, "check_public_1")->click();
    else
        s.field(column)->setText(value);
    // The left offset changes in each run, so even the switch case also proves that a number is
    // stored.
    s.field("prn_left")->setText("1.5");
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, messages);
    QCOMPARE(x.f.scalar("SELECT prn_left FROM vantosys").toDouble(), 1.5);
    // The column name can be joined into the SQL because it comes from the fixed table above.
    if (column.startsWith("prefix"))
        QCOMPARE(x.f.scalar("SELECT " + column + " FROM vantosys").toString(), value);
    if (column == "prn_top")
        QCOMPARE(x.f.scalar("SELECT prn_top FROM vantosys").toDouble(), 7.25);
}

void TestSystemSettings::offsetNotANumber()
{
    Fixture x;
    const QStringList before = row(x.f);
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    // The comma form is refused because the decimal sign is a point. "nan" is accepted by Qt's
    // text-to-double conversion, so a successful conversion alone is not enough.
    for (const char* bad : {"abc", "", "1,5", "nan"}) {
        click(s.ButtonEdit);
        // A valid new prefix goes along with the bad offset. The unchanged row then shows that the
        // save is all or nothing.
        s.field("prefix1")->setText("NEW1");
        s.field("prn_left")->setText(QString::fromLatin1(bad));
        x.t.dialogs.clear();
        click(s.ButtonSave);
        QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: ระยะพิมพ์กั้นซ้าย ต้องเป็นตัวเลข เช่น 0.00 ...")});
        QCOMPARE(s.mode(), QStringLiteral("edit"));
        QCOMPARE(row(x.f), before);
        // Cancel leaves edit mode, so that the Edit button is enabled again for the next value.
        click(s.ButtonCancel);
    }
}

KORVANE_TEST_CLASS(TestSystemSettings)
#include "test_settings.moc"
