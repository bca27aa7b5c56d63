// Estate-wide debtor-table generation for 10,000 houses (with its change record) against a bare bulk
// insert of the same rows and entries in one transaction, side by side in one run (alternating, best of three each).
// Target: generation within twice the time of the bare insert. Usage: bench_receivables [houses]
#include "DemoEstate.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "receivables/DebtorTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

struct House {
    QString no;
    double land;
};

// Each timed run starts with the disk idle, so that no run pays for the previous one's writes.
void settle()
{
#ifdef Q_OS_UNIX
    ::sync();
#endif
}

bool clearYear(QSqlDatabase& db)
{
    QSqlQuery q(db);
    const bool ok = q.exec("DELETE FROM pay WHERE period = '2567'");
    settle();
    return ok;
}

// The same rows, computed beforehand, inserted with one prepared statement in one transaction, with
// their change-record entries.
double bareInsert(QSqlDatabase& db, const std::vector<House>& houses, double rate)
{
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    QSqlQuery q(db);
    q.prepare("INSERT INTO pay (house_no, period, land, per_unit, m1_pay, m2_pay, m3_pay, m4_pay, m5_pay, m6_pay, "
              "m7_pay, m8_pay, m9_pay, m10_pay, m11_pay, m12_pay, m1_price, m2_price, m3_price, m4_price, m5_price, "
              "m6_price, m7_price, m8_price, m9_price, m10_price, m11_price, m12_price) VALUES "
              "(?, '2567', ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const House& h : houses) {
        q.bindValue(0, h.no);
        q.bindValue(1, h.land);
        q.bindValue(2, rate);
        for (int k = 0; k < 12; ++k)
            q.bindValue(3 + k, -(h.land * rate));
        if (!q.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
            return -1;
        }
    }
    // The change record's entries, one a row, as one insert-select.
    QString row =
        QStringLiteral("json_object('house_no', house_no, 'period', period, 'land', land, 'per_unit', per_unit");
    for (int k = 1; k <= 12; ++k)
        row += QStringLiteral(", 'm%1_pay', m%1_pay").arg(k);
    for (int k = 1; k <= 12; ++k)
        row += QStringLiteral(", 'm%1_price', m%1_price").arg(k);
    if (!q.exec(QStringLiteral("INSERT INTO change_log (at, usrname, workstation, table_name, row_key, action, "
                               "before_row, after_row) SELECT '2027-01-01T10:00:00', '', 'bench', 'pay', "
                               "house_no || '|' || period, 'I', '', %1) FROM pay WHERE period = '2567' "
                               "ORDER BY house_no, period")
                    .arg(row))) {
        std::fprintf(stderr, "record: %s\n", qPrintable(q.lastError().text()));
        return -1;
    }
    if (!tx.commit())
        return -1;
    return t.nsecsElapsed() / 1e6;
}

double generation(QSqlDatabase& db, bool pumpEvents, int houses)
{
    QElapsedTimer t;
    t.start();
    int calls = 0;
    const DebtorTable::Result r = DebtorTable::generateYear(db, "2567", [&](int, int) {
        ++calls;
        // What the screen's callback does besides moving its bar.
        if (pumpEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    const double ms = t.nsecsElapsed() / 1e6;
    if (r.status != DebtorTable::Status::Done || r.rows != houses) {
        std::fprintf(stderr, "generation: %s\n", qPrintable(r.error));
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const QString file = dir.filePath("dat_korvane20.abs");
    QString error;
    if (!Connection::createFile(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Connection conn(file);
    DemoEstate::Sizes sizes;
    sizes.houses = count;
    sizes.passes = 0;
    sizes.today = QDate(2024, 3, 5);
    if (!Schema::create(conn.db(), &error) || !DemoEstate::fill(conn.db(), sizes, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Another year already in the table, as in an estate that has used the program for a while.
    if (DebtorTable::generateYear(conn.db(), "2566").status != DebtorTable::Status::Done)
        return 1;
    std::vector<House> houses;
    QSqlQuery q(conn.db());
    q.exec("SELECT house_no, cust_land FROM customer ORDER BY house_no");
    while (q.next())
        houses.push_back({q.value(0).toString(), q.value(1).toDouble()});
    q.finish();
    const double rate = DebtorTable::rate(conn.db());
    // The sample estate has the current year already: each run writes it afresh.
    if (!clearYear(conn.db()))
        return 1;

    std::printf("debtor table for one year, %d houses; best of 3, runs alternating\n", count);
    double bestBare = 1e18, bestGen = 1e18, bestGenPump = 1e18;
    for (int run = 0; run < 3; ++run) {
        const double bare = bareInsert(conn.db(), houses, rate);
        if (bare < 0 || !clearYear(conn.db()))
            return 1;
        const double gen = generation(conn.db(), false, count);
        if (gen < 0 || !clearYear(conn.db()))
            return 1;
        const double pump = generation(conn.db(), true, count);
        if (pump < 0 || !clearYear(conn.db()))
            return 1;
        std::printf("  run %d: bare insert %8.1f ms   generation %8.1f ms   generation + event pumping %8.1f ms\n",
                    run + 1, bare, gen, pump);
        bestBare = std::min(bestBare, bare);
        bestGen = std::min(bestGen, gen);
        bestGenPump = std::min(bestGenPump, pump);
    }
    const double ratio = bestGenPump / bestBare;
    std::printf("best: bare insert %.1f ms, generation %.1f ms (%.2fx), with event pumping %.1f ms (%.2fx)\n", bestBare,
                bestGen, bestGen / bestBare, bestGenPump, ratio);
    std::printf("target: within 2x of the bare insert: %s\n", ratio <= 2.0 ? "met" : "NOT MET");
    return ratio <= 2.0 ? 0 : 1;
}
