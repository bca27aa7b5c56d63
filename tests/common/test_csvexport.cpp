#include "CsvRead.h"
#include "EngineTest.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/CsvExport.h"
#include "data/Engine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCsvExport final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneRowAsTheFieldsAreNamed();
    void valuesWrittenAsTheyAre();
    void quotesInsideDoubled_data();
    void quotesInsideDoubled();
    void emptyResultWritesNothing();
    void exportTwiceOverwrites();
    void missingFolder();
    void unmappableCharactersCounted();
    void failureMidwayKeepsOldFile();
    void queryAlreadyRead();
    void progressReported();
    void inactiveQuery();
    void fieldText_data();
    void fieldText();
    void statementReadLikeQtSql_data();
    void statementReadLikeQtSql();

private:
    QString csvPath(const QString& name) const { return m_folder->path() + u"csv/"_s + name; }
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

// The file converted by the system's iconv command, independent of the code under test.
QString readBackThroughIconv(const QString& path)
{
    QProcess iconv;
    iconv.start(u"iconv"_s, {u"-f"_s, u"CP874"_s, u"-t"_s, u"UTF-8"_s, path});
    if (!iconv.waitForFinished() || iconv.exitCode() != 0)
        return u"<iconv failed>"_s;
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

QSqlQuery run(QSqlDatabase& db, const QString& sql, bool forwardOnly = true)
{
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (!q.exec(sql))
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

} // namespace

void TestCsvExport::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(m_folder->isValid());
    QDir().mkpath(m_folder->path() + u"csv"_s);
    m_folder->exec(u"CREATE TABLE t_export (house_no TEXT, period TEXT, name TEXT, amount "_s +
                   Engine::realType(m_folder->db()) + u", n INTEGER)"_s);
}

void TestCsvExport::cleanup()
{
    m_folder.reset();
}

void TestCsvExport::oneRowAsTheFieldsAreNamed()
{
    m_folder->exec(u"INSERT INTO pay (house_no, period) VALUES ('12/3', '2567')"_s);
    QSqlQuery q = run(m_folder->db(), u"SELECT house_no, period FROM pay"_s);
    FakeDialogs dialogs;
    CsvExportStats stats;
    const QString path = csvPath(u"pay.csv"_s);
    QVERIFY(ExportQueryCsv(q, path, dialogs, &stats));
    QCOMPARE(readFile(path), QByteArray("'house_no','period'\r\n'12/3','2567'\r\n"));
    QCOMPARE(dialogs.shown, QStringList{u"info: Save  "_s + path + u" OK..."_s});
    QCOMPARE(stats.rows, qint64(1));
    QVERIFY(!q.isValid()); // left after the last row
}

// Thai text, numbers in general notation, NULL, calculated fields; commas as they are, a quote doubled.
void TestCsvExport::valuesWrittenAsTheyAre()
{
    m_folder->exec(u"INSERT INTO t_export VALUES ('A1', '2567', 'นายสมชาย ใจดี', 1250.5, 3)"_s);
    m_folder->exec(u"INSERT INTO t_export VALUES ('A2', '2567', '12 ถ.สุขุมวิท, กรุงเทพฯ', 100.0, NULL)"_s);
    m_folder->exec(u"INSERT INTO t_export VALUES ('A''3', NULL, '', 0.1, 0)"_s);
    QSqlQuery q = run(m_folder->db(), u"SELECT house_no, name, amount, n, amount + 0.2 AS plus, "
                                      "house_no || '-' || period AS \"รหัส\" FROM t_export ORDER BY "_s +
                                          insertionOrder(m_folder->db()));
    FakeDialogs dialogs;
    const QString path = csvPath(u"Report_Sale.csv"_s);
    QVERIFY(ExportQueryCsv(q, path, dialogs));
    QCOMPARE(readBackThroughIconv(path), u"'house_no','name','amount','n','plus','รหัส'\r\n"
                                         "'A1','นายสมชาย ใจดี','1250.5','3','1250.7','A1-2567'\r\n"
                                         "'A2','12 ถ.สุขุมวิท, กรุงเทพฯ','100','','100.2','A2-2567'\r\n"
                                         "'A''3','','0.1','0','0.3',''\r\n"_s);
    QVERIFY(readFile(path).contains("'\xB9\xD2\xC2")); // 'นาย in the Thai code page
}

void TestCsvExport::quotesInsideDoubled_data()
{
    QTest::addColumn<bool>("forwardOnly"); // on the file: read from the engine's statement, or through QtSql
    QTest::newRow("forward-only") << true;
    QTest::newRow("scrollable") << false;
}

// A text holding the file's quote character and commas comes back whole from a CSV reader.
void TestCsvExport::quotesInsideDoubled()
{
    QFETCH(bool, forwardOnly);
    QSqlQuery q =
        run(m_folder->db(), u"SELECT 'A''1' AS house_no, 'สมชาย \"แดง\", จูเนียร์ O''Brien ''''' AS name, 'x' AS last"_s,
            forwardOnly);
    FakeDialogs dialogs;
    const QString path = csvPath(u"pay.csv"_s);
    QVERIFY(ExportQueryCsv(q, path, dialogs));
    const CsvText csv = readCsvText(readBackThroughIconv(path), u'\'');
    QVERIFY(csv.ok);
    QCOMPARE(csv.rows.size(), 2);
    QCOMPARE(csv.rows.at(0), QStringList({u"house_no"_s, u"name"_s, u"last"_s}));
    QCOMPARE(csv.rows.at(1), QStringList({u"A'1"_s, u"สมชาย \"แดง\", จูเนียร์ O'Brien ''"_s, u"x"_s}));
    QVERIFY(readFile(path).endsWith("O''Brien ''''','x'\r\n"));
}

void TestCsvExport::emptyResultWritesNothing()
{
    QSqlQuery q = run(m_folder->db(), u"SELECT house_no, period FROM t_export"_s);
    FakeDialogs dialogs;
    const QString path = csvPath(u"pay.csv"_s);
    QVERIFY(!ExportQueryCsv(q, path, dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"info: No Data..."_s});
    QVERIFY(!QFile::exists(path));
}

void TestCsvExport::exportTwiceOverwrites()
{
    const QString path = csvPath(u"pay.csv"_s);
    FakeDialogs dialogs;
    m_folder->exec(u"INSERT INTO t_export (house_no) VALUES ('first'), ('second')"_s);
    QSqlQuery q1 = run(m_folder->db(), u"SELECT house_no FROM t_export ORDER BY "_s + insertionOrder(m_folder->db()));
    QVERIFY(ExportQueryCsv(q1, path, dialogs));
    QSqlQuery q2 = run(m_folder->db(), u"SELECT house_no FROM t_export WHERE house_no = 'second'"_s);
    QVERIFY(ExportQueryCsv(q2, path, dialogs));
    QCOMPARE(readFile(path), QByteArray("'house_no'\r\n'second'\r\n"));
}

void TestCsvExport::missingFolder()
{
    m_folder->exec(u"INSERT INTO t_export (house_no) VALUES ('A1')"_s);
    QSqlQuery q = run(m_folder->db(), u"SELECT house_no FROM t_export"_s);
    FakeDialogs dialogs;
    const QString path = m_folder->path() + u"nofolder/pay.csv"_s;
    QVERIFY(!ExportQueryCsv(q, path, dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"error:  File not save..."_s});
    QVERIFY(!QFile::exists(path));
}

void TestCsvExport::unmappableCharactersCounted()
{
    m_folder->exec(u"INSERT INTO t_export (house_no, name) VALUES ('A1', 'Café ก'), ('A2', '😀')"_s);
    QSqlQuery q =
        run(m_folder->db(), u"SELECT house_no, name FROM t_export ORDER BY "_s + insertionOrder(m_folder->db()));
    FakeDialogs dialogs;
    CsvExportStats stats;
    const QString path = csvPath(u"pay.csv"_s);
    QVERIFY(ExportQueryCsv(q, path, dialogs, &stats));
    QCOMPARE(readFile(path), QByteArray("'house_no','name'\r\n'A1','Caf? \xA1'\r\n'A2','?'\r\n"));
    QCOMPARE(stats.replaced, qsizetype(2));
    QCOMPARE(dialogs.shown, (QStringList{u"info: Save  "_s + path + u" OK..."_s,
                                         u"info: มีอักขระ 2 ตัวที่รหัสภาษาไทยของไฟล์ไม่มี จึงบันทึกเป็น \"?\" แทน "_s}));
}

// The database fails on the third row, after two have been written: the earlier file stays as it was.
void TestCsvExport::failureMidwayKeepsOldFile()
{
    const QString path = csvPath(u"pay.csv"_s);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old export\r\n");
    }
    m_folder->exec(u"INSERT INTO t_export (house_no, name) VALUES ('A1', '[1]'), ('A2', '[2]'), ('A3', '{')"_s);
    QSqlQuery q = run(m_folder->db(), u"SELECT house_no, "_s + jsonOf(m_folder->db(), u"name"_s) +
                                          u" AS j FROM t_export ORDER BY "_s + insertionOrder(m_folder->db()));
    FakeDialogs dialogs;
    QVERIFY(!ExportQueryCsv(q, path, dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"error:  File not save..."_s});
    QCOMPARE(readFile(path), QByteArray("old export\r\n"));
    QCOMPARE(QDir(m_folder->path() + u"csv"_s).entryList(QDir::Files), QStringList{u"pay.csv"_s});
}

// A query that the screen has already walked is exported from its first row, scrollable or not.
void TestCsvExport::queryAlreadyRead()
{
    m_folder->exec(u"INSERT INTO t_export (house_no) VALUES ('A1'), ('A2'), ('A3')"_s);
    const QByteArray expected("'house_no'\r\n'A1'\r\n'A2'\r\n'A3'\r\n");
    for (const bool forwardOnly : {true, false}) {
        QSqlQuery q = run(m_folder->db(), u"SELECT house_no FROM t_export ORDER BY "_s + insertionOrder(m_folder->db()),
                          forwardOnly);
        while (q.next()) {
        }
        FakeDialogs dialogs;
        const QString path = csvPath(u"pay.csv"_s);
        QVERIFY(ExportQueryCsv(q, path, dialogs));
        QCOMPARE(readFile(path), expected);
    }
    QSqlQuery scrolled =
        run(m_folder->db(), u"SELECT house_no FROM t_export ORDER BY "_s + insertionOrder(m_folder->db()), false);
    QVERIFY(scrolled.seek(1));
    FakeDialogs dialogs;
    QVERIFY(ExportQueryCsv(scrolled, csvPath(u"pay.csv"_s), dialogs));
    QCOMPARE(readFile(csvPath(u"pay.csv"_s)), expected);
}

void TestCsvExport::progressReported()
{
    m_folder->exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                   "INSERT INTO t_export (house_no, n) SELECT 'H' || i, i FROM n"_s);
    QSqlQuery q = run(m_folder->db(), u"SELECT house_no, n FROM t_export ORDER BY "_s + insertionOrder(m_folder->db()));
    FakeDialogs dialogs;
    CsvExportStats stats;
    QList<qint64> calls;
    const QString path = csvPath(u"pay.csv"_s);
    QVERIFY(ExportQueryCsv(q, path, dialogs, &stats, [&](qint64 rows) { calls << rows; }));
    QCOMPARE(stats.rows, qint64(12000));
    QCOMPARE(calls, (QList<qint64>{5000, 10000, 12000})); // the last call reaches every row
    const QList<QByteArray> lines = readFile(path).split('\n');
    QCOMPARE(lines.size(), 12002); // header, rows, and nothing after the last CR LF
    QCOMPARE(lines[12000], QByteArray("'H12000','12000'\r"));
}

void TestCsvExport::inactiveQuery()
{
    QSqlQuery q(m_folder->db());
    FakeDialogs dialogs;
    QVERIFY(!ExportQueryCsv(q, csvPath(u"pay.csv"_s), dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"error:  File not save..."_s});
    QVERIFY(!QFile::exists(csvPath(u"pay.csv"_s)));
}

void TestCsvExport::fieldText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QVariant(u" กข, 'x' "_s) << u" กข, 'x' "_s;
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("integer") << QVariant(qlonglong(1234567)) << u"1234567"_s;
    QTest::newRow("double") << QVariant(1250.5) << u"1250.5"_s;
    QTest::newRow("whole double") << QVariant(100.0) << u"100"_s;
    QTest::newRow("sum of tenths") << QVariant(0.1 + 0.2) << u"0.3"_s;
    QTest::newRow("no grouping") << QVariant(1234567.25) << u"1234567.25"_s;
    QTest::newRow("negative") << QVariant(-12.5) << u"-12.5"_s;
    QTest::newRow("negative zero") << QVariant(-0.0) << u"0"_s;
    QTest::newRow("small") << QVariant(0.0001) << u"0.0001"_s;
    QTest::newRow("negative small") << QVariant(-0.00012) << u"-0.00012"_s;
    QTest::newRow("smaller") << QVariant(0.00001) << u"1e-05"_s;
    QTest::newRow("hundred thousand") << QVariant(100000.0) << u"100000"_s;
    QTest::newRow("15 digits") << QVariant(123456789012345.0) << u"123456789012345"_s;
    QTest::newRow("16 digits") << QVariant(1234567890123456.0) << u"1.23456789012346e+15"_s;
    QTest::newRow("1e15") << QVariant(1e15) << u"1e+15"_s;
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << u"05/03/2567"_s;
    QTest::newRow("time") << QVariant(QTime(9, 5, 7)) << u"09:05:07"_s;
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))) << u"05/03/2567 09:05:07"_s;
}

void TestCsvExport::fieldText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(csvFieldText(value), expected);
}

// A forward-only query is read from SQLite's own statement (on the server: streamed row by row), a
// scrollable one through QtSql: the two files must hold the same bytes and count the same replaced
// characters, for every kind of stored value.
void TestCsvExport::statementReadLikeQtSql_data()
{
    QTest::addColumn<QString>("value"); // an SQL expression, stored as it is into a column without a type
    QTest::newRow("thai") << u"'นายสมชาย ใจดี ฿๑๒ ๛'"_s;
    QTest::newRow("thai outside the fixed table") << u"'ก€\u00A0–ข'"_s;
    QTest::newRow("emoji") << u"'a😀b'"_s;
    QTest::newRow("latin") << u"'Café Ünï'"_s;
    QTest::newRow("quotes") << u"'A''3 \"x\" '''"_s;
    QTest::newRow("cr lf") << u"'a' || char(13, 10) || 'b' || char(10) || 'ค' || char(13)"_s;
    QTest::newRow("nul inside") << u"char(65, 0, 3585, 0)"_s;
    QTest::newRow("not utf-8") << u"CAST(x'41C3FF42E0B8' AS TEXT)"_s;
    QTest::newRow("blob") << u"x'E0B881410D0A'"_s;
    QTest::newRow("bad blob") << u"x'FF00C3'"_s;
    QTest::newRow("empty text") << u"''"_s;
    QTest::newRow("null") << u"NULL"_s;
    QTest::newRow("integer") << u"1234567"_s;
    QTest::newRow("negative integer") << u"-42"_s;
    QTest::newRow("largest integer") << u"9223372036854775807"_s;
    QTest::newRow("smallest integer") << u"-9223372036854775807 - 1"_s;
    QTest::newRow("double") << u"1234567.891"_s;
    QTest::newRow("negative double") << u"-1234567.891"_s;
    QTest::newRow("tiny") << u"1e-7"_s;
    QTest::newRow("huge") << u"1e21"_s;
    QTest::newRow("negative huge") << u"-1e21"_s;
    QTest::newRow("sum of tenths") << u"0.1 + 0.2"_s;
    QTest::newRow("negative zero") << u"-0.0"_s;
    QTest::newRow("whole double") << u"100.0"_s;
    QTest::newRow("16 digits") << u"1234567890123456.0"_s;
    QTest::newRow("largest double") << u"1.7976931348623157e308"_s;
    QTest::newRow("subnormal") << u"4.9e-324"_s;
    QTest::newRow("text date") << u"'2024-03-05'"_s;
    QTest::newRow("text date-time") << u"'2024-03-05T09:05:07'"_s;
    QTest::newRow("numeric text") << u"'1250.50'"_s;
}

void TestCsvExport::statementReadLikeQtSql()
{
    QFETCH(QString, value);
    QString sql;
    qint64 rows = 5;
    if (testOnServer()) {
        // The server streams a forward-only query row by row and hands a scrollable one over whole: the
        // same bytes either way. Its columns hold one type, so each value stands with a NULL only.
        if (value.contains(u"char("_s) || value.contains(u"x'"_s))
            QSKIP("a value kind of the file only");
        sql = u"SELECT v, pg_typeof(v)::text AS kind, 'ก' || v::text || 'x' AS framed, v AS \"ค่า\" "
              "FROM (SELECT ("_s +
              value + u") AS v, 1 AS n UNION ALL SELECT NULL, 2) AS t ORDER BY n"_s;
        rows = 2;
    } else {
        m_folder->exec(u"CREATE TABLE t_kinds (v)"_s);
        m_folder->exec(u"INSERT INTO t_kinds (v) VALUES (("_s + value + u")), ('กข'), (NULL), (1.5), (7)"_s);
        sql = u"SELECT v, typeof(v) AS kind, 'ก' || v || 'x' AS framed, v AS \"ค่า\" FROM t_kinds ORDER BY rowid"_s;
    }
    QByteArray files[2];
    CsvExportStats stats[2];
    for (const int forwardOnly : {1, 0}) {
        QSqlQuery q = run(m_folder->db(), sql, forwardOnly == 1);
        FakeDialogs dialogs;
        const QString path = csvPath(u"pay.csv"_s);
        QVERIFY(ExportQueryCsv(q, path, dialogs, &stats[forwardOnly]));
        files[forwardOnly] = readFile(path);
        QVERIFY(!q.isValid()); // left after the last row
        if (forwardOnly == 1) {
            // Exported again, the query runs again from its first row.
            QVERIFY(ExportQueryCsv(q, path, dialogs));
            QCOMPARE(readFile(path), files[1]);
        }
    }
    QCOMPARE(files[1], files[0]);
    QCOMPARE(stats[1].rows, rows);
    QCOMPARE(stats[1].rows, stats[0].rows);
    QCOMPARE(stats[1].replaced, stats[0].replaced);
}

KORVANE_TEST_CLASS(TestCsvExport)
#include "test_csvexport.moc"
