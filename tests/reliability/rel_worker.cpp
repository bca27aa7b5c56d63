// A second workstation for the reliability tests: runs one kind of work on a database file in a loop, as
// another office computer would, until its count is done or it is killed. It prints "ready" once its
// connection is open, then one line per finished step, flushed at once so that the test sees how far it
// got before a kill.
//
//   rel_worker read FILE HOLD_MS             read transactions held HOLD_MS each, until stdin closes
//   rel_worker write FILE                    header inserts with numbers, until stdin closes
//   rel_worker post FILE HOUSE COUNT         common-fee receipts: a header, then the unpaid months of a
//                                            year posted one line each; every 4th step deletes a line
//   rel_worker receipts FILE HOUSE COUNT LOCK_MS
//                                            fee receipts as the fee screen saves them: a numbered header,
//                                            then its line of the house's first open month. LOCK_MS > 0
//                                            is the writer's wait for its turn (BEGIN IMMEDIATE); every other
//                                            lock wait (a read, a commit) keeps the program's 5 s, as a
//                                            machine under load needs. Starts at the line "go"; prints
//                                            "saved NUMBER MS" (the longest of its two waits) or "refused
//                                            header|line NUMBER", then "done"
//   rel_worker failover FILE HOUSE CARD_PREFIX
//                                            from the line "go" until stdin closes, a fee receipt (as
//                                            receipts does) and a gate pass in of a new card in turn; prints
//                                            "saved NUMBER", "pass CARD", or "refused header|line|pass ..."
//                                            with the message shown (its line breaks as " / "), and waits
//                                            100 ms after a refusal, as a user would before trying again
//   rel_worker generate FILE FIRST_YEAR COUNT estate-wide debtor years generated and deleted again
//   rel_worker backup FILE APPPATH DAY COUNT  exit backups of the day: ok, busy (another has the
//                                            backup folder's lock) or failed, with the message
//   rel_worker restore FILE BACKUP STEP      restores BACKUP over FILE; on reaching step STEP (its number)
//                                            prints "at STEP" and waits for a line on stdin (the test kills
//                                            it there); then "ok" or "failed" with the message
#include "app/Backup.h"
#include "app/Restore.h"
#include "common/Seams.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Sql.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/LineStore.h"
#include "gate/GateStore.h"
#include "receivables/DebtorTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Records every message; the series is started already, so the first-number prompt never opens, and a
// cover question is answered No.
class NoDialogs final : public Dialogs {
public:
    void info(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool confirm(const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList shown;
};

void say(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Set once stdin reaches its end: the test closes the write channel to stop a looping worker.
std::atomic<bool> g_stop{false};
void watchStdin()
{
    std::thread([] {
        while (std::fgetc(stdin) != EOF) {
        }
        g_stop = true;
    }).detach();
}

int readLoop(Connection& conn, int holdMs)
{
    watchStdin();
    say(QStringLiteral("ready"));
    int n = 0;
    while (!g_stop) {
        QSqlQuery q(conn.db());
        if (!q.exec(QStringLiteral("BEGIN")))
            continue;
        q.exec(QStringLiteral("SELECT count(*), max(inv_no) FROM invoice"));
        q.next();
        QThread::msleep(static_cast<unsigned long>(holdMs));
        q.finish();
        q.exec(QStringLiteral("COMMIT"));
        ++n;
        QThread::msleep(5);
    }
    say(QStringLiteral("reads %1").arg(n));
    return 0;
}

int writeLoop(Connection& conn)
{
    watchStdin();
    NoDialogs dialogs;
    say(QStringLiteral("ready"));
    int n = 0;
    while (!g_stop) {
        DocumentHeader h;
        h.inv_type = QStringLiteral("1");
        h.inv_date = QStringLiteral("05/03/2567");
        h.house_no = QStringLiteral("W");
        h.cust_name = QString(200, QChar(0x0E01));
        if (HeaderStore::insertNew(conn.db(), dialogs, 1, QStringLiteral("RCPT"), h) == HeaderStore::SaveResult::Saved)
            ++n;
    }
    say(QStringLiteral("writes %1").arg(n));
    return 0;
}

// The first year of the house's debtor rows with a month still open, and those months.
bool openMonths(QSqlDatabase& db, const QString& house, QString* year, QList<int>* months)
{
    // Through Sql, as the stores read: a server connection lost meanwhile is opened again.
    QSqlQuery q(db);
    if (!Sql::prepare(q, QStringLiteral("SELECT * FROM pay WHERE house_no = :h ORDER BY period")))
        return false;
    q.bindValue(QStringLiteral(":h"), house);
    if (!Sql::exec(q, nullptr, "open months"))
        return false;
    while (q.next()) {
        months->clear();
        for (int k = 1; k <= 12; ++k)
            if (q.value(QStringLiteral("m%1_pay").arg(k)).toInt() == 0)
                months->append(k);
        if (!months->isEmpty()) {
            *year = q.value(QStringLiteral("period")).toString();
            return true;
        }
    }
    return false;
}

// The common-fee confirm of one receipt's line, as the panel makes it for the months ticked.
CommonFee::Confirm feeLine(const Product& fee, const CommonFee::LineDefaults& d, const QString& invNo,
                           const QString& house, const QString& year, const QList<int>& months)
{
    CommonFee::Confirm r;
    r.kind = 1;
    r.typeVat = QStringLiteral("0");
    r.checkPublic = QStringLiteral("0");
    r.userLevel = 1;
    r.invNo = invNo;
    r.houseNo = house;
    r.year = year;
    r.months = months;
    r.product = fee;
    r.entry.pro_no = CommonFee::code();
    r.entry.pro_name = fee.pro_name;
    r.entry.quantity = d.quantity;
    r.entry.unitPrice = d.unitPrice;
    r.entry.unit = fee.pro_unit;
    r.today = QDate(2024, 3, 5);
    return r;
}

int postLoop(Connection& conn, const QString& house, int count)
{
    NoDialogs dialogs;
    QSqlDatabase& db = conn.db();
    const std::optional<Product> fee = Product::byCode(db, CommonFee::code());
    if (!fee) {
        say(QStringLiteral("no fee product"));
        return 3;
    }
    say(QStringLiteral("ready"));
    for (int step = 1; step <= count; ++step) {
        if (step % 4 == 0) {
            // Delete the newest "01" line: its month opens again and the totals are rewritten.
            QSqlQuery last(db);
            last.exec(QStringLiteral("SELECT max(auto) FROM invoice1 WHERE pro_no = '01'"));
            if (last.next() && !last.value(0).isNull()) {
                const qint64 id = last.value(0).toLongLong();
                last.finish();
                LineStore::remove(db, dialogs, 1, QStringLiteral("0"), 1, id);
            }
            say(QStringLiteral("step %1").arg(step));
            continue;
        }
        QString year;
        QList<int> months;
        if (!openMonths(db, house, &year, &months))
            break;
        DocumentHeader h;
        h.inv_type = QStringLiteral("1");
        h.inv_date = QStringLiteral("05/03/2567");
        h.house_no = house;
        if (HeaderStore::insertNew(db, dialogs, 1, QStringLiteral("RCPT"), h) != HeaderStore::SaveResult::Saved)
            continue;
        const CommonFee::Confirm r =
            feeLine(*fee, CommonFee::lineDefaults(db, house), h.inv_no, house, year, months.mid(0, 3));
        CommonFee::confirm(db, dialogs, r);
        say(QStringLiteral("step %1").arg(step));
    }
    say(QStringLiteral("done"));
    return 0;
}

// The busy handler of the receipts loop. Only the writer's wait for its turn is cut short: a read or a
// commit waits on another workstation's commit or read, which takes long only when the machine is loaded,
// and no order among writers mends that. So the short wait shows the writers' queue alone.
struct TurnWait {
    sqlite3* handle = nullptr;
    int turnMs = 0;
};

bool waitingForTurn(sqlite3* handle)
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
        if (sqlite3_stmt_busy(s) && qstrnicmp(sqlite3_sql(s), "BEGIN IMMEDIATE", 15) == 0)
            return true;
    }
    return false;
}

int busyWait(void* arg, int tries)
{
    const auto* w = static_cast<const TurnWait*>(arg);
    // Steps of 5 ms: tries counts them from the first refusal of this statement.
    const int limitMs = waitingForTurn(w->handle) ? w->turnMs : 5000;
    if (tries * 5 >= limitMs)
        return 0;
    sqlite3_sleep(5);
    return 1;
}

int receiptLoop(Connection& conn, const QString& house, int count, int lockMs)
{
    NoDialogs dialogs;
    QSqlDatabase& db = conn.db();
    const std::optional<Product> fee = Product::byCode(db, CommonFee::code());
    if (!fee) {
        say(QStringLiteral("no fee product"));
        return 3;
    }
    TurnWait turnWait{Connection::handleOf(db), lockMs};
    if (lockMs > 0 && turnWait.handle)
        sqlite3_busy_handler(turnWait.handle, busyWait, &turnWait);
    say(QStringLiteral("ready"));
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    const CommonFee::LineDefaults d = CommonFee::lineDefaults(db, house);
    for (int step = 0; step < count; ++step) {
        QString year;
        QList<int> months;
        if (!openMonths(db, house, &year, &months)) {
            say(QStringLiteral("no open month"));
            return 5;
        }
        DocumentHeader h;
        h.inv_type = QStringLiteral("1");
        h.inv_date = QStringLiteral("05/03/2567");
        h.house_no = house;
        QElapsedTimer wait;
        wait.start();
        if (HeaderStore::insertNew(db, dialogs, 1, QStringLiteral("RCPT"), h) != HeaderStore::SaveResult::Saved) {
            say(QStringLiteral("refused header"));
            continue;
        }
        const qint64 headerMs = wait.restart();
        const CommonFee::Confirm r = feeLine(*fee, d, h.inv_no, house, year, {months.first()});
        if (CommonFee::confirm(db, dialogs, r).saved != 1) {
            say(QStringLiteral("refused line ") + h.inv_no);
            continue;
        }
        say(QStringLiteral("saved %1 %2").arg(h.inv_no).arg(std::max(headerMs, wait.elapsed())));
    }
    say(QStringLiteral("done"));
    return 0;
}

// A message on one line.
QString oneLine(const QString& text)
{
    return text.trimmed().replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

QString lastShown(const NoDialogs& dialogs)
{
    return dialogs.shown.isEmpty() ? QString() : oneLine(dialogs.shown.last());
}

int failoverLoop(Connection& conn, const QString& file, const QString& house, const QString& cardPrefix)
{
    NoDialogs dialogs;
    QSqlDatabase& db = conn.db();
    const std::optional<Product> fee = Product::byCode(db, CommonFee::code());
    if (!fee) {
        say(QStringLiteral("no fee product"));
        return 3;
    }
    GateStore gate(file);
    say(QStringLiteral("ready"));
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    watchStdin();
    const CommonFee::LineDefaults d = CommonFee::lineDefaults(db, house);
    for (int step = 0; !g_stop; ++step) {
        bool refused = false;
        dialogs.shown.clear();
        if (step % 2 == 1) {
            GateStore::Entry e;
            e.cardNo = QStringLiteral("%1-%2").arg(cardPrefix).arg(step);
            e.carNo = e.cardNo;
            e.houseNo = house;
            e.timeIn = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
            QString error;
            qint64 id = 0;
            if (gate.insert(e, &id, &error) == GateStore::Insert::Written) {
                say(QStringLiteral("pass ") + e.cardNo);
            } else {
                say(QStringLiteral("refused pass %1 %2").arg(e.cardNo, oneLine(error)));
                refused = true;
            }
        } else {
            QString year;
            QList<int> months;
            if (!openMonths(db, house, &year, &months)) {
                // A read that found the server away: tried again after the wait.
                say(QStringLiteral("refused header no open month read"));
                QThread::msleep(100);
                continue;
            }
            DocumentHeader h;
            h.inv_type = QStringLiteral("1");
            h.inv_date = QStringLiteral("05/03/2567");
            h.house_no = house;
            if (HeaderStore::insertNew(db, dialogs, 1, QStringLiteral("RCPT"), h) != HeaderStore::SaveResult::Saved) {
                say(QStringLiteral("refused header ") + lastShown(dialogs));
                refused = true;
            } else {
                const CommonFee::Confirm r = feeLine(*fee, d, h.inv_no, house, year, {months.first()});
                if (CommonFee::confirm(db, dialogs, r).saved == 1) {
                    say(QStringLiteral("saved ") + h.inv_no);
                } else {
                    say(QStringLiteral("refused line %1 %2").arg(h.inv_no, lastShown(dialogs)));
                    refused = true;
                }
            }
        }
        if (refused)
            QThread::msleep(100);
    }
    say(QStringLiteral("done"));
    return 0;
}

int generateLoop(Connection& conn, int firstYear, int count)
{
    say(QStringLiteral("ready"));
    for (int i = 0; i < count; ++i) {
        const QString year = QString::number(firstYear + i % 10);
        const DebtorTable::Result r = DebtorTable::generateYear(conn.db(), year);
        if (r.status == DebtorTable::Status::YearExists) {
            int rows = 0;
            QString error;
            DebtorTable::deleteYear(conn.db(), year, &rows, &error);
        }
        say(QStringLiteral("year %1 %2").arg(year).arg(r.rows));
    }
    say(QStringLiteral("done"));
    return 0;
}

int backupLoop(const QString& file, const QString& appPath, int day, int count)
{
    say(QStringLiteral("ready"));
    for (int i = 0; i < count; ++i) {
        QString error;
        bool otherWorkstation = false;
        if (Backup::take(file, appPath, day, &error, &otherWorkstation))
            say(QStringLiteral("ok"));
        else
            say((otherWorkstation ? QStringLiteral("busy ") : QStringLiteral("failed ")) + error);
    }
    say(QStringLiteral("done"));
    return 0;
}

int restoreOnce(const QString& file, const QString& backup, int stopAt)
{
    say(QStringLiteral("ready"));
    const Restore::Outcome out = Restore::run(backup, file, [stopAt](Restore::Step step) {
        if (int(step) != stopAt)
            return;
        say(QStringLiteral("at %1").arg(stopAt));
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return;
    });
    say(out.ok ? QStringLiteral("ok") : QStringLiteral("failed ") + out.error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: rel_worker read|write|post|receipts|failover|generate|backup FILE ...\n");
        return 2;
    }
    const QString mode = a.at(1);
    if (mode == QLatin1String("backup") && a.size() == 6)
        return backupLoop(a.at(2), a.at(3), a.at(4).toInt(), a.at(5).toInt());
    if (mode == QLatin1String("restore") && a.size() == 5)
        return restoreOnce(a.at(2), a.at(3), a.at(4).toInt());
    Connection conn(a.at(2));
    if (!conn.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
        return 3;
    }
    if (mode == QLatin1String("read") && a.size() == 4)
        return readLoop(conn, a.at(3).toInt());
    if (mode == QLatin1String("write") && a.size() == 3)
        return writeLoop(conn);
    if (mode == QLatin1String("post") && a.size() == 5)
        return postLoop(conn, a.at(3), a.at(4).toInt());
    if (mode == QLatin1String("receipts") && a.size() == 6)
        return receiptLoop(conn, a.at(3), a.at(4).toInt(), a.at(5).toInt());
    if (mode == QLatin1String("failover") && a.size() == 5)
        return failoverLoop(conn, a.at(2), a.at(3), a.at(4));
    if (mode == QLatin1String("generate") && a.size() == 5)
        return generateLoop(conn, a.at(3).toInt(), a.at(4).toInt());
    std::fprintf(stderr, "bad arguments\n");
    return 2;
}
