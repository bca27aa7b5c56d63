/*
 * Checks how workbooks and delimited text become a Sheet of rows and cells, and how a cell's text
 * becomes a date or passes as a plate. Apart from one CSV test that parses a string, the sheet
 * tests write a file into a temporary folder or take a fixture from the source tree, read it
 * through SheetReader and compare cell texts and the line number each row keeps. The first test
 * hands its sheet on to ImportFields, which finds the heading row and then guesses a column for
 * each field. The date and plate tests give ImportValues single values from tables.
 */
#include "ImportTestSupport.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "import/ImportValues.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is no
// test itself: it fills the table for the slot of the same name without that ending, which then
// runs once for each row.
class TestSheetReader final : public QObject {
    Q_OBJECT
private slots:
    void xlsxWithMergedHeadingsEmptyRowsAndSerialDates();
    void xlsxSecondSheetAndDamagedFile();
    void xlsThaiTextNumbersAndDates();
    void xlsDamagedOrMissing();
    void csvEncodings_data();
    void csvEncodings();
    void csvQuotesAndSeparators();
    void dates_data();
    void dates();
    void plates_data();
    void plates();
};

// The sheet is used twice: its cells are compared first, then header detection runs on the same
// rows. Moving a merge or a row below therefore changes the expected header and mapping as well.
void TestSheetReader::xlsxWithMergedHeadingsEmptyRowsAndSerialDates()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("register.xlsx"));
    {
        TestWorkbook book(path);
        book.sheet(QStringLiteral("บ้าน"));
        book.merge(0, 0, 0, 3, QStringLiteral("ทะเบียนบ้าน หมู่บ้านสวนสน"));
        // The arguments run first row, first column, last row, last column. This merge covers rows
        // 1 and 2 of column 0; the next covers columns 1 and 2 of row 1 and leaves row 2 free for
        // a separate heading in each.
        book.merge(1, 0, 2, 0, QStringLiteral("บ้านเลขที่"));
        book.merge(1, 1, 1, 2, QStringLiteral("เจ้าของ"));
        book.text(2, 1, QStringLiteral("ชื่อเจ้าของ"));
        book.text(2, 2, QStringLiteral("โทรศัพท์"));
        book.text(1, 3, QStringLiteral("วันสิ้นสุด"));
        book.text(3, 0, QStringLiteral("12/3"));
        book.text(3, 1, QStringLiteral("สมชาย ใจดี"));
        book.text(3, 2, QStringLiteral("0812345678")); // a number kept as text
        book.date(3, 3, 2024, 12, 31);
        // rows 5 and 6 of the sheet stay empty
        book.number(6, 0, 15);
        // This telephone is stored as a number, unlike the text in row 3, and must come back as
        // plain digits with no decimals or exponent.
        book.number(6, 2, 21234567);
        book.text(6, 3, QStringLiteral("31/12/2567"));
        QVERIFY(book.close());
    }
    QString error;
    QCOMPARE(SheetReader::xlsxSheetNames(path, &error), QStringList{QStringLiteral("บ้าน")});
    const std::optional<Sheet> sheet = SheetReader::readXlsx(path, 0, &error);
    QVERIFY2(sheet, qPrintable(error));
    // Sheet rows 0 to 6 less the empty rows 4 and 5 leave five entries, so an index into rows is
    // not a sheet row: index 4 holds sheet row 6.
    QCOMPARE(sheet->rows.size(), 5);
    // The title merged over four columns heads each of them; the vertical merge fills the second row.
    QCOMPARE(texts(*sheet).at(0), QStringList(4, QStringLiteral("ทะเบียนบ้าน หมู่บ้านสวนสน")));
    QCOMPARE(texts(*sheet).at(1), (QStringList{QStringLiteral("บ้านเลขที่"), QStringLiteral("เจ้าของ"),
                                               QStringLiteral("เจ้าของ"), QStringLiteral("วันสิ้นสุด")}));
    QCOMPARE(texts(*sheet).at(2).at(0), QStringLiteral("บ้านเลขที่"));
    QCOMPARE(sheet->rows.at(3).line, 4);
    QCOMPARE(sheet->rows.at(4).line, 7); // the empty rows are passed over, the line numbers kept
    QCOMPARE(sheet->rows.at(3).cells.at(2).text, QStringLiteral("0812345678"));
    // As a number this cell would lose its leading zero and read 812345678.
    QVERIFY(!sheet->rows.at(3).cells.at(2).number);
    const SheetCell& serial = sheet->rows.at(3).cells.at(3);
    // A workbook holds a date as a count of days, so the cell's style is what tells it from an
    // ordinary number. Both flags have to survive reading.
    QVERIFY(serial.number && serial.dateStyle);
    QCOMPARE(ImportValues::date(serial), QDate(2024, 12, 31));
    QCOMPARE(sheet->rows.at(4).cells.at(0).text, QStringLiteral("15"));
    QCOMPARE(sheet->rows.at(4).cells.at(2).text, QStringLiteral("21234567"));

    // The header is the row under the title, with the group heading in front of the columns under it.
    const ImportFields::Header header = ImportFields::findHeader(*sheet, ImportKind::Houses);
    // The row is an index into sheet->rows, here the lower of the two heading rows. Column 1 joins
    // the group heading of row 1 with its own text from row 2; the title in row 0 stays out.
    QCOMPARE(header.row, 2);
    QCOMPARE(header.headings.at(1), QStringLiteral("เจ้าของ ชื่อเจ้าของ"));
    const ImportFields::Mapping m = ImportFields::guessMapping(header, ImportKind::Houses);
    // The default of -1 matters: without it a field that was not mapped would read as 0, which is
    // the right answer for house_no.
    QCOMPARE(m.value(QStringLiteral("house_no"), -1), 0);
    QCOMPARE(m.value(QStringLiteral("cust_name"), -1), 1);
    QCOMPARE(m.value(QStringLiteral("cust_tel"), -1), 2);
    QCOMPARE(m.value(QStringLiteral("date_end"), -1), 3);
}

// An Excel 97-2003 workbook: fixtures/register.xls, made by fixtures/make_register_xls.py.
void TestSheetReader::xlsThaiTextNumbersAndDates()
{
    // The fixture is read in place, so the figures expected below are tied to its contents and
    // have to change with them.
    const QString path = sourceDir() + QStringLiteral("/tests/import/fixtures/register.xls");
    QString error;
    QVERIFY(SheetReader::isWorkbook(path));
    QCOMPARE(SheetReader::sheetNames(path, &error), (QStringList{QStringLiteral("ทะเบียน"), QStringLiteral("พนักงาน")}));
    const std::optional<Sheet> sheet = SheetReader::readFile(path, 0, CsvEncoding::Automatic, &error);
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->name, QStringLiteral("ทะเบียน"));
    QCOMPARE(sheet->rows.size(), 4);
    QCOMPARE(sheet->columnCount, 7);
    QCOMPARE(texts(*sheet).at(0).at(2), QStringLiteral("พื้นที่ (ตร.ว.)"));
    const SheetRow& first = sheet->rows.at(1);
    QCOMPARE(first.line, 2);
    QCOMPARE(first.cells.at(1).text, QStringLiteral("สมชาย ใจดี"));
    QCOMPARE(first.cells.at(2).text, QStringLiteral("50"));
    QVERIFY(first.cells.at(2).number);
    QCOMPARE(first.cells.at(3).text, QStringLiteral("0812345678"));
    QVERIFY(!first.cells.at(3).number);
    // A date cell comes back as its serial number, marked a date, as from an .xlsx.
    QCOMPARE(first.cells.at(6).text, QStringLiteral("45657"));
    QVERIFY(first.cells.at(6).number && first.cells.at(6).dateStyle);
    // Serial 45657 counts days from 30 December 1899, which gives the last day of 2024; 45658
    // would be 1 January 2025.
    QCOMPARE(ImportValues::date(first.cells.at(6)), std::optional<QDate>(QDate(2024, 12, 31)));
    const SheetRow& second = sheet->rows.at(2);
    QCOMPARE(second.line, 4); // the empty line is passed over, the line numbers kept
    QCOMPARE(second.cells.at(1).text, QStringLiteral("สมศรี \"มีสุข\""));
    QCOMPARE(second.cells.at(2).text, QStringLiteral("62.5"));
    QCOMPARE(second.cells.at(3).text, QStringLiteral("21234567"));
    // A telephone kept as a number must not be marked a date, or its digits would be taken for a
    // day count.
    QVERIFY(!second.cells.at(3).dateStyle);
    QCOMPARE(second.cells.at(6).text, QStringLiteral("31/01/2568"));
    QCOMPARE(second.cells.size(), 7);
    QCOMPARE(sheet->rows.at(3).cells.size(), 3); // no empty cells after the last one

    // Sheet indexes count from zero. Index 1 is the second sheet; index 2 is one past the end and
    // must give no sheet and a message, not an empty sheet.
    const std::optional<Sheet> staff = SheetReader::readXls(path, 1, &error);
    QVERIFY2(staff, qPrintable(error));
    QCOMPARE(texts(*staff), (QList<QStringList>{{QStringLiteral("รหัสพนักงาน"), QStringLiteral("ชื่อพนักงาน")},
                                                {QStringLiteral("101"), QStringLiteral("วิชัย รักงาน")}}));
    QVERIFY(!SheetReader::readXls(path, 2, &error));
    QVERIFY(error.contains(QStringLiteral("ไม่พบแผ่นงาน")));
}

// A failed read shows as an empty optional with a message in error, while sheetNames shows it as
// an empty list. For a missing file the message has to contain the path.
void TestSheetReader::xlsDamagedOrMissing()
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("none.xls"));
    QVERIFY(!SheetReader::readFile(missing, 0, CsvEncoding::Automatic, &error));
    QVERIFY(error.contains(missing));
    // An .xlsx renamed .xls and a cut file are no Excel 97-2003 workbooks: a Thai message, no crash.
    QFile whole(sourceDir() + QStringLiteral("/tests/import/fixtures/register.xls"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The first sample opens with the signature of a zip archive, which is what an .xlsx is. The
    // second has a genuine beginning but no second half, so a check of the opening bytes alone
    // would let it through.
    for (const QByteArray& damaged : {QByteArray("PK\x03\x04 not a workbook"), bytes.left(bytes.size() / 2)}) {
        const QString path = dir.filePath(QStringLiteral("damaged.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        // Cleared so that the message checked below comes from this pass and not from the missing
        // file or the sample before.
        error.clear();
        QVERIFY(!SheetReader::readFile(path, 0, CsvEncoding::Automatic, &error));
        QVERIFY2(error.contains(QStringLiteral(".xls")), qPrintable(error));
        QVERIFY(SheetReader::sheetNames(path, &error).isEmpty());
    }
}

void TestSheetReader::xlsxSecondSheetAndDamagedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        TestWorkbook book(path);
        book.sheet(QStringLiteral("บ้าน"));
        book.text(0, 0, QStringLiteral("บ้านเลขที่"));
        book.sheet(QStringLiteral("พนักงาน"));
        book.text(0, 0, QStringLiteral("รหัสพนักงาน"));
        // Written as text, because a number could not keep the zeros in front.
        book.text(1, 0, QStringLiteral("001"));
        QVERIFY(book.close());
    }
    QString error;
    QCOMPARE(SheetReader::xlsxSheetNames(path, &error), (QStringList{QStringLiteral("บ้าน"), QStringLiteral("พนักงาน")}));
    const std::optional<Sheet> staff = SheetReader::readXlsx(path, 1, &error);
    QVERIFY(staff);
    QCOMPARE(texts(*staff), (QList<QStringList>{{QStringLiteral("รหัสพนักงาน")}, {QStringLiteral("001")}}));
    QVERIFY(!SheetReader::readXlsx(path, 2, &error));

    const QString bad = dir.filePath(QStringLiteral("bad.xlsx"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not really a workbook");
    f.close();
    error.clear();
    QVERIFY(!SheetReader::readXlsx(bad, 0, &error));
    QVERIFY(error.contains(QStringLiteral("ไม่สามารถอ่านแฟ้ม Excel")));
}

void TestSheetReader::csvEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    const QString text = QStringLiteral("บ้านเลขที่,ชื่อเจ้าของ\r\n12/3,\"สมชาย \"\"แดง\"\"\"\r\n\r\n14,สมศรี\r\n");
    QTest::newRow("utf-8") << text.toUtf8() << int(CsvEncoding::Utf8);
    // The three-byte mark still counts as UTF-8 and must not end up in the first heading, which is
    // compared whole.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << int(CsvEncoding::Utf8);
    QTest::newRow("cp874") << ToCp874(text) << int(CsvEncoding::Cp874);
}

void TestSheetReader::csvEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    // Detection is checked on the bare bytes here and again below through the encoding readCsv
    // reports.
    QCOMPARE(int(SheetReader::detectEncoding(bytes)), encoding);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QString error;
    // Starts at a value that no row of the table expects, so the comparison fails if readCsv
    // leaves it untouched.
    CsvEncoding used = CsvEncoding::Automatic;
    const std::optional<Sheet> sheet = SheetReader::readCsv(path, CsvEncoding::Automatic, &error, &used);
    QVERIFY(sheet);
    QCOMPARE(int(used), encoding);
    QCOMPARE(texts(*sheet), (QList<QStringList>{{QStringLiteral("บ้านเลขที่"), QStringLiteral("ชื่อเจ้าของ")},
                                                {QStringLiteral("12/3"), QStringLiteral("สมชาย \"แดง\"")},
                                                {QStringLiteral("14"), QStringLiteral("สมศรี")}}));
    QCOMPARE(sheet->rows.at(2).line, 4);
}

void TestSheetReader::csvQuotesAndSeparators()
{
    const Sheet s = SheetReader::parseCsv(QStringLiteral("a;b;c\n\"x;1\";\"two\nlines\";3\n4;5;6"));
    QCOMPARE(texts(s), (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                           {QStringLiteral("x;1"), QStringLiteral("two\nlines"), QStringLiteral("3")},
                                           {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}}));
    QCOMPARE(s.rows.at(2).line, 4);
}

// An invalid QDate in the expected column means that the text must be refused. With slashes or
// hyphens the day comes before the month, except where the year leads as in the ISO row.
void TestSheetReader::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("buddhist") << QStringLiteral("31/12/2567") << false << QDate(2024, 12, 31);
    QTest::newRow("gregorian") << QStringLiteral("1/3/2024") << false << QDate(2024, 3, 1);
    // A two-digit year counts as Buddhist: 67 stands for 2567, and 2567 - 543 = 2024.
    QTest::newRow("two-digit buddhist") << QStringLiteral("05-03-67") << false << QDate(2024, 3, 5);
    QTest::newRow("iso") << QStringLiteral("2024-02-29") << false << QDate(2024, 2, 29);
    QTest::newRow("thai month") << QStringLiteral("5 มี.ค. 2567") << false << QDate(2024, 3, 5);
    QTest::newRow("thai month in full") << QStringLiteral("30 พฤศจิกายน 2566") << false << QDate(2023, 11, 30);
    QTest::newRow("thai digits") << QStringLiteral("๓๑/๑๒/๒๕๖๗") << false << QDate(2024, 12, 31);
    QTest::newRow("serial") << QStringLiteral("45657") << true << QDate(2024, 12, 31);
    QTest::newRow("serial as text") << QStringLiteral("45657") << false << QDate(2024, 12, 31);
    QTest::newRow("no such day") << QStringLiteral("31/02/2567") << false << QDate();
    QTest::newRow("words") << QStringLiteral("สิ้นปี") << false << QDate();
    QTest::newRow("single digits") << QStringLiteral("5/3/2567") << false << QDate(2024, 3, 5);
    QTest::newRow("blanks around the slashes") << QStringLiteral("31 / 12 / 2567") << false << QDate(2024, 12, 31);
    // Numbers that are too long are refused, not cut to fit: 031 must not pass as 31, nor 25670 in
    // the next row as 2567.
    QTest::newRow("three-digit day") << QStringLiteral("031/12/2567") << false << QDate();
    QTest::newRow("five-digit year") << QStringLiteral("31/12/25670") << false << QDate();
    QTest::newRow("no month") << QStringLiteral("31//2567") << false << QDate();
    // The year 2400 stays as written while 2566 above loses 543, so the line between the two
    // calendars has to lie between them.
    QTest::newRow("gregorian 2400") << QStringLiteral("1/1/2400") << false << QDate(2400, 1, 1);
}

void TestSheetReader::dates()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(QDate, expected);
    // The one flag fills both booleans of the cell, so the serial row is a number marked a date
    // and the others are plain text.
    const std::optional<QDate> d = ImportValues::date(SheetCell{text, number, number});
    // An empty optional becomes an invalid QDate here and so matches the rows that expect a
    // refusal.
    QCOMPARE(d.value_or(QDate()), expected);
}

void TestSheetReader::plates_data()
{
    QTest::addColumn<QString>("plate");
    QTest::addColumn<bool>("good");
    QTest::newRow("thai") << QStringLiteral("กข 1234") << true;
    QTest::newRow("digit first") << QStringLiteral("1กข-234") << true;
    QTest::newRow("latin") << QStringLiteral("AB 123") << true;
    QTest::newRow("no digit") << QStringLiteral("กขค") << false;
    QTest::newRow("punctuation") << QStringLiteral("กข#1234") << false;
    QTest::newRow("slash") << QStringLiteral("12/34") << false;
}

void TestSheetReader::plates()
{
    QFETCH(QString, plate);
    QFETCH(bool, good);
    // The function returns a description of the problem, so an empty text means that the plate is
    // accepted.
    QCOMPARE(ImportValues::plateProblem(plate).isEmpty(), good);
}

KORVANE_TEST_CLASS(TestSheetReader)
#include "test_sheet_reader.moc"
