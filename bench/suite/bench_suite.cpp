// The benchmark suite: each figure of the office's daily work beside its floor, the same statements run
// bare through the SQLite C API (prepared once, bound by position, one transaction where the program
// uses one) or a bare Qt program, in the same run. scripts/bench makes the estates with korvane-setup
// and calls one row at a time; every row prints a ROW line that the script puts into the table.
//
// Usage: bench_suite <row> [arguments]   (see the functions below and scripts/bench)
#include "Measure.h"

#include "DemoEstate.h"
#include "SetupFolder.h"
#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/MainWindow.h"
#include "common/AppContext.h"
#include "common/CsvExport.h"
#include "common/Seams.h"
#include "common/ThaiQr.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "gate/GateStore.h"
#include "gate/Tedit_in_out.h"
#include "import/RegisterImport.h"
#include "payments/PaymentImport.h"
#include "printing/ReportPainter.h"
#include "printing/TPrnSaleList.h"
#include "printing/ThaiFonts.h"
#include "receivables/DebtorTable.h"
#include "receivables/DebtorView.h"
#include "receivables/Tshow_pay.h"
#include "registry/TRef_Cust_Sql.h"
#include "reports/MoneyReport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <cstdio>
#include <memory>

using Measure::Stmt;

namespace {

// Answers for the user so that measured code never waits: confirm says yes and input returns its
// preset. Messages pile up in shown, which the rows print when a step fails.
class QuietDialogs final : public Dialogs {
public:
    void info(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool confirm(const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString& preset) override { return preset; }
    QStringList shown;
};

// Claims success for each request without opening, playing or printing, so a screen carries on as
// if the desktop had obeyed.
class NoDesktop final : public Desktop {
public:
    bool openFile(const QString&) override { return true; }
    bool playSound(const QString&) override { return true; }
    void preview(std::shared_ptr<const Report>) override {}
    bool print(std::shared_ptr<const Report>, QString*) override { return true; }
};

// Real time, for the screen that the child process of P4 opens; the other rows pass fixed dates so
// that their data is the same on each run.
class NowClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class NoPorts final : public SerialPorts {
public:
    QString deviceFor(const QString&) const override { return {}; }
};

// Ends the whole process with code 2, so a failed step leaves no ROW line for that figure; the
// parent in P4 sees the same code from its child and stops as well.
[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "bench_suite: %s\n", qPrintable(why));
    std::exit(2);
}

QString databaseIn(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("dat_korvane20.abs"));
}

// First column of the first row as an integer; 0 when the query gives no row.
qint64 scalar(sqlite3* db, const char* sql)
{
    Stmt s(db, sql);
    return s.step() ? s.columnInt(0) : 0;
}

// The fallback covers only an argument that is absent; one given as an empty text is returned as
// it is, and toInt() then makes 0 of it.
QString arg(const QStringList& args, int i, const QString& fallback = {})
{
    return i < args.size() ? args.at(i) : fallback;
}

// ---------------------------------------------------------------------------------------------------
// P1: gate pass in by card, as the gate log grows. Arguments: data folder, passes per side, log sizes.

// Lets the disk write out what was just set up: otherwise the timed commits wait behind that write-back.
void settle()
{
#ifdef Q_OS_UNIX
    ::sync();
#endif
}

// Grows the log to `rows` by copying closed passes, as years of use would leave them.
void growLog(sqlite3* db, qint64 rows)
{
    // Needs at least one row to copy from. A log that already holds the wanted number or more is
    // left alone, since nothing here deletes rows.
    qint64 have = scalar(db, "SELECT count(*) FROM in_out");
    Measure::exec(db, "BEGIN");
    while (have < rows) {
        // Each round copies at most as many rows as exist, so the log doubles: from 1,000 to 5,000
        // it goes 2,000, 4,000, 5,000. The literal '2' in the select closes the copy even when its
        // source row is open, so no copied card counts as inside.
        const qint64 add = std::min(have, rows - have);
        const QByteArray sql =
            QStringLiteral("INSERT INTO in_out (gate_id, access_no, card_no, car_no, house_no, time_in, time_out, "
                           "time_live, cust_name, cust_card, house_for, fg_in_out, card_type, status) "
                           "SELECT gate_id, access_no, card_no, car_no, house_no, time_in, time_out, time_live, "
                           "cust_name, cust_card, house_for, '2', card_type, status FROM in_out ORDER BY auto_no "
                           "LIMIT %1")
                .arg(add)
                .toUtf8();
        if (!Measure::exec(db, sql.constData()))
            die(QStringLiteral("growing the gate log"));
        have += add;
    }
    Measure::exec(db, "COMMIT");
    settle();
}

// Sizes are taken in the order given. They should ascend, because growLog only adds rows, and the
// first one is the base for the growth figure of the rest.
int rowP1(const QStringList& args)
{
    const QString file = databaseIn(arg(args, 0));
    const int passes = arg(args, 1, QStringLiteral("2000")).toInt();
    QList<qint64> sizes;
    for (int i = 2; i < args.size(); ++i)
        sizes << args.at(i).toLongLong();
    // The floor's connection has the program's settings (rollback journal, synchronous=FULL): the gate
    // store opens its own connection for every step, and each pass in is one committed transaction.
    Connection conn(file);
    if (!conn.isOpen())
        die(conn.lastError());
    sqlite3* db = conn.handle();
    // Closes passes left open by an earlier use of the estate; a card still inside would skip the
    // insert and make its pass too cheap.
    Measure::exec(db, "UPDATE in_out SET fg_in_out = '2' WHERE fg_in_out = '1'");
    QStringList cards;
    {
        // The block ends this read before the same connection starts to write the growing log.
        QSqlQuery q(conn.db());
        q.exec(QStringLiteral("SELECT card_no FROM vehicle ORDER BY card_no"));
        while (q.next())
            cards << q.value(0).toString();
    }
    // The program uses cards 0 up to passes and the floor the next as many, so neither meets a
    // card the other has just let in. 2,000 passes a side need 4,000 vehicles.
    if (cards.size() < 2 * passes)
        die(QStringLiteral("too few vehicles for %1 passes a side").arg(passes));
    // A fixed moment keeps the cover result and the time text the same on each run.
    const QDateTime now(QDate(2024, 3, 5), QTime(8, 0));
    GateStore store(file);

    // What the entry screen does for a resident's card with CheckPublic and CheckDub on: card lookup,
    // cover check, duplicate check, and the pass in (the check again and the insert, one transaction).
    auto programPass = [&](const QString& card) {
        QString error;
        std::optional<GateStore::VehicleCard> vehicle;
        bool inside = false;
        // A card missing from vehicle is no error: the optional stays empty and the pass goes on
        // as an outsider's. Only a failed read stops the row.
        if (!store.vehicleByCard(card, &vehicle, &error) || !store.isInside(card, &inside, &error))
            die(QStringLiteral("gate lookup: %1").arg(error));
        const bool covered = vehicle && GateStore::covered(vehicle->dateEnd, now);
        // Nothing is written for a card already inside, so the timing is fair only while each card
        // starts outside; the updates after each size see to that.
        if (inside)
            return covered;
        GateStore::Entry e;
        e.cardNo = card;
        e.resident = vehicle.has_value();
        e.carNo = vehicle ? vehicle->carNo : QString();
        e.houseNo = vehicle ? vehicle->houseNo : QString();
        e.timeIn = now;
        e.houseFor = QStringLiteral("ลูกบ้าน");
        qint64 autoNo = 0;
        // Anything but Written stops the row, so a timed pass that reaches this point has added
        // its log row.
        if (store.insert(e, &autoNo, &error) != GateStore::Insert::Written)
            die(QStringLiteral("gate pass in: %1").arg(error));
        return covered;
    };

    // Prepared once, before the sizes and outside the clock; all floor passes share these three
    // statements.
    Stmt vehicle(db, " select house_no, car_no, date_end from vehicle where card_no = ?1 ");
    Stmt inside(db, " select auto_no from in_out where card_no = ?1 and fg_in_out = '1' limit 1 ");
    Stmt insert(db, " insert into in_out (gate_id, access_no, card_no, card_type, car_no, house_no, time_in, "
                    " cust_name, cust_card, house_for, fg_in_out, status) values ('1', '', ?1, ?2, ?3, ?4, ?5, ?6, "
                    " ?7, ?8, '1', ?9) ");
    // The time and the Thai text are turned to UTF-8 once here, so the floor does not pay for it
    // on each pass.
    const QByteArray nowText = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray resident = QStringLiteral("ลูกบ้าน").toUtf8();
    // Same order as the program's pass: card, cover, a first look for an open row, then the look
    // again and the insert under the write lock.
    auto floorPass = [&](const QByteArray& card) {
        vehicle.text(1, card);
        const bool found = vehicle.step();
        QByteArray house, plate;
        bool covered = false;
        if (found) {
            // Assigning to QByteArray copies the text, which has to happen before the reset below
            // ends the column pointers.
            house = vehicle.columnText(0);
            plate = vehicle.columnText(1);
            const QDate end = QDate::fromString(QString::fromUtf8(vehicle.columnText(2)), Qt::ISODate);
            covered = end.isValid() && now < QDateTime(end.addDays(1), QTime(0, 0));
        }
        vehicle.reset();
        inside.text(1, card);
        const bool in = inside.step();
        // Found or not, the select is reset at once; stopped on its row it would stay active and
        // hold its read open.
        inside.reset();
        if (in)
            return covered;
        // IMMEDIATE takes the write lock before the second check, so no other connection can add
        // an open row between that check and the insert.
        Measure::exec(db, "BEGIN IMMEDIATE");
        inside.text(1, card);
        const bool inNow = inside.step();
        inside.reset();
        if (!inNow) {
            const QByteArray type = found ? "1" : "0";
            // The type is bound twice, as card_type in ?2 and as status in ?9: "1" for a card
            // found in vehicle, otherwise "0".
            insert.text(1, card).text(2, type).text(3, plate).text(4, house).text(5, nowText).text(6, "");
            insert.text(7, "").text(8, resident).text(9, type);
            insert.step();
            insert.reset();
        }
        Measure::exec(db, "COMMIT");
        return covered;
    };

    // The floor again with a connection of the program's kind opened for each of the three steps, as the
    // gate store does: what is left between this and the program is QtSql's own share.
    auto reopeningPass = [&](const QByteArray& card) {
        bool found = false, in = false;
        for (int stepNo = 0; stepNo < 3; ++stepNo) {
            // Closed at the end of each turn, so nothing prepared or cached in the connection
            // carries over: each step pays for opening, reading the schema and preparing. The
            // statements are declared later and so are finalised before it closes.
            Connection c(file);
            sqlite3* h = c.handle();
            if (stepNo == 0) {
                Stmt v(h, " select house_no, car_no, date_end from vehicle where card_no = ?1 ");
                found = v.text(1, card).step();
            } else if (stepNo == 1) {
                Stmt i(h, " select auto_no from in_out where card_no = ?1 and fg_in_out = '1' limit 1 ");
                in = i.text(1, card).step();
            } else if (!in) {
                Measure::exec(h, "BEGIN IMMEDIATE");
                {
                    // This inner block finalises both statements before the COMMIT that follows
                    // it.
                    Stmt i(h, " select auto_no from in_out where card_no = ?1 and fg_in_out = '1' limit 1 ");
                    // The repeated check is run for its cost; its result is not looked at, step 1
                    // having found no open row.
                    i.text(1, card).step();
                    // House, plate and the other texts are left empty here, as only the time of
                    // the write is wanted from these rows.
                    Stmt w(h, " insert into in_out (gate_id, access_no, card_no, card_type, car_no, house_no, "
                              " time_in, cust_name, cust_card, house_for, fg_in_out, status) values ('1', '', ?1, "
                              " ?2, '', '', ?3, '', '', '', '1', ?2) ");
                    w.text(1, card).text(2, found ? "1" : "0").text(3, nowText).step();
                }
                Measure::exec(h, "COMMIT");
            }
        }
    };

    // Counts full scans over both lookups together; one is enough to fail the verdict of each
    // size.
    int scans = 0;
    // The two lookups are explained once, with a literal card number, before the log grows. The
    // same count then serves all sizes.
    for (const char* sql : {" select house_no, car_no, date_end from vehicle where card_no = '000001' ",
                            " select auto_no from in_out where card_no = '000001' and fg_in_out = '1' limit 1 "})
        std::printf("  plan: %s: %s\n", qPrintable(QString::fromLatin1(sql).simplified()),
                    qPrintable(Measure::plan(db, QString::fromLatin1(sql),
                                             {QStringLiteral("in_out"), QStringLiteral("vehicle")}, &scans)
                                   .join(QStringLiteral("; "))));

    // One median for each size; the first entry is what growth is measured against.
    std::vector<double> programUs;
    for (const qint64 size : sizes) {
        growLog(db, size);
        // Program and floor alternate in blocks of 50 passes, each with cards of its own.
        std::vector<double> p, f;
        // Whole blocks only: 2,000 passes make 40 blocks a side, and a remainder under 50 is
        // dropped.
        for (int block = 0; block < passes / 50; ++block) {
            for (int side = 0; side < 2; ++side) {
                // Even blocks start with the program, odd ones with the floor.
                const bool program = (side == 0) == (block % 2 == 0);
                QElapsedTimer t;
                t.start();
                for (int k = 0; k < 50; ++k) {
                    // With 2,000 passes a side, block 3 and k = 7 give the program card 157 and
                    // the floor card 2,157.
                    const QString& card = cards.at((program ? 0 : passes) + block * 50 + k);
                    if (program)
                        programPass(card);
                    else
                        floorPass(card.toUtf8());
                }
                (program ? p : f).push_back(Measure::msSince(t) * 20); // µs a pass
            }
        }
        // The passes leave again, so that the next size starts with every card outside.
        Measure::exec(db, "UPDATE in_out SET fg_in_out = '2' WHERE fg_in_out = '1'");
        std::vector<double> r;
        // A tenth of the passes is enough for this side figure. With 2,000 passes, four blocks
        // take cards 3,999 down to 3,800, which the floor used earlier and the update above has
        // closed again.
        for (int block = 0; block < std::max(1, passes / 500); ++block) {
            QElapsedTimer t;
            t.start();
            for (int k = 0; k < 50; ++k)
                reopeningPass(cards.at(2 * passes - 1 - block * 50 - k).toUtf8());
            // Milliseconds for 50 passes times 20 are microseconds for one: 30 ms gives 600 µs.
            r.push_back(Measure::msSince(t) * 20);
        }
        // Closes the reopening passes as well, so that the next size finds the floor's cards
        // outside.
        Measure::exec(db, "UPDATE in_out SET fg_in_out = '2' WHERE fg_in_out = '1'");
        const double pm = Measure::median(p), fm = Measure::median(f);
        programUs.push_back(pm);
        // Always 1 for the first size, which is compared with itself.
        const double growth = pm / programUs.front();
        // All three have to hold. 250 µs against a floor of 200 µs is 1.25 and passes; 270 µs is
        // 1.35 and misses, however flat the growth.
        const bool met = pm / fm <= 1.3 && growth <= 1.5 && scans == 0;
        // Each arg() fills the lowest-numbered marker left, not the next in reading order: growth
        // goes to %1, the blocks to %2, the scan verdict to %3 and the reopening floor to %4,
        // though %4 comes first in the text.
        Measure::row(
            QStringLiteral("P1"),
            QStringLiteral("gate pass in by card, %L1 vehicles, log of %L2 passes").arg(cards.size()).arg(size),
            QStringLiteral("%1 µs").arg(pm, 0, 'f', 0), QStringLiteral("%1 µs").arg(fm, 0, 'f', 0), pm / fm,
            QStringLiteral("≤ 1.3×, flat"), met,
            QStringLiteral("GateStore (its connection kept between steps and checked before each, as the gate screens "
                           "do); the floor opening "
                           "a connection per step too: %4 µs; %1× the first size; median of %2 blocks of 50 "
                           "passes; synchronous=FULL on both; no full scan: %3")
                .arg(growth, 0, 'f', 2)
                .arg(p.size())
                .arg(scans == 0 ? QStringLiteral("yes") : QStringLiteral("NO"))
                .arg(Measure::median(r), 0, 'f', 0));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P2: estate-wide debtor-table generation against the C-API bulk insert of the same rows.

int rowP2(const QStringList& args)
{
    const QString file = databaseIn(arg(args, 0));
    const int runs = arg(args, 1, QStringLiteral("5")).toInt();
    Connection conn(file);
    if (!conn.isOpen())
        die(conn.lastError());
    sqlite3* db = conn.handle();
    const QString year = QStringLiteral("2570");
    // Generation has to write one row for each house, so this count is both the label of the row
    // and the check on the program's result.
    const qint64 houses = scalar(db, "SELECT count(*) FROM customer");
    // Empties only the year this row generates, before the first run, before each side and at the
    // end, so that the estate's other years stay as they were.
    auto clear = [&] { Measure::exec(db, "DELETE FROM pay WHERE period = '2570'"); };
    clear();
    auto program = [&] {
        QElapsedTimer t;
        t.start();
        const DebtorTable::Result r = DebtorTable::generateYear(conn.db(), year, [](int, int) {});
        const double ms = Measure::msSince(t);
        // A different number of rows would mean the two sides did different work, so it stops the
        // benchmark like an outright failure.
        if (r.status != DebtorTable::Status::Done || r.rows != houses)
            die(QStringLiteral("generation: %1").arg(r.error));
        return ms;
    };
    // The same statements as generation, bare: the existence check, the rate, the count, the houses in
    // order, one prepared insert of 28 values by position and the change record's insert-select, in one
    // transaction.
    auto floor = [&] {
        QElapsedTimer t;
        t.start();
        {
            // The check made before the transaction, in a block so that its statement is finalised
            // first. A row found means the year was not cleared, and the insert would not be
            // comparable.
            Stmt exists(db, " select house_no from pay where period =?1 order by period, house_no ");
            exists.text(1, "2570");
            if (exists.step())
                die(QStringLiteral("year exists"));
        }
        Measure::exec(db, "BEGIN IMMEDIATE");
        // The same check again under the write lock, where its answer can no longer change; run
        // for its cost only.
        Stmt exists(db, " select house_no from pay where period =?1 order by period, house_no ");
        exists.text(1, "2570");
        exists.step();
        Stmt rate(db, " select pro_sprice from product where pro_no =?1 ");
        rate.text(1, "01");
        // With product 01 missing the rate is 0, and each month is then written as owing nothing.
        const double perUnit = rate.step() ? rate.columnReal(0) : 0;
        Stmt count(db, " select count(*) from customer ");
        // The count is run because generation runs it; the floor does not use the number.
        count.step();
        Stmt list(db, " select house_no, cust_land from customer order by house_no ");
        Stmt insert(db, " insert into pay "
                        " (house_no,period,land,per_unit,m1_pay,m2_pay,m3_pay,m4_pay,m5_pay,m6_pay,m7_pay,m8_pay,"
                        "m9_pay,m10_pay,m11_pay,m12_pay, m1_price,m2_price,m3_price,m4_price,m5_price,m6_price,"
                        "m7_price,m8_price,m9_price,m10_price,m11_price,m12_price) "
                        " values (?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?) ");
        // Reading customer and writing pay share the connection: list stays on its row while the
        // insert runs, which works because the loop writes to another table.
        while (list.step()) {
            const double land = list.columnReal(1);
            // What a month owes is stored as a negative price: 50 units of land at 20 give -1000.
            // The test for 0 avoids storing a negative zero.
            const double owed = perUnit * land == 0 ? 0.0 : -(perUnit * land);
            // Bound straight from the open list row, without a QByteArray between. The copy by
            // SQLITE_TRANSIENT is needed because that pointer ends with the list's next step.
            sqlite3_bind_text(insert.handle(), 1, list.columnText(0), -1, SQLITE_TRANSIENT);
            insert.text(2, "2570").real(3, land).real(4, perUnit);
            // Positions 5 to 16 are the twelve paid marks and 17 to 28 the twelve prices, so k =
            // 11 fills 16 and 28, the last of the 28 values.
            for (int k = 0; k < 12; ++k) {
                insert.integer(5 + k, 0);
                insert.real(17 + k, owed);
            }
            insert.step();
            insert.reset();
        }
        // The change record's entries of the year, one a row, as the one insert-select generation runs.
        QByteArray row = "json_object('house_no', house_no, 'period', period, 'land', land, 'per_unit', per_unit";
        // Adds the twelve paid marks and then the twelve prices as name and column pairs of
        // json_object, which with the four above makes the 28 columns of the insert.
        for (int k = 1; k <= 12; ++k)
            row += QByteArray(", 'm") + QByteArray::number(k) + "_pay', m" + QByteArray::number(k) + "_pay";
        for (int k = 1; k <= 12; ++k)
            row += QByteArray(", 'm") + QByteArray::number(k) + "_price', m" + QByteArray::number(k) + "_price";
        const QByteArray record = QByteArray("insert into change_log (at, usrname, workstation, table_name, row_key, "
                                             "action, before_row, after_row) select '2027-01-01T10:00:00', '', "
                                             "'bench', 'pay', house_no || '|' || period, 'I', '', ") +
                                  row + ") from pay where period = '2570' order by house_no, period";
        Measure::exec(db, record.constData());
        // Inside the clock on purpose: with full flushing the commit is part of what a generation
        // costs.
        Measure::exec(db, "COMMIT");
        return Measure::msSince(t);
    };
    // clear goes in as the reset, so the year is gone before each side starts. Each side starts
    // its own clock after that, which leaves the deleting out of the figures.
    const Measure::Pair pair = Measure::alternate(runs, program, floor, clear);
    clear();
    Measure::row(QStringLiteral("P2"), QStringLiteral("debtor-table generation, %L1 houses").arg(houses),
                 Measure::ms(pair.program), Measure::ms(pair.floor), pair.ratio(), QStringLiteral("≤ 1.3×"),
                 pair.ratio() <= 1.3, QStringLiteral("median of %1 runs a side, synchronous=FULL on both").arg(runs));
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P3: a month's income report over the document lines left by P8, against the same statement bare.

int rowP3(const QStringList& args)
{
    const QString file = databaseIn(arg(args, 0));
    const int runs = arg(args, 1, QStringLiteral("5")).toInt();
    Connection conn(file);
    if (!conn.isOpen())
        die(conn.lastError());
    sqlite3* db = conn.handle();
    // For the label only; it counts all document lines, not the month's.
    const qint64 lines = scalar(db, "SELECT count(*) FROM invoice1");
    MoneyReport::Filter filter;
    filter.screen = MoneyReport::Screen::IncomeExpense;
    filter.side = MoneyReport::Side::Income;
    filter.from = QStringLiteral("01/03/2566");
    filter.to = QStringLiteral("31/03/2566");
    // This text serves the plan and the floor; the program side starts from the same filter
    // through load.
    QString sql = MoneyReport::linesSql(filter);
    int scans = 0;
    const QStringList plan = Measure::plan(db, sql, {QStringLiteral("invoice"), QStringLiteral("invoice1")}, &scans);
    std::printf("  plan of the report lines:\n    %s\n", qPrintable(plan.join(QStringLiteral("\n    "))));
    // Filled by the program side and read by the floor. alternate starts run 0 with the program,
    // so the value is there before the floor first compares.
    int listed = 0;
    const Measure::Pair pair = Measure::alternate(
        runs,
        [&] {
            QElapsedTimer t;
            t.start();
            QString error;
            const std::optional<MoneyReport::Result> r = MoneyReport::load(conn.db(), filter, &error);
            if (!r)
                die(error);
            listed = r->totals.lines;
            return Measure::msSince(t);
        },
        [&] {
            QElapsedTimer t;
            t.start();
            // The same statements bare: the lines with every column read, and the header discounts.
            QByteArray text = sql.toUtf8();
            Stmt q(db, text.constData());
            // Parameters are matched by name because their positions depend on the filter. The
            // dates go in as year, month, day, so 01/03/2566 becomes 25660301; any other parameter
            // gets "1".
            for (int i = 1; i <= sqlite3_bind_parameter_count(q.handle()); ++i) {
                const QByteArray name = sqlite3_bind_parameter_name(q.handle(), i);
                q.text(i, name == ":m_from" ? "25660301" : name == ":m_to" ? "25660331" : "1");
            }
            double sum = 0;
            int n = 0;
            // Walking the columns makes the floor look at each value of the row, as the report
            // does, instead of merely stepping over the lines.
            const int columns = sqlite3_column_count(q.handle());
            while (q.step()) {
                for (int c = 0; c < columns; ++c)
                    if (sqlite3_column_type(q.handle(), c) == SQLITE_TEXT)
                        sum += double(sqlite3_column_bytes(q.handle(), c));
                sum += q.columnReal(19);
                ++n;
            }
            const QByteArray discount = MoneyReport::discountSql(filter).toUtf8();
            // The second statement of the report; its parameters follow the same rule as above and
            // one step fetches its first row.
            Stmt d(db, discount.constData());
            for (int i = 1; i <= sqlite3_bind_parameter_count(d.handle()); ++i) {
                const QByteArray name = sqlite3_bind_parameter_name(d.handle(), i);
                d.text(i, name == ":m_from" ? "25660301" : name == ":m_to" ? "25660331" : "1");
            }
            d.step();
            // Both sides have to list the same lines, or the ratio would compare different work.
            // The comparison is skipped while the report has listed none.
            if (n != listed && listed != 0)
                die(QStringLiteral("floor listed %1 lines, the report %2").arg(n).arg(listed));
            // The sum gathered from the columns takes part in the result, adding 1 ms only when it
            // is negative.
            return Measure::msSince(t) + (sum < 0 ? 1 : 0);
        });
    // One full scan fails the row even when the ratio is good, because a scan would show its cost
    // only as the lines grow.
    Measure::row(QStringLiteral("P3"),
                 QStringLiteral("income report of a month (%L1 lines listed) over %L2 lines").arg(listed).arg(lines),
                 Measure::ms(pair.program), Measure::ms(pair.floor), pair.ratio(),
                 QStringLiteral("no full scan, ≤ 1.5×"), pair.ratio() <= 1.5 && scans == 0,
                 QStringLiteral("MoneyReport::load (rows and totals); plan: %1; median of %2")
                     .arg(plan.join(QStringLiteral("; ")))
                     .arg(runs));
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P4: cold open in a fresh process. The child opens one screen, prints its time from the start of
// main and the peak resident memory; the parent runs it several times.

int childOpen(const QStringList& args, QElapsedTimer& sinceMain)
{
    // Runs in the process that rowP4 starts. sinceMain began in the first lines of main, so the
    // figure includes the making of the QApplication.
    const QString which = arg(args, 0);
    const QString dataFolder = arg(args, 1);
    AppSession session;
    session.AppPath = SetupFolder::asAppPath(dataFolder);
    session.DatabaseFile = databaseIn(dataFolder);
    session.UserLevel = 1;
    QuietDialogs dialogs;
    NoDesktop desktop;
    NowClock clock;
    NoPorts ports;
    AppContext ctx{session, dialogs, desktop, clock, ports};
    std::unique_ptr<QWidget> w;
    if (which == QLatin1String("registry"))
        w = std::make_unique<TRef_Cust_Sql>(ctx);
    else if (which == QLatin1String("debtors"))
        w = std::make_unique<Tshow_pay>(ctx);
    else if (which == QLatin1String("gatelog"))
        w = std::make_unique<Tedit_in_out>(ctx);
    else
        die(QStringLiteral("no screen %1").arg(which));
    // A fixed size gives each run the same area to paint.
    w->resize(1000, 700);
    w->show();
    // Handles the events that showing the window queued, so that layout and first display are done
    // before the repaint.
    QCoreApplication::processEvents();
    // repaint() paints before it returns, unlike update(), so the time read next includes a drawn
    // screen.
    w->repaint();
    const double ms = Measure::msSince(sinceMain);
    // The four tab-separated fields that rowP4 takes apart: the tag, milliseconds, peak KiB and
    // the messages the screen tried to show.
    std::printf("OPEN\t%.2f\t%lld\t%s\n", ms, static_cast<long long>(Measure::peakKiB()),
                qPrintable(dialogs.shown.join(QLatin1Char('|'))));
    return 0;
}

int rowP4(const QStringList& args)
{
    const QString which = arg(args, 0);
    const QString dataFolder = arg(args, 1);
    const int runs = arg(args, 2, QStringLiteral("5")).toInt();
    const QString work = arg(args, 3);
    std::vector<double> ms, wall, kib;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        QElapsedTimer t;
        t.start();
        // Starts this same program again in its child mode, so no font, page or object cached by
        // an earlier run helps. The operating system's file cache is not emptied between runs.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("p4-open"), which, dataFolder});
        // waitForFinished is false also when the child could not be started or takes over two
        // minutes, so those cases stop the row as well.
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            die(QStringLiteral("cold open of %1: %2").arg(which, QString::fromLocal8Bit(child.readAllStandardError())));
        // Counts from before the process starts until it has ended, so it is larger than the
        // child's own figure, which begins in main.
        wall.push_back(Measure::msSince(t));
        // With no messages the line ends in a tab, which trimmed() removes together with the line
        // break; "OPEN", the time and the memory remain. That is why three fields are enough
        // below.
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split('\t');
        if (f.size() < 3 || f.at(0) != "OPEN")
            die(QStringLiteral("cold open of %1 printed nothing").arg(which));
        ms.push_back(f.at(1).toDouble());
        kib.push_back(f.at(2).toDouble());
    }
    // The child reports KiB, so 81,920 becomes 80 MiB.
    const double open = Measure::median(ms), peak = Measure::median(kib) / 1024;
    // This figure has fixed limits and no floor; the ratio of 0 makes row print a dash. Time and
    // memory both have to be within their limits.
    Measure::row(QStringLiteral("P4"), work, QStringLiteral("%1, %2 MiB").arg(Measure::ms(open)).arg(peak, 0, 'f', 0),
                 QStringLiteral("–"), 0, QStringLiteral("≤ 0.5 s, ≤ 100 MB"), open <= 500 && peak <= 100,
                 QStringLiteral("fresh process, main() to the first screen painted; whole process %1; median of %2")
                     .arg(Measure::ms(Measure::median(wall)))
                     .arg(runs));
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P5: start-up to the logged-out menu (bench_start_app, linked as the program is) against a bare Qt
// program linked with QtWidgets only (bench_bare_window) with the same menus, an MDI area and a status
// bar, each a fresh process that quits once its window is shown and painted.

// The shared objects `program` loads, plugins included: those whose initialisers the dynamic loader
// runs (LD_DEBUG=files).
int loadedObjects(const QString& program, const QStringList& args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes the dynamic loader report its work on standard error. It is set in a copy of the
    // environment, so only this child is affected.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    child.setProcessEnvironment(env);
    child.start(program, args);
    child.waitForFinished(60000);
    QSet<QByteArray> objects;
    for (const QByteArray& line : child.readAllStandardError().split('\n')) {
        // The marker is 14 characters long; what follows it is the object's path. The set keeps
        // each path once, and a loader that prints no such lines gives a count of 0.
        const qsizetype at = line.indexOf("calling init: ");
        if (at >= 0)
            objects.insert(line.mid(at + 14).trimmed());
    }
    return int(objects.size());
}

int rowP5(const QStringList& args)
{
    const QString workingFolder = arg(args, 0);
    const int runs = arg(args, 1, QStringLiteral("9")).toInt();
    QTemporaryDir tmp;
    // Written by the first run of the start program and read by the bare window, so both show the
    // same menus.
    const QString menus = tmp.filePath(QStringLiteral("menus.txt"));
    // Both helper programs are expected in the folder of this one.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString app = dir + QStringLiteral("/bench_start_app"), bare = dir + QStringLiteral("/bench_bare_window");
    // Times a process from start to exit, so closing down counts on both sides. A process that
    // cannot start, runs over a minute or returns another code than 0 stops the row.
    auto run = [&](const QString& program, const QStringList& a) {
        QProcess child;
        QElapsedTimer t;
        t.start();
        child.start(program, a);
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            die(QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(child.readAllStandardError())));
        return Measure::msSince(t);
    };
    run(app, {workingFolder, menus}); // also writes the menus for the bare window
    // Counted in separate runs, so the loader's debug output never falls into a timed one.
    const int appObjects = loadedObjects(app, {workingFolder}), bareObjects = loadedObjects(bare, {menus});
    // The timed start gets only the working folder; without the menus path it is not asked to
    // write that file again.
    const Measure::Pair pair = Measure::alternate(
        runs, [&] { return run(app, {workingFolder}); }, [&] { return run(bare, {menus}); });
    Measure::row(QStringLiteral("P5"), QStringLiteral("start-up to the logged-out menu"), Measure::ms(pair.program),
                 Measure::ms(pair.floor), pair.ratio(), QStringLiteral("≤ 1.3× a bare binary"), pair.ratio() <= 1.3,
                 QStringLiteral("fresh processes, start to window shown and painted: the program's start linked as "
                                "the program (%1 objects loaded) against a bare QtWidgets program with the same "
                                "menus and an MDI area (%2 objects); median of %3")
                     .arg(appObjects)
                     .arg(bareObjects)
                     .arg(runs));
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P6: a 100-page report to a PDF file against a bare QPdfWriter painting the same texts.

QList<StaffListRow> staffRows(int n)
{
    // Rows differ by number alone, which keeps the work per page even: row 7 is 00007 with
    // telephone 081-555-7.
    QList<StaffListRow> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i)
        out.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("นางสาวสมหญิง ใจดีมีสุข ที่ %1").arg(i), QStringLiteral("081-555-%1").arg(i % 10000)});
    return out;
}

// The same texts, rules and frames at the same places, painted straight onto a QPdfWriter.
bool barePdf(const Report& report, const QString& path)
{
    QPdfWriter writer(path);
    // Set before the painter begins, as the scale below and the font sizes count on 1,200 dots an
    // inch.
    writer.setResolution(1200);
    // Without margins the origin is the paper's corner, so the millimetre places of the laid-out
    // items hold unchanged.
    writer.setPageLayout(QPageLayout(QPageSize(report.page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&writer);
    // Dots for a millimetre, about 47.24; an item 10 mm from the edge lands near dot 472.
    const double px = 1200 / 25.4;
    QHash<QString, QFont> fonts;
    for (int i = 0; i < report.pageCount(); ++i) {
        // The writer begins with a page open, so a new one is asked for only from the second page
        // on.
        if (i > 0)
            writer.newPage();
        for (const PlacedItem& item : report.pages.at(i).items) {
            const QRectF r(item.rectMm.left() * px, item.rectMm.top() * px, item.rectMm.width() * px,
                           item.rectMm.height() * px);
            if (item.kind == ItemKind::Text && !item.text.isEmpty()) {
                // Each mix of family, size and weight is built into a font once and then taken
                // from the hash; building one for each text would slow the floor and flatter the
                // program.
                const QString key =
                    QStringLiteral("%1/%2/%3").arg(item.font.family).arg(item.font.pointSize).arg(item.font.bold);
                auto it = fonts.find(key);
                if (it == fonts.end())
                    it = fonts.insert(key, ThaiFonts::font(item.font, 1200, writer.logicalDpiY()));
                painter.setFont(*it);
                painter.drawText(r, static_cast<int>(item.alignment), item.text);
            } else if (item.kind == ItemKind::Rule || item.kind == ItemKind::Frame) {
                // A rule thinner than one dot is widened by one, so 0.4 becomes 1.4 and it still
                // shows.
                painter.fillRect(r.width() < 1 ? r.adjusted(0, 0, 1, 0) : r, Qt::black);
            }
        }
    }
    // Ending the painter finishes the document, so this belongs inside the caller's clock.
    return painter.end();
}

int rowP6(const QStringList& args)
{
    const int runs = arg(args, 0, QStringLiteral("5")).toInt();
    const QList<int> pages{25, 50, 100};
    QTemporaryDir tmp;
    // Warm the font cache on both sides first.
    {
        // A small report goes once through each writer. Otherwise whichever side ran first would
        // pay for loading the fonts.
        const auto warm = TPrnSaleList(staffRows(40)).layOut(nullptr);
        QString e;
        ReportPdf::write(*warm, tmp.filePath(QStringLiteral("warm.pdf")), &e);
        barePdf(*warm, tmp.filePath(QStringLiteral("warm2.pdf")));
    }
    // Rows that fit on a page are found by counting the LineNo items on the first page of a
    // 200-row report. If that gives 40, the 25-page report gets 1,000 rows.
    int perPage = 0;
    for (const PlacedItem& item : TPrnSaleList(staffRows(200)).layOut(nullptr)->pages.first().items)
        perPage += item.name == QStringLiteral("LineNo") ? 1 : 0;
    // Takes the page cost of the first size, 25 pages; 0 means not yet set.
    double per25 = 0;
    for (const int n : pages) {
        const QList<StaffListRow> data = staffRows(n * perPage);
        const QString file = tmp.filePath(QStringLiteral("report.pdf"));
        // Laid out before any clock runs, for the floor to paint. The program side lays out anew
        // on each run, so layout is charged to the program alone.
        std::shared_ptr<Report> laidOut = TPrnSaleList(data).layOut(nullptr);
        const Measure::Pair pair = Measure::alternate(
            runs,
            [&] {
                QElapsedTimer t;
                t.start();
                // Layout and writing are timed together, from the plain rows to the finished file.
                const std::shared_ptr<Report> r = TPrnSaleList(data).layOut(nullptr);
                QString error;
                if (!ReportPdf::write(*r, file, &error))
                    die(error);
                return Measure::msSince(t);
            },
            [&] {
                QElapsedTimer t;
                t.start();
                if (!barePdf(*laidOut, file))
                    die(QStringLiteral("bare pdf"));
                return Measure::msSince(t);
            });
        // Divided by the pages the layout really has, not by the number asked for.
        const double perPageMs = pair.program / laidOut->pageCount();
        if (per25 == 0)
            per25 = perPageMs;
        // Linear means that a page costs at most a quarter more than in the first report: from 2.0
        // ms at 25 pages, up to 2.5 ms is accepted at 100.
        Measure::row(
            QStringLiteral("P6"),
            QStringLiteral("staff list report, %1 pages, laid out and written to a PDF file").arg(laidOut->pageCount()),
            Measure::ms(pair.program), Measure::ms(pair.floor), pair.ratio(), QStringLiteral("≤ 1.5×, linear in pages"),
            pair.ratio() <= 1.5 && perPageMs <= per25 * 1.25,
            QStringLiteral("program: layout and PDF file, the floor paints the laid-out texts; %1 ms a "
                           "page (%2× the 25-page cost a page); median of %3")
                .arg(perPageMs, 0, 'f', 2)
                .arg(perPageMs / per25, 0, 'f', 2)
                .arg(runs));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P7: a million-row CSV export against a plain C program (bench_csv_floor) writing the same CP874 bytes
// from the same query; the two files are compared byte for byte.

// True when the two files hold the same bytes.
bool sameBytes(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Files that cannot be opened count as different. With the sizes equal, the end of the first
    // file is the end of both, so the loop needs to watch only one.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    // Compared in pieces of 1 MiB, so that a large export is never held in memory whole.
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

int rowP7(const QStringList& args)
{
    const QString file = databaseIn(arg(args, 0));
    const qint64 rows = arg(args, 1, QStringLiteral("1000000")).toLongLong();
    const int runs = arg(args, 2, QStringLiteral("3")).toInt();
    Connection conn(file);
    if (!conn.isOpen())
        die(conn.lastError());
    // Committed before either side runs; the floor is a separate process and sees only what is in
    // the file.
    growLog(conn.handle(), rows);
    // The order by auto_no is needed for the byte comparison, since both sides have to write the
    // rows in one sequence. The limit holds the export to the wanted count when the log is longer.
    const QString sql = QStringLiteral("SELECT auto_no, card_no, car_no, house_no, time_in, time_out, cust_name, "
                                       "house_for, fg_in_out FROM in_out ORDER BY auto_no LIMIT %1")
                            .arg(rows);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("export.csv"));
    const QString floorOut = tmp.filePath(QStringLiteral("floor.csv"));
    const QString floorProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_csv_floor");
    // Largest rise of the peak over the program's runs. The peak never falls, so the first run
    // usually shows most of it and later ones little; the maximum keeps the one that matters.
    qint64 grown = 0;
    const Measure::Pair pair = Measure::alternate(
        runs,
        [&] {
            const qint64 before = Measure::peakKiB();
            QElapsedTimer t;
            t.start();
            QSqlQuery q(conn.db());
            // Forward only tells QtSql that it need not keep the rows already read, without which
            // a million rows could gather in memory.
            q.setForwardOnly(true);
            if (!q.exec(sql))
                die(q.lastError().text());
            QuietDialogs dialogs;
            CsvExportStats stats;
            // A short export would look fast, so the number of rows has to be exact.
            if (!ExportQueryCsv(q, out, dialogs, &stats) || stats.rows != rows)
                die(QStringLiteral("export: %1").arg(dialogs.shown.join(QLatin1Char('|'))));
            // The clock is read before the memory figures, which open and read a file of their
            // own.
            const double ms = Measure::msSince(t);
            grown = std::max(grown, Measure::peakKiB() - before);
            return ms;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            QProcess p;
            // The floor's time includes starting its process and opening the database, while the
            // program side works on a connection already open.
            p.start(floorProgram, {file, sql, floorOut});
            if (!p.waitForFinished(300000) || p.exitCode() != 0)
                die(QStringLiteral("bench_csv_floor failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError())));
            return Measure::msSince(t);
        });
    // Compares the files left by the last run of each side. A difference stops the benchmark
    // without a row, as a ratio between different outputs would mean nothing.
    const bool same = sameBytes(out, floorOut);
    if (!same)
        die(QStringLiteral("the export and bench_csv_floor wrote different bytes"));
    // The rise is in KiB, so the limit is 64 MiB.
    Measure::row(QStringLiteral("P7"), QStringLiteral("CSV export of %L1 gate-log rows").arg(rows),
                 Measure::ms(pair.program), Measure::ms(pair.floor), pair.ratio(),
                 QStringLiteral("≤ 1.0×, flat memory"), pair.ratio() <= 1.0 && grown < 64 * 1024,
                 QStringLiteral("peak memory grew %1 MiB during the export; floor: bench_csv_floor (C, SQLite C API) "
                                "as a process, the same %2 bytes; median of %3")
                     .arg(double(grown) / 1024, 0, 'f', 1)
                     .arg(QFileInfo(out).size())
                     .arg(runs));
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P8: one common-fee receipt (number and header, then one "01" line with its month posting, header
// totals and vehicle cover) as the document lines grow to ten years of the estate.

// Earlier years' receipts, three lines each, in a series of their own, spread over the houses.
void history(sqlite3* db, const QList<QByteArray>& houses, qint64 fromDoc, qint64 toDoc)
{
    Measure::exec(db, "BEGIN");
    Stmt h(db, "INSERT INTO invoice (inv_no, inv_type, inv_date, house_no, cust_no, cust_name, total, discount, "
               "tax, sum_total) VALUES (?1, '1', ?2, ?3, '', 'x', 1000, 0, 0, 1000)");
    // ?5 fills both price and total, as these lines have neither discount nor tax.
    Stmt l(db, "INSERT INTO invoice1 (inv_no, pro_no, pro_name, pro_qty, unit_price, discount, price, tax_rate, tax, "
               "total, cut_stock, stk_post, date_beg, date_end) VALUES (?1, ?2, 'x', ?3, ?4, 0, ?5, 0, 0, ?5, '0', 1, "
               "?6, ?7)");
    for (qint64 d = fromDoc; d < toDoc; ++d) {
        // Fifth character "1": the flat-tax receipts the income report lists.
        const QByteArray no = "HIST1" + QByteArray::number(d).rightJustified(8, '0');
        // Houses take turns, and each one's receipts step through the months and then back a year.
        // With 10,000 houses document 130,000 is a house's receipt 13, which gives month 2 of
        // 2565.
        const qint64 perHouse = d / houses.size(); // the house's n-th earlier receipt
        const int month = 1 + int(perHouse % 12);
        const int year = 2566 - int((perHouse / 12) % 10); // 2566 back to 2557
        h.text(1, no).text(2, QStringLiteral("05/%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year).toUtf8());
        h.text(3, houses.at(int(d % houses.size())));
        h.step();
        h.reset();
        const CommonFee::MonthPeriod p = CommonFee::period(month, year);
        struct L {
            const char* code;
            double qty, price;
            bool month;
        };
        // The fee line comes first with a month of its own, followed by two lines without one.
        for (const L& x : {L{"01", 50, 20, true}, L{"02", 12, 18, false}, L{"888", 1, 100, false}}) {
            l.text(1, no).text(2, x.code).real(3, x.qty).real(4, x.price).real(5, x.qty * x.price);
            // Bindings outlast a reset, so lines without a month have to bind null; otherwise they
            // would keep the dates of the fee line before them.
            if (x.month)
                l.text(6, p.date_beg.toUtf8()).text(7, p.date_end.toUtf8());
            else
                l.null(6).null(7);
            l.step();
            l.reset();
        }
    }
    Measure::exec(db, "COMMIT");
    settle();
}

// One receipt to make: the house and the month of 2567 it pays. Both the program's and the floor's
// documents are described this way.
struct FeeDoc {
    QString house;
    int month;
};

// Saves one receipt the way the program does, the header first and then its fee line. A failure
// ends the process with the collected messages, so the result is always true.
bool programDocument(QSqlDatabase& db, const Product& fee, const FeeDoc& d)
{
    QuietDialogs dialogs;
    DocumentHeader h;
    h.inv_type = QStringLiteral("1");
    // 5 March 2024 in the Buddhist calendar, the same day as c.today below.
    h.inv_date = QStringLiteral("05/03/2567");
    h.house_no = d.house;
    h.cust_name = QStringLiteral("x");
    // Has to come before the line: the line is attached through h.inv_no, which is read only after
    // this call.
    if (HeaderStore::insertNew(db, dialogs, 1, QStringLiteral("RCPT"), h) != HeaderStore::SaveResult::Saved)
        die(QStringLiteral("header: %1").arg(dialogs.shown.join(QLatin1Char('|'))));
    CommonFee::Confirm c;
    c.kind = 1;
    c.typeVat = QStringLiteral("0");
    c.checkPublic = QStringLiteral("0");
    c.userLevel = 1;
    c.invNo = h.inv_no;
    c.houseNo = d.house;
    c.year = QStringLiteral("2567");
    // One month makes one line, hence the check for exactly one saved below.
    c.months = {d.month};
    c.product = fee;
    // Land and rate are read from the database for each document, so this lookup is part of the
    // timed work, as it is on the floor.
    const CommonFee::LineDefaults defaults = CommonFee::lineDefaults(db, d.house);
    c.entry.pro_no = QStringLiteral("01");
    c.entry.pro_name = fee.pro_name;
    c.entry.quantity = defaults.quantity;
    c.entry.unitPrice = defaults.unitPrice;
    c.today = QDate(2024, 3, 5);
    const CommonFee::ConfirmResult r = CommonFee::confirm(db, dialogs, c);
    if (r.saved != 1)
        die(QStringLiteral("line: %1").arg(dialogs.shown.join(QLatin1Char('|'))));
    return true;
}

// Called by SQLite as each statement starts, with the statement in p and the list in context.
// sqlite3_sql returns the text with its parameters unfilled, so the same statement run with other
// values is listed once.
int traceStatement(unsigned, void* context, void* p, void*)
{
    auto* seen = static_cast<QStringList*>(context);
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).simplified();
    if (!seen->contains(sql))
        seen->append(sql);
    return 0;
}

// Declared ahead because main calls them and they are defined below it, in the second part of the
// unnamed namespace.
int rowP8(const QStringList& args);
int rowP10(const QStringList& args);
int rowP11(const QStringList& args);

// ---------------------------------------------------------------------------------------------------
// P9: the demo estate made by korvane-setup against sqlite3 loading the same rows.

int rowP9(const QStringList& args)
{
    const QString setup = arg(args, 0);
    const QString houses = arg(args, 1, QStringLiteral("10000"));
    const QString passes = arg(args, 2, QStringLiteral("1000000"));
    const int runs = arg(args, 3, QStringLiteral("3")).toInt();
    QTemporaryDir tmp;
    const QString dump = tmp.filePath(QStringLiteral("dump.sql"));
    // Numbers the folders, so that each setup starts in one that does not exist yet.
    int made = 0;
    auto program = [&] {
        const QString dir = tmp.filePath(QStringLiteral("estate%1").arg(++made));
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(setup, {dir, QStringLiteral("--admin"), QStringLiteral("admin"), QStringLiteral("--password"),
                        QStringLiteral("bench-only"), QStringLiteral("--demo"), QStringLiteral("--houses"), houses,
                        QStringLiteral("--passes"), passes, QStringLiteral("--today"), QStringLiteral("2024-03-05")});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            die(QStringLiteral("korvane-setup: %1").arg(QString::fromLocal8Bit(p.readAllStandardError())));
        // Read before the dump is made, so that the dump never counts as setup time.
        const double ms = Measure::msSince(t);
        // Only the first estate is dumped. Each is made with the same arguments and the same fixed
        // day, so one dump serves all floor runs.
        if (!QFile::exists(dump)) {
            QProcess d;
            d.setStandardOutputFile(dump);
            d.start(QStringLiteral("sqlite3"), {databaseIn(dir), QStringLiteral(".dump")});
            if (!d.waitForFinished(600000) || d.exitCode() != 0)
                die(QStringLiteral("sqlite3 .dump failed"));
        }
        // Estates can be large; each is removed before the next is made, outside the clock.
        QDir(dir).removeRecursively();
        return ms;
    };
    // Must run before alternate, as the floor has nothing to load without the dump. Its time is
    // thrown away.
    program(); // the first also writes the dump the floor loads
    auto floor = [&] {
        const QString db = tmp.filePath(QStringLiteral("floor.db"));
        // The dump creates its tables, so it needs a database file that is not there yet.
        QFile::remove(db);
        QProcess p;
        // The sqlite3 shell takes the dump as its input, so the floor covers parsing the SQL,
        // inserting the rows and building the indexes, as well as starting the process.
        p.setStandardInputFile(dump);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("sqlite3"), {db});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            die(QStringLiteral("sqlite3 load failed"));
        const double ms = Measure::msSince(t);
        QFile::remove(db);
        return ms;
    };
    const Measure::Pair pair = Measure::alternate(runs, program, floor);
    Measure::row(QStringLiteral("P9"), QStringLiteral("demo estate, %1 houses and %2 passes").arg(houses, passes),
                 Measure::ms(pair.program), Measure::ms(pair.floor), pair.ratio(), QStringLiteral("≤ 1.2×"),
                 pair.ratio() <= 1.2,
                 QStringLiteral("korvane-setup --demo as a process against sqlite3 reading the .dump of its "
                                "result (same rows, same indexes); median of %1")
                     .arg(runs));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Started ahead of all else, so that P4's child can report its time from the beginning of
    // main.
    QElapsedTimer sinceMain;
    sinceMain.start();
    // Has to be set before the QApplication exists, which picks its platform plugin when
    // constructed. A value already in the environment wins, so the rows can also be run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has taken out the options meant for Qt itself; the program's own name is
    // dropped here.
    QStringList args = app.arguments().mid(1);
    // Taking the row's name off the list lets each row function count its arguments from 0.
    const QString row = args.isEmpty() ? QString() : args.takeFirst();
    if (row == QLatin1String("p1"))
        return rowP1(args);
    if (row == QLatin1String("p2"))
        return rowP2(args);
    if (row == QLatin1String("p3"))
        return rowP3(args);
    // Prepares data and prints no ROW line.
    if (row == QLatin1String("p2-years")) {
        // The debtor table of several years, for the debtor view's cold open.
        Connection conn(databaseIn(arg(args, 0)));
        // Both ends are included: 2560 and 2567 make eight years.
        for (int y = arg(args, 1).toInt(); y <= arg(args, 2).toInt(); ++y)
            DebtorTable::generateYear(conn.db(), QString::number(y));
        return 0;
    }
    if (row == QLatin1String("p4"))
        return rowP4(args);
    // Not meant for the command line: rowP4 starts this process with it, and it is the one row
    // that needs the clock begun above.
    if (row == QLatin1String("p4-open"))
        return childOpen(args, sinceMain);
    if (row == QLatin1String("p5"))
        return rowP5(args);
    if (row == QLatin1String("p6"))
        return rowP6(args);
    if (row == QLatin1String("p7"))
        return rowP7(args);
    if (row == QLatin1String("p8"))
        return rowP8(args);
    if (row == QLatin1String("p9"))
        return rowP9(args);
    if (row == QLatin1String("p10"))
        return rowP10(args);
    if (row == QLatin1String("p11"))
        return rowP11(args);
    std::fprintf(stderr, "usage: bench_suite p1|p2|p4|p5|p6|p7|p8|p9|p10|p11 ... (see scripts/bench)\n");
    return 2;
}

namespace {

// The fee estate of P8 and P10 opened with the flushes off, its debtor table of 2567 made when missing.
sqlite3* feeEstate(Connection& conn)
{
    // Shared start of both fee rows. The handle returned belongs to conn and is good only as long
    // as conn lives.
    if (!conn.isOpen())
        die(conn.lastError());
    sqlite3* db = conn.handle();
    // Applies to this connection only, which both sides use. Without the waiting for the disk the
    // figures show the work of the statements, and growth with size is easier to see.
    Measure::exec(db, "PRAGMA synchronous=OFF");
    // The second condition runs only when the year has no rows, so an estate used before keeps its
    // debtor table and the months already paid in it.
    if (scalar(db, "SELECT count(*) FROM pay WHERE period = '2567'") == 0 &&
        DebtorTable::generateYear(conn.db(), QStringLiteral("2567")).status != DebtorTable::Status::Done)
        die(QStringLiteral("debtor table"));
    return db;
}

// The same statements as one program document, bare: prepared once, bound by position, the header in
// one transaction and the line with its posting, totals and cover in another.
class FloorDocument {
public:
    // The member initialisers below prepare each statement right here, so the tables must exist by
    // now. They are finalised in the destructor, so the connection has to outlive this object.
    explicit FloorDocument(sqlite3* db) : m_db(db) {}

    // Follows the program's order of reads and writes, including those whose results it does not
    // need. Each statement is reset as soon as it has served, so none is active when a COMMIT
    // runs.
    void run(const FeeDoc& d)
    {
        const QByteArray house = d.house.toUtf8();
        // Two digits, month 3 as "03", because the paid-month check compares it with a piece of a
        // date text.
        const QByteArray month = QByteArray::number(d.month).rightJustified(2, '0');
        // Line defaults: the land and the rate.
        land.text(1, house);
        // A house without a customer row counts as 0 units of land, which makes a line of 0.
        const double qty = land.step() ? land.columnReal(0) : 0;
        land.reset();
        rate.text(1, "01");
        const double price = rate.step() ? rate.columnReal(0) : 0;
        rate.reset();
        // The number from the counter (read before the write, taken while it still holds that) and the header.
        counter.step();
        // Copied into a QByteArray here, because the reset on the next line ends the column's
        // pointer.
        const QByteArray last = counter.columnText(0);
        counter.reset();
        // Keeps the first five characters and counts the rest up, filled to six digits: a counter
        // ending in 000041 gives a number ending in 000042. Past 999999 the number simply grows by
        // a digit.
        const QByteArray no = last.left(5) + QByteArray::number(last.mid(5).toLongLong() + 1).rightJustified(6, '0');
        Measure::exec(m_db, "BEGIN");
        // The old number is part of the where clause, so the counter moves only if it still holds
        // what was read before the transaction.
        setCounter.text(1, no).text(2, "0").text(3, last);
        setCounter.step();
        setCounter.reset();
        header.text(1, no).text(2, "1").text(3, "05/03/2567").text(4, house).text(5, "x");
        header.step();
        header.reset();
        // The header is read back after the insert so that the entry shows the row as stored. The
        // empty before makes record write an insert.
        record("invoice", no, {}, rowJson(headerRow.text(1, no)));
        Measure::exec(m_db, "COMMIT");
        // The line: debtor row, paid-month check, insert, posting, totals and cover.
        debtorRow.text(1, house).text(2, "2567");
        // Asked once here and once more inside the transaction below; the floor repeats both for
        // their cost and uses neither answer.
        debtorRow.step();
        debtorRow.reset();
        Measure::exec(m_db, "BEGIN");
        headerParts.text(1, no);
        headerParts.step();
        headerParts.reset();
        party.text(1, house);
        party.step();
        party.reset();
        debtorRow.text(1, house).text(2, "2567");
        debtorRow.step();
        debtorRow.reset();
        // Looks for a line of this house that already pays the month. The floor does not act on
        // the count, because rowP8 hands out each house and month only once.
        paid.text(1, house).text(2, month).text(3, "2567").integer(4, 0);
        paid.step();
        paid.reset();
        const CommonFee::MonthPeriod p = CommonFee::period(d.month, 2567);
        line.text(1, no).text(2, "01").real(3, qty).real(4, price).real(5, qty * price);
        line.text(6, p.date_beg.toUtf8()).text(7, p.date_end.toUtf8());
        line.step();
        line.reset();
        // Has to be read before record runs: its insert into change_log would replace the
        // connection's last row id with its own.
        const QByteArray lineNo = QByteArray::number(sqlite3_last_insert_rowid(m_db));
        record("invoice1", lineNo, {}, rowJson(lineRow.text(1, lineNo)));
        land.text(1, house);
        // What the month costs, the house's land times the rate, worked out apart from the line's
        // own amount: 50 units at 20 give 1000.
        const double fee = (land.step() ? land.columnReal(0) : 0) * price;
        land.reset();
        rate.text(1, "01");
        rate.step();
        rate.reset();
        // Taken before the posting changes the row, as this is the only chance to record its
        // earlier state.
        const QByteArray payBefore = rowJson(payRow.text(1, house).text(2, "2567"));
        // The list starts at 0, so month 8 uses entry 7. at() throws for a month outside 1 to 12.
        Stmt& post = *posts.at(size_t(d.month - 1));
        // Marks the month paid and turns its price positive; an owed month holds a negative one,
        // so -1000 becomes 1000.
        post.integer(1, 1).real(2, fee).text(3, house).text(4, "2567");
        post.step();
        post.reset();
        // The key is house and year joined by a bar, as in the entries that generation writes.
        // Both states are given, so this is recorded as an update.
        record("pay", house + "|2567", payBefore, rowJson(payRow.text(1, house).text(2, "2567")));
        headerParts.text(1, no);
        headerParts.step();
        headerParts.reset();
        double total = 0;
        lines.text(1, no);
        // Adds quantity times price over the receipt's lines, of which there is one here. With no
        // discount or tax the sum is also the final total.
        while (lines.step())
            total += lines.columnReal(0) * lines.columnReal(1);
        lines.reset();
        // The header before its totals change; like the pay row, it has to be read ahead of the
        // update.
        const QByteArray headerBefore = rowJson(headerRow.text(1, no));
        totals.real(1, total).real(2, 0).real(3, 0).real(4, total).text(5, no);
        totals.step();
        totals.reset();
        record("invoice", no, headerBefore, rowJson(headerRow.text(1, no)));
        // The last day of the paid month in the common calendar: 2567 - 543 is 2024, and month 2
        // goes to 1 March less a day, 2024-02-29. Going through the next month's first day spares
        // a table of month lengths.
        cover.text(1, QDate(2567 - 543, d.month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate).toUtf8());
        cover.text(2, house);
        cover.step();
        cover.reset();
        Measure::exec(m_db, "COMMIT");
    }

private:
    // The row of a keyed select *, as compact JSON of its columns (the change record's before or after).
    static QByteArray rowJson(Stmt& s)
    {
        // Expects the statement bound and not yet stepped, and leaves it reset for the next key. A
        // key without a row gives {}.
        QByteArray out = "{";
        if (s.step()) {
            sqlite3_stmt* h = s.handle();
            for (int i = 0; i < sqlite3_column_count(h); ++i) {
                if (i > 0)
                    out += ',';
                out += '"';
                out += sqlite3_column_name(h, i);
                out += "\":";
                // Asked before the text is fetched, because fetching a number as text may convert
                // the value in place and the type is then no longer defined.
                const int type = sqlite3_column_type(h, i);
                if (type == SQLITE_NULL) {
                    out += "null";
                } else if (type == SQLITE_TEXT) {
                    out += '"';
                    out += s.columnText(i);
                    out += '"';
                } else {
                    // Numbers go in without quotes, in SQLite's own text form.
                    out += s.columnText(i);
                }
            }
        }
        s.reset();
        return out + '}';
    }
    // The change record's entry of one change.
    void record(const char* table, const QByteArray& key, const QByteArray& before, const QByteArray& after)
    {
        // An empty before means an insert, I; otherwise the entry is an update, U. rowJson returns
        // at least {}, so an update that passes its result can never be taken for an insert.
        changeLog.text(1, QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8()).text(2, "");
        changeLog.text(3, m_host).text(4, table).text(5, key).text(6, before.isEmpty() ? "I" : "U");
        changeLog.text(7, before).text(8, after);
        changeLog.step();
        changeLog.reset();
    }

    // Has to stay ahead of the statements: members are initialised in the order they are declared,
    // and each statement's initialiser reads m_db.
    sqlite3* m_db;
    // Looked up once for the object, so the host name costs nothing for each change recorded.
    const QByteArray m_host = QSysInfo::machineHostName().toUtf8();
    Stmt land{m_db, " select cust_land from customer where house_no =?1 "};
    Stmt rate{m_db, " select pro_sprice from product where pro_no =?1 "};
    Stmt counter{m_db, " select que_inv_n from que "};
    // Matches only while the counter still holds the number given as ?3.
    Stmt setCounter{m_db, " update que set que_inv_n =?1 where que_srv_n =?2 and que_inv_n =?3 "};
    Stmt header{m_db, " insert into invoice (inv_no,inv_type,inv_date,house_no,cust_name,cust_no,tax_rate,total,"
                      "discount,tax,sum_total) values (?1,?2,?3,?4,?5,'',0,0,0,0,0) "};
    Stmt debtorRow{m_db, " select house_no from pay where house_no =?1 and period =?2 "};
    Stmt headerRow{m_db, " select * from invoice where inv_no =?1 "};
    Stmt headerParts{m_db, " select house_no, cust_no, discount, cust_disc from invoice where inv_no =?1 "};
    Stmt party{m_db, " select 1 from customer where house_no =?1 "};
    Stmt lineRow{m_db, " select * from invoice1 where auto =?1 "};
    Stmt payRow{m_db, " select * from pay where house_no =?1 and period =?2 "};
    Stmt changeLog{m_db, " insert into change_log (at, usrname, workstation, table_name, row_key, action, before_row, "
                         " after_row) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "};
    // date_beg is day, month, year as text, so 01/08/2567 gives "08" from position 4 and "2567"
    // from position 7. ?4 names a line to leave out of the count; run passes 0.
    Stmt paid{m_db, " select count(*) from invoice h, invoice1 l where h.house_no =?1 and l.inv_no = h.inv_no "
                    " and substr(l.date_beg, 4, 2) =?2 and substr(l.date_beg, 7, 4) =?3 and l.auto <> ?4 "};
    Stmt line{m_db, " insert into invoice1 (inv_no,pro_no,pro_name,pro_qty,unit_price,discount,price,tax_rate,tax,"
                    "total,cut_stock,stk_post,date_beg,date_end) values (?1,?2,'x',?3,?4,0,?5,0,0,?5,'0',1,?6,?7) "};
    // The posting of each month, as the program names the month's pair of columns.
    std::vector<std::unique_ptr<Stmt>> posts = [this] {
        // Column names cannot be bound as values, so each month needs a statement of its own. They
        // are held by pointer because a Stmt can be neither copied nor moved.
        std::vector<std::unique_ptr<Stmt>> out;
        // Both %1 markers are filled by the one arg(): k = 3 gives m3_pay and m3_price.
        for (int k = 1; k <= 12; ++k)
            out.push_back(std::make_unique<Stmt>(
                m_db, QStringLiteral(" update pay set m%1_pay=?1, m%1_price=?2 where house_no =?3 and period =?4 ")
                          .arg(k)
                          .toUtf8()
                          .constData()));
        return out;
    }();
    Stmt lines{m_db, " select pro_qty, unit_price, discount, tax_rate, v_status from invoice1 where inv_no =?1 "
                     " order by auto "};
    Stmt totals{m_db, " update invoice set total=?1,discount=?2,tax=?3,sum_total=?4 where inv_no =?5 "};
    // Cover only moves forward. A date already later than ?1 stays, and ISO dates sort as text in
    // the order of time, so a plain comparison is enough. Vehicles without a date get one.
    Stmt cover{m_db, " update vehicle set date_end=?1 where house_no =?2 "
                     " and (date_end is null or date_end = '' or date_end < ?1) "};
};

int rowP8(const QStringList& args)
{
    const QString file = databaseIn(arg(args, 0));
    const int documents = arg(args, 1, QStringLiteral("300")).toInt();
    QList<qint64> sizes;
    for (int i = 2; i < args.size(); ++i)
        sizes << args.at(i).toLongLong();
    Connection conn(file);
    sqlite3* db = feeEstate(conn);
    QList<QByteArray> houses;
    {
        Stmt s(db, "SELECT house_no FROM customer ORDER BY house_no");
        while (s.step())
            houses << QByteArray(s.columnText(0));
    }
    // The estate has to have product 01; the result is used without a test.
    const Product fee = *Product::byCode(conn.db(), QStringLiteral("01"));
    // Each document pays a month of 2567 not paid yet: months 7..12 per house (the estate's own receipts paid up to
    // about now), program and floor by turns.
    int nextHouse = 0, nextMonth = 7;
    // Goes through all houses in month 7, then all in month 8, and so on. Months 7 to 12 allow six
    // documents a house for the whole run; three sizes of 300 documents a side use 1,803, counting
    // one traced document for each size.
    auto nextDoc = [&] {
        FeeDoc d{QString::fromUtf8(houses.at(nextHouse)), nextMonth};
        if (++nextHouse == houses.size()) {
            nextHouse = 0;
            ++nextMonth;
        }
        return d;
    };
    // History documents written so far, which is where the next size continues.
    qint64 docs = 0;
    std::vector<double> base;
    // Uses the program's own connection, so both sides share its page cache and its settings.
    // Declared after conn and therefore destroyed before it.
    FloorDocument floorDoc(db);
    for (const qint64 lines : sizes) {
        // A history receipt has three lines, so 300,000 lines need 100,000 receipts. Lines already
        // in the estate and those of the timed documents come on top.
        const qint64 want = lines / 3;
        history(db, houses, docs, want);
        docs = want;
        // Program and floor alternate in blocks of ten documents.
        std::vector<double> p, f;
        // Pages the program's documents had to fetch from outside SQLite's page cache: a count that does
        // not depend on the machine's load, unlike the times.
        qint64 misses = 0;
        // Whole blocks only: 300 documents make 30 blocks, each with ten documents a side.
        for (int block = 0; block < documents / 10; ++block) {
            for (int side = 0; side < 2; ++side) {
                const bool program = (side == 0) == (block % 2 == 0);
                for (int k = 0; k < 10; ++k) {
                    const FeeDoc d = nextDoc();
                    QElapsedTimer t;
                    t.start();
                    int current = 0, highest = 0;
                    if (program) {
                        // The last argument resets the counter after reading it. This call throws
                        // away what went before, and the one after the document reads that
                        // document's misses alone.
                        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
                        programDocument(conn.db(), fee, d);
                        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
                        misses += current;
                    } else {
                        floorDoc.run(d);
                    }
                    (program ? p : f).push_back(Measure::msSince(t));
                }
            }
        }
        const double pm = Measure::median(p), fm = Measure::median(f);
        base.push_back(pm);
        int scans = 0;
        QStringList statements;
        // One more document, outside the timings, is saved under trace to learn which statements
        // the program really runs. Its house and month are fresh as well, so it takes the full
        // path.
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, &statements);
        programDocument(conn.db(), fee, nextDoc());
        // Turned off before the plans are made; otherwise the EXPLAIN statements would be added to
        // the list while the loop below walks it.
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        for (const QString& sql : statements) {
            if (sql.startsWith(QLatin1String("BEGIN")) || sql.startsWith(QLatin1String("COMMIT")))
                continue;
            // scans adds up over all statements of the document, so a single full scan of a
            // growing table fails this size.
            const QStringList plan = Measure::plan(
                db, sql, {QStringLiteral("invoice"), QStringLiteral("invoice1"), QStringLiteral("pay")}, &scans);
            // The plans are long, so they are printed only when BENCH_PLANS is set; its value does
            // not matter.
            if (qEnvironmentVariableIsSet("BENCH_PLANS"))
                std::printf("  %s\n    %s\n", qPrintable(sql), qPrintable(plan.join(QStringLiteral("\n    "))));
        }
        const double growth = pm / base.front();
        // The median is held against the first size as well as the floor: from 2.0 ms at first,
        // more than 2.2 ms later misses. The misses are divided by at least 1, which covers a run
        // too short for a single block.
        Measure::row(QStringLiteral("P8"), QStringLiteral("fee \"01\" receipt with posting, %L1 lines").arg(lines),
                     Measure::ms(pm), Measure::ms(fm), pm / fm, QStringLiteral("≤ 1.5×, ≤ 1.1× the first size"),
                     pm / fm <= 1.5 && growth <= 1.1 && scans == 0,
                     QStringLiteral("%1× the first size; median of %2 documents; synchronous=OFF; full scans: %3; "
                                    "pages read from outside the page cache a document: %4")
                         .arg(growth, 0, 'f', 2)
                         .arg(documents)
                         .arg(scans)
                         .arg(double(misses) / double(std::max<size_t>(1, p.size())), 0, 'f', 1));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P10: a bank's payments matched to their billing notes and posted as receipts, against the same receipts
// saved through the fee path alone (as the clerk saves one: HeaderStore::insertNew, CommonFee::confirm).

// The first month of 2567 a house still owes, from its debtor row; 0 when none.
int firstOwed(QSqlDatabase& db, const QString& house)
{
    // Read anew on each call, so a month posted a moment ago is no longer returned.
    const std::optional<DebtorTable::Row> row = DebtorTable::row(db, house, QStringLiteral("2567"));
    if (!row)
        return 0;
    // A month is owed while its price is negative and its mark is not 1. The arrays start at 0, so
    // month k is entry k - 1.
    for (int k = 1; k <= 12; ++k)
        if (row->price[size_t(k - 1)] < 0 && row->pay[size_t(k - 1)] != 1)
            return k;
    return 0;
}

int rowP10(const QStringList& args)
{
    const QString file = databaseIn(arg(args, 0));
    const int payments = arg(args, 1, QStringLiteral("10000")).toInt();
    // Rounded down to an even number, at least 2, so that each side goes first equally often: 11
    // becomes 10 and 1 becomes 2.
    const int blocks = std::max(2, arg(args, 2, QStringLiteral("10")).toInt() / 2 * 2);
    Connection conn(file);
    sqlite3* db = feeEstate(conn);
    QStringList houses;
    {
        Stmt s(db, "SELECT house_no FROM customer ORDER BY house_no");
        while (s.step())
            houses << QString::fromUtf8(s.columnText(0));
    }
    // Each side pays a month a house owes, the import for the first half of the houses and the fee path for
    // the second, block by block and side by side in turn; a house pays its next month in the next round.
    const int perBlock = payments / blocks;
    // The import pays the first half of the houses and the fee path the second, so neither changes
    // what the other finds owing. With an odd number the last house is left out.
    const int half = int(houses.size()) / 2;
    // Rounded up: 10,000 payments over 5,000 houses take 2 rounds, 10,001 take 3. The lower bound
    // of 1 avoids dividing by zero when there are too few houses, which the test below then
    // refuses.
    const int rounds = (payments + half - 1) / std::max(1, half);
    // Refuses payments that do not divide evenly into the blocks, and more than six months a
    // house. 10,000 in 10 blocks give 1,000 a block; 10,005 would leave five over.
    if (perBlock * blocks != payments || half * rounds < payments || rounds > 6)
        die(QStringLiteral("%1 payments in %2 blocks do not fit %3 houses")
                .arg(payments)
                .arg(blocks)
                .arg(houses.size()));
    const Product fee = *Product::byCode(conn.db(), QStringLiteral("01"));
    QuietDialogs dialogs;
    const PaymentImport::Request clerk{1, QStringLiteral("bench"), QDateTime(QDate(2024, 3, 6), QTime(9, 0))};
    std::vector<double> p, f;
    // Taken after the first block, when both paths have run once and their one-time memory is
    // already counted.
    qint64 peakAfterFirst = 0;
    int programDone = 0, floorDone = 0;
    qint64 txn = 0;
    for (int b = 0; b < blocks; ++b) {
        for (int side = 0; side < 2; ++side) {
            const bool program = (side == 0) == (b % 2 == 0);
            // Each side counts its own payments across the blocks, so its next block goes on where
            // its last one stopped.
            int& done = program ? programDone : floorDone;
            // The houses of this block and the month each pays, read before the clock runs.
            QList<FeeDoc> docs;
            for (int i = 0; i < perBlock; ++i, ++done) {
                // With 5,000 houses a side, payment 5,003 comes back to house 3 of that side's
                // half for its next month.
                const QString& house = houses.at((program ? 0 : half) + done % half);
                // Asked when the block's turn comes, not for all blocks at the start, because the
                // month a house owes next depends on the blocks posted before.
                const int month = firstOwed(conn.db(), house);
                if (month == 0)
                    die(QStringLiteral("house %1 owes no month of 2567").arg(house));
                docs << FeeDoc{house, month};
            }
            QElapsedTimer t;
            t.start();
            if (program) {
                // Each block is a bank file of its own with its own hash, and its payments carry
                // on the count of transaction numbers.
                BankFile bank;
                bank.hash = QStringLiteral("bench-%1").arg(b);
                bank.encoding = QStringLiteral("UTF-8");
                bank.account = QStringLiteral("1234567890");
                for (const FeeDoc& d : std::as_const(docs)) {
                    BankPayment pay;
                    pay.line = int(bank.payments.size()) + 2;
                    pay.account = bank.account;
                    pay.date = QDate(2024, 3, 5);
                    pay.time = QTime(10, 0);
                    // The first reference carries the house and the second the number of its
                    // billing note for the month; a text that toReference cannot convert goes in
                    // empty.
                    pay.ref1 = ThaiQr::toReference(d.house).value_or(QString());
                    pay.ref2 = ThaiQr::toReference(DebtorView::noteNumber(QStringLiteral("2567"), d.month, d.house))
                                   .value_or(QString());
                    // The row is there, because firstOwed has just read the month from it.
                    const std::optional<DebtorTable::Row> row = DebtorTable::row(conn.db(), d.house, "2567");
                    // The owed price is negative, so its sign is turned to get the amount paid,
                    // the full price of the month.
                    pay.satang = CommonFee::satang(-row->price[size_t(d.month - 1)]);
                    // Counted across all blocks, so no number comes twice: TX00000001, TX00000002
                    // and on.
                    pay.txn = QStringLiteral("TX%1").arg(++txn, 8, 10, QLatin1Char('0'));
                    pay.payer = QStringLiteral("นายทดสอบ ใจดี");
                    bank.satang += pay.satang;
                    bank.payments << pay;
                }
                t.restart(); // the file as the parser hands it over; matching and posting are timed
                QString error;
                const std::optional<PaymentImport::Checked> c =
                    PaymentImport::check(conn.db(), bank, QStringLiteral("bench.txt"), QStringLiteral("std"), &error);
                // Each payment has to find its note; with some left over the import would post
                // less than the floor and look faster.
                if (!c || c->toPost != perBlock)
                    die(QStringLiteral("check: %1 (%2 to post)").arg(error).arg(c ? c->toPost : -1));
                // Posts exactly what check returned; the count is tested again, as a document may
                // still fail while it is written.
                const PaymentImport::Result r = PaymentImport::post(conn.db(), dialogs, *c, clerk);
                if (!r.done || r.posted != perBlock)
                    die(QStringLiteral("post: %1 (%2 posted)").arg(r.error).arg(r.posted));
            } else {
                for (const FeeDoc& d : std::as_const(docs))
                    programDocument(conn.db(), fee, d);
            }
            (program ? p : f).push_back(Measure::msSince(t) / perBlock);
        }
        // Both sides of block 0 have run by now.
        if (b == 0)
            peakAfterFirst = Measure::peakKiB();
    }
    const qint64 peakAfterLast = Measure::peakKiB();
    const double pm = Measure::median(p), fm = Measure::median(f);
    // Last import block against the first, for the note only; it does not enter the verdict.
    const double growth = p.back() / p.front();
    // The process peak never falls, so the difference is what the later blocks added. In KiB the
    // limit is 32 MiB.
    const bool flat = peakAfterLast - peakAfterFirst < 32 * 1024;
    Measure::row(QStringLiteral("P10"),
                 QStringLiteral("bank payments matched and posted as receipts, %L1 payments").arg(payments),
                 QStringLiteral("%1 a payment").arg(Measure::ms(pm)),
                 QStringLiteral("%1 a receipt").arg(Measure::ms(fm)), pm / fm, QStringLiteral("≤ 1.2×, memory flat"),
                 pm / fm <= 1.2 && flat,
                 QStringLiteral("floor: the same receipts through the fee path alone (HeaderStore::insertNew, "
                                "CommonFee::confirm); %1 blocks of %2 a side in turn, median per block; the last "
                                "import block %3× the first; peak memory %4 MiB after the first block, %5 MiB after "
                                "the last; synchronous=OFF")
                     .arg(blocks)
                     .arg(perBlock)
                     .arg(growth, 0, 'f', 2)
                     .arg(double(peakAfterFirst) / 1024.0, 0, 'f', 0)
                     .arg(double(peakAfterLast) / 1024.0, 0, 'f', 0));
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// P11: the register of a new estate imported (checks and writing), against the same rows inserted bare.

// The register: a house a row with its owner, land, telephone and first vehicle, then the second vehicles
// as rows of their own (the house number again and the plate), as an office's spreadsheet has them.
Sheet registerSheet(int houses, int vehicles)
{
    Sheet s;
    s.name = QStringLiteral("ทะเบียน");
    // Makes plain cells of a row's texts, with both flags off.
    const auto cells = [](const QStringList& texts) {
        QList<SheetCell> out;
        for (const QString& t : texts)
            out << SheetCell{t, false, false};
        return out;
    };
    s.rows << SheetRow{1, cells({QStringLiteral("บ้านเลขที่"), QStringLiteral("ชื่อเจ้าของ"), QStringLiteral("พื้นที่ (ตร.ว.)"),
                                 QStringLiteral("โทรศัพท์"), QStringLiteral("ทะเบียนรถ"), QStringLiteral("วันสิ้นสุด")})};
    // 500 numbers to a group, so no two houses share one: h = 499 is 1/500 and h = 500 is 2/1.
    const auto house = [](int h) { return QStringLiteral("%1/%2").arg(1 + h / 500).arg(1 + h % 500); };
    // Six letter pairs take turns and the number rises after each round, so no plate repeats: v =
    // 0 has the first pair with 1000, v = 7 the second pair with 1001.
    const auto plate = [](int v) -> QString {
        static const QStringList letters{QStringLiteral("กข"), QStringLiteral("ขค"), QStringLiteral("คง"),
                                         QStringLiteral("งจ"), QStringLiteral("จฉ"), QStringLiteral("ฉช")};
        return letters.at(v % letters.size()) + QStringLiteral(" ") + QString::number(1000 + v / letters.size());
    };
    // The heading row has number 1, so the data starts at 2 and the numbers run on through both
    // loops.
    int line = 2;
    for (int h = 0; h < houses; ++h)
        s.rows << SheetRow{
            line++,
            cells({house(h), QStringLiteral("นายทดสอบ ลำดับที่ %1").arg(h), QString::number(40 + h % 60),
                   QStringLiteral("08%1").arg(h, 8, 10, QLatin1Char('0')), plate(h), QStringLiteral("31/12/2567")})};
    // Vehicle numbers go on from the houses: with 10,000 houses and 15,000 vehicles the first
    // 5,000 houses get a second one. Since each house row brings a vehicle already, vehicles must
    // be no fewer than houses.
    for (int v = houses; v < vehicles; ++v)
        s.rows << SheetRow{line++, cells({house(v - houses), QString(), QString(), QString(), plate(v), QString()})};
    // As many columns as the heading row has cells.
    s.columnCount = 6;
    return s;
}

int rowP11(const QStringList& args)
{
    const int houses = arg(args, 0, QStringLiteral("10000")).toInt();
    const int vehicles = arg(args, 1, QStringLiteral("15000")).toInt();
    const int runs = arg(args, 2, QStringLiteral("5")).toInt();
    // Holds the empty database and the working copy, and is removed with its contents when this
    // function returns.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("korvane-p11-XXXXXX")));
    const QString empty = dir.filePath(QStringLiteral("empty.abs"));
    const QString file = dir.filePath(QStringLiteral("dat_korvane20.abs"));
    QString error;
    {
        if (!Connection::createFile(empty, &error))
            die(error);
        // The block closes this connection before the file is copied, so that the copy is a
        // complete database with its tables.
        Connection c(empty);
        if (!c.isOpen() || !Schema::create(c.db(), &error))
            die(error);
    }
    // The sheet, its heading and the column mapping are worked out once, outside the clock; the
    // program side is timed from the check on.
    const Sheet sheet = registerSheet(houses, vehicles);
    const ImportFields::Header header = ImportFields::findHeader(sheet, ImportKind::Houses);
    const ImportFields::Mapping mapping = ImportFields::guessMapping(header, ImportKind::Houses);
    // Each run on a fresh copy of an empty database, made before its clock runs.
    std::unique_ptr<Connection> conn;
    const auto fresh = [&] {
        // The old connection has to close before its file is removed and replaced; a new one is
        // opened only on the finished copy.
        conn.reset();
        QFile::remove(file);
        if (!QFile::copy(empty, file))
            die(QStringLiteral("copy"));
        conn = std::make_unique<Connection>(file);
        if (!conn->isOpen())
            die(conn->lastError());
        // The setting belongs to a connection, not to the file, so it has to be made again for
        // each fresh copy.
        Measure::exec(conn->handle(), "PRAGMA synchronous=OFF");
    };
    // Handed from the program side to the floor, which inserts exactly the rows the import
    // planned.
    std::optional<ImportPlan> lastPlan;
    std::vector<double> checkMs;
    auto program = [&] {
        lastPlan.reset(); // one plan at a time, as the import screen holds it
        QElapsedTimer t;
        t.start();
        RegisterImport import(conn->db());
        std::optional<ImportPlan> plan =
            import.check(sheet, header, ImportKind::Houses, mapping, ExistingRows::Keep, QDate(2024, 3, 5), &error);
        // No row may be refused, and the counts have to match the sheet: 10,000 houses and 15,000
        // vehicles give that many of each.
        if (!plan || !plan->refusals.isEmpty() || plan->records.size() != houses || plan->vehicles.size() != vehicles)
            die(QStringLiteral("check: %1 (%2 refused)").arg(error).arg(plan ? plan->refusals.size() : -1));
        // Read from the running clock, which then goes on over the write, so the check is a part
        // of the total below and not an addition to it.
        checkMs.push_back(Measure::msSince(t));
        if (!import.write(*plan, &error))
            die(QStringLiteral("write: %1 %2").arg(error, import.lastError()));
        const double ms = Measure::msSince(t);
        // Moved out only after the clock is read, so keeping the plan costs the program nothing.
        lastPlan = std::move(plan);
        return ms;
    };
    // The same rows bare: the plan's columns of each house and vehicle, prepared once, bound by position,
    // in one transaction as the import writes them.
    if (!lastPlan) {
        // One run ahead of the measurement, because the column list below and the floor both need
        // a plan. It also takes the one-time costs out of the first timed run.
        fresh();
        program();
    }
    // The first house's columns stand for all; a column that a later record lacks reads as an
    // empty text.
    const QStringList houseColumns = lastPlan->records.front().values.keys();
    QList<bool> numeric;
    for (const QString& c : houseColumns) {
        bool number = false;
        // Looks the column's type up in the schema. The plan holds all values as texts, and the
        // floor has to store numbers as numbers.
        for (const Schema::Column& col : Schema::table(QStringLiteral("customer"))->columns)
            if (col.name == c)
                number = col.type == Schema::Type::Real || col.type == Schema::Type::Integer;
        numeric << number;
    }
    auto floor = [&] {
        QElapsedTimer t;
        t.start();
        sqlite3* db = conn->handle();
        QStringList marks;
        // One marker for each column, in the order of houseColumns; the binding loop counts the
        // same way from position 1.
        for (qsizetype i = 0; i < houseColumns.size(); ++i)
            marks << QStringLiteral("?");
        Measure::exec(db, "BEGIN IMMEDIATE");
        Stmt house(db, QStringLiteral("INSERT INTO customer (%1) VALUES (%2)")
                           .arg(houseColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                           .toUtf8()
                           .constData());
        for (const ImportRecord& r : lastPlan->records) {
            for (qsizetype i = 0; i < houseColumns.size(); ++i) {
                const QString v = r.values.value(houseColumns.at(i));
                // Texts go in as they are. In a numeric column an empty text becomes NULL, so a
                // value that is missing is not stored as 0.
                if (!numeric.at(i))
                    house.text(int(i) + 1, v.toUtf8());
                else if (v.isEmpty())
                    house.null(int(i) + 1);
                else
                    house.real(int(i) + 1, v.toDouble());
            }
            house.step();
            house.reset();
        }
        Stmt car(db, "INSERT INTO vehicle (card_no, car_no, car_type, house_no, brand, model, color, status, "
                     "date_end) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '', ?8)");
        int card = 0;
        for (const ImportVehicle& v : lastPlan->vehicles) {
            // Cards are numbered in the plan's order, from 000001.
            car.text(1, QByteArray::number(++card).rightJustified(6, '0'));
            car.text(2, v.values.value(QStringLiteral("car_no")).toUtf8());
            car.text(3, v.values.value(QStringLiteral("car_type")).toUtf8());
            car.text(4, v.values.value(QStringLiteral("house_no")).toUtf8());
            car.text(5, v.values.value(QStringLiteral("brand")).toUtf8());
            car.text(6, v.values.value(QStringLiteral("model")).toUtf8());
            car.text(7, v.values.value(QStringLiteral("color")).toUtf8());
            // Only some vehicles have an end date; the null has to be bound, or the reset
            // statement would keep the date of the vehicle before.
            if (v.dateEnd.isValid())
                car.text(8, v.dateEnd.toString(Qt::ISODate).toUtf8());
            else
                car.null(8);
            car.step();
            car.reset();
        }
        Measure::exec(db, "COMMIT");
        return Measure::msSince(t);
    };
    // Taken after the run ahead, so the cost of one import and its plan is already in it and only
    // later growth shows.
    const qint64 peakBefore = Measure::peakKiB();
    // fresh goes before the floor as well as the program, so both write into an empty database.
    const Measure::Pair pair = Measure::alternate(runs, program, floor, fresh);
    const qint64 peakAfter = Measure::peakKiB();
    const bool flat = peakAfter - peakBefore < 64 * 1024;
    // The markers are filled by number, not by place: %4, the check's share, stands first but is
    // given last, and the one value for %3 goes to both of its places.
    Measure::row(QStringLiteral("P11"),
                 QStringLiteral("register import, %L1 houses and %L2 vehicles").arg(houses).arg(vehicles),
                 Measure::ms(pair.program), Measure::ms(pair.floor), pair.ratio(),
                 QStringLiteral("≤ 1.5×, memory flat"), pair.ratio() <= 1.5 && flat,
                 QStringLiteral("RegisterImport check (%4 of it) and write of a sheet read already; floor: the same "
                                "rows inserted bare in one transaction; peak memory %1 MiB after the first run, %2 MiB "
                                "after %3 a side; synchronous=OFF; median of %3")
                     .arg(double(peakBefore) / 1024.0, 0, 'f', 0)
                     .arg(double(peakAfter) / 1024.0, 0, 'f', 0)
                     .arg(runs)
                     .arg(Measure::ms(Measure::median(checkMs))));
    return 0;
}

} // namespace
