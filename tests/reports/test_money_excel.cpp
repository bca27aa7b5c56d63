/*
 * Runs the Excel export of the money report screens as a user would: set the period, process,
 * press the button, then open the saved workbook and compare its cells. The test table names for
 * each screen the expected file, the number of lines and one sheet row to examine closely. Dialogs
 * are recorded by the fixture, so messages can be compared as text. Processing has to come first,
 * since the Excel button is disabled until then. The last test withdraws the user's level between
 * the two clicks.
 */
#include "ReportsFixture.h"
#include "TestMain.h"
#include "XlsxRead.h"
#include "common/CsvExport.h"
#include "common/Rights.h"
#include "reports/ReportsScreens.h"
#include "reports/Trep_money.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

// "Export to Excel" on the income/expense, by-staff and share reports: the listed lines as an .xlsx in
// csv/ of the data folder, named as the screen's CSV, read back from the sheet.
class TestMoneyExcel final : public QObject {
    Q_OBJECT
private slots:
    void exportsTheLines_data();
    void exportsTheLines();
    void refusedWhenLoggedOut();
};

namespace {

// Creates the screen through the same table of screens that addReportsScreens fills, looked up by
// item key.
std::unique_ptr<Trep_money> open(ReportsOffice& o, const QString& item)
{
    ScreenTable table;
    addReportsScreens(table);
    auto* w = qobject_cast<Trep_money*>(table.value(item).create(o.t.ctx));
    // The unique_ptr owns the widget. Deleting itself on close as well would leave that pointer
    // dangling.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // Where the platform never reports the window as exposed, a short run of the event loop takes
    // its place, so the test can go on.
    if (!QTest::qWaitForWindowExposed(w))
        QTest::qWait(20);
    return std::unique_ptr<Trep_money>(w);
}

// Saves a picture of the screen when KORVANE_PRINT_SHOTS names a folder, and does nothing
// otherwise. The result of the save is not checked, so a picture cannot fail a test.
void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("KORVANE_PRINT_SHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
}

} // namespace

void TestMoneyExcel::exportsTheLines_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    // Rows counts report lines while at counts sheet rows, and row 1 holds the headings. Row 4 of
    // the income sheet is therefore its third line, the one with quantity 1.5.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("at");         // the sheet row checked
    QTest::addColumn<QString>("date");   // inv_date (B) there
    QTest::addColumn<QString>("nameAt"); // a Thai name's cell there
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("qty"); // pro_qty (M) there
    QTest::newRow("income") << "N48"
                            << "Report_Sale.xlsx" << 6 << 4 << "31/12/2566"
                            << "G"
                            << "สมหญิง" << 1.5;
    QTest::newRow("expense") << "N47"
                             << "Report_Buy.xlsx" << 1 << 2 << "10/01/2567"
                             << "K"
                             << "ท่อ 1/2\"" << 4.0;
    QTest::newRow("by staff") << "N32"
                              << "Report_Sale.xlsx" << 6 << 5 << "01/01/2567"
                              << "G"
                              << "สมศักดิ์" << 1.0;
    QTest::newRow("shares") << "N31"
                            << "Report_Share.xlsx" << 2 << 2 << "01/01/2567"
                            << "U"
                            << "มานี มีนา" << 5.0;
}

void TestMoneyExcel::exportsTheLines()
{
    QFETCH(QString, item);
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(int, at);
    QFETCH(QString, date);
    QFETCH(QString, nameAt);
    QFETCH(QString, name);
    QFETCH(double, qty);
    ReportsOffice o;
    auto w = open(o, item);
    QCOMPARE(w->BitBtnExcel->text(), QStringLiteral("Export to Excel"));
    QVERIFY(w->BitBtnExcel->isVisible());
    // Nothing has been processed yet, so there are no lines to export.
    QVERIFY(!w->BitBtnExcel->isEnabled());
    w->DateFrom->setText(QStringLiteral("31/12/2566"));
    w->DateTo->setText(QStringLiteral("31/01/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    QVERIFY(w->BitBtnExport->isEnabled());
    QVERIFY(w->BitBtnExcel->isEnabled());
    shot(w.get(), QStringLiteral("screen_excel_") + item);

    QTest::mouseClick(w->BitBtnExcel, Qt::LeftButton);
    // AppPath is joined without a separator, so it has to end with one.
    const QString path = o.t.session.AppPath + QStringLiteral("csv") + QDir::separator() + file;
    QCOMPARE(o.t.dialogs.shown, QStringList{QStringLiteral("info: ") + csvSavedMessage(path)});
    QCOMPARE(o.t.dialogs.shownUnderWaitCursor, QStringList()); // the cursor is back before the message
    const XlsxSheet x = readXlsx(path);
    QVERIFY(x.ok);
    QCOMPARE(x.at(QStringLiteral("A1")).value, QStringLiteral("เลขใบสำคัญ"));
    QVERIFY(x.at(QStringLiteral("A1")).bold);
    QCOMPARE(x.at(QStringLiteral("T1")).value, QStringLiteral("รวมสุทธิ"));
    // Every heading in Thai, and over each column the grid shows the grid's caption.
    QHash<QString, QString> byHeading;
    // Walks the heading row from A and stops at the first cell that is missing, or at Z. 0x0E00 is
    // where the Thai block of Unicode starts, so a heading left as a field name such as inv_no
    // fails here.
    for (char c = 'A'; c <= 'Z' && x.has(QString(QChar(c)) + QStringLiteral("1")); ++c) {
        const QString heading = x.at(QString(QChar(c)) + QStringLiteral("1")).value;
        QVERIFY2(heading.front().unicode() >= 0x0E00, qPrintable(heading));
        byHeading.insert(heading, QString(QChar(c)));
    }
    QCOMPARE(x.at(QStringLiteral("M1")).value,
             item == QLatin1String("N31") ? QStringLiteral("จำนวนหุ้น") : QStringLiteral("จำนวน"));
    const QAbstractItemModel* grid = w->DBGrid1->model();
    int shown = 0;
    // Hidden grid columns may lack a matching heading; a visible one may not.
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (w->DBGrid1->isColumnHidden(c))
            continue;
        ++shown;
        QVERIFY2(byHeading.contains(grid->headerData(c, Qt::Horizontal).toString()),
                 qPrintable(grid->headerData(c, Qt::Horizontal).toString()));
    }
    // Keeps the loop above from passing on a grid that shows few columns or none.
    QVERIFY(shown >= 8);
    // The last line sits one row below its count because of the heading row: six lines fill rows 2
    // to 7, so A7 exists and A8 must not.
    QVERIFY(x.has(QStringLiteral("A%1").arg(rows + 1)));
    QVERIFY(!x.has(QStringLiteral("A%1").arg(rows + 2)));
    // The Buddhist-era date and the Thai name as texts, the quantity a number in the grid's format.
    const XlsxCell d = x.at(QStringLiteral("B%1").arg(at));
    QCOMPARE(d.value, date);
    QVERIFY(!d.number);
    const XlsxCell n = x.at(nameAt + QString::number(at));
    QCOMPARE(n.value, name);
    QVERIFY(!n.number);
    const XlsxCell q = x.at(QStringLiteral("M%1").arg(at));
    QVERIFY(q.number);
    QCOMPARE(q.value.toDouble(), qty);
    QCOMPARE(q.format, QStringLiteral("#,##0.00"));
    // The CSV is a separate file, not written by this button.
    QVERIFY(!QFile::exists(QString(path).replace(QStringLiteral(".xlsx"), QStringLiteral(".csv"))));
}

// The lines are processed while the user still has a level, and the level is taken away
// afterwards. The refusal must therefore come from a check made at the click, and it must leave no
// workbook behind.
void TestMoneyExcel::refusedWhenLoggedOut()
{
    ReportsOffice o;
    auto w = open(o, QStringLiteral("N48"));
    w->DateFrom->setText(QStringLiteral("31/12/2566"));
    w->DateTo->setText(QStringLiteral("31/01/2567"));
    QTest::mouseClick(w->BitBtnProcess, Qt::LeftButton);
    o.t.session.UserLevel = 0;
    QTest::mouseClick(w->BitBtnExcel, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.shown, QStringList{QStringLiteral("info: ") + Rights::refusedMessage()});
    QVERIFY(!QFile::exists(o.t.session.AppPath + QStringLiteral("csv/Report_Sale.xlsx")));
}

KORVANE_TEST_CLASS(TestMoneyExcel)
#include "test_money_excel.moc"
