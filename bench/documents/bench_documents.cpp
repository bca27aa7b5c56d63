// Per-document cost of the fee counter's everyday work: allocate a number and insert the header, then
// save one common-fee line with its month posting, header totals and vehicle cover. Measured on the
// synthetic estate with 30,000 and 300,000 existing document lines: the time per document must not grow
// with the table. Prints EXPLAIN QUERY PLAN of every statement one document runs.
// Usage: bench_documents [documents per size] [line counts...]
#include "DemoEstate.h"
#include "common/Seams.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "receivables/DebtorTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

class QuietDialogs final : public Dialogs {
public:
    void info(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool confirm(const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList shown;
};

bool check(bool ok, const char* what, const QString& why = {})
{
    if (!ok)
        std::fprintf(stderr, "%s failed %s\n", what, qPrintable(why));
    return ok;
}

// Documents of earlier years, three lines each (a common-fee month, water, a share), numbered after the
// sample estate's own receipts.
bool history(QSqlDatabase& db, const QStringList& houses, int lines)
{
    Transaction tx(db);
    QSqlQuery h(db);
    h.prepare("INSERT INTO invoice (inv_no, inv_type, inv_date, house_no, cust_no, cust_name, total, discount, tax, "
              "sum_total) VALUES (?, '1', ?, ?, '', 'x', 1000, 0, 0, 1000)");
    QSqlQuery l(db);
    l.prepare("INSERT INTO invoice1 (inv_no, pro_no, pro_name, pro_qty, unit_price, discount, price, tax_rate, tax, "
              "total, cut_stock, stk_post, date_beg, date_end) VALUES (?, ?, 'x', ?, ?, 0, ?, 0, 0, ?, '0', 1, ?, ?)");
    QSqlQuery existing(db);
    const int first = existing.exec("SELECT count(*) FROM invoice") && existing.next() ? existing.value(0).toInt() : 0;
    const int docs = lines / 3;
    for (int d = 1; d <= docs; ++d) {
        const QString no = QStringLiteral("RCPT1%1").arg(first + d, 6, 10, QLatin1Char('0'));
        const int month = 1 + d % 12;
        const int year = 2560 + (d / 12) % 7; // 2560 .. 2566
        h.addBindValue(no);
        h.addBindValue(QStringLiteral("05/%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year));
        h.addBindValue(houses.at(d % houses.size()));
        if (!check(h.exec(), "header", h.lastError().text()))
            return false;
        const CommonFee::MonthPeriod p = CommonFee::period(month, year);
        const QList<QVariantList> rows{{"01", 50.0, 20.0, p.date_beg, p.date_end},
                                       {"02", 12.0, 18.0, QVariant(), QVariant()},
                                       {"888", 1.0, 100.0, QVariant(), QVariant()}};
        for (const QVariantList& r : rows) {
            l.addBindValue(no);
            l.addBindValue(r[0]);
            l.addBindValue(r[1]);
            l.addBindValue(r[2]);
            l.addBindValue(r[1].toDouble() * r[2].toDouble());
            l.addBindValue(r[1].toDouble() * r[2].toDouble());
            l.addBindValue(r[3]);
            l.addBindValue(r[4]);
            if (!check(l.exec(), "line", l.lastError().text()))
                return false;
        }
    }
    QSqlQuery c(db);
    c.prepare("UPDATE que SET que_inv_n = ?");
    c.addBindValue(QStringLiteral("RCPT1%1").arg(first + docs, 6, 10, QLatin1Char('0')));
    return check(c.exec(), "counter") && tx.commit();
}

QStringList houseNumbers(QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec("SELECT house_no FROM customer ORDER BY house_no");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// One new receipt of a house with one month of the common fee.
bool oneDocument(QSqlDatabase& db, QuietDialogs& dialogs, const Product& fee, const QString& house, int month)
{
    DocumentHeader h;
    h.inv_type = "1";
    h.inv_date = "05/03/2567";
    h.house_no = house;
    h.cust_name = "x";
    if (HeaderStore::insertNew(db, dialogs, 1, "RCPT", h) != HeaderStore::SaveResult::Saved)
        return check(false, "header save", dialogs.shown.join('|'));
    CommonFee::Confirm c;
    c.kind = 1;
    c.typeVat = "0";
    c.checkPublic = "0";
    c.userLevel = 1;
    c.invNo = h.inv_no;
    c.houseNo = house;
    c.year = "2567";
    c.months = {month};
    c.product = fee;
    const CommonFee::LineDefaults d = CommonFee::lineDefaults(db, house);
    c.entry.pro_no = "01";
    c.entry.pro_name = fee.pro_name;
    c.entry.quantity = d.quantity;
    c.entry.unitPrice = d.unitPrice;
    c.today = QDate(2024, 3, 5);
    const CommonFee::ConfirmResult r = CommonFee::confirm(db, dialogs, c);
    return check(r.saved == 1, "line save", dialogs.shown.join('|'));
}

// BENCH_PROFILE=1: the time of each statement of one document goes to stderr.
int profileStatement(unsigned, void*, void* p, void* x)
{
    std::fprintf(stderr, "%8.3f ms  %s\n", double(*static_cast<sqlite3_int64*>(x)) / 1e6,
                 qPrintable(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).simplified().left(100)));
    return 0;
}

int traceStatement(unsigned, void* context, void* p, void*)
{
    auto* seen = static_cast<QStringList*>(context);
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).simplified();
    if (!seen->contains(sql))
        seen->append(sql);
    return 0;
}

// The query plan of every statement one document ran, as text; *scans counts full scans of any table
// but the one-row counter table que.
QString explain(Connection& conn, const QStringList& statements, int* scans)
{
    QString out = QStringLiteral("EXPLAIN QUERY PLAN of every statement of one document:\n");
    for (const QString& sql : statements) {
        if (sql.startsWith("BEGIN") || sql.startsWith("COMMIT") || sql.startsWith("ROLLBACK"))
            continue;
        out += QStringLiteral("\n  ") + sql + QLatin1Char('\n');
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
        if (sqlite3_prepare_v2(conn.handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            out += QStringLiteral("    (cannot explain: %1)\n").arg(QString::fromUtf8(sqlite3_errmsg(conn.handle())));
            continue;
        }
        bool any = false;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            any = true;
            const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
            const bool scan = detail.startsWith("SCAN") && detail != QLatin1String("SCAN que");
            *scans += scan ? 1 : 0;
            out += QStringLiteral("    ") + detail + (scan ? QStringLiteral("   <-- full scan") : QString()) +
                   QLatin1Char('\n');
        }
        if (!any)
            out += QStringLiteral("    (no table read: a plain insert)\n");
        sqlite3_finalize(stmt);
    }
    return out;
}

struct Figures {
    double mean = 0, median = 0, p95 = 0, setup = 0;
    QString plans;
    int scans = 0;
};

bool run(int lines, int documents, bool withPlans, Figures* out)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dat_korvane20.abs");
    QString error;
    QElapsedTimer setup;
    setup.start();
    if (!check(Connection::createFile(file, &error), "create", error))
        return false;
    Connection conn(file);
    DemoEstate::Sizes sizes;
    sizes.houses = 2000;
    sizes.passes = 0;
    sizes.today = QDate(2023, 3, 5); // the estate's own receipts pay months of 2566, before the year timed here
    if (!check(Schema::create(conn.db(), &error), "schema", error) ||
        !check(DemoEstate::fill(conn.db(), sizes, &error), "estate", error))
        return false;
    const QStringList houses = houseNumbers(conn.db());
    if (!check(DebtorTable::generateYear(conn.db(), "2567").status == DebtorTable::Status::Done, "debtor table") ||
        !history(conn.db(), houses, lines))
        return false;
    out->setup = setup.nsecsElapsed() / 1e6;
    // Let the disk write out the set-up data first: otherwise every commit's fsync below waits behind it
    // and the bigger set-up looks slower per document.
#ifdef Q_OS_UNIX
    ::sync();
#endif

    const Product fee = *Product::byCode(conn.db(), "01");

    QuietDialogs dialogs;
    std::vector<double> ms;
    for (int i = 0; i < documents; ++i) {
        QElapsedTimer t;
        t.start();
        if (!oneDocument(conn.db(), dialogs, fee, houses.at(i % houses.size()), 1 + (i / houses.size()) % 11))
            return false;
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    out->mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    out->median = ms[ms.size() / 2];
    out->p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];

    if (qEnvironmentVariableIsSet("BENCH_PROFILE")) {
        sqlite3_trace_v2(conn.handle(), SQLITE_TRACE_PROFILE, profileStatement, nullptr);
        oneDocument(conn.db(), dialogs, fee, houses.at(2), 12);
        sqlite3_trace_v2(conn.handle(), 0, nullptr, nullptr);
    }
    if (withPlans) {
        QStringList statements;
        sqlite3_trace_v2(conn.handle(), SQLITE_TRACE_STMT, traceStatement, &statements);
        const bool ok = oneDocument(conn.db(), dialogs, fee, houses.at(1), 12);
        sqlite3_trace_v2(conn.handle(), 0, nullptr, nullptr);
        if (!ok)
            return false;
        out->plans = explain(conn, statements, &out->scans);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int documents = args.size() > 1 ? args.at(1).toInt() : 300;
    QList<int> sizes;
    for (int i = 2; i < args.size(); ++i)
        sizes << args.at(i).toInt();
    if (sizes.isEmpty())
        sizes = {30000, 300000};
    std::printf("allocation + header insert + one common-fee line save with posting, %d documents per size\n",
                documents);
    std::printf("(journal_mode=DELETE, synchronous=FULL: each save is two committed transactions)\n\n");
    std::printf("%16s %10s %10s %10s %12s\n", "existing lines", "mean ms", "median ms", "p95 ms", "setup s");
    Figures last;
    for (int i = 0; i < sizes.size(); ++i) {
        Figures f;
        if (!run(sizes.at(i), documents, i == sizes.size() - 1, &f))
            return 1;
        std::printf("%16d %10.2f %10.2f %10.2f %12.1f\n", sizes.at(i), f.mean, f.median, f.p95, f.setup / 1000);
        std::fflush(stdout);
        last = f;
    }
    std::printf("\n%s\n", qPrintable(last.plans));
    std::printf("full scans of a growing table: %d (%s)\n", last.scans,
                last.scans == 0 ? "indexed lookups only" : "CHECK");
    return last.scans == 0 ? 0 : 1;
}
