/*
 * Checks how numbers are turned into text by a mask, rounded to decimals and read back from text.
 * The tables share one rule: a half rounds away from zero as the decimal figure reads, even where
 * the double lies a little below it. A separate loop ties the two sides together, so that a figure
 * rounded for storing prints the same as the unrounded one. Text that is not a finite plain number
 * is refused when parsed.
 */
#include "TestMain.h"
#include "common/NumberFormat.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class TestNumberFormat final : public QObject {
    Q_OBJECT
private slots:
    void masks_data();
    void masks();
    void fromText_data();
    void fromText();
    void notFinite();
    void roundMoney_data();
    void roundMoney();
    void roundMoneyAgreesWithThePrintedFigure();
    void roundDecimal();
    void parse_data();
    void parse();
};

void TestNumberFormat::masks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // The named masks are fetched from the library, so these rows test the masks in use; the rows
    // further down spell out masks of their own.
    const QString money = maskText(NumberMask::Money);
    const QString grid = maskText(NumberMask::GridMoney);
    const QString count = maskText(NumberMask::Count);
    const QString plain = maskText(NumberMask::Plain);
    QTest::newRow("money grouping") << 1234567.891 << money << "1,234,567.89";
    QTest::newRow("money zero") << 0.0 << money << "0.00";
    QTest::newRow("money below one") << 0.5 << money << "0.50";
    QTest::newRow("money 0.005") << 0.005 << money << "0.01";
    // The double nearest to 1.005 is slightly less than 1.005, so rounding its binary value would
    // give 1.00.
    QTest::newRow("money 1.005") << 1.005 << money << "1.01";
    QTest::newRow("money 2.675") << 2.675 << money << "2.68";
    QTest::newRow("money 12.50 x 18.33") << 12.5 * 18.33 << money << "229.13";
    // 3 x 1.005 is 3.015 in decimal, a half, so 3.02 is expected whatever the product's last
    // binary digits are.
    QTest::newRow("money 3 x 1.005") << 3 * 1.005 << money << "3.02";
    QTest::newRow("money sum remainder") << 0.1 + 0.2 << money << "0.30";
    // The carry runs through every digit and adds one, so the grouping comma has to be placed
    // after rounding.
    QTest::newRow("money carry") << 999.995 << money << "1,000.00";
    QTest::newRow("money negative") << -1234.5 << money << "-1,234.50";
    QTest::newRow("money negative half") << -1.005 << money << "-1.01";
    // The sign goes when nothing but zeros is left; "-0.00" must not appear.
    QTest::newRow("money negative to zero") << -0.004 << money << "0.00";
    QTest::newRow("money wider than mask") << 12345678901.5 << money << "12,345,678,901.50";
    QTest::newRow("money tiny") << 1e-7 << money << "0.00";
    QTest::newRow("grid") << 1000000.0 << grid << "1,000,000.00";
    QTest::newRow("grid hundred") << 100.0 << grid << "100.00";
    QTest::newRow("count") << 1234.0 << count << "1,234";
    // A half goes up to 3, not to the even neighbour 2.
    QTest::newRow("count half up") << 2.5 << count << "3";
    QTest::newRow("count negative") << -1234.4 << count << "-1,234";
    QTest::newRow("count zero") << 0.0 << count << "0";
    // Beyond the range of a 64-bit integer, so the digits cannot be produced by way of one.
    QTest::newRow("count huge") << 1.5e20 << count << "150,000,000,000,000,000,000";
    QTest::newRow("plain") << 1250.5 << plain << "1250.50";
    QTest::newRow("plain million") << 1234567.0 << plain << "1234567.00";
    QTest::newRow("plain negative") << -3.0 << plain << "-3.00";
    // Each 0 in the mask is a digit that must be shown: 1250 is filled up to nine places,
    // 000001250.
    QTest::newRow("nine digits") << 1250.5 << "000000000.00"
                                 << "000001250.50";
    // A # shows a digit only when there is one, so 1.5 gets no trailing zeros, while 1.23456 in
    // the next row is still rounded at the third place.
    QTest::newRow("optional decimals") << 1.5 << "0.###"
                                       << "1.5";
    QTest::newRow("optional decimals rounded") << 1.23456 << "0.###"
                                               << "1.235";
    // With # before the point even the leading zero is left out, and the unused second decimal
    // goes too.
    QTest::newRow("no integer digit") << 0.5 << "#.##"
                                      << ".5";
}

void TestNumberFormat::masks()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(FormatMask(value, mask), expected);
}

void TestNumberFormat::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // with the money mask; empty when not a number
    QTest::newRow("exact half") << "1250.505"
                                << "1,250.51";
    // A hair under 0.005, too close for a double to be relied on. The digits of the text itself
    // must decide, and they round down.
    QTest::newRow("many decimals") << "0.0049999999999999999"
                                   << "0.00";
    QTest::newRow("exponent") << "1.5e3"
                              << "1,500.00";
    // -5e-3 is -0.005, a half, and goes away from zero to -0.01.
    QTest::newRow("negative exponent") << "-5e-3"
                                       << "-0.01";
    QTest::newRow("plus sign") << "+7"
                               << "7.00";
    QTest::newRow("leading point") << ".5"
                                   << "0.50";
    QTest::newRow("leading zeros") << "00012.5"
                                   << "12.50";
    // The exponent is far outside the range of a double, but zero stays zero, so this is a number
    // and not an overflow.
    QTest::newRow("zero, huge exponent") << "0e5000"
                                         << "0.00";
    // The digits 125 end 5003 places behind the point and the exponent moves them back 5001,
    // leaving 125 / 100 = 1.25. Neither the length nor the exponent alone may lead to a refusal.
    QTest::newRow("many leading zeros, huge exponent") << u"0."_s + QString(5000, u'0') + u"125e5001"_s << "1.25";
    QTest::newRow("letters") << "12a"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestNumberFormat::fromText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    bool ok = false;
    QCOMPARE(FormatMask(text, maskText(NumberMask::Money), &ok), expected);
    // Refused text gives an empty result and ok false together, so the expected column serves for
    // both checks.
    QCOMPARE(ok, !expected.isEmpty());
}

void TestNumberFormat::notFinite()
{
    QCOMPARE(FormatNumber(std::numeric_limits<double>::quiet_NaN(), NumberMask::Money), QString());
    QCOMPARE(FormatNumber(-std::numeric_limits<double>::infinity(), NumberMask::Count), QString());
}

void TestNumberFormat::roundMoney_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Products whose decimal value ends in 5 while the double falls just below it.
    QTest::newRow("12.50 x 18.33") << 12.5 * 18.33 << 229.13;
    QTest::newRow("3 x 1.005") << 3 * 1.005 << 3.02;
    // 10 % of 1.65 is 0.165, which leaves 1.485, a half that must give 1.49.
    QTest::newRow("10 % off 1.65") << 1.65 - 10.0 / 100.0 * 1.65 << 1.49;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("0.125 x 3") << 0.125 * 3 << 0.38;
    QTest::newRow("VAT of 0.38") << 0.38 * 7 / 100.0 << 0.03;
    QTest::newRow("a third") << 100.0 / 3 << 33.33;
    QTest::newRow("two thirds") << 200.0 / 3 << 66.67;
    // The counterpart to the rows above: a value truly below the half must not be lifted by
    // whatever makes up for binary error.
    QTest::newRow("below the half") << 2.6749 << 2.67;
    QTest::newRow("negative half") << -(12.5 * 18.33) << -229.13;
    QTest::newRow("negative to zero") << -0.004 << 0.0;
    QTest::newRow("sum remainder") << 0.1 + 0.2 << 0.3;
    QTest::newRow("carry") << 999.995 << 1000.0;
    QTest::newRow("whole") << 1000.0 << 1000.0;
    QTest::newRow("large") << 12345678.905 << 12345678.91;
    QTest::newRow("tiny") << 1e-9 << 0.0;
}

void TestNumberFormat::roundMoney()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    const double got = RoundMoney(value);
    QCOMPARE(got, expected);
    // QCOMPARE takes -0 and 0 as equal, so the sign bit needs a check of its own.
    QVERIFY(!std::signbit(got) || got != 0); // never -0
    QCOMPARE(RoundMoney(got), got);          // a rounded figure stays as it is
}

void TestNumberFormat::roundMoneyAgreesWithThePrintedFigure()
{
    // Whatever the figure, the stored (rounded) one prints as the unrounded one does, and its shortest
    // text has at most two decimals.
    for (int i = 1; i <= 20000; ++i) {
        // Products of prices and quantities, and halves of a satang (k x 0.005, most of them just off the
        // half in binary), both signs.
        for (const double v :
             {i * 0.0013 + (i % 7) * 18.33 * (i % 13) * 0.5, i * 0.005, -(i * 0.005), (i % 97) * 0.25 * (i * 0.01)}) {
            // For i = 3 the second value is 0.015: r is 0.02, and both r and the unrounded value
            // must print as 0.02.
            const double r = RoundMoney(v);
            QCOMPARE(FormatNumber(r, NumberMask::Plain), FormatNumber(v, NumberMask::Plain));
            // Writing r with two decimals and reading it back must return r, so no remainder is
            // carried into later sums.
            QCOMPARE(QString::number(r, 'f', 2).toDouble(), r);
        }
    }
}

void TestNumberFormat::roundDecimal()
{
    QCOMPARE(RoundDecimal(2.5, 0), 3.0);
    QCOMPARE(RoundDecimal(-2.5, 0), -3.0);
    QCOMPARE(RoundDecimal(1.23456, 3), 1.235);
    QCOMPARE(RoundDecimal(1.5, -1), 2.0); // fewer than no decimals is none
    // Rounding hands NaN and infinity through, unlike FormatNumber, which gives an empty text for
    // them.
    QVERIFY(std::isnan(RoundMoney(std::numeric_limits<double>::quiet_NaN())));
    QCOMPARE(RoundMoney(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

void TestNumberFormat::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12.5" << true << 12.5;
    QTest::newRow("blanks") << " 12.5 " << true << 12.5;
    QTest::newRow("negative") << "-0.5" << true << -0.5;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // Commas are refused, so text made with a grouping mask cannot be parsed back as it stands.
    QTest::newRow("grouped") << "1,000" << false << 0.0;
    QTest::newRow("two points") << "12.5.3" << false << 0.0;
    QTest::newRow("inner blank") << "12 5" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    // It has the form of a number but exceeds the range of a double; it is refused instead of
    // becoming infinity.
    QTest::newRow("overflow") << "1e999" << false << 0.0;
    QTest::newRow("digits only") << "40" << true << 40.0;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    QTest::newRow("fifteen digits") << "999999999999999" << true << 999999999999999.0;
    // Still below 2^53, so the double holds all sixteen digits exactly.
    QTest::newRow("sixteen digits") << "1234567890123456" << true << 1234567890123456.0;
    // The parser does not convert Thai digits; a number field does that while the text is being
    // entered.
    QTest::newRow("thai digits") << "๔๐" << false << 0.0;
}

void TestNumberFormat::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // A refusal is an empty optional, so the 0.0 in the refused rows is only a filler and is not
    // compared.
    const std::optional<double> got = ParseNumber(text);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

KORVANE_TEST_CLASS(TestNumberFormat)
#include "test_numberformat.moc"
