/*
 * Drives the product register screen with real clicks and keystrokes, then checks three things:
 * what the screen shows, which messages it raised and what the product table holds afterwards.
 * Each test builds a fresh database fixture first and a screen on top of it, so the tests share no
 * data and the screen is destroyed before the database it works on. The screen must be opened
 * before anything is clicked, because many checks depend on keyboard focus. Messages pile up in
 * the fixture's dialog log, and tests compare that log as an exact list, so it is cleared wherever
 * earlier messages would get in the way.
 */
#include "RegistryTestSupport.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "registry/PictureFiles.h"
#include "registry/ServiceStore.h"
#include "registry/TRef_Part_Sql.h"

#include <QComboBox>
#include <QImage>
#include <QSqlQuery>

namespace {

// Three products with different roles: "01" is the reserved common fee, "02" keeps stock and
// starts with a total of 10, and "03" keeps no stock.
struct Products : RegistryFixture {
    Products()
    {
        // The base fixture already holds "01", so it is updated here and not inserted.
        folder.exec("UPDATE product SET pro_sprice = 20, tax_rate = 0 WHERE pro_no = '01'");
        // The five selling prices of "02" all differ (450 down to 410), so a test that reads the
        // wrong price level fails instead of matching by chance.
        folder.exec("INSERT INTO product (pro_no, pro_name, pro_unit, pro_group, tax_rate, cut_stock, pro_bprice, "
                    "pro_sprice, pro_sp2, pro_sp3, pro_sp4, pro_sp5, pro_rorder, warn_term, pro_total) VALUES "
                    "('02', 'รีโมทประตู', 'อัน', 'G1', 7, '1', 300, 450, 440, 430, 420, 410, 5, '1 ป.', 10), "
                    "('03', 'ค่าน้ำ', 'หน่วย', '', 7, '0', 0, 18, 18, 18, 18, 18, 0, '', 0)");
        folder.exec("UPDATE scale SET scale1 = 1, scale2 = 10, scale3 = 50, scale4 = 100, scale5 = 500");
    }
};

// Wraps one product screen and finds its widgets by object name, so renaming a widget in the
// screen breaks these tests when they run, not when they compile.
struct Screen {
    std::unique_ptr<TRef_Part_Sql> w;
    explicit Screen(AppContext& ctx) : w(std::make_unique<TRef_Part_Sql>(ctx)) {}
    bool open() { return showActive(w.get()); }
    void click(const char* name) { QTest::mouseClick(button(w.get(), name), Qt::LeftButton); }
    QLineEdit* field(const char* name) { return line(w.get(), name); }
    QLabel* label(const char* name) { return child<QLabel>(w.get(), name); }
    // Moves by code without going through any button, and reports nothing if the code is missing;
    // callers check the fields afterwards.
    void go(const QString& code) { w->pattern().showKey(code); }
    QString mode() { return w->pattern().screenMode(); }
};

} // namespace

// Qt Test runs the private slots as separate tests, except the one ending in _data, which supplies
// the rows for the slot of the same name.
class TestServices final : public QObject {
    Q_OBJECT
private slots:
    void taxRateMustBeExactlyZeroOrSeven_data();
    void taxRateMustBeExactlyZeroOrSeven();
    void stockOnHand();
    void commonFeeIsLockedAndUndeletable();
    void pictureOrPlaceholder();
    void addDefaultsCopiesAndPriceLevels();
    void failedSaveIsReported();
    void typingAfterEnterReplacesTheField();
    void priceFieldsTakeNumbersInTheirMask();
    void pictureIsChosenConvertedAndCopied();
};

void TestServices::taxRateMustBeExactlyZeroOrSeven_data()
{
    // The column names and types must match the QFETCH lines in the test, which look them up by
    // name at run time.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("saved");
    QTest::newRow("7") << "7" << true;
    QTest::newRow("0") << "0" << true;
    // Lines take the rate as the product carries it; only the two texts the office uses are accepted.
    QTest::newRow("7.0") << "7.0" << false;
    QTest::newRow("blank 7") << " 7" << false;
    // As numbers, "07" and "7.0" both equal 7, so a check that parsed the text before comparing
    // would wrongly let them through.
    QTest::newRow("07") << "07" << false;
    QTest::newRow("10") << "10" << false;
    QTest::newRow("empty") << "" << false;
}

void TestServices::taxRateMustBeExactlyZeroOrSeven()
{
    QFETCH(QString, rate);
    QFETCH(bool, saved);
    Products p;
    Screen s(p.ctx());
    QVERIFY(s.open());
    s.go("02");
    s.click("btnEdit");
    QCOMPARE(s.field("tax_rate")->text(), QString("7")); // a stored 7.0 shows as "7"
    // As it stands in the field: typing takes no point or blank, and shows "07" as "7" when left.
    s.field("tax_rate")->setText(rate);
    s.click("btnSave");
    if (saved) {
        QVERIFY(p.shown().isEmpty());
        QCOMPARE(s.mode(), QString("normal"));
        QCOMPARE(p.folder.scalar("SELECT tax_rate FROM product WHERE pro_no = '02'").toDouble(), rate.toDouble());
    } else {
        // A refused rate leaves the user where the mistake is: one message, still in edit mode,
        // with the cursor in the rate field.
        QCOMPARE(p.shown(), QStringList{"info: อัตราภาษีผิด..."});
        QCOMPARE(s.mode(), QString("edit"));
        QCOMPARE(QApplication::focusWidget(), s.field("tax_rate"));
        // The fixture stored 7, so finding 7.0 here shows that the refused text never reached the
        // table.
        QCOMPARE(p.folder.scalar("SELECT tax_rate FROM product WHERE pro_no = '02'").toDouble(), 7.0);
    }
}

void TestServices::stockOnHand()
{
    Products p;
    // Purchases count only when stk_post is 2.00, so the 5 is added and the 100 is ignored.
    p.folder.exec("INSERT INTO order1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('BUYM300001', '02', 5, 2.00), "
                  "('BUYM300001', '02', 100, 1.00)");
    // Sales count when stk_post is 1.00: the 3 is taken off, the 40 marked 0 is ignored and the 9
    // belongs to another product. On hand is therefore 10 + 5 - 3 = 12.
    p.folder.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('RCPT100001', '02', 3, 1.00), "
                  "('RCPT100001', '02', 40, 0), ('RCPT100001', '03', 9, 1.00)");
    ServiceStore store(p.folder.db());
    QCOMPARE(store.stockOnHand("02").value_or(-1), 12.0);
    // A known product without movements gives 0, while an unknown code gives no value at all. The
    // -1 fallback keeps the two apart, since it could match neither expected figure.
    QCOMPARE(store.stockOnHand("01").value_or(-1), 0.0);
    QVERIFY(!store.stockOnHand("nope"));

    Screen s(p.ctx());
    QVERIFY(s.open());
    QVERIFY(s.label("stock")->isHidden()); // "01" keeps no stock
    s.go("02");
    QVERIFY(s.label("stock")->isVisible());
    QCOMPARE(s.label("stock")->text(), QString("12"));
    s.go("03");
    QVERIFY(s.label("stock")->isHidden());
    // The price-level thresholds above the selling prices.
    QCOMPARE(s.label("scale1")->text(), QString("x 1"));
    QCOMPARE(s.label("scale5")->text(), QString("x 500"));
}

void TestServices::commonFeeIsLockedAndUndeletable()
{
    Products p;
    Screen s(p.ctx());
    QVERIFY(s.open());
    // The screen opens on "01", so the edit below acts on the reserved code without moving first.
    QCOMPARE(s.w->pattern().currentKey(), QString("01"));
    s.click("btnEdit");
    // The message is a notice, not a refusal: edit mode still opens, and only the code field is
    // locked while the name stays editable.
    QCOMPARE(p.shown(), QStringList{"info: รหัส 01 สงวนไว้สำหรับค่าบริการส่วนกลาง ห้ามแก้ไข ..."});
    QVERIFY(s.field("pro_no")->isReadOnly());
    QVERIFY(s.field("pro_no")->styleSheet().contains("red"));
    QVERIFY(!s.field("pro_name")->isReadOnly());
    typeInto(s.field("pro_name"), "ค่าส่วนกลาง ใหม่");
    s.click("btnSave");
    QCOMPARE(s.mode(), QString("normal"));
    QCOMPARE(p.folder.scalar("SELECT pro_name FROM product WHERE pro_no = '01'").toString(), QString("ค่าส่วนกลาง ใหม่"));
    // The red marking belongs to the edit alone and must be gone once the save returns the screen
    // to normal mode.
    QVERIFY(s.field("pro_no")->styleSheet().isEmpty());
    // Another code is not locked.
    s.go("02");
    s.click("btnEdit");
    QVERIFY(!s.field("pro_no")->isReadOnly());
    s.click("btnCancel");
    // Nor can another product take the code.
    p.t.dialogs.clear();
    s.click("btnEdit");
    typeInto(s.field("pro_no"), "01");
    s.click("btnSave");
    QCOMPARE(p.shown(), QStringList{"info: รหัสข้อมูลซ้ำ ..."});
    s.click("btnCancel");
    QCOMPARE(s.w->pattern().currentKey(), QString("02")); // cancel returns to the remembered row

    // Deleting "01" is refused once the question is answered, as every registry's own refusals are.
    s.go("01");
    p.t.dialogs.clear();
    // The answer has to be waiting before the click, because the question is asked while the click
    // is being handled.
    p.t.dialogs.answerYes();
    s.click("btnDelete");
    QCOMPARE(p.shown(), (QStringList{"confirm: ต้องการลบข้อมูลนี้ ?", "info: รหัส 01 สงวนไว้สำหรับค่าสาธารณูปโภค ห้ามลบ ..."}));
    QCOMPARE(p.folder.scalar("SELECT count(*) FROM product WHERE pro_no = '01'").toInt(), 1);
    // Any other code after the question.
    s.go("03");
    p.t.dialogs.answerYes();
    s.click("btnDelete");
    QCOMPARE(p.folder.scalar("SELECT count(*) FROM product WHERE pro_no = '03'").toInt(), 0);
}

void TestServices::pictureOrPlaceholder()
{
    Products p;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::green);
    // The picture is found by name, as the product code plus ".jpg" in the picture folder. AppPath
    // already ends with a separator, so the folder name is appended directly.
    QVERIFY(img.save(p.t.session.AppPath + "picture/02.jpg", "JPEG"));
    Screen s(p.ctx());
    QVERIFY(s.open());
    QCOMPARE(s.label("pictureName")->text(), QString("ไม่พบรูป ..."));
    // The label carries the path of the file it shows, which tells the placeholder from a real
    // picture without comparing pixels.
    QCOMPARE(s.label("picture")->property("pictureFile").toString(),
             PictureFiles::placeholderPath(p.t.session.AppPath));
    QVERIFY(!s.label("picture")->pixmap().isNull());
    s.go("02");
    QCOMPARE(s.label("pictureName")->text(), QString("02.jpg"));
    QCOMPARE(s.label("picture")->property("pictureFile").toString(), p.t.session.AppPath + "picture/02.jpg");
    // A code that names another folder shows the placeholder, never that file.
    p.folder.exec("INSERT INTO product (pro_no, pro_name, cut_stock, tax_rate) VALUES ('../pict_help', 'x', '0', 7)");
    // Joined to the picture folder, this code would lead one level up, out of that folder.
    s.go("../pict_help");
    QCOMPARE(s.label("pictureName")->text(), QString("ไม่พบรูป ..."));
    QCOMPARE(s.label("picture")->property("pictureFile").toString(),
             PictureFiles::placeholderPath(p.t.session.AppPath));
    QVERIFY(p.shown().isEmpty());
}

void TestServices::addDefaultsCopiesAndPriceLevels()
{
    Products p;
    Screen s(p.ctx());
    QVERIFY(s.open());
    // Starting from "02" puts a warranty term in the box, so the check after Add can show that the
    // term is carried over while the other fields are reset.
    s.go("02");
    auto* warranty = child<QComboBox>(s.w.get(), "warn_term");
    QCOMPARE(warranty->currentText(), QString("1 ป."));
    QCOMPARE(child<QLabel>(s.w.get(), "reorderUnit")->text(), QString("อัน"));
    s.click("btnAdd");
    QCOMPARE(s.field("tax_rate")->text(), QString("7"));
    QCOMPARE(s.field("cut_stock")->text(), QString("1"));
    for (const char* c : {"pro_bprice", "pro_sprice", "pro_sp2", "pro_sp3", "pro_sp4", "pro_sp5", "pro_rorder"})
        QCOMPARE(s.field(c)->text(), QString("0"));
    QCOMPARE(s.field("pro_name")->text(), QString());
    QCOMPARE(warranty->currentText(), QString("1 ป.")); // kept
    QVERIFY(s.label("stock")->isHidden());
    typeInto(s.field("pro_no"), "04");
    pressEnter(s.field("pro_no"));
    typeInto(s.field("pro_unit"), "ชิ้น");
    QCOMPARE(child<QLabel>(s.w.get(), "reorderUnit")->text(), QString("ชิ้น"));
    // Enter in the first selling price copies it to the other levels and moves to level 2.
    typeInto(s.field("pro_sprice"), "99.5");
    // The copy happens on Enter and only fills in a starting value: level 3 is overtyped with 90
    // below, and the saved row reads 99.5, 99.5, 90.0.
    pressEnter(s.field("pro_sprice"));
    QCOMPARE(QApplication::focusWidget(), s.field("pro_sp2"));
    for (const char* c : {"pro_sp2", "pro_sp3", "pro_sp4", "pro_sp5"})
        QCOMPARE(s.field(c)->text(), QString("99.5"));
    typeInto(s.field("pro_sp3"), "90");
    s.click("btnSave");
    QCOMPARE(s.mode(), QString("normal"));
    QCOMPARE(rowText(p.folder, "SELECT pro_sprice, pro_sp2, pro_sp3, warn_term, "
                               "cut_stock, tax_rate FROM product WHERE pro_no = '04'"),
             QString("99.5|99.5|90.0|1 ป.|1|7.0"));

    // A stored warranty term outside the list is kept as it is.
    p.folder.exec("UPDATE product SET warn_term = '15 ว.' WHERE pro_no = '03'");
    s.go("03");
    QCOMPARE(warranty->currentText(), QString("15 ว."));
    // Saving without touching anything is the risky case: a box limited to its own list would
    // write back a different term.
    s.click("btnEdit");
    s.click("btnSave");
    QCOMPARE(p.folder.scalar("SELECT warn_term FROM product WHERE pro_no = '03'").toString(), QString("15 ว."));
    s.go("04");

    // In edit mode the first price is not copied.
    s.click("btnEdit");
    typeInto(s.field("pro_sprice"), "1");
    // Level 2 still holds 99.5 after 1 is entered in level 1, so prices already agreed for an
    // existing product are not overwritten.
    pressEnter(s.field("pro_sprice"));
    QCOMPARE(s.field("pro_sp2")->text(), QString("99.5"));
    s.click("btnCancel");

    // Add a copy: the listed fields of the current row; the code must then change.
    s.go("02");
    s.click("btnAddCopy");
    QCOMPARE(s.mode(), QString("add"));
    QCOMPARE(s.field("pro_no")->text(), QString("02"));
    QCOMPARE(s.field("pro_name")->text(), QString("รีโมทประตู"));
    QCOMPARE(s.field("pro_sp5")->text(), QString("410"));
    QCOMPARE(s.field("pro_rorder")->text(), QString("5"));
    QCOMPARE(QApplication::focusWidget(), s.field("pro_no"));
    // Enter in the code field looks for a duplicate at once, so the user learns of it before
    // filling in the rest.
    pressEnter(s.field("pro_no"));
    QCOMPARE(p.shown(), QStringList{"info: รหัสข้อมูลซ้ำ ..."});
    typeInto(s.field("pro_no"), "02B");
    pressEnter(s.field("pro_no"));
    s.click("btnSave");
    QCOMPARE(rowText(p.folder, "SELECT pro_name, pro_sp5, pro_group FROM product WHERE pro_no = '02B'"),
             QString("รีโมทประตู|410.0|G1"));
}

void TestServices::failedSaveIsReported()
{
    Products p;
    Screen s(p.ctx());
    QVERIFY(s.open());
    s.go("02");
    s.click("btnEdit");
    // A text no typing could give (typing takes no letters): the save names the field.
    s.field("pro_bprice")->setText("สามร้อย");
    s.click("btnSave");
    QCOMPARE(p.shown(), QStringList{"info: ราคาซื้อ ต้องเป็นตัวเลข ..."});
    QCOMPARE(QApplication::focusWidget(), s.field("pro_bprice"));
    QCOMPARE(s.mode(), QString("edit"));
    QCOMPARE(s.field("pro_bprice")->text(), QString("สามร้อย"));
    // An empty code after a valid tax rate.
    s.click("btnCancel");
    s.click("btnAdd");
    p.t.dialogs.clear();
    // Add has already filled in a rate of 7, so the save gets past the rate check and stops at the
    // missing code.
    s.click("btnSave");
    QCOMPARE(p.shown(), QStringList{"info: ข้อมูลไม่ครบ ...."});
}

void TestServices::typingAfterEnterReplacesTheField()
{
    // Enter selects the next field's text: typed digits replace a default "0" or "7", never join it.
    Products p;
    Screen s(p.ctx());
    QVERIFY(s.open());
    s.click("btnAdd");
    typeInto(s.field("pro_no"), "05");
    pressEnter(s.field("pro_no"));
    QCOMPARE(QApplication::focusWidget(), s.field("pro_name"));
    QTest::keyClicks(s.field("pro_name"), "Water");
    for (const char* c : {"pro_name", "pro_unit", "pro_group"})
        pressEnter(s.field(c));
    QCOMPARE(QApplication::focusWidget(), s.field("tax_rate"));
    // Keys are sent without clearing the field first. If Enter had not selected the default "7",
    // the result would be "70" or "07" instead of "0".
    QTest::keyClicks(s.field("tax_rate"), "0");
    pressEnter(s.field("tax_rate"));
    QTest::keyClicks(s.field("cut_stock"), "0");
    pressEnter(s.field("cut_stock"));
    QCOMPARE(QApplication::focusWidget(), s.field("pro_bprice"));
    QTest::keyClicks(s.field("pro_bprice"), "5");
    pressEnter(s.field("pro_bprice"));
    QTest::keyClicks(s.field("pro_sprice"), "12");
    // The last price is saved without Enter or Tab, so the click alone must be enough to take in
    // what was typed.
    s.click("btnSave");
    QCOMPARE(p.shown(), QStringList());
    QCOMPARE(rowText(p.folder, "SELECT pro_name, tax_rate, cut_stock, pro_bprice, "
                               "pro_sprice FROM product WHERE pro_no = '05'"),
             QString("Water|0.0|0|5.0|12.0"));
}

void TestServices::priceFieldsTakeNumbersInTheirMask()
{
    Products p;
    Screen s(p.ctx());
    QVERIFY(s.open());
    s.go("02");
    s.click("btnEdit");
    QLineEdit* price = s.field("pro_sprice");
    QVERIFY(price->alignment() & Qt::AlignRight);
    price->setFocus(Qt::TabFocusReason);
    price->clear();
    // The letters and the blank are dropped as they are typed, leaving "20"; the two decimals are
    // added only when the field is left.
    QTest::keyClicks(price, "2o0 THB");
    QCOMPARE(price->text(), QString("20"));
    QTest::keyClick(price, Qt::Key_Tab);
    QCOMPARE(price->text(), QString("20.00"));
    // A value that is no number is named at save, and the cursor is put there; nothing is written.
    s.field("pro_sp3")->setText("-");
    s.click("btnSave");
    QCOMPARE(p.shown(), QStringList{"info: ราคาขาย 3 ต้องเป็นตัวเลข ..."});
    QCOMPARE(QApplication::focusWidget(), s.field("pro_sp3"));
    QCOMPARE(s.mode(), QString("edit"));
    // The selling price was valid, yet it still reads 450: one bad field holds back the whole row,
    // not just its own column.
    QCOMPARE(p.folder.scalar("SELECT pro_sprice FROM product WHERE pro_no = '02'").toDouble(), 450.0);
    typeInto(s.field("pro_sp3"), "430.5");
    s.click("btnSave");
    QCOMPARE(s.mode(), QString("normal"));
    QCOMPARE(rowText(p.folder, "SELECT pro_sprice, pro_sp3 FROM product WHERE pro_no = '02'"), QString("20.0|430.5"));
}

void TestServices::pictureIsChosenConvertedAndCopied()
{
    Products p;
    QTemporaryDir outside;
    const QString png = writePng(outside.filePath("remote.png"));
    QVERIFY(!png.isEmpty());
    Screen s(p.ctx());
    QVERIFY(s.open());
    s.go("02");
    const QString target = p.t.session.AppPath + "picture/02.jpg";
    // Makes sure the file is absent first, so that finding it later proves this click created it.
    QVERIFY(!QFileInfo::exists(target));
    p.t.dialogs.answerOpenFile(png);
    s.click("btnPicture");
    // Looks at the content and not the extension, since a PNG merely copied under a .jpg name
    // would otherwise pass.
    QCOMPARE(contentFormat(target), QByteArray("jpeg"));
    QCOMPARE(QImage(target).size(), QSize(40, 20));
    QCOMPARE(s.label("pictureName")->text(), QString("02.jpg"));
    QCOMPARE(s.label("picture")->property("pictureFile").toString(), target);
    QCOMPARE(p.t.dialogs.texts().size(), 1); // the box alone, no message

    // A broken file: a Thai message, and the picture there stays as it was.
    const QByteArray before = fileBytes(target);
    QFile broken(outside.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Thirty bytes keep the PNG signature and the size fields but no image data, so the file looks
    // like a PNG yet cannot be decoded.
    broken.write(fileBytes(png).left(30));
    broken.close();
    p.t.dialogs.answerOpenFile(broken.fileName());
    s.click("btnPicture");
    QCOMPARE(p.t.dialogs.texts().last(),
             "แฟ้ม " + QDir::toNativeSeparators(broken.fileName()) + " ไม่ใช่รูปภาพที่อ่านได้ รูปเดิมยังใช้อยู่ ...");
    // Comparing every byte shows that the old picture was not emptied or rewritten before the new
    // one turned out to be unreadable.
    QCOMPARE(fileBytes(target), before);
    QCOMPARE(s.label("picture")->property("pictureFile").toString(), target);

    // Only for a user who may change the register.
    p.t.session.UserLevel = 4;
    p.t.dialogs.clear();
    s.click("btnPicture");
    // The level changed while the screen was open, so the right is checked at the click. The
    // refusal is the only entry, which means the file box never appeared.
    QCOMPARE(p.t.dialogs.texts(), QStringList{Rights::refusedMessage()});
}

KORVANE_TEST_CLASS(TestServices)
#include "tst_Services.moc"
