/*
 * Checks the statements behind the resident list and the vehicle finder against a small seeded
 * database, then the printed lists made from the same rows. A Lookups::run function executes on
 * the caller's query, rowsOf turns the result into a list of hashes, and the layout functions work
 * from that list and a given print date. The printed lists are written to PDF and read back as
 * text. Because the rows are copied out first, one query object can serve several statements in
 * turn.
 */
#include "../printing/PrintTestUtil.h"
#include "ReportsFixture.h"
#include "TestMain.h"
#include "printing/PrintoutSupport.h"
#include "reports/Lookups.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The resident list and the vehicle finder: their statements and list reports.
class TestLookups final : public QObject {
    Q_OBJECT
private slots:
    void residentsOrder();
    void vehicleSearch_data();
    void vehicleSearch();
    void coverEnd();
    void reports();
};

namespace {
// Four cards that cover the gaps: 000002 has no cover end, 000004 has neither plate nor cover end,
// and house 10/1 has three vehicles, so the order within a house shows.
void vehicles(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO vehicle (card_no, car_no, house_no, brand, model, color, date_end) VALUES "
                          "('000001', 'กข 1234', '10/2', 'โตโยต้า', 'วีออส', 'ขาว', '2024-03-31'), "
                          "('000002', 'กค 99', '10/1', 'ฮอนด้า', 'แจ๊ส', 'แดง', NULL), "
                          "('000003', 'ขข 5', '10/1', 'มาสด้า', '2', 'ดำ', '2023-12-31'), "
                          "('000004', NULL, '10/1', '', '', '', NULL)"));
}
// A field the row lacks gives an empty text, so a misspelt name shows up as a failed comparison
// and not as a crash.
QStringList column(const QList<QVariantHash>& rows, const char* field)
{
    QStringList out;
    for (const QVariantHash& r : rows)
        out << r.value(QString::fromLatin1(field)).toString();
    return out;
}
} // namespace

void TestLookups::residentsOrder()
{
    ReportsOffice o;
    QSqlQuery q(o.f.db());
    QString error;
    // The two orders run opposite ways on this data: 10/1 belongs to the resident whose name sorts
    // second, so an ignored order argument cannot pass both checks.
    QVERIFY(Lookups::runResidents(q, Lookups::ResidentOrder::HouseNo, &error));
    QCOMPARE(column(PrintoutSupport::rowsOf(q), "house_no"), (QStringList{"10/1", "10/2"}));
    QVERIFY(Lookups::runResidents(q, Lookups::ResidentOrder::Name, &error));
    QCOMPARE(column(PrintoutSupport::rowsOf(q), "cust_name"), (QStringList{"มานี มีนา", "สมชาย ใจดี"}));
}

void TestLookups::vehicleSearch_data()
{
    // Search and order are the numeric values of the Lookups enums, cast back in the test. In
    // these rows search 0 takes all, 1 goes by plate and 2 by house; order 0 sorts by plate and 1
    // by house, then plate. Renumbering the enums changes what the rows mean.
    QTest::addColumn<int>("search");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("all by plate, without a plate left out")
        << 0 << "" << 0 << QStringList{"000001", "000002", "000003"};
    QTest::newRow("all by house") << 0 << "" << 1 << QStringList{"000002", "000003", "000001"};
    QTest::newRow("whole plate") << 1 << "กข 1234" << 0 << QStringList{"000001"};
    QTest::newRow("part of a plate finds nothing") << 1 << "1234" << 0 << QStringList{};
    // Asked for by house, the vehicle without a plate is listed too, ahead of those that have one.
    QTest::newRow("house, also a vehicle without a plate")
        << 2 << "10/1" << 0 << QStringList{"000004", "000002", "000003"};
    QTest::newRow("part of a house finds nothing") << 2 << "10/" << 0 << QStringList{};
    // Pasted into the statement, this text would close the literal and make the condition true for
    // all rows. The empty result shows it is compared as a value.
    QTest::newRow("quote is plain text") << 1 << "' or '1'='1" << 0 << QStringList{};
}

void TestLookups::vehicleSearch()
{
    QFETCH(int, search);
    QFETCH(QString, text);
    QFETCH(int, order);
    QFETCH(QStringList, cards);
    ReportsOffice o;
    vehicles(o.f.db());
    QSqlQuery q(o.f.db());
    QString error;
    QVERIFY(Lookups::runVehicles(q, static_cast<Lookups::VehicleSearch>(search), text,
                                 static_cast<Lookups::VehicleOrder>(order), &error));
    QCOMPARE(column(PrintoutSupport::rowsOf(q), "card_no"), cards);
}

void TestLookups::coverEnd()
{
    // No date gives the blank date mask. A date may arrive as ISO text or as a QDate, and both
    // must give the same Buddhist-era form: 2024 + 543 = 2567.
    QCOMPARE(Lookups::coverEndText(QVariant()), QStringLiteral("  /  /    "));
    QCOMPARE(Lookups::coverEndText(QStringLiteral("2024-03-31")), QStringLiteral("31/03/2567"));
    QCOMPARE(Lookups::coverEndText(QDate(2023, 12, 31)), QStringLiteral("31/12/2566"));
    QCOMPARE(Lookups::coverEndText(QStringLiteral("")), QStringLiteral("  /  /    "));
}

void TestLookups::reports()
{
    ReportsOffice o;
    vehicles(o.f.db());
    QSqlQuery q(o.f.db());
    QString error;
    QVERIFY(Lookups::runResidents(q, Lookups::ResidentOrder::HouseNo, &error));
    const std::shared_ptr<Report> residents =
        Lookups::layOutResidents(PrintoutSupport::rowsOf(q), QDate(2024, 3, 5), &error);
    QVERIFY(residents);
    QCOMPARE(residents->page.paperMm, PageSetup::letter());
    // 5.08 mm is 0.2 inch on all four sides.
    QCOMPARE(residents->page.marginsMm, QMarginsF(5.08, 5.08, 5.08, 5.08));
    QTemporaryDir dir;
    QString text = PdfText::read(writePdf(dir, *residents, QStringLiteral("residents")));
    // The expected texts go through PdfText::normalize before they are looked for in the text read
    // from the PDF. The leading 1 of the resident's line is its running number.
    for (const QString& s :
         {QStringLiteral("รายงานข้อมูลลูกบ้าน"), QStringLiteral("วันที่พิมพ์05/03/2567"), QStringLiteral("ที่"),
          QStringLiteral("ชื่อเจ้าบ้าน"), QStringLiteral("พื้นที่"), QStringLiteral("1 10/1 1 สมชาย ใจดี 50.00 081"),
          QStringLiteral("62.50"), QStringLiteral("หน้า1")})
        QVERIFY2(text.contains(PdfText::normalize(s)), qPrintable(s + QStringLiteral(" in ") + text));

    QVERIFY(Lookups::runVehicles(q, Lookups::VehicleSearch::All, {}, Lookups::VehicleOrder::Plate, &error));
    const std::shared_ptr<Report> cars = Lookups::layOutVehicles(PrintoutSupport::rowsOf(q), QDate(2024, 3, 5), &error);
    QVERIFY(cars);
    text = PdfText::read(writePdf(dir, *cars, QStringLiteral("vehicles")));
    for (const QString& s : {QStringLiteral("รายงานข้อมูลพาหนะ"), QStringLiteral("วันที่สิ้นสุดค่าส่วนกลาง"),
                             QStringLiteral("1 กข 1234 10/2 โตโยต้า วีออส ขาว 31/03/2567"), QStringLiteral("2 กค 99"),
                             QStringLiteral("31/12/2566")})
        QVERIFY2(text.contains(PdfText::normalize(s)), qPrintable(s + QStringLiteral(" in ") + text));
}

KORVANE_TEST_CLASS(TestLookups)
#include "test_lookups.moc"
