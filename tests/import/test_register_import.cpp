#include "ImportTestSupport.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "data/Connection.h"
#include "registry/ResidentStore.h"

#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one import gave. The plan is empty when the file could not be read or checked, and the
// error then says why. A true `written` implies a plan, so tests that have verified it may
// dereference the plan.
struct Run {
    std::optional<ImportPlan> plan;
    QString error;
    bool written = false;
};

// Reads, maps by the guessed headings, checks and (when `write`) writes a file.
Run importFile(QSqlDatabase& db, const QString& path, ImportKind kind, ExistingRows existing = ExistingRows::Keep,
               const QDate& today = QDate(2025, 3, 15), bool write = true)
{
    Run run;
    const std::optional<Sheet> sheet = SheetReader::readFile(path, 0, CsvEncoding::Automatic, &run.error);
    if (!sheet)
        return run;
    // The order is fixed: the mapping is guessed from the header, and the check needs both. The
    // kind goes into each step because the same heading can belong to different fields for houses,
    // staff and suppliers.
    const ImportFields::Header header = ImportFields::findHeader(*sheet, kind);
    const ImportFields::Mapping mapping = ImportFields::guessMapping(header, kind);
    RegisterImport import(db);
    // The day is passed in instead of read from the clock, because the arrears rules depend on it:
    // on 15 March 2025 two months of that year have ended.
    run.plan = import.check(*sheet, header, kind, mapping, existing, today, &run.error);
    // Refused lines do not stop the write. The plan's other rows are stored, so `written` can be
    // true beside a list of refusals.
    if (run.plan && write)
        run.written = import.write(*run.plan, &run.error);
    return run;
}

// Joins the reasons, since one line can be refused for several. A line without a refusal gives an
// empty text, so a test looking for words in it fails instead of crashing.
QString reasonOf(const ImportPlan& plan, int line)
{
    QStringList out;
    for (const Refusal& r : plan.refusals)
        if (r.line == line)
            out << r.reason;
    return out.join(QStringLiteral(" | "));
}

// Gives the first refusal of the line, or null when there is none. The pointer leads into the
// plan's own list, so it is good as long as the plan lives and the list is not changed.
const Refusal* refusalAt(const ImportPlan& plan, int line)
{
    for (const Refusal& r : plan.refusals)
        if (r.line == line)
            return &r;
    return nullptr;
}

// A short write counts as failure. The file is closed when `f` goes out of scope, so the bytes
// have left its buffer before the importer opens the path.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRegisterImport final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void housesVehiclesAndRefusals();
    void secondImportChangesNothingAndUpdateWrites();
    void cp874CsvHouses();
    void xlsHouses();
    void tenThousandHouses();
    void openingArrears();
    void staffAndSuppliers();
    void refusalsExportedAsCsv();
    void storedAsTheRegistryStoresThem();
    void singleInsertOnAReplacedFileRefused();

private:
    // Held by pointer so that init() can replace both for each test; assigning a new folder
    // destroys the previous one.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString writeRegister();
};

void TestRegisterImport::init()
{
    QSettings().remove(QStringLiteral("import"));
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(m_folder->isValid());
    m_dir = std::make_unique<QTemporaryDir>();
    // The price per unit of land from which the arrears test expects its monthly fee: land of 50
    // at 20 gives 1000 a month.
    m_folder->exec(QStringLiteral("UPDATE product SET pro_sprice = 20 WHERE pro_no = '01'"));
    m_folder->exec(
        QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_add1, cust_land, cust_cre, cust_disc) "
                       "VALUES ('9/9', 'เดิม', 'ซอย 1', 20, 'สด', 0)"));
    // The card is stored with a small x while the test register has "X9", so the clash between
    // them is found only if letter case is ignored.
    m_folder->exec(QStringLiteral("INSERT INTO vehicle (card_no, car_no, house_no) VALUES ('x9', 'ฮฮ 9', '9/9')"));
}

// The register of the tests: Thai headings, numbers as text and as numbers, dates as serial numbers and
// as Thai text, an empty row, and the faults a clerk's spreadsheet has.
QString TestRegisterImport::writeRegister()
{
    const QString path = m_dir->filePath(QStringLiteral("register.xlsx"));
    TestWorkbook b(path);
    b.sheet(QStringLiteral("ทะเบียน"));
    const QStringList head{QStringLiteral("บ้านเลขที่"), QStringLiteral("ชื่อเจ้าของ"), QStringLiteral("พื้นที่ (ตร.ว.)"),
                           QStringLiteral("โทรศัพท์"),  QStringLiteral("ทะเบียนรถ"), QStringLiteral("เลขที่บัตร"),
                           QStringLiteral("วันสิ้นสุด")};
    for (int c = 0; c < head.size(); ++c)
        b.text(0, c, head.at(c));
    const auto row = [&b](int r, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells.at(c).isEmpty())
                b.text(r, c, cells.at(c));
    };
    row(1, {"1/1", "สมชาย ใจดี", "50", "0812345678", "กข 1234", "A0001"});
    // A real date cell in the column left out of the row above. The next row gives its date as
    // text in the Buddhist era: 31/01/2568 is 31 January 2025, as 2568 - 543 = 2025.
    b.date(1, 6, 2024, 12, 31);
    row(2, {"1/1", "", "", "", "1กก 999", "", "31/01/2568"}); // a second vehicle of the house
    // line 4 empty
    row(4, {"1/2", "สมศรี มีสุข"});
    // Number cells where other rows have text. The telephone has to come back as the plain digits
    // 21234567, without decimals or an exponent.
    b.number(4, 2, 62.5);
    b.number(4, 3, 21234567);
    row(5, {"1/2", "คนอื่น", "70"});                                // the house again, other values
    row(6, {"1/3", "มานะ", "40", "", "กข#12"});                   // bad plate
    row(7, {"1/4", "ปิติ", "ห้าสิบ"});                                // land not a number
    row(8, {"1/5", "ชูใจ", "45", "", "ขค 55", "a0001"});           // card of line 2 in small letters
    row(9, {"1/6", "สมหญิง", "30", "", "จจ 77", "X9"});            // card of a stored vehicle
    row(10, {"9/9", "เดิม", "20"});                                // the stored house as it is
    row(11, {"", "ไม่มีบ้าน", "20"});                                // no house number
    row(12, {"1/7", QString(81, QChar(u'ก')), "20"});             // name too long
    row(13, {"1/8", "วันผิด", "10", "", "คค 1", "", "31/02/2567"}); // no such day
    // The file is written at close, so its result decides whether there is a path to return; the
    // caller takes an empty path as failure.
    if (!b.close())
        return {};
    return path;
}

void TestRegisterImport::housesVehiclesAndRefusals()
{
    const QString path = writeRegister();
    QVERIFY(!path.isEmpty());
    const Run run = importFile(m_folder->db(), path, ImportKind::Houses);
    QVERIFY2(run.plan, qPrintable(run.error));
    QVERIFY2(run.written, qPrintable(run.error));
    const ImportPlan& plan = *run.plan;
    // Rows 1 to 13 were addressed and row 3 was left empty, which makes 12; the headings are not
    // counted.
    QCOMPARE(plan.rowsRead, 12);
    QCOMPARE(plan.refusedLines, (QList<int>{6, 7, 8, 9, 10, 12, 13, 14}));
    QVERIFY2(reasonOf(plan, 6).contains(QStringLiteral("บ้านเลขที่ซ้ำกับบรรทัด 5")), qPrintable(reasonOf(plan, 6)));
    const Refusal* plate = refusalAt(plan, 7);
    // Column indexes count from 0, so the plate in the fifth column is 4. The heading and the
    // value are kept as the file has them, so the clerk can find the cell.
    QCOMPARE(plate->column, 4);
    QCOMPARE(plate->heading, QStringLiteral("ทะเบียนรถ"));
    QCOMPARE(plate->value, QStringLiteral("กข#12"));
    QVERIFY(plate->reason.contains(QStringLiteral("อักขระที่ใช้ไม่ได้")));
    QVERIFY(reasonOf(plan, 8).contains(QStringLiteral("ไม่ใช่ตัวเลข")));
    QVERIFY2(reasonOf(plan, 9).contains(QStringLiteral("เลขที่บัตรซ้ำกับบรรทัด 2")), qPrintable(reasonOf(plan, 9)));
    // Card X9 belongs to a stored vehicle, so the reason names the house that has it instead of a
    // line of the file.
    QVERIFY2(reasonOf(plan, 10).contains(QStringLiteral("บ้านเลขที่ 9/9")), qPrintable(reasonOf(plan, 10)));
    QVERIFY(reasonOf(plan, 12).contains(QStringLiteral("ไม่มีข้อมูล บ้านเลขที่")));
    QVERIFY(reasonOf(plan, 13).contains(QStringLiteral("ยาวเกิน 80")));
    QVERIFY(reasonOf(plan, 14).contains(QStringLiteral("วันที่ไม่ถูกต้อง")));
    // The houses 1/1 and 1/2. A refused line takes its house with it: 1/3, 1/5, 1/6 and 1/8 are
    // not inserted although the fault lies in the vehicle's cells. Vehicles are not in this count.
    QCOMPARE(plan.count(RecordAction::Insert), 2);
    QCOMPARE(plan.count(RecordAction::Unchanged), 1);

    QSqlDatabase& db = m_folder->db();
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 3);
    QSqlQuery q(db);
    QVERIFY(
        q.exec(QStringLiteral("SELECT cust_name, cust_tel, cust_land, cust_cre FROM customer WHERE house_no = '1/2'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("สมศรี มีสุข"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("21234567"));
    QCOMPARE(q.value(2).toDouble(), 62.5);
    // The file has no credit column, so a new house gets this value by default.
    QCOMPARE(q.value(3).toString(), QStringLiteral("สด"));
    QVERIFY(q.exec(QStringLiteral("SELECT cust_tel FROM customer WHERE house_no = '1/1'")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("0812345678")); // the leading zero of a number kept as text
    QVERIFY(q.exec(
        QStringLiteral("SELECT card_no, car_no, date_end FROM vehicle WHERE house_no = '1/1' ORDER BY card_no")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("000001")); // issued as the registry issues it
    QCOMPARE(q.value(1).toString(), QStringLiteral("1กก 999"));
    // The first ten characters are the date, whatever time part the stored value may carry.
    QCOMPARE(q.value(2).toString().left(10), QStringLiteral("2025-01-31"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("A0001"));
    QCOMPARE(q.value(2).toString().left(10), QStringLiteral("2024-12-31"));
    QVERIFY(!q.next());
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM vehicle")).toInt(), 3);
}

void TestRegisterImport::secondImportChangesNothingAndUpdateWrites()
{
    const QString path = writeRegister();
    QVERIFY(importFile(m_folder->db(), path, ImportKind::Houses).written);
    const Run again = importFile(m_folder->db(), path, ImportKind::Houses);
    QVERIFY(again.written);
    QCOMPARE(again.plan->count(RecordAction::Insert), 0);
    // The houses 1/1, 1/2 and 9/9; the vehicles are looked at one by one below.
    QCOMPARE(again.plan->count(RecordAction::Unchanged), 3);
    for (const ImportVehicle& v : again.plan->vehicles)
        QCOMPARE(int(v.action), int(RecordAction::Unchanged));
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 3);
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM vehicle")).toInt(), 3);

    // The stored house with other values in the file: kept and refused, or written over when asked.
    const QString csv = m_dir->filePath(QStringLiteral("change.csv"));
    QVERIFY(writeFile(csv, QStringLiteral("บ้านเลขที่,ชื่อเจ้าของ,พื้นที่\n9/9,ใหม่,25\n").toUtf8()));
    const Run keep = importFile(m_folder->db(), csv, ImportKind::Houses);
    // Keeping the stored row refuses the line, yet the write itself succeeds with nothing to do
    // for that house.
    QVERIFY(keep.written);
    QCOMPARE(keep.plan->refusedLines, QList<int>{2});
    QVERIFY(reasonOf(*keep.plan, 2).contains(QStringLiteral("ปรับปรุงข้อมูลเดิม")));
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT cust_name FROM customer WHERE house_no = '9/9'")).toString(),
             QStringLiteral("เดิม"));
    const Run update = importFile(m_folder->db(), csv, ImportKind::Houses, ExistingRows::Update);
    QVERIFY(update.written);
    QCOMPARE(update.plan->count(RecordAction::Update), 1);
    QSqlQuery q(m_folder->db());
    QVERIFY(q.exec(QStringLiteral("SELECT cust_name, cust_land, cust_add1 FROM customer WHERE house_no = '9/9'")) &&
            q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ใหม่"));
    QCOMPARE(q.value(1).toDouble(), 25.0);
    QCOMPARE(q.value(2).toString(), QStringLiteral("ซอย 1")); // a column the file does not have stays
}

void TestRegisterImport::cp874CsvHouses()
{
    const QString csv = m_dir->filePath(QStringLiteral("cp874.csv"));
    // One row with several traps: Thai text in the CP874 code page that the reader has to detect,
    // a comma inside a quoted name, a thousands separator inside a quoted number and a month
    // written as a Thai abbreviation.
    QVERIFY(writeFile(csv, ToCp874(QStringLiteral("เลขที่บ้าน,ชื่อเจ้าบ้าน,ขนาดพื้นที่,ทะเบียน,ชำระถึง\r\n"
                                                  "5/1,\"นายทดสอบ, ภาษาไทย\",\"1,250.5\",กท 55,5 มี.ค. 2568\r\n"))));
    const Run run = importFile(m_folder->db(), csv, ImportKind::Houses);
    QVERIFY2(run.written, qPrintable(run.error));
    QVERIFY(run.plan->refusals.isEmpty());
    QSqlQuery q(m_folder->db());
    QVERIFY(q.exec(QStringLiteral("SELECT cust_name, cust_land FROM customer WHERE house_no = '5/1'")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("นายทดสอบ, ภาษาไทย"));
    // The comma in "1,250.5" groups thousands; taken as a field separator or a decimal sign it
    // would give another land size.
    QCOMPARE(q.value(1).toDouble(), 1250.5);
    QCOMPARE(
        m_folder->scalar(QStringLiteral("SELECT date_end FROM vehicle WHERE car_no = 'กท 55'")).toString().left(10),
        QStringLiteral("2025-03-05"));
}

void TestRegisterImport::xlsHouses()
{
    // fixtures/register.xls (Excel 97-2003): Thai text, numbers, a date cell and a Thai text date.
    const Run run = importFile(m_folder->db(), sourceDir() + QStringLiteral("/tests/import/fixtures/register.xls"),
                               ImportKind::Houses);
    QVERIFY2(run.written, qPrintable(run.error));
    QCOMPARE(run.plan->refusedLines, QList<int>{5});
    QVERIFY(reasonOf(*run.plan, 5).contains(QStringLiteral("ไม่ใช่ตัวเลข")));
    QSqlQuery q(m_folder->db());
    QVERIFY(q.exec(QStringLiteral("SELECT house_no, cust_name, cust_land, cust_tel FROM customer "
                                  "WHERE house_no IN ('1/1', '1/2') ORDER BY house_no")));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("สมชาย ใจดี"));
    QCOMPARE(q.value(2).toDouble(), 50.0);
    QCOMPARE(q.value(3).toString(), QStringLiteral("0812345678"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("สมศรี \"มีสุข\""));
    QCOMPARE(q.value(2).toDouble(), 62.5);
    QCOMPARE(q.value(3).toString(), QStringLiteral("21234567"));
    // The house filter keeps the stored vehicle x9 out. Ordering by house gives a fixed sequence
    // because each of the two houses has a single vehicle here.
    QVERIFY(q.exec(QStringLiteral("SELECT car_no, card_no, date_end FROM vehicle WHERE house_no IN ('1/1', '1/2') "
                                  "ORDER BY house_no")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("กข 1234"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("A0001"));
    QCOMPARE(q.value(2).toString().left(10), QStringLiteral("2024-12-31"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1กก 999"));
    QCOMPARE(q.value(2).toString().left(10), QStringLiteral("2025-01-31"));
}

void TestRegisterImport::tenThousandHouses()
{
    const QString path = m_dir->filePath(QStringLiteral("estate.xlsx"));
    {
        // The workbook has its own block, so it is closed and its memory freed before the large
        // file is read.
        TestWorkbook b(path);
        b.sheet(QStringLiteral("estate"));
        for (int c = 0; c < 4; ++c)
            b.text(0, c, QStringList{"House No", "Owner", "Land", "Plate"}.at(c));
        int r = 1;
        for (int h = 1; h <= 10000; ++h) {
            // The quotient and remainder of h keep the house numbers distinct: h = 1 gives 10/1, h
            // = 250 gives 12/50 and h = 10000 gives 110/0.
            b.text(r, 0, QStringLiteral("%1/%2").arg(h / 100 + 10).arg(h % 100));
            b.text(r, 1, QStringLiteral("เจ้าของ %1").arg(h));
            b.number(r, 2, 50 + h % 7);
            b.text(r, 3, QStringLiteral("กข %1").arg(h));
            ++r;
            // Every second house gets another row with just the house number and a plate, which
            // adds 5000 vehicles to the first 10000 without adding a house.
            if (h % 2 == 0) {
                b.text(r, 0, QStringLiteral("%1/%2").arg(h / 100 + 10).arg(h % 100));
                b.text(r, 3, QStringLiteral("ขค %1").arg(h));
                ++r;
            }
        }
        QVERIFY(b.close());
    }
    int calls = 0;
    QString error;
    const std::optional<Sheet> sheet = SheetReader::readFile(path, 0, CsvEncoding::Automatic, &error);
    QVERIFY(sheet);
    const ImportFields::Header header = ImportFields::findHeader(*sheet, ImportKind::Houses);
    const ImportFields::Mapping mapping = ImportFields::guessMapping(header, ImportKind::Houses);
    RegisterImport import(m_folder->db());
    const std::optional<ImportPlan> plan =
        import.check(*sheet, header, ImportKind::Houses, mapping, ExistingRows::Keep, QDate(2025, 3, 1), &error);
    QVERIFY(plan);
    // value(0) gives a default refusal when the list is empty, so the message can be built even
    // when there is nothing to report.
    QVERIFY2(plan->refusals.isEmpty(), qPrintable(plan->refusals.value(0).reason));
    // The callback is asked during the write whether to go on. This one counts its calls and
    // always agrees.
    QVERIFY(import.write(*plan, &error, [&calls](int, int) { return ++calls > 0; }));
    QVERIFY(calls > 10); // the window was given its turn between batches
    // The 10000 houses of the file and the stored 9/9; the vehicles are 15000 and the stored x9.
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 10001);
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM vehicle")).toInt(), 15001);
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(DISTINCT card_no) FROM vehicle")).toInt(), 15001);
    // Issued cards are padded with zeros to six digits, so the greatest text is also the greatest
    // number. x9 is left out because a letter sorts above the digits.
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT max(card_no) FROM vehicle WHERE card_no <> 'x9'")).toString(),
             QStringLiteral("015000"));
    // h = 10000 is even, so the last house has two vehicles; both arriving shows that the final
    // batch was written too.
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM vehicle WHERE house_no = '110/0'")).toInt(), 2);
    // Stopped half-way, an import leaves nothing behind.
    m_folder->exec(QStringLiteral("DELETE FROM vehicle WHERE card_no <> 'x9'"));
    // Puts the tables back to what the check saw, so that the same plan can be written again.
    m_folder->exec(QStringLiteral("DELETE FROM customer WHERE house_no <> '9/9'"));
    // Returning false once 5000 are done cancels the write. The batches before that are undone
    // with the transaction, which leaves the stored house alone.
    QVERIFY(!import.write(*plan, &error, [](int done, int) { return done < 5000; }));
    QVERIFY(error.contains(QStringLiteral("ยกเลิก")));
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 1);
}

void TestRegisterImport::openingArrears()
{
    const QString csv = m_dir->filePath(QStringLiteral("arrears.csv"));
    QVERIFY(writeFile(csv, QStringLiteral("บ้านเลขที่,พื้นที่,ปีที่ค้างชำระ,จำนวนเดือนที่ค้าง,ยอดค้างชำระ,เดือนที่ค้าง\n"
                                          "1/1,50,2567,3,,\n"
                                          "1/1,,2025,,1500.50,1-2\n"
                                          "1/2,40,2566,3,1000,\n"
                                          "1/3,40,2569,1,,\n"
                                          "1/4,40,2568,3,,\n")
                               .toUtf8()));
    const auto recorded = [this] {
        return m_folder->scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE table_name = 'pay'")).toInt();
    };
    // Counted before the import, so that the comparisons below are about new entries and not about
    // what the log may already hold.
    const int before = recorded();
    const Run run = importFile(m_folder->db(), csv, ImportKind::Houses, ExistingRows::Keep, QDate(2025, 3, 15));
    QVERIFY2(run.written, qPrintable(run.error));
    QCOMPARE(run.plan->refusedLines, (QList<int>{5, 6}));
    // Each debtor row written is in the change record.
    QCOMPARE(recorded() - before, 3);
    QVERIFY(reasonOf(*run.plan, 5).contains(QStringLiteral("ปีข้างหน้า")));
    QVERIFY(reasonOf(*run.plan, 6).contains(QStringLiteral("ไม่เกิน 2 เดือน")));
    // Reads one year of a house as twelve signed amounts: below zero is owed, above zero is paid.
    // A missing row gives an empty list, so the comparison fails instead of passing on zeros.
    const auto months = [this](const QString& house, const QString& year) {
        QSqlQuery q(m_folder->db());
        q.prepare(QStringLiteral("SELECT * FROM pay WHERE house_no = :h AND period = :y"));
        q.bindValue(QStringLiteral(":h"), house);
        q.bindValue(QStringLiteral(":y"), year);
        QList<double> out;
        if (q.exec() && q.next())
            for (int m = 1; m <= 12; ++m)
                out << q.value(QStringLiteral("m%1_price").arg(m)).toDouble();
        return out;
    };
    // Owes the last three months of 2567; the rest of that year was paid in the old books.
    QCOMPARE(months("1/1", "2567"),
             (QList<double>{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, -1000, -1000, -1000}));
    // This year: January and February carried over, March on owed as the year's table has it.
    QCOMPARE(months("1/1", "2568"),
             (QList<double>{-750.25, -750.25, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000}));
    // An amount over three months, rounded to satang, the remainder on the last.
    QCOMPARE(months("1/2", "2566").mid(9), (QList<double>{-333.33, -333.33, -333.34}));
    // January 2567 is among the months paid in the old books, so m1_pay is 1 beside its positive
    // price.
    QCOMPARE(
        m_folder->scalar(QStringLiteral("SELECT m1_pay FROM pay WHERE house_no = '1/1' AND period = '2567'")).toInt(),
        1);
    // The price set in init() is stored with the debtor row.
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT per_unit FROM pay WHERE house_no = '1/2'")).toDouble(), 20.0);
    // Again: nothing changes.
    const Run again = importFile(m_folder->db(), csv, ImportKind::Houses, ExistingRows::Keep, QDate(2025, 3, 15));
    for (const ImportArrears& a : again.plan->arrears)
        QCOMPARE(int(a.action), int(RecordAction::Unchanged));
    // House 1/1 with the years 2567 and 2568, and house 1/2 with 2566. The refused lines left no
    // row.
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM pay")).toInt(), 3);
    QCOMPARE(recorded() - before, 3);
}

void TestRegisterImport::staffAndSuppliers()
{
    const QString staff = m_dir->filePath(QStringLiteral("staff.csv"));
    QVERIFY(writeFile(staff, QStringLiteral("รหัสพนักงาน,ชื่อพนักงาน,เงินเดือน,โทร.\n"
                                            "001,สมศรี,15000,081\n"
                                            "001,ซ้ำ,1,\n"
                                            "123456,ยาว,1,\n"
                                            "003,กมล,หนึ่งหมื่น,\n"
                                            "004,ปิติ,,\n")
                                 .toUtf8()));
    const Run s = importFile(m_folder->db(), staff, ImportKind::Staff);
    QVERIFY2(s.written, qPrintable(s.error));
    QCOMPARE(s.plan->refusedLines, (QList<int>{3, 4, 5}));
    QVERIFY(reasonOf(*s.plan, 3).contains(QStringLiteral("รหัสพนักงานซ้ำกับบรรทัด 2")));
    QVERIFY(reasonOf(*s.plan, 4).contains(QStringLiteral("ยาวเกิน 5")));
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM sale")).toInt(), 2);
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT salary FROM sale WHERE sale_no = '004'")).toDouble(), 0.0);

    const QString supply = m_dir->filePath(QStringLiteral("supply.csv"));
    QVERIFY(writeFile(supply, QStringLiteral("รหัสผู้ขาย,ชื่อผู้ขาย,เครดิต,เกรด\n"
                                             "S1,ร้านวัสดุ,30 ว.,A\n"
                                             "S2,ร้านสี,5 ว.,B\n"
                                             "S3,ร้านไฟ,,AB\n"
                                             "S4,ร้านน้ำ,,\n")
                                  .toUtf8()));
    const Run p = importFile(m_folder->db(), supply, ImportKind::Suppliers);
    QVERIFY2(p.written, qPrintable(p.error));
    // S2 is refused for a credit of 5 days, which is not an accepted term. S3 leaves the credit
    // blank just as the accepted S4 does, so what sets it apart is the grade of two letters.
    QCOMPARE(p.plan->refusedLines, (QList<int>{3, 4}));
    QVERIFY(reasonOf(*p.plan, 3).contains(QStringLiteral("ข้อมูลเครดิตไม่ถูกต้อง")));
    // A blank credit becomes this default, while S1 below keeps the term given in its file.
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT cust_cre FROM supply WHERE cust_no = 'S4'")).toString(),
             QStringLiteral("สด"));
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT cust_cre FROM supply WHERE cust_no = 'S1'")).toString(),
             QStringLiteral("30 ว."));
}

void TestRegisterImport::refusalsExportedAsCsv()
{
    const QString path = writeRegister();
    // The last argument stops after the check, so the refusals are exported from a plan that was
    // not written.
    const Run run = importFile(m_folder->db(), path, ImportKind::Houses, ExistingRows::Keep, QDate(2025, 3, 15), false);
    QVERIFY(run.plan);
    QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 1); // a check writes nothing
    const QString out = m_dir->filePath(QStringLiteral("refused.csv"));
    QString error;
    QVERIFY(RegisterImport::exportRefusals(run.plan->refusals, out, &error));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The export is in CP874, so it is decoded first and then parsed by the import's own CSV
    // reader.
    const Sheet back = SheetReader::parseCsv(FromCp874(f.readAll()));
    // One row for each refusal and one for the headings. Refusals are counted, not lines, since a
    // line can have more than one.
    QCOMPARE(back.rows.size(), run.plan->refusals.size() + 1);
    QCOMPARE(texts(back).at(0).at(4), QStringLiteral("เหตุผล"));
    bool found = false;
    // Searches all rows, so the order of the export is not fixed by this test. The plate's column
    // index 4 appears as letter E, and the refused value is given as it was typed.
    for (const QStringList& r : texts(back))
        if (r.at(0) == QLatin1String("7") && r.at(1) == QLatin1String("E") && r.at(3) == QStringLiteral("กข#12"))
            found = true;
    QVERIFY(found);
}

KORVANE_TEST_CLASS(TestRegisterImport)
// Every column of an imported house and vehicle, value and type (`quote`), as the registry's own save
// writes them: numbers as numbers, texts never NULL and without a NUL character, no cover date as NULL.
void TestRegisterImport::storedAsTheRegistryStoresThem()
{
    // Built in memory because the owner's name has to contain a NUL character, at which the C
    // strings of the workbook helper would end.
    Sheet sheet;
    const auto cells = [](const QStringList& texts) {
        QList<SheetCell> out;
        for (const QString& t : texts)
            out << SheetCell{t, false, false};
        return out;
    };
    sheet.rows << SheetRow{1,
                           cells({QStringLiteral("บ้านเลขที่"), QStringLiteral("ชื่อเจ้าของ"), QStringLiteral("พื้นที่ (ตร.ว.)"),
                                  QStringLiteral("ทะเบียนรถ"), QStringLiteral("วันสิ้นสุด")})};
    sheet.rows << SheetRow{2, cells({QStringLiteral("2/1"), QStringLiteral("นาย") + QChar(0) + QStringLiteral("ไก่"),
                                     QStringLiteral("45.5"), QStringLiteral("กข 11"), QStringLiteral("31/12/2567")})};
    sheet.rows << SheetRow{3, cells({QStringLiteral("2/1"), QString(), QString(), QStringLiteral("ขค 22"), QString()})};
    // Set by hand, as no reader fills it here; it matches the five cells of each row above.
    sheet.columnCount = 5;
    const ImportFields::Header header = ImportFields::findHeader(sheet, ImportKind::Houses);
    const ImportFields::Mapping mapping = ImportFields::guessMapping(header, ImportKind::Houses);
    QSqlDatabase& db = m_folder->db();
    RegisterImport import(db);
    QString error;
    const std::optional<ImportPlan> plan =
        import.check(sheet, header, ImportKind::Houses, mapping, ExistingRows::Keep, QDate(2025, 3, 15), &error);
    QVERIFY2(plan && plan->refusals.isEmpty(), qPrintable(error));
    QVERIFY2(import.write(*plan, &error), qPrintable(error + import.lastError()));

    // Each value with its type as read back (the file keeps a type per value, not per column).
    const auto rows = [&db](const QString& sql) {
        QStringList out;
        QSqlQuery q(db);
        // A failing query gives its error text as the single row, so the comparison below shows
        // the cause.
        if (!q.exec(sql))
            return QStringList{q.lastError().text()};
        while (q.next()) {
            QStringList line;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // NULL is spelled out because toString() turns it into an empty text, which would
                // hide the difference the test is after. The type name tells a number from a text
                // with the same digits.
                line << (v.isNull() ? QStringLiteral("NULL")
                                    : QString::fromLatin1(v.metaType().name()) + QLatin1Char(':') + v.toString());
            }
            out << line.join(QLatin1Char('|'));
        }
        return out;
    };
    // The columns come from the registry's definition, so one added there is compared here as
    // well.
    QStringList columns;
    for (const RegistryColumn& c : ResidentStore::definition().columns)
        columns << c.name;
    const QString house =
        QStringLiteral("SELECT %1 FROM customer WHERE house_no = '2/1'").arg(columns.join(QStringLiteral(", ")));
    const QStringList imported = rows(house);
    QCOMPARE(imported.size(), 1);
    // The NUL between the two parts of the name is gone and the text after it is kept. The closing
    // bar makes sure that the value ends there.
    QVERIFY2(imported.constFirst().contains(QStringLiteral("QString:นายไก่|")), qPrintable(imported.constFirst()));
    QVERIFY2(imported.constFirst().contains(QStringLiteral("double:45.5|")), qPrintable(imported.constFirst()));
    // The registry's save of the same values (through its own update) leaves the row as it is.
    ResidentStore store(db);
    // The plan's own values go through the registry's update. If the import had stored any column
    // with another type or form, the row would read differently afterwards.
    QCOMPARE(store.update(QStringLiteral("2/1"), plan->records.constFirst().values), SaveResult::Saved);
    QCOMPARE(rows(house), imported);

    // Cards are issued in file order as 000001 and 000002. Blank texts are stored as empty texts,
    // whereas the blank cover date of the second vehicle is NULL.
    QCOMPARE(rows(QStringLiteral("SELECT card_no, car_no, car_type, house_no, brand, model, color, status, "
                                 "substr(date_end, 1, 10) FROM vehicle WHERE house_no = '2/1' ORDER BY card_no")),
             (QStringList{QStringLiteral("QString:000001|QString:กข 11|QString:|QString:2/1|QString:|QString:|QString:|"
                                         "QString:|QString:2024-12-31"),
                          QStringLiteral("QString:000002|QString:ขค 22|QString:|QString:2/1|QString:|QString:|QString:|"
                                         "QString:|NULL")}));
}

// The registry's single insert, outside a transaction, is refused when the file was put back under the
// open connection (a restore at another workstation), as every single write is: the engine's own insert
// of the import runs only inside its transaction, whose start checks that.
void TestRegisterImport::singleInsertOnAReplacedFileRefused()
{
    // On a server there is no database file to swap under the connection.
    if (testOnServer())
        QSKIP("the file's own statements only");
    const QString file = m_folder->databaseFile();
    // Opened before the swap, so this connection belongs to the file that is about to be removed.
    Connection office(file);
    QVERIFY(office.isOpen());
    // The replacement is a copy under the same name, so the refusal cannot come from a missing
    // file or other tables, but from the file no longer being the one that was opened.
    QVERIFY(QFile::copy(file, file + QStringLiteral(".copy")));
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::rename(file + QStringLiteral(".copy"), file));
    ResidentStore store(office.db());
    FieldValues house{{QStringLiteral("house_no"), QStringLiteral("3/1")},
                      {QStringLiteral("cust_name"), QStringLiteral("ใหม่")}};
    // Fills the columns that are not texts, so the insert has no missing number to stumble over. A
    // refusal for bad values would also fail, which is why the message is compared too.
    for (const RegistryColumn& c : ResidentStore::definition().columns)
        if (c.kind != RegistryColumn::Kind::Text)
            house.insert(c.name, QStringLiteral("0"));
    QCOMPARE(store.insert(house), SaveResult::Failed);
    QVERIFY2(store.lastError().contains(QStringLiteral("ฐานข้อมูลถูกเปลี่ยนแล้ว")), qPrintable(store.lastError()));
}

#include "test_register_import.moc"
