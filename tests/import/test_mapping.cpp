/*
 * Checks how the headings of a clerk's file are matched to the register's fields: by a table of
 * known spellings, by which column wins when two compete, and by what an earlier file taught. The
 * headers are built by hand and passed to guessMapping, which returns field keys with their column
 * indexes. No file or database is involved, but the remembered mappings live in the settings and
 * are shared by the tests.
 */
#include "ImportTestSupport.h"
#include "TestMain.h"

#include <QSettings>
#include <QTest>

class TestImportMapping final : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Settings outlive the process, so a mapping
    // remembered in one run could otherwise steer the guesses of the next.
    void init() { QSettings().remove(QStringLiteral("import")); }
    void headings_data();
    void headings();
    void eachColumnOnce();
    void rememberedForTheNextFile();
};

void TestImportMapping::headings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("field");
    // Several headings share words but belong to different fields: "เลขที่บ้าน" is a house and
    // "เลขที่บัตร" a card, and "ชำระ" occurs in the paid-until date as well as in the arrears year
    // and amount. A looser match would mix them up.
    const QList<std::pair<const char16_t*, const char*>> cases{{u"บ้านเลขที่", "house_no"},
                                                               {u"เลขที่บ้าน", "house_no"},
                                                               {u"House No.", "house_no"},
                                                               {u"ชื่อเจ้าของ", "cust_name"},
                                                               {u"Owner name", "cust_name"},
                                                               {u"ทะเบียนรถ", "car_no"},
                                                               {u"License plate", "car_no"},
                                                               {u"พื้นที่ (ตร.ว.)", "cust_land"},
                                                               {u"ขนาดพื้นที่ ต.ร.ว.", "cust_land"},
                                                               {u"Telephone", "cust_tel"},
                                                               {u"เบอร์โทรศัพท์", "cust_tel"},
                                                               {u"Card number", "card_no"},
                                                               {u"เลขที่บัตร", "card_no"},
                                                               {u"ชำระถึงวันที่", "date_end"},
                                                               {u"Paid until", "date_end"},
                                                               {u"ซอย", "cust_add1"},
                                                               {u"ยี่ห้อรถ", "brand"},
                                                               {u"สี", "color"},
                                                               {u"ปีที่ค้างชำระ", "arrears_year"},
                                                               {u"จำนวนเดือนที่ค้าง", "arrears_count"},
                                                               {u"ยอดค้างชำระ", "arrears_amount"},
                                                               {u"หมายเหตุ", "cust_rem"}};
    for (const auto& [h, f] : cases)
        QTest::newRow(QString::fromUtf16(h).toUtf8().constData()) << QString::fromUtf16(h) << QString::fromLatin1(f);
}

void TestImportMapping::headings()
{
    QFETCH(QString, heading);
    QFETCH(QString, field);
    // The heading under test stands in column 1 behind a meaningless one, so a result of column 1
    // cannot come from a default of 0, and "xyz" has to stay unmapped.
    ImportFields::Header header{0, {QStringLiteral("xyz"), heading}};
    const ImportFields::Mapping m = ImportFields::guessMapping(header, ImportKind::Houses);
    QCOMPARE(m.key(1), field);
    QVERIFY(!m.values().contains(0));
}

void TestImportMapping::eachColumnOnce()
{
    // "ชื่อ" alone and "ชื่อเจ้าของ": the exact heading wins its field, no column serves two fields.
    ImportFields::Header header{0,
                                {QStringLiteral("เลขที่บ้าน"), QStringLiteral("ชื่อ"), QStringLiteral("ชื่อเจ้าของ"),
                                 QStringLiteral("ทะเบียน"), QStringLiteral("ทะเบียนรถ 2")}};
    const ImportFields::Mapping m = ImportFields::guessMapping(header, ImportKind::Houses);
    // The fallback is -1 because 0 is a real column: a missing field would otherwise look like a
    // match on the first one.
    QCOMPARE(m.value(QStringLiteral("house_no"), -1), 0);
    QCOMPARE(m.value(QStringLiteral("cust_name"), -1), 2);
    // Columns 3 and 4 both speak of the plate; "ทะเบียน" wins over "ทะเบียนรถ 2", which has extra
    // text after the known words.
    QCOMPARE(m.value(QStringLiteral("car_no"), -1), 3);
    QSet<int> columns;
    for (const int c : m)
        QVERIFY2(!columns.contains(c), "a column mapped twice");
    const ImportFields::Mapping staff = ImportFields::guessMapping(
        ImportFields::Header{0, {QStringLiteral("รหัส"), QStringLiteral("ชื่อพนักงาน"), QStringLiteral("เงินเดือน")}},
        ImportKind::Staff);
    QCOMPARE(staff.value(QStringLiteral("sale_no"), -1), 0);
    QCOMPARE(staff.value(QStringLiteral("sale_name"), -1), 1);
    QCOMPARE(staff.value(QStringLiteral("salary"), -1), 2);
}

void TestImportMapping::rememberedForTheNextFile()
{
    const ImportFields::Header header{0, {QStringLiteral("Haus"), QStringLiteral("Kfz")}};
    // Neither heading is recognised by itself, so a match further down can come from the
    // remembered mapping alone.
    QVERIFY(ImportFields::guessMapping(header, ImportKind::Houses).isEmpty());
    ImportFields::rememberMapping(header, ImportKind::Houses,
                                  {{QStringLiteral("house_no"), 0}, {QStringLiteral("car_no"), 1}});
    // The same headings in another order and letter case: "haus" moves from column 0 to 2 and
    // "KFZ" from 1 to 0. This shows that the heading's text is remembered, not its position, and
    // that the new "ซอย" is still guessed beside them.
    const ImportFields::Header next{0, {QStringLiteral("KFZ"), QStringLiteral("ซอย"), QStringLiteral("haus")}};
    const ImportFields::Mapping m = ImportFields::guessMapping(next, ImportKind::Houses);
    QCOMPARE(m.value(QStringLiteral("house_no"), -1), 2);
    QCOMPARE(m.value(QStringLiteral("car_no"), -1), 0);
    QCOMPARE(m.value(QStringLiteral("cust_add1"), -1), 1);
    // Remembered for its kind only.
    QVERIFY(ImportFields::guessMapping(next, ImportKind::Staff).isEmpty());
}

KORVANE_TEST_CLASS(TestImportMapping)
#include "test_mapping.moc"
