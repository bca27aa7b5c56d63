/*
 * Exercises the resident registry against a seeded database: houses, their vehicles and gate
 * cards, accumulated shares, pictures, and the picker that hands a house over to a document
 * screen. Most tests build an Estate, open a Screen on its context, act through real clicks and
 * key presses, and then check both what the user sees and what the tables hold. Dialogs never
 * block: a test queues the answer before the click that needs it and reads the recorded messages
 * afterwards. Those messages add up over a test, so a test clears them before it checks a later
 * step on its own.
 */
#include "EngineTest.h"
#include "RegistryTestSupport.h"
#include "SecondWriter.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "registry/PictureFiles.h"
#include "registry/RegistryScreens.h"
#include "registry/ResidentStore.h"
#include "registry/TRef_Cust_Sql.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// A document screen as the registry sees it: it only takes what is handed over.
class FakeReceiver final : public QObject, public PartyReceiver {
public:
    // Each delivery is appended rather than replacing the last, so a test can tell no delivery,
    // one and two apart by the size of the list.
    void takeResident(const Party& party) override { residents << party; }
    void takeSupplier(const Party& party) override { suppliers << party; }
    QList<Party> residents;
    QList<Party> suppliers;
};

// A fresh database with three houses and two vehicles, built anew by each test that needs it. The
// tests rely on these exact rows, so a house or card added here shifts the expected next card
// number, row counts and last house.
struct Estate : RegistryFixture {
    Estate()
    {
        // The doubled quote is SQL escaping: the stored house number is 12'A. In key order the
        // houses are 10/1, 10/2, 12'A, so a screen opens on 10/1. 12'A is the one house without a
        // vehicle, and 10/2 has its optional columns empty.
        folder.exec("INSERT INTO customer (cust_no, house_no, cust_name, cust_add1, cust_add2, cust_add4, cust_zip, "
                    "cust_tel, cust_fax, cust_cre, cust_disc, cust_group, cust_land, cust_rem, cust_card, cust_birth) "
                    "VALUES ('C1', '10/1', 'สมชาย ใจดี', 'ซอย 1', 'ต.บางพูด', 'นนทบุรี', '11120', '081', '', 'สด', 5, "
                    "'A', 60, '', '3100', '01/02/2520'), "
                    "('C2', '10/2', 'สมหญิง รักดี', 'ซอย 1', '', '', '', '', '', 'สด', 0, '', 55, '', '', ''), "
                    "('C3', '12''A', 'แดง ขยัน', 'ซอย 2', '', '', '', '', '', '30 ว.', 0, '', 40, '', '', '')");
        // The highest card, 000012, belongs to the second house, which makes 000013 the next
        // number for the whole estate. One end date is set and the other is NULL so that both ways
        // of showing it can be checked.
        folder.exec("INSERT INTO vehicle (card_no, car_no, car_type, house_no, brand, model, color, status, date_end) "
                    "VALUES ('000007', 'กข 1234', '1', '10/1', 'TOYOTA', 'VIOS', 'ขาว', '1', '2024-03-31'), "
                    "('000012', 'คง 99', '2', '10/2', 'HONDA', 'WAVE', 'แดง', '1', NULL)");
    }
    // A document of the house with one line.
    void line(const QString& invNo, const QString& house, const QString& proNo, double qty)
    {
        QSqlQuery q(folder.db());
        // The conflict clause lets several calls add lines to one document: the second call with
        // the same number leaves the header alone and only adds its line.
        q.prepare(
            "INSERT INTO invoice (inv_no, house_no, inv_date) VALUES (?, ?, '05/03/2567') ON CONFLICT DO NOTHING");
        q.addBindValue(invNo);
        q.addBindValue(house);
        // QVERIFY returns from this helper only. The calling test is marked as failed but runs on,
        // so later failures in it may merely follow from this one.
        QVERIFY(q.exec());
        q.prepare("INSERT INTO invoice1 (inv_no, pro_no, pro_qty, stk_post) VALUES (?, ?, ?, 1.00)");
        q.addBindValue(invNo);
        q.addBindValue(proNo);
        q.addBindValue(qty);
        QVERIFY(q.exec());
    }
};

// Owns one registry screen and finds its widgets by object name. The tests declare it after the
// Estate, so it is destroyed before the fixture whose context it was built with.
struct Screen {
    std::unique_ptr<TRef_Cust_Sql> w;
    explicit Screen(AppContext& ctx) : w(std::make_unique<TRef_Cust_Sql>(ctx)) {}
    bool open() { return showActive(w.get()); }
    void click(const char* name) { QTest::mouseClick(button(w.get(), name), Qt::LeftButton); }
    QLineEdit* field(const char* name) { return line(w.get(), name); }
    // The lookup starts at the vehicle panel instead of the whole screen, so a field of the same
    // name elsewhere cannot be picked up by mistake.
    QLineEdit* vehicleField(const char* name) { return child<QLineEdit>(w->findChild<QWidget*>("vehiclePanel"), name); }
    QTableView* grid() { return child<QTableView>(w.get(), "vehicleGrid"); }
    QString shares() { return child<QLabel>(w.get(), "shares")->text(); }
    // Reads the file name the screen keeps on the label, not the pixels. An empty result means
    // that no picture file is shown, not even the placeholder.
    QString picture() { return child<QLabel>(w.get(), "picture")->property("pictureFile").toString(); }
    // Goes straight to the house with this key, without passing through the search.
    void go(const QString& house) { w->pattern().showKey(house); }
};

} // namespace

// Qt Test runs the private slots one by one in the order declared. Those that touch the database
// build their own Estate, so none depends on what an earlier one left behind. pictureNames_data
// supplies the rows for pictureNames and is not a test itself.
class TestResidents final : public QObject {
    Q_OBJECT
private slots:
    void nextCardAcrossHouses();
    void editedVehicleKeepsItsCard();
    void vehicleNeedsAPayment();
    void twoWorkstationsNeverIssueOneCard();
    void vehicleListModel();
    void sharesOfAHouseWithAnApostrophe();
    void houseChecksAndDefaults();
    void houseWithVehiclesIsNotDeleted();
    void changedHouseNumberLeavesItsVehicles();
    void pictureOfTheHouse();
    void pictureNames_data();
    void pictureNames();
    void pickerHandsTheHouseOver();
    void cancelledPickAndMenuUse();
    void pickOneOfTwoHousesOfAnOwner();
    void residentGateCard();
    void housePictureIsChosen();
};

void TestResidents::nextCardAcrossHouses()
{
    Estate e;
    // The house needs a payment line, otherwise the add button answers with a message and the
    // panel stays shut, as vehicleNeedsAPayment shows.
    e.line("RCPT100001", "12'A", "01", 1);
    ResidentStore store(e.folder.db());
    // The number follows the highest card of the whole estate, not of one house: 000012 at 10/2
    // gives 000013, although the vehicle added below goes to 12'A.
    QCOMPARE(store.nextCardNumber().value_or(QString()), QString("000013"));

    Screen s(e.ctx());
    QVERIFY(s.open());
    s.go("12'A");
    s.click("vehicleAdd");
    QVERIFY(s.w->findChild<QWidget*>("vehiclePanel")->isVisible());
    QCOMPARE(QApplication::focusWidget(), s.vehicleField("car_no"));
    // Enter walks plate, brand, model, colour, type, then save.
    typeInto(s.vehicleField("car_no"), "ฮฮ 5555");
    pressEnter(s.vehicleField("car_no"));
    QCOMPARE(QApplication::focusWidget(), s.vehicleField("brand"));
    typeInto(s.vehicleField("brand"), "ISUZU");
    pressEnter(s.vehicleField("brand"));
    // Model and colour are passed with Enter alone, so the vehicle is saved with both left empty.
    pressEnter(s.vehicleField("model"));
    pressEnter(s.vehicleField("color"));
    typeInto(s.vehicleField("car_type"), "1");
    pressEnter(s.vehicleField("car_type"));
    QCOMPARE(QApplication::focusWidget(), button(s.w.get(), "vehicleSave"));
    pressEnter(button(s.w.get(), "vehicleSave")); // and Enter there saves
    QCOMPARE(e.shown(), QStringList{"info: 000013"});
    QCOMPARE(rowText(e.folder, "SELECT house_no, car_no, brand, status FROM vehicle "
                               "WHERE card_no = '000013'"),
             QString("12'A|ฮฮ 5555|ISUZU|"));
    // Asked in SQL so that only a real NULL passes; an empty string in the column would fail here.
    QVERIFY(e.folder.scalar("SELECT date_end IS NULL FROM vehicle WHERE card_no = '000013'").toBool());
    QVERIFY(s.w->findChild<QWidget*>("vehiclePanel")->isHidden());
    QCOMPARE(s.grid()->model()->rowCount(), 1);
    QCOMPARE(s.grid()->currentIndex().data().toString(), QString("000013"));

    // The store is created while vehicles still exist and asked after they are gone. The number is
    // therefore read from the table at each call, and an empty table starts the count at 000001.
    ResidentStore empty(e.folder.db());
    e.folder.exec("DELETE FROM vehicle");
    QCOMPARE(empty.nextCardNumber().value_or(QString()), QString("000001"));
}

void TestResidents::editedVehicleKeepsItsCard()
{
    Estate e;
    // A gate movement refers to its vehicle by card number. If an edit issued a new card, the join
    // further down would find no row.
    e.folder.exec("INSERT INTO in_out (card_no, car_no, house_no, fg_in_out, card_type, status) "
                  "VALUES ('000007', 'กข 1234', '10/1', '2', '1', '1')");
    Screen s(e.ctx());
    QVERIFY(s.open());
    QCOMPARE(s.grid()->currentIndex().data().toString(), QString("000007"));
    s.click("vehicleEdit");
    QCOMPARE(s.w->vehicleMode(), TRef_Cust_Sql::VehicleMode::Edit);
    QCOMPARE(s.vehicleField("car_no")->text(), QString("กข 1234"));
    QCOMPARE(s.vehicleField("color")->text(), QString("ขาว"));
    typeInto(s.vehicleField("color"), "ดำ");
    // Only Enter is pressed here and the plate is left as it is. The brand is then typed as bare
    // key clicks, because the check is that moving there selected TOYOTA; without the selection
    // the new letters would be added to the old ones.
    pressEnter(s.vehicleField("car_no"));
    QTest::keyClicks(s.vehicleField("brand"), "MAZDA"); // Enter selected the brand: typing replaces it
    QCOMPARE(s.vehicleField("brand")->text(), QString("MAZDA"));
    s.click("vehicleSave");
    QVERIFY(e.shown().isEmpty()); // no new number to announce
    // Still the two seeded vehicles: saving in edit mode changes the row instead of inserting
    // another.
    QCOMPARE(e.folder.scalar("SELECT count(*) FROM vehicle").toInt(), 2);
    // Only the colour was changed and saved with the brand. Status, house and end date must come
    // through the save untouched, including the date in its stored form.
    QCOMPARE(rowText(e.folder, "SELECT color, status, house_no, date_end FROM vehicle "
                               "WHERE card_no = '000007'"),
             QString("ดำ|1|10/1|2024-03-31"));
    // The card in the resident's hand and the gate history still belong to the vehicle.
    QCOMPARE(e.folder.scalar("SELECT count(*) FROM in_out i JOIN vehicle v ON v.card_no = i.card_no").toInt(), 1);

    // A vehicle deleted at another workstation while it was edited: the save says it failed.
    s.click("vehicleEdit");
    typeInto(s.vehicleField("color"), "เทา");
    // Renumbering the row stands in for deleting it: the save looks for 000007 and finds nothing.
    // The row itself survives, so its colour can still be read to prove that the typed value was
    // not written anywhere.
    e.folder.exec("UPDATE vehicle SET card_no = '000099' WHERE card_no = '000007'");
    s.click("vehicleSave");
    QCOMPARE(e.shown(), QStringList{"info: ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ "});
    // The panel stays open after the failed save, so the user does not lose what was typed.
    QVERIFY(s.w->findChild<QWidget*>("vehiclePanel")->isVisible());
    QCOMPARE(e.folder.scalar("SELECT color FROM vehicle WHERE card_no = '000099'").toString(), QString("ดำ"));
    s.click("vehicleCancel");
    // Gives the row its old number back, since the cancel and delete steps below work on card
    // 000007 again.
    e.folder.exec("UPDATE vehicle SET card_no = '000007' WHERE card_no = '000099'");
    e.t.dialogs.clear();

    // Cancel closes the panel without writing; delete asks first, then shows the last vehicle.
    s.click("vehicleEdit");
    typeInto(s.vehicleField("color"), "เขียว");
    s.click("vehicleCancel");
    QCOMPARE(e.folder.scalar("SELECT color FROM vehicle WHERE card_no = '000007'").toString(), QString("ดำ"));
    // The answer has to be in place before the click, because the question is asked and answered
    // while the click is being handled.
    e.t.dialogs.answerYes();
    s.click("vehicleDelete");
    QCOMPARE(e.shown(), QStringList{"confirm: ต้องการลบข้อมูลนี้ ?"});
    QCOMPARE(e.folder.scalar("SELECT count(*) FROM vehicle WHERE card_no = '000007'").toInt(), 0);
    QCOMPARE(s.grid()->model()->rowCount(), 0);
}

void TestResidents::vehicleNeedsAPayment()
{
    Estate e;
    Screen s(e.ctx());
    QVERIFY(s.open());
    s.go("10/2");
    s.click("vehicleAdd");
    QCOMPARE(e.shown(), QStringList{"info: ไม่พบข้อมูลการชำระค่าส่วนกลาง..."});
    QVERIFY(s.w->findChild<QWidget*>("vehiclePanel")->isHidden());
    QCOMPARE(s.w->vehicleMode(), TRef_Cust_Sql::VehicleMode::Normal);
    // Any line of any document of the house counts.
    e.line("RCPT100002", "10/2", "02", 1);
    e.t.dialogs.clear();
    s.click("vehicleAdd");
    QVERIFY(e.shown().isEmpty());
    QVERIFY(s.w->findChild<QWidget*>("vehiclePanel")->isVisible());
    // While a vehicle is typed the house cannot move away under it.
    QVERIFY(!button(s.w.get(), "navNext")->isEnabled());
    QVERIFY(!button(s.w.get(), "btnAdd")->isEnabled());
    s.click("vehicleCancel");
    QVERIFY(button(s.w.get(), "navNext")->isEnabled());
    // In house add or edit mode the vehicle buttons are not there.
    s.click("btnEdit");
    QVERIFY(!button(s.w.get(), "vehicleAdd")->isVisible());
    s.click("btnCancel");
    QVERIFY(button(s.w.get(), "vehicleAdd")->isVisible());
    // The rest needs sessions that can be cut off, so it runs only when the tests use a database
    // server.
    if (!testOnServer())
        return;
    // The payment check finds the server gone: said so, not taken for a house without payments.
    RefusedConnections refused(e.folder);
    QVERIFY(refused.isValid());
    // New connections are already refused at this point. The other way round, the screen could
    // reconnect between the two steps and its payment check would succeed.
    QVERIFY(e.folder.endOtherSessions());
    e.t.dialogs.clear();
    s.click("vehicleAdd");
    QCOMPARE(e.shown(), QStringList{QStringLiteral("info: ") + Connection::serverAwayMessage()});
    QVERIFY(refused.allow());
}

void TestResidents::twoWorkstationsNeverIssueOneCard()
{
    Estate e;
    ResidentStore first(e.folder.db());
    // A separate connection to the same database, as a second workstation would have. Two stores
    // on one connection would share a transaction and never wait for each other.
    Connection other(e.t.session.DatabaseFile);
    ResidentStore second(other.db());
    Vehicle v;
    v.houseNo = "10/1";
    v.carNo = "A";
    // The second workstation holds the write lock: the first waits, then fails cleanly rather than
    // issue the number the second is about to take.
    QSqlQuery lock(other.db());
    QVERIFY(beginWrite(other.db()));
    QVERIFY(lock.exec("INSERT INTO vehicle (card_no, house_no) VALUES ('000013', '10/2')"));
    // Shortens the wait for the lock so that the expected failure comes quickly.
    QVERIFY(setLockWait(e.folder.db(), 100));
    // An empty result is the failure. No number is returned, so the caller has none to print or
    // announce.
    QVERIFY(!first.addVehicle(v));
    QVERIFY(lock.exec("COMMIT"));
    // 000013 was committed by the other connection in the meantime. The retry reads the table
    // again and takes 000014, not the number it would have used on the first attempt.
    QCOMPARE(first.addVehicle(v).value_or(QString()), QString("000014"));
    v.carNo = "B";
    QCOMPARE(second.addVehicle(v).value_or(QString()), QString("000015"));
    // Two seeded cards plus 000013, 000014 and 000015 make five. A number issued twice would bring
    // the distinct count down.
    QCOMPARE(e.folder.scalar("SELECT count(DISTINCT card_no) FROM vehicle").toInt(), 5);
}

void TestResidents::vehicleListModel()
{
    Estate e;
    VehicleListModel model(e.folder.db());
    // Watches the model from here on and fails the test if its signals and row counts disagree,
    // above all when setHouse changes the contents.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.setHouse("10/1");
    QCOMPARE(model.rowCount(), 1);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"เลขที่บัตร", "เลขทะเบียน", "ประเภท", "บ้านเลขที่", "ยี่ห้อ", "รุ่น", "สี", "วันสิ้นสุด", "สถานะ"}));
    // The stored 2024-03-31 is shown as day, month and Buddhist year: 2024 + 543 = 2567.
    QCOMPARE(model.index(0, 7).data().toString(), QString("31/03/2567"));
    model.setHouse("10/2");
    QCOMPARE(model.index(0, 7).data().toString(), QString());
    // An empty house number means no house and gives an empty list, which is what the screen shows
    // while a new house is being added.
    model.setHouse("");
    QCOMPARE(model.rowCount(), 0);

    // More vehicles than a first fetch holds: all are read at once, and the open list holds no lock
    // that would stop another workstation's save.
    QSqlQuery q(e.folder.db());
    q.prepare("INSERT INTO vehicle (card_no, house_no) VALUES (?, '10/2')");
    for (int i = 0; i < 300; ++i) {
        // The positional values start again from the first after each exec, so the prepared
        // statement can be reused without clearing it.
        q.addBindValue(QString::number(100000 + i));
        QVERIFY(q.exec());
    }
    // (Without the tester: QSqlQueryModel itself fetches its second batch inside its reset.)
    VehicleListModel many(e.folder.db());
    many.setHouse("10/2");
    // The 300 rows added here plus the seeded 000012 make 301. QSqlQueryModel on its own would
    // report only its first batch until more rows are fetched.
    QCOMPARE(many.rowCount(), 301);
    QString error;
    // The commit is made while the list is still alive. A read left open by the model would block
    // it on a file database.
    QVERIFY2(commitFromSecondConnection(e.folder.databaseFile(), &error), qPrintable(error));
}

void TestResidents::sharesOfAHouseWithAnApostrophe()
{
    Estate e;
    // Only lines with product 888 count as shares. For this house 2.4 and 3.6 give 6; counting
    // product 01 as well would give 13, and counting the other house's line would add 50.
    e.line("RCPT100003", "12'A", "888", 2.4);
    e.line("RCPT100003", "12'A", "01", 7);
    e.line("RCPT100004", "12'A", "888", 3.6);
    e.line("RCPT100005", "10/1", "888", 50);
    Screen s(e.ctx());
    QVERIFY(s.open());
    QCOMPARE(s.shares(), QString("จำนวนหุ้นสะสม 50 หุ้น"));
    // Found by the search like any other house, and its own lines counted: 2 + 4.
    s.click("btnSearch");
    child<QRadioButton>(s.w.get(), "searchByKey")->click();
    // Part of the number is enough to find the house. The text ends in an apostrophe on purpose:
    // pasted unescaped into a statement it would end the string literal early.
    line(s.w.get(), "searchBox")->setText("12'");
    s.click("searchConfirm");
    QCOMPARE(s.w->pattern().currentKey(), QString("12'A"));
    QCOMPARE(s.field("cust_name")->text(), QString("แดง ขยัน"));
    QCOMPARE(s.shares(), QString("จำนวนหุ้นสะสม 6 หุ้น"));
    s.click("btnAdd");
    // A house being added has no documents yet, so the line is blank instead of keeping the total
    // of the house shown before.
    QCOMPARE(s.shares(), QString());
}

void TestResidents::houseChecksAndDefaults()
{
    Estate e;
    Screen s(e.ctx());
    QVERIFY(s.open());
    s.click("btnAdd");
    QCOMPARE(s.grid()->model()->rowCount(), 0);
    QCOMPARE(s.picture(), PictureFiles::placeholderPath(e.t.session.AppPath));
    typeInto(s.field("house_no"), "10/1");
    // Enter in the house number checks for a duplicate at once, long before the save. 10/1 is
    // taken and gives the message; 20/5 is free and lets the focus move on.
    pressEnter(s.field("house_no"));
    QCOMPARE(e.shown(), QStringList{"info: ข้อมูลซ้ำ ..."});
    typeInto(s.field("house_no"), "20/5");
    pressEnter(s.field("house_no"));
    QCOMPARE(QApplication::focusWidget(), s.field("cust_add1"));
    typeInto(s.field("cust_name"), "ใหม่ มาก");
    // The land size is what is still empty: once it holds any text, the next save gets past this
    // message. The focus nevertheless goes to the house number, not to the empty field.
    s.click("btnSave");
    QCOMPARE(e.shown().last(), QString("info: ข้อมูลไม่ครบ ... "));
    QCOMPARE(QApplication::focusWidget(), s.field("house_no"));
    typeInto(s.field("cust_land"), "ห้าสิบ");
    QCOMPARE(s.field("cust_land")->text(), QString()); // letters are refused as they are typed
    // setText bypasses the filter on typed keys, which puts letters into the field and lets the
    // save's own number check be reached.
    s.field("cust_land")->setText("ห้าสิบ");
    s.click("btnSave");
    QCOMPARE(e.shown().last(), QString("info: ขนาดพื้นที่ ต้องเป็นตัวเลข ..."));
    QCOMPARE(QApplication::focusWidget(), s.field("cust_land"));
    QCOMPARE(s.field("cust_land")->text(), QString("ห้าสิบ"));
    // A refused save leaves the screen in add mode with the bad text in place, so it can be
    // corrected and saved again, as happens next.
    QCOMPARE(s.w->pattern().screenMode(), QString("add"));
    typeInto(s.field("cust_land"), "52.5");
    child<QPlainTextEdit>(s.w.get(), "cust_rem")->setPlainText("บรรทัดหนึ่ง\nบรรทัดสอง");
    s.click("btnSave");
    QCOMPARE(s.w->pattern().screenMode(), QString("normal"));
    // Credit and discount were never typed, so these are the defaults of a new house: สด and 0.0.
    // The line break in the remark must survive the round trip.
    QCOMPARE(rowText(e.folder, "SELECT cust_cre, cust_disc, cust_land, cust_rem, "
                               "cust_add2 FROM customer WHERE house_no = '20/5'"),
             QString("สด|0.0|52.5|บรรทัดหนึ่ง\nบรรทัดสอง|"));

    // A stored credit code outside the list makes every save of the house fail with its message.
    e.folder.exec("UPDATE customer SET cust_cre = '' WHERE house_no = '10/2'");
    s.go("10/2");
    s.click("btnEdit");
    typeInto(s.field("cust_tel"), "02");
    e.t.dialogs.clear();
    s.click("btnSave");
    QCOMPARE(e.shown(), QStringList{"info: ข้อมูลเครดิตไม่ถูกต้อง"});
    QCOMPARE(e.folder.scalar("SELECT cust_tel FROM customer WHERE house_no = '10/2'").toString(), QString());
    // Cancel: its message and the last house.
    s.click("btnCancel");
    QCOMPARE(e.shown().last(), QString("info: ข้อมูล ถูกยกเลิก... "));
    // Cancel does not return to 10/2, where the edit began, but goes to the last house in key
    // order, now the 20/5 added above.
    QCOMPARE(s.w->pattern().currentKey(), QString("20/5"));
    // Carried columns are written back as they were.
    s.go("10/1");
    s.click("btnEdit");
    typeInto(s.field("cust_name"), "สมชาย ใจงาม");
    s.click("btnSave");
    // Only the name was typed. The other columns must keep their seeded values, because a save
    // that dropped them would silently empty the address, credit, discount or group.
    QCOMPARE(rowText(e.folder, "SELECT cust_name, cust_add2, cust_add4, cust_zip, cust_cre, cust_disc, cust_group "
                               "FROM customer WHERE house_no = '10/1'"),
             QString("สมชาย ใจงาม|ต.บางพูด|นนทบุรี|11120|สด|5.0|A"));
}

void TestResidents::houseWithVehiclesIsNotDeleted()
{
    Estate e;
    Screen s(e.ctx());
    QVERIFY(s.open());
    e.t.dialogs.answerYes();
    s.click("btnDelete");
    // The question comes first and the vehicle check follows the yes. Vehicle 000007 belongs to
    // 10/1, so the house stays.
    QCOMPARE(e.shown(), (QStringList{"confirm: ต้องการลบข้อมูลนี้ ?", "info: มีข้อมูลพาหนะอยู่ ต้องลบออกก่อน..."}));
    QCOMPARE(e.folder.scalar("SELECT count(*) FROM customer WHERE house_no = '10/1'").toInt(), 1);
    e.line("RCPT100006", "12'A", "01", 1);
    s.go("12'A");
    e.t.dialogs.answerYes();
    s.click("btnDelete");
    QCOMPARE(e.folder.scalar("SELECT count(*) FROM customer WHERE house_no = '12''A'").toInt(), 0);
    // Its documents stay.
    QCOMPARE(e.folder.scalar("SELECT count(*) FROM invoice WHERE house_no = '12''A'").toInt(), 1);
    // 12'A was the last house, so after its removal the screen lands on the last one left.
    QCOMPARE(s.w->pattern().currentKey(), QString("10/2"));
}

void TestResidents::changedHouseNumberLeavesItsVehicles()
{
    Estate e;
    Screen s(e.ctx());
    QVERIFY(s.open());
    QCOMPARE(s.grid()->model()->rowCount(), 1);
    s.click("btnEdit");
    typeInto(s.field("house_no"), "10/9");
    s.click("btnSave");
    QCOMPARE(s.w->pattern().currentKey(), QString("10/9"));
    // The list is read by house number. The vehicle row still says 10/1, so the renamed house 10/9
    // has none.
    QCOMPARE(s.grid()->model()->rowCount(), 0);
    QCOMPARE(e.folder.scalar("SELECT house_no FROM vehicle WHERE card_no = '000007'").toString(), QString("10/1"));
}

void TestResidents::pictureOfTheHouse()
{
    Estate e;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    // Written before the screen opens, because opening it already shows 10/1 and its picture.
    // AppPath ends with a separator, so the folder name is simply appended.
    QVERIFY(img.save(e.t.session.AppPath + "picture/10_1.jpg", "JPEG"));
    // An unreadable picture is as good as none.
    QFile bad(e.t.session.AppPath + "picture/10_2.jpg");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a jpeg");
    bad.close();
    Screen s(e.ctx());
    QVERIFY(s.open());
    QCOMPARE(s.picture(), e.t.session.AppPath + "picture/10_1.jpg");
    s.go("10/2");
    // The file for 10/2 exists but cannot be decoded. Its mere existence is not enough: the screen
    // falls back to the placeholder.
    QCOMPARE(s.picture(), PictureFiles::placeholderPath(e.t.session.AppPath));
    // Without the placeholder either the screen still works.
    QVERIFY(QFile::remove(PictureFiles::placeholderPath(e.t.session.AppPath)));
    s.go("12'A");
    QCOMPARE(s.picture(), QString());
    QCOMPARE(s.field("cust_name")->text(), QString("แดง ขยัน"));
    QVERIFY(e.shown().isEmpty());
}

void TestResidents::pictureNames_data()
{
    QTest::addColumn<QString>("house");
    QTest::addColumn<QString>("file"); // under picture/, empty: no picture at all
    // A slash cannot be part of a file name and becomes an underscore. The backslash does too, so
    // 12/3 and 12\3 lead to the same picture.
    QTest::newRow("slash") << "12/3"
                           << "12_3.jpg";
    QTest::newRow("backslash") << "12\\3"
                               << "12_3.jpg";
    QTest::newRow("apostrophe") << "12'A"
                                << "12'A.jpg";
    QTest::newRow("thai") << "บ้าน 5"
                          << "บ้าน 5.jpg";
    // This and the rows below it name no picture at all: parent folders, a drive letter, an empty
    // number and a control character must not lead to a path.
    QTest::newRow("parent") << "../../etc/passwd"
                            << "";
    QTest::newRow("dots") << ".."
                          << "";
    QTest::newRow("drive") << "C:x"
                           << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("control") << QString("a\nb") << "";
}

void TestResidents::pictureNames()
{
    QFETCH(QString, house);
    QFETCH(QString, file);
    // Both the root and the expected path go through native separators, so the comparison holds on
    // Windows as well as elsewhere.
    const QString appPath = QDir::toNativeSeparators("/data/estate/");
    const QString path = PictureFiles::path(appPath, PictureFiles::houseName(house));
    QCOMPARE(path, file.isEmpty() ? QString() : appPath + QDir::toNativeSeparators("picture/" + file));
}

void TestResidents::pickerHandsTheHouseOver()
{
    Estate e;
    FakeReceiver receiver;
    // Creating the picker raises the session flag, and closing it lowers the flag again. The house
    // is handed over at the close, so nothing has arrived until then.
    QWidget* picker = createResidentPicker(e.ctx(), {&receiver, &receiver});
    QCOMPARE(e.t.session.ResidentPickerFlag, true);
    QVERIFY(showActive(picker));
    QCOMPARE(button(picker, "btnClose")->text(), QString("กลับใช้ข้อมูลนี้"));
    static_cast<TRef_Cust_Sql*>(picker)->pattern().showKey("10/1");
    // QPointer turns null when the widget is destroyed. The deletion comes later, from the event
    // loop, so the test waits for it instead of checking straight after the click.
    QPointer<QWidget> gone(picker);
    QTest::mouseClick(button(picker, "btnClose"), Qt::LeftButton);
    QTRY_VERIFY(gone.isNull()); // deletes itself on close
    QCOMPARE(e.t.session.ResidentPickerFlag, false);
    QCOMPARE(receiver.residents.size(), 1);
    const Party& p = receiver.residents.first();
    QCOMPARE(p.houseNo, QString("10/1"));
    QCOMPARE(p.custNo, QString("C1"));
    QCOMPARE(p.custName, QString("สมชาย ใจดี"));
    QCOMPARE(p.custCard, QString("3100"));
    QCOMPARE(p.custBirth, QString("01/02/2520"));
    QCOMPARE(p.add1 + "|" + p.add2 + "|" + p.add4 + "|" + p.zip + "|" + p.tel,
             QString("ซอย 1|ต.บางพูด|นนทบุรี|11120|081"));
    QCOMPARE(p.land, 60.0);
    QCOMPARE(p.credit, QString("สด"));
    QCOMPARE(p.discount, 5.0);

    // The house handed over is the stored one of the shown key, not what a field was changed to.
    auto* second = static_cast<TRef_Cust_Sql*>(createResidentPicker(e.ctx(), {&receiver, &receiver}));
    QVERIFY(showActive(second));
    second->pattern().showKey("12'A");
    QPointer<QWidget> gone2nd(second);
    // Closing the window hands the house over just as the button does.
    second->close();
    QTRY_VERIFY(gone2nd.isNull());
    QCOMPARE(receiver.residents.size(), 2);
    QCOMPARE(receiver.residents.last().houseNo, QString("12'A"));
    QCOMPARE(receiver.residents.last().credit, QString("30 ว."));

    // A receiver closed first gets nothing, and nothing breaks.
    auto gone2 = std::make_unique<FakeReceiver>();
    QWidget* third = createResidentPicker(e.ctx(), {gone2.get(), gone2.get()});
    QVERIFY(showActive(third));
    gone2.reset();
    QPointer<QWidget> gone3rd(third);
    third->close();
    QTRY_VERIFY(gone3rd.isNull());
    QCOMPARE(e.t.session.ResidentPickerFlag, false);
}

void TestResidents::cancelledPickAndMenuUse()
{
    Estate e;
    FakeReceiver receiver;
    QWidget* picker = createResidentPicker(e.ctx(), {&receiver, &receiver});
    QVERIFY(showActive(picker));
    // Starting to add a house and cancelling gives up the pick: the flag drops at the cancel,
    // while the window is still open, and the later close delivers nothing.
    QTest::mouseClick(button(picker, "btnAdd"), Qt::LeftButton);
    QTest::mouseClick(button(picker, "btnCancel"), Qt::LeftButton);
    QCOMPARE(e.shown(), QStringList{"info: ข้อมูล ถูกยกเลิก... "});
    QCOMPARE(e.t.session.ResidentPickerFlag, false);
    QPointer<QWidget> gone(picker);
    picker->close();
    QTRY_VERIFY(gone.isNull());
    QVERIFY(receiver.residents.isEmpty());

    // From the menu: the flag is reset before the screen opens, so nothing is ever handed over.
    ScreenTable table;
    addRegistryScreens(table);
    // Raised by hand as if left over from a pick. The menu entry must lower it while creating the
    // screen, which then has the ordinary close caption instead of the picker's.
    e.t.session.ResidentPickerFlag = true;
    std::unique_ptr<QWidget> plain(table.value("mref_cust").create(e.ctx()));
    QCOMPARE(e.t.session.ResidentPickerFlag, false);
    QVERIFY(showActive(plain.get()));
    QCOMPARE(button(plain.get(), "btnClose")->text(), QString("เลิก"));
    QCOMPARE(plain->windowTitle(), QString(" ทะเบียนลูกบ้าน"));
    plain->close();
    QVERIFY(receiver.residents.isEmpty());
}

void TestResidents::pickOneOfTwoHousesOfAnOwner()
{
    Estate e;
    // Same owner name as 10/1 but another house and land size, so a pick made by name alone would
    // be ambiguous.
    e.folder.exec(
        "INSERT INTO customer (house_no, cust_name, cust_cre, cust_land) VALUES ('20/3', 'สมชาย ใจดี', 'สด', 80)");
    FakeReceiver receiver;
    auto* picker = static_cast<TRef_Cust_Sql*>(createResidentPicker(e.ctx(), {&receiver, &receiver}));
    QVERIFY(showActive(picker));
    QTest::mouseClick(button(picker, "btnSearch"), Qt::LeftButton);
    // While searching no vehicle can be started: the search may still move to another house.
    QVERIFY(!button(picker, "vehicleAdd")->isEnabled());
    auto* list = child<QTableView>(picker, "searchList");
    const QAbstractItemModel* model = list->model();
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == "20/3")
            row = r;
    // Covers two things: the house was found, since the start value is -1, and there is a row
    // above it for the next check to read.
    QVERIFY(row > 0);
    QCOMPARE(model->index(row - 1, 1).data().toString(), QString("สมชาย ใจดี")); // the owner's other house first
    // Item views take mouse events on their viewport, and visualRect uses its coordinates. The
    // click lands on the name column, yet the row's house number must decide which house is
    // chosen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(row, 1)).center());
    QTest::mouseClick(button(picker, "searchConfirm"), Qt::LeftButton);
    QCOMPARE(picker->pattern().currentKey(), QString("20/3"));
    QVERIFY(button(picker, "vehicleAdd")->isEnabled());
    QPointer<QWidget> gone(picker);
    picker->close();
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(receiver.residents.size(), 1);
    QCOMPARE(receiver.residents.first().houseNo, QString("20/3"));
    // The size is 80 for this house and 60 for the owner's other one, so the whole record came
    // from the picked row, not only the number.
    QCOMPARE(receiver.residents.first().land, 80.0);
}

void TestResidents::residentGateCard()
{
    Estate e;
    // The estate's own name and telephone are looked for on the printed card below, so they are
    // set before the screen opens.
    e.folder.exec("UPDATE vantosys SET of_name = 'หมู่บ้านสวนสน', of_add1 = '99 ถนนพหลโยธิน', of_tel = '02-555-1234'");
    QTemporaryDir dir;
    Screen s(e.ctx());
    QVERIFY(s.open());
    s.click("vehiclePrint");
    QCOMPARE(e.t.desktop.previews.size(), 1);
    const QString pdf = previewPdf(e.t.desktop, dir, "gatecard");
    // The barcode carries the bare card number, leading zeros included, in the same form as the
    // vehicle table stores it.
    QCOMPARE(PdfText::barcodes(pdf), QStringList{"CODE-128:000007"});
    for (const char* text : {"หมู่บ้านสวนสน", "เลขที่บัตร", "000007", "10/1", "ซอย 1", "กข 1234", "โทร.  02-555-1234",
                             "โปรดนำบัตรนี้มาแสดงทุกครั้งที่ใช้บริการ"})
        QVERIFY2(PdfText::contains(pdf, QString::fromUtf8(text)), text);
    QVERIFY(e.shown().isEmpty());
    // A house without vehicles prints nothing.
    s.go("12'A");
    s.click("vehiclePrint");
    // Still the one preview from before: the click on a house without vehicles added none.
    QCOMPARE(e.t.desktop.previews.size(), 1);
}

void TestResidents::housePictureIsChosen()
{
    Estate e;
    QTemporaryDir outside;
    // The picture lies outside the application's folder and is a PNG, so choosing it has to bring
    // it in under the house's name and convert it.
    const QString png = writePng(outside.filePath("house.png"));
    QVERIFY(!png.isEmpty());
    Screen s(e.ctx());
    QVERIFY(s.open());
    s.go("10/1");
    e.t.dialogs.answerOpenFile(png);
    s.click("btnPicture");
    const QString target = e.t.session.AppPath + "picture/10_1.jpg";
    // Looks at the file's content, because a PNG merely copied to a name ending in .jpg would pass
    // a check of the name.
    QCOMPARE(contentFormat(target), QByteArray("jpeg"));
    QCOMPARE(s.picture(), target);
    QCOMPARE(e.t.dialogs.texts().size(), 1);
}

KORVANE_TEST_CLASS(TestResidents)
#include "tst_Residents.moc"
