#include "Fakes.h"
#include "FolderScreenSupport.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"
#include "app/MenuLevels.h"
#include "app/Passwords.h"
#include "app/ScreenHelpers.h"
#include "app/THelp.h"
#include "app/TLan.h"
#include "app/Tpasswd_full.h"
#include "common/CsvExport.h"
#include "common/Paths.h"
#include "receivables/Tshow_pay.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The main window with every screen, on a small estate, as the program starts it.
struct Office {
    TestDataFolder f;
    QTemporaryDir work;
    TestContext t;
    std::unique_ptr<MainWindow> w;

    Office()
    {
        f.exec("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('001', 'สมหญิง รักงาน', 0, 0)");
        f.exec("INSERT INTO customer (house_no, cust_name, cust_land, cust_cre, cust_disc) VALUES ('12', 'สมชาย ใจดี', "
               "50, 'สด', 0)");
        writeFile(QDir(work.path()).filePath("app_path.txt"), f.path().toUtf8());
        w = std::make_unique<MainWindow>(t.ctx, work.path());
        w->setScreens(allScreens(*w, work.path()));
        w->resize(1280, 900);
    }
    bool start()
    {
        if (!w->startUp())
            return false;
        w->show();
        return QTest::qWaitForWindowExposed(w.get());
    }
    // The session of a logged-in level without going through the login screen.
    void asLevel(int level)
    {
        MenuLevels::apply(*w, level);
        t.session.UserLevel = level;
        t.session.UserStaffNo = "001";
    }
    QList<QMdiSubWindow*> windows() const { return w->mdiArea()->subWindowList(); }
};

} // namespace

// What the program tells the office after it has done something: the status bar, the gate's line, the
// offer to open an exported file, the tips of buttons and menu items.
class TestFeedback final : public QObject {
    Q_OBJECT
private slots:
    void statusBarNamesTheUserAndTheLastSave();
    void gatePassStaysConfirmed();
    void exportOffersToOpen_data();
    void exportOffersToOpen();
    void everyButtonHasATip_data();
    void everyButtonHasATip();
    void disabledItemsSayWhy();
};

void TestFeedback::statusBarNamesTheUserAndTheLastSave()
{
    Office o;
    o.f.exec(QStringLiteral("INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES ('somying', '%1', "
                            "'สมหญิง', '2', '001')")
                 .arg(Passwords::hash("Secret1")));
    QVERIFY(o.start());
    QCOMPARE(o.w->userLabel()->text(), QStringLiteral("ยังไม่ได้เข้าสู่ระบบ"));
    QVERIFY(o.w->resultLabel()->text().isEmpty());

    auto* login = qobject_cast<Tpasswd_full*>(o.w->openScreen("mlogin"));
    QVERIFY(login);
    login->EditLoginName->setText("somying");
    login->EditPassword->setText("Secret1");
    QTest::mouseClick(login->ButtonLogin, Qt::LeftButton);
    QCOMPARE(o.w->userLabel()->text(), QStringLiteral("ผู้ใช้ : สมหญิง รักงาน   ระดับ 2 ผู้จัดการ"));

    // A registry save says what was saved, and stays said while the menu is browsed.
    QWidget* staff = o.w->openScreen("mref_sale");
    QVERIFY(staff);
    QTest::mouseClick(staff->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
    staff->findChild<QLineEdit*>("sale_no")->setText("007");
    staff->findChild<QLineEdit*>("sale_name")->setText("มานะ อดทน");
    QTest::mouseClick(staff->findChild<QPushButton*>("btnSave"), Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList());
    QCOMPARE(o.f.scalar("SELECT sale_name FROM sale WHERE sale_no = '007'").toString(), QStringLiteral("มานะ อดทน"));
    QCOMPARE(o.w->resultLabel()->text(), QStringLiteral("บันทึก 007 แล้ว"));
    o.w->menuItem("mref_cust")->hover();
    QCOMPARE(o.w->resultLabel()->text(), QStringLiteral("บันทึก 007 แล้ว"));

    // Logging out says so too.
    login = qobject_cast<Tpasswd_full*>(o.w->openScreen("mlogin"));
    QTest::mouseClick(login->ButtonLogout, Qt::LeftButton);
    QCOMPARE(o.w->userLabel()->text(), QStringLiteral("ยังไม่ได้เข้าสู่ระบบ"));
}

void TestFeedback::gatePassStaysConfirmed()
{
    Office o;
    QVERIFY(o.start());
    o.asLevel(1);
    for (QString* s : {&o.t.session.OpenGate, &o.t.session.Sound, &o.t.session.PrintSlipIn, &o.t.session.CheckDub,
                       &o.t.session.CheckPublic})
        *s = "0";
    o.t.clock.set(QDateTime(QDate(2024, 3, 5), QTime(8, 15, 40)));
    QWidget* gate = o.w->openScreen("min");
    QVERIFY(gate);
    auto* confirm = gate->findChild<QLabel*>("PassConfirm");
    QVERIFY(confirm);
    QVERIFY(confirm->text().isEmpty());
    gate->findChild<QLineEdit*>("Edit7")->setText("000123");
    gate->findChild<QLineEdit*>("Edit1")->setText("กข 1234");
    QTest::mouseClick(gate->findChild<QPushButton*>("btnPassIn"), Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList());
    QCOMPARE(o.f.scalar("SELECT count(*) FROM in_out WHERE card_no = '000123'").toInt(), 1);
    // The form is empty for the next vehicle; the line says the last one was written, as the status bar does.
    QVERIFY(gate->findChild<QLineEdit*>("Edit1")->text().isEmpty());
    QVERIFY(confirm->isVisible());
    QCOMPARE(confirm->text(), QStringLiteral("บันทึกรถเข้า กข 1234 เวลา 08:15 แล้ว"));
    QCOMPARE(o.w->resultLabel()->text(), confirm->text());
    // Typing the next vehicle leaves the line as it is.
    gate->findChild<QLineEdit*>("Edit1")->setText("ขค 99");
    QCOMPARE(confirm->text(), QStringLiteral("บันทึกรถเข้า กข 1234 เวลา 08:15 แล้ว"));

    // Out again, a vehicle without a plate is named by its card.
    QWidget* out = o.w->openScreen("mout");
    QVERIFY(out);
    o.t.clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 2)));
    auto* card = out->findChild<QLineEdit*>("Edit7");
    card->setFocus();
    card->setText("000123");
    out->findChild<QLineEdit*>("Edit1")->setFocus(); // leaving the card field looks the card up
    out->findChild<QLineEdit*>("Edit1")->clear();
    QTest::mouseClick(out->findChild<QPushButton*>("btnPassOut"), Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList{"info: .... Pass ...."});
    QCOMPARE(out->findChild<QLabel*>("PassConfirm")->text(), QStringLiteral("บันทึกรถออก บัตร 000123 เวลา 09:02 แล้ว"));
}

void TestFeedback::exportOffersToOpen_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("opened"); // relative to the data folder; "-" nothing
    QTest::newRow("the file") << 0 << "csv/pay.csv";
    QTest::newRow("its folder") << 1 << "csv";
    QTest::newRow("neither") << 2 << "-";
}

void TestFeedback::exportOffersToOpen()
{
    QFETCH(int, answer);
    QFETCH(QString, opened);
    Office o;
    o.f.exec("INSERT INTO pay (house_no, period, land, per_unit, m1_price) VALUES ('12', '2567', 50, 20, -1000)");
    QVERIFY(o.start());
    o.asLevel(1);
    auto* view = qobject_cast<Tshow_pay*>(o.w->openScreen("mmshow_pay"));
    QVERIFY(view);
    view->YearOne->setChecked(true);
    view->ComboBox1->setEditText("2567");
    view->PayAll->setChecked(true);
    QTest::mouseClick(view->Button1, Qt::LeftButton);
    o.t.dialogs.answerChoice(answer);
    QTest::mouseClick(view->Button3, Qt::LeftButton);
    const QString path = o.f.path() + "csv/pay.csv";
    QVERIFY(QFile::exists(path));
    // The question comes once the export is over, after the export's own message.
    QTRY_VERIFY(!o.t.dialogs.pendingAnswers());
    QCOMPARE(o.t.dialogs.shown,
             (QStringList{"info: " + csvSavedMessage(path),
                          "choose: ส่งออกแฟ้ม csv/pay.csv แล้ว ต้องการเปิดดู หรือไม่ ? | เปิดแฟ้ม | เปิดโฟลเดอร์ | ไม่เปิด"}));
    QCOMPARE(o.w->resultLabel()->text(), QStringLiteral("ส่งออก csv/pay.csv แล้ว"));
    const QStringList expected =
        opened == "-" ? QStringList() : QStringList{QFileInfo(o.f.path() + opened).absoluteFilePath()};
    QCOMPARE(o.t.desktop.opened, expected);
}

void TestFeedback::everyButtonHasATip_data()
{
    QTest::addColumn<QString>("item");
    for (const QString& n : screenNames())
        QTest::newRow(qPrintable(n)) << n;
}

void TestFeedback::everyButtonHasATip()
{
    QFETCH(QString, item);
    Office o;
    QDir(o.work.path()).mkpath("Thai_Langque");
    for (const char* name : {"HB_korvane20.html", "Thai_Langque/index.html", "help_korvane/vl_start.mp4"})
        writeFile(QDir(o.work.path()).filePath(name), "<html></html>");
    QVERIFY(o.start());
    o.asLevel(1);
    QWidget* screen = o.w->openScreen(item);
    if (!screen)
        QSKIP("no window: a report straight to preview, or a file handed to the desktop");
    QTest::qWait(20);
    int enabled = 0;
    int disabled = 0;
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b))
            continue;
        const QString what = b->objectName() + " \"" + b->text() + "\"";
        QVERIFY2(!b->toolTip().trimmed().isEmpty(), qPrintable(what));
        QVERIFY2(!b->toolTip().contains('&'), qPrintable(what + ": " + b->toolTip()));
        // An entry field's own buttons (its calendar, its clear button) follow their field, not a state
        // of the screen.
        if (qobject_cast<QLineEdit*>(b->parentWidget()))
            continue;
        // The tip follows the state: disabled, it says why instead of what the button does.
        const QString tip = b->toolTip();
        const bool was = b->isEnabled();
        b->setEnabled(!was);
        QVERIFY2(!b->toolTip().trimmed().isEmpty(), qPrintable(what));
        QVERIFY2(b->toolTip() != tip, qPrintable(what + ": " + tip));
        b->setEnabled(was);
        QCOMPARE(b->toolTip(), tip);
        (was ? enabled : disabled)++;
    }
    QVERIFY(enabled + disabled > 0);
}

void TestFeedback::disabledItemsSayWhy()
{
    Office o;
    QVERIFY(o.start());
    // Logged out, an office item names the levels that open it; a free one says nothing extra.
    QAction* debtorRun = o.w->menuItem("mmgen_pay_all");
    QAction* reports = o.w->menuItem("mreport");
    QAction* gateIn = o.w->menuItem("min");
    QCOMPARE(reports->toolTip(), QStringLiteral("ต้องเข้าสู่ระบบระดับ 1 - 2"));
    QCOMPARE(gateIn->toolTip(), QStringLiteral("ต้องเข้าสู่ระบบระดับ 1 - 3 หรือ 5"));
    QCOMPARE(o.w->menuItem("mlogin")->toolTip(), QStringLiteral("Login / Logout"));
    o.asLevel(2);
    QVERIFY(!debtorRun->isEnabled());
    QCOMPARE(debtorRun->toolTip(), QStringLiteral("ต้องเข้าสู่ระบบระดับ 1"));
    QCOMPARE(debtorRun->statusTip(), QStringLiteral("ต้องเข้าสู่ระบบระดับ 1"));
    QCOMPARE(reports->toolTip(), QStringLiteral("ค้นหา/รายงาน"));
    o.asLevel(1);
    QCOMPARE(debtorRun->toolTip(), QStringLiteral("สร้างตาราง ลูกหนี้ทั้งหมด"));

    // A registry's buttons say why they are off in each mode.
    QWidget* staff = o.w->openScreen("mref_sale");
    auto* save = staff->findChild<QPushButton*>("btnSave");
    auto* add = staff->findChild<QPushButton*>("btnAdd");
    QCOMPARE(add->toolTip(), QStringLiteral("เพิ่ม"));
    QCOMPARE(staff->findChild<QPushButton*>("navFirst")->toolTip(), QStringLiteral("รายการแรก"));
    QCOMPARE(save->toolTip(), QStringLiteral("กด เพิ่ม หรือ แก้ไข ก่อน"));
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(save->toolTip(), QStringLiteral("บันทึก"));
    QCOMPARE(add->toolTip(), QStringLiteral("กำลังเพิ่มหรือแก้ไขข้อมูล กด บันทึก หรือ ยกเลิก ก่อน"));

    // The payment QR of the fee screen, without a QR target set up.
    QWidget* fees = o.w->openScreen("mout_stock");
    QVERIFY(fees);
    auto* qr = fees->findChild<QPushButton*>("ButtonThaiQr");
    if (qr) {
        QVERIFY(!qr->isEnabled());
        QCOMPARE(qr->toolTip(), QStringLiteral("ยังไม่ได้ตั้งค่า QR ชำระเงิน"));
    }
}

// The keys of the main window and the program's own help window.
class TestHelpKeys final : public QObject {
    Q_OBJECT
private slots:
    void f1OpensTheScreensHelp();
    void ctrlF4ClosesTheScreenInFront();
    void menusOpenWithAltLetters();
    void helpWindowShowsTheManual();
    void lanStepsNameTheFolderInUse();
};

void TestHelpKeys::f1OpensTheScreensHelp()
{
    Office o;
    writeFile(QDir(o.work.path()).filePath("help_korvane/vl_ref_sale.mp4"), "video");
    writeFile(QDir(o.work.path()).filePath("HB_korvane20.html"), "<html><body>คู่มือการใช้งาน</body></html>");
    QVERIFY(o.start());
    o.asLevel(1);
    // No screen: the manual, in the program's window.
    QTest::keyClick(o.w.get(), Qt::Key_F1);
    QCOMPARE(o.windows().size(), 1);
    auto* manual = qobject_cast<THelp*>(o.windows().first()->widget());
    QVERIFY(manual);
    QCOMPARE(manual->Browser->toPlainText(), QStringLiteral("คู่มือการใช้งาน"));
    // A registry in front: its own video, as its help picture opens it.
    QWidget* staff = o.w->openScreen("mref_sale");
    QTRY_COMPARE(o.w->mdiArea()->activeSubWindow()->widget(), staff);
    QTest::keyClick(staff->findChild<QLineEdit*>("sale_no"), Qt::Key_F1);
    QCOMPARE(o.t.desktop.opened, QStringList{QDir(o.work.path()).filePath("help_korvane/vl_ref_sale.mp4")});
    // A help file that is missing is named.
    QWidget* cards = o.w->openScreen("mprint_card");
    QTRY_COMPARE(o.w->mdiArea()->activeSubWindow()->widget(), cards);
    QTest::keyClick(cards, Qt::Key_F1);
    QCOMPARE(o.t.dialogs.shown,
             QStringList{"info: ไม่พบแฟ้ม " +
                         QDir::toNativeSeparators(QDir(o.work.path()).filePath("help_korvane/vl_print_card.mp4"))});
}

void TestHelpKeys::ctrlF4ClosesTheScreenInFront()
{
    Office o;
    QVERIFY(o.start());
    o.asLevel(1);
    QWidget* staff = o.w->openScreen("mref_sale");
    QWidget* suppliers = o.w->openScreen("mref_supply");
    QTRY_COMPARE(o.w->mdiArea()->activeSubWindow()->widget(), suppliers);
    QTest::keyClick(suppliers->findChild<QPushButton*>("btnAdd"), Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE(o.windows().size(), 1);
    QCOMPARE(o.windows().first()->widget(), staff);
    // A screen in the middle of an add asks first, as its close box does; No keeps it.
    QTRY_COMPARE(o.w->mdiArea()->activeSubWindow()->widget(), staff);
    QTest::mouseClick(staff->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
    QTest::keyClicks(staff->findChild<QLineEdit*>("sale_no"), "9");
    o.t.dialogs.answerNo();
    QTest::keyClick(staff->findChild<QLineEdit*>("sale_no"), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(o.t.dialogs.shown.size(), 1);
    QVERIFY(o.t.dialogs.shown.first().startsWith("confirm: "));
    QCOMPARE(o.windows().size(), 1);
}

void TestHelpKeys::menusOpenWithAltLetters()
{
    Office o;
    QVERIFY(o.start());
    o.asLevel(1);
    const QList<QPair<Qt::Key, QString>> keys{{Qt::Key_S, "mstart"}, {Qt::Key_O, "mback"},   {Qt::Key_G, "mfront"},
                                              {Qt::Key_R, "mref"},   {Qt::Key_P, "mreport"}, {Qt::Key_H, "mabout"}};
    for (const auto& [key, menu] : keys) {
        QTest::keyClick(o.w.get(), key, Qt::AltModifier);
        auto* shown = o.w->menuItem(menu)->menu();
        QTRY_VERIFY2(shown->isVisible(), qPrintable(menu));
        shown->hide();
        QTRY_VERIFY(!shown->isVisible());
    }
    // The captions stay as the office knows them.
    QCOMPARE(o.w->menuItem("mref")->text(), QStringLiteral("ข้อมูลอ้างอิง"));
}

void TestHelpKeys::helpWindowShowsTheManual()
{
    Office o;
    QVERIFY(o.start());
    // Missing: the file is named, no window and nothing handed to the desktop.
    QVERIFY(!o.w->openScreen("N19"));
    QCOMPARE(o.t.dialogs.shown, QStringList{"info: ไม่พบแฟ้ม " + QDir::toNativeSeparators(
                                                                   QDir(o.work.path()).filePath("HB_korvane20.html"))});
    QVERIFY(o.t.desktop.opened.isEmpty());
    o.t.dialogs.clear();
    // The manual as written into the working folder: its keys are listed, and its links stay inside.
    QFile manual(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../tools/help/HB_korvane20.html"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    writeFile(QDir(o.work.path()).filePath("HB_korvane20.html"), manual.readAll());
    auto* help = qobject_cast<THelp*>(o.w->openScreen("N19"));
    QVERIFY(help);
    QVERIFY(o.t.dialogs.shown.isEmpty() && o.t.desktop.opened.isEmpty());
    QCOMPARE(help->windowTitle(), QStringLiteral(" คู่มือการใช้งาน Zentoro Korvane 2.5"));
    const QString text = help->Browser->toPlainText();
    for (const char* key : {"F1", "Ctrl+F4", "Alt+S", "Alt+O", "Alt+G", "Alt+R", "Alt+P", "Alt+H"})
        QVERIFY2(text.contains(QLatin1String(key)), key);
    // Chosen again, the one window comes back.
    QCOMPARE(o.w->openScreen("N19"), help);
    QCOMPARE(o.windows().size(), 1);
}

void TestHelpKeys::lanStepsNameTheFolderInUse()
{
    Office o;
    QVERIFY(o.start());
    o.asLevel(1);
    auto* lan = qobject_cast<TLan*>(o.w->openScreen("mlan"));
    QVERIFY(lan);
    const QString text = lan->Memo1->toPlainText();
    QVERIFY(text.contains(QDir::toNativeSeparators(o.f.path())));
    QVERIFY(!text.contains(defaultDataFolder()));
}

KORVANE_TEST_CLASS(TestFeedback)
KORVANE_TEST_CLASS(TestHelpKeys)
#include "test_feedback.moc"
