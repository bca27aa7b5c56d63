/*
 * Tests the debtor screen from its query to the paper: the filters, the panel of a clicked row,
 * the billing note, the CSV and Excel exports and the list report. An Estate supplies a small
 * database whose rows cover the cases of owing, having paid and owing nothing, with fakes that
 * record dialogs and previews. Most tests follow the path of a user: query() fills the grid,
 * clickRow() opens the panel, and Button5 writes the note to bill_note and bill_note1 and prints
 * it. Those two tables hold one note at a time, so a new note replaces the one before, and several
 * tests rest on that. In the month amounts a negative number is owed, a positive one is paid and
 * zero is neither.
 */
#include "../documents/Fixture.h"
#include "EngineTest.h"
#include "Fakes.h"
#include "PdfText.h"
#include "SecondWriter.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/BahtText.h"
#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "common/Rights.h"
#include "common/ThaiQr.h"
#include "data/ListGrid.h"
#include "data/PagedQueryModel.h"
#include "data/Schema.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReportPainter.h"
#include "receivables/DebtorView.h"
#include "receivables/ReceivablesMessages.h"
#include "receivables/ReceivablesScreens.h"
#include "receivables/Tshow_pay.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace ReceivablesMessages;
using DebtorView::Order;
using DebtorView::PayFilter;

// Lets the two enums travel through QVariant, which the data columns and QFETCH in filters() need.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DebtorView::Order)
Q_DECLARE_METATYPE(DebtorView::PayFilter)

namespace {

// A pay row with its twelve month amounts.
void payRow(QSqlDatabase& db, const QString& house, const QString& year, const std::array<double, 12>& months)
{
    // The fixture first inserts the row with land 50 and rate 20; the update below then sets
    // m1_price to m12_price.
    Fixture::payRow(db, house, year, 50, 20);
    QSqlQuery q(db);
    QString set;
    for (int k = 1; k <= 12; ++k)
        set += QStringLiteral("%1m%2_price = %3")
                   .arg(k > 1 ? QStringLiteral(", ") : QString())
                   .arg(k)
                   .arg(months[size_t(k - 1)]);
    // House and year are placed straight into the SQL text, so callers must pass values without a
    // single quote.
    QVERIFY(q.exec(QStringLiteral("UPDATE pay SET %1 WHERE house_no = '%2' AND period = '%3'").arg(set, house, year)));
}

std::array<double, 12> filled(double v)
{
    std::array<double, 12> a{};
    a.fill(v);
    return a;
}

// The estate of the examples: house 12 (land 50, rate 20) has paid January to March of 2567 and owes
// April to December; around it rows that owe all, have paid all and owe nothing.
struct Estate {
    TestDataFolder f;
    TestContext t;
    Estate()
    {
        // The session has to point at this folder's database before a screen is built from the
        // context.
        f.fillSession(t.session);
        t.session.UserLevel = 4;
        Fixture::feeRate(f.db(), 20);
        for (const char* h : {"12", "13", "14", "15"})
            Fixture::house(f.db(), QString::fromLatin1(h), 50);
        // Three months paid and nine owed: what this row owes is 9 x -1,000 = -9,000, a figure
        // many tests below expect.
        std::array<double, 12> twelve = filled(-1000);
        twelve[0] = twelve[1] = twelve[2] = 1000;
        payRow(f.db(), "12", "2567", twelve);
        payRow(f.db(), "12", "2566", filled(-1000));
        payRow(f.db(), "13", "2567", filled(-1000));
        payRow(f.db(), "14", "2566", filled(1000));
        payRow(f.db(), "14", "2567", filled(1000));
        // Twelve zeros make a row that neither owes nor has paid, the edge case for the filters,
        // the sum and the panel.
        payRow(f.db(), "15", "2567", filled(0));
    }
};

// Names the rows as house/period, such as "12/2567", in the order the grid holds them, so one
// comparison checks both content and sorting. A filter in the grid's box shortens this list too.
QStringList gridKeys(const Tshow_pay& s)
{
    auto* m = s.gridModel();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->record(r).value("house_no").toString() + '/' + m->record(r).value("period").toString();
    return out;
}

// Gives -1 when the row is not in the grid, so query for it first. It reads the records one after
// another; with thousands of rows the tests pass a row number to clickRow() instead.
int rowOf(const Tshow_pay& s, const QString& house, const QString& period)
{
    return static_cast<int>(gridKeys(s).indexOf(house + '/' + period));
}

// Clicks a grid row as the user does.
void clickRow(Tshow_pay& s, int row)
{
    // visualRect() counts from the viewport, so the click goes to the viewport and not to the
    // table itself. The row must already be scrolled into view.
    const QRect r = s.DBGrid1->visualRect(s.gridModel()->index(row, 0));
    QTest::mouseClick(s.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
}

// Choosing a radio button does not run the query by itself; the grid changes with the click on
// Button1.
void query(Tshow_pay& s, QRadioButton* pay)
{
    pay->setChecked(true);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
}

struct WorkLine {
    QString invNo, proNo, proName, unit, attrib;
    double qty, unitPrice, price;
};

QList<WorkLine> workLines(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // Sorted so that tests can compare lines by position, months first and the fine last. A failed
    // select gives an empty list, which the callers notice when they check its size.
    q.exec("SELECT * FROM bill_note1 ORDER BY auto");
    QList<WorkLine> out;
    while (q.next())
        out.append({q.value("inv_no").toString(), q.value("pro_no").toString(), q.value("pro_name").toString(),
                    q.value("pro_unit").toString(), q.value("attrib").toString(), q.value("pro_qty").toDouble(),
                    q.value("unit_price").toDouble(), q.value("price").toDouble()});
    return out;
}

// The note of a house owing every month of 2567 at 1,000.00, billed up to month, dated 5 March 2024.
DebtorView::BillingNote owingNote(const QString& house, int month)
{
    // The row is made in memory with no pay record behind it, as buildNote() works from the row it
    // is given. The fixed date keeps the note independent of the day the test runs.
    DebtorTable::Row row;
    row.house_no = house;
    row.period = "2567";
    row.price.fill(-1000);
    DebtorView::Inputs in;
    in.month = month;
    return DebtorView::buildNote(row, in, QDate(2024, 3, 5));
}

QString info(const QString& text)
{
    return QStringLiteral("info: ") + text;
}

} // namespace

// Each test builds its own data, and a test with a _data slot does so again for each data row, so
// notes and exports never carry over from one to the next.
class TestShowPay final : public QObject {
    Q_OBJECT
private slots:
    void registeredAndInitialState();
    void filters_data();
    void filters();
    void sumColumnAndGridCaptions();
    void detailText();
    void detailOfRowOwingNothing();
    void billingNote_data();
    void billingNote();
    void noteForRowLastClickedAfterRequery();
    void badInputsWriteNothing_data();
    void badInputsWriteNothing();
    void rowOwingNothingGivesEmptyNote();
    void noteNumbersNeverShared();
    void notePrintedAsWrittenWhileAnotherIsWritten();
    void billPaymentQrOnNote_data();
    void billPaymentQrOnNote();
    void noteGoneIsNotReadAsEmpty();
    void failedWriteKeepsEarlierNote();
    void rightsAtEachAction();
    void csvBytes();
    void exportDisabledWithoutRows();
    void exportShowsProgress();
    void openGridLetsOthersSave();
    void listReport();
    void filterBoxActsOnShownRows();
    void screenshot();
    void serverRestartUnderOpenScreen();
};

void TestShowPay::registeredAndInitialState()
{
    ScreenTable table;
    addReceivablesScreens(table);
    Estate e;
    // Two menu items lead to the same screen class, and both must open it in the same state.
    for (const char* item : {"mmshow_pay", "mmrep_unpay"}) {
        QVERIFY(table.contains(item));
        std::unique_ptr<QWidget> w(table.value(item).create(e.t.ctx));
        auto* s = qobject_cast<Tshow_pay*>(w.get());
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("แสดงตารางลูกหนี้"));
        QVERIFY(s->YearAll->isChecked() && s->HouseAll->isChecked());
        QVERIFY(!s->ComboBox1->isEnabled() && !s->ComboBox2->isEnabled());
        QVERIFY(s->OrderHouse->isChecked() && s->PayOwesAll->isChecked());
        // Export and report have nothing to work on before the first query, so they start
        // disabled.
        QVERIFY(!s->Button3->isEnabled() && !s->Button4->isEnabled());
        // The window is not shown here, and isVisible() would be false for any child of it.
        // isHidden() tells whether the panel itself was put away.
        QVERIFY(s->Panel2->isHidden());
        QCOMPARE(s->SignCaption->text(), QStringLiteral("<<<  เครื่องหมาย - = ค้างชำระ   >>>"));
        QCOMPARE(s->ComboBox1->itemText(0), QStringLiteral("2555"));
        QCOMPARE(s->ComboBox1->itemText(s->ComboBox1->count() - 1), QStringLiteral("2580"));
        QCOMPARE(s->ComboBox1->currentText(), QStringLiteral("2567")); // the clock's year, 2024
        // Each house once, in order.
        QStringList houses;
        for (int i = 0; i < s->ComboBox2->count(); ++i)
            houses << s->ComboBox2->itemText(i);
        QCOMPARE(houses, QStringList({"12", "13", "14", "15"}));
        QCOMPARE(s->ComboBox3->count(), 12);
        QCOMPARE(s->ComboBox3->currentText(), QStringLiteral("1"));
        QCOMPARE(s->Edit1->text(), QStringLiteral("0"));
        s->YearOne->setChecked(true);
        s->HouseOne->setChecked(true);
        QVERIFY(s->ComboBox1->isEnabled() && s->ComboBox2->isEnabled());
        s->YearAll->setChecked(true);
        QVERIFY(!s->ComboBox1->isEnabled());
    }
    // A year past the list still opens in the box, the list kept.
    e.t.clock.set(QDate(2040, 1, 2));
    Tshow_pay later(e.t.ctx);
    // 2040 + 543 = 2583. The list still runs from 2555 to 2580, which is 26 entries, so the year
    // stands as typed text and is not added as an item.
    QCOMPARE(later.ComboBox1->currentText(), QStringLiteral("2583"));
    QCOMPARE(later.ComboBox1->count(), 26);
    QVERIFY(table.contains("N9"));
}

// Expected rows for the Estate. House 12 was inserted with 2567 before 2566, so the order within a
// house has to come from the query.
void TestShowPay::filters_data()
{
    QTest::addColumn<QString>("year"); // empty: all years
    QTest::addColumn<QString>("house");
    QTest::addColumn<Order>("order");
    QTest::addColumn<PayFilter>("pay");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("owes every month") << ""
                                      << "" << Order::House << PayFilter::OwesAll << QStringList{"12/2566", "13/2567"};
    // One owed month is enough here, so the rows that owe all twelve are listed again beside
    // 12/2567.
    QTest::newRow("owes some months") << ""
                                      << "" << Order::House << PayFilter::OwesSome
                                      << QStringList{"12/2566", "12/2567", "13/2567"};
    // House 15 with its twelve zeros is missing here as well as from the owing filters;
    // PayFilter::All is the one that shows it.
    QTest::newRow("paid every month") << ""
                                      << "" << Order::House << PayFilter::PaidAll << QStringList{"14/2566", "14/2567"};
    QTest::newRow("all, by house") << ""
                                   << "" << Order::House << PayFilter::All
                                   << QStringList{"12/2566", "12/2567", "13/2567", "14/2566", "14/2567", "15/2567"};
    // Sorted by year first and by house within the year, which moves 14/2566 ahead of 12/2567.
    QTest::newRow("all, by year") << ""
                                  << "" << Order::Year << PayFilter::All
                                  << QStringList{"12/2566", "14/2566", "12/2567", "13/2567", "14/2567", "15/2567"};
    QTest::newRow("one year") << "2567"
                              << "" << Order::House << PayFilter::OwesSome << QStringList{"12/2567", "13/2567"};
    QTest::newRow("one house") << ""
                               << "12" << Order::Year << PayFilter::All << QStringList{"12/2566", "12/2567"};
    // House 12 has paid three months of 2567, so it does not owe every month, and its 2566 row is
    // cut off by the year.
    QTest::newRow("year and house") << "2567"
                                    << "12" << Order::House << PayFilter::OwesAll << QStringList{};
    // The quotes are part of the value sought. No house has that name, so nothing is listed, even
    // with the pay filter wide open.
    QTest::newRow("typed text is a value") << ""
                                           << "12' or '1'='1" << Order::House << PayFilter::All << QStringList{};
}

void TestShowPay::filters()
{
    QFETCH(QString, year);
    QFETCH(QString, house);
    QFETCH(Order, order);
    QFETCH(PayFilter, pay);
    QFETCH(QStringList, rows);
    Estate e;
    Tshow_pay s(e.t.ctx);
    QAbstractItemModelTester tester(s.gridModel());
    // An empty year or house leaves the screen on its opening choice of all. The radio button is
    // checked before the text is set, since the box is disabled until then.
    if (!year.isEmpty()) {
        s.YearOne->setChecked(true);
        s.ComboBox1->setEditText(year);
    }
    if (!house.isEmpty()) {
        s.HouseOne->setChecked(true);
        s.ComboBox2->setEditText(house);
    }
    (order == Order::Year ? s.OrderYear : s.OrderHouse)->setChecked(true);
    QRadioButton* option = pay == PayFilter::OwesAll    ? s.PayOwesAll
                           : pay == PayFilter::OwesSome ? s.PayOwesSome
                           : pay == PayFilter::PaidAll  ? s.PayPaidAll
                                                        : s.PayAll;
    query(s, option);
    QCOMPARE(gridKeys(s), rows);
    // The two buttons must follow the result of the query: a list without rows leaves them
    // disabled.
    QCOMPARE(s.Button3->isEnabled(), !rows.isEmpty());
    QCOMPARE(s.Button4->isEnabled(), !rows.isEmpty());
    // An empty result is no reason for a message.
    QVERIFY(e.t.dialogs.shown.isEmpty());
}

void TestShowPay::sumColumnAndGridCaptions()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    query(s, s.PayAll);
    auto* m = s.gridModel();
    // record() without a row number gives just the fields, enough to walk the columns and look up
    // their positions. The m1_pay to m12_pay fields are in the table but not among the captions
    // expected.
    const QSqlRecord r = m->record();
    QStringList shown;
    for (int c = 0; c < r.count(); ++c)
        if (!s.DBGrid1->isColumnHidden(c))
            shown << m->headerData(c, Qt::Horizontal).toString();
    QStringList expected{"บ้านเลขที่", "ปี พ.ศ.", "พื้นที่", "หน่วยละ"};
    for (int k = 1; k <= 12; ++k)
        expected << QStringLiteral("เดือน %1").arg(k);
    expected << "รวม";
    QCOMPARE(shown, expected);
    const int sum = r.indexOf("sum");
    // The sum counts owed months alone: nine times -1,000 gives -9,000. Adding the three paid
    // months would give -6,000.
    QCOMPARE(m->record(rowOf(s, "12", "2567")).value("sum").toDouble(), -9000.0);
    QCOMPARE(m->record(rowOf(s, "12", "2566")).value("sum").toDouble(), -12000.0);
    // A row that owes nothing has an empty sum.
    QVERIFY(m->record(rowOf(s, "14", "2567")).value("sum").isNull());
    QVERIFY(m->record(rowOf(s, "15", "2567")).value("sum").isNull());
    // The record keeps the plain number for calculation and export, while the display text of the
    // same cell has the money mask.
    QCOMPARE(m->index(rowOf(s, "12", "2567"), sum).data().toString(), QStringLiteral("-9,000.00"));
    QCOMPARE(m->index(rowOf(s, "12", "2567"), r.indexOf("m1_price")).data().toString(), QStringLiteral("1,000.00"));
    // A month of zero is shown as 0.00, unlike the sum of the same row, which stays empty.
    QCOMPARE(m->index(rowOf(s, "15", "2567"), r.indexOf("m1_price")).data().toString(), QStringLiteral("0.00"));
}

void TestShowPay::detailText()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesSome);
    clickRow(s, rowOf(s, "12", "2567"));
    QVERIFY(s.Panel2->isVisible());
    // The two small grids belong to a written note, so a click on a row alone does not bring them
    // up.
    QVERIFY(!s.DBGrid2->isVisible() && !s.DBGrid3->isVisible());
    // January to March are paid and left out. The text is compared to the last space, and the
    // April line has one space before its amount where the other months have two.
    const QString expected = QStringLiteral("บ้านเลขที่  12\n"
                                            "ปี่ พ.ศ.  2567     พื้นที่  50\n"
                                            "\n"
                                            "ค่าส่วนกลาง เดือน : เมย. -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : พค.  -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : มิย.  -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : กค.  -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : สค.  -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : กย.  -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : ตค.  -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : พย.  -1,000.00\n"
                                            "ค่าส่วนกลาง เดือน : ธค.  -1,000.00\n"
                                            "รวม  -9,000.00");
    QCOMPARE(s.Memo1->toPlainText(), expected);
    // The total is also held as a number, with the minus sign that marks money owed.
    QCOMPARE(s.detailTotal(), -9000.0);
    QCOMPARE(s.panelHouse(), QStringLiteral("12"));
    QCOMPARE(s.panelPeriod(), QStringLiteral("2567"));
    QTest::mouseClick(s.Button6, Qt::LeftButton);
    QVERIFY(!s.Panel2->isVisible());
}

// The panel lists months whose amount is zero or negative. A row of zeros therefore lists twelve
// months that add up to 0.00, and a fully paid row lists none.
void TestShowPay::detailOfRowOwingNothing()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayAll);
    clickRow(s, rowOf(s, "15", "2567"));
    const QStringList lines = s.Memo1->toPlainText().split('\n');
    // Three lines of heading, twelve months and the total, so the months stand at indexes 3 to 14.
    QCOMPARE(lines.size(), 3 + 12 + 1);
    QCOMPARE(lines[3], QStringLiteral("ค่าส่วนกลาง เดือน : มค.  0.00"));
    QCOMPARE(lines[14], QStringLiteral("ค่าส่วนกลาง เดือน : ธค.  0.00"));
    QCOMPARE(lines.last(), QStringLiteral("รวม  0.00"));
    // A paid row lists no month.
    clickRow(s, rowOf(s, "14", "2567"));
    // Three lines of heading and the total.
    QCOMPARE(s.Memo1->toPlainText().split('\n').size(), 4);
    QVERIFY(s.Memo1->toPlainText().endsWith(QStringLiteral("รวม  0.00")));
}

// Billed up to June, house 12 owes April, May and June: 3 x -1,000 = -3,000. A fine of 200 takes
// the panel to -3,200. In the first row the box is not ticked, so the 200 in it must be ignored.
void TestShowPay::billingNote_data()
{
    QTest::addColumn<bool>("fine");
    QTest::addColumn<QString>("fineText");
    QTest::addColumn<QString>("panelTotal");
    QTest::newRow("no fine") << false << "200"
                             << "รวม  -3,000.00";
    QTest::newRow("fine 200") << true << "200"
                              << "รวม  -3,200.00";
    // A ticked fine of 0 still gets its own line on the note but leaves the total as it was.
    QTest::newRow("fine 0") << true << "0"
                            << "รวม  -3,000.00";
}

void TestShowPay::billingNote()
{
    QFETCH(bool, fine);
    QFETCH(QString, fineText);
    QFETCH(QString, panelTotal);
    Estate e;
    // Fixes the day that goes into the header and onto the paper, 05/03/2567.
    e.t.clock.set(QDate(2024, 3, 5));
    e.f.exec("UPDATE vantosys SET hide_date = '1'"); // the note prints its date
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesSome);
    clickRow(s, rowOf(s, "12", "2567"));
    // The list starts at month 1, so index 5 is month 6.
    s.ComboBox3->setCurrentIndex(5); // up to June
    s.CheckBox1->setChecked(fine);
    s.Edit1->setText(fineText);
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    QCOMPARE(e.t.dialogs.shown, QStringList());

    // The header: the note's number, today, the house and the total of every owed month.
    QSqlQuery h(e.f.db());
    QVERIFY(h.exec("SELECT inv_no, inv_date, house_no, total FROM bill_note"));
    QVERIFY(h.next());
    // The number is IV, the year 2567, the month billed up to as 06 and the house 12.
    QCOMPARE(h.value(0).toString(), QStringLiteral("IV25670612"));
    QCOMPARE(h.value(1).toString(), QStringLiteral("05/03/2567"));
    QCOMPARE(h.value(2).toString(), QStringLiteral("12"));
    // The total covers April to December, while the lines below stop at June. The two are not
    // meant to agree.
    QCOMPARE(h.value(3).toDouble(), -9000.0);
    QVERIFY(!h.next());

    const QList<WorkLine> lines = workLines(e.f.db());
    QCOMPARE(lines.size(), fine ? 4 : 3);
    const QStringList names{"ค่าส่วนกลาง เดือน : เมย./2567", "ค่าส่วนกลาง เดือน : พค./2567", "ค่าส่วนกลาง เดือน : มิย./2567"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines[i].proNo, QStringLiteral("01"));
        QCOMPARE(lines[i].proName, names[i]);
        QCOMPARE(lines[i].qty, 50.0);
        QCOMPARE(lines[i].unitPrice, 20.0);
        // The pay row holds -1,000 for an owed month; the note's line holds the same amount as a
        // positive price.
        QCOMPARE(lines[i].price, 1000.0);
    }
    if (fine) {
        QCOMPARE(lines[3].proNo, QStringLiteral("999"));
        QCOMPARE(lines[3].proName, QStringLiteral("ค่าปรับชำระล่าช้า"));
        QCOMPARE(lines[3].qty, 1.0);
        QCOMPARE(lines[3].unitPrice, 1.0);
        QCOMPARE(lines[3].price, fineText.toDouble());
        // -0.0 compares equal to 0.0, so the comparison above would let a negated fine of 0 pass.
        // The sign is checked on its own.
        QVERIFY(!std::signbit(lines[3].price));
    }
    for (const WorkLine& l : lines) {
        QCOMPARE(l.invNo, QStringLiteral("IV25670612"));
        QCOMPARE(l.unit, QStringLiteral("ต.ร.ว."));
        QCOMPARE(l.attrib, QString());
    }

    const QStringList panel = s.Memo1->toPlainText().split('\n');
    QCOMPARE(panel.mid(0, 3), QStringList({"บ้านเลขที่  12", "ปี่ พ.ศ.  2567     พื้นที่  50", ""}));
    QCOMPARE(panel.mid(3, 3), QStringList({"ค่าส่วนกลาง เดือน : เมย.  -1,000.00", "ค่าส่วนกลาง เดือน : พค.  -1,000.00",
                                           "ค่าส่วนกลาง เดือน : มิย.  -1,000.00"}));
    QCOMPARE(panel.last(), panelTotal);
    // Three lines of heading, three months and the total, with or without a fine: the fine changes
    // the total but gets no line in the panel.
    QCOMPARE(panel.size(), 7);
    // The small grids show the note just written.
    QVERIFY(s.DBGrid2->isVisible() && s.DBGrid3->isVisible());
    QCOMPARE(s.DBGrid2->model()->rowCount(), 1);
    QCOMPARE(s.DBGrid3->model()->rowCount(), lines.size());
    // Their money as the main grid shows it, not the stored number.
    const auto shown = [](QAbstractItemModel* m, int row, const char* field) {
        // Finds the column by its header, which in these small grids is the field name itself. If
        // there is none, the text returned says so and the failed comparison shows which column
        // was missing.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String(field))
                return m->index(row, c).data().toString();
        return QStringLiteral("no column %1").arg(QLatin1String(field));
    };
    QCOMPARE(shown(s.DBGrid3->model(), 0, "price"), QStringLiteral("1,000.00"));
    QCOMPARE(shown(s.DBGrid3->model(), 0, "pro_qty"), QStringLiteral("50.00"));

    // The note printed: one preview of this note, read back from its PDF.
    QCOMPARE(e.t.desktop.previews.size(), 1);
    QCOMPARE(e.t.session.PrintDocNo, QStringLiteral("IV25670612"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("note.pdf");
    QString error;
    QVERIFY2(ReportPdf::write(*e.t.desktop.previews.first(), pdf, &error), qPrintable(error));
    // On paper the total is positive and covers just the billed months: 3,000, or 3,200 with the
    // fine of 200. The amount in words must match it.
    const double total = fine ? 3000 + fineText.toDouble() : 3000;
    QStringList wanted{"ใบแจ้งหนี้",
                       "Billing Note",
                       "IV25670612",
                       "05/03/2567",
                       "สมชาย ใจดี",
                       names[0],
                       names[1],
                       names[2],
                       "ต.ร.ว.",
                       "50.00",
                       "20.00",
                       "1,000.00",
                       FormatNumber(total, NumberMask::Money),
                       "<" + BahtText(total) + ">"};
    if (fine)
        wanted << "ค่าปรับชำระล่าช้า"
               << "999";
    // A failure prints the text read from the PDF, so the missing piece can be looked for in what
    // was really there.
    for (const QString& w : wanted)
        QVERIFY2(PdfText::contains(pdf, w), qPrintable(w + " in " + PdfText::read(pdf)));
    if (!fine)
        QVERIFY(!PdfText::contains(pdf, "ค่าปรับชำระล่าช้า"));
    else if (fineText == "200")
        QVERIFY(PdfText::toPng(pdf, "Tbill_note8_fine.png", 1, 60));
}

// The panel remembers the row last clicked, and Button5 bills that row. Where the grid's current
// row stands does not matter.
void TestShowPay::noteForRowLastClickedAfterRequery()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesSome);
    clickRow(s, rowOf(s, "12", "2567"));
    // A new query and an export move the grid; the current row is now another house.
    s.OrderYear->setChecked(true);
    query(s, s.PayAll);
    // Selects house 13 from code, without the click that would open its panel.
    s.DBGrid1->selectRow(rowOf(s, "13", "2567"));
    s.DBGrid1->setCurrentIndex(s.gridModel()->index(rowOf(s, "13", "2567"), 0));
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    // The export above has shown its saved message; it is cleared here so it does not mix with
    // what follows.
    e.t.dialogs.clear();
    s.ComboBox3->setCurrentIndex(11);
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    QCOMPARE(e.f.scalar("SELECT house_no FROM bill_note").toString(), QStringLiteral("12"));
    QCOMPARE(e.f.scalar("SELECT inv_no FROM bill_note").toString(), QStringLiteral("IV25671212"));
    // Index 11 is December, so April to December are billed: nine lines of 1,000, together 9,000.
    QCOMPARE(e.f.scalar("SELECT count(*) FROM bill_note1").toInt(), 9);
    QCOMPARE(e.f.scalar("SELECT sum(price) FROM bill_note1").toDouble(), 9000.0);
    QCOMPARE(e.t.desktop.previews.size(), 1);
    QVERIFY(e.t.desktop.previews.first()->texts().contains(QStringLiteral("IV25671212")));
}

// Months outside 1 to 12 and text that is no number give the same message. For the fine, text and
// an empty box share one message and a negative amount has its own.
void TestShowPay::badInputsWriteNothing_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("fine");
    QTest::addColumn<QString>("fineText");
    QTest::addColumn<QString>("message");
    QTest::newRow("month 13") << "13" << false << "0" << badMonth();
    QTest::newRow("month 0") << "0" << false << "0" << badMonth();
    QTest::newRow("month text") << "มิย" << false << "0" << badMonth();
    // The text has two capital letters O in place of zeros, so it does not parse as a number.
    QTest::newRow("fine not a number") << "6" << true << "2OO" << badFine();
    QTest::newRow("fine empty") << "6" << true << "" << badFine();
    QTest::newRow("fine negative") << "6" << true << "-200" << negativeFine();
}

void TestShowPay::badInputsWriteNothing()
{
    QFETCH(QString, month);
    QFETCH(bool, fine);
    QFETCH(QString, fineText);
    QFETCH(QString, message);
    Estate e;
    // Writing a note empties both tables first. With an earlier note in place, the test can see if
    // bad input got as far as that.
    e.f.exec("INSERT INTO bill_note (inv_no, house_no, total) VALUES ('IV25670113', '13', -12000)");
    e.f.exec("INSERT INTO bill_note1 (inv_no, pro_no, price) VALUES ('IV25670113', '01', 1000)");
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesSome);
    clickRow(s, rowOf(s, "12", "2567"));
    // The month box can be edited, so values that are not in its list can reach the check.
    s.ComboBox3->setEditText(month);
    s.CheckBox1->setChecked(fine);
    s.Edit1->setText(fineText);
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    // One message is expected, the one for the input at fault, and then nothing more happens.
    QCOMPARE(e.t.dialogs.shown, QStringList{info(message)});
    // The earlier note is untouched.
    QCOMPARE(e.f.scalar("SELECT inv_no FROM bill_note").toString(), QStringLiteral("IV25670113"));
    QCOMPARE(e.f.scalar("SELECT count(*) FROM bill_note1").toInt(), 1);
    QVERIFY(e.t.desktop.previews.isEmpty());
}

// A fully paid row still gives a header with a number and a total of 0, but no lines. The fine of
// 200 is ticked on purpose: with no owed month to go with it, it must be left off as well.
void TestShowPay::rowOwingNothingGivesEmptyNote()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayPaidAll);
    clickRow(s, rowOf(s, "14", "2567"));
    s.ComboBox3->setCurrentIndex(11);
    s.CheckBox1->setChecked(true);
    s.Edit1->setText("200");
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    QCOMPARE(e.f.scalar("SELECT inv_no FROM bill_note").toString(), QStringLiteral("IV25671214"));
    QCOMPARE(e.f.scalar("SELECT total FROM bill_note").toDouble(), 0.0);
    QCOMPARE(e.f.scalar("SELECT count(*) FROM bill_note1").toInt(), 0);
    // The panel total stays at 0.00 too, so the fine was not counted there either.
    QCOMPARE(s.Memo1->toPlainText().split('\n').last(), QStringLiteral("รวม  0.00"));
    // The empty note is still printed, with the words for zero.
    QCOMPARE(e.t.desktop.previews.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("empty.pdf");
    QString error;
    QVERIFY2(ReportPdf::write(*e.t.desktop.previews.first(), pdf, &error), qPrintable(error));
    QVERIFY(PdfText::contains(pdf, "IV25671214"));
    QVERIFY(PdfText::contains(pdf, "<" + BahtText(0.0) + ">"));
}

void TestShowPay::notePrintedAsWrittenWhileAnotherIsWritten()
{
    // Between this note's commit and its print another workstation writes its own note, emptying the
    // work tables: the print still shows this note whole.
    Estate e;
    e.t.clock.set(QDate(2024, 3, 5));
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesSome);
    clickRow(s, rowOf(s, "12", "2567"));
    s.ComboBox3->setCurrentIndex(5); // up to June
    bool otherWrote = false;
    // The screen calls this hook once its note is committed and before it prints, the moment in
    // which another workstation could step in.
    s.afterNoteWritten = [&] {
        // A connection of its own stands in for the other workstation; the screen's connection is
        // left alone.
        Connection other(e.t.session.DatabaseFile);
        const std::optional<DebtorTable::Row> row = DebtorTable::row(other.db(), "13", "2567");
        // Inside the lambda a failed check returns from the lambda only. That is why otherWrote is
        // tested again after the click.
        QVERIFY(row);
        DebtorView::Inputs in;
        in.month = 2;
        QString error;
        otherWrote = DebtorView::writeNote(other.db(), DebtorView::buildNote(*row, in, QDate(2024, 3, 5)), &error);
        QVERIFY2(otherWrote, qPrintable(error));
    };
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    QVERIFY(otherWrote);
    // By now the tables hold house 13's note up to February, so a print that read them at this
    // point would show the wrong note.
    QCOMPARE(e.f.scalar("SELECT inv_no FROM bill_note").toString(), QStringLiteral("IV25670213"));
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(e.t.desktop.previews.size(), 1);
    // Joined with a bar so that one search covers the whole report without running neighbouring
    // texts together.
    const QString printed = e.t.desktop.previews.first()->texts().join(u'|');
    for (const QString& w :
         {QStringLiteral("IV25670612"), QStringLiteral("ค่าส่วนกลาง เดือน : เมย./2567"),
          QStringLiteral("ค่าส่วนกลาง เดือน : มิย./2567"), QStringLiteral("สมชาย ใจดี"), QStringLiteral("3,000.00")})
        QVERIFY2(printed.contains(w), qPrintable(w + " in " + printed));
    QVERIFY(!printed.contains(QStringLiteral("IV25670213")));
}

// Payment references cannot carry a slash or a Thai letter as they are: the slash becomes Z and
// the letter ก becomes Y01. The last house name is long and mostly Thai, so its reference cannot
// fit and the note goes out without a QR code.
void TestShowPay::billPaymentQrOnNote_data()
{
    QTest::addColumn<QString>("house");
    QTest::addColumn<QString>("ref1"); // empty: no QR, and the clerk is told
    QTest::addColumn<QString>("ref2");
    QTest::newRow("slash") << "99/10"
                           << "99Z10"
                           << "IV25670699Z10";
    QTest::newRow("Thai letter") << "12ก"
                                 << "12Y01"
                                 << "IV25670612Y01";
    QTest::newRow("too long") << "123/45 หมู่บ้านสวน"
                              << ""
                              << "";
}

void TestShowPay::billPaymentQrOnNote()
{
    QFETCH(QString, house);
    QFETCH(QString, ref1);
    QFETCH(QString, ref2);
    Estate e;
    // The Estate has no such house, so it gets a house record and a pay row that owes all of 2567.
    Fixture::house(e.f.db(), house, 50);
    payRow(e.f.db(), house, "2567", filled(-1000));
    const ThaiQr::Target biller{ThaiQr::TargetKind::BillPayment, QStringLiteral("0105536000313"), QStringLiteral("01")};
    QString error;
    // The payment target is saved in the program's folder before the note is printed; it is what
    // makes a QR code possible on the note.
    QVERIFY2(ThaiQr::save(e.t.session.AppPath, biller, &error), qPrintable(error));
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesAll);
    clickRow(s, rowOf(s, house, "2567"));
    s.ComboBox3->setCurrentIndex(5); // up to June
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    QCOMPARE(e.t.desktop.previews.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("note.pdf");
    QVERIFY2(ReportPdf::write(*e.t.desktop.previews.first(), pdf, &error), qPrintable(error));
    const QString noteNo = DebtorView::noteNumber("2567", 6, house);
    // A house that cannot be encoded does not stop the printing. The note comes out without a
    // barcode, and one message names the note and the house so that the clerk knows.
    if (ref1.isEmpty()) {
        QVERIFY(PdfText::barcodes(pdf).isEmpty());
        QCOMPARE(e.t.dialogs.shown.size(), 1);
        QVERIFY2(e.t.dialogs.shown.first().startsWith(
                     info(QStringLiteral("เอกสารเลขที่ %1 พิมพ์โดยไม่มี QR ชำระเงิน : ").arg(noteNo))),
                 qPrintable(e.t.dialogs.shown.first()));
        QVERIFY(e.t.dialogs.shown.first().contains(house));
        return;
    }
    QCOMPARE(e.t.dialogs.shown, QStringList());
    // January to June are owed, 6 x 1,000 = 6,000, and the same amount has to be in the code.
    const std::optional<QString> payload = ThaiQr::payload(biller, 6000.0, house, noteNo, &error);
    QVERIFY2(payload, qPrintable(error));
    // A field in the payload is a two-digit tag, a two-digit length and the value. For house 99/10
    // the first reference reads 02, 05, 99Z10.
    QVERIFY(payload->contains(QStringLiteral("02") + QString::number(ref1.size()).rightJustified(2, u'0') + ref1));
    // The second reference carries the note number; IV25670699Z10 has 13 characters, so the field
    // begins with 0313.
    QVERIFY(payload->contains(QStringLiteral("03") + QString::number(ref2.size()).rightJustified(2, u'0') + ref2));
    // The barcode is read back from the finished PDF and must match the payload exactly, with the
    // reader's prefix for its kind.
    QCOMPARE(PdfText::barcodes(pdf), QStringList{QStringLiteral("QR-Code:") + *payload});
    QVERIFY2(PdfText::contains(pdf, QStringLiteral("Ref.1 : ") + ref1), qPrintable(PdfText::read(pdf)));
    QVERIFY(PdfText::contains(pdf, QStringLiteral("Ref.2 : ") + ref2));
    // The bank's payment file will carry the references: they give the house and the note back.
    QCOMPARE(ThaiQr::fromReference(ref1), std::optional<QString>(house));
    QCOMPARE(ThaiQr::fromReference(ref2), std::optional<QString>(noteNo));
}

void TestShowPay::noteGoneIsNotReadAsEmpty()
{
    // A note another workstation has replaced is not there to print: reading it fails with the reason
    // instead of giving an empty note.
    TestDataFolder f;
    QString error;
    // The two notes are IV25670312 and IV25670313; the second write empties the tables of the
    // first.
    const DebtorView::BillingNote mine = owingNote("12", 3);
    QVERIFY2(DebtorView::writeNote(f.db(), mine, &error), qPrintable(error));
    QVERIFY2(DebtorView::writeNote(f.db(), owingNote("13", 3), &error), qPrintable(error));
    // Cleared so that a text found below can come from the failed read alone.
    error.clear();
    QCOMPARE(ReceiptData::readBillNote(f.db(), f.path(), mine.invNo, &error), std::nullopt);
    QVERIFY2(error.contains(mine.invNo), qPrintable(error));
}

void TestShowPay::noteNumbersNeverShared()
{
    // Houses "12/5" and "12/6" up to June: two numbers, stored whole on header and lines.
    TestDataFolder f;
    QStringList numbers;
    // The two numbers differ in their twelfth character. Cut to 11, the width of an ordinary
    // invoice number, both would be IV25670612/ and could not be told apart.
    for (const char* house : {"12/5", "12/6"}) {
        DebtorTable::Row row;
        row.house_no = QString::fromLatin1(house);
        row.period = "2567";
        row.land = 50;
        row.per_unit = 20;
        row.price.fill(-1000);
        DebtorView::Inputs in;
        in.month = 6;
        const DebtorView::BillingNote note = DebtorView::buildNote(row, in, QDate(2024, 3, 5));
        QString error;
        QVERIFY2(DebtorView::writeNote(f.db(), note, &error), qPrintable(error));
        // Read inside the loop, because the next house's note replaces this one.
        numbers << f.scalar("SELECT inv_no FROM bill_note").toString();
        QCOMPARE(f.scalar("SELECT count(DISTINCT inv_no) FROM bill_note1").toInt(), 1);
        QCOMPARE(f.scalar("SELECT inv_no FROM bill_note1").toString(), numbers.last());
    }
    QCOMPARE(numbers, QStringList({"IV25670612/5", "IV25670612/6"}));
    // The widest number (a ten-character year and house) fits the columns' entry limit.
    const QString widest = DebtorView::noteNumber("2567      ", 12, "ABCDEFGHIJ");
    QCOMPARE(widest.size(), DebtorView::noteNumberWidth);
    QCOMPARE(Schema::textLimit("bill_note", "inv_no"), DebtorView::noteNumberWidth);
    QCOMPARE(Schema::textLimit("bill_note1", "inv_no"), DebtorView::noteNumberWidth);
    // Ordinary invoices keep their narrower limit; the wider one is for billing notes.
    QCOMPARE(Schema::textLimit("invoice", "inv_no"), 11);
}

void TestShowPay::failedWriteKeepsEarlierNote()
{
    // Emptying and refilling is one transaction: a statement failing half-way leaves the earlier note.
    TestDataFolder f;
    f.exec("INSERT INTO bill_note (inv_no, house_no, total) VALUES ('IV25670113', '13', -12000)");
    // Makes inserts into bill_note1 fail with the text "refused". By then the write has already
    // begun to replace the old note, so without a rollback that note would be lost.
    QVERIFY(failWrites(f.db(), "no_lines", "INSERT", "bill_note1", "refused"));
    QString error;
    QVERIFY(!DebtorView::writeNote(f.db(), owingNote("12", 3), &error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(f.scalar("SELECT inv_no FROM bill_note").toString(), QStringLiteral("IV25670113"));
    // Exactly one header: the old note is back and nothing of the new one stayed behind.
    QCOMPARE(f.scalar("SELECT count(*) FROM bill_note").toInt(), 1);
}

void TestShowPay::rightsAtEachAction()
{
    Estate e;
    // Level 1 may use the screen. The row is clicked while the level is still good, so the panel
    // is open and Button5 has a note it could write.
    e.t.session.UserLevel = 1;
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesSome);
    clickRow(s, rowOf(s, "12", "2567"));
    QVERIFY(e.t.dialogs.shown.isEmpty());
    // Logged out (or a level outside the office menu) with the screen still open: every action refuses.
    for (int level : {0, 5}) {
        e.t.session.UserLevel = level;
        e.t.dialogs.clear();
        QTest::mouseClick(s.Button5, Qt::LeftButton);
        QTest::mouseClick(s.Button3, Qt::LeftButton);
        QTest::mouseClick(s.Button4, Qt::LeftButton);
        QTest::mouseClick(s.Button1, Qt::LeftButton);
        // Four buttons are clicked, and each click must give its own refusal and nothing else.
        QCOMPARE(e.t.dialogs.shown, QStringList(4, info(Rights::refusedMessage())));
        QCOMPARE(e.f.scalar("SELECT count(*) FROM bill_note").toInt(), 0);
        QVERIFY(!QFile::exists(e.f.path() + "csv/pay.csv"));
        QVERIFY(e.t.desktop.previews.isEmpty());
    }
}

void TestShowPay::csvBytes()
{
    Estate e;
    // A house with a Thai letter tests the encoding, and half amounts test that decimals survive:
    // 12 x -1,000.5 = -12,006.
    payRow(e.f.db(), QStringLiteral("ก7"), "2567", filled(-1000.5));
    Tshow_pay s(e.t.ctx);
    s.YearOne->setChecked(true);
    s.ComboBox1->setEditText("2567");
    query(s, s.PayOwesSome);
    QCOMPARE(gridKeys(s), QStringList({"12/2567", "13/2567", "ก7/2567"}));
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    const QString path = e.f.path() + "csv/pay.csv";
    QCOMPARE(e.t.dialogs.shown, QStringList{info(csvSavedMessage(path))});
    // The bar and the disabled buttons belong to the running export; both must be back to normal
    // afterwards.
    QVERIFY(s.ProgressBar1->isHidden());
    QVERIFY(s.Button1->isEnabled() && s.Button3->isEnabled());

    // Builds a line as the file has it: fields in single quotes, commas between them, and a
    // carriage return with line feed at the end.
    auto line = [](const QStringList& fields) -> QString {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << "'" + f + "'";
        return quoted.join(',') + "\r\n";
    };
    QStringList head{"house_no", "period", "land", "per_unit"};
    // The twelve pay fields come first and the twelve prices after them, not in pairs. With the
    // four fields in front and the sum at the end a line has 29 fields.
    for (int k = 1; k <= 12; ++k)
        head << QStringLiteral("m%1_pay").arg(k);
    for (int k = 1; k <= 12; ++k)
        head << QStringLiteral("m%1_price").arg(k);
    head << "sum";
    auto row = [&](const QString& house, const QStringList& months, const QString& sum) {
        // The pay fields hold 0 in these rows. Numbers are written plainly, as -9000, without the
        // comma and decimals that the grid shows.
        return line(QStringList{house, "2567", "50", "20"} + QStringList(12, "0") + months + QStringList{sum});
    };
    const QString expected = line(head) + row("12", QStringList(3, "1000") + QStringList(9, "-1000"), "-9000") +
                             row("13", QStringList(12, "-1000"), "-12000") +
                             row(QStringLiteral("ก7"), QStringList(12, "-1000.5"), "-12006");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // CP874: "ก" is the single byte 0xA1; everything else is ASCII.
    const QByteArray want = expected.toUtf8().replace(QStringLiteral("ก").toUtf8(), QByteArray("\xA1"));
    QCOMPARE(bytes, want);
    // The literal is split after \xA1 because a hex escape takes in as many hex digits as follow,
    // and the 7 would become part of it.
    QVERIFY(bytes.contains("\r\n'\xA1"
                           "7','2567'"));
}

void TestShowPay::exportDisabledWithoutRows()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    s.HouseOne->setChecked(true);
    // No house 99 exists, so two different pay filters in a row find nothing and the buttons must
    // stay disabled.
    s.ComboBox2->setEditText("99");
    query(s, s.PayAll);
    QVERIFY(!s.Button3->isEnabled() && !s.Button4->isEnabled());
    query(s, s.PayPaidAll);
    QVERIFY(!s.Button3->isEnabled());
    s.HouseOne->setChecked(false);
    s.HouseAll->setChecked(true);
    // With all houses back, the two paid rows of house 14 are found and the buttons must come to
    // life again.
    query(s, s.PayPaidAll);
    QVERIFY(s.Button3->isEnabled() && s.Button4->isEnabled());
}

void TestShowPay::exportShowsProgress()
{
    TestDataFolder f;
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 1;
    QString months;
    for (int k = 1; k <= 12; ++k)
        months += QStringLiteral(", m%1_pay, m%1_price").arg(k);
    QString values;
    for (int k = 1; k <= 12; ++k)
        values += QStringLiteral(", 0, -1000");
    // 12,000 houses numbered 00001 to 12000: adding 100000 and dropping the first digit keeps the
    // leading zeros. Each owes all twelve months, so the OwesAll query finds every one.
    f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                          "INSERT INTO pay (house_no, period, land, per_unit%1) "
                          "SELECT substr(CAST(100000 + i AS TEXT), 2), '2567', 50, 20%2 FROM n")
               .arg(months, values));
    Tshow_pay s(t.ctx);
    query(s, s.PayOwesAll);
    // The grid counts every row but has read only its first page.
    QCOMPARE(s.gridModel()->rowCount(), 12000);
    QCOMPARE(s.gridModel()->pagesHeld(), 1);
    QVERIFY(s.gridModel()->pageSize() < 12000);
    QList<int> seen;
    bool shownWhileRunning = true;
    connect(s.ProgressBar1, &QProgressBar::valueChanged, &s, [&](int v) {
        // Zero is the bar being reset, not progress, and is left out.
        if (v > 0) {
            seen << v;
            // The window itself is never shown in this test, so isVisibleTo() asks whether the bar
            // would be visible in it. Button1 must be disabled meanwhile, so that no new query can
            // change the rows under the export.
            shownWhileRunning = shownWhileRunning && s.ProgressBar1->isVisibleTo(&s) && !s.Button1->isEnabled();
        }
    });
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    QCOMPARE(s.ProgressBar1->maximum(), 12000);
    // The last step reaches every row before the saved message.
    QCOMPARE(seen, QList<int>({5000, 10000, 12000}));
    QVERIFY(shownWhileRunning);
    QVERIFY(s.ProgressBar1->isHidden() && s.Button1->isEnabled());
    QFile file(f.path() + "csv/pay.csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 12,000 rows and the line of field names.
    QCOMPARE(file.readAll().count("\r\n"), 12001);
    // The saved message comes after the wait cursor is gone, for the CSV and the Excel file alike.
    seen.clear();
    QTest::mouseClick(s.ButtonExcel, Qt::LeftButton);
    QCOMPARE(seen, QList<int>({5000, 10000, 12000}));
    // One saved message for the CSV and one for the Excel file.
    QCOMPARE(t.dialogs.shown.size(), 2);
    QCOMPARE(t.dialogs.shownUnderWaitCursor, QStringList());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestShowPay::openGridLetsOthersSave()
{
    TestDataFolder f;
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 1;
    // 2,000 houses, 00001 to 02000, that owe January; OwesSome finds them all.
    f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                          "INSERT INTO pay (house_no, period, land, per_unit, m1_price) "
                          "SELECT substr(CAST(100000 + i AS TEXT), 2), '2567', 50, 20, -1000 FROM n"));
    Tshow_pay s(t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayOwesSome);
    QVERIFY(s.gridModel()->rowCount() > 0);
    // Lets the grid paint and fetch what it needs first, so the other workstation meets it at rest
    // with its rows on screen.
    QCoreApplication::processEvents();
    // The grid stays open, un-scrolled: another workstation still saves within its busy timeout.
    QString error;
    QVERIFY2(commitFromSecondConnection(t.session.DatabaseFile, &error), qPrintable(error));
    // Scrolled to the middle, a row clicked, the same.
    const QModelIndex middle = s.gridModel()->index(1000, 0);
    // clickRow() needs the row in view, so the scroll comes first; it also makes the grid read
    // rows far from the start.
    s.DBGrid1->scrollTo(middle);
    clickRow(s, 1000);
    // Rows count from 0, so row 1000 is the house numbered 01001.
    QCOMPARE(s.panelHouse(), QStringLiteral("01001"));
    QVERIFY2(commitFromSecondConnection(t.session.DatabaseFile, &error), qPrintable(error));
    // Scrolled to the end: every row is there.
    s.DBGrid1->scrollToBottom();
    QCOMPARE(s.gridModel()->index(1999, 0).data().toString(), QStringLiteral("02000"));
}

void TestShowPay::listReport()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    query(s, s.PayOwesSome);
    // The report is of the last query, whatever the options say now.
    s.PayPaidAll->setChecked(true);
    QTest::mouseClick(s.Button4, Qt::LeftButton);
    QCOMPARE(e.t.desktop.previews.size(), 1);
    const Report& r = *e.t.desktop.previews.first();
    QCOMPARE(r.page.paperMm, PageSetup::letter());
    QCOMPARE(r.page.marginsMm, QMarginsF(6, 10, 7, 10));
    const QStringList texts = r.pages.first().texts();
    for (const char* t : {"รายงานลูกหนี้", "บ้านเลขที่", "พ.ศ.", "พื้นที่", "หน่วยละ", "เดือน 1", "เดือน 12", "รวม",
                          "เครื่องหมาย -  หมายถึง ค้างชำระ", "หน้า 1", "-9,000.00", "-12,000.00", "1,000.00", "20.00"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    // Counts texts that are exactly "12", so the caption for month 12 does not add to it. House 12
    // has a row for 2566 and one for 2567, and house 13 has one.
    QCOMPARE(texts.count("12"), 2);
    QCOMPARE(texts.count("13"), 1);
    // House 14 has paid everything; it would appear if the report had followed the changed option.
    QVERIFY(!texts.contains("14"));
    // On paper: the PDF shows the title and the owed sum.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    QString error;
    QVERIFY2(ReportPdf::write(r, pdf, &error), qPrintable(error));
    QVERIFY(PdfText::contains(pdf, QStringLiteral("รายงานลูกหนี้")));
    QVERIFY(PdfText::contains(pdf, QStringLiteral("-9,000.00")));
    QVERIFY(PdfText::toPng(pdf, "Tshow_pay_list.png", 1, 60));
}

// With text in the filter box every action works on the rows the grid still shows: the row chosen, the
// billing note, the export and the report; a row the filter hides takes its panel with it.
void TestShowPay::filterBoxActsOnShownRows()
{
    Estate e;
    e.t.clock.set(QDate(2024, 3, 5));
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayAll);
    QCOMPARE(gridKeys(s), QStringList({"12/2566", "12/2567", "13/2567", "14/2566", "14/2567", "15/2567"}));

    // The panel of a row the filter then hides goes away: its note cannot be printed unseen.
    clickRow(s, rowOf(s, "12", "2567"));
    QVERIFY(s.Panel2->isVisible());
    s.Filter->box()->setText("13");
    s.Filter->apply();
    QCOMPARE(gridKeys(s), QStringList{"13/2567"});
    QVERIFY(s.Panel2->isHidden());
    // With no house remembered, Button5 has no hidden row left to bill.
    QCOMPARE(s.panelHouse(), QString());

    // The first row on screen is house 13: its note is the one written.
    clickRow(s, 0);
    QCOMPARE(s.panelHouse(), QStringLiteral("13"));
    // Index 1 is February.
    s.ComboBox3->setCurrentIndex(1);
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QSqlQuery h(e.f.db());
    QVERIFY(h.exec("SELECT house_no FROM bill_note"));
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toString(), QStringLiteral("13"));
    QVERIFY(!h.next());

    // The export and the report hold the shown row only.
    QTest::mouseClick(s.Button3, Qt::LeftButton);
    QFile file(e.f.path() + "csv/pay.csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // the head, one row, the empty end
    // The split leaves the carriage return at the end of the line, so the check looks at its
    // start.
    QVERIFY(lines.at(1).startsWith("'13','2567'"));
    const qsizetype previews = e.t.desktop.previews.size(); // the billing note's own
    QTest::mouseClick(s.Button4, Qt::LeftButton);
    QCOMPARE(e.t.desktop.previews.size(), previews + 1);
    const QStringList texts = e.t.desktop.previews.last()->pages.first().texts();
    QCOMPARE(texts.count("13"), 1);
    // House 12 and house 14 were in the query's result and are merely filtered out, so finding
    // either here would mean the report ignored the box.
    QVERIFY(!texts.contains("12") && !texts.contains("14"));

    // Nothing left: "ไม่พบข้อมูล" over the grid and nothing to export.
    s.Filter->box()->setText("ไม่มีบ้านนี้");
    s.Filter->apply();
    QCOMPARE(s.gridModel()->rowCount(), 0);
    QVERIFY(s.Filter->emptyNote()->isVisible());
    QCOMPARE(s.Filter->emptyNote()->text(), QStringLiteral("ไม่พบข้อมูล"));
    // The buttons follow the filtered rows, not the query, which still has six.
    QVERIFY(!s.Button3->isEnabled() && !s.ButtonExcel->isEnabled() && !s.Button4->isEnabled());
}

void TestShowPay::screenshot()
{
    Estate e;
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    query(s, s.PayAll);
    clickRow(s, rowOf(s, "12", "2567"));
    s.ComboBox3->setCurrentIndex(5);
    s.CheckBox1->setChecked(true);
    s.Edit1->setText("200");
    // The note is written before the picture is taken, so the panel and both small grids count
    // towards the size checked below.
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    s.resize(s.sizeHint());
    QVERIFY(s.grab().save("Tshow_pay.png"));
    // With the panel and its grids open the screen fits the office area of a 1366 x 768 desktop.
    QVERIFY2(s.sizeHint().width() <= 1340 && s.sizeHint().height() <= 620,
             qPrintable(QStringLiteral("%1 x %2").arg(s.sizeHint().width()).arg(s.sizeHint().height())));
}

// The server restarts while the debtor view stands open: the query, the row's panel and the billing note
// go through on a new connection without a word.
void TestShowPay::serverRestartUnderOpenScreen()
{
    // Runs against a database server only; with a plain file there is no session that could be
    // ended.
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    Estate e;
    e.t.clock.set(QDate(2024, 3, 5));
    Tshow_pay s(e.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Ended again before the query, before the click on the row and before the note, so that each
    // of the three meets a dead connection of its own.
    QVERIFY(e.f.endOtherSessions());
    query(s, s.PayOwesSome);
    QCOMPARE(gridKeys(s), QStringList({"12/2566", "12/2567", "13/2567"}));
    QVERIFY(e.f.endOtherSessions());
    clickRow(s, rowOf(s, "12", "2567"));
    QVERIFY(s.Panel2->isVisible());
    // The full -9,000 shows that the panel read the row's real amounts after the reconnect.
    QCOMPARE(s.detailTotal(), -9000.0);
    QVERIFY(e.f.endOtherSessions());
    s.ComboBox3->setCurrentIndex(5); // up to June
    QTest::mouseClick(s.Button5, Qt::LeftButton);
    // A reconnect must not show: no dialog appears, and the note is complete with its three lines
    // for April to June.
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(e.f.scalar("SELECT inv_no FROM bill_note").toString(), QStringLiteral("IV25670612"));
    QCOMPARE(workLines(e.f.db()).size(), 3);
}

KORVANE_TEST_CLASS(TestShowPay)
#include "test_show_pay.moc"
