/*
 * Runs the setup tool with --import-register and checks which rows of a house or staff register
 * reach the database. The registers are written by the tests as .xlsx or .csv files, apart from
 * one .xls fixture, and the results are read back through rows(). The tests cover picking a sheet
 * by name, refused rows with and without --skip-refused, importing into an existing folder, and
 * options that must be turned down. Every test works in its own temporary folder, and its runs
 * share the settings folder inside it.
 */
#include "ImportTestSupport.h"
#include "SetupProcess.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "data/Connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = SetupRun;

// The tool on a folder, with settings of its own (the remembered mappings stay out of the user's).
Run setup(const QTemporaryDir& tmp, const QStringList& args)
{
    // The copy of the system environment keeps what the process needs to start; only the settings
    // folder is replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
    return runSetup(args, 120000, {}, env);
}

// Each row becomes one string with its cells joined by "|", as in "1/1|สมชาย ใจดี|50", and NULL
// reads as an empty cell. A failed query gives the single row "error", so it can't be taken for an
// empty table.
QStringList rows(const QString& dbFile, const QString& sql)
{
    Connection c(dbFile);
    QSqlQuery q(c.db());
    QStringList out;
    if (!q.exec(sql))
        return {QStringLiteral("error")};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A partly written file counts as a failure too.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A register in CP874 with one row whose land is not a number (line 3).
QByteArray cp874Register()
{
    return ToCp874(QStringLiteral("บ้านเลขที่,ชื่อเจ้าของ,พื้นที่ (ตร.ว.),ทะเบียนรถ\r\n"
                                  "5/1,สมชาย ใจดี,50,กข 1234\r\n"
                                  "5/2,สมศรี มีสุข,ห้าสิบ,\r\n"
                                  "5/3,มานะ,40,\r\n"));
}
} // namespace

class TestSetupRegister final : public QObject {
    Q_OBJECT
private slots:
    void newFolderTakesTheNamedSheet();
    void refusedRowsWriteNothing();
    void existingFolderOnlyWhileTheRegisterIsEmpty();
    void badOptionsRefused_data();
    void badOptionsRefused();
};

void TestSetupRegister::newFolderTakesTheNamedSheet()
{
    QTemporaryDir tmp;
    const QString book = tmp.filePath("estate.xlsx");
    {
        // Rows and columns count from 0 here, with the headings in row 0. The sheet that comes
        // first is no register, so the import works only if --sheet is obeyed. The workbook has to
        // be closed before the tool reads it.
        TestWorkbook b(book);
        b.sheet("สรุป");
        b.text(0, 0, "ไม่ใช่ทะเบียน");
        b.sheet("ลูกบ้าน");
        const QStringList head{"บ้านเลขที่", "ชื่อเจ้าของ", "พื้นที่ (ตร.ว.)", "ทะเบียนรถ", "วันสิ้นสุด"};
        for (int c = 0; c < head.size(); ++c)
            b.text(0, c, head.at(c));
        b.text(1, 0, "1/1");
        b.text(1, 1, "สมชาย ใจดี");
        b.number(1, 2, 50);
        b.text(1, 3, "กข 1234");
        b.date(1, 4, 2025, 12, 31);
        b.text(2, 0, "1/2");
        b.text(2, 1, "สมศรี มีสุข");
        b.number(2, 2, 62.5);
        QVERIFY(b.close());
    }
    const QString data = tmp.filePath("d");
    const Run r = setup(tmp, {data, "--admin", "a", "--password", "pw", "--import-register", book, "--sheet", "ลูกบ้าน"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Two houses but one vehicle: the row of house 1/2 has no plate and so adds none.
    QVERIFY2(r.out.contains(QStringLiteral("บ้าน: เพิ่มใหม่ 2")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("พาหนะ: เพิ่มใหม่ 1")), qPrintable(r.out));
    const QString db = QDir(data).filePath("dat_korvane20.abs");
    QCOMPARE(rows(db, "SELECT house_no, cust_name, cust_land FROM customer ORDER BY house_no"),
             (QStringList{"1/1|สมชาย ใจดี|50", "1/2|สมศรี มีสุข|62.5"}));
    // The date was entered as a real date cell; only its first ten characters are compared,
    // whatever time follows.
    QCOMPARE(rows(db, "SELECT car_no, house_no, substr(date_end, 1, 10) FROM vehicle"),
             QStringList{"กข 1234|1/1|2025-12-31"});
    // The account was made as without the import.
    QCOMPARE(rows(db, "SELECT usrname FROM market"), QStringList{"a"});

    const Run missing = setup(
        tmp, {tmp.filePath("e"), "--admin", "a", "--password", "pw", "--import-register", book, "--sheet", "ไม่มี"});
    QVERIFY(missing.code != 0);
    QVERIFY2(missing.err.contains(QStringLiteral("ไม่พบแผ่นงาน \"ไม่มี\"")), qPrintable(missing.err));
    // The sheet is looked for before the folder is finished: a wrong name leaves no database,
    // although the account options were good.
    QVERIFY(!QFile::exists(QDir(tmp.filePath("e")).filePath("dat_korvane20.abs")));

    // An Excel 97-2003 workbook's sheet by its name: the staff of fixtures/register.xls.
    const Run xls = setup(tmp, {tmp.filePath("x"), "--admin", "a", "--password", "pw", "--import-register",
                                sourceDir() + "/tests/import/fixtures/register.xls", "--sheet", "พนักงาน"});
    QVERIFY2(xls.code == 0, qPrintable(xls.err));
    // No --kind was given, yet the rows land in the staff table. The query asks for 101 alone
    // because the first account has a staff row of its own.
    QCOMPARE(rows(QDir(tmp.filePath("x")).filePath("dat_korvane20.abs"),
                  "SELECT sale_no, sale_name FROM sale WHERE sale_no = '101'"),
             QStringList{"101|วิชัย รักงาน"});
}

void TestSetupRegister::refusedRowsWriteNothing()
{
    QTemporaryDir tmp;
    const QString csv = tmp.filePath("register.csv");
    QVERIFY(writeFile(csv, cp874Register()));
    const QString data = tmp.filePath("d");
    const QString db = QDir(data).filePath("dat_korvane20.abs");
    // Both runs below use these arguments, so --skip-refused is the only difference between them.
    const QStringList base{data, "--admin", "a", "--password", "pw", "--import-register", csv, "--encoding", "cp874"};

    const Run refused = setup(tmp, base);
    QVERIFY(refused.code != 0);
    // The message gives the place as a spreadsheet shows it: row 3 counting the heading, and
    // column C for the third field, with the heading and the text that was refused.
    QVERIFY2(refused.err.contains(QStringLiteral("แถว 3 คอลัมน์ C (พื้นที่ (ตร.ว.)) \"ห้าสิบ\": ")), qPrintable(refused.err));
    QVERIFY(refused.err.contains(QStringLiteral("ไม่ใช่ตัวเลข")));
    QVERIFY2(refused.err.contains(QStringLiteral("--skip-refused")), qPrintable(refused.err));
    // Nothing was made: the database never took its place.
    QVERIFY(!QFile::exists(db));

    // No --force is needed on the same folder, because the refused run left no database there.
    const Run skipped = setup(tmp, base + QStringList{"--skip-refused"});
    QVERIFY2(skipped.code == 0, qPrintable(skipped.err));
    // The skipped row is still reported, though the run now succeeds.
    QVERIFY(skipped.err.contains(QStringLiteral("แถว 3 คอลัมน์ C")));
    QVERIFY2(skipped.out.contains(QStringLiteral("ผ่าน 2 แถว  ไม่ผ่าน 1 แถว")), qPrintable(skipped.out));
    QCOMPARE(rows(db, "SELECT house_no, cust_name FROM customer ORDER BY house_no"),
             (QStringList{"5/1|สมชาย ใจดี", "5/3|มานะ"}));
}

void TestSetupRegister::existingFolderOnlyWhileTheRegisterIsEmpty()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    const QString db = QDir(data).filePath("dat_korvane20.abs");
    QCOMPARE(setup(tmp, {data, "--admin", "a", "--password", "pw"}).code, 0);
    const QString houses = tmp.filePath("houses.csv");
    QVERIFY(writeFile(houses, "บ้านเลขที่,ชื่อเจ้าของ,พื้นที่\n7/1,ก,20\n7/2,ข,30\n"));
    // An existing folder needs no account: it has one.
    const Run first = setup(tmp, {data, "--import-register", houses});
    QVERIFY2(first.code == 0, qPrintable(first.err));
    QCOMPARE(rows(db, "SELECT count(*) FROM customer"), QStringList{"2"});

    // Houses stored now: a second house register is refused untouched.
    const QString more = tmp.filePath("more.csv");
    QVERIFY(writeFile(more, "บ้านเลขที่,ชื่อเจ้าของ,พื้นที่\n7/3,ค,40\n"));
    const Run second = setup(tmp, {data, "--import-register", more});
    QVERIFY(second.code != 0);
    // The message counts what is stored already, the two houses from the first file, and the count
    // stays at 2, so 7/3 was not added.
    QVERIFY2(second.err.contains(QStringLiteral("มีข้อมูลอยู่แล้ว 2 รายการ")), qPrintable(second.err));
    QCOMPARE(rows(db, "SELECT count(*) FROM customer"), QStringList{"2"});

    // The staff register holds only the first account's own row: staff may still come in.
    const QString staff = tmp.filePath("staff.csv");
    QVERIFY(writeFile(staff, "รหัสพนักงาน,ชื่อพนักงาน\n101,สมปอง\n"));
    const Run st = setup(tmp, {data, "--import-register", staff, "--kind", "staff"});
    QVERIFY2(st.code == 0, qPrintable(st.err));
    // 001 is the first account's row and 101 comes from the file: the import adds to the table and
    // doesn't replace it.
    QCOMPARE(rows(db, "SELECT sale_no FROM sale ORDER BY sale_no"), (QStringList{"001", "101"}));
}

void TestSetupRegister::badOptionsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The second column is the option that the error text must name. For a sheet without a file
    // that is the missing --import-register, not the --sheet that was given.
    QTest::newRow("kind") << QStringList{"--import-register", "x.csv", "--kind", "cars"} << "--kind";
    QTest::newRow("encoding") << QStringList{"--import-register", "x.csv", "--encoding", "latin1"} << "--encoding";
    QTest::newRow("sheet without a file") << QStringList{"--sheet", "A"} << "--import-register";
    QTest::newRow("with demo") << QStringList{"--import-register", "x.csv", "--demo"} << "--demo";
}

void TestSetupRegister::badOptionsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    // The account options are complete, so the added arguments are the only ground for refusal.
    const Run r = setup(tmp, QStringList{data, "--admin", "a", "--password", "pw"} + args);
    // Bad options have an exit code of their own, 2, where the other tests ask only for a code
    // that isn't 0. The data folder must not even have been created.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QDir(data).exists());
}

KORVANE_TEST_CLASS(TestSetupRegister)
#include "test_setup_register.moc"
