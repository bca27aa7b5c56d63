/*
 * Drives the resident, vehicle and money report screens with real mouse clicks and key presses,
 * then reads the rows back from the grid's model. Each test builds a ReportsOffice with its seeded
 * data, adds rows where it needs them, opens a screen by its item key and presses the process
 * button; sorting and filtering are then checked on the loaded list. The screen is declared after
 * the office, so it is destroyed first. On the resident and money screens the filter changes
 * gridModel() itself, on the vehicle screen just the model the view reads.
 */
#include "ReportScreenOpen.h"
#include "ReportsFixture.h"
#include "TestMain.h"
#include "data/ListGrid.h"
#include "reports/ReportsScreens.h"
#include "reports/Trep_cust.h"
#include "reports/Trep_money.h"
#include "reports/Trep_vehicle.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <memory>

// The report grids: a click on a column's header sorts the list, the filter box narrows it, and an
// empty result says so.
class TestListGrids final : public QObject {
    Q_OBJECT
private slots:
    void residentListSortsByHeader();
    void residentListFilters();
    void vehicleFinderSortsAndFilters();
    void moneyReportSortsDatesAndFilters();
};

namespace {

template <typename T> std::unique_ptr<T> open(ReportsOffice& o, const char* item)
{
    return openReportScreen<T>(o, item);
}

// Clicks the middle of the section, because a press near a section's edge is taken as the start of
// a resize and would not sort. The position is in viewport coordinates and so already allows for
// horizontal scrolling.
void clickHeader(QTableView* grid, int section)
{
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}

// Reads the model set on the view, not gridModel(), so whatever sorts or filters between the two
// is included. It walks rowCount() rows, which the resident test expects to cover the whole list
// even at three rows a page.
QStringList shown(QTableView* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

// Return applies the filter at once, without the delay that typing alone has. QVERIFY returns from
// this helper and not from the calling test, so a missing box is recorded as a failure while the
// test runs on.
void filterWith(QWidget* screen, const QString& text)
{
    auto* box = screen->findChild<QLineEdit*>(QStringLiteral("FilterBox"));
    QVERIFY(box);
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

QLabel* note(QWidget* screen)
{
    return screen->findChild<QLabel*>(QStringLiteral("EmptyNote"));
}

} // namespace

void TestListGrids::residentListSortsByHeader()
{
    ReportsOffice o;
    // With the seeded 10/1 and 10/2 these make eight houses whose text order differs from their
    // natural order: as text, 100/1 would come before 9, and 99/10 before 99/2.
    for (const char* h : {"99/10", "99/2", "99/100", "100/1", "9", "12ก"})
        o.f.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_land) VALUES ('%1', 'x', 1)")
                     .arg(QString::fromUtf8(h)));
    auto w = open<Trep_cust>(o, "N7");
    w->gridModel()->setPageSize(3); // eight rows on three pages
    // Attached before the first load, so the model's signals are checked through loading, sorting
    // and processing again. Being declared after the screen, the tester goes away before the model
    // it watches.
    QAbstractItemModelTester tester(w->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QHeaderView* header = w->DBGrid1->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), -1); // the screen's own order until a click
    // Natural order would start with 9, so 10/1 on top shows that no header sort has been applied
    // yet.
    QCOMPARE(shown(w->DBGrid1, 0).first(), QStringLiteral("10/1"));
    const QStringList natural{"9", "10/1", "10/2", "12ก", "99/2", "99/10", "99/100", "100/1"};
    clickHeader(w->DBGrid1, 0);
    QCOMPARE(header->sortIndicatorSection(), 0);
    QStringList expected = natural;
    // The direction of the first click is left open; the rows only have to agree with the arrow
    // the header shows.
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(expected.begin(), expected.end());
    QCOMPARE(shown(w->DBGrid1, 0), expected);
    clickHeader(w->DBGrid1, 0); // a second click reverses it
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(shown(w->DBGrid1, 0), expected);
    // Processing again keeps the order and its indicator.
    const Qt::SortOrder order = header->sortIndicatorOrder();
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(shown(w->DBGrid1, 0), expected);
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), order);
    // Choosing the order by name gives the header's order up.
    w->RadioName->click();
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    // Header and model must both drop the column, or the arrow and the rows would tell different
    // stories.
    QCOMPARE(header->sortIndicatorSection(), -1);
    QCOMPARE(w->gridModel()->sortColumn(), -1);
    // The Latin x sorts ahead of the Thai names of the two seeded residents.
    QCOMPARE(shown(w->DBGrid1, 2).first(), QStringLiteral("x"));
}

void TestListGrids::residentListFilters()
{
    ReportsOffice o;
    o.f.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_land) VALUES ('77', 'Somchai', 1)"));
    auto w = open<Trep_cust>(o, "N7");
    QVERIFY(note(w.get()));
    QVERIFY(!note(w.get())->isVisible()); // nothing asked for yet
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    // The two seeded residents and house 77.
    QCOMPARE(w->gridModel()->rowCount(), 3);
    filterWith(w.get(), QStringLiteral("10/"));
    QCOMPARE(shown(w->DBGrid1, 0), (QStringList{"10/1", "10/2"}));
    QVERIFY(!note(w.get())->isVisible());
    filterWith(w.get(), QStringLiteral("somCHAI")); // letter case ignored
    QCOMPARE(shown(w->DBGrid1, 0), QStringList{"77"});
    filterWith(w.get(), QStringLiteral("no such house"));
    QCOMPARE(w->gridModel()->rowCount(), 0);
    QVERIFY(note(w.get())->isVisible());
    QCOMPARE(note(w.get())->text(), QStringLiteral("ไม่พบข้อมูล"));
    // Processing again keeps the filter; emptying the box shows every row.
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->gridModel()->rowCount(), 0);
    filterWith(w.get(), QString());
    QCOMPARE(w->gridModel()->rowCount(), 3);
    QVERIFY(!note(w.get())->isVisible());
    // Typing alone narrows too, a moment after the last key.
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("FilterBox"));
    // The box was emptied above, so these keys are the whole filter. No Return is sent;
    // QTRY_COMPARE keeps processing events and comparing again until the delayed filter has run.
    QTest::keyClicks(box, QStringLiteral("77"));
    QTRY_COMPARE(w->gridModel()->rowCount(), 1);
}

void TestListGrids::vehicleFinderSortsAndFilters()
{
    ReportsOffice o;
    // The dates are stored in ISO form and shown in the Buddhist era, 543 years on: 2023-12-01 is
    // listed as 01/12/2566. As text, house 100/1 would come first of the three; in natural order
    // it is last.
    o.f.exec(QStringLiteral(
        "INSERT INTO vehicle (card_no, car_no, house_no, brand, date_end) VALUES "
        "('000001', 'AB 1', '99/10', 'Toyota', '2024-03-31'), ('000002', 'AB 2', '99/2', 'Honda', '2023-12-01'), "
        "('000003', 'CD 3', '100/1', 'Toyota', '2024-01-15')"));
    auto w = open<Trep_vehicle>(o, "N18");
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->gridModel()->rowCount(), 3);
    QAbstractItemModelTester tester(w->DBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QHeaderView* header = w->DBGrid1->horizontalHeader();
    clickHeader(w->DBGrid1, 1); // house numbers in natural order
    QStringList houses{"99/2", "99/10", "100/1"};
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(houses.begin(), houses.end());
    QCOMPARE(shown(w->DBGrid1, 1), houses);
    clickHeader(w->DBGrid1, 5); // cover ends by date, not by the day's digits
    QStringList ends{"01/12/2566", "15/01/2567", "31/03/2567"};
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(ends.begin(), ends.end());
    QCOMPARE(shown(w->DBGrid1, 5), ends);
    filterWith(w.get(), QStringLiteral("toyota"));
    QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
    QCOMPARE(w->gridModel()->rowCount(), 3); // the list itself (and its report) stays whole
    filterWith(w.get(), QStringLiteral("nothing like it"));
    QVERIFY(note(w.get())->isVisible());
}

void TestListGrids::moneyReportSortsDatesAndFilters()
{
    ReportsOffice o;
    o.t.session.ReportMode = QStringLiteral("1");
    auto w = open<Trep_money>(o, "N48");
    w->DateFrom->setText(QStringLiteral("31/12/2566"));
    w->DateTo->setText(QStringLiteral("31/12/2567"));
    w->gridModel()->setPageSize(2);
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    const int lines = w->gridModel()->rowCount();
    // Five lines at two to a page need three pages, so the date sort has to hold beyond the first
    // page.
    QVERIFY(lines >= 5);
    const int date = w->gridModel()->fieldIndex(QStringLiteral("inv_date"));
    clickHeader(w->DBGrid1, date);
    QStringList dates = shown(w->DBGrid1, date);
    if (w->DBGrid1->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(dates.begin(), dates.end());
    QCOMPARE(dates.first(), QStringLiteral("31/12/2566"));
    QCOMPARE(dates.last(), QStringLiteral("20/12/2567"));
    // Turns 31/12/2566 into 25661231, so that comparing texts compares dates. Uncut, 20/12/2567
    // would count as earlier than 31/12/2566.
    const auto ymd = [](const QString& d) -> QString { return d.mid(6, 4) + d.mid(3, 2) + d.left(2); };
    for (int i = 1; i < dates.size(); ++i)
        QVERIFY2(ymd(dates.at(i - 1)) <= ymd(dates.at(i)), qPrintable(dates.join(QLatin1Char(' '))));
    // The filter narrows the lines shown; the totals stay those of the period.
    const QString net = w->LabelNet->text();
    // This document has two lines, a fine and a share purchase, and both stay. The item name used
    // next matches the two water lines of another document.
    filterWith(w.get(), QStringLiteral("RCPT1000002"));
    QCOMPARE(w->gridModel()->rowCount(), 2);
    QCOMPARE(w->LabelNet->text(), net);
    filterWith(w.get(), QStringLiteral("ค่าน้ำ"));
    QCOMPARE(w->gridModel()->rowCount(), 2);
    filterWith(w.get(), QStringLiteral("ไม่มีรายการนี้"));
    QCOMPARE(w->gridModel()->rowCount(), 0);
    QVERIFY(note(w.get())->isVisible());
    QVERIFY(w->BitBtnExport->isEnabled()); // the period still has lines to export
}

KORVANE_TEST_CLASS(TestListGrids)
#include "test_list_grids.moc"
