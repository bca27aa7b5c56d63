/*
 * Drives the gate-log editor as a user would, with clicks, typed text and Enter, and checks both
 * what the screen shows and what the in_out table then holds. Each test builds its own LogFixture
 * with four known rows and a Screen on that fixture's context, so no test depends on rows another
 * has changed. The fixture comes before the screen, because the screen works on its context and
 * has to be destroyed first. Expected values are auto_no keys or whole rows joined into one
 * string, so a change to a wrong row or column shows up in the comparison.
 */
#include "EngineTest.h"
#include "GateTestSupport.h"
#include "SecondWriter.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "gate/Tedit_in_out.h"

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

namespace {

// Four rows whose orders differ, so a wrong sort cannot pass by chance: the keys run 4, 2, 3, 1 by
// card number and 2, 4, 3, 1 by car number. Rows 2 and 4 share card "000", so code that found a
// row by card instead of auto_no would hit both.
struct LogFixture : RegistryFixture {
    LogFixture()
    {
        folder.exec("INSERT INTO in_out (auto_no, card_no, card_type, car_no, house_no, time_in, time_out, cust_name, "
                    "cust_card, house_for, fg_in_out, status) VALUES "
                    "(1, 'V002', '0', 'ฮฮ 2', '99/2', '2024-03-05 08:00:00', NULL, 'นายบี', '2', 'ส่งของ', '1', '0'),"
                    "(2, '000', '1', 'กข 1234', '99/1', '2024-03-05 07:00:00', '2024-03-05 09:00:00', 'สมชาย', '', "
                    "'ลูกบ้าน', '2', '1'),"
                    "(3, 'V001', '0', 'ฮฮ 1', '99/2', '2024-03-04 08:00:00', NULL, 'นายเอ', '1', 'ซ่อม', '1', '0'),"
                    "(4, '000', '1', 'ขค 5678', '99/2', '2024-03-05 06:00:00', NULL, 'สมศรี', '', 'ลูกบ้าน', '1', '1')");
    }
    // Reads one row straight from the table, past the screen, as eleven values joined by "|".
    // coalesce turns a missing exit time into the word null, which keeps it apart from an empty
    // string. A key with no row gives "gone".
    QString row(int autoNo)
    {
        QSqlQuery q(folder.db());
        q.exec(
            QString("SELECT card_no, car_no, cust_name, cust_card, house_no, house_for, fg_in_out, card_type, status, "
                    "time_in, coalesce(time_out, 'null') FROM in_out WHERE auto_no = %1")
                .arg(autoNo));
        if (!q.next())
            return "gone";
        QStringList r;
        for (int i = 0; i < 11; ++i)
            r << q.value(i).toString();
        return r.join('|');
    }
};

struct Screen {
    Tedit_in_out w;
    explicit Screen(AppContext& ctx) : w(ctx) {}
    void click(const char* name) { QTest::mouseClick(button(&w, name), Qt::LeftButton); }
    QLineEdit* f(const char* name) { return line(&w, name); }
    // -1 stands for no current row; the keys used here are all positive, so it cannot match an
    // expected one.
    qint64 current() { return w.current().value_or(-1); }
    // Entry and exit time in one string. A vehicle still inside has an empty exit label, so the
    // result ends in " / ".
    QString times() { return child<QLabel>(&w, "time_in")->text() + " / " + child<QLabel>(&w, "time_out")->text(); }
};

} // namespace

// The gate-log editor: its order, edits that touch one row only, cancel, delete and search.
class TestGateLog final : public QObject {
    Q_OBJECT
private slots:
    void navigatesInCardOrder();
    void editTouchesOneRow();
    void invalidCancelAndFailure();
    void deleteAndRights();
    void loggedOutMeanwhile();
    void search();
    void openSearchLetsOthersSave();
};

// Walks the whole list with the navigation buttons and notes the key after each step. Dates are
// shown in the Buddhist era, so 2024 appears as 2567 (2024 + 543).
void TestGateLog::navigatesInCardOrder()
{
    LogFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    QCOMPARE(s.w.windowTitle(), QString(" การเข้า - ออก"));
    QCOMPARE(s.current(), 4);                               // card order; the same card's rows inside first
    QCOMPARE(s.times(), QString("05/03/2567 06:00:00 / ")); // inside: no exit time
    QVERIFY(s.f("card_no")->isReadOnly());
    QList<qint64> seen{s.current()};
    // One click more than the three steps between four rows: the last click finds no next row and
    // stays on 1, hence the repeated 1 at the end.
    for (int i = 0; i < 4; ++i) {
        s.click("navNext");
        seen << s.current();
    }
    QCOMPARE(seen, QList<qint64>({4, 2, 3, 1, 1}));
    s.click("navPrior");
    QCOMPARE(s.current(), 3);
    QCOMPARE(s.times(), QString("04/03/2567 08:00:00 / "));
    s.click("navFirst");
    QCOMPARE(s.current(), 4);
    s.click("navNext");
    QCOMPARE(s.times(), QString("05/03/2567 07:00:00 / 05/03/2567 09:00:00"));
    s.click("navLast");
    QCOMPARE(s.current(), 1);
    QCOMPARE(f.shown(), QStringList());
}

// Edits one of the two rows with card "000" by keyboard alone, then compares both rows with the
// table.
void TestGateLog::editTouchesOneRow()
{
    LogFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    QCOMPARE(s.current(), 4); // one of the two "000" rows
    const QString other = f.row(2);
    s.click("btnEdit");
    QVERIFY(!s.f("card_no")->isReadOnly());
    QVERIFY(!button(&s.w, "btnEdit")->isEnabled() && !button(&s.w, "navNext")->isEnabled());
    QVERIFY(button(&s.w, "btnSave")->isEnabled() && button(&s.w, "btnCancel")->isEnabled());
    settle();
    QCOMPARE(QApplication::focusWidget(), s.f("cust_name"));
    typeInto(s.f("cust_name"), "สมศรี มีสุข");
    // Enter moves on field by field; four presses lead from cust_name to fg_in_out, and a fifth
    // below reaches the save button.
    for (const char* n : {"cust_name", "cust_card", "house_no", "house_for"})
        pressEnter(s.f(n));
    QCOMPARE(QApplication::focusWidget(), s.f("fg_in_out"));
    typeInto(s.f("fg_in_out"), "2");
    pressEnter(s.f("fg_in_out"));
    QCOMPARE(QApplication::focusWidget(), button(&s.w, "btnSave"));
    QTest::keyClick(button(&s.w, "btnSave"), Qt::Key_Return);
    // Closed by hand: the state changes, the times and the kind stay.
    QCOMPARE(f.row(4), QString("000|ขค 5678|สมศรี มีสุข||99/2|ลูกบ้าน|2|1|1|2024-03-05 06:00:00|null"));
    // Row 2 has the same card number, so it would have changed too had the update been keyed by
    // card.
    QCOMPARE(f.row(2), other);
    QCOMPARE(s.current(), 4);
    QVERIFY(!s.w.editing());
    QVERIFY(s.f("card_no")->isReadOnly());
    QCOMPARE(f.shown(), QStringList());
}

// Three saves that must not reach the table: a state of 3, an empty card number and an update the
// database refuses. After each the edit stays open, and cancelling it leaves row 4 as it was.
void TestGateLog::invalidCancelAndFailure()
{
    LogFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    const QString before = f.row(4);
    s.click("btnEdit");
    typeInto(s.f("fg_in_out"), "3");
    s.click("btnSave");
    // Puts the valid state back, so that the empty card number is the only reason for the second
    // refusal.
    typeInto(s.f("fg_in_out"), "1");
    typeInto(s.f("card_no"), "");
    s.click("btnSave");
    QCOMPARE(f.shown(), QStringList({"info: ข้อมูลไม่ถูกต้อง ... ", "info: ข้อมูลไม่ถูกต้อง ... "}));
    QCOMPARE(QApplication::focusWidget(), s.f("card_no"));
    QVERIFY(s.w.editing());
    QCOMPARE(f.row(4), before);
    // A failing update keeps the edit.
    typeInto(s.f("card_no"), "000");
    QVERIFY(failWrites(f.folder.db(), "log_locked", "UPDATE", "in_out", "locked"));
    f.t.dialogs.clear();
    s.click("btnSave");
    QCOMPARE(f.shown(), QStringList{"error: ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ "});
    QVERIFY(s.w.editing());
    QVERIFY(dropFailure(f.folder.db(), "log_locked", "in_out"));
    // Cancel: the message, and the last row of the list.
    f.t.dialogs.clear();
    s.click("btnCancel");
    QCOMPARE(f.shown(), QStringList{"info: ข้อมูล ถูกยกเลิก... "});
    // Editing began on row 4, but cancelling lands on key 1, the last in card order.
    QCOMPARE(s.current(), 1);
    QCOMPARE(f.row(4), before);
}

void TestGateLog::deleteAndRights()
{
    LogFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    f.t.dialogs.answerNo();
    s.click("btnDelete");
    QVERIFY(f.row(4) != "gone");
    f.t.dialogs.answerYes();
    s.click("btnDelete");
    QCOMPARE(f.row(4), QString("gone"));
    QVERIFY(f.row(2).startsWith("000|")); // the other "000" row stays
    // With row 4 gone the order is 2, 3, 1; the screen goes to the last row, not to the neighbour
    // 2.
    QCOMPARE(s.current(), 1);
    // The front counter may not correct the log, also with the screen open.
    f.t.session.UserLevel = 5;
    f.t.dialogs.clear();
    s.click("btnEdit");
    s.click("btnDelete");
    QCOMPARE(f.shown(), QStringList({"info: " + Rights::refusedMessage(), "info: " + Rights::refusedMessage()}));
    QVERIFY(!s.w.editing());
}

namespace {
// Message boxes of an office whose user logs out (at another login window) while the delete question
// stands open, and then answers Yes.
class LogOutWhileAsked final : public Dialogs {
public:
    explicit LogOutWhileAsked(AppSession& session) : m_session(session) {}
    void info(const QString& text) override { shown << "info: " + text; }
    void error(const QString& text) override { shown << "error: " + text; }
    // Lowers the level before returning Yes, so the screen gets its consent from a user who no
    // longer has the right. It works because the session is held by reference and is the same one
    // the screen's context uses.
    bool confirm(const QString& text) override
    {
        shown << "confirm: " + text;
        m_session.UserLevel = 0;
        return true;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList shown;

private:
    AppSession& m_session;
};
} // namespace

// The rights have to be checked at the moment of writing, not only when the edit or the question
// was opened. Both halves compare row 4 with the same copy taken at the start.
void TestGateLog::loggedOutMeanwhile()
{
    // An edit begun at level 1 is not saved once the user has logged out.
    LogFixture f;
    const QString before = f.row(4);
    {
        Screen s(f.ctx());
        QVERIFY(showActive(&s.w));
        s.click("btnEdit");
        typeInto(s.f("cust_name"), "คนอื่น");
        f.t.session.UserLevel = 0;
        s.click("btnSave");
        QCOMPARE(f.shown(), QStringList{"info: " + Rights::refusedMessage()});
        QCOMPARE(f.row(4), before);
    }
    // Logged out while the delete question was open: Yes deletes nothing.
    f.t.session.UserLevel = 1;
    LogOutWhileAsked dialogs(f.t.session);
    // The same session, desktop, clock and ports as the fixture, with only the message boxes
    // exchanged.
    AppContext ctx{f.t.session, dialogs, f.t.desktop, f.t.clock, f.t.ports};
    Screen s(ctx);
    QVERIFY(showActive(&s.w));
    QCOMPARE(s.current(), 4);
    s.click("btnDelete");
    QCOMPARE(dialogs.shown, QStringList({"confirm: ต้องการลบข้อมูลนี้ ?", "info: " + Rights::refusedMessage()}));
    QCOMPARE(f.row(4), before);
}

// Searches by car number, then by card number. Enter selects the first row that begins with the
// typed text, and going back makes the selected row the current one.
void TestGateLog::search()
{
    LogFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    s.click("btnSearch");
    QVERIFY(child<QWidget>(&s.w, "SearchPanel")->isVisible());
    QVERIFY(!button(&s.w, "btnEdit")->isEnabled());
    QCOMPARE(child<QLabel>(&s.w, "SearchCaption")->text(), QString("เลขทะเบียนที่ต้องการค้นหา"));
    auto* list = child<QTableView>(&s.w, "SearchList");
    QCOMPARE(list->model()->rowCount(), 4);
    QCOMPARE(list->model()->index(0, 3).data().toString(), QString("กข 1234"));
    typeInto(s.f("SearchBox"), "ฮฮ");
    pressEnter(s.f("SearchBox"));
    // By car number the rows are กข 1234, ขค 5678, ฮฮ 1, ฮฮ 2, so the first match for "ฮฮ" is at
    // index 2.
    QCOMPARE(list->currentIndex().row(), 2);
    QCOMPARE(list->model()->index(2, 0).data().toLongLong(), 3); // ฮฮ 1
    s.click("btnBack");
    QCOMPARE(s.current(), 3);
    QVERIFY(!child<QWidget>(&s.w, "SearchPanel")->isVisible());
    // By card number: equal cards by time in; clicking a row copies its key.
    s.click("btnSearch");
    QTest::mouseClick(child<QRadioButton>(&s.w, "searchBy0"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&s.w, "SearchCaption")->text(), QString("เลขที่บัตรที่ต้องการค้นหา"));
    QCOMPARE(list->model()->index(0, 0).data().toLongLong(), 4);
    QCOMPARE(list->model()->index(1, 0).data().toLongLong(), 2);
    typeInto(s.f("SearchBox"), "V00");
    pressEnter(s.f("SearchBox"));
    QCOMPARE(list->currentIndex().row(), 2);
    typeInto(s.f("SearchBox"), "X");
    pressEnter(s.f("SearchBox")); // nothing begins with it: the list stays
    QCOMPARE(list->currentIndex().row(), 2);
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // table itself.
    const QRect r = list->visualRect(list->model()->index(1, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(s.f("SearchBox")->text(), QString("000"));
    s.click("btnBack");
    // Two rows have card "000"; the clicked one, key 2, is opened, so the choice follows the
    // selected row and not the text in the box.
    QCOMPARE(s.current(), 2);
    QCOMPARE(f.shown(), QStringList());
    const QString shots = qEnvironmentVariable("KORVANE_GATE_SHOTS");
    s.click("btnSearch");
    // The size limit is checked with the search panel open. The picture is saved only when the
    // environment variable names a folder.
    QVERIFY(s.w.sizeHint().width() <= 1300 && s.w.sizeHint().height() <= 660);
    if (!shots.isEmpty()) {
        s.w.resize(s.w.sizeHint());
        s.w.grab().save(QDir(shots).filePath("gate_log.png"));
    }
}

void TestGateLog::openSearchLetsOthersSave()
{
    LogFixture f;
    // Adds 2000 rows, keys 100 to 2099. Adding 10000 and dropping the first digit pads the number
    // to four places: 100 becomes 10100 and then V0100.
    f.folder.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2099) "
                  "INSERT INTO in_out (auto_no, card_no, card_type, car_no, house_no, time_in, cust_name, fg_in_out, "
                  "status) SELECT i, 'V' || substr(CAST(10000 + i AS TEXT), 2), '0', "
                  "'ฮฮ ' || substr(CAST(10000 + i AS TEXT), 2), '99/2', "
                  "'2024-03-04 08:00:00', 'ผู้มาติดต่อ', '1', '0' FROM n");
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    s.click("btnSearch");
    // The list stays open: another workstation still saves within its busy timeout.
    QString error;
    QVERIFY2(commitFromSecondConnection(f.folder.databaseFile(), &error), qPrintable(error));
    auto* list = child<QTableView>(&s.w, "SearchList");
    // 2000 added rows and the fixture's four: the list is loaded in full, not just a first batch.
    QCOMPARE(list->model()->rowCount(), 2004);
    // Found far down the list, by car number.
    typeInto(s.f("SearchBox"), "ฮฮ 2099");
    pressEnter(s.f("SearchBox"));
    // Reads the key from whichever row is selected, so the check does not depend on where the sort
    // order places that plate.
    QCOMPARE(list->model()->index(list->currentIndex().row(), 0).data().toLongLong(), 2099);
    QVERIFY2(commitFromSecondConnection(f.folder.databaseFile(), &error), qPrintable(error));
}

KORVANE_TEST_CLASS(TestGateLog)
#include "test_gate_log.moc"
