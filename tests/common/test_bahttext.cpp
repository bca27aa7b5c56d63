#include "TestMain.h"
#include "common/BahtText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestBahtText final : public QObject {
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void refused_data();
    void refused();
    void refusedDoubles();
};

void TestBahtText::words_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    // Worked examples.
    QTest::newRow("1250.50") << "1250.50" << u" หนึ่งพัน สองร้อยห้าสิบบาท ห้าสิบสตางค์ "_s;
    QTest::newRow("21.00") << "21.00" << u" ยี่สิบเอ็ดบาทถ้วน"_s;
    QTest::newRow("1000000.00") << "1000000.00" << u"หนึ่งล้าน บาทถ้วน"_s;
    QTest::newRow("101.07") << "101.07" << u" หนึ่งร้อยหนึ่งบาท เจ็ดสตางค์ "_s;
    QTest::newRow("0.00") << "0.00" << u"ศูนย์บาทถ้วน"_s;
    QTest::newRow("100001.00") << "100001.00" << u" หนึ่งแสน หนึ่งบาทถ้วน"_s;
    QTest::newRow("10000000.00") << "10000000.00" << u"สิบล้าน บาทถ้วน"_s;
    QTest::newRow("21000000.00") << "21000000.00" << u"ยี่สิบเอ็ดล้าน บาทถ้วน"_s;
    QTest::newRow("0.50") << "0.50" << u" บาท ห้าสิบสตางค์ "_s;
    QTest::newRow("1000500.00") << "1000500.00" << u"หนึ่งล้าน ห้าร้อยบาทถ้วน"_s;
    // Units group: hundreds present or not, last two digits below ten, ten, eleven, teens, twenties, tens.
    QTest::newRow("1") << "1" << u" หนึ่งบาทถ้วน"_s;
    QTest::newRow("10") << "10" << u" สิบบาทถ้วน"_s;
    QTest::newRow("11") << "11" << u" สิบเอ็ดบาทถ้วน"_s;
    QTest::newRow("15") << "15" << u" สิบห้าบาทถ้วน"_s;
    QTest::newRow("20") << "20" << u" ยี่สิบบาทถ้วน"_s;
    QTest::newRow("22") << "22" << u" ยี่สิบสองบาทถ้วน"_s;
    QTest::newRow("30") << "30" << u" สามสิบบาทถ้วน"_s;
    QTest::newRow("91") << "91" << u" เก้าสิบเอ็ดบาทถ้วน"_s;
    QTest::newRow("99") << "99" << u" เก้าสิบเก้าบาทถ้วน"_s;
    QTest::newRow("100") << "100" << u" หนึ่งร้อยบาทถ้วน"_s;
    QTest::newRow("111") << "111" << u" หนึ่งร้อยสิบเอ็ดบาทถ้วน"_s;
    QTest::newRow("205") << "205" << u" สองร้อยห้าบาทถ้วน"_s;
    QTest::newRow("999") << "999" << u" เก้าร้อยเก้าสิบเก้าบาทถ้วน"_s;
    // Thousands group: each of its three digits alone and together; 1 and 2 keep their plain words.
    QTest::newRow("1000") << "1000" << u" หนึ่งพัน บาทถ้วน"_s;
    QTest::newRow("21000") << "21000" << u" สองหมื่นหนึ่งพัน บาทถ้วน"_s;
    QTest::newRow("11011") << "11011" << u" หนึ่งหมื่นหนึ่งพัน สิบเอ็ดบาทถ้วน"_s;
    QTest::newRow("101000") << "101000" << u" หนึ่งแสนหนึ่งพัน บาทถ้วน"_s;
    QTest::newRow("200000") << "200000" << u" สองแสน บาทถ้วน"_s;
    QTest::newRow("310001") << "310001" << u" สามแสนหนึ่งหมื่น หนึ่งบาทถ้วน"_s;
    QTest::newRow("999999") << "999999" << u" เก้าแสนเก้าหมื่นเก้าพัน เก้าร้อยเก้าสิบเก้าบาทถ้วน"_s;
    // Millions group reads like the units group.
    QTest::newRow("101000000") << "101000000.00" << u"หนึ่งร้อยหนึ่งล้าน บาทถ้วน"_s;
    QTest::newRow("121001001") << "121001001.00" << u"หนึ่งร้อยยี่สิบเอ็ดล้าน หนึ่งพัน หนึ่งบาทถ้วน"_s;
    QTest::newRow("max") << "999999999.99" << u"เก้าร้อยเก้าสิบเก้าล้าน เก้าแสนเก้าหมื่นเก้าพัน เก้าร้อยเก้าสิบเก้าบาท เก้าสิบเก้าสตางค์ "_s;
    // Satang words and rounding half away from zero on the decimal digits.
    QTest::newRow("0.01") << "0.01" << u" บาท หนึ่งสตางค์ "_s;
    QTest::newRow("0.11") << "0.11" << u" บาท สิบเอ็ดสตางค์ "_s;
    QTest::newRow("0.21") << "0.21" << u" บาท ยี่สิบเอ็ดสตางค์ "_s;
    QTest::newRow("0.004") << "0.004" << u"ศูนย์บาทถ้วน"_s;
    QTest::newRow("0.005") << "0.005" << u" บาท หนึ่งสตางค์ "_s;
    QTest::newRow("0.994") << "0.994" << u" บาท เก้าสิบเก้าสตางค์ "_s;
    QTest::newRow("0.995") << "0.995" << u" หนึ่งบาทถ้วน"_s;
    QTest::newRow("1.005") << "1.005" << u" หนึ่งบาท หนึ่งสตางค์ "_s;
    QTest::newRow("999999.995") << "999999.995" << u"หนึ่งล้าน บาทถ้วน"_s;
    QTest::newRow("999999999.994") << "999999999.994"
                                   << u"เก้าร้อยเก้าสิบเก้าล้าน เก้าแสนเก้าหมื่นเก้าพัน เก้าร้อยเก้าสิบเก้าบาท เก้าสิบเก้าสตางค์ "_s;
    // Negative amounts read as zero; blanks around the number are ignored.
    QTest::newRow("negative") << "-5.00" << u"ศูนย์บาทถ้วน"_s;
    QTest::newRow("blanks") << " 21.00 " << u" ยี่สิบเอ็ดบาทถ้วน"_s;
}

// Both overloads: the text as the callers pass it, and the number it stands for.
void TestBahtText::words()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QString error = QStringLiteral("stale");
    QCOMPARE(BahtText(amount, &error), expected);
    QVERIFY(error.isEmpty());
    QCOMPARE(BahtText(amount.trimmed().toDouble(), &error), expected);
    QVERIFY(error.isEmpty());
}

void TestBahtText::refused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("error");
    QTest::newRow("1e9") << "1000000000.00" << kBahtTextTooLarge;
    QTest::newRow("rounds up to 1e9") << "999999999.995" << kBahtTextTooLarge;
    QTest::newRow("exponent") << "1e12" << kBahtTextTooLarge;
    QTest::newRow("empty") << "" << kBahtTextNotNumber;
    QTest::newRow("letters") << "abc" << kBahtTextNotNumber;
    QTest::newRow("grouped") << "1,250.50" << kBahtTextNotNumber;
    QTest::newRow("two points") << "1.2.3" << kBahtTextNotNumber;
    QTest::newRow("trailing text") << "12baht" << kBahtTextNotNumber;
    QTest::newRow("nan") << "nan" << kBahtTextNotNumber;
    QTest::newRow("inf") << "inf" << kBahtTextNotNumber;
    QTest::newRow("huge exponent") << "1e999" << kBahtTextNotNumber;
}

void TestBahtText::refused()
{
    QFETCH(QString, amount);
    QFETCH(QString, error);
    QString got;
    QCOMPARE(BahtText(amount, &got), QString());
    QCOMPARE(got, error);
}

void TestBahtText::refusedDoubles()
{
    QString error;
    QCOMPARE(BahtText(1e9, &error), QString());
    QCOMPARE(error, kBahtTextTooLarge);
    QCOMPARE(BahtText(std::numeric_limits<double>::quiet_NaN(), &error), QString());
    QCOMPARE(error, kBahtTextNotNumber);
    QCOMPARE(BahtText(std::numeric_limits<double>::infinity(), &error), QString());
    QCOMPARE(error, kBahtTextNotNumber);
    QCOMPARE(BahtText(-1e300), u"ศูนย์บาทถ้วน"_s);
}

KORVANE_TEST_CLASS(TestBahtText)
#include "test_bahttext.moc"
