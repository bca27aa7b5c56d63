/*
 * Tests the payment QR module: the payload text, the mapping of free text to bill references and
 * back, the validity checks and the saved settings. Expected payloads are assembled here field by
 * field and closed with a CRC computed here, so a mistake in the module's own CRC or field code
 * cannot hide in both sides of a comparison. Most cases are table rows that one short test body
 * fetches and runs. The settings test instead works as one sequence on a temporary folder, each
 * step relying on what the previous one left in the file.
 */
#include "TestMain.h"
#include "common/ThaiQr.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using ThaiQr::Target;
using ThaiQr::TargetKind;

// Lets Target be a column type of the data tables, for addColumn<Target> and QFETCH. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(ThaiQr::Target)

namespace {

// Written apart from the module on purpose: the CRC bit by bit, the fields by hand.
quint16 bitwiseCrc(const QByteArray& data)
{
    // Starts from all ones, so empty input gives 0xFFFF.
    quint16 crc = 0xFFFF;
    for (const char ch : data) {
        // Each byte enters at the high end and is then shifted out top bit first. For '1' (0x31)
        // the register goes from 0xFFFF to 0xCEFF; its top bit is set, so the first step gives
        // 0x9DFE ^ 0x1021 = 0x8DDF.
        crc ^= static_cast<quint16>(static_cast<quint8>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

// One field: tag, two-digit decimal length, value. tlv("00", "01") gives "000201". Padding does
// not cut, so a value over 99 characters would get a three-digit length and break the layout.
QString tlv(const char* tag, const QString& value)
{
    return QString::fromLatin1(tag) + QString::number(value.size()).rightJustified(2, u'0') + value;
}

// Closes a body with its CRC. Tag 63 and length 04 are appended before the CRC is taken, because
// they are part of what it covers. The hex is padded to four upper-case digits, as the length 04
// promises.
QString withCrc(const QString& body)
{
    const QString full = body + "6304";
    return full + QString::number(bitwiseCrc(full.toLatin1()), 16).rightJustified(4, u'0').toUpper();
}

Target promptPay(const QString& id)
{
    return {TargetKind::PromptPay, id, {}};
}
Target biller(const QString& taxId, const QString& suffix)
{
    return {TargetKind::BillPayment, taxId, suffix};
}

} // namespace

// QTest runs the private slots in this order and calls a slot named with _data first to fill the
// table for its namesake; renaming one without the other parts the rows from their test.
class TestThaiQr final : public QObject {
    Q_OBJECT
private slots:
    void crcCheckValue();
    void payloads_data();
    void payloads();
    void references_data();
    void references();
    void referencesRoundTrip();
    void refusedByFromReference_data();
    void refusedByFromReference();
    void refusedReferences_data();
    void refusedReferences();
    void refusedAmounts();
    void checks_data();
    void checks();
    void settingsFile();
};

void TestThaiQr::crcCheckValue()
{
    // The catalogue check value of CRC-16/CCITT-FALSE, and the bitwise reference agreeing with it.
    QCOMPARE(ThaiQr::crc16("123456789"), quint16(0x29B1));
    QCOMPARE(bitwiseCrc("123456789"), quint16(0x29B1));
    QCOMPARE(ThaiQr::crc16({}), quint16(0xFFFF));
}

void TestThaiQr::payloads_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<double>("amount"); // below 0: static, without amount
    QTest::addColumn<QString>("ref1");
    QTest::addColumn<QString>("ref2");
    QTest::addColumn<QString>("expected");

    // The shared fields, in the order every expected payload keeps: 00, 01, then 29 or 30, 53, 54
    // if there is an amount, 58 and last 63. Field 01 is "12" with an amount and "11" without.
    const QString head = tlv("00", "01");
    const QString dyn = tlv("01", "12");
    const QString stat = tlv("01", "11");
    const QString tail = tlv("58", "TH");
    const QString thb = tlv("53", "764");
    const QString pp = tlv("00", "A000000677010111");
    const QString bp = tlv("00", "A000000677010112");

    // The mobile number loses its leading 0 and gets 0066 in front: 0812345678 becomes
    // 0066812345678. The nested field is "0113" plus those 13 digits; with the 20 characters of
    // pp, field 29 has length 37.
    QTest::newRow("mobile, dynamic") << promptPay("0812345678") << 1070.0 << ""
                                     << ""
                                     << withCrc(head + dyn + tlv("29", pp + tlv("01", "0066812345678")) + thb +
                                                tlv("54", "1070.00") + tail);
    QTest::newRow("mobile, static") << promptPay("0812345678") << -1.0 << ""
                                    << ""
                                    << withCrc(head + stat + tlv("29", pp + tlv("01", "0066812345678")) + thb + tail);
    // References are given here on purpose: the expected payload has no trace of them, since a
    // PromptPay transfer ignores them. Mobile, citizen id and e-wallet differ in the inner tag:
    // 01, 02 and 03.
    QTest::newRow("citizen id, cents") << promptPay("1101700203930") << 4.22 << "99"
                                       << "X"
                                       << withCrc(head + dyn + tlv("29", pp + tlv("02", "1101700203930")) + thb +
                                                  tlv("54", "4.22") + tail);
    QTest::newRow("e-wallet, rounded to cents")
        << promptPay("004999000288505") << 3199.999 << ""
        << "" << withCrc(head + dyn + tlv("29", pp + tlv("03", "004999000288505")) + thb + tlv("54", "3200.00") + tail);
    // The double nearest to 1.005 lies slightly below it, so formatting it directly to two
    // decimals would give 1.00. The expected amount is that of the decimal as written, 1.01.
    QTest::newRow("rounded as printed") << promptPay("0812345678") << 1.005 << ""
                                        << ""
                                        << withCrc(head + dyn + tlv("29", pp + tlv("01", "0066812345678")) + thb +
                                                   tlv("54", "1.01") + tail);
    // The biller id is the 13-digit tax id followed by the two-digit suffix, 15 digits in one
    // inner field.
    QTest::newRow("bill payment, both references")
        << biller("0105536000313", "01") << 3200.0 << "A12"
        << "BN6912000123"
        << withCrc(head + dyn +
                   tlv("30", bp + tlv("01", "010553600031301") + tlv("02", "A12") + tlv("03", "BN6912000123")) + thb +
                   tlv("54", "3200.00") + tail);
    // References are mapped before they go in: the slash becomes Z, so "99/10" is sent as "99Z10".
    QTest::newRow("bill payment, house with a slash")
        << biller("0105536000313", "01") << 3200.0 << "99/10"
        << "IV25670399/10"
        << withCrc(head + dyn +
                   tlv("30", bp + tlv("01", "010553600031301") + tlv("02", "99Z10") + tlv("03", "IV25670399Z10")) +
                   thb + tlv("54", "3200.00") + tail);
    // An empty second reference leaves out inner field 03 altogether instead of writing it with
    // length 00.
    QTest::newRow("bill payment, no ref2, static")
        << biller("0105536000313", "00") << -1.0 << "123"
        << "" << withCrc(head + stat + tlv("30", bp + tlv("01", "010553600031300") + tlv("02", "123")) + thb + tail);
    // Both references at their limit of 20. Field 30 then holds 20 + 19 + 24 + 24 = 87 characters,
    // which still fits a two-digit length.
    QTest::newRow("bill payment, references of 20")
        << biller("0105536000313", "99") << 0.01 << "ABCDEFGHIJKLMNOPQRST"
        << "01234567890123456789"
        << withCrc(head + dyn +
                   tlv("30", bp + tlv("01", "010553600031399") + tlv("02", "ABCDEFGHIJKLMNOPQRST") +
                                 tlv("03", "01234567890123456789")) +
                   thb + tlv("54", "0.01") + tail);
}

void TestThaiQr::payloads()
{
    QFETCH(Target, target);
    QFETCH(double, amount);
    QFETCH(QString, ref1);
    QFETCH(QString, ref2);
    QFETCH(QString, expected);
    QString error;
    // A negative amount in the table stands for no amount at all; the module itself gets nullopt,
    // as it refuses a negative number.
    const std::optional<QString> p =
        ThaiQr::payload(target, amount < 0 ? std::nullopt : std::optional<double>(amount), ref1, ref2, &error);
    QVERIFY2(p, qPrintable(error));
    QCOMPARE(*p, expected);
    // The CRC field closes the payload and covers everything before it, its own tag and length included.
    QCOMPARE(bitwiseCrc(p->chopped(4).toLatin1()), quint16(p->right(4).toUShort(nullptr, 16)));
}

void TestThaiQr::references_data()
{
    // Digits and the letters A to X stand for themselves and Z for a slash. Y opens an escape: YH
    // hyphen, YB blank, YD dot, YL a small letter, YY and YZ the letters Y and Z, YU four hex
    // digits of another character.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ref"); // empty: none
    QTest::newRow("digits") << "12"
                            << "12";
    QTest::newRow("letters and digits") << "A12"
                                        << "A12";
    QTest::newRow("slash") << "99/10"
                           << "99Z10";
    QTest::newRow("letter, slash") << "A12/3"
                                   << "A12Z3";
    QTest::newRow("slash and hyphen") << "99/1-0"
                                      << "99Z1YH0";
    // A Thai character is Y and its offset from U+0E00 in two decimal digits: U+0E01 gives Y01,
    // and the digit one, U+0E51, gives Y81 because 0x51 is 81.
    QTest::newRow("Thai letter") << "12ก"
                                 << "12Y01";
    QTest::newRow("Thai digits") << "๑๒"
                                 << "Y81Y82";
    QTest::newRow("small letter") << "b7"
                                  << "YLB7";
    QTest::newRow("blank and dot") << "A 12.5"
                                   << "AYB12YD5";
    QTest::newRow("Y and Z") << "Z1Y"
                             << "YZ1YY";
    QTest::newRow("other character") << "é1"
                                     << "YU00E91";
    QTest::newRow("document number") << "ABCD-1-000123"
                                     << "ABCDYH1YH000123";
    QTest::newRow("note number") << "IV25670399/10"
                                 << "IV25670399Z10";
    QTest::newRow("twenty") << "1234567890/123456789"
                            << "1234567890Z123456789";
    QTest::newRow("twenty-one") << "1234567890/1234567890"
                                << "";
    // The limit counts mapped characters, not typed ones: these 15 become 8 for "123/45 " and 3
    // for each of the 8 Thai characters, 32 in all.
    QTest::newRow("long Thai") << "123/45 หมู่บ้าน"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestThaiQr::references()
{
    QFETCH(QString, text);
    QFETCH(QString, ref);
    const std::optional<QString> made = ThaiQr::toReference(text);
    // No reference is compared as an empty text, so the rows need no optional column. Rows without
    // one must return before *made is read below.
    QCOMPARE(made.value_or(QString()), ref);
    if (ref.isEmpty())
        return;
    QVERIFY(ThaiQr::isValidReference(*made));
    QCOMPARE(ThaiQr::fromReference(*made), std::optional<QString>(text));
}

void TestThaiQr::referencesRoundTrip()
{
    // Many house numbers of the characters houses are numbered with and some they are not; each one
    // with a reference has its own, and the reference gives the number back.
    const QString pool = QStringLiteral("0123456789/-. ABXYZabyzกขฮะั่๑") + QChar(0x00E9) + QStringLiteral("😀");
    // The fixed seed makes each run try the same texts, so a failure can be repeated.
    QRandomGenerator random(20240305);
    QHash<QString, QString> houseOf;
    int withRef = 0;
    for (int n = 0; n < 20000; ++n) {
        QString house;
        const int length = 1 + random.bounded(12);
        // Picks single UTF-16 units, so the emoji, which takes two, can also turn up as a lone
        // half; that too must survive the way back.
        for (int i = 0; i < length; ++i)
            house += pool.at(random.bounded(int(pool.size())));
        if (n % 3 == 0) // the common form: digits, a slash, digits
            house = QString::number(random.bounded(1000)) + u'/' + QString::number(random.bounded(100));
        // Texts whose mapped form is too long have no reference and are skipped; the count below
        // keeps the test from passing with nearly all skipped.
        const std::optional<QString> ref = ThaiQr::toReference(house);
        if (!ref)
            continue;
        ++withRef;
        QVERIFY2(ThaiQr::isValidReference(*ref), qPrintable(house + " -> " + *ref));
        QCOMPARE(ThaiQr::fromReference(*ref), std::optional<QString>(house));
        // One reference, one house number.
        QCOMPARE(*houseOf.insert(*ref, houseOf.value(*ref, house)), house);
    }
    // The common form comes up 6667 times in 20000 and has at most 6 characters, such as "999/99".
    // Passing 10000 therefore takes thousands of the mixed texts as well.
    QVERIFY(withRef > 10000);
}

void TestThaiQr::refusedByFromReference_data()
{
    // Only the spelling toReference would produce is read back. YU0041 is a plain A and YU0E01 is
    // Y01 written longer; accepting them would give one house number several references.
    QTest::addColumn<QString>("ref");
    QTest::newRow("empty") << "";
    QTest::newRow("not a reference") << "99/10";
    QTest::newRow("small letter") << "12a";
    QTest::newRow("escape at the end") << "12Y";
    QTest::newRow("unknown escape") << "12YQ";
    QTest::newRow("one Thai digit") << "Y0";
    QTest::newRow("short hex") << "YU0E0";
    QTest::newRow("letter the long way") << "YU0041";
    QTest::newRow("Thai the long way") << "YU0E01";
    QTest::newRow("twenty-one") << "123456789012345678901";
}

void TestThaiQr::refusedByFromReference()
{
    QFETCH(QString, ref);
    QCOMPARE(ThaiQr::fromReference(ref), std::nullopt);
}

void TestThaiQr::refusedReferences_data()
{
    // A bill needs its first reference, while the second may be empty. Length is judged after
    // mapping: "IV2567121234567890/12" comes to 21 and is refused.
    QTest::addColumn<QString>("ref1");
    QTest::addColumn<QString>("ref2");
    QTest::newRow("ref1 empty") << ""
                                << "BN1";
    QTest::newRow("ref1 of 21") << "ABCDEFGHIJKLMNOPQRSTU"
                                << "";
    QTest::newRow("ref1 of 21 when mapped") << "1234567890/1234567890"
                                            << "BN1";
    QTest::newRow("ref2 of 21") << "A1"
                                << "012345678901234567890";
    QTest::newRow("ref2 of 21 when mapped") << "99/10"
                                            << "IV2567121234567890/12";
}

void TestThaiQr::refusedReferences()
{
    QFETCH(QString, ref1);
    QFETCH(QString, ref2);
    QString error;
    // Biller and amount are valid here, so only the references can cause the refusal.
    QVERIFY(!ThaiQr::payload(biller("0105536000313", "01"), 100.0, ref1, ref2, &error));
    QVERIFY(error.contains(u"ใช้เป็นเลขอ้างอิงของ QR ชำระเงินไม่ได้"));
    // A PromptPay transfer carries no references, so the same texts do not stop it.
    QVERIFY(ThaiQr::payload(promptPay("0812345678"), 100.0, ref1, ref2, &error));
}

void TestThaiQr::refusedAmounts()
{
    QString error;
    // 0.004 would print as 0.00, and NaN compares false with any bound, so a plain range test
    // could miss it. 1e11 lies above the largest amount tried below, 9999999999.99, which prints
    // in 13 characters.
    for (const double a : {0.0, -5.0, 0.004, 1e11, std::nan("")})
        QVERIFY2(!ThaiQr::payload(promptPay("0812345678"), a, {}, {}, &error), qPrintable(QString::number(a)));
    QVERIFY(ThaiQr::payload(promptPay("0812345678"), 9999999999.99, {}, {}, &error));
    // An empty id passes the check as a setting but gives no payload, as there is nobody to pay.
    QVERIFY(!ThaiQr::payload(promptPay(""), 10.0, {}, {}, &error)); // off
    QVERIFY(!ThaiQr::payload(promptPay("1101700203931"), 10.0, {}, {}, &error));
}

void TestThaiQr::checks_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("valid");
    QTest::newRow("off") << promptPay("") << true;
    QTest::newRow("mobile") << promptPay("0812345678") << true;
    QTest::newRow("mobile without 0") << promptPay("8123456789") << false;
    QTest::newRow("mobile of 9") << promptPay("081234567") << false;
    // The 13th digit is a check digit: the first twelve weighted 13 down to 2 sum to 155, 155 mod
    // 11 is 1, and 11 - 1 = 10 leaves a last digit of 0. Ending in 1, the next row fails.
    QTest::newRow("citizen id") << promptPay("1101700203930") << true;
    QTest::newRow("citizen id, wrong check digit") << promptPay("1101700203931") << false;
    QTest::newRow("check digit 0 from 11") << promptPay("3101501234564") << true;
    QTest::newRow("e-wallet") << promptPay("004999000288505") << true;
    QTest::newRow("letters") << promptPay("08123456AB") << false;
    QTest::newRow("14 digits") << promptPay("11017002039301") << false;
    QTest::newRow("biller") << biller("0105536000313", "01") << true;
    QTest::newRow("biller, wrong check digit") << biller("0105536000314", "01") << false;
    QTest::newRow("biller, suffix of 1") << biller("0105536000313", "1") << false;
    QTest::newRow("biller, no suffix") << biller("0105536000313", "") << false;
    QTest::newRow("biller, suffix letters") << biller("0105536000313", "0A") << false;
    // The suffix must come in its own field: the tax id with the suffix already joined to it is
    // refused.
    QTest::newRow("biller of 15") << biller("010553600031301", "") << false;
}

void TestThaiQr::checks()
{
    QFETCH(Target, target);
    QFETCH(bool, valid);
    // check() returns the complaint as text, so an empty result means valid.
    QCOMPARE(ThaiQr::check(target).isEmpty(), valid);
    QCOMPARE(ThaiQr::digitsOnly("081-234 5678"), QStringLiteral("0812345678"));
}

void TestThaiQr::settingsFile()
{
    QTemporaryDir dir;
    // The path is passed with its closing slash, as a folder prefix.
    const QString appPath = dir.path() + '/';
    QCOMPARE(ThaiQr::load(appPath), Target{}); // no file: off
    QVERIFY(!ThaiQr::load(appPath).isOn());

    QString error;
    const Target bill = biller("0105536000313", "01");
    QVERIFY2(ThaiQr::save(appPath, bill, &error), qPrintable(error));
    QCOMPARE(ThaiQr::load(appPath), bill);
    QVERIFY(ThaiQr::save(appPath, promptPay("0812345678"), &error));
    QCOMPARE(ThaiQr::load(appPath), promptPay("0812345678"));

    // An invalid target is never written; the file keeps what it held.
    QVERIFY(!ThaiQr::save(appPath, promptPay("1101700203931"), &error));
    // An empty id alone would mean off, but a suffix with a line break in it is still refused.
    QVERIFY(!ThaiQr::save(appPath, biller("", "0\n1"), &error));
    QCOMPARE(ThaiQr::load(appPath), promptPay("0812345678"));

    // Off is stored as an empty id.
    QVERIFY(ThaiQr::save(appPath, promptPay(""), &error));
    QVERIFY(!ThaiQr::load(appPath).isOn());

    // A folder that cannot take the file reports it.
    QVERIFY(!ThaiQr::save(dir.filePath("missing/"), bill, &error));
    QVERIFY(error.startsWith(u"บันทึกการตั้งค่า QR ชำระเงินไม่ได้"));
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included here,
// after the class.
KORVANE_TEST_CLASS(TestThaiQr)
#include "test_thaiqr.moc"
