#include "EngineTest.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "XlsxRead.h"
#include "common/CsvExport.h"
#include "common/XlsxExport.h"
#include "data/Engine.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// The Excel file beside a CSV export, read back from its sheet XML: numbers as numbers in the screen's
// format, texts and Buddhist-era dates as text, Thai intact, one bold header row, fitted widths; files
// replaced whole or not at all.
class TestXlsxExport final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void smallReportReadBack();
    void numberFormats_data();
    void numberFormats();
    void emptyResultWritesNothing();
    void failureKeepsOldFile();
    void missingFolder();
    void csvUnchangedBeside();
    void textFormatters();

private:
    QString csvPath(const QString& name) const { return m_folder->path() + u"csv/"_s + name; }
    QSqlQuery run(const QString& sql)
    {
        QSqlQuery q(m_folder->db());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }
    std::unique_ptr<TestDataFolder> m_folder;
};

namespace {

// Reads a text column as JSON: fails on the row that is not JSON, on either engine.
QString jsonOf(const QSqlDatabase& db, const QString& column)
{
    return Engine::isServer(db) ? u"CAST("_s + column + u" AS json)"_s : u"json("_s + column + u")"_s;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestXlsxExport::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(m_folder->isValid());
    QDir().mkpath(m_folder->path() + u"csv"_s);
    m_folder->exec(u"CREATE TABLE t_export (house_no TEXT, name TEXT, doc_date TEXT, land INTEGER, amount "_s +
                   Engine::realType(m_folder->db()) + u")"_s);
    m_folder->exec(u"INSERT INTO t_export VALUES ('0012', 'นายสมชาย ใจดี', '05/06/2567', 50, 1250.5)"_s);
    m_folder->exec(u"INSERT INTO t_export VALUES ('12/3', 'ค่าน้ำ ค่าส่วนกลาง สำนักงานนิติบุคคลหมู่บ้านสวนสน', "
                   "'31/12/2566', NULL, -9000)"_s);
    m_folder->exec(u"INSERT INTO t_export VALUES ('A''3', NULL, '', 0, 0.1)"_s);
}

void TestXlsxExport::cleanup()
{
    m_folder.reset();
}

void TestXlsxExport::smallReportReadBack()
{
    QSqlQuery q = run(u"SELECT house_no, name, doc_date, land, amount, amount * 2 AS twice FROM t_export "
                      "ORDER BY "_s +
                      insertionOrder(m_folder->db()));
    FakeDialogs dialogs;
    CsvExportStats stats;
    const QString path = csvPath(u"pay.xlsx"_s);
    QVERIFY(
        ExportQueryXlsx(q, path, dialogs, {{u"amount"_s, u"###,###,##0.00"_s}, {u"land"_s, u"###,###,##0"_s}}, &stats));
    QCOMPARE(dialogs.shown, QStringList{u"info: Save  "_s + path + u" OK..."_s});
    QCOMPARE(stats.rows, qint64(3));
    QVERIFY(readFile(path).startsWith("PK"));

    const XlsxSheet s = readXlsx(path);
    QVERIFY(s.ok);
    // One header row of the field names, bold, kept in view.
    const QStringList header{u"house_no"_s, u"name"_s, u"doc_date"_s, u"land"_s, u"amount"_s, u"twice"_s};
    for (int c = 0; c < header.size(); ++c) {
        const QString ref = QChar(u'A' + c) + u"1"_s;
        QCOMPARE(s.at(ref).value, header.at(c));
        QVERIFY(!s.at(ref).number);
        QVERIFY(s.at(ref).bold);
    }
    QVERIFY(!s.has(u"G1"_s));
    QCOMPARE(s.frozen, u"A2"_s);
    // Texts as stored: a house number with leading zeros and a Buddhist-era date stay texts.
    QCOMPARE(s.at(u"A2"_s).value, u"0012"_s);
    QVERIFY(!s.at(u"A2"_s).number);
    QCOMPARE(s.at(u"B2"_s).value, u"นายสมชาย ใจดี"_s);
    QCOMPARE(s.at(u"B3"_s).value, u"ค่าน้ำ ค่าส่วนกลาง สำนักงานนิติบุคคลหมู่บ้านสวนสน"_s);
    QCOMPARE(s.at(u"C2"_s).value, u"05/06/2567"_s);
    QVERIFY(!s.at(u"C2"_s).number);
    QCOMPARE(s.at(u"A4"_s).value, u"A'3"_s);
    // Numbers as numbers, in the screen's format; others in the general one.
    QVERIFY(s.at(u"D2"_s).number);
    QCOMPARE(s.at(u"D2"_s).value.toDouble(), 50.0);
    QCOMPARE(s.at(u"D2"_s).format, u"#,##0"_s);
    QVERIFY(s.at(u"E2"_s).number);
    QCOMPARE(s.at(u"E2"_s).value.toDouble(), 1250.5);
    QCOMPARE(s.at(u"E2"_s).format, u"#,##0.00"_s);
    QCOMPARE(s.at(u"E3"_s).value.toDouble(), -9000.0);
    QCOMPARE(s.at(u"E4"_s).value.toDouble(), 0.1);
    QVERIFY(s.at(u"F2"_s).number);
    QCOMPARE(s.at(u"F2"_s).value.toDouble(), 2501.0);
    QCOMPARE(s.at(u"F2"_s).format, u"General"_s);
    // Empty fields are empty cells: NULL name and land, and an empty text.
    QVERIFY(!s.has(u"B4"_s));
    QVERIFY(!s.has(u"D3"_s));
    QVERIFY(!s.has(u"C4"_s) || s.at(u"C4"_s).value.isEmpty());
    QVERIFY(!s.has(u"A5"_s));
    // Widths fitted to the longest text: the long Thai name (its marks take no room) is the widest.
    QCOMPARE(s.widths.size(), 6);
    QVERIFY(s.widths.value(2) > s.widths.value(1));
    // 48 characters, 38 of them taking room.
    QVERIFY2(s.widths.value(2) >= 40 && s.widths.value(2) < 46, qPrintable(QString::number(s.widths.value(2))));
    QVERIFY(s.widths.value(1) >= 8); // "house_no"
    QVERIFY(s.widths.value(5) >= 9); // "-9,000.00"
}

void TestXlsxExport::numberFormats_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("format");
    QTest::newRow("grid money") << u"###,###,##0.00"_s << u"#,##0.00"_s;
    QTest::newRow("money") << u"##,###,##0.00"_s << u"#,##0.00"_s;
    QTest::newRow("count") << u"###,###,##0"_s << u"#,##0"_s;
    QTest::newRow("plain") << u"#######0.00"_s << u"0.00"_s;
    QTest::newRow("three decimals") << u"0.000"_s << u"0.000"_s;
}
void TestXlsxExport::numberFormats()
{
    QFETCH(QString, mask);
    QFETCH(QString, format);
    QCOMPARE(xlsxNumberFormat(mask), format);
}

void TestXlsxExport::emptyResultWritesNothing()
{
    QSqlQuery q = run(u"SELECT house_no FROM t_export WHERE house_no = 'none'"_s);
    FakeDialogs dialogs;
    const QString path = csvPath(u"pay.xlsx"_s);
    QVERIFY(!ExportQueryXlsx(q, path, dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"info: No Data..."_s});
    QVERIFY(!QFile::exists(path));
}

// A query that fails on the way (a row json() cannot read) leaves the last file as it was, and nothing
// beside it.
void TestXlsxExport::failureKeepsOldFile()
{
    const QString path = csvPath(u"pay.xlsx"_s);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old export");
    }
    m_folder->exec(u"DELETE FROM t_export"_s);
    m_folder->exec(u"INSERT INTO t_export (house_no, name) VALUES ('A1', '[1]'), ('A2', '[2]'), ('A3', '{')"_s);
    QSqlQuery q = run(u"SELECT house_no, "_s + jsonOf(m_folder->db(), u"name"_s) + u" AS j FROM t_export ORDER BY "_s +
                      insertionOrder(m_folder->db()));
    FakeDialogs dialogs;
    QVERIFY(!ExportQueryXlsx(q, path, dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"error:  File not save..."_s});
    QCOMPARE(readFile(path), QByteArray("old export"));
    QCOMPARE(QDir(m_folder->path() + u"csv"_s).entryList(QDir::Files), QStringList{u"pay.xlsx"_s});
}

void TestXlsxExport::missingFolder()
{
    QSqlQuery q = run(u"SELECT house_no FROM t_export"_s);
    FakeDialogs dialogs;
    QVERIFY(!ExportQueryXlsx(q, m_folder->path() + u"nowhere/pay.xlsx"_s, dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"error:  File not save..."_s});
}

// The same rows to CSV before and after an Excel export: the CSV bytes do not change.
void TestXlsxExport::csvUnchangedBeside()
{
    const QString sql =
        u"SELECT house_no, name, doc_date, land, amount FROM t_export ORDER BY "_s + insertionOrder(m_folder->db());
    FakeDialogs dialogs;
    QSqlQuery q1 = run(sql);
    QVERIFY(ExportQueryCsv(q1, csvPath(u"pay.csv"_s), dialogs));
    const QByteArray before = readFile(csvPath(u"pay.csv"_s));
    QSqlQuery q2 = run(sql);
    const QString thaiName = csvPath(u"รายงาน ลูกหนี้.xlsx"_s); // a Thai file name with a blank
    QVERIFY(ExportQueryXlsx(q2, thaiName, dialogs));
    QCOMPARE(readXlsx(thaiName).at(u"B2"_s).value, u"นายสมชาย ใจดี"_s);
    QSqlQuery q3 = run(sql);
    QVERIFY(ExportQueryCsv(q3, csvPath(u"pay.csv"_s), dialogs));
    QCOMPARE(readFile(csvPath(u"pay.csv"_s)), before);
    QVERIFY(before.startsWith("'house_no','name','doc_date','land','amount'\r\n'0012','\xB9\xD2\xC2"));
}

// A column given a formatter is written as its text, even a number; an empty text leaves the cell empty.
void TestXlsxExport::textFormatters()
{
    QSqlQuery q = run(u"SELECT house_no, land, amount FROM t_export ORDER BY "_s + insertionOrder(m_folder->db()));
    FakeDialogs dialogs;
    const QString path = csvPath(u"texts.xlsx"_s);
    const XlsxTextFormats texts{
        {u"land"_s, [](const QVariant& v) { return v.toInt() > 0 ? u"ไร่ "_s + v.toString() : QString(); }}};
    QVERIFY(ExportQueryXlsx(q, path, dialogs, {{u"amount"_s, u"###,###,##0.00"_s}}, nullptr, {}, texts));
    const XlsxSheet s = readXlsx(path);
    QVERIFY(s.ok);
    QCOMPARE(s.at(u"B1"_s).value, u"land"_s);
    QCOMPARE(s.at(u"B2"_s).value, u"ไร่ 50"_s);
    QVERIFY(!s.at(u"B2"_s).number);
    QVERIFY(!s.has(u"B3"_s)); // NULL
    QVERIFY(!s.has(u"B4"_s)); // 0: the formatter's empty text
    QVERIFY(s.at(u"C2"_s).number);
    QCOMPARE(s.at(u"C2"_s).format, u"#,##0.00"_s);
    QVERIFY(s.widths.value(2) >= 6);
}

KORVANE_TEST_CLASS(TestXlsxExport)
#include "test_xlsxexport.moc"
