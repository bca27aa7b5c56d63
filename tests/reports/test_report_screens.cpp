/*
 * Drives the report windows the way a clerk would: each test builds a ReportsOffice, opens a
 * screen through its menu code, sets dates or a search, clicks buttons and checks what comes back.
 * Results are read from the screen's grid model and labels, from the recorded dialogs and print
 * previews held by the office, and from the CSV files written under AppPath. Recorded dialogs pile
 * up, so a test clears them or looks at the last one before judging a new action. The office is
 * declared before the screen in each test, so the screen is destroyed first, while the session and
 * database it works with still exist.
 */
#include "ReportScreenOpen.h"
#include "ReportsFixture.h"
#include "SecondWriter.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "common/CsvExport.h"
#include "common/Rights.h"
#include "printing/Report.h"
#include "reports/ReportPeriod.h"
#include "reports/ReportsScreens.h"
#include "reports/Trep_cust.h"
#include "reports/Trep_money.h"
#include "reports/Trep_vehicle.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <memory>

// The report screens driven offscreen through their menu entries.
class TestReportScreens final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the tests through these private slots and runs them in this order. None needs
    // an earlier one, because each builds its own ReportsOffice.
    void incomeProcessReportExport();
    void refusedPeriodRunsNothing();
    void rightsAtEachAction();
    void expenseMode();
    void staffAndShares();
    void yearPictureButton();
    // Qt Test pairs this with fitWorkArea by the _data suffix: it fills the table first, then
    // fitWorkArea runs once per row.
    void fitWorkArea_data();
    void fitWorkArea();
    void vehicleFinder();
    void residentList();
    void openListsLetOthersSave();
    void serverRestartUnderOpenScreen();
};

namespace {

// The caller owns the returned screen. T must be the window class that the menu item creates, such
// as Trep_money for "N48".
template <typename T> std::unique_ptr<T> open(ReportsOffice& o, const char* item)
{
    return openReportScreen<T>(o, item);
}

// Only fills the two boxes; nothing is queried until the process button is pressed. Dates are text
// in day/month/Buddhist year form, so 31/01/2567 is 31 January 2024.
void period(Trep_money* w, const QString& from, const QString& to)
{
    w->DateFrom->setText(from);
    w->DateTo->setText(to);
}

// Returns the headings as the user reads them, left to right. The header counts hidden sections
// too, so these have to be skipped, and logicalIndex turns a place on screen into a model column
// in case columns are arranged differently from the query.
QStringList headers(QTableView* grid)
{
    QStringList out;
    QHeaderView* h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

// Saves a picture of the window only when KORVANE_PRINT_SHOTS names a folder, which is created if
// absent. With the variable unset an ordinary run writes nothing, and no test result depends on
// the pictures.
void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("KORVANE_PRINT_SHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
}

} // namespace

// Follows one income report from opening to the exported file. The later steps rest on the list
// made by the first processing, so the order matters.
void TestReportScreens::incomeProcessReportExport()
{
    ReportsOffice o;
    auto w = open<Trep_money>(o, "N48");
    QCOMPARE(o.t.session.ReportMode, QStringLiteral("1"));
    QCOMPARE(w->windowTitle(), QStringLiteral("รายรับ"));
    QCOMPARE(w->DateFrom->text(), QStringLiteral("05/03/2567")); // today
    // Before the first processing there is no list, so there is nothing to print or export yet.
    QVERIFY(!w->BitBtnReport1->isVisible());
    QVERIFY(!w->BitBtnExport->isEnabled());
    // The period crosses the Buddhist new year, 31 December 2023 to 31 January 2024, so comparing
    // days or months without the year would lose lines.
    period(w.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    // Enter walks from date, to date, then the process button, which Enter presses.
    w->DateFrom->setFocus();
    QTest::keyClick(w->DateFrom, Qt::Key_Return);
    // The macro keeps processing events until the focus arrives or the wait runs out, so a focus
    // change that happens after the key event is still seen.
    QTRY_VERIFY(w->DateTo->hasFocus());
    QTest::keyClick(w->DateTo, Qt::Key_Return);
    QTRY_VERIFY(w->BitBtnProcess->hasFocus());
    QTest::keyClick(w->BitBtnProcess, Qt::Key_Space);
    QCOMPARE(o.t.dialogs.shown, QStringList{});
    QCOMPARE(w->gridModel()->rowCount(), 6);
    QCOMPARE(headers(w->DBGrid1),
             (QStringList{"เลขใบสำคัญ", "วันที่", "บ้านเลขที่", "รายการสินค้า", "จำนวน", "เป็นเงิน", "ลด%", "รวมสุทธิ"}));
    // The sums hang together: 1,903.95 less 60.00 of discount leaves 1,843.95. The net shows that
    // same figure, so the 100.00 of fines in its own label is not added on top.
    QCOMPARE(w->LabelTotal->text(), QStringLiteral("1,903.95"));
    QCOMPARE(w->LabelDiscount->text(), QStringLiteral("60.00"));
    QCOMPARE(w->LabelAfterDiscount->text(), QStringLiteral("1,843.95"));
    QCOMPARE(w->LabelNet->text(), QStringLiteral("1,843.95"));
    QCOMPARE(w->LabelFines->text(), QStringLiteral("100.00"));
    QVERIFY(w->LabelFines->isVisible());
    QVERIFY(!w->LabelTax->isVisible());
    QVERIFY(w->BitBtnReport1->isVisible() && w->BitBtnSummary2->isVisible());
    QVERIFY(w->BitBtnExport->isEnabled());
    // The column is found by its query name, so the check survives a change of column order. The
    // delegate formats only the display: the model's 1843.95 becomes 1,843.95 with a thousands
    // comma and two decimals.
    QCOMPARE(qobject_cast<QStyledItemDelegate*>(
                 w->DBGrid1->itemDelegateForColumn(w->gridModel()->record().indexOf(QStringLiteral("total_1"))))
                 ->displayText(1843.95, QLocale()),
             QStringLiteral("1,843.95"));
    shot(w.get(), QStringLiteral("screen_income"));

    // Order matters here: the first two buttons must give upright pages and the last two landscape
    // ones, which the loop tests with i >= 2.
    const QList<std::pair<QPushButton*, QString>> prints{{w->BitBtnReport1, "รายรับ"},
                                                         {w->BitBtnSummary1, "สรุปรายรับ"},
                                                         {w->BitBtnReport2, "รายรับ"},
                                                         {w->BitBtnSummary2, "สรุปรายรับ"}};
    for (qsizetype i = 0; i < prints.size(); ++i) {
        QTest::mouseClick(prints[i].first, Qt::LeftButton);
        // Each click must add exactly one preview, so after the button at index 0 there is one,
        // and after index 3 there are four.
        QCOMPARE(o.t.desktop.previews.size(), i + 1);
        QCOMPARE(o.t.desktop.previews.last()->title, prints[i].second);
        QCOMPARE(o.t.desktop.previews.last()->page.landscape, i >= 2);
    }

    // The list as the query export writes it, to csv/ in the data folder.
    QTest::mouseClick(w->BitBtnExport, Qt::LeftButton);
    const QString path =
        o.t.session.AppPath + QStringLiteral("csv") + QDir::separator() + QStringLiteral("Report_Sale.csv");
    QCOMPARE(o.t.dialogs.shown, QStringList{QStringLiteral("info: ") + csvSavedMessage(path)});
    QCOMPARE(o.t.dialogs.shownUnderWaitCursor, QStringList()); // the cursor is back before the message
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 8); // heading, six lines, nothing after the last CR LF
    // The export carries all twenty query columns, though the grid shows eight. Splitting at LF
    // leaves the CR at the end of each piece, hence the \r in the expected text.
    QCOMPARE(lines[0], QByteArray("'inv_no','inv_date','house_no','cust_no','cust_disc','sale_no','sale_name',"
                                  "'inv_no_1','auto','pro_no','pro_name','attrib','pro_qty','pro_unit','unit_price',"
                                  "'amount','discount_1','price','tax_1','total_1'\r"));
    // Index 0 is the heading, so this is the third income line: 1.5 units at 33.3 make 49.95.
    // Numbers are quoted like text and empty fields stay as ''. The expected line is converted to
    // code page 874 because the file holds Thai in that encoding, not UTF-8.
    QCOMPARE(lines[3], ToCp874(QStringLiteral("'RCPT1000001','31/12/2566','10/1','','50','','สมหญิง','RCPT1000001',"
                                              "'3','05','ค่าน้ำ','','1.5','หน่วย','33.3','49.95','0','49.95','0',"
                                              "'49.95'\r")));
    QVERIFY(lines[7].isEmpty());
}

// Tells a refused period from an empty one: a refusal gives a message and leaves the old result
// standing, while a valid period without income gives no message but replaces the result with zero
// rows and 0.00.
void TestReportScreens::refusedPeriodRunsNothing()
{
    ReportsOffice o;
    auto w = open<Trep_money>(o, "N48");
    period(w.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(w->gridModel()->rowCount(), 6);
    // A refused period keeps the last list, its totals and its buttons.
    period(w.get(), QStringLiteral("01/02/2567"), QStringLiteral("31/01/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList{QStringLiteral("info: ") + ReportPeriod::kMsgEndBeforeStart});
    QCOMPARE(w->gridModel()->rowCount(), 6);
    QCOMPARE(w->LabelNet->text(), QStringLiteral("1,843.95"));
    o.t.dialogs.clear();
    // February has no day 31, so this fails as a date before the order of the two dates can
    // matter.
    period(w.get(), QStringLiteral("31/02/2567"), QStringLiteral("31/03/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList{QStringLiteral("info: ") + ReportPeriod::kMsgNotADate});
    // An empty period hides the report buttons without a message.
    o.t.dialogs.clear();
    period(w.get(), QStringLiteral("01/03/2567"), QStringLiteral("31/03/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList{});
    QCOMPARE(w->gridModel()->rowCount(), 0);
    QVERIFY(!w->BitBtnReport1->isVisible());
    QVERIFY(!w->BitBtnExport->isEnabled());
    QCOMPARE(w->LabelNet->text(), QStringLiteral("0.00"));
}

void TestReportScreens::rightsAtEachAction()
{
    ReportsOffice o;
    auto w = open<Trep_money>(o, "N48");
    // Processing first, while the rights still hold, shows the report buttons and enables the
    // export. A click on a disabled button would do nothing and give no refusal to count.
    period(w.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    // Logged out (or a level without the reports menu) while the screen stays open.
    for (int level : {0, 3}) {
        // Only the session changes and the screen is not told, so the refusals below prove that
        // the level is read again at each click.
        o.t.session.UserLevel = level;
        o.t.dialogs.clear();
        for (QPushButton* b : {w->BitBtnProcess, w->BitBtnReport1, w->BitBtnExport, w->BitBtnYear})
            QTest::mouseClick(b, Qt::LeftButton);
        // Four buttons, four refusals, for each level: the list is cleared at the top of the loop,
        // so the counts do not add up across levels.
        QCOMPARE(o.t.dialogs.shown, QStringList(4, QStringLiteral("info: ") + Rights::refusedMessage()));
    }
    // The message alone would not prove that the action stopped, so check that nothing was
    // previewed and no file was written.
    QVERIFY(o.t.desktop.previews.isEmpty());
    QVERIFY(!QFile::exists(o.t.session.AppPath + QStringLiteral("csv/Report_Sale.csv")));
}

// The same window class as the income report, opened as N47 with mode "0": the mode alone decides
// the title, the columns, the labels and the name of the export file.
void TestReportScreens::expenseMode()
{
    ReportsOffice o;
    auto w = open<Trep_money>(o, "N47");
    QCOMPARE(o.t.session.ReportMode, QStringLiteral("0"));
    QCOMPARE(w->windowTitle(), QStringLiteral("รายจ่าย"));
    QVERIFY(!w->BitBtnYear->isVisible());
    // The mode was read once: a later menu choice does not change this screen.
    o.t.session.ReportMode = QStringLiteral("1");
    period(w.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    // The session now says "1", yet the screen still reports expenses and exports to
    // Report_Buy.csv.
    QCOMPARE(w->side(), MoneyReport::Side::Expense);
    QCOMPARE(w->gridModel()->rowCount(), 1);
    QCOMPARE(headers(w->DBGrid1).at(2), QStringLiteral("ผู้ขาย"));
    QVERIFY(!w->LabelFines->isVisible());
    QCOMPARE(w->LabelNet->text(), QStringLiteral("100.00"));
    QTest::mouseClick(w->BitBtnExport, Qt::LeftButton);
    QVERIFY(QFile::exists(o.t.session.AppPath + QStringLiteral("csv/Report_Buy.csv")));
    // The help picture: the expense video, missing here.
    o.t.dialogs.clear();
    QTest::mouseClick(w->HelpPicture, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown.size(), 1);
    QVERIFY(o.t.dialogs.shown[0].contains(QStringLiteral("vl_rep_in.mp4")));
}

// Two more uses of the same window, by staff member and by shares, each run first for everyone and
// then narrowed to one through RadioOne and Edit3.
void TestReportScreens::staffAndShares()
{
    ReportsOffice o;
    auto staff = open<Trep_money>(o, "N32");
    QCOMPARE(staff->RadioGroup1->title(), QStringLiteral("  พนักงาน  "));
    QVERIFY(!staff->Edit3->isVisible());
    period(staff.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QTest::mouseClick(staff->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(staff->gridModel()->rowCount(), 6);
    QVERIFY(headers(staff->DBGrid1).contains(QStringLiteral("พนักงาน")));
    // One person, taken from the clicked row.
    staff->RadioOne->click();
    QVERIFY(staff->Edit3->isVisible());
    // Index 3 is the fourth row. Making it current first brings it into view, so that its
    // rectangle lies inside the visible part of the grid.
    const QModelIndex row4 =
        staff->gridModel()->index(3, staff->gridModel()->record().indexOf(QStringLiteral("inv_no")));
    staff->DBGrid1->setCurrentIndex(row4);
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // table view itself. The click on the row fills Edit3 with that row's staff name.
    QTest::mouseClick(staff->DBGrid1->viewport(), Qt::LeftButton, {}, staff->DBGrid1->visualRect(row4).center());
    QCOMPARE(staff->Edit3->text(), QStringLiteral("สมศักดิ์"));
    QTest::mouseClick(staff->BitBtnProcess, Qt::LeftButton);
    // Two of the six lines belong to the chosen person, with 600.00 between them.
    QCOMPARE(staff->gridModel()->rowCount(), 2);
    QCOMPARE(staff->LabelNet->text(), QStringLiteral("600.00"));
    QTest::mouseClick(staff->BitBtnExport, Qt::LeftButton);
    // Earlier messages are not cleared here, so only the last one counts. Unlike the income
    // report, this export lands directly in AppPath and not in csv/, and the message gives the
    // bare file name.
    QCOMPARE(o.t.dialogs.shown.last(), QStringLiteral("info: Export ข้อมูล TO : Report_Sale.csv เรียบร้อยแล้ว..."));
    QVERIFY(QFile::exists(o.t.session.AppPath + QStringLiteral("Report_Sale.csv")));
    shot(staff.get(), QStringLiteral("screen_staff"));

    auto share = open<Trep_money>(o, "N31");
    QCOMPARE(share->windowTitle(), QStringLiteral("รายงานหุ้น"));
    period(share.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QTest::mouseClick(share->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(headers(share->DBGrid1),
             (QStringList{"เลขใบสำคัญ", "วันที่", "บ้านเลขที่", "ลูกค้า", "รายการสินค้า", "รายละเอียด", "จำนวนหุ้น", "เป็นเงิน"}));
    QCOMPARE(share->LabelNet->text(), QStringLiteral("690.00"));
    QCOMPARE(share->LabelShares->text(), QStringLiteral("7.00"));
    QVERIFY(!share->LabelTotal->isVisible());
    share->RadioOne->click();
    // The blanks around the house number are deliberate: the search must still find 99/9, one line
    // of 190.00 out of the 690.00 for everyone.
    share->Edit3->setText(QStringLiteral(" 99/9 "));
    QTest::mouseClick(share->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(share->gridModel()->rowCount(), 1);
    QCOMPARE(share->LabelNet->text(), QStringLiteral("190.00"));
    QTest::mouseClick(share->BitBtnExport, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown.last(), QStringLiteral("info: Export ข้อมูล TO : Report_Share.csv เรียบร้อยแล้ว..."));
    shot(share.get(), QStringLiteral("screen_share"));
}

// The year picture needs no processed list, only a valid date in DateTo, which is already filled
// when the screen opens.
void TestReportScreens::yearPictureButton()
{
    ReportsOffice o;
    auto w = open<Trep_money>(o, "N48");
    QVERIFY(w->BitBtnYear->isVisible());
    QTest::mouseClick(w->BitBtnYear, Qt::LeftButton); // the year of "ถึงวันที่": 2567
    QCOMPARE(o.t.dialogs.shown, QStringList{});
    QCOMPARE(o.t.desktop.previews.size(), 1);
    QCOMPARE(o.t.desktop.previews[0]->title, QStringLiteral("ภาพรวมประจำปี 2567"));
    QCOMPARE(o.t.desktop.previews[0]->pageCount(), 1);
    // The year 2567 is still readable here, but the whole date has to be valid before its year is
    // used.
    w->DateTo->setText(QStringLiteral("xx/01/2567"));
    QTest::mouseClick(w->BitBtnYear, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList{QStringLiteral("info: ") + ReportPeriod::kMsgNotADate});
}

void TestReportScreens::fitWorkArea_data()
{
    QTest::addColumn<QString>("item");
    // The menu code doubles as the row name, so a failure names the screen that is too large.
    for (const char* i : {"N48", "N32", "N47", "N33", "N31", "N7", "N18"})
        QTest::newRow(i) << QString::fromLatin1(i);
}

void TestReportScreens::fitWorkArea()
{
    QFETCH(QString, item);
    ReportsOffice o;
    ScreenTable table;
    addReportsScreens(table);
    // Built straight from the menu table, since the seven items do not share one window class and
    // only QWidget is needed here.
    std::unique_ptr<QWidget> w(table.value(item).create(o.t.ctx));
    // The unique_ptr owns the window. If closing deleted it as well, it would be freed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // The office screen less the menu, the status bar and a sub-window's frame.
    QVERIFY2(w->width() <= 1340 && w->height() <= 660,
             qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
    // The opening size alone is not enough: a larger minimum would let the layout push the window
    // past the work area later.
    QVERIFY(w->minimumSizeHint().width() <= 1340 && w->minimumSizeHint().height() <= 660);
}

// Adds two vehicles, one without an end date, then searches for all, switches the kind of search
// and finds one by its plate.
void TestReportScreens::vehicleFinder()
{
    ReportsOffice o;
    QSqlQuery q(o.f.db());
    q.exec(QStringLiteral(
        "INSERT INTO vehicle (card_no, car_no, house_no, brand, date_end) VALUES "
        "('000001', 'กข 1234', '10/2', 'โตโยต้า', '2024-03-31'), ('000002', 'กค 99', '10/1', 'ฮอนด้า', NULL)"));
    auto w = open<Trep_vehicle>(o, "N18");
    QCOMPARE(w->windowTitle(), QStringLiteral(" ค้นหาพาหนะ"));
    QVERIFY(!w->Edit1->isVisible());
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->gridModel()->rowCount(), 2);
    // Column 5 is the end date. A NULL shows as the empty date mask, while 2024-03-31 shows as
    // 31/03/2567, the year raised by 543.
    QCOMPARE(w->gridModel()->item(1, 5)->text(), QStringLiteral("  /  /    "));
    QCOMPARE(w->gridModel()->item(0, 5)->text(), QStringLiteral("31/03/2567"));
    w->RadioHouse->click();
    QVERIFY(w->Edit1->isVisible());
    QCOMPARE(w->Label1->text(), QStringLiteral("บ้านเลขที่ที่ต้องการค้นหา"));
    QTRY_VERIFY(w->Edit1->hasFocus());
    QTest::keyClicks(w->Edit1, QStringLiteral("10/1"));
    w->RadioPlate->click(); // another choice empties the box
    QCOMPARE(w->Label1->text(), QStringLiteral("เลขพาหนะที่ต้องการค้นหา"));
    QVERIFY(w->Edit1->text().isEmpty());
    w->Edit1->insert(QStringLiteral("กข 1234")); // typed (QTest types Latin-1 keys only)
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    QTRY_VERIFY(w->BitBtn1->hasFocus());
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->gridModel()->rowCount(), 1);
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    QCOMPARE(o.t.desktop.previews.size(), 1);
    QCOMPARE(o.t.desktop.previews[0]->title, QStringLiteral("รายงานข้อมูลพาหนะ"));
    QCOMPARE(o.t.dialogs.shown, QStringList{});
    shot(w.get(), QStringLiteral("screen_vehicle"));
}

// The same two residents are listed by house number first and then by name. Only the first row is
// compared, which is enough to show that the order changed.
void TestReportScreens::residentList()
{
    ReportsOffice o;
    auto w = open<Trep_cust>(o, "N7");
    QCOMPARE(w->windowTitle(), QStringLiteral(" รายงานลูกบ้าน"));
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->gridModel()->rowCount(), 2);
    QCOMPARE(headers(w->DBGrid1), (QStringList{"บ้านเลขที่", "ซอย", "ชื่อเจ้าบ้าน", "โทร.", "ขนาดพื้นที่/หน่วย"}));
    QCOMPARE(w->gridModel()->index(0, 0).data().toString(), QStringLiteral("10/1"));
    w->RadioName->click();
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->gridModel()->index(0, 2).data().toString(), QStringLiteral("มานี มีนา"));
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    QCOMPARE(o.t.desktop.previews.size(), 1);
    QCOMPARE(o.t.desktop.previews[0]->title, QStringLiteral("รายงานข้อมูลลูกบ้าน"));
    QCOMPARE(o.t.dialogs.shown, QStringList{});
    shot(w.get(), QStringLiteral("screen_residents"));
}

// A list left open must not hold a read lock on the database. The tables are made large so that a
// result read only in part would still be pending when the second connection tries to commit.
void TestReportScreens::openListsLetOthersSave()
{
    ReportsOffice o;
    // Numbers are padded to four digits, 7 giving H0007 and 2000 giving H2000, so that sorting as
    // text keeps number order. Without the zeros H999 would come last.
    o.f.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
             "INSERT INTO customer (house_no, cust_name) SELECT 'H' || substr('000' || i, length('000' || i) - 3), "
             "'ลูกบ้าน ' || i FROM n");
    // Every income line copied 400 times: thousands of lines in the period.
    QStringList lineColumns = columnsOf(o.f.db(), QStringLiteral("invoice1"));
    // The copies leave this column to the database, as copying it would repeat the numbers of the
    // existing lines.
    lineColumns.removeAll(QStringLiteral("auto"));
    const QString columns = lineColumns.join(QLatin1Char(','));
    o.f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                            "INSERT INTO invoice1 (%1) SELECT %1 FROM invoice1, n")
                 .arg(columns));
    QString error;
    {
        // The inner block closes the resident screen before the income screen opens, so the second
        // commit below is tested against the income list alone.
        auto w = open<Trep_cust>(o, "N7");
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        // The list stays open: another workstation still saves within its busy timeout.
        QVERIFY2(commitFromSecondConnection(o.f.databaseFile(), &error), qPrintable(error));
        // The 2000 new houses plus the two from the fixture, all counted before any scrolling.
        // H2000 sorts last, at index 2001.
        QCOMPARE(w->gridModel()->rowCount(), 2002);
        w->DBGrid1->scrollToBottom();
        QCOMPARE(w->gridModel()->index(2001, 0).data().toString(), QStringLiteral("H2000"));
    }
    auto w = open<Trep_money>(o, "N48");
    period(w.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    QVERIFY2(commitFromSecondConnection(o.f.databaseFile(), &error), qPrintable(error));
    // Each of the six lines in the period now stands there with its 400 copies, which makes 2,406
    // rows.
    QCOMPARE(w->gridModel()->rowCount(), 6 * 401);
}

// The server restarts while the income report stands open: processing and the export go through on a new
// connection without a word.
void TestReportScreens::serverRestartUnderOpenScreen()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    ReportsOffice o;
    auto w = open<Trep_money>(o, "N48");
    period(w.get(), QStringLiteral("31/12/2566"), QStringLiteral("31/01/2567"));
    // The connection is cut after the screen has opened but before its first processing. If no
    // session could be ended, the test would prove nothing, so this must succeed.
    QVERIFY(o.f.endOtherSessions());
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList{});
    QCOMPARE(w->gridModel()->rowCount(), 6);
    QCOMPARE(w->LabelNet->text(), QStringLiteral("1,843.95"));
    // Cut a second time, so that the export too meets a dead connection and not the one processing
    // has just renewed.
    QVERIFY(o.f.endOtherSessions());
    QTest::mouseClick(w->BitBtnExport, Qt::LeftButton);
    const QString path =
        o.t.session.AppPath + QStringLiteral("csv") + QDir::separator() + QStringLiteral("Report_Sale.csv");
    QCOMPARE(o.t.dialogs.shown, QStringList{QStringLiteral("info: ") + csvSavedMessage(path)});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Heading, six lines and the empty piece after the last line end: the file is complete in
    // spite of the lost connection.
    QCOMPARE(f.readAll().split('\n').size(), 8);
}

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included here, after the
// class definition. Without it the meta-object code that lists the test slots would be missing.
KORVANE_TEST_CLASS(TestReportScreens)
#include "test_report_screens.moc"
