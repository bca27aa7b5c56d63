/*
 * Drives the two screens that fill the pay table, one for all houses of a year and one for a
 * single house, which also edits the months of a row. Each test builds its own data, works the
 * controls as a user would, and then compares the recorded dialogs, the rows in the database and
 * the grid or progress bar. Answers to confirmations must be set before the click that asks for
 * them. The session starts at level 1, which may write; tests lower it while a screen is open to
 * see the refusal.
 */
#include "../documents/Fixture.h"
#include "EngineTest.h"
#include "Fakes.h"
#include "SecondWriter.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "receivables/ReceivablesMessages.h"
#include "receivables/ReceivablesScreens.h"
#include "receivables/Tgen_pay_all.h"
#include "receivables/Tgen_pay_one.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace ReceivablesMessages;

namespace {
// The recorder stores each message behind a word for its kind; "confirm: " and "error: " are the
// other two used below.
QString info(const QString& text)
{
    return QStringLiteral("info: ") + text;
}

// Only the list entries: text typed into an editable box is not among them.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A data folder with houses, the fee rate and a level-1 session on it.
struct Office {
    // Comes before the context so that the folder is destroyed last.
    TestDataFolder f;
    TestContext t;
    explicit Office(int houses = 3)
    {
        f.fillSession(t.session);
        t.session.UserLevel = 1;
        Fixture::feeRate(f.db(), 20);
        // Numbers are padded to four digits (1 becomes "0001", 1500 stays "1500"), so sorting them
        // as text gives numeric order and the tests can rely on row positions.
        for (int i = 1; i <= houses; ++i)
            Fixture::house(f.db(), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), 50);
    }
    int rows(const QString& year)
    {
        return Fixture::value(f.db(), QStringLiteral("SELECT count(*) FROM pay WHERE period = '%1'").arg(year)).toInt();
    }
};

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the bar still paints; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// Every slot creates its own Office, so none depends on rows or session changes left by another.
class TestGenPayScreens final : public QObject {
    Q_OBJECT
private slots:
    void registeredInScreenTable();
    void allControlsAndYears();
    void allGeneratesWithProgress();
    void allRefusals();
    void allFailureLeavesYearEmpty();
    void allDeleteYear();
    void oneControls();
    void oneGenerates();
    void oneNotInRegisterAndExisting();
    void oneDeleteRow();
    void oneGridLetsOthersSave();
    void oneMonthEditor();
    void editorStaysInTheOfficeArea();
    void screenshots();
};

void TestGenPayScreens::registeredInScreenTable()
{
    ScreenTable table;
    addReceivablesScreens(table);
    QVERIFY(table.contains("mmgen_pay_all"));
    QVERIFY(table.contains("mmadd_pay"));
    // Declared before the two pointers, so the screens are destroyed while the context they were
    // given still exists.
    Office o;
    std::unique_ptr<QWidget> a(table.value("mmgen_pay_all").create(o.t.ctx));
    std::unique_ptr<QWidget> b(table.value("mmadd_pay").create(o.t.ctx));
    QVERIFY(qobject_cast<Tgen_pay_all*>(a.get()));
    QVERIFY(qobject_cast<Tgen_pay_one*>(b.get()));
}

void TestGenPayScreens::allControlsAndYears()
{
    Office o;
    // Set before the screen is built, since the list is read right after construction. 2030 + 543
    // = 2573, and one year more is offered.
    o.t.clock.set(QDate(2030, 6, 1)); // 2573: the list reaches 2574
    Tgen_pay_all s(o.t.ctx);
    QCOMPARE(s.windowTitle(), QStringLiteral("สร้างตารางลูกหนี้ทั้งหมด"));
    QCOMPARE(s.Button1->text(), QStringLiteral("ดำเนินการสร้างตารางของปีที่กำหนด"));
    QCOMPARE(s.Button3->text(), QStringLiteral("ลบตารางของปีที่กำหนด"));
    QCOMPARE(s.Button2->text(), QStringLiteral("เลิก"));
    // The control must also be found by its object name, not only through the member.
    QVERIFY(s.findChild<QComboBox*>("ComboBox1") == s.ComboBox1);
    QVERIFY(s.ComboBox1->isEditable());
    QCOMPARE(s.ComboBox1->currentText(), QStringLiteral("2555"));
    const QStringList years = items(s.ComboBox1);
    QCOMPARE(years.first(), QStringLiteral("2555"));
    QCOMPARE(years.last(), QStringLiteral("2574"));
    // Both ends count: 2574 - 2555 + 1 = 20, so no year is missing or doubled.
    QCOMPARE(years.size(), 20);
    QVERIFY(s.findChildren<QLabel*>().first()->text() == QStringLiteral("สร้างตารางสำหรับปี พ.ศ."));
}

void TestGenPayScreens::allGeneratesWithProgress()
{
    // Enough houses for the run to last through several repaints of the bar.
    Office o(1500);
    Tgen_pay_all s(o.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    PaintCounter counter;
    // Installed once the window is up, so that the count is about the run and not about opening
    // the screen.
    s.ProgressBar1->installEventFilter(&counter);
    s.ComboBox1->setEditText("2567");
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    // Read straight after the click: the whole run takes place inside it, with nothing to wait
    // for.
    QCOMPARE(o.rows("2567"), 1500);
    QVERIFY(o.t.dialogs.shown.isEmpty()); // no message after a good run
    QCOMPARE(s.ProgressBar1->maximum(), 1500);
    QCOMPARE(s.ProgressBar1->value(), 1500);
    // The bar was painted while the run went on, not only at its end.
    QVERIFY2(counter.paints >= 3, qPrintable(QString::number(counter.paints)));
    // All three buttons must be usable again once the run is over.
    QVERIFY(s.Button1->isEnabled() && s.Button2->isEnabled() && s.Button3->isEnabled());
    // The pair is the month's pay mark and its amount: not paid, and 50 x 20 owed as -1000. The
    // last month is taken to show that the row was filled to its end.
    QCOMPARE(Fixture::month(o.f.db(), "0001", "2567", 12), (QPair<int, double>{0, -1000}));
}

void TestGenPayScreens::allRefusals()
{
    Office o;
    Tgen_pay_all s(o.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Typed and confirmed with Enter twice: the year, then the generate button it lands on.
    s.ComboBox1->setEditText("2567");
    // Key presses and focus checks need a window on screen, which is why this test shows it first.
    s.ComboBox1->setFocus();
    QTest::keyClick(s.ComboBox1->lineEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.Button1);
    QTest::keyClick(s.Button1, Qt::Key_Return);
    QCOMPARE(o.rows("2567"), 3);
    QVERIFY(s.ProgressBar1->isTextVisible());
    // The same year again: the rows of the first run must be neither doubled nor replaced.
    s.Button1->click();
    QCOMPARE(o.t.dialogs.shown, QStringList{info(yearExists())});
    QCOMPARE(o.rows("2567"), 3);
    // A refused run leaves no count on the bar.
    QVERIFY(!s.ProgressBar1->isTextVisible());

    o.t.dialogs.clear();
    // A year that is not a number is refused with its own message, before any rows are made.
    s.ComboBox1->setEditText("25x8");
    s.Button1->click();
    QCOMPARE(o.t.dialogs.shown, QStringList{info(badYear())});

    // Logged out (or a lower level) while the screen stayed open: no write.
    o.t.dialogs.clear();
    o.t.session.UserLevel = 2;
    // A year without rows, so the refusal can come only from the level and not from a year that
    // exists already.
    s.ComboBox1->setEditText("2568");
    s.Button1->click();
    s.Button3->click();
    // One refusal for each button. The delete stops before its warning and question, so the level
    // is tested ahead of both.
    QCOMPARE(o.t.dialogs.shown, (QStringList{info(Rights::refusedMessage()), info(Rights::refusedMessage())}));
    QCOMPARE(o.rows("2568"), 0);
}

void TestGenPayScreens::allFailureLeavesYearEmpty()
{
    Office o(50);
    // The database refuses house 0040 of 50, so with houses taken in number order the failure
    // falls in the middle of the run, after rows have been inserted.
    QVERIFY(failWrites(o.f.db(), "refuse", "INSERT", "pay", "refused", "NEW.house_no = '0040'"));
    Tgen_pay_all s(o.t.ctx);
    s.ComboBox1->setEditText("2567");
    s.Button1->click();
    QCOMPARE(o.t.dialogs.shown.size(), 1);
    // A fixed first line, then the database's own text on the next, so the user sees the cause as
    // well.
    QVERIFY(o.t.dialogs.shown.first().startsWith("error: " + cannotProceed() + "\n"));
    QVERIFY(o.t.dialogs.shown.first().contains("refused"));
    // The run is all or nothing: rows inserted before the failing one must be gone too, otherwise
    // the year would count as existing and could not be generated again.
    QCOMPARE(o.rows("2567"), 0);
}

void TestGenPayScreens::allDeleteYear()
{
    Office o;
    Tgen_pay_all s(o.t.ctx);
    s.ComboBox1->setEditText("2567");
    s.Button1->click();
    // A second year to show that the deletion keeps to the one asked for.
    s.ComboBox1->setEditText("2566");
    s.Button1->click();
    o.t.dialogs.answerNo();
    // Typed with blanks around it. The year is trimmed before use: the closing message below names
    // plain 2567, and its three rows are deleted.
    s.ComboBox1->setEditText(" 2567 ");
    s.Button3->click();
    // The warning comes before the question, and answering no ends it there with all rows kept.
    QCOMPARE(o.t.dialogs.shown, (QStringList{info(deleteWarning()), "confirm: " + confirmDeleteYear()}));
    QCOMPARE(o.rows("2567"), 3);
    o.t.dialogs.clear();
    o.t.dialogs.answerYes();
    // The box still holds the year with its blanks, so the deletion itself runs on that text.
    s.Button3->click();
    QCOMPARE(o.t.dialogs.shown, (QStringList{info(deleteWarning()), "confirm: " + confirmDeleteYear(),
                                             info("ลบตารางการจ่ายเงิน ปี : 2567 เรียบร้อยแล้ว  ")}));
    QCOMPARE(o.rows("2567"), 0);
    QCOMPARE(o.rows("2566"), 3);
}

void TestGenPayScreens::oneControls()
{
    Office o;
    // Sorts ahead of 0001 as text, so it shows both the order of the list and that the first house
    // is preselected.
    Fixture::house(o.f.db(), "0000A", 10);
    Tgen_pay_one s(o.t.ctx);
    QCOMPARE(s.windowTitle(), QStringLiteral("สร้างตารางลูกหนี้เฉพาะบ้านเลขที่"));
    QCOMPARE(items(s.ComboBox2), (QStringList{"0000A", "0001", "0002", "0003"}));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("0000A"));
    QCOMPARE(s.ComboBox1->currentText(), QStringLiteral("2555"));
    QCOMPARE(items(s.ComboBox1).last(), QStringLiteral("2570"));
    QCOMPARE(s.Button1->text(), QStringLiteral("ดำเนินการสร้าง"));
    QCOMPARE(s.Button3->text(), QStringLiteral("ลบรายการนี้"));
    QCOMPARE(s.Button5->text(), QStringLiteral("แก้ไข"));
    QCOMPARE(s.Button4->text(), QStringLiteral("ค้นหา"));
    QVERIFY(!s.Button4->isEnabled());
    QCOMPARE(s.Button2->text(), QStringLiteral("เลิก"));
    QVERIFY(s.Panel1->isHidden());
    QCOMPARE(s.Button6->text(), QStringLiteral("บันทึก"));
    QCOMPARE(s.Button7->text(), QStringLiteral("ยกเลิก"));
    QStringList monthLabels;
    for (int k = 1; k <= 12; ++k) {
        QLineEdit* e = s.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k));
        // Names count from 1 and the array from 0: Edit1 is MonthEdit[0], Edit12 is MonthEdit[11].
        QCOMPARE(e, s.MonthEdit[size_t(k - 1)]);
        // The buddy ties a label to its box, so the labels are collected in month order however
        // the panel lays them out.
        for (QLabel* l : s.Panel1->findChildren<QLabel*>())
            if (l->buddy() == e)
                monthLabels << l->text();
    }
    QCOMPARE(monthLabels.first(), QStringLiteral("เดือน 1"));
    QCOMPARE(monthLabels.last(), QStringLiteral("เดือน 12"));
    QCOMPARE(monthLabels.size(), 12);
    // Only the house and the year show in the grid.
    QStringList headers;
    // Hidden columns are still in the model, where other code can read them, so the view has to be
    // asked which ones show.
    for (int c = 0; c < s.gridModel()->columnCount(); ++c)
        if (!s.DBGrid1->isColumnHidden(c))
            headers << s.gridModel()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"เลขที่", "พ.ศ."}));
    // Enter: year, house, generate.
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.ComboBox1->setFocus();
    QTest::keyClick(s.ComboBox1->lineEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.ComboBox2);
    QTest::keyClick(s.ComboBox2->lineEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.Button1);
}

void TestGenPayScreens::oneGenerates()
{
    Office o;
    // A row of another year: the grid starts with one row, and the new one must be added beside
    // it.
    Fixture::payRow(o.f.db(), "0001", "2566", 50, 20);
    Tgen_pay_one s(o.t.ctx);
    QCOMPARE(s.gridModel()->rowCount(), 1);
    s.ComboBox1->setEditText("2567");
    s.ComboBox2->setEditText("0002");
    s.Button1->click();
    // The amounts are announced before the result: rate 20 x land 50 = 1000, the sum owed for each
    // month.
    QCOMPARE(o.t.dialogs.shown, (QStringList{info(" per : 20 cust : 50 total  1000"), info(done())}));
    QCOMPARE(o.rows("2567"), 1);
    QCOMPARE(s.gridModel()->rowCount(), 2);
    // The new row is the one selected.
    const int row = s.DBGrid1->selectionModel()->selectedRows().value(0).row();
    QCOMPARE(s.gridModel()->record(row).value("house_no").toString(), QStringLiteral("0002"));
    QCOMPARE(s.gridModel()->record(row).value("period").toString(), QStringLiteral("2567"));
    o.t.dialogs.clear();
    // The same house and year again: the amounts are still announced, then the existing row stops
    // it.
    s.Button1->click();
    QCOMPARE(o.t.dialogs.shown, (QStringList{info(" per : 20 cust : 50 total  1000"), info(rowExistsTrimmed())}));
    QCOMPARE(o.rows("2567"), 1);
    o.t.session.UserLevel = 0;
    o.t.dialogs.clear();
    // House 0003 has no row yet, so only the lowered level can refuse it. The single message shows
    // that the level is tested before the amounts are announced.
    s.ComboBox2->setEditText("0003");
    s.Button1->click();
    QCOMPARE(o.t.dialogs.shown, QStringList{info(Rights::refusedMessage())});
    QCOMPARE(o.rows("2567"), 1);
}

void TestGenPayScreens::oneNotInRegisterAndExisting()
{
    Office o;
    Tgen_pay_one s(o.t.ctx);
    s.ComboBox1->setEditText("2567");
    s.ComboBox2->setEditText("55/5");
    s.Button1->click();
    // An unknown house has no land, so it counts as 0 and the total is 20 x 0 = 0; the register
    // then stops the insert.
    QCOMPARE(o.t.dialogs.shown, (QStringList{info(" per : 20 cust : 0 total  0"),
                                             info("ไม่พบบ้านเลขที่ 55/5 ในทะเบียนลูกบ้าน ไม่ได้สร้างตาราง...")}));
    QCOMPARE(Fixture::value(o.f.db(), "SELECT count(*) FROM pay").toInt(), 0);
    // A row kept from long ago with a blank after the year, typed the same way.
    Fixture::payRow(o.f.db(), "0001", "2567 ", 50, 20);
    o.t.dialogs.clear();
    s.ComboBox2->setEditText("0001");
    // The typed year matches the stored one blank for blank, which gives a different message from
    // the trimmed match seen in oneGenerates.
    s.ComboBox1->setEditText("2567 ");
    s.Button1->click();
    QCOMPARE(o.t.dialogs.shown, (QStringList{info(" per : 20 cust : 50 total  1000"), info(rowExistsExact())}));
    // Counted without naming a year, so a second row stored as 2567 without the blank would show
    // up too.
    QCOMPARE(Fixture::value(o.f.db(), "SELECT count(*) FROM pay").toInt(), 1);
    QCOMPARE(s.gridModel()->rowCount(), 1);
}

void TestGenPayScreens::oneDeleteRow()
{
    Office o;
    Fixture::payRow(o.f.db(), "0001", "2567", 50, 20);
    Fixture::payRow(o.f.db(), "0002", "2567", 50, 20);
    Fixture::payRow(o.f.db(), "0001", "2566", 50, 20);
    Tgen_pay_one s(o.t.ctx);
    // Grid order: period, then house.
    QCOMPARE(s.gridModel()->record(0).value("period").toString(), QStringLiteral("2566"));
    // The order is 0001/2566, 0001/2567, 0002/2567, so the last inserted but one is at index 2.
    s.DBGrid1->selectRow(2); // 0002 / 2567
    o.t.dialogs.answerNo();
    s.Button3->click();
    QCOMPARE(Fixture::value(o.f.db(), "SELECT count(*) FROM pay").toInt(), 3);
    o.t.dialogs.answerYes();
    s.Button3->click();
    // The recorder was not cleared in between: one question from the refused attempt and one from
    // the accepted.
    QCOMPARE(o.t.dialogs.shown, (QStringList{"confirm: " + confirmDeleteRow(), "confirm: " + confirmDeleteRow()}));
    QCOMPARE(Fixture::value(o.f.db(), "SELECT count(*) FROM pay WHERE house_no = '0002'").toInt(), 0);
    QCOMPARE(Fixture::value(o.f.db(), "SELECT count(*) FROM pay").toInt(), 2);
    QCOMPARE(s.gridModel()->rowCount(), 2);
    // The cursor stays in place: on the row after the deleted one, or on the new last row.
    Fixture::payRow(o.f.db(), "0002", "2567", 50, 20);
    Fixture::payRow(o.f.db(), "0003", "2567", 50, 20);
    s.DBGrid1->selectRow(1); // 0001 / 2567
    o.t.dialogs.answerYes();
    s.Button3->click();
    QCOMPARE(s.gridModel()->rowCount(), 3);
    // Gives an empty text when nothing is selected, so a lost selection fails the comparison.
    const auto selected = [&s] {
        const QModelIndexList rows = s.DBGrid1->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : s.gridModel()->record(rows.first().row()).value("house_no").toString();
    };
    QCOMPARE(selected(), QStringLiteral("0002"));
    s.DBGrid1->selectRow(2); // 0003 / 2567, the last
    o.t.dialogs.answerYes();
    s.Button3->click();
    // Index 2 no longer exists after the deletion, so the selection moves back to index 1.
    QCOMPARE(selected(), QStringLiteral("0002"));
}

void TestGenPayScreens::oneGridLetsOthersSave()
{
    Office o;
    // Cuts the leading 1 off 10000 + i to pad the number: 1 gives 10001 and then "0001", 2000
    // gives "2000". The rows go straight into pay, without houses in the register.
    o.f.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO pay (house_no, period, land, per_unit) SELECT substr(CAST(10000 + i AS TEXT), 2), '2567', 50, "
        "20 FROM n");
    Tgen_pay_one s(o.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // The grid stays open: another workstation still saves within its busy timeout.
    QString error;
    QVERIFY2(commitFromSecondConnection(o.t.session.DatabaseFile, &error), qPrintable(error));
    // All rows must be there without scrolling: in SQLite a SELECT left half read keeps its lock
    // on the file and can hold up another writer.
    QCOMPARE(s.gridModel()->rowCount(), 2000);
    // A row deleted far down the list: the cursor stays there, and still no lock is held.
    s.DBGrid1->selectRow(1500);
    o.t.dialogs.answerYes();
    s.Button3->click();
    QCOMPARE(s.gridModel()->rowCount(), 1999);
    QCOMPARE(s.DBGrid1->selectionModel()->selectedRows().value(0).row(), 1500);
    // Indexes start at 0, so row 1500 was house 1501. With that one deleted, the same index holds
    // 1502.
    QCOMPARE(s.gridModel()->record(1500).value("house_no").toString(), QStringLiteral("1502"));
    // Repeated because the grid has been read again since the first check, down to a row far from
    // the top.
    QVERIFY2(commitFromSecondConnection(o.t.session.DatabaseFile, &error), qPrintable(error));
}

void TestGenPayScreens::oneMonthEditor()
{
    Office o;
    Fixture::payRow(o.f.db(), "0001", "2567", 50, 20);
    // Less land than the first house, so the two can be told apart in the editor: 40 x 20 = 800
    // against 1000.
    Fixture::payRow(o.f.db(), "0002", "2567", 40, 20);
    Tgen_pay_one s(o.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.DBGrid1->selectRow(0);
    s.Button5->click();
    QVERIFY(s.Panel1->isVisible());
    QCOMPARE(s.PanelTitle->text(), QStringLiteral("บ้านเลขที่ 0001   พ.ศ. 2567"));
    QCOMPARE(s.MonthEdit[0]->text(), QStringLiteral("-1000"));
    QCOMPARE(s.MonthEdit[11]->text(), QStringLiteral("-1000"));
    // A click on another row while the editor is open loads it.
    const QRect second = s.DBGrid1->visualRect(s.gridModel()->index(1, 0));
    // visualRect is in viewport coordinates, so the click must go to the viewport and not to the
    // table around it.
    QTest::mouseClick(s.DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(s.PanelTitle->text(), QStringLiteral("บ้านเลขที่ 0002   พ.ศ. 2567"));
    QCOMPARE(s.MonthEdit[0]->text(), QStringLiteral("-800"));
    // A box that is not a number: nothing saved, the typed values stay.
    s.MonthEdit[2]->setText("1000");
    s.MonthEdit[5]->setText("abc");
    s.Button6->click();
    QCOMPARE(o.t.dialogs.shown, QStringList{info(cannotSave())});
    QVERIFY(s.Panel1->isVisible());
    QCOMPARE(s.MonthEdit[2]->text(), QStringLiteral("1000"));
    QCOMPARE(Fixture::month(o.f.db(), "0002", "2567", 3), (QPair<int, double>{0, -800}));
    // Enter moves month by month, the last to save.
    s.MonthEdit[5]->setText("-800");
    s.MonthEdit[10]->setFocus();
    QTest::keyClick(s.MonthEdit[10], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.MonthEdit[11]);
    QTest::keyClick(s.MonthEdit[11], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.Button6);
    QTest::keyClick(s.Button6, Qt::Key_Return);
    QVERIFY(s.Panel1->isHidden());
    // The amount changes while the pay mark stays 0: the editor saves amounts, not marks.
    QCOMPARE(Fixture::month(o.f.db(), "0002", "2567", 3), (QPair<int, double>{0, 1000}));
    QCOMPARE(Fixture::month(o.f.db(), "0001", "2567", 3), (QPair<int, double>{0, -1000}));
    // Saving must leave the user on the edited house, even if the grid was read again.
    QCOMPARE(
        s.gridModel()->record(s.DBGrid1->selectionModel()->selectedRows().value(0).row()).value("house_no").toString(),
        QStringLiteral("0002"));
    // Another workstation posts a payment while the grid stays as it was read: the editor shows it.
    o.f.exec("UPDATE pay SET m4_pay = 1, m4_price = 1000 WHERE house_no = '0001'");
    s.DBGrid1->selectRow(0);
    s.Button5->click();
    QCOMPARE(s.MonthEdit[3]->text(), QStringLiteral("1000"));
    // Saved without a change. Had the editor been filled from the old grid, this would write -1000
    // over the payment; the mark set by the other workstation stays 1 as well.
    s.Button6->click();
    QCOMPARE(Fixture::month(o.f.db(), "0001", "2567", 4), (QPair<int, double>{1, 1000}));
    // A row deleted meanwhile is not opened.
    o.f.exec("DELETE FROM pay WHERE house_no = '0001'");
    o.t.dialogs.clear();
    // The grid still lists the deleted house, so it can be selected; the editor finds out when it
    // goes to the database.
    s.DBGrid1->selectRow(0);
    s.Button5->click();
    QCOMPARE(o.t.dialogs.shown, QStringList{info(nothingToEdit())});
    QVERIFY(s.Panel1->isHidden());
    // The refusal also reads the grid again, so the missing row leaves the list.
    QCOMPARE(s.gridModel()->rowCount(), 1);
    // Cancel leaves the row as it is.
    s.Button5->click();
    s.MonthEdit[0]->setText("5");
    s.Button7->click();
    QVERIFY(s.Panel1->isHidden());
    QCOMPARE(Fixture::month(o.f.db(), "0002", "2567", 1), (QPair<int, double>{0, -800}));
}

void TestGenPayScreens::editorStaysInTheOfficeArea()
{
    // The office area of a 1366 x 768 main window, with the screen placed on its right as the area
    // cascades windows: opening the editor widens the window, which must stay inside the area.
    Office o;
    Fixture::payRow(o.f.db(), "0001", "2567", 50, 20);
    QMdiArea area;
    area.resize(910, 460);
    // Created with new and no pointer to hold it: the sub-window takes it over, and the area
    // deletes both at the end of the test, before the Office.
    auto* screen = new Tgen_pay_one(o.t.ctx);
    QMdiSubWindow* sub = area.addSubWindow(screen);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    sub->show();
    // Leaves 910 - 497 = 413 pixels to the right edge, so a window that grows wider there has to
    // be moved back to the left.
    sub->move(497, 40);
    screen->DBGrid1->selectRow(0);
    screen->Button5->click();
    QVERIFY(screen->Panel1->isVisible());
    // The viewport is the part of the area in which sub-windows lie, and their geometry is in its
    // coordinates. On failure the position and size are printed.
    QVERIFY2(
        area.viewport()->rect().contains(sub->geometry()),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())));
    // Staying inside must not be bought by squeezing the screen below the smallest size its
    // contents need.
    QVERIFY(sub->width() >= screen->minimumSizeHint().width());
}

void TestGenPayScreens::screenshots()
{
    // Pictures of both screens for a look by eye, in the test's working folder.
    Office o;
    Fixture::payRow(o.f.db(), "0001", "2567", 50, 20);
    Tgen_pay_all a(o.t.ctx);
    a.resize(560, 160);
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    QVERIFY(a.grab().save("Tgen_pay_all.png"));
    Tgen_pay_one b(o.t.ctx);
    b.resize(640, 520);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    b.DBGrid1->selectRow(0);
    // Opened before the pictures and the size hints below, so they include the month panel, the
    // larger of the screen's two states.
    b.Button5->click();
    QVERIFY(b.grab().save("Tgen_pay_one.png"));
    // At the size the main window gives them: their own size hint.
    a.resize(a.sizeHint());
    QVERIFY(a.grab().save("Tgen_pay_all_hint.png"));
    b.resize(b.sizeHint());
    QVERIFY(b.grab().save("Tgen_pay_one_hint.png"));
    // With the month editor open the screen still fits the office area of a 1366 x 768 main window
    // (about 900 x 460), so the save button stays on screen.
    QVERIFY2(b.sizeHint().height() <= 440 && b.sizeHint().width() <= 900,
             qPrintable(QStringLiteral("%1 x %2").arg(b.sizeHint().width()).arg(b.sizeHint().height())));
}

KORVANE_TEST_CLASS(TestGenPayScreens)
#include "test_gen_screens.moc"
