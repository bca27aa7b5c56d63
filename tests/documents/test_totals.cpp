/*
 * Data-driven checks of the money sums for one line and for a whole document, and of the price
 * level a quantity reaches. Qt Test runs each _data function first, then its partner once per row;
 * the partner fetches the columns by name, makes one call and compares the result. Money figures
 * go through near(), and a failure prints the value with 17 digits so that a rounding difference
 * shows. Rows share no state, so they can be added or reordered freely.
 */
#include "TestMain.h"
#include "documents/Totals.h"

#include <QTest>

namespace {
// The tolerance is absolute, so it also works where 0 is expected. It absorbs binary rounding, as
// in 54 x 7% = 3.78, but still tells 6.5420 from 6.54, so a missing rounding to satang fails.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}
} // namespace

// Qt Test pairs the slots by name: renaming one means renaming its _data partner too, or QFETCH
// finds no columns.
class TestTotals final : public QObject {
    Q_OBJECT
private slots:
    void lineAmounts_data();
    void lineAmounts();
    void documentTotals_data();
    void documentTotals();
    void priceLevels_data();
    void priceLevels();
};

// Values must follow the order and exact types of the columns, so amounts are written 1.0 and not
// 1. Here price is the line after its discount. With typeVat "1" the tax lies inside the price and
// total equals price; with "0" it is added on top.
void TestTotals::lineAmounts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typeVat");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("unitPrice");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("total");

    // Included tax is price x rate / (100 + rate): 107 x 7 / 107 = 7, and the total stays 107.
    QTest::newRow("kind 2 included 107") << 2 << "1" << 1.0 << 107.0 << 0.0 << 7.0 << 107.0 << 7.0 << 107.0;
    QTest::newRow("kind 2 on top 100") << 2 << "0" << 1.0 << 100.0 << 0.0 << 7.0 << 100.0 << 7.0 << 107.0;
    // The line discount is a percentage: 3 x 20 = 60, less 10% is 54.
    QTest::newRow("discount 10% of 3 x 20") << 1 << "0" << 3.0 << 20.0 << 10.0 << 0.0 << 54.0 << 0.0 << 54.0;
    QTest::newRow("flat kind ignores rate") << 1 << "0" << 2.0 << 50.0 << 0.0 << 7.0 << 100.0 << 0.0 << 100.0;
    QTest::newRow("kind 3 flat") << 3 << "1" << 4.0 << 25.0 << 0.0 << 7.0 << 100.0 << 0.0 << 100.0;
    // Tax is taken after the discount: 10 x 10 = 100, half off leaves 50, 10% of that is 5, total
    // 55.
    QTest::newRow("kind 4 on top, discount") << 4 << "0" << 10.0 << 10.0 << 50.0 << 10.0 << 50.0 << 5.0 << 55.0;
    QTest::newRow("kind 6 included") << 6 << "1" << 1.0 << 214.0 << 0.0 << 7.0 << 214.0 << 14.0 << 214.0;
    QTest::newRow("kind 8 on top") << 8 << "0" << 1.0 << 200.0 << 0.0 << 7.0 << 200.0 << 14.0 << 214.0;
    QTest::newRow("kind 5 and 7 flat") << 7 << "0" << 1.0 << 200.0 << 0.0 << 7.0 << 200.0 << 0.0 << 200.0;
    QTest::newRow("VAT kind, rate 0") << 2 << "0" << 1.0 << 100.0 << 0.0 << 0.0 << 100.0 << 0.0 << 100.0;
    // A typeVat other than "0" and "1" turns tax off even for a kind that otherwise carries it.
    QTest::newRow("other TYPE_VAT: no tax") << 2 << "2" << 1.0 << 100.0 << 0.0 << 7.0 << 100.0 << 0.0 << 100.0;
    QTest::newRow("zero quantity") << 2 << "0" << 0.0 << 100.0 << 0.0 << 7.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("full discount") << 1 << "0" << 2.0 << 30.0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestTotals::lineAmounts()
{
    QFETCH(int, kind);
    QFETCH(QString, typeVat);
    QFETCH(double, qty);
    QFETCH(double, unitPrice);
    QFETCH(double, discount);
    QFETCH(double, rate);
    QFETCH(double, price);
    QFETCH(double, tax);
    QFETCH(double, total);
    const LineAmounts a = Totals::line(kind, typeVat, qty, unitPrice, discount, rate);
    QVERIFY2(near(a.price, price), qPrintable(QString::number(a.price, 'g', 17)));
    QVERIFY2(near(a.tax, tax), qPrintable(QString::number(a.tax, 'g', 17)));
    QVERIFY2(near(a.total, total), qPrintable(QString::number(a.total, 'g', 17)));
}

// Unlike a line's price, total here is before tax: an included 107 gives total 100 and tax 7. In
// each row payable is total - discount + tax. The header discount is an amount of money, while the
// discount inside a line, its third value, is a percentage.
void TestTotals::documentTotals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typeVat");
    QTest::addColumn<QList<TotalsLine>>("lines");
    QTest::addColumn<double>("headerDiscount");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("payable");

    using L = QList<TotalsLine>;
    QTest::newRow("kind 2 included 107") << 2 << "1" << L{{1, 107, 0, 7}} << 0.0 << 100.0 << 0.0 << 7.0 << 107.0;
    QTest::newRow("kind 2 on top 100") << 2 << "0" << L{{1, 100, 0, 7}} << 0.0 << 100.0 << 0.0 << 7.0 << 107.0;
    QTest::newRow("kind 1 header discount") << 1 << "0" << L{{1, 500, 0, 0}} << 50.0 << 500.0 << 50.0 << 0.0 << 450.0;
    // The header discount of 50 is dropped for this kind, and the discount given back is 0, not
    // 50.
    QTest::newRow("kind 2 ignores header discount")
        << 2 << "0" << L{{1, 100, 0, 7}} << 50.0 << 100.0 << 0.0 << 7.0 << 107.0;
    QTest::newRow("kind 1 ignores tax rate") << 1 << "1" << L{{2, 50, 0, 7}} << 0.0 << 100.0 << 0.0 << 0.0 << 100.0;
    QTest::newRow("kind 3 flat, discount") << 3 << "0" << L{{10, 10, 0, 7}} << 20.0 << 100.0 << 20.0 << 0.0 << 80.0;
    // Each line is taxed at its own rate: 100 at 7% gives 7, 50 at 0% gives 0, 2 x 25 at 10% gives
    // 5, together 12 on 200.
    QTest::newRow("kind 4 mixed rates") << 4 << "0" << L{{1, 100, 0, 7}, {1, 50, 0, 0}, {2, 25, 0, 10}} << 0.0 << 200.0
                                        << 0.0 << 12.0 << 212.0;
    QTest::newRow("kind 6 included, two lines")
        << 6 << "1" << L{{1, 107, 0, 7}, {1, 214, 0, 7}} << 0.0 << 300.0 << 0.0 << 21.0 << 321.0;
    // 3 x 20 less 10% is 54; 7% of 54 is 3.78, payable 57.78.
    QTest::newRow("kind 8 line discount") << 8 << "0" << L{{3, 20, 10, 7}} << 0.0 << 54.0 << 0.0 << 3.78 << 57.78;
    QTest::newRow("kind 5 flat") << 5 << "0" << L{{1, 30, 0, 7}, {1, 70, 0, 7}} << 5.0 << 100.0 << 5.0 << 0.0 << 95.0;
    QTest::newRow("kind 7 line discount") << 7 << "0" << L{{3, 20, 10, 0}} << 0.0 << 54.0 << 0.0 << 0.0 << 54.0;
    // A discount of -10 must not raise the line to 110.
    QTest::newRow("negative line discount counts as none")
        << 1 << "0" << L{{1, 100, -10, 0}} << 0.0 << 100.0 << 0.0 << 0.0 << 100.0;
    QTest::newRow("no lines, flat") << 1 << "0" << L{} << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no lines, flat, discount not applied") << 1 << "0" << L{} << 30.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // The header discount is held to the sum of the lines: 30 against 20 becomes 20, so payable
    // stops at 0 and does not reach -10.
    QTest::newRow("flat, discount above the lines")
        << 1 << "0" << L{{1, 20, 0, 0}} << 30.0 << 20.0 << 20.0 << 0.0 << 0.0;
    QTest::newRow("no lines, VAT") << 2 << "1" << L{} << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("other TYPE_VAT: no tax") << 2 << "x" << L{{1, 100, 0, 7}} << 0.0 << 100.0 << 0.0 << 0.0 << 100.0;
    // The VAT held in 100.00 is 6.5420...: 6.54 at satang, and the total before VAT what is left.
    QTest::newRow("at satang") << 2 << "1" << L{{1, 100, 0, 7}} << 0.0 << 93.46 << 0.0 << 6.54 << 100.0;
}

void TestTotals::documentTotals()
{
    QFETCH(int, kind);
    QFETCH(QString, typeVat);
    QFETCH(QList<TotalsLine>, lines);
    QFETCH(double, headerDiscount);
    QFETCH(double, total);
    QFETCH(double, discount);
    QFETCH(double, tax);
    QFETCH(double, payable);
    const DocumentTotals t = Totals::document(kind, typeVat, lines, headerDiscount);
    QVERIFY2(near(t.total, total), qPrintable(QString::number(t.total, 'g', 17)));
    QVERIFY2(near(t.discount, discount), qPrintable(QString::number(t.discount, 'g', 17)));
    QVERIFY2(near(t.tax, tax), qPrintable(QString::number(t.tax, 'g', 17)));
    QVERIFY2(near(t.payable, payable), qPrintable(QString::number(t.payable, 'g', 17)));
}

// The expected results fit a search from level 5 down to the first threshold not above the
// quantity. For 12 the thresholds 500, 100 and 50 are too high and 10 is reached, so level 2.
void TestTotals::priceLevels_data()
{
    QTest::addColumn<QList<double>>("scales");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price"); // -1: no price

    const QList<double> set{1, 10, 50, 100, 500};
    QTest::newRow("12 -> level 2") << set << 12.0 << 2.0;
    QTest::newRow("1 -> level 1") << set << 1.0 << 1.0;
    QTest::newRow("9.99 -> level 1") << set << 9.99 << 1.0;
    QTest::newRow("10 -> level 2") << set << 10.0 << 2.0;
    QTest::newRow("50 -> level 3") << set << 50.0 << 3.0;
    QTest::newRow("100 -> level 4") << set << 100.0 << 4.0;
    QTest::newRow("500 -> level 5") << set << 500.0 << 5.0;
    QTest::newRow("below SCALE1: none") << set << 0.5 << -1.0;
    // A threshold of 0 is not skipped as unset: any quantity from 0 up reaches it, so level 5 wins
    // even for 1, which also meets level 1.
    const QList<double> zeros45{1, 10, 50, 0, 0};
    QTest::newRow("SCALE4, 5 at 0: level 5 for 12") << zeros45 << 12.0 << 5.0;
    QTest::newRow("SCALE4, 5 at 0: level 5 for 1") << zeros45 << 1.0 << 5.0;
    QTest::newRow("SCALE4, 5 at 0: level 5 for 0") << zeros45 << 0.0 << 5.0;
    const QList<double> all0{0, 0, 0, 0, 0};
    QTest::newRow("all 0: level 5") << all0 << 3.0 << 5.0;
    // -1 lies below even a threshold of 0, so no level is reached and there is no price.
    QTest::newRow("negative quantity under all 0") << all0 << -1.0 << -1.0;
}

void TestTotals::priceLevels()
{
    QFETCH(QList<double>, scales);
    QFETCH(double, qty);
    QFETCH(double, price);
    PriceScales s;
    for (int i = 0; i < 5; ++i)
        s.threshold[size_t(i)] = scales.at(i);
    // Each level's price is its own number, so the level shows in the result.
    const PriceLevels::Prices p{{1, 2, 3, 4, 5}};
    // No price comes back as an empty optional; -1 can stand for it because the prices used are 1
    // to 5.
    const std::optional<double> got = PriceLevels::unitPrice(qty, s, p);
    QCOMPARE(got.value_or(-1.0), price);
}

KORVANE_TEST_CLASS(TestTotals)
#include "test_totals.moc"
