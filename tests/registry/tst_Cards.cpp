/*
 * Drives the visitor card screen through its widgets and checks the outcome in the fields, the
 * recorded dialogs, the card table and the printed PDF. Cards prepares a data folder with three
 * cards and a signed-in session, and Screen wraps one open card screen on that session. A test
 * declares the fixture first and the screen after it, opens the screen, and then clicks buttons by
 * object name as a user would. Dialog texts and desktop requests pile up in the fakes, so a test
 * that expects an exact list clears the earlier messages first. The print and menu tests skip the
 * Screen helper and create their widgets through the registry's screen table.
 */
#include "EngineTest.h"
#include "RegistryTestSupport.h"
#include "TestMain.h"
#include "registry/BarcodePreview.h"
#include "registry/RegistryScreens.h"
#include "registry/TRef_Card_Sql.h"

#include <QDir>
#include <QFile>

namespace {

// The cards sort as 7, V001, V002, so a freshly opened screen stands on 7, one step forward
// reaches V001, and V002 is the last row. The tests lean on this order when they name the row
// expected after a step or a delete.
struct Cards : RegistryFixture {
    Cards()
    {
        folder.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V001', 'บัตรผู้มาติดต่อ 1'), ('V002', 'บัตรผู้มาติดต่อ 2'), "
                    "('7', 'บัตรสำรอง')");
        // The print test looks for these three office values in the PDF of the card, so a change
        // here must be matched there.
        t.session.OfficeName = "หมู่บ้านสวนสน";
        t.session.OfficeAdd1 = "99 ถนนพหลโยธิน";
        t.session.OfficeTel = "02-555-1234";
    }
};

// Owns one card screen and reaches its widgets by object name. Declared after the Cards fixture in
// a test, it is destroyed first, while the session and the database it was built on still exist.
struct Screen {
    std::unique_ptr<TRef_Card_Sql> w;
    explicit Screen(AppContext& ctx) : w(std::make_unique<TRef_Card_Sql>(ctx)) {}
    bool open() { return showActive(w.get()); }
    // The click goes through the real button, so a disabled button ignores it; a later check of
    // the database or the mode then shows that nothing happened.
    void click(const char* name) { QTest::mouseClick(button(w.get(), name), Qt::LeftButton); }
    QLineEdit* field(const char* name) { return line(w.get(), name); }
    BarcodePreview* barcode() { return child<BarcodePreview>(w.get(), "barcodePreview"); }
    QString mode() { return w->pattern().screenMode(); }
};

} // namespace

// Qt Test runs the private slots in the order declared here. They share no state, because a slot
// builds its own data folder and screen. The moc include at the end of the file is needed because
// a Q_OBJECT class is declared in a source file.
class TestCards final : public QObject {
    Q_OBJECT
private slots:
    void barcodeFollowsTheCardNumber();
    void addCopyAndChecks();
    void cardNumbersDifferingInCaseAreDuplicates();
    void failedSaveIsReported();
    void cardWithoutBarcodeIsSavedWithAWarning();
    void visitorCardPrint();
    void menuEntriesAndTheirHelpVideos();
};

void TestCards::barcodeFollowsTheCardNumber()
{
    Cards c;
    Screen s(c.ctx());
    QVERIFY(s.open());
    QCOMPARE(s.w->windowTitle(), QString(" ทะเบียนบัตรสำหรับบุคคลภายนอก"));
    QCOMPARE(s.w->pattern().currentKey(), QString("7"));
    QCOMPARE(s.barcode()->text(), QString("7"));
    QVERIFY(s.barcode()->hasSymbol());
    // Moving to V001 here matters for the end of the test: it becomes the remembered row that both
    // cancels return to.
    s.click("navNext");
    QCOMPARE(s.barcode()->text(), QString("V001"));
    s.click("btnAdd");
    typeInto(s.field("pro_no"), "V010");
    QCOMPARE(s.barcode()->text(), QString()); // the typed number shows on Enter
    pressEnter(s.field("pro_no"));
    QCOMPARE(s.barcode()->text(), QString("V010"));
    QCOMPARE(QApplication::focusWidget(), s.field("pro_name"));
    // Text Code 128 cannot hold is shown without a symbol.
    s.click("btnCancel");
    s.click("btnEdit");
    // Four Thai characters fit the field's limit of six, so the text arrives whole and the lack of
    // a symbol comes from the characters, not from a cut.
    typeInto(s.field("pro_no"), "บัตร");
    pressEnter(s.field("pro_no"));
    QCOMPARE(s.barcode()->text(), QString("บัตร"));
    QVERIFY(!s.barcode()->hasSymbol());
    s.click("btnCancel");
    QCOMPARE(s.w->pattern().currentKey(), QString("V001")); // the remembered row, nothing written
    QCOMPARE(s.barcode()->text(), QString("V001"));
    QVERIFY(c.shown().isEmpty());
}

// Follows one copied card from the duplicate warning through saving to deletion. Copying keeps the
// key V002 as well as the name, so the key has to be changed before the copy can be saved.
void TestCards::addCopyAndChecks()
{
    Cards c;
    Screen s(c.ctx());
    QVERIFY(s.open());
    s.w->pattern().showKey("V002");
    s.click("btnAddCopy");
    QCOMPARE(s.mode(), QString("add"));
    QCOMPARE(s.field("pro_no")->text(), QString("V002"));
    QCOMPARE(s.field("pro_name")->text(), QString("บัตรผู้มาติดต่อ 2"));
    QCOMPARE(s.barcode()->text(), QString("V002"));
    QCOMPARE(QApplication::focusWidget(), s.field("pro_no"));
    // Enter with the key untouched runs the duplicate check against the very card that was copied,
    // which gives the message and disables the save button.
    pressEnter(s.field("pro_no"));
    QCOMPARE(c.shown(), QStringList{"info: รหัสข้อมูลซ้ำ ..."});
    QVERIFY(!button(s.w.get(), "btnSave")->isEnabled());
    typeInto(s.field("pro_no"), "V0031234");
    QCOMPARE(s.field("pro_no")->text(), QString("V00312")); // six characters
    typeInto(s.field("pro_no"), "V003");
    // This second Enter is what checks the new key V003 and frees the save button; without it the
    // click on the next line would land on a disabled button.
    pressEnter(s.field("pro_no"));
    s.click("btnSave");
    QCOMPARE(c.folder.scalar("SELECT pro_name FROM card WHERE pro_no = 'V003'").toString(), QString("บัตรผู้มาติดต่อ 2"));
    QCOMPARE(s.w->pattern().currentKey(), QString("V003"));

    s.click("btnAdd");
    QCOMPARE(s.field("pro_name")->text(), QString());
    // Drops the duplicate message from the copy above, so that the exact comparison below sees
    // what this save reports and nothing older.
    c.t.dialogs.clear();
    s.click("btnSave");
    QCOMPARE(c.shown(), QStringList{"info: ข้อมูลไม่ครบ ...."});
    QCOMPARE(QApplication::focusWidget(), s.field("pro_no"));
    s.click("btnCancel");
    // Deleting a card leaves the gate log as it is.
    c.folder.exec("INSERT INTO in_out (card_no, fg_in_out, card_type) VALUES ('V003', '1', '0')");
    // The answer has to be in place before the click, since the delete asks its question while the
    // click is being handled.
    c.t.dialogs.answerYes();
    s.click("btnDelete");
    QCOMPARE(c.folder.scalar("SELECT count(*) FROM card WHERE pro_no = 'V003'").toInt(), 0);
    QCOMPARE(c.folder.scalar("SELECT count(*) FROM in_out WHERE card_no = 'V003' AND fg_in_out = '1'").toInt(), 1);
    // With V003 gone the remaining keys are 7, V001 and V002, and the screen goes to the last of
    // them.
    QCOMPARE(s.w->pattern().currentKey(), QString("V002"));
}

void TestCards::cardNumbersDifferingInCaseAreDuplicates()
{
    // The gate takes "v001" for the card V001: a second card spelt so would be one card there.
    Cards c;
    Screen s(c.ctx());
    QVERIFY(s.open());
    s.click("btnAdd");
    typeInto(s.field("pro_no"), "v001");
    pressEnter(s.field("pro_no"));
    QCOMPARE(c.shown(), QStringList{"info: รหัสข้อมูลซ้ำ ..."});
    QVERIFY(!button(s.w.get(), "btnSave")->isEnabled());
    c.t.dialogs.clear();
    typeInto(s.field("pro_name"), "ซ้ำ");
    button(s.w.get(), "btnSave")->setEnabled(true); // the save checks again, whatever the button said
    s.click("btnSave");
    // Guards the call to last() below, which may not be used on an empty list.
    QVERIFY(!c.shown().isEmpty());
    QCOMPARE(c.shown().last(), QString("info: รหัสข้อมูลซ้ำ ..."));
    // Folding the stored keys to upper case would count both spellings, so a result of 1 proves
    // that no v001 row was added beside V001.
    QCOMPARE(c.folder.scalar("SELECT count(*) FROM card WHERE upper(pro_no) = 'V001'").toInt(), 1);
    s.click("btnCancel");
    // An edit to another card's number in other letters is refused; a card may change its own case.
    s.w->pattern().showKey("V002");
    s.click("btnEdit");
    typeInto(s.field("pro_no"), "v001");
    c.t.dialogs.clear();
    s.click("btnSave");
    QCOMPARE(c.shown(), QStringList{"info: รหัสข้อมูลซ้ำ ..."});
    QCOMPARE(s.mode(), QString("edit"));
    // The edited row is still V002 in the table. The new key equals it apart from case, so the
    // check has to leave the row's own old key out of the comparison.
    typeInto(s.field("pro_no"), "v002");
    c.t.dialogs.clear();
    s.click("btnSave");
    QCOMPARE(c.shown(), QStringList{});
    QCOMPARE(c.folder.scalar("SELECT pro_name FROM card WHERE pro_no = 'v002'").toString(), QString("บัตรผู้มาติดต่อ 2"));
}

void TestCards::failedSaveIsReported()
{
    Cards c;
    Screen s(c.ctx());
    QVERIFY(s.open());
    s.click("btnEdit");
    typeInto(s.field("pro_name"), "ใหม่");
    // The failure is armed for UPDATE on the card table after the edit has begun, so the screen
    // opens normally and the save is the step that fails.
    QVERIFY(failWrites(c.folder.db(), "card_locked", "UPDATE", "card", "locked"));
    s.click("btnSave");
    QCOMPARE(c.shown(), QStringList{"info: ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ "});
    QCOMPARE(s.mode(), QString("edit"));
    // The typed name must survive the failure, so that the user can try again without entering it
    // a second time.
    QCOMPARE(s.field("pro_name")->text(), QString("ใหม่"));
}

void TestCards::cardWithoutBarcodeIsSavedWithAWarning()
{
    Cards c;
    Screen s(c.ctx());
    QVERIFY(s.open());
    s.click("btnAdd");
    typeInto(s.field("pro_no"), "บัตร9");
    pressEnter(s.field("pro_no"));
    typeInto(s.field("pro_name"), "บัตรเขียนมือ");
    s.click("btnSave");
    QCOMPARE(c.shown(), QStringList{"info: " + TRef_Card_Sql::cannotPrintBarcodeMessage("บัตร9")});
    QCOMPARE(c.folder.scalar("SELECT pro_name FROM card WHERE pro_no = 'บัตร9'").toString(), QString("บัตรเขียนมือ"));
    QCOMPARE(s.mode(), QString("normal"));
    // A number Code 128 holds saves without a word.
    c.t.dialogs.clear();
    s.click("btnEdit");
    typeInto(s.field("pro_name"), "แก้ไข");
    // Sets the key through the pattern and not by typing. The old key stays บัตร9, so the save
    // renames that row to V009 and does not add a second one.
    s.w->pattern().setValue("pro_no", "V009");
    s.click("btnSave");
    QVERIFY(c.shown().isEmpty());
    QCOMPARE(c.folder.scalar("SELECT count(*) FROM card WHERE pro_no = 'V009'").toInt(), 1);
}

void TestCards::visitorCardPrint()
{
    Cards c;
    QTemporaryDir dir;
    ScreenTable table;
    addRegistryScreens(table);
    std::unique_ptr<QWidget> w(table.value("mprint_card").create(c.ctx()));
    // The cast is unchecked: it holds only as long as the mprint_card entry creates a
    // TRef_Card_Sql. The unique_ptr above keeps ownership, and this pointer merely gives access to
    // the pattern.
    auto* screen = static_cast<TRef_Card_Sql*>(w.get());
    QVERIFY(showActive(screen));
    // A card number of one character still gives a valid symbol.
    QTest::mouseClick(button(screen, "btnPrint"), Qt::LeftButton);
    QCOMPARE(c.t.desktop.previews.size(), 1);
    QCOMPARE(PdfText::barcodes(previewPdf(c.t.desktop, dir, "card7")), QStringList{"CODE-128:7"});
    screen->pattern().showKey("V002");
    QTest::mouseClick(button(screen, "btnPrint"), Qt::LeftButton);
    const QString pdf = previewPdf(c.t.desktop, dir, "cardV002");
    QCOMPARE(PdfText::barcodes(pdf), QStringList{"CODE-128:V002"});
    // The office lines come from the session set up in Cards, while V002 comes from the row. The
    // card name is looked for without its trailing number.
    for (const char* text : {"บัตรผู้มาติดต่อ", "VISITOR", "V002", "หมู่บ้านสวนสน", "99 ถนนพหลโยธิน", "โทร. 02-555-1234"})
        QVERIFY2(PdfText::contains(pdf, QString::fromUtf8(text)), text);
    QCOMPARE(screen->pattern().currentKey(), QString("V002"));
    QVERIFY(c.shown().isEmpty());
    // A number Code 128 cannot hold: the print's own message, the screen as it was.
    c.folder.exec("INSERT INTO card (pro_no, pro_name) VALUES ('บัตร1', 'ไทย')");
    screen->pattern().showKey("บัตร1");
    QTest::mouseClick(button(screen, "btnPrint"), Qt::LeftButton);
    // Still two previews, from the cards 7 and V002: the refused print must send nothing to the
    // desktop.
    QCOMPARE(c.t.desktop.previews.size(), 2);
    QCOMPARE(c.shown().size(), 1);
    QVERIFY2(c.shown().first().startsWith("error: "), qPrintable(c.shown().first()));
    QCOMPARE(screen->pattern().screenMode(), QString("normal"));
}

void TestCards::menuEntriesAndTheirHelpVideos()
{
    Cards c;
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkpath("help_korvane"));
    ScreenTable table;
    addRegistryScreens(table, work.path());
    QStringList names = table.keys();
    // Sorting makes the comparison independent of the order in which the table returns its keys.
    names.sort();
    QCOMPARE(names, (QStringList{"N3", "mprint_card", "mref_cust", "mref_public", "mref_sale", "mref_supply"}));
    const QList<QPair<QString, QString>> videos{{"mref_cust", "vl_ref_cust.mp4"},
                                                {"mref_public", "vl_ref_service.mp4"},
                                                {"mref_sale", "vl_ref_sale.mp4"},
                                                {"mref_supply", "vl_ref_supply.mp4"},
                                                {"mprint_card", "vl_print_card.mp4"}};
    for (const auto& [menu, video] : videos) {
        const QString path = QDir(work.path()).filePath("help_korvane/" + video);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An empty file is enough, because the click has to find the file and pass its path on;
        // the fake desktop records the path and plays nothing.
        f.close();
        std::unique_ptr<QWidget> w(table.value(menu).create(c.ctx()));
        QVERIFY(showActive(w.get()));
        QTest::mouseClick(child<QLabel>(w.get(), "helpPicture"), Qt::LeftButton);
        QCOMPARE(c.t.desktop.opened.last(), path);
    }
    QCOMPARE(c.t.desktop.opened.size(), 5);
    // The pickers that document screens open look for their videos in the same working folder.
    c.t.session.workingFolder = work.path();
    // One local object serves as both the QObject and the PartyReceiver that a picker is given. It
    // is declared before the pickers, so it outlives them.
    struct Receiver final : QObject, PartyReceiver {
        void takeResident(const Party&) override {}
        void takeSupplier(const Party&) override {}
    } receiver;
    for (const auto& [create, video] :
         {std::pair{&createResidentPicker, QString("vl_ref_cust.mp4")}, {&createSupplierPicker, "vl_ref_supply.mp4"}}) {
        std::unique_ptr<QWidget> w(create(c.ctx(), {&receiver, &receiver}));
        // The unique_ptr owns the picker. If closing also deleted it, the same widget would be
        // destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(showActive(w.get()));
        QTest::mouseClick(child<QLabel>(w.get(), "helpPicture"), Qt::LeftButton);
        QCOMPARE(c.t.desktop.opened.last(), QDir(work.path()).filePath("help_korvane/" + video));
    }
    QVERIFY(c.shown().isEmpty());
}

KORVANE_TEST_CLASS(TestCards)
#include "tst_Cards.moc"
