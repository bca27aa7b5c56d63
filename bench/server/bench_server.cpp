// Many workstations saving at once, on the PostgreSQL server and on the shared SQLite file: the gate
// pass in (GateStore, as the entry screen does it) and the fee receipt (number and header, then one "01"
// line with its month posting, HeaderStore and CommonFee as the fee screen does it). On the server the
// same statements also run bare through libpq (prepared once, each write in a transaction with the
// advisory locks the program takes). Each workstation is a process of its own with its own
// connection; they are started together and every save is timed.
//
//   bench_server setup FILEFOLDER SERVERFOLDER CONNINFO HOUSES PASSES
//       makes the same estate in a file in FILEFOLDER and on the server (database korvane_bench made
//       anew; CONNINFO without a dbname) named by SERVERFOLDER's connection file
//   bench_server cell FOLDER gate|fee program|libpq WORKSTATIONS SAVES
//       one whole run: SAVES saves shared by WORKSTATIONS processes; prints median, p95 and saves/s
//   bench_server table FILEFOLDER SERVERFOLDER SAVES ROUNDS "1 4 16"
//       every cell ROUNDS times, engines by turns; prints SRV lines for scripts/bench
#include "DemoEstate.h"
#include "common/Seams.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLine.h"
#include "gate/GateStore.h"
#include "receivables/DebtorTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "bench_server: %s\n", qPrintable(why));
    std::exit(2);
}

QString arg(const QStringList& args, int i, const QString& fallback = {})
{
    return i < args.size() ? args.at(i) : fallback;
}

QString databaseIn(const QString& folder)
{
    return QDir(folder).filePath("dat_korvane20.abs");
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class QuietDialogs final : public Dialogs {
public:
    void info(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool confirm(const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString& preset) override { return preset; }
    QStringList shown;
};

QVariant scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        die(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    return q.value(0);
}

void exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        die(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

// ---------------------------------------------------------------------------------------------------
// Set-up: the estate is made once in the file, then copied table by table to the server, so both
// engines hold the same rows.

void copyTables(QSqlDatabase& from, QSqlDatabase& to)
{
    QStringList tables;
    {
        QSqlQuery q(from);
        q.exec("select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name");
        while (q.next())
            tables << q.value(0).toString();
    }
    exec(to, "BEGIN");
    for (const QString& table : std::as_const(tables)) {
        QStringList columns;
        QSqlQuery info(from);
        info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (info.next())
            columns << info.value(1).toString();
        QStringList marks(columns.size(), QStringLiteral("?"));
        QSqlQuery read(from);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("select %1 from %2").arg(columns.join(','), table)))
            die(read.lastError().text());
        QSqlQuery write(to);
        if (!write.prepare(
                QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(','), marks.join(','))))
            die(QStringLiteral("%1: %2").arg(table, write.lastError().text()));
        qint64 rows = 0;
        while (read.next()) {
            for (int i = 0; i < columns.size(); ++i)
                write.bindValue(i, read.value(i));
            if (!write.exec())
                die(QStringLiteral("copying %1: %2").arg(table, write.lastError().text()));
            ++rows;
        }
        std::printf("  %-12s %9lld rows\n", qPrintable(table), rows);
    }
    // The identity columns go on after the copied keys.
    QSqlQuery ids(to);
    ids.exec("select table_name, column_name from information_schema.columns "
             "where table_schema = current_schema() and is_identity = 'YES'");
    QList<QPair<QString, QString>> keys;
    while (ids.next())
        keys << qMakePair(ids.value(0).toString(), ids.value(1).toString());
    for (const auto& k : std::as_const(keys))
        exec(to, QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), coalesce(max(%2), 0) + 1, false) "
                                "from %1")
                     .arg(k.first, k.second));
    exec(to, "COMMIT");
    exec(to, "VACUUM ANALYZE");
}

int setup(const QStringList& args)
{
    const QString fileFolder = arg(args, 0), serverFolder = arg(args, 1), conninfo = arg(args, 2);
    DemoEstate::Sizes sizes;
    sizes.houses = arg(args, 3, "5000").toInt();
    sizes.passes = arg(args, 4, "100000").toInt();
    sizes.today = QDate(2024, 3, 5);
    QDir().mkpath(fileFolder);
    QDir().mkpath(serverFolder);
    QString error;
    if (!Connection::createFile(databaseIn(fileFolder), &error))
        die(error);
    Connection file(databaseIn(fileFolder));
    if (!Schema::create(file.db(), &error) || !DemoEstate::fill(file.db(), sizes, &error))
        die(QStringLiteral("file estate: %1").arg(error));
    const DebtorTable::Status year = DebtorTable::generateYear(file.db(), "2567").status;
    if (year != DebtorTable::Status::Done && year != DebtorTable::Status::YearExists)
        die("debtor table");
    // Every pass of the sample log has left: the timed passes start with every card outside.
    exec(file.db(), "update in_out set fg_in_out = '2' where fg_in_out = '1'");

    {
        Connection admin;
        if (!admin.openServer(conninfo + " dbname=postgres"))
            die(admin.lastError());
        exec(admin.db(), "DROP DATABASE IF EXISTS korvane_bench WITH (FORCE)");
        exec(admin.db(), "CREATE DATABASE korvane_bench TEMPLATE template0 ENCODING 'UTF8'");
    }
    if (!Engine::writeServerFile(serverFolder, conninfo + " dbname=korvane_bench", &error))
        die(error);
    Connection server(databaseIn(serverFolder));
    if (!server.isOpen() || !server.isServer())
        die(QStringLiteral("server: %1").arg(server.lastError()));
    if (!Schema::create(server.db(), &error))
        die(QStringLiteral("server schema: %1").arg(error));
    // Schema::create may have written first rows; the copy brings the file's own.
    QStringList tables;
    {
        QSqlQuery q(server.db());
        q.exec(Engine::tableListSql(server.db()));
        while (q.next())
            tables << q.value(0).toString();
    }
    for (const QString& t : std::as_const(tables))
        exec(server.db(), QStringLiteral("delete from %1").arg(t));
    std::printf("copying the estate to the server:\n");
    copyTables(file.db(), server.db());
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// The workstation: one process, one connection, its own share of the cards or of the unpaid months.

struct Share {
    int index = 0;   // this workstation
    int workers = 1; // all of them
    int saves = 0;   // this workstation's saves
    qint64 base = 0; // the first slot of this run (fee)
};

// The k-th save of this workstation: slot base + index + k * workers, so no two workstations share one.
qint64 slotOf(const Share& s, int k)
{
    return s.base + s.index + qint64(k) * s.workers;
}

QStringList column(QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(sql))
        die(q.lastError().text());
    while (q.next())
        out << q.value(0).toString();
    return out;
}

const QDateTime& gateNow()
{
    static const QDateTime now(QDate(2024, 3, 5), QTime(8, 0));
    return now;
}

// What the entry screen does for a resident's card: card lookup, cover check, duplicate check, and the
// pass in (the check again and the insert, one transaction).
bool programPass(GateStore& store, const QString& card)
{
    QString error;
    std::optional<GateStore::VehicleCard> vehicle;
    bool inside = false;
    if (!store.vehicleByCard(card, &vehicle, &error) || !store.isInside(card, &inside, &error)) {
        std::fprintf(stderr, "gate lookup: %s\n", qPrintable(error));
        return false;
    }
    if (inside)
        return false;
    GateStore::Entry e;
    e.cardNo = card;
    e.resident = vehicle.has_value();
    e.carNo = vehicle ? vehicle->carNo : QString();
    e.houseNo = vehicle ? vehicle->houseNo : QString();
    e.timeIn = gateNow();
    e.houseFor = QStringLiteral("ลูกบ้าน");
    qint64 autoNo = 0;
    if (store.insert(e, &autoNo, &error) != GateStore::Insert::Written) {
        std::fprintf(stderr, "gate pass in: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

struct FeeDoc {
    QString house;
    int month = 0;
};

FeeDoc feeDocOf(const QStringList& houses, qint64 slot)
{
    return FeeDoc{houses.at(int(slot % houses.size())), 7 + int(slot / houses.size())};
}

bool programDocument(QSqlDatabase& db, const Product& fee, const FeeDoc& d)
{
    QuietDialogs dialogs;
    DocumentHeader h;
    h.inv_type = "1";
    h.inv_date = "05/03/2567";
    h.house_no = d.house;
    h.cust_name = "x";
    if (HeaderStore::insertNew(db, dialogs, 1, "RCPT", h) != HeaderStore::SaveResult::Saved) {
        std::fprintf(stderr, "header: %s\n", qPrintable(dialogs.shown.join('|')));
        return false;
    }
    CommonFee::Confirm c;
    c.kind = 1;
    c.typeVat = "0";
    c.checkPublic = "0";
    c.userLevel = 1;
    c.invNo = h.inv_no;
    c.houseNo = d.house;
    c.year = "2567";
    c.months = {d.month};
    c.product = fee;
    const CommonFee::LineDefaults defaults = CommonFee::lineDefaults(db, d.house);
    c.entry.pro_no = "01";
    c.entry.pro_name = fee.pro_name;
    c.entry.quantity = defaults.quantity;
    c.entry.unitPrice = defaults.unitPrice;
    c.today = QDate(2024, 3, 5);
    const CommonFee::ConfirmResult r = CommonFee::confirm(db, dialogs, c);
    if (r.saved != 1) {
        std::fprintf(stderr, "line: %s\n", qPrintable(dialogs.shown.join('|')));
        return false;
    }
    return true;
}

// libpq bare: statements prepared once by name, text parameters.
class Pq {
public:
    explicit Pq(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            die(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
        run("SET lock_timeout = 5000");
    }
    ~Pq() { PQfinish(m_conn); }
    Pq(const Pq&) = delete;
    Pq& operator=(const Pq&) = delete;

    void prepare(const char* name, const char* sql)
    {
        PGresult* r = PQprepare(m_conn, name, sql, 0, nullptr);
        check(r, sql);
        PQclear(r);
    }
    // Runs a prepared statement; the result is kept until the next call.
    PGresult* exec(const char* name, std::initializer_list<const char*> values)
    {
        PQclear(m_last);
        std::vector<const char*> v(values);
        m_last = PQexecPrepared(m_conn, name, int(v.size()), v.data(), nullptr, nullptr, 0);
        check(m_last, name);
        return m_last;
    }
    void run(const char* sql)
    {
        PGresult* r = PQexec(m_conn, sql);
        check(r, sql);
        PQclear(r);
    }
    // The writers' lock, as the program takes it at the start of every write transaction; with a key,
    // a lock of that key only (what a gate pass would need at the least: one card is not let in twice).
    // The program's locks: the writers' lock for a fee receipt; for a gate pass in the writers' lock
    // shared and the card's own (Engine::beginKeyedWriteStatements).
    void begin(const char* key = nullptr)
    {
        run("BEGIN");
        if (key) {
            exec("locks", {key});
        } else {
            exec("lock", {});
        }
    }

private:
    void check(PGresult* r, const char* what)
    {
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            die(QStringLiteral("libpq %1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(PQerrorMessage(m_conn))));
    }
    PGconn* m_conn;
    PGresult* m_last = nullptr;

public:
    QString text(int row, int col) const { return QString::fromUtf8(PQgetvalue(m_last, row, col)); }
    int rows() const { return PQntuples(m_last); }
    int column(const char* name) const { return PQfnumber(m_last, name); }
};

void prepareGate(Pq& pq)
{
    pq.prepare("locks", "SELECT pg_advisory_xact_lock_shared(7405202), pg_advisory_xact_lock(7405203, hashtext($1))");
    pq.prepare("vehicle", " select house_no, car_no, date_end from vehicle where card_no = $1 ");
    pq.prepare("inside", " select auto_no from in_out where card_no = $1 and fg_in_out = '1' limit 1 ");
    pq.prepare("insert", " insert into in_out (gate_id, access_no, card_no, card_type, car_no, house_no, time_in, "
                         " cust_name, cust_card, house_for, fg_in_out, status) values ('1', '', $1, $2, $3, $4, $5, "
                         " $6, $7, $8, '1', $9) RETURNING auto_no ");
}

bool barePass(Pq& pq, const QByteArray& card, const QByteArray& nowText, const QByteArray& resident)
{
    pq.exec("vehicle", {card.constData()});
    const bool found = pq.rows() > 0;
    const QByteArray house = found ? pq.text(0, 0).toUtf8() : QByteArray();
    const QByteArray plate = found ? pq.text(0, 1).toUtf8() : QByteArray();
    const QDate end = found ? QDate::fromString(pq.text(0, 2), Qt::ISODate) : QDate();
    (void)GateStore::covered(end, gateNow());
    pq.exec("inside", {card.constData()});
    if (pq.rows() > 0)
        return false;
    pq.begin(card.constData());
    pq.exec("inside", {card.constData()});
    if (pq.rows() == 0) {
        const char* type = found ? "1" : "0";
        pq.exec("insert", {card.constData(), type, plate.constData(), house.constData(), nowText.constData(), "", "",
                           resident.constData(), type});
    }
    pq.run("COMMIT");
    return true;
}

void prepareFee(Pq& pq)
{
    pq.prepare("lock", "SELECT pg_advisory_xact_lock(7405202)");
    pq.prepare("land", " select cust_land from customer where house_no =$1 ");
    pq.prepare("rate", " select pro_sprice from product where pro_no =$1 ");
    pq.prepare("counter", " select que_inv_n from que ");
    pq.prepare("setCounter", " update que set que_inv_n =$1 where que_srv_n =$2 ");
    // The inserts name every column, as the program's do; what a new receipt leaves empty is written as text.
    pq.prepare("header",
               " insert into invoice (inv_no,of_no,ret_no,ref_bill,p_bill,inv_type,inv_date,inv_time,warn_date,"
               "ret_date,house_no,cust_no,cust_name,cust_card,cust_birth,sale_no,sale_name,ref_order,tax_rate,total,"
               "discount,tax,sum_total,due_date,get_bill,fg_bill,get_money,fg_money,money_ok,fg_ok,cust_cre,cust_disc,"
               "earn,fp,fg_end,fg_bye) values ($1,'','','','',$2,$3,'','','',$4,'',$5,'','','','','',0,0,0,0,0,'','',"
               "0,'',0,'',0,'',0,0,'','','') ");
    pq.prepare("debtorRow", " select house_no from pay where house_no =$1 and period =$2 ");
    pq.prepare("headerRow", " select * from invoice where inv_no =$1 ");
    pq.prepare("paid", " select count(*) from invoice h, invoice1 l where h.house_no =$1 and l.inv_no = h.inv_no "
                       " and substr(l.date_beg, 4, 2) =$2 and substr(l.date_beg, 7, 4) =$3 and l.auto <> $4 ");
    pq.prepare("line", " insert into invoice1 (inv_no,pro_no,pro_name,attrib,attrib2,pro_qty,pro_unit,unit_price,earn,"
                       "warn_date,discount,v_status,price,s_price,fg_bill,p_bill,tax_rate,tax,total,cut_stock,stk_post,"
                       "date_beg,date_end) values ($1,$2,$8,'','',$3,'',$4,1,'05/03/2567',0,'0',$5,0,0,'',0,0,$5,'0',1,"
                       "$6,$7) RETURNING auto ");
    for (int k = 1; k <= 12; ++k)
        pq.prepare(QStringLiteral("post%1").arg(k).toUtf8().constData(),
                   QStringLiteral(" update pay set m%1_pay=$1, m%1_price=$2 where house_no =$3 and period =$4 ")
                       .arg(k)
                       .toUtf8()
                       .constData());
    pq.prepare("lines", " select * from invoice1 where inv_no =$1 order by auto ");
    pq.prepare("totals", " update invoice set total=$1,discount=$2,tax=$3,sum_total=$4 where inv_no =$5 ");
    pq.prepare("cover", " update vehicle set date_end=$1 where house_no =$2 "
                        " and (date_end is null or date_end = '' or date_end < $1) ");
}

// The statements of one program document, bare: the header in one transaction and the line with its
// posting, totals and cover in another.
bool bareDocument(Pq& pq, const QByteArray& proName, const FeeDoc& d)
{
    const QByteArray house = d.house.toUtf8();
    const QByteArray month = QByteArray::number(d.month).rightJustified(2, '0');
    pq.exec("land", {house.constData()});
    const double qty = pq.rows() ? pq.text(0, 0).toDouble() : 0;
    pq.exec("rate", {"01"});
    const double price = pq.rows() ? pq.text(0, 0).toDouble() : 0;
    pq.exec("counter", {}); // the number proposed, then taken under the lock
    pq.begin();
    pq.exec("counter", {});
    const QByteArray last = pq.text(0, 0).toUtf8();
    const QByteArray no = last.left(5) + QByteArray::number(last.mid(5).toLongLong() + 1).rightJustified(6, '0');
    pq.exec("setCounter", {no.constData(), "0"});
    pq.exec("header", {no.constData(), "1", "05/03/2567", house.constData(), "x"});
    pq.run("COMMIT");
    // The line panel's defaults, then the line.
    pq.exec("land", {house.constData()});
    pq.exec("rate", {"01"});
    pq.exec("debtorRow", {house.constData(), "2567"});
    pq.begin();
    pq.exec("headerRow", {no.constData()});
    pq.exec("debtorRow", {house.constData(), "2567"});
    pq.exec("paid", {house.constData(), month.constData(), "2567", "0"});
    if (pq.text(0, 0).toInt() != 0) {
        pq.run("ROLLBACK");
        return false;
    }
    const CommonFee::MonthPeriod p = CommonFee::period(d.month, 2567);
    const QByteArray q = QByteArray::number(qty, 'g', 17), u = QByteArray::number(price, 'g', 17);
    const QByteArray amount = QByteArray::number(qty * price, 'g', 17);
    pq.exec("line", {no.constData(), "01", q.constData(), u.constData(), amount.constData(),
                     p.date_beg.toUtf8().constData(), p.date_end.toUtf8().constData(), proName.constData()});
    pq.exec("land", {house.constData()});
    const QByteArray fee = QByteArray::number((pq.rows() ? pq.text(0, 0).toDouble() : 0) * price, 'g', 17);
    pq.exec("rate", {"01"});
    pq.exec(QStringLiteral("post%1").arg(d.month).toUtf8().constData(),
            {"1", fee.constData(), house.constData(), "2567"});
    pq.exec("headerRow", {no.constData()});
    double total = 0;
    pq.exec("lines", {no.constData()});
    const int qtyColumn = pq.column("pro_qty"), priceColumn = pq.column("unit_price");
    for (int r = 0; r < pq.rows(); ++r)
        total += pq.text(r, qtyColumn).toDouble() * pq.text(r, priceColumn).toDouble();
    const QByteArray t = QByteArray::number(total, 'g', 17);
    pq.exec("totals", {t.constData(), "0", "0", t.constData(), no.constData()});
    const QByteArray coverEnd = QDate(2567 - 543, d.month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate).toUtf8();
    pq.exec("cover", {coverEnd.constData(), house.constData()});
    pq.run("COMMIT");
    return true;
}

int worker(const QStringList& args)
{
    const QString file = databaseIn(arg(args, 0));
    const QString op = arg(args, 1), path = arg(args, 2);
    Share share;
    share.index = arg(args, 3).toInt();
    share.workers = arg(args, 4).toInt();
    share.saves = arg(args, 5).toInt();
    share.base = arg(args, 6).toLongLong();

    // Everything before the start: the connection, the cards or houses, the statements prepared by a
    // first read, as a screen that is already open has them.
    Connection conn(file);
    if (!conn.isOpen())
        die(conn.lastError());
    const bool gate = op == QLatin1String("gate");
    const QStringList keys = gate ? column(conn.db(), "select card_no from vehicle order by card_no")
                                  : column(conn.db(), "select house_no from customer order by house_no");
    std::unique_ptr<GateStore> store;
    std::unique_ptr<Pq> pq;
    std::optional<Product> fee = Product::byCode(conn.db(), "01");
    if (!fee)
        die("no product 01");
    const QByteArray proName = fee->pro_name.toUtf8();
    if (path.startsWith(QLatin1String("libpq"))) {
        const Engine::ServerSetting s = Engine::readServerFile(Engine::serverFileFor(file));
        if (s.conninfo.isEmpty())
            die("libpq needs a server folder");
        pq = std::make_unique<Pq>(s.conninfo);
        gate ? prepareGate(*pq) : prepareFee(*pq);
    } else if (gate) {
        store = std::make_unique<GateStore>(file);
        QString error;
        std::optional<GateStore::VehicleCard> v;
        bool inside = false;
        if (!store->vehicleByCard(keys.last(), &v, &error) || !store->isInside(keys.last(), &inside, &error))
            die(error);
    } else {
        CommonFee::lineDefaults(conn.db(), keys.first());
    }
    const QByteArray nowText = gateNow().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
    const QByteArray resident = QStringLiteral("ลูกบ้าน").toUtf8();
    if (gate && slotOf(share, share.saves - 1) >= keys.size())
        die("too few cards for so many passes");
    if (!gate && slotOf(share, share.saves - 1) >= qint64(keys.size()) * 6)
        die("the unpaid months of 2567 are used up: run setup again");

    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;

    std::vector<qint64> us;
    us.reserve(size_t(share.saves));
    int failed = 0;
    const qint64 start = nowNs();
    for (int k = 0; k < share.saves; ++k) {
        const qint64 slot = slotOf(share, k);
        const qint64 t0 = nowNs();
        bool ok = false;
        if (gate)
            ok = pq ? barePass(*pq, keys.at(int(slot)).toUtf8(), nowText, resident)
                    : programPass(*store, keys.at(int(slot)));
        else
            ok = pq ? bareDocument(*pq, proName, feeDocOf(keys, slot))
                    : programDocument(conn.db(), *fee, feeDocOf(keys, slot));
        const qint64 t1 = nowNs();
        if (ok)
            us.push_back((t1 - t0) / 1000);
        else
            ++failed;
    }
    const qint64 end = nowNs();
    std::printf("times %lld %lld %d\n", start, end, failed);
    std::printf("us");
    for (qint64 v : us)
        std::printf(" %lld", v);
    std::printf("\n");
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// One cell: the workstations started together, their figures put together.

struct CellResult {
    std::vector<qint64> us;
    double span = 0; // s, first start to last end
    int saves = 0;
    int failed = 0;
};

double quantile(std::vector<qint64> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, size_t(q * double(v.size())))]);
}

CellResult runCell(const QString& folder, const QString& op, const QString& path, int workers, int saves)
{
    const QString file = databaseIn(folder);
    qint64 base = 0;
    {
        // Every card outside again; the fee's slots go on after those used by earlier runs.
        Connection conn(file);
        if (!conn.isOpen())
            die(conn.lastError());
        if (op == QLatin1String("gate"))
            exec(conn.db(), "update in_out set fg_in_out = '2' where fg_in_out = '1'");
        else
            base = scalar(conn.db(), "select count(*) from invoice1 where pro_no = '01' and substr(date_beg, 7, 4) = "
                                     "'2567' and substr(date_beg, 4, 2) >= '07'")
                       .toLongLong();
    }
    std::vector<std::unique_ptr<QProcess>> procs;
    const int each = std::max(1, saves / workers);
    for (int w = 0; w < workers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {"worker", folder, op, path, QString::number(w), QString::number(workers), QString::number(each),
                  QString::number(base)});
        procs.push_back(std::move(p));
    }
    for (auto& p : procs) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(120000))
                die(QStringLiteral("a workstation did not get ready (%1 %2)").arg(op, path));
        if (p->readLine().trimmed() != "ready")
            die("a workstation said something else than ready");
    }
    for (auto& p : procs)
        p->write("go\n");
    for (auto& p : procs)
        p->waitForBytesWritten();
    CellResult r;
    qint64 first = 0, last = 0;
    for (auto& p : procs) {
        if (!p->waitForFinished(600000) || p->exitCode() != 0)
            die(QStringLiteral("a workstation failed (%1 %2)").arg(op, path));
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        for (const QByteArray& l : lines) {
            const QList<QByteArray> f = l.simplified().split(' ');
            if (f.value(0) == "times") {
                const qint64 s = f.value(1).toLongLong(), e = f.value(2).toLongLong();
                first = first == 0 ? s : std::min(first, s);
                last = std::max(last, e);
                r.failed += f.value(3).toInt();
            } else if (f.value(0) == "us") {
                for (int i = 1; i < f.size(); ++i)
                    r.us.push_back(f.at(i).toLongLong());
            }
        }
    }
    r.saves = int(r.us.size());
    r.span = double(last - first) / 1e9;
    return r;
}

QString engineOf(const QString& folder)
{
    return Engine::serverFileFor(databaseIn(folder)).isEmpty() ? QStringLiteral("file") : QStringLiteral("server");
}

int cell(const QStringList& args)
{
    const QString folder = arg(args, 0), op = arg(args, 1), path = arg(args, 2, "program");
    const int workers = arg(args, 3, "1").toInt(), saves = arg(args, 4, "400").toInt();
    const CellResult r = runCell(folder, op, path, workers, saves);
    std::printf("%s %s %s, %d workstations: %d saves, median %.0f µs, p95 %.0f µs, %.0f saves/s, %d failed\n",
                qPrintable(op), qPrintable(engineOf(folder)), qPrintable(path), workers, r.saves, quantile(r.us, 0.5),
                quantile(r.us, 0.95), r.span > 0 ? r.saves / r.span : 0.0, r.failed);
    return r.failed == 0 ? 0 : 1;
}

QString msText(double us)
{
    return us >= 10000 ? QStringLiteral("%1 ms").arg(us / 1000, 0, 'f', 0)
                       : QStringLiteral("%1 ms").arg(us / 1000, 0, 'f', us >= 1000 ? 1 : 2);
}

// Every cell ROUNDS times: for each operation and workstation count the three sides by turns (the
// order turning about each round), so that a slow spell of the machine falls on all of them.
int table(const QStringList& args)
{
    const QString fileFolder = arg(args, 0), serverFolder = arg(args, 1);
    const int saves = arg(args, 2, "960").toInt(), rounds = arg(args, 3, "3").toInt();
    QList<int> counts;
    for (const QString& c : arg(args, 4, "1 4 16").split(' ', Qt::SkipEmptyParts))
        counts << c.toInt();
    struct Side {
        QString folder, path, name;
    };
    const QList<Side> feeSides{{serverFolder, "program", "server, program"},
                               {serverFolder, "libpq", "server, libpq bare"},
                               {fileFolder, "program", "file, program"}};
    const QList<Side>& gateSides = feeSides;
    const int fileSide = 2;
    {
        Connection server(databaseIn(serverFolder));
        if (!server.isServer())
            die("SERVERFOLDER names no server");
        QStringList settings;
        for (const char* s :
             {"server_version", "fsync", "synchronous_commit", "full_page_writes", "wal_sync_method", "shared_buffers"})
            settings << QStringLiteral("%1=%2").arg(QString::fromLatin1(s),
                                                    scalar(server.db(), QStringLiteral("SHOW %1").arg(s)).toString());
        std::printf("SRVNOTE\tserver: PostgreSQL over its Unix socket, %s\n", qPrintable(settings.join(", ")));
        Connection file(databaseIn(fileFolder));
        std::printf("SRVNOTE\tfile: journal_mode=%s, synchronous=%s (as the program opens it)\n",
                    qPrintable(scalar(file.db(), "PRAGMA journal_mode").toString()),
                    scalar(file.db(), "PRAGMA synchronous").toInt() == 2 ? "FULL" : "not FULL");
        std::printf("SRVNOTE\testate: %s houses, %s vehicles, %s passes in the gate log, %s document lines\n",
                    qPrintable(scalar(file.db(), "select count(*) from customer").toString()),
                    qPrintable(scalar(file.db(), "select count(*) from vehicle").toString()),
                    qPrintable(scalar(file.db(), "select count(*) from in_out").toString()),
                    qPrintable(scalar(file.db(), "select count(*) from invoice1").toString()));
    }
    for (const QString& op : {QStringLiteral("gate"), QStringLiteral("fee")}) {
        const QList<Side>& sides = op == QLatin1String("gate") ? gateSides : feeSides;
        for (const int workers : counts) {
            struct Figures {
                std::vector<qint64> us;
                std::vector<double> rate;
                int failed = 0;
            };
            std::map<int, Figures> fig;
            for (int round = 0; round < rounds; ++round) {
                for (int k = 0; k < sides.size(); ++k) {
                    const int s = (k + round) % int(sides.size());
                    const CellResult r = runCell(sides[s].folder, op, sides[s].path, workers, saves);
                    Figures& f = fig[s];
                    f.us.insert(f.us.end(), r.us.begin(), r.us.end());
                    f.rate.push_back(r.span > 0 ? r.saves / r.span : 0);
                    f.failed += r.failed;
                    std::fprintf(stderr, "  %s %s, %d: median %.0f µs, %.0f saves/s, %d failed\n", qPrintable(op),
                                 qPrintable(sides[s].name), workers, quantile(r.us, 0.5), f.rate.back(), r.failed);
                }
            }
            auto medianOf = [](std::vector<double> v) {
                std::sort(v.begin(), v.end());
                return v.empty() ? 0.0 : v[v.size() / 2];
            };
            const double fileRate = medianOf(fig[fileSide].rate);
            const double fileMedian = quantile(fig[fileSide].us, 0.5);
            for (int s = 0; s < sides.size(); ++s) {
                const Figures& f = fig[s];
                const double rate = medianOf(f.rate);
                const double med = quantile(f.us, 0.5);
                // SRV, operation, workstations, side, median, p95, saves/s, throughput vs the file,
                // median latency vs the file, failed saves, saves a run.
                std::printf("SRV\t%s\t%d\t%s\t%s\t%s\t%.0f\t%s\t%s\t%d\t%d×%d\n",
                            op == QLatin1String("gate") ? "gate pass in" : "fee receipt with a \"01\" line", workers,
                            qPrintable(sides[s].name), qPrintable(msText(med)),
                            qPrintable(msText(quantile(f.us, 0.95))), rate,
                            s == fileSide ? "–" : qPrintable(QStringLiteral("%1×").arg(rate / fileRate, 0, 'f', 2)),
                            s == fileSide ? "–" : qPrintable(QStringLiteral("%1×").arg(med / fileMedian, 0, 'f', 2)),
                            f.failed, rounds, saves);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == QLatin1String("setup"))
        return setup(args);
    if (mode == QLatin1String("worker"))
        return worker(args);
    if (mode == QLatin1String("cell"))
        return cell(args);
    if (mode == QLatin1String("table"))
        return table(args);
    std::fprintf(stderr, "usage: bench_server setup|cell|table ... (see the top of bench_server.cpp)\n");
    return 2;
}
