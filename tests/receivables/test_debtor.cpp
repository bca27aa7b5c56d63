/*
 * Checks how the debtor table is filled, edited and shown: a year for the whole register or for
 * one house, deletion, month edits, and the figures derived for the list, the detail and the
 * billing note. Tests that touch data work on their own temporary database, call DebtorTable or
 * DebtorView, and read the rows back with SQL. A month owed is stored as minus land times rate,
 * settled to two decimals. A year is generated for the whole register once; its rows must be
 * deleted before it can be generated again.
 */
#include "../documents/Fixture.h"
#include "EngineTest.h"
#include "TestData.h"
#include "TestMain.h"
#include "receivables/DebtorTable.h"
#include "receivables/DebtorView.h"

#include "data/Connection.h"

#include <QSqlQuery>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

namespace {
// Every row of a year as "house: land rate flags amounts".
QStringList rowsOf(QSqlDatabase& db, const QString& year)
{
    QStringList out;
    QSqlQuery q(db);
    // House numbers sort as text, so the expected lists run "10/1", "12", "3". The year must match
    // exactly, blanks included.
    q.prepare("SELECT * FROM pay WHERE period = :y ORDER BY house_no");
    q.bindValue(":y", year);
    q.exec();
    while (q.next()) {
        QString flags;
        QStringList amounts;
        for (int k = 1; k <= 12; ++k) {
            flags += q.value(QStringLiteral("m%1_pay").arg(k)).toString();
            amounts << QString::number(q.value(QStringLiteral("m%1_price").arg(k)).toDouble());
        }
        // Equal amounts collapse to one, so a uniform year prints a single figure such as "-1000",
        // while an odd month shows up as an extra one. The twelve flags are kept in full.
        amounts.removeDuplicates();
        out << QStringLiteral("%1: %2 %3 %4 %5")
                   .arg(q.value("house_no").toString(), QString::number(q.value("land").toDouble()),
                        QString::number(q.value("per_unit").toDouble()), flags, amounts.join(','));
    }
    return out;
}

// At a rate of 20 the three houses cover a whole amount (50 gives 1000), no land (0 gives 0) and a
// fraction (12.5 gives 250).
struct Register {
    TestDataFolder f;
    Register()
    {
        Fixture::feeRate(f.db(), 20);
        Fixture::house(f.db(), "12", 50);
        Fixture::house(f.db(), "10/1", 0);
        Fixture::house(f.db(), "3", 12.5);
    }
    int count(const QString& year)
    {
        return Fixture::value(f.db(), QStringLiteral("SELECT count(*) FROM pay WHERE period = '%1'").arg(year)).toInt();
    }
};
} // namespace

class TestDebtorTable final : public QObject {
    Q_OBJECT
private slots:
    void estateWideYear();
    void secondRunWritesNothing();
    void yearMadeMeanwhileElsewhereIsCheckedUnderTheLock();
    void withoutFeeServiceAmountsAreZero();
    void deleteAndRegenerateOpensPaidMonths();
    void failureMidRunLeavesYearEmpty();
    void years_data();
    void years();
    void oneHouse();
    void oneHouseNotInRegister();
    void oneHouseExactTextMatch();
    void editMonthsKeepsFlags();
    void figuresInShortestForm();
    void amountsAtSatang();
    void unroundedRowReadsAsShown();
};

void TestDebtorTable::estateWideYear()
{
    Register r;
    QList<QPair<int, int>> progress;
    const DebtorTable::Result res = DebtorTable::generateYear(r.f.db(), "2567", [&](int done, int total) {
        progress.append({done, total});
    });
    QCOMPARE(res.status, DebtorTable::Status::Done);
    QCOMPARE(res.rows, 3);
    QCOMPARE(rowsOf(r.f.db(), "2567"), (QStringList{"10/1: 0 20 000000000000 0", "12: 50 20 000000000000 -1000",
                                                    "3: 12.5 20 000000000000 -250"}));
    // Guards the first() and last() calls below, which need a non-empty list. Progress starts at 0
    // of 3, before a house is done, and ends at 3 of 3.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.first(), (QPair<int, int>{0, 3}));
    QCOMPARE(progress.last(), (QPair<int, int>{3, 3}));
    // A zero month is stored as 0, not -0.
    QCOMPARE(Fixture::value(r.f.db(), "SELECT m1_price FROM pay WHERE house_no = '10/1'").toString(),
             QStringLiteral("0"));
}

void TestDebtorTable::secondRunWritesNothing()
{
    Register r;
    QCOMPARE(DebtorTable::generateYear(r.f.db(), "2567").status, DebtorTable::Status::Done);
    // A house added between the runs shows that a second run does not top up the year: 2567 keeps
    // its 3 rows, while the new year 2568 gets all 4.
    Fixture::house(r.f.db(), "99", 10);
    QCOMPARE(DebtorTable::generateYear(r.f.db(), "2567").status, DebtorTable::Status::YearExists);
    QCOMPARE(r.count("2567"), 3);
    QCOMPARE(DebtorTable::generateYear(r.f.db(), "2568").rows, 4);
}

void TestDebtorTable::yearMadeMeanwhileElsewhereIsCheckedUnderTheLock()
{
    Register r;
    // Another office is generating the year: its row is written but not committed when this run looks
    // first, and committed while this run waits for the write lock.
    std::promise<void> written;
    // The thread opens its own connection, because a Qt database connection may only be used in
    // the thread that created it.
    std::thread other([&r, &written] {
        Connection c(r.f.databaseFile());
        QSqlQuery q(c.db());
        const bool ok = beginWrite(c.db()) &&
                        q.exec("INSERT INTO pay (house_no, period, land, per_unit) VALUES ('77/7', '2567', 1, 1)");
        // Signalled even when the insert failed, otherwise the main thread would wait for ever.
        written.set_value();
        // Keeps the transaction open long enough for generateYear to take its first look and reach
        // the wait for the lock. Committing at once could let that first look see the row, and the
        // second check would go untested.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (ok)
            q.exec("COMMIT");
    });
    written.get_future().wait();
    QCOMPARE(r.count("2567"), 0); // not visible yet: the first look finds the year free
    // The year looks free before the lock and is taken after it, so the check has to be repeated
    // once the lock is held. Without that, three rows would join the other office's one, and the
    // count below would be 4.
    const DebtorTable::Result res = DebtorTable::generateYear(r.f.db(), "2567");
    other.join();
    QCOMPARE(res.status, DebtorTable::Status::YearExists);
    QCOMPARE(res.rows, 0);
    QCOMPARE(rowsOf(r.f.db(), "2567").size(), 1);
}

void TestDebtorTable::withoutFeeServiceAmountsAreZero()
{
    Register r;
    // The rate comes from this service row. Without it the rate is 0 and the year is still
    // generated, with the land figures kept.
    r.f.exec("DELETE FROM product WHERE pro_no = '01'");
    QCOMPARE(DebtorTable::generateYear(r.f.db(), "2567").status, DebtorTable::Status::Done);
    QCOMPARE(rowsOf(r.f.db(), "2567"),
             (QStringList{"10/1: 0 0 000000000000 0", "12: 50 0 000000000000 0", "3: 12.5 0 000000000000 0"}));
}

void TestDebtorTable::deleteAndRegenerateOpensPaidMonths()
{
    Register r;
    QVERIFY(DebtorTable::generateYear(r.f.db(), "2567").status == DebtorTable::Status::Done);
    QVERIFY(DebtorTable::generateYear(r.f.db(), "2566").status == DebtorTable::Status::Done);
    r.f.exec("UPDATE pay SET m3_pay = 1, m3_price = 1000 WHERE house_no = '12' AND period = '2567'");
    int rows = 0;
    QString error;
    // The year is trimmed before matching, so " 2567 " deletes the three rows of "2567" and leaves
    // 2566 alone.
    QVERIFY(DebtorTable::deleteYear(r.f.db(), " 2567 ", &rows, &error));
    QCOMPARE(rows, 3);
    QCOMPARE(r.count("2567"), 0);
    QCOMPARE(r.count("2566"), 3);
    QCOMPARE(DebtorTable::generateYear(r.f.db(), "2567").rows, 3);
    // Regenerating does not bring the payment back: March was flag 1 with 1000 and is now flag 0
    // with -1000.
    QCOMPARE(Fixture::month(r.f.db(), "12", "2567", 3), (QPair<int, double>{0, -1000}));
    QVERIFY(DebtorTable::deleteRow(r.f.db(), "12", "2566", &error));
    QCOMPARE(r.count("2566"), 2);
    QVERIFY(!DebtorTable::row(r.f.db(), "12", "2566"));
}

void TestDebtorTable::failureMidRunLeavesYearEmpty()
{
    Register r;
    QVERIFY(failWrites(r.f.db(), "refuse", "INSERT", "pay", "disk full", "NEW.house_no = '3'"));
    const DebtorTable::Result res = DebtorTable::generateYear(r.f.db(), "2567");
    QCOMPARE(res.status, DebtorTable::Status::Failed);
    QVERIFY(res.error.contains("disk full"));
    // "10/1" and "12" were inserted before "3" failed: none of them stays.
    QCOMPARE(r.count("2567"), 0);
    // With the forced failure removed, the same year generates in full. A row left over from the
    // failed run would have given YearExists instead.
    QVERIFY(dropFailure(r.f.db(), "refuse", "pay"));
    QCOMPARE(DebtorTable::generateYear(r.f.db(), "2567").rows, 3);
}

void TestDebtorTable::years_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("2567") << "2567" << true;
    QTest::newRow("blanks") << " 2567 " << true;
    QTest::newRow("letters") << "25x7" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("short") << "256" << false;
    // Four characters long and readable as a number, so neither a length check nor a plain integer
    // conversion would reject it; the year needs four digits.
    QTest::newRow("sign") << "+567" << false;
}

void TestDebtorTable::years()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    Register r;
    const DebtorTable::Result res = DebtorTable::generateYear(r.f.db(), typed);
    QCOMPARE(res.status, valid ? DebtorTable::Status::Done : DebtorTable::Status::BadYear);
    // Counts the whole table without a year filter, so a row written under a badly typed year
    // would be noticed too.
    QCOMPARE(Fixture::value(r.f.db(), "SELECT count(*) FROM pay").toInt(), valid ? 3 : 0);
    if (valid)
        QCOMPARE(r.count("2567"), 3);
    // After a valid year house 12 already has its row, so the single-house call reports it as
    // existing. A bad year is refused here as well.
    QCOMPARE(DebtorTable::generateHouse(r.f.db(), "12", typed).status,
             valid ? DebtorTable::Status::ExistsTrimmed : DebtorTable::Status::BadYear);
}

void TestDebtorTable::oneHouse()
{
    Register r;
    const DebtorTable::Result res = DebtorTable::generateHouse(r.f.db(), " 3 ", "2567");
    QCOMPARE(res.status, DebtorTable::Status::Done);
    // The message shows the fee as a positive figure, 12.5 x 20 = 250, while the row stores it as
    // -250.
    QCOMPARE(DebtorTable::figuresMessage(res), QStringLiteral(" per : 20 cust : 12.5 total  250"));
    QCOMPARE(rowsOf(r.f.db(), "2567"), QStringList{"3: 12.5 20 000000000000 -250"});
    const DebtorTable::Result again = DebtorTable::generateHouse(r.f.db(), "3", "2567");
    QCOMPARE(again.status, DebtorTable::Status::ExistsTrimmed);
    // The fee is worked out even when the row already exists, so the figures can still be shown.
    QCOMPARE(again.fee, 250.0);
    QCOMPARE(r.count("2567"), 1);
    // A house stored with a blank (an older register), chosen from the list as it is stored.
    Fixture::house(r.f.db(), "7 ", 10);
    // Trimming the number to "7" would miss this house, so the text as stored has to match too.
    // The new row keeps the blank, and 10 x 20 gives 200.
    const DebtorTable::Result old = DebtorTable::generateHouse(r.f.db(), "7 ", "2567");
    QCOMPARE(old.status, DebtorTable::Status::Done);
    QCOMPARE(old.fee, 200.0);
    QCOMPARE(Fixture::value(r.f.db(), "SELECT count(*) FROM pay WHERE house_no = '7 '").toInt(), 1);
}

void TestDebtorTable::oneHouseNotInRegister()
{
    Register r;
    const DebtorTable::Result res = DebtorTable::generateHouse(r.f.db(), "77/7", "2567");
    QCOMPARE(res.status, DebtorTable::Status::NotResident);
    // The rate is still reported for an unknown house; its land counts as 0, and no row is
    // written.
    QCOMPARE(DebtorTable::figuresMessage(res), QStringLiteral(" per : 20 cust : 0 total  0"));
    QCOMPARE(Fixture::value(r.f.db(), "SELECT count(*) FROM pay").toInt(), 0);
}

void TestDebtorTable::oneHouseExactTextMatch()
{
    Register r;
    // A row written long ago with a blank after the year.
    Fixture::payRow(r.f.db(), "12", "2567 ", 50, 20);
    // The typed year equals the stored text, blank included, so the match is exact. Typed without
    // the blank, "2567" does not match that row, and a separate one is generated.
    QCOMPARE(DebtorTable::generateHouse(r.f.db(), "12", "2567 ").status, DebtorTable::Status::ExistsExact);
    QCOMPARE(Fixture::value(r.f.db(), "SELECT count(*) FROM pay").toInt(), 1);
    QCOMPARE(DebtorTable::generateHouse(r.f.db(), "12", "2567").status, DebtorTable::Status::Done);
}

void TestDebtorTable::editMonthsKeepsFlags()
{
    Register r;
    QVERIFY(DebtorTable::generateYear(r.f.db(), "2567").status == DebtorTable::Status::Done);
    std::array<double, 12> a{};
    a.fill(-1000);
    // A positive amount alone does not mark the month as paid: the edit changes prices only, and
    // the flag checked below stays 0.
    a[2] = 1000;
    a[11] = -1200.5;
    QString error;
    QVERIFY(DebtorTable::updateMonths(r.f.db(), "12", "2567", a, &error));
    const DebtorTable::Row row = *DebtorTable::row(r.f.db(), "12", "2567");
    QCOMPARE(row.price[2], 1000.0);
    QCOMPARE(row.price[11], -1200.5);
    QCOMPARE(row.pay[2], 0);
    // A row deleted meanwhile is reported, not silently passed.
    QVERIFY(!DebtorTable::updateMonths(r.f.db(), "nobody", "2567", a, &error));
}

void TestDebtorTable::figuresInShortestForm()
{
    DebtorTable::Result r;
    r.rate = 25;
    r.land = 12.5;
    r.fee = 312.5;
    QCOMPARE(DebtorTable::figuresMessage(r), QStringLiteral(" per : 25 cust : 12.5 total  312.5"));
    // As doubles this is 0.30000000000000004 and the fee 30.000000000000004; the message must show
    // 0.3 and 30.
    r.rate = 0.1 + 0.2;
    r.land = 100;
    r.fee = r.rate * 100;
    QCOMPARE(DebtorTable::figuresMessage(r), QStringLiteral(" per : 0.3 cust : 100 total  30"));
    QCOMPARE(DebtorTable::yearChoices(2567).first(), QStringLiteral("2555"));
    QCOMPARE(DebtorTable::yearChoices(2567).last(), QStringLiteral("2570"));
    // The list ends at 2570 for 2567 but moves on with later years, here to one year past 2575.
    QCOMPARE(DebtorTable::yearChoices(2575).last(), QStringLiteral("2576"));
}

void TestDebtorTable::amountsAtSatang()
{
    // 12.5 square wah at 18.33 is 229.125 a month, computed as 229.12499999999997.
    TestDataFolder f;
    Fixture::feeRate(f.db(), 18.33);
    Fixture::house(f.db(), "3", 12.5);
    Fixture::house(f.db(), "4", 12.5);
    QCOMPARE(DebtorTable::generateYear(f.db(), "2567").status, DebtorTable::Status::Done);
    // rowsOf prints six significant digits, so an unrounded month would read -229.125. Rounding
    // the raw double plainly would give 229.12; the expected 229.13 needs the half satang to
    // survive the floating-point error.
    QCOMPARE(rowsOf(f.db(), "2567"),
             (QStringList{"3: 12.5 18.33 000000000000 -229.13", "4: 12.5 18.33 000000000000 -229.13"}));
    const DebtorTable::Result one = DebtorTable::generateHouse(f.db(), "3", "2568");
    QCOMPARE(one.status, DebtorTable::Status::Done);
    QCOMPARE(DebtorTable::figuresMessage(one), QStringLiteral(" per : 18.33 cust : 12.5 total  229.13"));
    QCOMPARE(rowsOf(f.db(), "2568"), QStringList{"3: 12.5 18.33 000000000000 -229.13"});
    std::array<double, 12> typed{};
    typed.fill(-229.13);
    typed[2] = 100.005; // as a double just below 100.005
    QString error;
    QVERIFY2(DebtorTable::updateMonths(f.db(), "3", "2567", typed, &error), qPrintable(error));
    // Typed amounts go through the same rounding as generated ones, so 100.005 is stored as
    // 100.01.
    QCOMPARE(Fixture::month(f.db(), "3", "2567", 3).second, 100.01);
}

void TestDebtorTable::unroundedRowReadsAsShown()
{
    // A row written before months were stored at satang: every month -229.12499999999997. The list, the
    // detail and the billing note show -229.13 a month and sums of those figures.
    TestDataFolder f;
    Fixture::house(f.db(), "3", 12.5);
    Fixture::payRow(f.db(), "3", "2567", 12.5, 18.33);
    // Confirms the starting point: the fixture stores the raw product, so the rounding seen below
    // happens on reading.
    QCOMPARE(Fixture::month(f.db(), "3", "2567", 1).second, -(12.5 * 18.33));

    DebtorView::Filter filter;
    QSqlQuery q(f.db());
    QVERIFY(DebtorView::prepare(q, filter));
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value("m1_price").toDouble(), -229.13);
    // Months are rounded before they are added: 12 x 229.13 = 2749.56. Adding the raw values first
    // would give 2749.50, which does not agree with the months shown.
    QCOMPARE(q.value("sum").toDouble(), -2749.56);
    // Ends the open read before writeNote writes through the same connection.
    q.finish();

    const std::optional<DebtorTable::Row> row = DebtorTable::row(f.db(), "3", "2567");
    QVERIFY(row);
    QCOMPARE(DebtorView::detail(*row).total, -2749.56);
    DebtorView::Inputs in;
    QCOMPARE(DebtorView::checkInputs("2", true, "10.005", &in), DebtorView::InputCheck::Ok);
    const DebtorView::BillingNote note = DebtorView::buildNote(*row, in, QDate(2024, 3, 5));
    // Two months and the extra amount, each rounded first: 229.13 + 229.13 + 10.01 = 468.27,
    // negative because it is owed.
    QCOMPARE(note.billingTotal, -468.27);
    QString error;
    QVERIFY2(DebtorView::writeNote(f.db(), note, &error), qPrintable(error));
    QCOMPARE(Fixture::joined(f.db(), "SELECT price FROM bill_note1 ORDER BY auto", ","),
             QStringLiteral("229.13,229.13,10.01"));
    // The header's total is the whole year's sum, not the 468.27 billed on this note.
    QCOMPARE(Fixture::value(f.db(), "SELECT total FROM bill_note").toDouble(), -2749.56);
}

KORVANE_TEST_CLASS(TestDebtorTable)
#include "test_debtor.moc"
