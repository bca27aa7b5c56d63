/*
 * Tests the payment target on the system settings screen, which is stored in the data folder
 * through ThaiQr::save and ThaiQr::load and not in the vantosys row. The tests type a kind, an id
 * and a suffix, click Save, and compare the recorded dialogs with what ThaiQr::load then returns.
 * One Save click covers both the row and the target, so refused input must leave both untouched.
 * The user level in the fixture decides whether the payment fields can be edited.
 */
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/TRef_Sys_Sql.h"
#include "common/ThaiQr.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Lets a Target travel through QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ThaiQr::Target)

namespace {

const QString kRestart = QStringLiteral("info: ต้องปิดโปรแกรมนี้ทั้งหมด  แล้วเปิดขึ้นมาใหม่   ข้อมูลถึงจะมีการเปลี่ยนแปลง ...");

struct Fixture {
    TestDataFolder f;
    TestContext t;
    // The level is a parameter because the payment fields depend on it: level 1 may edit them,
    // level 2 may not.
    explicit Fixture(int level)
    {
        f.fillSession(t.session);
        t.session.UserLevel = level;
    }
    // Loads the target anew at each call, so a test sees what was stored and not what a screen
    // still holds.
    ThaiQr::Target stored() const { return ThaiQr::load(t.session.AppPath); }
};

void click(QPushButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

QRadioButton* kind(TRef_Sys_Sql& s, int i)
{
    // Index 0 is PromptPay and 1 is bill payment, as the data rows below pair them. A different
    // index would find no button and return null.
    return s.findChild<QRadioButton*>(QStringLiteral("ThaiQrKind_") + QString::number(i));
}

} // namespace

// The Thai QR payment target on the settings screen: level 1 only, checked when saved, kept in the data
// folder's thai_qr.ini.
class TestSettingsQr final : public QObject {
    Q_OBJECT
private slots:
    void savedAndReadBack_data();
    void savedAndReadBack();
    void refusedTargets_data();
    void refusedTargets();
    void otherLevelsCannotChangeIt();
    void clearingTurnsItOff();
    void billPaymentWarnsOfHouseNumbers();
};

void TestSettingsQr::savedAndReadBack_data()
{
    QTest::addColumn<int>("kindIndex");
    QTest::addColumn<QString>("typedId");
    QTest::addColumn<QString>("typedSuffix");
    QTest::addColumn<ThaiQr::Target>("expected");
    // Separators are dropped before storing: 081-234-5678 becomes 0812345678.
    QTest::newRow("mobile with hyphens") << 0 << "081-234-5678"
                                         << ""
                                         << ThaiQr::Target{
                                                ThaiQr::TargetKind::PromptPay, QStringLiteral("0812345678"), {}};
    // Spaces are dropped as well, and the typed suffix 99 is not stored, since a PromptPay target
    // has none.
    QTest::newRow("citizen id") << 0 << "1 1017 00203 93 0"
                                << "99"
                                << ThaiQr::Target{ThaiQr::TargetKind::PromptPay, QStringLiteral("1101700203930"), {}};
    QTest::newRow("biller") << 1 << "0105536000313"
                            << "01"
                            << ThaiQr::Target{ThaiQr::TargetKind::BillPayment, QStringLiteral("0105536000313"),
                                              QStringLiteral("01")};
}

void TestSettingsQr::savedAndReadBack()
{
    QFETCH(int, kindIndex);
    QFETCH(QString, typedId);
    QFETCH(QString, typedSuffix);
    QFETCH(ThaiQr::Target, expected);
    Fixture x(1);
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    QVERIFY(s.ThaiQrId->text().isEmpty()); // no file yet: off
    QVERIFY(s.ThaiQrId->isReadOnly());
    click(s.ButtonEdit);
    QVERIFY(!s.ThaiQrId->isReadOnly() && s.ThaiQrKind->isEnabled());
    // The kind is chosen before the id and suffix are typed, as a user would do it from top to
    // bottom.
    kind(s, kindIndex)->click();
    s.ThaiQrId->setText(typedId);
    s.ThaiQrSuffix->setText(typedSuffix);
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{kRestart});
    QCOMPARE(x.stored(), expected);
    QVERIFY(QFile::exists(x.t.session.AppPath + QStringLiteral("thai_qr.ini")));
    // A screen opened afterwards shows what was stored.
    TRef_Sys_Sql again(x.t.ctx);
    again.show();
    QCOMPARE(again.ThaiQrId->text(), expected.id);
    QCOMPARE(again.ThaiQrSuffix->text(), expected.suffix);
    QVERIFY(kind(again, kindIndex)->isChecked());
}

void TestSettingsQr::refusedTargets_data()
{
    QTest::addColumn<int>("kindIndex");
    QTest::addColumn<QString>("typedId");
    QTest::addColumn<QString>("typedSuffix");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Differs from the accepted citizen id above only in its last digit, 1 instead of 0, so length
    // and characters pass and the check digit alone decides.
    QTest::newRow("check digit") << 0 << "1101700203931"
                                 << ""
                                 << "info: เลขประจำตัวประชาชน / ผู้เสียภาษี 13 หลัก ไม่ถูกต้อง (เลขตรวจสอบหลักสุดท้ายไม่ตรง) ..."
                                 << "ThaiQrId";
    QTest::newRow("length") << 0 << "08123456"
                            << ""
                            << "info: หมายเลขพร้อมเพย์ ต้องเป็นเบอร์มือถือ 10 หลัก เลขประจำตัว 13 หลัก หรือเลข e-Wallet 15 "
                               "หลัก ..."
                            << "ThaiQrId";
    // Ten characters, the length of a mobile number, so it is the letters and not the length that
    // must be reported.
    QTest::newRow("letters") << 0 << "08123456AB"
                             << ""
                             << "info: หมายเลขสำหรับ QR ชำระเงิน ต้องเป็นตัวเลขเท่านั้น ..."
                             << "ThaiQrId";
    QTest::newRow("biller suffix") << 1 << "0105536000313"
                                   << "1"
                                   << "info: Suffix ของ Biller ID ต้องเป็นตัวเลข 2 หลัก ..."
                                   << "ThaiQrSuffix";
    // The 13-digit id with the suffix typed behind it makes 15 digits. That length is allowed for
    // an e-Wallet under PromptPay but not for a biller, and the focus goes to the id field.
    QTest::newRow("biller of 15") << 1 << "010553600031301"
                                  << ""
                                  << "info: Biller ID ต้องเป็นเลขประจำตัวผู้เสียภาษี 13 หลัก ตามด้วย Suffix 2 หลัก ..."
                                  << "ThaiQrId";
}

void TestSettingsQr::refusedTargets()
{
    QFETCH(int, kindIndex);
    QFETCH(QString, typedId);
    QFETCH(QString, typedSuffix);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture x(1);
    QString error;
    const ThaiQr::Target before{ThaiQr::TargetKind::PromptPay, QStringLiteral("0812345678"), {}};
    // A valid target is stored first, so the check afterwards can tell "left alone" from
    // "cleared".
    QVERIFY(ThaiQr::save(x.t.session.AppPath, before, &error));
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    click(s.ButtonEdit);
    // A valid change to the row goes along with the bad target. The offset must still be 0
    // afterwards, so the target has to be checked before the row is written.
    s.field("prn_top")->setText("9");
    kind(s, kindIndex)->click();
    s.ThaiQrId->setText(typedId);
    s.ThaiQrSuffix->setText(typedSuffix);
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{message});
    // Nothing is saved: neither the file nor the row; the screen stays in edit with the field to correct.
    QCOMPARE(x.stored(), before);
    QCOMPARE(x.f.scalar("SELECT prn_top FROM vantosys").toDouble(), 0.0);
    QCOMPARE(s.mode(), QStringLiteral("edit"));
    // focusWidget() on the screen gives the child that last asked for the focus, even if the
    // window is not active. With no such child the name is empty and the comparison fails without
    // a crash.
    QCOMPARE(s.focusWidget() ? s.focusWidget()->objectName() : QString(), focus);
}

void TestSettingsQr::otherLevelsCannotChangeIt()
{
    Fixture x(2);
    QString error;
    const ThaiQr::Target before{ThaiQr::TargetKind::PromptPay, QStringLiteral("0812345678"), {}};
    QVERIFY(ThaiQr::save(x.t.session.AppPath, before, &error));
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    click(s.ButtonEdit);
    // Level 2 edits the other settings; the QR fields stay read-only and its save leaves the file alone.
    QVERIFY(s.ThaiQrId->isReadOnly() && s.ThaiQrSuffix->isReadOnly() && !s.ThaiQrKind->isEnabled());
    // This save succeeds and does change the row, which shows that the lower level blocks the
    // payment part alone.
    s.field("prn_top")->setText("4");
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{kRestart});
    QCOMPARE(x.f.scalar("SELECT prn_top FROM vantosys").toDouble(), 4.0);
    QCOMPARE(x.stored(), before);

    // A level 1 screen whose user logs out and back in at level 3 before saving is refused whole.
    Fixture y(1);
    TRef_Sys_Sql t(y.t.ctx);
    t.show();
    click(t.ButtonEdit);
    t.ThaiQrId->setText("0899999999");
    t.field("prn_top")->setText("4");
    // The fields were opened for editing at level 1, so their state on screen no longer matches
    // the user. The save has to look at the session again, and here it refuses the offset along
    // with the target.
    y.t.session.UserLevel = 3;
    click(t.ButtonSave);
    QCOMPARE(y.t.dialogs.shown, QStringList{QStringLiteral("info: ไม่ได้รับอนุญาตให้ดำเนินการ...")});
    QVERIFY(!y.stored().isOn());
    QCOMPARE(y.f.scalar("SELECT prn_top FROM vantosys").toDouble(), 0.0);
}

void TestSettingsQr::clearingTurnsItOff()
{
    Fixture x(1);
    QString error;
    QVERIFY(ThaiQr::save(x.t.session.AppPath,
                         {ThaiQr::TargetKind::BillPayment, QStringLiteral("0105536000313"), QStringLiteral("01")},
                         &error));
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    QCOMPARE(s.ThaiQrId->text(), QStringLiteral("0105536000313"));
    click(s.ButtonEdit);
    // Only the id is cleared; the kind and suffix stay as loaded. An empty id is enough to turn
    // the target off, and the leftover suffix must not cause a refusal.
    s.ThaiQrId->clear();
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{kRestart});
    QVERIFY(!x.stored().isOn());
    // Cancel puts back what is stored.
    click(s.ButtonEdit);
    // The target is off at this point, so putting back what is stored means an empty id.
    s.ThaiQrId->setText("0812345678");
    click(s.ButtonCancel);
    QVERIFY(s.ThaiQrId->text().isEmpty());
    QVERIFY(!x.stored().isOn());
}

void TestSettingsQr::billPaymentWarnsOfHouseNumbers()
{
    Fixture x(1);
    // The table is emptied so that the count in the message covers just the seven houses added
    // below. Two of them fail: the long number is 10 + 1 + 10 = 21 characters, while the one with
    // the village name has 18 and passes 20 only once converted. The latter is the example the
    // message quotes.
    x.f.exec("DELETE FROM customer");
    // Slashes, small letters and Thai letters have references; only numbers too long for 20 have none.
    x.f.exec("INSERT INTO customer (house_no, cust_name) VALUES ('12', 'ก'), ('99/3', 'ข'), ('A1', 'ค'), ('b7', 'ง'), "
             "('12ก', 'จ'), ('123/45 หมู่บ้านสวน', 'ฉ'), ('1234567890/1234567890', 'ช')");
    TRef_Sys_Sql s(x.t.ctx);
    s.show();
    click(s.ButtonEdit);
    kind(s, 1)->click();
    s.ThaiQrId->setText("0105536000313");
    s.ThaiQrSuffix->setText("01");
    click(s.ButtonSave);
    // Saved all the same, with a word on the two houses that will get no QR.
    QCOMPARE(x.t.dialogs.shown,
             (QStringList{kRestart, "info: บ้าน 2 หลัง มีบ้านเลขที่ที่ใช้เป็นเลขอ้างอิงของ QR ชำระบิลไม่ได้ (เช่น "
                                    "123/45 หมู่บ้านสวน) เพราะยาวเกิน 20 ตัวเมื่อแปลงเป็นเลขอ้างอิง : เอกสารของบ้านเหล่านี้จะไม่มี QR "
                                    "ชำระเงิน ถ้าต้องการ QR ทุกหลังให้ใช้พร้อมเพย์แทน ..."}));
    // The warning does not block: the target is on although two houses have no usable reference.
    QVERIFY(x.stored().isOn());
    // PromptPay carries no house number: no word.
    click(s.ButtonEdit);
    kind(s, 0)->click();
    s.ThaiQrId->setText("0812345678");
    // Cleared after the first save, so the list holds the messages of the second save alone.
    x.t.dialogs.clear();
    click(s.ButtonSave);
    QCOMPARE(x.t.dialogs.shown, QStringList{kRestart});
}

KORVANE_TEST_CLASS(TestSettingsQr)
#include "test_settings_qr.moc"
