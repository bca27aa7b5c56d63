/*
 * Starts a worker process that writes to a database file, kills it at a random moment and checks
 * what it left behind. Both tests repeat this on one database, so each round goes on from the
 * state the last kill left. runAndKill() does the killing, a quick check then looks at the file
 * itself, and after that the rows are tested for sense: postingProblems() for posted fees, a count
 * per year for generated debtor rows. The number of rounds comes from R2_KILLS, with 12 as the
 * default, and each test ends by reporting its figures.
 */
#include "Fixture.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "documents/CommonFee.h"
#include "documents/Totals.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

// A workstation killed (kill -9, a power cut of the process) in the middle of posting fees or of an
// estate-wide debtor generation, again and again: what it leaves must always be whole.
class TestKilledMidWrite final : public QObject {
    Q_OBJECT
private slots:
    void killedWhilePostingFees();
    void killedWhileGeneratingAYear();
};

namespace {

// The queries in postingProblems() spell this house out, so a change here has to be made there
// too.
const QString kHouse = QStringLiteral("12/3");

// Runs the worker, kills it a random few milliseconds after it started working and returns the steps it
// reported; *finished tells whether it had ended on its own before the kill.
int runAndKill(const QStringList& args, int maxDelayMs, bool* finished)
{
    auto w = Rel::startWorker(args);
    // The wait for "ready" keeps the start of the process out of the random delay. A worker that
    // never gets there gives -1, which the callers treat as a failure.
    if (!Rel::waitForLine(*w, "ready"))
        return -1;
    // The upper bound is excluded, so 150 gives 1 to 149 ms. The state is read after the pause and
    // before the kill, since afterwards the worker has ended in any case.
    QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(1, maxDelayMs)));
    *finished = w->state() == QProcess::NotRunning;
    Rel::killWorker(*w);
    return static_cast<int>(w->readAllStandardOutput().count('\n'));
}

// Every "01" line of the house matches the month it paid in the debtor row, every paid month has its
// line, open months owe the fee, and every header's totals are those of its lines. Empty when so.
QString postingProblems(QSqlDatabase& db)
{
    QStringList problems;
    QMap<QString, int> linesOfMonth; // "2567/03" -> lines
    QSqlQuery lines(db);
    lines.exec(QStringLiteral("SELECT l.date_beg, l.pro_qty * l.unit_price FROM invoice1 l JOIN invoice h "
                              "ON h.inv_no = l.inv_no WHERE l.pro_no = '01' AND h.house_no = '12/3'"));
    QMap<QString, double> amountOfMonth;
    while (lines.next()) {
        // The month comes from the line's own starting date, not from its header, and forms a key
        // such as "2567/03".
        const CommonFee::LineMonth m = CommonFee::monthOf(lines.value(0).toString());
        const QString key = m.yearText() + QLatin1Char('/') + m.monthCode();
        ++linesOfMonth[key];
        amountOfMonth[key] = lines.value(1).toDouble();
    }
    QSqlQuery pay(db);
    pay.exec(QStringLiteral("SELECT * FROM pay WHERE house_no = '12/3'"));
    int paid = 0;
    while (pay.next()) {
        const QString year = pay.value(QStringLiteral("period")).toString();
        for (int k = 1; k <= 12; ++k) {
            // The month is padded to two digits, 3 becoming "03", to match the keys made from the
            // lines.
            const QString key = year + QLatin1Char('/') + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            const int flag = pay.value(QStringLiteral("m%1_pay").arg(k)).toInt();
            const double price = pay.value(QStringLiteral("m%1_price").arg(k)).toDouble();
            // take() gives 0 for a month without lines and removes the key. Whatever is still in
            // the map after the loop belongs to no debtor month and is reported there.
            const int n = linesOfMonth.take(key);
            if (n > 1)
                problems << key + QStringLiteral(" paid by %1 lines").arg(n);
            if (flag == 1 && (n == 0 || !qFuzzyCompare(price, amountOfMonth.value(key))))
                problems << key + QStringLiteral(" paid (%1) without its line").arg(price);
            // An open month must have no line and must still owe the seeded 50 × 20, stored as
            // -1000.
            if (flag == 0 && (n != 0 || !qFuzzyCompare(price, -1000.0)))
                problems << key + QStringLiteral(" open (%1) with %2 lines").arg(price).arg(n);
            paid += flag;
        }
    }
    for (auto it = linesOfMonth.cbegin(); it != linesOfMonth.cend(); ++it)
        problems << it.key() + QStringLiteral(" line without a debtor month");

    QSqlQuery heads(db);
    heads.exec(QStringLiteral("SELECT inv_no, total, tax, sum_total, discount FROM invoice"));
    while (heads.next()) {
        QSqlQuery l(db);
        l.prepare(QStringLiteral("SELECT pro_qty, unit_price, discount, tax_rate FROM invoice1 WHERE inv_no = :n"));
        l.bindValue(QStringLiteral(":n"), heads.value(0));
        l.exec();
        QList<TotalsLine> ls;
        while (l.next())
            ls.append({l.value(0).toDouble(), l.value(1).toDouble(), l.value(2).toDouble(), l.value(3).toDouble()});
        // The totals are worked out again from the stored lines and the header's own discount, so
        // a header saved without its line, or a line without its header, shows as a difference.
        const DocumentTotals t = Totals::document(1, QStringLiteral("0"), ls, heads.value(4).toDouble());
        // qFuzzyCompare works relative to the size of the numbers and is of no use near zero.
        // Adding 1 to both sides lets a total of 0 be compared as well.
        if (!qFuzzyCompare(1 + t.total, 1 + heads.value(1).toDouble()) ||
            !qFuzzyCompare(1 + t.tax, 1 + heads.value(2).toDouble()) ||
            !qFuzzyCompare(1 + t.payable, 1 + heads.value(3).toDouble()))
            problems << heads.value(0).toString() +
                            QStringLiteral(" totals %1 for lines of %2").arg(heads.value(3).toDouble()).arg(t.payable);
    }
    return problems.join(QStringLiteral("; "));
}

} // namespace

void TestKilledMidWrite::killedWhilePostingFees()
{
    const int kills = Rel::count("R2_KILLS", 12);
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));
    Fixture::house(f.db(), kHouse, 50);
    Fixture::feeRate(f.db(), 20);
    Fixture::vehicle(f.db(), QStringLiteral("000001"), kHouse, QStringLiteral("2024-02-29"));
    // With 12 kills this is 20 + 48 = 68 years, 2500 to 2567, or 816 open months. More kills bring
    // more years, so that work is left for the later rounds.
    const int years = 20 + kills * 4;
    f.exec(QStringLiteral("BEGIN"));
    for (int y = 0; y < years; ++y)
        Fixture::payRow(f.db(), kHouse, QString::number(2500 + y), 50, 20);
    f.exec(QStringLiteral("COMMIT"));

    int steps = 0;
    int midWay = 0;
    for (int i = 0; i < kills; ++i) {
        bool finished = false;
        const int n =
            runAndKill({QStringLiteral("post"), f.databaseFile(), kHouse, QStringLiteral("1000000")}, 150, &finished);
        QVERIFY(n >= 0);
        steps += n;
        midWay += finished ? 0 : 1;
        // The file is checked before its rows, because a damaged file would make the comparison of
        // lines and months meaningless.
        QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
        const QString problems = postingProblems(f.db());
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("after kill %1: ").arg(i + 1) + problems));
    }
    // If every worker had ended before its kill, the test would have shown nothing, so at least
    // one must have been stopped while running.
    QVERIFY(midWay > 0);
    QVERIFY(steps > 0);
    const int lines = Fixture::value(f.db(), "SELECT count(*) FROM invoice1").toInt();
    Rel::figure("R2", QStringLiteral("fee posting: %1 kills (%2 mid-run), %3 steps before them, %4 lines kept: "
                                     "quick_check ok and every month matches its line each time")
                          .arg(kills)
                          .arg(midWay)
                          .arg(steps)
                          .arg(lines));
}

void TestKilledMidWrite::killedWhileGeneratingAYear()
{
    const int kills = Rel::count("R2_KILLS", 12);
    const int houses = 400;
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::feeRate(f.db(), 20);
    f.exec(QStringLiteral("BEGIN"));
    // Sizes run from 30 to 49, so no house has a fee of zero and each generated month must be
    // below zero.
    for (int h = 1; h <= houses; ++h)
        Fixture::house(f.db(), QStringLiteral("H%1").arg(h, 4, 10, QLatin1Char('0')), 30 + h % 20);
    f.exec(QStringLiteral("COMMIT"));

    int steps = 0;
    int midWay = 0;
    int wholeYears = 0;
    for (int i = 0; i < kills; ++i) {
        bool finished = false;
        const int n = runAndKill(
            {QStringLiteral("generate"), f.databaseFile(), QStringLiteral("2600"), QStringLiteral("1000000")}, 300,
            &finished);
        QVERIFY(n >= 0);
        steps += n;
        midWay += finished ? 0 : 1;
        QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
        QSqlQuery q(f.db());
        // A year that was undone completely has no group and passes. Any year that does appear
        // must have a row for all 400 houses.
        QVERIFY(
            q.exec(QStringLiteral("SELECT period, count(*), min(m1_price), max(m12_price) FROM pay GROUP BY period")));
        while (q.next()) {
            QVERIFY2(
                q.value(1).toInt() == houses,
                qPrintable(QStringLiteral("year %1 has %2 rows").arg(q.value(0).toString()).arg(q.value(1).toInt())));
            // The highest December price being below zero means that no row of the year lacks its
            // last month.
            QVERIFY(q.value(2).toDouble() < 0 && q.value(3).toDouble() < 0);
            // The years stay in the table from round to round, so one year is counted again after
            // each later kill.
            ++wholeYears;
        }
    }
    QVERIFY(midWay > 0);
    Rel::figure("R2",
                QStringLiteral("debtor generation of %1 houses: %2 kills (%3 mid-run), %4 years done before them; "
                               "quick_check ok, %5 years found whole, none partial")
                    .arg(houses)
                    .arg(kills)
                    .arg(midWay)
                    .arg(steps)
                    .arg(wholeYears));
}

KORVANE_TEST_CLASS(TestKilledMidWrite)
#include "test_crash.moc"
