/*
 * Drives the gate report screen with mouse clicks and typed dates over a small in_out table, then
 * checks what comes out: the rows listed, the counts, the printed list and the bytes of the CSV
 * file. ReportFixture fills the table, and Screen wraps the form and reaches its widgets by object
 * name. The screen tests share one order: choose state, kind and dates, press btnProcess, then
 * print or export, because a changed choice switches the output buttons off until the next
 * processing. The GateTime texts behind the day bounds and time columns are also checked directly,
 * without a screen.
 */
#include "CsvRead.h"
#include "EngineTest.h"
#include "GateTestSupport.h"
#include "SecondWriter.h"
#include "TestMain.h"
#include "common/ThaiDate.h"
#include "gate/GateReport.h"
#include "gate/GateTime.h"
#include "gate/Trep_in_out.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTableView>

namespace {

// Passes around 5 March 2024, each placed at an edge of the day.
struct ReportFixture : GateFixture {
    // Rows 1 and 3 enter at the first and last second of the 5th; row 4 enters one second after
    // row 3 and so belongs to the 6th. Row 2 came in on the 4th and is found on the 5th by its
    // exit time. Row 6 has state 2 but no exit time, and row 7 has state 3. The expected refs and
    // counts below depend on these rows, so a changed row means recounting them.
    ReportFixture()
    {
        folder.exec(
            "INSERT INTO in_out (auto_no, card_no, card_type, car_no, house_no, time_in, time_out, cust_name, "
            "cust_card, fg_in_out, status) VALUES "
            "(1, 'V001', '0', 'ฮฮ 1', '99/2', '2024-03-05 00:00:00', NULL, 'นายเที่ยง คืน', '3101', '1', '0'),"
            "(2, 'V002', '0', 'ฮฮ 2', '99/1', '2024-03-04 23:59:59', '2024-03-05 00:00:00', 'นายข้าม วัน', '', '2', '0'),"
            "(3, '000', '1', 'กข 1234', '99/1', '2024-03-05 23:59:59', NULL, 'สมชาย ใจดี', '', '1', '1'),"
            "(4, 'V003', '0', 'ฮฮ 3', '99/2', '2024-03-06 00:00:00', '2024-03-06 01:00:00', 'นายพรุ่ง นี้', '', '2', '0'),"
            "(5, 'V004', '0', 'ฮฮ 4', '99/2', '2024-03-05 10:00:00', '2024-03-05 23:59:59', 'นาย \"คำพูด\"', '', '2', "
            "'0'),"
            "(6, 'R00001', '1', 'กข 1234', '99/1', '2024-03-05 09:00:00', NULL, '', '', '2', '1'),"
            "(7, 'V005', '0', 'ฮฮ 5', '99/2', '2024-03-05 12:00:00', NULL, 'นายยกเลิก', '', '3', '0')");
    }
};

QByteArray windows874(const QString& text)
{
    // Thai letters take one byte each in this code page, so byte counts of the result equal
    // character counts.
    QStringEncoder e("windows-874");
    return e.encode(text);
}

// Built after the fixture in each test, so it is destroyed first and the form never outlives the
// context it was given.
struct Screen {
    Trep_in_out w;
    explicit Screen(AppContext& ctx) : w(ctx) {}
    void pick(const QString& name) { QTest::mouseClick(child<QRadioButton>(&w, name), Qt::LeftButton); }
    void click(const char* name) { QTest::mouseClick(button(&w, name), Qt::LeftButton); }
    QString text(const char* name) { return child<QLabel>(&w, name)->text(); }
    QStringList column(int c)
    {
        // Reads the texts from the model and not from the painted grid, so rows scrolled out of
        // sight are included. Column 0 is the row's auto_no and column 6 its exit time.
        auto* grid = child<QTableView>(&w, "DBGrid1");
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }
};

} // namespace

// The gate report: its lists, counts, day bounds, printed list and CSV files.
class TestGateReport final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the function ending in _data first and then runs its partner once for each row
    // added there; the two names must keep matching.
    void listsCountsAndFiles_data();
    void listsCountsAndFiles();
    void choicesChangedWaitForProcessing();
    void buttonsKeepTheirPlace();
    void printedList();
    void timeTexts_data();
    void timeTexts();
    void openListLetsOthersSave();
    void quotedNameReadsBack();
};

void TestGateReport::listsCountsAndFiles_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("kind");
    // Compared as an ordered list, so these refs check the sorting as well as the selection.
    QTest::addColumn<QStringList>("refs");
    QTest::addColumn<QString>("counts"); // inside/left/entries as shown, "-" where hidden
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("lines");
    // Row 3 is inside too but has card_type 1, so only row 1 remains. Its entry at midnight is
    // exported as the bare date, and the year is 2024 + 543 = 2567.
    QTest::newRow("inside, outsiders")
        << "state0"
        << "kind0" << QStringList{"1"} << "1/-/-"
        << "Report_In.csv"
        << "Report_In ..\r\n\r\n"
           "\"V001\",\"ฮฮ 1\",\"99/2\",\"05/03/2567\",\"\",\"นายเที่ยง คืน\",\"3101\",\"1\" \r\n";
    // Rows are chosen by exit time: 2 left at 00:00:00 and 5 at 23:59:59 on the 5th. Row 6 has no
    // exit time and stays out. Quotes inside the name are doubled in the file.
    QTest::newRow("left, all kinds")
        << "state1"
        << "kind2" << QStringList{"2", "5"} << "-/2/-"
        << "Report_Out.csv"
        << "Report_Out ..\r\n\r\n"
           "\"V002\",\"ฮฮ 2\",\"99/1\",\"04/03/2567 23:59:59\",\"05/03/2567\",\"นายข้าม วัน\",\"\",\"2\" \r\n"
           "\"V004\",\"ฮฮ 4\",\"99/2\",\"05/03/2567 10:00:00\",\"05/03/2567 23:59:59\",\"นาย \"\"คำพูด\"\"\",\"\",\"2\" "
           "\r\n";
    // Row 6 entered at 09:00:00 and row 3 at 23:59:59, so the higher auto_no comes first. One is
    // inside and one has left, which gives 1/1/2.
    QTest::newRow("all entries, residents")
        << "state2"
        << "kind1" << QStringList{"6", "3"} << "1/1/2"
        << "Report_In_Out.csv"
        << "Report_In_Out ..\r\n\r\n"
           "\"R00001\",\"กข 1234\",\"99/1\",\"05/03/2567 09:00:00\",\"\",\"\",\"\",\"2\" \r\n"
           "\"000\",\"กข 1234\",\"99/1\",\"05/03/2567 23:59:59\",\"\",\"สมชาย ใจดี\",\"\",\"1\" \r\n";
}

void TestGateReport::listsCountsAndFiles()
{
    QFETCH(QString, state);
    QFETCH(QString, kind);
    QFETCH(QStringList, refs);
    QFETCH(QString, counts);
    QFETCH(QString, file);
    QFETCH(QString, lines);
    ReportFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    QCOMPARE(s.w.windowTitle(), QString("  รายงานการผ่านเข้า - ออก"));
    QCOMPARE(line(&s.w, "DateFrom")->text(), QString("05/03/2567"));
    QCOMPARE(line(&s.w, "DateTo")->text(), QString("05/03/2567"));
    // Opened at its own size, each date box still holds a whole date (frame and margins besides).
    for (const char* d : {"DateFrom", "DateTo"}) {
        QLineEdit* e = line(&s.w, d);
        QVERIFY2(e->width() >= e->fontMetrics().horizontalAdvance(QString("00/00/0000")) + 8, d);
    }
    // Before the first processing the print button is hidden, while the export button is in view
    // but disabled.
    QVERIFY(!button(&s.w, "btnReport")->isVisible());
    QVERIFY(!button(&s.w, "btnExport")->isEnabled());
    s.pick(state);
    s.pick(kind);
    // The list of those still inside takes no start date: openListLetsOthersSave finds entries of
    // the 4th in it although DateFrom holds the 5th.
    QCOMPARE(line(&s.w, "DateFrom")->isEnabled(), state != "state0");
    s.click("btnProcess");
    QCOMPARE(s.column(0), refs);
    // A hidden label becomes "-", so a count shown for the wrong state fails just as a wrong
    // number does. isVisible() is true only while the window itself is shown, hence showActive()
    // before this.
    QStringList shown;
    for (const char* n : {"CountInside", "CountLeft", "CountAll"})
        shown << (child<QLabel>(&s.w, n)->isVisible() ? s.text(n) : QString("-"));
    QCOMPARE(shown.join('/'), counts);
    QVERIFY(button(&s.w, "btnReport")->isVisible());
    QVERIFY(button(&s.w, "btnExport")->isEnabled());
    // The exit time shows only for a row that has left.
    if (state == "state1")
        QCOMPARE(s.column(6), QStringList({"05/03/2567 00:00:00", "05/03/2567 23:59:59"}));
    // Row 6 counts as left through its state, yet its exit cell stays empty because time_out is
    // NULL.
    if (state == "state2")
        QCOMPARE(s.column(6), QStringList({"", ""}));

    s.click("btnExport");
    QCOMPARE(f.shown(), QStringList{"info: Export ข้อมูล TO : " + file + " เรียบร้อยแล้ว..."});
    // An empty list means that no message appeared while the wait cursor was still set.
    QCOMPARE(f.t.dialogs.shownUnderWaitCursor, QStringList());
    QFile csv(f.folder.path() + file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    const QByteArray head =
        windows874("เลขที่บัตร , เลขพาหนะ , เลขที่บ้าน , เวลาเข้า , เวลาออก , ชื่อผู้มาติดต่อ , เลขบัตรประชาชน , # ");
    // One byte per character gives 95; UTF-8 would need three bytes for each Thai letter and give
    // a larger number.
    QCOMPARE(head.size(), 95);
    // The expected text is cut in two because the column heads stand in its middle. Sections 0 to
    // 1 are the title and the blank line, and section 2 onward is the data rows with their line
    // ends. Two lines holding a single blank close the file.
    QCOMPARE(bytes, "<Zentoro Korvane>\r\n" + windows874(lines.section("\r\n", 0, 1) + "\r\n") + head + "\r\n" +
                        windows874(lines.section("\r\n", 2)) + " \r\n \r\n");
    QCOMPARE(static_cast<unsigned char>(head.at(0)), 0xE0u); // "เ" in the Thai single-byte code page
}

void TestGateReport::choicesChangedWaitForProcessing()
{
    ReportFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    s.click("btnProcess");
    QCOMPARE(s.text("Title"), QString("รายงานพาหนะยังอยู่"));
    QVERIFY(button(&s.w, "btnExport")->isEnabled());
    // A new kind alone is enough to withdraw the output, so the buttons cannot print or export a
    // list that no longer matches the choices.
    s.pick("kind1");
    QVERIFY(!button(&s.w, "btnReport")->isVisible());
    QVERIFY(!button(&s.w, "btnExport")->isEnabled());
    s.pick("state1");
    // The title follows the chosen state at once, before any processing.
    QCOMPARE(s.text("Title"), QString("รายงานพาหนะที่ออกไปแล้ว"));
    s.click("btnProcess");
    // No resident left by exit time on that day (row 6 was closed by hand): nothing to print or export.
    QCOMPARE(s.column(0), QStringList());
    QVERIFY(!button(&s.w, "btnReport")->isVisible());
    QVERIFY(!button(&s.w, "btnExport")->isEnabled());
    // A date moved: off again until processed.
    s.pick("kind2");
    s.click("btnProcess");
    QVERIFY(button(&s.w, "btnExport")->isEnabled());
    typeInto(line(&s.w, "DateTo"), "06/03/2567");
    QVERIFY(!button(&s.w, "btnExport")->isEnabled());
    s.click("btnProcess");
    // Row 4 left on the 6th at 01:00:00 and joins once DateTo reaches that day. It comes last, so
    // the list is not in auto_no order.
    QCOMPARE(s.column(0), QStringList({"2", "5", "4"}));
    // No message so far, which covers the empty run above: finding nothing is not reported as an
    // error.
    QCOMPARE(f.shown(), QStringList());
    // A date that is no date stops the run with the date message.
    typeInto(line(&s.w, "DateTo"), "31/02/2567");
    s.click("btnProcess");
    QCOMPARE(f.shown(), QStringList{"info: " + kMsgDateInvalid});
    QVERIFY(!button(&s.w, "btnExport")->isEnabled());
}

// Processing shows the print button and the counts of the state chosen: the screen keeps its size and
// every button its place, whatever the choices, so that the clerk's next press lands where it aimed.
void TestGateReport::buttonsKeepTheirPlace()
{
    ReportFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    settle();
    const QSize hint = s.w.sizeHint();
    // Gives one text per button with its name, left edge and width, so a failed comparison names
    // the button that moved.
    const auto places = [&s] {
        QStringList out;
        for (const char* name : {"btnProcess", "btnReport", "btnExport", "btnExcel", "btnClose"}) {
            const QPushButton* b = button(&s.w, name);
            out << QString("%1 %2,%3").arg(name).arg(b->mapTo(&s.w, QPoint(0, 0)).x()).arg(b->geometry().width());
        }
        return out;
    };
    // Taken before the first processing, while btnReport is still hidden; the loop then compares
    // the same places with the button shown.
    const QStringList before = places();
    for (const char* state : {"state0", "state1", "state2"}) {
        s.pick(state);
        s.click("btnProcess");
        settle();
        QCOMPARE(places(), before);
        QCOMPARE(s.w.sizeHint(), hint);
    }
    QVERIFY(button(&s.w, "btnReport")->isVisible());
}

void TestGateReport::printedList()
{
    ReportFixture f;
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    s.pick("state2");
    s.pick("kind2");
    s.click("btnProcess");
    QCOMPARE(s.text("CountAll"), QString("5"));
    s.click("btnReport");
    QCOMPARE(f.t.desktop.previews.size(), 1);
    QTemporaryDir dir;
    const QString pdf = previewPdf(f.t.desktop, dir, "gate-report");
    // The texts are written without blanks: the name stored as "นายเที่ยง คืน" is looked for as
    // "นายเที่ยงคืน", and a date runs straight into its time.
    for (const char* t :
         {"รายงานพาหนะที่เข้าทั้งหมด", "หน้า1", "05/03/256709:15:30", "ชื่อผู้มาติดต่อ", "นายเที่ยงคืน", "05/03/256700:00:00",
          "05/03/256723:59:59", "จำนวนที่ยังอยู่2", "จำนวนที่ออกไปแล้ว2", "จำนวนที่เข้าทั้งหมด5"})
        QVERIFY2(PdfText::contains(pdf, QString::fromUtf8(t)), t);
    QVERIFY(!PdfText::contains(pdf, "นายยกเลิก")); // state "3" is no entry
    // Row 4 entered at 00:00:00 on the 6th, the first instant outside the period.
    QVERIFY(!PdfText::contains(pdf, "นายพรุ่งนี้"));
    // Pictures are written only when this variable names a folder; an ordinary run leaves none
    // behind.
    const QString shots = qEnvironmentVariable("KORVANE_GATE_SHOTS");
    if (!shots.isEmpty()) {
        PdfText::toPng(pdf, QDir(shots).filePath("gate_report_print.png"), 1, 60);
        s.w.resize(s.w.sizeHint().expandedTo(QSize(900, 600)));
        s.w.grab().save(QDir(shots).filePath("gate_report.png"));
    }
    // sizeHint() is what the layout asks for, so the resize made for the picture does not affect
    // this limit.
    QVERIFY(s.w.sizeHint().width() <= 1300 && s.w.sizeHint().height() <= 660);
}

void TestGateReport::timeTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exported");
    // The two expected texts differ only at midnight: the screen text keeps 00:00:00 and the
    // exported one drops it.
    QTest::newRow("stored") << QVariant("2024-03-05 14:05:09") << "05/03/2567 14:05:09"
                            << "05/03/2567 14:05:09";
    QTest::newRow("midnight") << QVariant("2024-03-05 00:00:00") << "05/03/2567 00:00:00"
                              << "05/03/2567";
    QTest::newRow("iso with T") << QVariant("2024-12-31T23:59:59") << "31/12/2567 23:59:59"
                                << "31/12/2567 23:59:59";
    QTest::newRow("date-time value") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))) << "02/01/2567 03:04:05"
                                     << "02/01/2567 03:04:05";
    QTest::newRow("null") << QVariant() << ""
                          << "";
    QTest::newRow("empty") << QVariant("") << ""
                           << "";
    // A date already in Buddhist-era display form is not read as a stored time and gives an empty
    // text, as null does.
    QTest::newRow("not a time") << QVariant("05/03/2567") << ""
                                << "";
}

void TestGateReport::timeTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QString, exported);
    QCOMPARE(GateTime::text(value), text);
    QCOMPARE(GateTime::exportText(value), exported);
    // A period's last day ends at the first instant of the next, across a year end as well.
    QCOMPARE(GateTime::dayEnd(QDate(2024, 12, 31)), QString("2025-01-01 00:00:00"));
    QCOMPARE(GateTime::dayStart(QDate(2024, 2, 29)), QString("2024-02-29 00:00:00"));
}

void TestGateReport::openListLetsOthersSave()
{
    ReportFixture f;
    // Adds 2000 visitors, numbers 100 to 2099, all entered on the 4th. Adding 100 or 10000 and
    // cutting the first digit pads with zeros: i = 100 gives card V0100 and the time 01:40:00.
    f.folder.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2099) "
                  "INSERT INTO in_out (auto_no, card_no, card_type, car_no, house_no, time_in, cust_name, fg_in_out, "
                  "status) SELECT i, 'V' || substr(CAST(10000 + i AS TEXT), 2), '0', 'ฮฮ ' || i, '99/2', "
                  "'2024-03-04 ' || substr(CAST(100 + (i / 60) % 24 AS TEXT), 2) || ':' || "
                  "substr(CAST(100 + i % 60 AS TEXT), 2) || ':00', 'ผู้มาติดต่อ', '1', '0' FROM n");
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    s.pick("state0");
    s.click("btnProcess");
    // The list stays open: another workstation still saves within its busy timeout.
    QString error;
    // In SQLite's rollback-journal mode a SELECT read only halfway keeps a shared lock, and
    // another connection cannot commit until it ends. The long list would bring out such a
    // half-read query.
    QVERIFY2(commitFromSecondConnection(f.folder.databaseFile(), &error), qPrintable(error));
    auto* grid = child<QTableView>(&s.w, "DBGrid1");
    // The 2000 added rows and row 1; row 3 is a resident, so the kind chosen at opening is
    // outsiders. A model that fetched in batches would report fewer rows before scrolling.
    QCOMPARE(grid->model()->rowCount(), 2001);
    grid->scrollToBottom();
    // Row 1 entered at midnight on the 5th, after all the added rows, so ordering by entry time
    // puts it last.
    QCOMPARE(grid->model()->index(2000, 0).data().toString(), QString("1"));
    QVERIFY2(commitFromSecondConnection(f.folder.databaseFile(), &error), qPrintable(error));
}

void TestGateReport::quotedNameReadsBack()
{
    // A visitor's name with quotes and a comma stays one field of eight for a CSV reader.
    ReportFixture f;
    f.folder.exec("INSERT INTO in_out (auto_no, card_no, card_type, car_no, house_no, time_in, time_out, cust_name, "
                  "cust_card, fg_in_out, status) VALUES (8, 'V006', '0', 'ฮฮ 6', '99/10', '2024-03-05 08:00:00', "
                  "NULL, 'สมชาย \"แดง\", จูเนียร์', '3102', '1', '0')");
    Screen s(f.ctx());
    QVERIFY(showActive(&s.w));
    s.pick("state0");
    s.pick("kind0");
    s.click("btnProcess");
    s.click("btnExport");
    QFile file(f.folder.path() + "Report_In.csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringDecoder thai("windows-874");
    const QString text = thai.decode(file.readAll());
    // Sections 0 to 3 are the banner, title, blank line and column heads. Counted from the end, -1
    // is the empty text after the last line end and -2 and -3 are the closing blank lines, so 4 to
    // -4 leaves just the data rows.
    const CsvText csv = readCsvText(text.section("\r\n", 4, -4) + "\r\n");
    QVERIFY2(csv.ok, qPrintable(text));
    QCOMPARE(csv.rows.size(), 2);
    for (const QStringList& row : csv.rows)
        QCOMPARE(row.size(), 8);
    // V006 entered at 08:00:00, after V001 at midnight, and is therefore the second row.
    QCOMPARE(csv.rows.at(1).mid(0, 7),
             QStringList({"V006", "ฮฮ 6", "99/10", "05/03/2567 08:00:00", "", "สมชาย \"แดง\", จูเนียร์", "3102"}));
    QCOMPARE(csv.rows.at(1).at(7), QString("1")); // the closing quote, then the line's one blank
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp;
// without it the class's meta-object code is missing at link time.
KORVANE_TEST_CLASS(TestGateReport)
#include "test_gate_report.moc"
