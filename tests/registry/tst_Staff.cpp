/*
 * Drives the staff register through its real widgets and compares the result with the database,
 * the messages shown and the printed PDF. Each test builds its own Staff fixture with three known
 * rows, and all but the menu printout then open a Screen on it, so no test depends on what another
 * one left behind. Input goes in through clicks, keys and field texts. What comes out is read back
 * from the sale table, the fixture's message list, the recorded previews and the key of the row on
 * show. The last two tests need a database server and are skipped without one.
 */
#include "RegistryTestSupport.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "registry/RegistryScreens.h"
#include "registry/TRef_Sale_Sql.h"

#include <QFile>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The three rows are chosen so that the two sort orders differ: by code they run 002, 003, 004, by
// name 003, 004, 002. Several tests tell from the first or last row which order is in use, so a
// new row or a changed name can break them.
struct Staff : RegistryFixture {
    Staff()
    {
        folder.exec(
            "INSERT INTO sale (sale_no, sale_name, sale_add1, sale_add2, sale_add4, sale_zip, sale_tel, salary, "
            "sale_com) VALUES ('002', 'สมศรี มีสุข', '5 ซอย 2', 'ต.บางพูด', 'นนทบุรี', '11120', '081-111', 15000, 2), "
            "('003', 'กมล ขยัน', '', '', '', '', '082-222', 12000, 0), "
            "('004', 'สมชาย ใจดี', '', '', '', '', '', 0, 0)");
        // The office name is stored with a blank on either side, while the envelope test looks for
        // it without them.
        folder.exec("UPDATE vantosys SET of_name = ' หมู่บ้านสวนสน ', of_add1 = '99 ถนนพหลโยธิน', of_add4 = 'ปทุมธานี', "
                    "of_zip = '12120'");
    }
};

// Holds the context by way of the window, so a test declares it after its Staff: locals are
// destroyed in reverse order and the window goes before the fixture it works on.
struct Screen {
    std::unique_ptr<TRef_Sale_Sql> w;
    explicit Screen(AppContext& ctx) : w(std::make_unique<TRef_Sale_Sql>(ctx)) {}
    bool open() { return showActive(w.get()); }
    void click(const char* name) { QTest::mouseClick(button(w.get(), name), Qt::LeftButton); }
    QLineEdit* field(const char* name) { return line(w.get(), name); }
    // The tests meet two values here: "add" while a new row is being entered and "normal" when
    // nothing is being edited.
    QString mode() { return w->pattern().screenMode(); }
};

} // namespace

// Qt Test runs the private slots as test functions, in the order they are declared.
class TestStaff final : public QObject {
    Q_OBJECT
private slots:
    void newStaffMemberStoresZeros();
    void checksAndMessages();
    void searchByNameInNameOrder();
    void deleteLeavesDocuments();
    void envelope();
    void staffListFromTheMenu();
    void missingDatabaseRefusesEveryAction();
    void serverRestartUnderOpenScreen();
    void serverAwayIsSaidWhenPrinting();
};

void TestStaff::newStaffMemberStoresZeros()
{
    Staff st;
    Screen s(st.ctx());
    QVERIFY(s.open());
    QCOMPARE(s.w->windowTitle(), QString(" ทะเบียนพนักงาน"));
    QCOMPARE(button(s.w.get(), "btnSave")->text(), QString("บันทึก"));
    // The register opens on the lowest code, not on the first name, which would be 003.
    QCOMPARE(s.field("sale_no")->text(), QString("002"));
    s.click("btnAdd");
    QCOMPARE(s.field("salary")->text(), QString("0"));
    QCOMPARE(s.field("sale_com")->text(), QString("0"));
    typeInto(s.field("sale_no"), "1234567");
    QCOMPARE(s.field("sale_no")->text(), QString("12345")); // five characters at most
    pressEnter(s.field("sale_no"));
    // Focus is checked before Enter is pressed, so a wrong tab order fails at the first field that
    // is out of place. The Enter in sale_no above has already moved on to sale_name.
    for (const char* f : {"sale_name", "sale_add1", "sale_add2", "sale_add4", "sale_zip", "sale_tel", "salary"}) {
        QCOMPARE(QApplication::focusWidget(), s.field(f));
        pressEnter(s.field(f));
    }
    QCOMPARE(QApplication::focusWidget(), s.field("sale_com"));
    pressEnter(s.field("sale_com"));
    QCOMPARE(QApplication::focusWidget(), button(s.w.get(), "btnSave"));
    // Only the code was typed. The save has to go through without a message, so a blank name and
    // address are accepted.
    s.click("btnSave");
    QVERIFY(st.shown().isEmpty());
    // rowText joins the columns with a bar. Both untouched amounts are stored as the number zero,
    // not as NULL or an empty text.
    QCOMPARE(rowText(st.folder, "SELECT salary, sale_com FROM sale WHERE sale_no = '12345'"), QString("0.0|0.0"));
    QCOMPARE(s.w->pattern().currentKey(), QString("12345"));
}

void TestStaff::checksAndMessages()
{
    Staff st;
    Screen s(st.ctx());
    QVERIFY(s.open());
    s.click("btnAdd");
    s.click("btnSave");
    // Compared with the whole list, since this is the first message of the test. The list keeps
    // growing, which is why the later checks look at its last entry.
    QCOMPARE(st.shown(), QStringList{"info: ไม่มีข้อมูลรหัสลูกค้า ... "});
    QCOMPARE(QApplication::focusWidget(), s.field("sale_no"));
    // 003 is a seeded row. The duplicate is reported as soon as Enter leaves the field, and saving
    // is blocked before it can be tried.
    typeInto(s.field("sale_no"), "003");
    pressEnter(s.field("sale_no"));
    QCOMPARE(st.shown().last(), QString("info: รหัสข้อมูลซ้ำ ..."));
    QVERIFY(!button(s.w.get(), "btnSave")->isEnabled());
    // A free code has to enable the button again: the refusal of the salary further down can only
    // come from a save that was really clicked.
    typeInto(s.field("sale_no"), "009");
    pressEnter(s.field("sale_no"));
    s.field("salary")->clear();
    QTest::keyClicks(s.field("salary"), "12,000");
    QCOMPARE(s.field("salary")->text(), QString("12000")); // the comma is refused as it is typed
    // setText is not held to what the keyboard may enter, so it brings in the comma that was just
    // refused as a key. This reaches the second check, the one made when saving.
    s.field("salary")->setText("12,000");
    s.click("btnSave");
    QCOMPARE(st.shown().last(), QString("info: เงินเดือน ต้องเป็นตัวเลข ..."));
    QCOMPARE(QApplication::focusWidget(), s.field("salary"));
    QCOMPARE(s.field("salary")->text(), QString("12,000"));
    // A refused save leaves everything as it was: still adding, the wrong text still in the field
    // and the focus on it for correction.
    QCOMPARE(s.mode(), QString("add"));
    // Cancel: the message and the last row of the list.
    s.click("btnCancel");
    QCOMPARE(st.shown().last(), QString("info: ข้อมูล ถูกยกเลิก... "));
    // 004 is the last row by code. By name the last one would be 002.
    QCOMPARE(s.w->pattern().currentKey(), QString("004"));
    // Neither the code 009 nor the refused salary left a row behind; the three seeded ones are all
    // there is.
    QCOMPARE(st.folder.scalar("SELECT count(*) FROM sale").toInt(), 3);
    // Edit: the code may change; the row is found by the old one.
    s.click("btnEdit");
    typeInto(s.field("sale_no"), "005");
    typeInto(s.field("sale_com"), "2.5");
    s.click("btnSave");
    // Cancel left the screen on 004, so that row was edited. Its name, which nobody typed here,
    // now stands under 005 beside the new 2.5.
    QCOMPARE(rowText(st.folder, "SELECT sale_name, sale_com FROM sale WHERE sale_no = '005'"),
             QString("สมชาย ใจดี|2.5"));
}

void TestStaff::searchByNameInNameOrder()
{
    Staff st;
    Screen s(st.ctx());
    QVERIFY(s.open());
    s.click("btnSearch");
    QVERIFY(child<QRadioButton>(s.w.get(), "searchByName")->isChecked());
    QCOMPARE(child<QLabel>(s.w.get(), "searchLabel")->text(), QString("ชื่อที่ต้องการค้นหา"));
    QCOMPARE(button(s.w.get(), "searchConfirm")->text(), QString("กลับ"));
    auto* list = child<QTableView>(s.w.get(), "searchList");
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QString("รหัสพนักงาน"));
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QString("ชื่อพนักงาน"));
    auto* box = line(s.w.get(), "searchBox");
    // Two names begin with this text, those of 004 and 002, and the first row of the list, 003,
    // does not. The search must therefore move the selection, and stop at the first match.
    box->setText("สม");
    pressEnter(box);
    // "สมชาย ใจดี" (004) comes before "สมศรี มีสุข" (002) in name order.
    QCOMPARE(list->currentIndex().siblingAtColumn(0).data().toString(), QString("004"));
    s.click("searchConfirm");
    QCOMPARE(s.w->pattern().currentKey(), QString("004"));
    QCOMPARE(s.field("sale_name")->text(), QString("สมชาย ใจดี"));

    // By code; the next opening is on the name again, in name order.
    s.click("btnSearch");
    child<QRadioButton>(s.w.get(), "searchByKey")->click();
    QCOMPARE(child<QLabel>(s.w.get(), "searchLabel")->text(), QString("รหัสที่ต้องการค้นหา"));
    // Switching to the code sorts the list again: its first row was 003 by name and is 002 now.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QString("002"));
    // No Enter this time: the typed code has to count by the time the confirm button has been
    // clicked.
    box->setText("003");
    s.click("searchConfirm");
    QCOMPARE(s.w->pattern().currentKey(), QString("003"));
    s.click("btnSearch");
    QVERIFY(child<QRadioButton>(s.w.get(), "searchByName")->isChecked());
    QCOMPARE(child<QLabel>(s.w.get(), "searchLabel")->text(), QString("ชื่อที่ต้องการค้นหา"));
    QCOMPARE(list->model()->index(0, 0).data().toString(), QString("003")); // กมล first by name
}

void TestStaff::deleteLeavesDocuments()
{
    Staff st;
    // An invoice holds its own copy of the staff code and name, so it can still be read once the
    // staff row is gone.
    st.folder.exec("INSERT INTO invoice (inv_no, sale_no, sale_name) VALUES ('RCPT100001', '003', 'กมล ขยัน')");
    Screen s(st.ctx());
    QVERIFY(s.open());
    s.w->pattern().showKey("003");
    // The answer is set before the click because the question comes up while the click is being
    // handled.
    st.t.dialogs.answerYes();
    s.click("btnDelete");
    QCOMPARE(st.folder.scalar("SELECT count(*) FROM sale WHERE sale_no = '003'").toInt(), 0);
    QCOMPARE(st.folder.scalar("SELECT sale_no || sale_name FROM invoice").toString(), QString("003กมล ขยัน"));
    // The row after the deleted one by code takes its place on the screen.
    QCOMPARE(s.w->pattern().currentKey(), QString("004"));
}

void TestStaff::envelope()
{
    Staff st;
    QTemporaryDir dir;
    Screen s(st.ctx());
    QVERIFY(s.open());
    s.w->pattern().showKey("002");
    s.click("btnEnvelope");
    // Checked before the PDF is made, as previewPdf works from the recorded previews.
    QCOMPARE(st.t.desktop.previews.size(), 1);
    const QString pdf = previewPdf(st.t.desktop, dir, "envelope");
    QVERIFY(!pdf.isEmpty());
    // The sender's address is expected as one line: of_add1, of_add4 and of_zip give "99
    // ถนนพหลโยธิน ปทุมธานี 12120". The receiver's street and district are looked for one by one,
    // and the province together with the zip code.
    for (const char* text :
         {"หมู่บ้านสวนสน", "99 ถนนพหลโยธิน ปทุมธานี 12120", "กรุณาส่ง", "สมศรี มีสุข", "5 ซอย 2", "ต.บางพูด", "นนทบุรี 11120"})
        QVERIFY2(PdfText::contains(pdf, QString::fromUtf8(text)), text);
    QVERIFY(st.shown().isEmpty());
    // Printing changes nothing on the screen.
    QCOMPARE(s.w->pattern().currentKey(), QString("002"));
    QCOMPARE(s.mode(), QString("normal"));
}

void TestStaff::staffListFromTheMenu()
{
    Staff st;
    QTemporaryDir dir;
    ScreenTable table;
    addRegistryScreens(table);
    QVERIFY(table.contains("N3"));
    // Creating the entry is what prints. The null result means success here, so whoever opens
    // screens from this table has to expect it.
    QCOMPARE(table.value("N3").create(st.ctx()), nullptr); // no window of its own, straight to preview
    QCOMPARE(st.t.desktop.previews.size(), 1);
    const QString pdf = previewPdf(st.t.desktop, dir, "stafflist");
    const QString text = PdfText::read(pdf);
    // Headings and page label, plus 082-222 as a value that can only come from the seeded row 003.
    for (const char* t : {"รายงานพนักงาน", "ที่", "รหัส", "ชื่อพนักงาน", "โทรศัพท์", "082-222", "หน้า"})
        QVERIFY2(text.contains(PdfText::normalize(QString::fromUtf8(t))), t);
    // In name order: กมล, then สมชาย, then สมศรี.
    const qsizetype a = text.indexOf(PdfText::normalize("กมล ขยัน"));
    const qsizetype b = text.indexOf(PdfText::normalize("สมชาย ใจดี"));
    const qsizetype c = text.indexOf(PdfText::normalize("สมศรี มีสุข"));
    // indexOf gives -1 for a text that is not found. Testing a against 0 and then demanding a
    // rising order covers all three: a missing b would be -1 and fail b > a.
    QVERIFY(a >= 0 && b > a && c > b);
}

void TestStaff::missingDatabaseRefusesEveryAction()
{
    Staff st;
    QTemporaryDir gone;
    // Set after the fixture has seeded its own database and before the screen is built, so only
    // the screen meets the missing file.
    st.t.session.DatabaseFile = gone.filePath("dat_korvane20.abs");
    Screen s(st.ctx());
    QVERIFY(s.open());
    // One failed opening gives one message, however many reads the screen would have made.
    QCOMPARE(st.shown().size(), 1);
    QVERIFY(st.shown().first().startsWith("error: "));
    // Nothing can be typed that could not be saved; only closing is left.
    for (const char* b : {"btnAdd", "btnEdit", "btnDelete", "btnSearch", "btnRefresh", "navNext"})
        QVERIFY2(!button(s.w.get(), b)->isEnabled(), b);
    QVERIFY(button(s.w.get(), "btnClose")->isEnabled());
    // Calls the action directly, past the disabled button. It must do nothing, and do so silently:
    // the message count stays at 1.
    s.w->pattern().startAdd(false); // as a shortcut would
    QCOMPARE(s.mode(), QString("normal"));
    QCOMPARE(st.shown().size(), 1);
    // The folder exists and could take a file, so this shows that looking for the database did not
    // create an empty one.
    QVERIFY(!QFile::exists(gone.filePath("dat_korvane20.abs")));
}

// The server restarts while the staff register stands open: browsing, searching, editing and saving go
// through on a new connection without a word.
void TestStaff::serverRestartUnderOpenScreen()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    Staff st;
    Screen s(st.ctx());
    QVERIFY(s.open());
    // The sessions are ended again before each kind of action, because one successful action would
    // leave a fresh connection for the next.
    QVERIFY(st.folder.endOtherSessions());
    s.w->pattern().showKey("003");
    QCOMPARE(s.field("sale_name")->text(), QString("กมล ขยัน"));
    QVERIFY(st.folder.endOtherSessions());
    s.click("btnSearch");
    auto* box = line(s.w.get(), "searchBox");
    // One letter more than the two names share, so 002 is found and not 004.
    box->setText("สมศ");
    pressEnter(box);
    s.click("searchConfirm");
    QCOMPARE(s.w->pattern().currentKey(), QString("002"));
    QVERIFY(st.folder.endOtherSessions());
    s.click("btnEdit");
    typeInto(s.field("sale_tel"), "089-999");
    // A second cut, between opening the row for editing and saving it: the save itself has to
    // reconnect without losing the typed number.
    QVERIFY(st.folder.endOtherSessions());
    s.click("btnSave");
    QCOMPARE(st.shown(), QStringList());
    QCOMPARE(s.mode(), QString("normal"));
    QCOMPARE(rowText(st.folder, "SELECT sale_tel FROM sale WHERE sale_no = '002'"), QString("089-999"));
    QVERIFY(st.folder.endOtherSessions());
    s.click("btnAdd");
    typeInto(s.field("sale_no"), "006");
    typeInto(s.field("sale_name"), "ใหม่ ดี");
    s.click("btnSave");
    QCOMPARE(st.shown(), QStringList());
    QCOMPARE(rowText(st.folder, "SELECT sale_name FROM sale WHERE sale_no = '006'"), QString("ใหม่ ดี"));
}

// A printout whose read finds the server gone says so, not that the data could not be read "now".
void TestStaff::serverAwayIsSaidWhenPrinting()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    Staff st;
    Screen s(st.ctx());
    QVERIFY(s.open());
    s.w->pattern().showKey("002");
    {
        // New connections are refused first and the existing ones ended after that. The other way
        // round, the screen could reconnect in between and the printout would succeed.
        RefusedConnections refused(st.folder);
        QVERIFY(refused.isValid());
        QVERIFY(st.folder.endOtherSessions());
        s.click("btnEnvelope");
        QCOMPARE(st.t.dialogs.texts(), QStringList{Connection::serverAwayMessage()});
        // A failed read must not leave an empty envelope in the preview.
        QCOMPARE(st.t.desktop.previews.size(), 0);
        // Cleared so that the check after the second click sees only what that click caused.
        st.t.dialogs.clear();
        QVERIFY(refused.allow());
    }
    // The same open screen prints once connections are allowed again; it does not have to be
    // reopened.
    s.click("btnEnvelope");
    QCOMPARE(st.t.dialogs.texts(), QStringList());
    QCOMPARE(st.t.desktop.previews.size(), 1);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc code has
// to be included here, after the declaration.
KORVANE_TEST_CLASS(TestStaff)
#include "tst_Staff.moc"
