/*
 * Tests the screen that lists which months of the common fee each house has paid, along with its
 * printed report. A History gives each test its own small database of receipts, its own session,
 * and fakes that record dialogs, previews and opened files instead of showing them. The tests then
 * set the radio buttons and the house box, click Button3 to run the query and read the result from
 * the grid's model, or click SpeedButton2 and read the recorded report. The report is made from
 * the rows that Button3 listed, so the query click has to come first.
 */
#include "../documents/Fixture.h"
#include "Fakes.h"
#include "PdfText.h"
#include "SecondWriter.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "printing/ReportPainter.h"
#include "receivables/ReceivablesScreens.h"
#include "receivables/Trep_public.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

namespace {

// Adds one line of 1,000 that covers a whole month of 2024. A failing QVERIFY here leaves this
// helper but not the test that called it; the test goes on with the failure recorded.
void feeLine(QSqlDatabase& db, const QString& invNo, const QString& proNo, int month)
{
    QSqlQuery q(db);
    q.prepare("INSERT INTO invoice1 (inv_no, pro_no, pro_name, pro_qty, pro_unit, unit_price, price, date_beg, "
              "date_end) VALUES (:no, :pro, 'ค่าส่วนกลาง', 50, 'ต.ร.ว.', 20, 1000, :beg, :end)");
    q.bindValue(":no", invNo);
    q.bindValue(":pro", proNo);
    // Dates are stored as text with the Buddhist year, 2024 + 543 = 2567. Going through QDate
    // gives the right last day: month 2 becomes 01/02/2567 to 29/02/2567, as 2024 is a leap year.
    const QDate first(2024, month, 1);
    q.bindValue(":beg", QString(first.toString("dd/MM/") + "2567"));
    q.bindValue(":end", QString(QDate(2024, month, first.daysInMonth()).toString("dd/MM/") + "2567"));
    QVERIFY(q.exec());
}

// House 12 paid January and February on one receipt and March on a later one; house 13 paid January in
// between. The first receipt also holds a line that is not the common fee.
struct History {
    TestDataFolder f;
    TestContext t;
    History()
    {
        f.fillSession(t.session);
        t.session.UserLevel = 2;
        Fixture::document(f.db(), 1, "RCPT1000001", "12");
        Fixture::document(f.db(), 1, "RCPT1000002", "13");
        Fixture::document(f.db(), 1, "RCPT1000003", "12");
        // March goes in first, so the order the tests expect can come from the screen's own
        // sorting and not from the order of insertion.
        feeLine(f.db(), "RCPT1000003", "01", 3);
        feeLine(f.db(), "RCPT1000001", "01", 1);
        feeLine(f.db(), "RCPT1000001", "02", 1);
        feeLine(f.db(), "RCPT1000001", "01", 2);
        feeLine(f.db(), "RCPT1000002", "01", 1);
    }
};

// Shortens each grid row to one string, in grid order: the last digit of the receipt number, the
// house and the period. RCPT1000003 of house 12 for March gives "3 12 01/03/2567-31/03/2567".
QStringList rows(const Trep_public& s)
{
    auto* m = s.gridModel();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QSqlRecord rec = m->record(r);
        out << rec.value("inv_no").toString().right(1) + ' ' + rec.value("house_no").toString() + ' ' +
                   rec.value("date_beg").toString() + '-' + rec.value("date_end").toString();
    }
    return out;
}

const QString jan12 = "1 12 01/01/2567-31/01/2567";
const QString feb12 = "1 12 01/02/2567-29/02/2567";
const QString jan13 = "2 13 01/01/2567-31/01/2567";
const QString mar12 = "3 12 01/03/2567-31/03/2567";

} // namespace

// Qt Test runs the private slots as tests and feeds history() from the rows of history_data(),
// matched by name. Q_OBJECT in a .cpp file needs the .moc include at the end.
class TestRepPublic final : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void history_data();
    void history();
    void gridColumns();
    void openGridLetsOthersSave();
    void reportRowsAndPdf();
    void helpPictureOptional();
    void refusedWithoutRights();
};

void TestRepPublic::controls()
{
    History h;
    ScreenTable table;
    addReceivablesScreens(table);
    std::unique_ptr<QWidget> w(table.value("N9").create(h.t.ctx));
    auto* s = qobject_cast<Trep_public*>(w.get());
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral(" รายงานการชำระค่าบริการส่วนกลาง"));
    QCOMPARE(s->RadioGroup1->title(), QStringLiteral("  จัดเรียงโดย    "));
    QCOMPARE(s->RadioGroup2->title(), QStringLiteral("  ค้นหาจาก  "));
    QVERIFY(s->ByDocument->isChecked() && s->OneHouse->isChecked());
    s->show();
    // Focus and isVisible() tell nothing until the window is on screen, so the checks below wait
    // for it.
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QVERIFY(s->Edit1->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->Edit1);
    // "ทั้งหมด" hides the house box; back to "เฉพาะบ้าน" empties it and puts the cursor in it.
    s->Edit1->setText("12");
    s->AllHouses->setChecked(true);
    QVERIFY(!s->Edit1->isVisible() && !s->Label1->isVisible());
    s->OneHouse->setChecked(true);
    QVERIFY(s->Edit1->isVisible());
    QCOMPARE(s->Edit1->text(), QString());
    QCOMPARE(QApplication::focusWidget(), s->Edit1);
    QTest::keyClick(s->Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->Button3);
}

// By document the receipts run 1, 1, 2, 3, which puts house 13 between the lines of house 12; by
// house its line moves to the end. The line with code 02 is expected in no list.
void TestRepPublic::history_data()
{
    QTest::addColumn<bool>("byHouse");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("house");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one house, by document") << false << false << "12" << QStringList{jan12, feb12, mar12};
    QTest::newRow("all, by document") << false << true << "" << QStringList{jan12, feb12, jan13, mar12};
    QTest::newRow("all, by house") << true << true << "" << QStringList{jan12, feb12, mar12, jan13};
    QTest::newRow("empty house lists nothing") << false << false << "" << QStringList{};
    // Taken as a value, the whole text equals no house number. Pasted into the SQL, its quotes
    // would end the literal and the condition would match every row.
    QTest::newRow("typed text is a value") << false << false << "12' or '1'='1" << QStringList{};
}

void TestRepPublic::history()
{
    QFETCH(bool, byHouse);
    QFETCH(bool, all);
    QFETCH(QString, house);
    QFETCH(QStringList, expected);
    History h;
    Trep_public s(h.t.ctx);
    // Attached before the query, so the tester also watches the model while its rows are replaced.
    QAbstractItemModelTester tester(s.gridModel());
    (byHouse ? s.ByHouse : s.ByDocument)->setChecked(true);
    (all ? s.AllHouses : s.OneHouse)->setChecked(true);
    // The text is set after the radio buttons, because switching back to OneHouse empties the box.
    s.Edit1->setText(house);
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    QCOMPARE(rows(s), expected);
    QVERIFY(h.t.dialogs.shown.isEmpty());
}

void TestRepPublic::openGridLetsOthersSave()
{
    History h;
    // Adds 2,000 more lines to house 13's receipt, enough that a grid might not read them in one
    // go. A read left unfinished could hold a lock that keeps others from saving.
    h.f.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
             "INSERT INTO invoice1 (inv_no, pro_no, pro_name, pro_qty, pro_unit, unit_price, price) "
             "SELECT 'RCPT1000002', '01', 'ค่าส่วนกลาง', 50, 'ต.ร.ว.', 20, 1000 FROM n");
    Trep_public s(h.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.ByHouse->setChecked(true);
    s.AllHouses->setChecked(true);
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    // The grid stays open: another workstation still saves within its busy timeout.
    QString error;
    QVERIFY2(commitFromSecondConnection(h.t.session.DatabaseFile, &error), qPrintable(error));
    // Four lines of the common fee from History plus the 2,000 added here.
    QCOMPARE(s.gridModel()->rowCount(), 2004);
    // By house: house 13's 2001 lines come last.
    s.DBGrid1->scrollToBottom();
    QCOMPARE(s.gridModel()->record(2003).value("house_no").toString(), QStringLiteral("13"));
    // Rows 0 to 2 are house 12's three months, so row 3 is the first of house 13.
    QCOMPARE(s.gridModel()->record(3).value("house_no").toString(), QStringLiteral("13"));
}

void TestRepPublic::gridColumns()
{
    History h;
    Trep_public s(h.t.ctx);
    s.Edit1->setText("12");
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    auto* m = s.gridModel();
    QStringList shown;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!s.DBGrid1->isColumnHidden(c))
            shown << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, QStringList({"เลขที่ใบสำคัญ", "วันที่ชำระ", "บ้านเลขที่", "จำนวนหน่วย", "หน่วยนับ", "วันที่เริ่มต้น", "วันที่สิ้นสุด"}));
    // This is the day on the receipt; the line itself pays for January, so the two dates must not
    // be mixed up.
    QCOMPARE(m->record(0).value("inv_date").toString(), QStringLiteral("05/03/2567"));
    QCOMPARE(m->record(0).value("pro_unit").toString(), QStringLiteral("ต.ร.ว."));
}

void TestRepPublic::reportRowsAndPdf()
{
    History h;
    // The report prints the clock's date, 9 April 2024, as 09/04/2567.
    h.t.clock.set(QDate(2024, 4, 9));
    Trep_public s(h.t.ctx);
    s.ByHouse->setChecked(true);
    s.AllHouses->setChecked(true);
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    QTest::mouseClick(s.SpeedButton2, Qt::LeftButton);
    QCOMPARE(h.t.desktop.previews.size(), 1);
    const Report& r = *h.t.desktop.previews.first();
    QCOMPARE(r.page.paperMm, PageSetup::letter());
    QCOMPARE(r.page.marginsMm, QMarginsF(5.08, 5.08, 5.08, 5.08));
    const QStringList texts = r.texts();
    for (const char* t : {"รายงานข้อมูลค่าบริการส่วนกลาง", "09/04/2567", "เลขที่ใบสำคัญ", "วันที่", "บ้านเลขที่", "จำนวนหน่วย",
                          "หน่วยนับ", "วันที่เริ่มต้น", "วันที่สิ้นสุด", "หน้า", "รวม  4  รายการ"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    // Rows in the grid's order, quantity with the mask, the line code not printed.
    QStringList dates;
    // Picks out the start dates: they fall on the first of a month, while the end dates, the
    // receipt date and the print date begin with other days.
    for (const QString& t : texts)
        if (t.startsWith("01/"))
            dates << t;
    QCOMPARE(dates, QStringList({"01/01/2567", "01/02/2567", "01/03/2567", "01/01/2567"}));
    QCOMPARE(texts.count("50.00"), 4);
    // The list is searched for a whole text equal to "01", so dates that begin with 01 do not
    // count.
    QVERIFY(!texts.contains("01"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("history.pdf");
    QString error;
    QVERIFY2(ReportPdf::write(r, pdf, &error), qPrintable(error));
    QVERIFY(PdfText::contains(pdf, QStringLiteral("รายงานข้อมูลค่าบริการส่วนกลาง")));
    QVERIFY(PdfText::contains(pdf, QStringLiteral("RCPT1000003")));
    QVERIFY(PdfText::toPng(pdf, "Trep_public_report.png", 1, 60));
}

void TestRepPublic::helpPictureOptional()
{
    History h;
    // The picture has to be gone before the screen is built. The label then falls back to "?", and
    // a click on it still opens the film under the folder given to the constructor.
    QFile::remove(h.f.path() + "pict_help.jpg");
    QTemporaryDir work;
    Trep_public s(h.t.ctx, work.path());
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCOMPARE(s.Image1->text(), QStringLiteral("?"));
    QVERIFY(h.t.dialogs.shown.isEmpty());
    QTest::mouseClick(s.Image1, Qt::LeftButton);
    QCOMPARE(h.t.desktop.opened, QStringList{QDir(work.path()).filePath("help_korvane/vl_rep_pay.mp4")});
    s.resize(s.sizeHint());
    QVERIFY(s.grab().save("Trep_public.png"));
    QVERIFY(s.sizeHint().width() <= 1340 && s.sizeHint().height() <= 620);
}

void TestRepPublic::refusedWithoutRights()
{
    History h;
    Trep_public s(h.t.ctx);
    // The level drops after the screen is open, so the refusal has to come from a check at the
    // click itself. One message per click is expected, and no rows or preview.
    h.t.session.UserLevel = 0;
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    QTest::mouseClick(s.SpeedButton2, Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList(2, "info: " + Rights::refusedMessage()));
    QCOMPARE(s.gridModel()->rowCount(), 0);
    QVERIFY(h.t.desktop.previews.isEmpty());
}

KORVANE_TEST_CLASS(TestRepPublic)
#include "test_rep_public.moc"
