/*
 * Checks the Excel export of the gate report by pressing its button and reading the saved workbook
 * back cell by cell. ExcelFixture supplies the passes; one test compares the sheet with the
 * expected texts for each state, and the other follows the button as choices, dates and user
 * rights change. Both depend on btnProcess being pressed after the last change, because the export
 * button is disabled until then.
 */
#include "GateTestSupport.h"
#include "TestMain.h"
#include "XlsxRead.h"
#include "common/CsvExport.h"
#include "common/Rights.h"
#include "gate/Trep_in_out.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTableView>

namespace {

// Passes around 5 March 2024: midnight entries and exits, Thai names, a house number as text.
struct ExcelFixture : GateFixture {
    // House number 0012 would lose its zeros if it were written as a number. V002 entered on the
    // 4th and left at midnight on the 5th, so it appears among those who left but not among the
    // day's entries. V005 has state 3 and is expected in none of the lists.
    ExcelFixture()
    {
        folder.exec(
            "INSERT INTO in_out (auto_no, card_no, card_type, car_no, house_no, time_in, time_out, cust_name, "
            "cust_card, fg_in_out, status) VALUES "
            "(1, 'V001', '0', 'ฮฮ 1', '0012', '2024-03-05 00:00:00', NULL, 'นายเที่ยง คืน', '3101', '1', '0'),"
            "(2, 'V002', '0', 'ฮฮ 2', '99/1', '2024-03-04 23:59:59', '2024-03-05 00:00:00', 'นายข้าม วัน', '', '2', '0'),"
            "(3, 'V004', '0', 'ฮฮ 4', '99/2', '2024-03-05 10:00:00', '2024-03-05 23:59:59', 'นาย \"คำพูด\"', '', '2', "
            "'0'),"
            "(4, 'V005', '0', 'ฮฮ 5', '99/2', '2024-03-05 12:00:00', NULL, 'นายยกเลิก', '', '3', '0')");
    }
};

} // namespace

// "Export to Excel" on the gate report: the CSV's rows and columns as Report_....xlsx beside it, every
// cell a text as the CSV has it (times as Buddhist-era texts), read back from the sheet.
class TestGateReportExcel final : public QObject {
    Q_OBJECT
private slots:
    void sameCellsAsTheCsv_data();
    void sameCellsAsTheCsv();
    void offUntilProcessedAgain();
};

void TestGateReportExcel::sameCellsAsTheCsv_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("file");
    // Each inner list is one sheet row in the order of columns A to H, without the heading row.
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("inside") << "state0"
                            << "Report_In.xlsx"
                            << QList<QStringList>{
                                   {"V001", "ฮฮ 1", "0012", "05/03/2567", "", "นายเที่ยง คืน", "3101", "1"}};
    QTest::newRow("left") << "state1"
                          << "Report_Out.xlsx"
                          << QList<QStringList>{
                                 {"V002", "ฮฮ 2", "99/1", "04/03/2567 23:59:59", "05/03/2567", "นายข้าม วัน", "", "2"},
                                 {"V004", "ฮฮ 4", "99/2", "05/03/2567 10:00:00", "05/03/2567 23:59:59", "นาย \"คำพูด\"",
                                  "", "2"}};
    // V001 is still inside and V004 has left; both entered on the 5th, so both are listed in order
    // of entry.
    QTest::newRow("all entries") << "state2"
                                 << "Report_In_Out.xlsx"
                                 << QList<QStringList>{
                                        {"V001", "ฮฮ 1", "0012", "05/03/2567", "", "นายเที่ยง คืน", "3101", "1"},
                                        {"V004", "ฮฮ 4", "99/2", "05/03/2567 10:00:00", "05/03/2567 23:59:59",
                                         "นาย \"คำพูด\"", "", "2"}};
}

void TestGateReportExcel::sameCellsAsTheCsv()
{
    QFETCH(QString, state);
    QFETCH(QString, file);
    QFETCH(QList<QStringList>, rows);
    ExcelFixture f;
    Trep_in_out w(f.ctx());
    QVERIFY(showActive(&w));
    QPushButton* excel = button(&w, "btnExcel");
    QCOMPARE(excel->text(), QString("Export to Excel"));
    QVERIFY(excel->isVisible());
    // Unlike the print button, this one is in view from the start and only disabled.
    QVERIFY(!excel->isEnabled());
    QTest::mouseClick(child<QRadioButton>(&w, state), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(&w, "kind2"), Qt::LeftButton);
    QTest::mouseClick(button(&w, "btnProcess"), Qt::LeftButton);
    QVERIFY(excel->isEnabled());
    // One picture is enough, so it is taken for a single data row, and only if the variable names
    // a folder.
    if (state == "state1") {
        const QString dir = qEnvironmentVariable("KORVANE_PRINT_SHOTS");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            w.grab().save(QDir(dir).filePath("screen_gate_report_excel.png"));
        }
    }

    QTest::mouseClick(excel, Qt::LeftButton);
    const QString path = f.folder.path() + file;
    QCOMPARE(f.shown(), QStringList{"info: " + csvSavedMessage(path)});
    QCOMPARE(f.t.dialogs.shownUnderWaitCursor, QStringList());
    // The Excel button writes its own file only; no CSV with the same base name may appear beside
    // it.
    QVERIFY(!QFile::exists(f.folder.path() + QString(file).replace(".xlsx", ".csv")));
    const XlsxSheet x = readXlsx(path);
    QVERIFY(x.ok);
    // The CSV's columns, headed in Thai as the list on the screen heads them.
    const QStringList header{"เลขที่บัตร", "เลขพาหนะ",  "เลขที่บ้าน",       "เวลาเข้า",
                             "เวลาออก", "ชื่อผู้มาติดต่อ", "เลขบัตรประชาชน", "สถานะ"};
    auto* grid = child<QTableView>(&w, "DBGrid1");
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    // The list on the screen has ten columns and the sheet eight: Ref. and the card type are not
    // exported.
    QCOMPARE(shown, QStringList({"Ref.", header[0], "ประเภท", header[1], header[2], header[3], header[4], header[5],
                                 header[6], header[7]}));
    for (int c = 0; c < header.size(); ++c) {
        // Builds the cell name from the column index: c = 2 gives "C1". One letter suffices
        // because the columns end at H.
        QCOMPARE(x.at(QChar(u'A' + c) + QString("1")).value, header.at(c));
        QVERIFY(x.at(QChar(u'A' + c) + QString("1")).bold);
    }
    QVERIFY(!x.has("I1"));
    // Every cell the CSV's text, none a number; an empty text an empty cell.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < header.size(); ++c) {
            // Row 1 of the sheet holds the headings, so data row r is at r + 2: r = 0 and c = 3 is
            // cell D2.
            const QString ref = QChar(u'A' + c) + QString::number(r + 2);
            const QString want = rows.at(r).at(c);
            // For an empty text the sheet may either leave the cell out or store it empty; both
            // are accepted.
            QVERIFY2(want.isEmpty() ? !x.has(ref) || x.at(ref).value.isEmpty() : x.at(ref).value == want,
                     qPrintable(ref + ": " + x.at(ref).value));
            QVERIFY(!x.at(ref).number);
        }
    }
    // The row after the last one must be absent: with two data rows that is A4.
    QVERIFY(!x.has(QString("A%1").arg(rows.size() + 2)));
    // The time column as wide as its longest text.
    qsizetype longest = 0;
    for (const QStringList& r : rows)
        longest = std::max(longest, r.at(3).size());
    // Widths are keyed from 1, so 4 is column D, the entry time at index 3 in the row. A full time
    // needs 19 characters, a midnight entry 10.
    QVERIFY(x.widths.value(4) >= static_cast<double>(longest));
}

void TestGateReportExcel::offUntilProcessedAgain()
{
    ExcelFixture f;
    Trep_in_out w(f.ctx());
    QVERIFY(showActive(&w));
    QPushButton* excel = button(&w, "btnExcel");
    QTest::mouseClick(child<QRadioButton>(&w, "state2"), Qt::LeftButton);
    // Choosing a state alone does not enable the button; a processed list has to exist.
    QVERIFY(!excel->isEnabled());
    QTest::mouseClick(button(&w, "btnProcess"), Qt::LeftButton);
    QVERIFY(excel->isEnabled());
    QTest::mouseClick(child<QRadioButton>(&w, "kind1"), Qt::LeftButton);
    QVERIFY(!excel->isEnabled());
    // The fixture has no residents, so the kind goes back to outsiders before processing; an empty
    // list would leave the button disabled.
    QTest::mouseClick(child<QRadioButton>(&w, "kind0"), Qt::LeftButton);
    QTest::mouseClick(button(&w, "btnProcess"), Qt::LeftButton);
    QVERIFY(excel->isEnabled());
    typeInto(line(&w, "DateTo"), "06/03/2567");
    QVERIFY(!excel->isEnabled());
    QTest::mouseClick(button(&w, "btnProcess"), Qt::LeftButton);
    QVERIFY(excel->isEnabled());
    // Rights at the moment of the click.
    f.t.session.UserLevel = 0;
    // The button was enabled before the level dropped and is still pressed, so the refusal has to
    // come from the click itself.
    QTest::mouseClick(excel, Qt::LeftButton);
    QCOMPARE(f.shown(), QStringList{"info: " + Rights::refusedMessage()});
    // A refused export leaves no file; this is the name used for state2, chosen above.
    QVERIFY(!QFile::exists(f.folder.path() + "Report_In_Out.xlsx"));
}

// Followed by the .moc include for the same reason as in any .cpp that declares a Q_OBJECT class:
// the generated meta-object code has to see the class declaration.
KORVANE_TEST_CLASS(TestGateReportExcel)
#include "test_gate_report_excel.moc"
