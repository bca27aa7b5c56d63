/*
 * Tests the supplier register in its two roles: as a plain screen from the menu, and as a picker
 * that hands the chosen supplier to a document when it is closed. The session's SupplierPickerFlag
 * separates the two: the picker tests follow it from creation through closing or cancelling, while
 * FakeReceiver records what was handed over. The other tests cover the checks on saving, the
 * search panel, the envelope and closing inside a work area. Each one starts from a fresh
 * Suppliers fixture with three rows, S001 to S003.
 */
#include "RegistryTestSupport.h"
#include "TestMain.h"
#include "registry/RegistryScreens.h"
#include "registry/TRef_Supply_Sql.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>

namespace {

// Stands in for a document. It keeps its own copies, so they can still be examined after the
// picker that sent them is deleted. Residents are recorded too, to show that a supplier never
// arrives by the wrong call.
class FakeReceiver final : public QObject, public PartyReceiver {
public:
    void takeResident(const Party& party) override { residents << party; }
    void takeSupplier(const Party& party) override { suppliers << party; }
    QList<Party> residents;
    QList<Party> suppliers;
};

struct Suppliers : RegistryFixture {
    Suppliers()
    {
        // S002 is inserted before S001, so a screen that opens on S001 has sorted its rows. S003
        // has no credit term and a NULL discount, which the saving test relies on.
        folder.exec("INSERT INTO supply (cust_no, cust_name, cust_add1, cust_add2, cust_add4, cust_zip, cust_tel, "
                    "cust_fax, cust_cre, cust_disc, cust_group, cust_card, cust_birth) VALUES "
                    "('S002', 'ร้านสมบูรณ์ฮาร์ดแวร์', '12 ถนนติวานนท์', 'ต.ท่าทราย', 'นนทบุรี', '11000', '02-111', "
                    "'02-112', '30 ว.', 2.5, 'A', '0105', '01/01/2530'), "
                    "('S001', 'บริษัท ไทยการไฟฟ้า จำกัด', '1 ถนนพระราม 4', '', 'กรุงเทพฯ', '10500', '', '', 'สด', 0, "
                    "'', '', ''), "
                    "('S003', 'ห้างหุ้นส่วนจำกัด รุ่งเรืองวัสดุ', '', '', '', '', '', '', '', NULL, '', '', '')");
        folder.exec("UPDATE vantosys SET of_name = 'หมู่บ้านสวนสน', of_add1 = '99 ถนนพหลโยธิน'");
    }
};

// A picker deletes itself when closed, so the window is watched through a QPointer. If it is gone,
// the destructor deletes null, which does nothing; if a check failed earlier, it removes the
// window that is still there. The plain pointer w is not cleared and must not be used after
// closing.
struct Screen {
    TRef_Supply_Sql* w;
    QPointer<QWidget> alive;
    explicit Screen(TRef_Supply_Sql* screen) : w(screen), alive(screen) {}
    ~Screen() { delete alive.data(); }
    bool open() { return showActive(w); }
    void click(const char* name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }
    QLineEdit* field(const char* name) { return line(w, name); }
    // The credit term is a combo box, which field() cannot return because it yields line edits.
    QComboBox* credit() { return child<QComboBox>(w, "cust_cre"); }
};

} // namespace

class TestSuppliers final : public QObject {
    Q_OBJECT
private slots:
    void pickerHandsOverTheFirstSupplierUntouched();
    void cancelledPickHandsNothingOver();
    void menuUseNeverFillsADocument();
    void checksDefaultsAndLimits();
    void searchByCodeOrName();
    void envelope();
    void closeTakesTheFrameAlong();
};

void TestSuppliers::pickerHandsOverTheFirstSupplierUntouched()
{
    Suppliers sup;
    FakeReceiver receiver;
    Screen s(static_cast<TRef_Supply_Sql*>(createSupplierPicker(sup.ctx(), {&receiver, &receiver})));
    // The flag is already set when the picker has been created, before it is shown.
    QCOMPARE(sup.t.session.SupplierPickerFlag, true);
    QVERIFY(s.open());
    QCOMPARE(button(s.w, "btnClose")->text(), QString("กลับใช้ข้อมูลนี้"));
    QVERIFY(!child<QLabel>(s.w, "helpPicture")->isVisible()); // in picker use only the plain screen shows it
    s.click("btnClose");
    // Deletion may come only after the event loop has run, so this waits for it instead of
    // checking once.
    QTRY_VERIFY(s.alive.isNull());
    QCOMPARE(sup.t.session.SupplierPickerFlag, false);
    // Exactly one supplier, though nothing was selected: closing takes the row on show.
    QCOMPARE(receiver.suppliers.size(), 1);
    const Party& p = receiver.suppliers.first();
    QCOMPARE(QStringList({p.custNo, p.custName, p.add1, p.add2, p.add4, p.zip, p.tel, p.fax, p.credit}),
             QStringList({"S001", "บริษัท ไทยการไฟฟ้า จำกัด", "1 ถนนพระราม 4", "", "กรุงเทพฯ", "10500", "", "", "สด"}));
    // The discount is a number and so is compared apart from the list of texts above.
    QCOMPARE(p.discount, 0.0);

    // Moved to another supplier: that one, with its ID number and birth date.
    Screen t(static_cast<TRef_Supply_Sql*>(createSupplierPicker(sup.ctx(), {&receiver, &receiver})));
    QVERIFY(t.open());
    // From S001 one step forward, to S002, the row with every field filled in.
    t.click("navNext");
    t.click("btnClose");
    QTRY_VERIFY(t.alive.isNull());
    // The receiver is the same as before, so the second pick adds to the first.
    QCOMPARE(receiver.suppliers.size(), 2);
    const Party& q = receiver.suppliers.last();
    QCOMPARE(q.custNo, QString("S002"));
    QCOMPARE(q.credit, QString("30 ว."));
    QCOMPARE(q.discount, 2.5);
    QCOMPARE(q.custCard, QString("0105"));
    QCOMPARE(q.custBirth, QString("01/01/2530"));
    QVERIFY(receiver.residents.isEmpty());
}

void TestSuppliers::cancelledPickHandsNothingOver()
{
    Suppliers sup;
    FakeReceiver receiver;
    Screen s(static_cast<TRef_Supply_Sql*>(createSupplierPicker(sup.ctx(), {&receiver, &receiver})));
    QVERIFY(s.open());
    s.click("btnAdd");
    // Cancelling the new row also ends the pick: the flag drops at once, while the window stays
    // open. Closing it later hands over nothing, although S003 is then on show.
    s.click("btnCancel");
    QCOMPARE(sup.shown(), QStringList{"info: ข้อมูล ถูกยกเลิก... "});
    QCOMPARE(sup.t.session.SupplierPickerFlag, false);
    QCOMPARE(s.w->pattern().currentKey(), QString("S003")); // the last row
    s.click("btnClose");
    QTRY_VERIFY(s.alive.isNull());
    QVERIFY(receiver.suppliers.isEmpty());
}

void TestSuppliers::menuUseNeverFillsADocument()
{
    Suppliers sup;
    ScreenTable table;
    addRegistryScreens(table);
    // With the flag left standing, a screen opened from the menu would pass for a picker. Creating
    // it through the table has to clear the flag, which is checked before the window is even
    // opened.
    sup.t.session.SupplierPickerFlag = true; // left over from elsewhere
    Screen s(static_cast<TRef_Supply_Sql*>(table.value("mref_supply").create(sup.ctx())));
    QCOMPARE(sup.t.session.SupplierPickerFlag, false);
    QVERIFY(s.open());
    QCOMPARE(s.w->windowTitle(), QString(" ทะเบียนผู้ขาย"));
    // The ordinary caption, where a picker shows "กลับใช้ข้อมูลนี้" on the same button.
    QCOMPARE(button(s.w, "btnClose")->text(), QString("เ&ลิก"));
    QVERIFY(child<QLabel>(s.w, "helpPicture")->isVisible());
}

void TestSuppliers::checksDefaultsAndLimits()
{
    Suppliers sup;
    Screen s(new TRef_Supply_Sql(sup.ctx()));
    QVERIFY(s.open());
    QCOMPARE(s.credit()->count(), 16);
    s.click("btnAdd");
    QCOMPARE(s.credit()->currentText(), QString("สด"));
    // Read through the pattern, not from a field of the window.
    QCOMPARE(s.w->pattern().value("cust_disc"), QString("0"));
    typeInto(s.field("cust_group"), "AB");
    QCOMPARE(s.field("cust_group")->text(), QString("A")); // one character
    s.click("btnSave");
    QCOMPARE(sup.shown(), QStringList{"info: ไม่มีข้อมูลรหัสลูกค้า ... "});
    typeInto(s.field("cust_no"), "s001"); // another code: case counts for the key
    pressEnter(s.field("cust_no"));
    QCOMPARE(QApplication::focusWidget(), s.field("cust_name"));
    // The box can be edited, so a term can be typed that is not allowed. "45 วัน" is refused on
    // saving, while the short form "45 ว." passes below.
    s.credit()->setEditText("45 วัน");
    // Drops the message about the missing code, so that the next comparison covers this save
    // alone.
    sup.t.dialogs.clear();
    s.click("btnSave");
    QCOMPARE(sup.shown(), QStringList{"info: ข้อมูลเครดิตไม่ถูกต้อง"});
    QCOMPARE(QApplication::focusWidget(), s.credit());
    s.credit()->setEditText("45 ว.");
    s.click("btnSave");
    // The new row is stored as s001 beside the seeded S001. The cut-off group "A" has outlasted
    // two refused saves.
    QCOMPARE(rowText(sup.folder, "SELECT cust_cre, cust_disc, cust_group FROM supply "
                                 "WHERE cust_no = 's001'"),
             QString("45 ว.|0.0|A"));

    // A stored supplier without a discount: saved as 0; its empty credit term is refused.
    s.w->pattern().showKey("S003");
    s.click("btnEdit");
    sup.t.dialogs.clear();
    s.click("btnSave");
    QCOMPARE(sup.shown(), QStringList{"info: ข้อมูลเครดิตไม่ถูกต้อง"});
    // Any valid term would do; without one the save would be refused again and the discount never
    // written.
    s.credit()->setCurrentIndex(0);
    s.click("btnSave");
    QCOMPARE(sup.folder.scalar("SELECT cust_disc FROM supply WHERE cust_no = 'S003'").toDouble(), 0.0);
    QVERIFY(!sup.folder.scalar("SELECT cust_disc IS NULL FROM supply WHERE cust_no = 'S003'").toBool());
    // The discount of an edited supplier is the stored one.
    s.w->pattern().showKey("S002");
    s.click("btnEdit");
    // Only the telephone is changed. The default of 0 for new suppliers must not replace the
    // stored 2.5.
    typeInto(s.field("cust_tel"), "02-999");
    s.click("btnSave");
    QCOMPARE(sup.folder.scalar("SELECT cust_disc FROM supply WHERE cust_no = 'S002'").toDouble(), 2.5);
}

void TestSuppliers::searchByCodeOrName()
{
    Suppliers sup;
    Screen s(new TRef_Supply_Sql(sup.ctx()));
    QVERIFY(s.open());
    s.click("btnSearch");
    // Box and list are fetched once and used through all the openings below, which works because
    // the panel is hidden on confirming and not destroyed.
    auto* box = line(s.w, "searchBox");
    auto* list = child<QTableView>(s.w, "searchList");
    QVERIFY(child<QRadioButton>(s.w, "searchByName")->isChecked());
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QString("รหัสผู้ขาย"));
    // The name key: the first name that begins with the text; Enter confirms and closes.
    box->setText("ร้าน");
    pressEnter(box);
    QCOMPARE(s.w->pattern().currentKey(), QString("S002"));
    QVERIFY(s.w->findChild<QWidget*>("searchPanel")->isHidden());
    // The code key: equal to the text, letter case ignored.
    s.click("btnSearch");
    child<QRadioButton>(s.w, "searchByKey")->click();
    QCOMPARE(child<QLabel>(s.w, "searchLabel")->text(), QString("รหัสที่ต้องการค้นหา"));
    // Searching is looser than the key itself: here "s003" finds S003, while as a new code "s001"
    // counts as different from S001.
    box->setText("s003");
    s.click("searchConfirm");
    QCOMPARE(s.w->pattern().currentKey(), QString("S003"));
    // Every opening starts on the name again. A code only begun does not count.
    s.click("btnSearch");
    QVERIFY(child<QRadioButton>(s.w, "searchByName")->isChecked());
    QCOMPARE(child<QLabel>(s.w, "searchLabel")->text(), QString("ชื่อที่ต้องการค้นหา"));
    child<QRadioButton>(s.w, "searchByKey")->click();
    // No code equals "S00", so S003 stays on show. A search by beginning would have moved to S001.
    box->setText("S00");
    pressEnter(box);
    QCOMPARE(s.w->pattern().currentKey(), QString("S003"));
    // A click on a row makes it the shown supplier and copies its name, or its code when searching by code.
    s.click("btnSearch");
    // These rows come in the same order by name and by code, so row 0 is S001 and row 2 is S003
    // whichever button is checked.
    const QModelIndex first = list->model()->index(0, 0);
    // An item view receives its mouse events on the viewport, and visualRect gives its rectangle
    // in viewport coordinates, so the click has to be sent there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    QCOMPARE(box->text(), QString("บริษัท ไทยการไฟฟ้า จำกัด"));
    QCOMPARE(s.w->pattern().currentKey(), QString("S001"));
    QCOMPARE(s.field("cust_name")->text(), QString("บริษัท ไทยการไฟฟ้า จำกัด"));
    child<QRadioButton>(s.w, "searchByKey")->click();
    // Taken after the switch to the code, since an index from before may not survive the list
    // being filled again.
    const QModelIndex third = list->model()->index(2, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
    QCOMPARE(box->text(), QString("S003"));
    QCOMPARE(s.w->pattern().currentKey(), QString("S003"));
}

void TestSuppliers::envelope()
{
    Suppliers sup;
    QTemporaryDir dir;
    Screen s(new TRef_Supply_Sql(sup.ctx()));
    QVERIFY(s.open());
    s.w->pattern().showKey("S002");
    s.click("btnEnvelope");
    const QString pdf = previewPdf(sup.t.desktop, dir, "supplier-envelope");
    QVERIFY(!pdf.isEmpty());
    // Province and zip code are expected together, as "นนทบุรี 11000"; the other parts of the
    // address are looked for one by one.
    for (const char* text : {"หมู่บ้านสวนสน", "กรุณาส่ง", "ร้านสมบูรณ์ฮาร์ดแวร์", "12 ถนนติวานนท์", "ต.ท่าทราย", "นนทบุรี 11000"})
        QVERIFY2(PdfText::contains(pdf, QString::fromUtf8(text)), text);
}

void TestSuppliers::closeTakesTheFrameAlong()
{
    // In the main window a registry sits in a frame of the work area: its close button closes both.
    Suppliers e;
    // Declared after the fixture and therefore destroyed before it, along with any window still
    // inside.
    QMdiArea area;
    area.resize(1000, 700);
    auto* screen = new TRef_Supply_Sql(e.ctx());
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area.addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Watches the frame, not the register: the click goes to the register's own button, and the
    // frame must follow.
    QPointer<QMdiSubWindow> frame(sub);
    area.show();
    sub->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QTest::mouseClick(button(screen, "btnClose"), Qt::LeftButton);
    QTRY_VERIFY(frame.isNull());
    QVERIFY(area.subWindowList().isEmpty());
    // Closing an unchanged register asks and reports nothing.
    QCOMPARE(e.shown(), QStringList());
}

KORVANE_TEST_CLASS(TestSuppliers)
#include "tst_Suppliers.moc"
