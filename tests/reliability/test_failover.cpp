#include "Fakes.h"
#include "Fixture.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/LiveUpdates.h"
#include "data/Transaction.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentMessages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

// Workstations save receipts and gate passes while the server fails under them: a primary dies and its
// synchronous streaming standby is made the primary; workstations' sessions are ended mid-posting again
// and again; the server is stopped and started. Every workstation goes on by itself, nothing reported
// saved is lost, no number is used twice, and (on the failover) the live updates come back.
class TestFailover final : public QObject {
    Q_OBJECT
private slots:
    void standbyTakesOver();
    void backendsKilledMidPosting();
    void serverRestartsUnderSaves();
};

namespace {

// Runs scripts/pg-cluster.sh with the arguments (and PG_EXTRA_OPTS when given); false with its output.
bool cluster(const QStringList& arguments, QString* output, const QString& extraOptions = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!extraOptions.isEmpty())
        env.insert(QStringLiteral("PG_EXTRA_OPTS"), extraOptions);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{sourceDir() + QStringLiteral("/scripts/pg-cluster.sh")} + arguments);
    const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return ok;
}

// Two clusters of their own in a short temporary folder (a socket path has a length limit): a primary that
// waits at every commit until the standby has applied it, and the standby. Both stopped and removed at the
// end, also when the test fails.
class StandbyPair final {
public:
    StandbyPair() : m_dir(QDir::tempPath() + QStringLiteral("/kfo-XXXXXX"))
    {
        // The clusters run as the postgres user when the tests run as root: it must reach their folders.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        m_ok = m_dir.isValid() &&
               cluster({QStringLiteral("start"), primary()}, &m_output,
                       QStringLiteral("-c synchronous_commit=remote_apply -c synchronous_standby_names=standby")) &&
               cluster({QStringLiteral("standby"), standby(), primary()}, &m_output);
    }
    ~StandbyPair()
    {
        cluster({QStringLiteral("stop"), standby()}, nullptr);
        cluster({QStringLiteral("stop"), primary()}, nullptr);
    }
    StandbyPair(const StandbyPair&) = delete;
    StandbyPair& operator=(const StandbyPair&) = delete;

    bool isValid() const { return m_ok; }
    const QString& output() const { return m_output; }
    QString primary() const { return m_dir.path() + QStringLiteral("/p"); }
    QString standby() const { return m_dir.path() + QStringLiteral("/s"); }
    // What a connection file names: both servers, the one that takes writes.
    QString bothHosts() const
    {
        return QStringLiteral("host=%1,%2 user=postgres target_session_attrs=read-write").arg(primary(), standby());
    }
    // SQL on one of the clusters, through an administrator's connection of its own.
    bool run(const QString& host, const QString& sql)
    {
        Connection admin;
        if (!admin.openServer(QStringLiteral("host=%1 user=postgres dbname=postgres").arg(host)))
            return false;
        QSqlQuery q(admin.db());
        return q.exec(sql);
    }
    QVariant value(const QString& host, const QString& sql)
    {
        Connection admin;
        if (!admin.openServer(QStringLiteral("host=%1 user=postgres dbname=postgres").arg(host)))
            return {};
        QSqlQuery q(admin.db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    QTemporaryDir m_dir;
    QString m_output;
    bool m_ok = false;
};

// While it lives, the tests' data folders go to the pair (KORVANE_TEST_PG names both servers).
class ServerOfTests final {
public:
    explicit ServerOfTests(const QString& conninfo) : m_before(qgetenv("KORVANE_TEST_PG"))
    {
        qputenv("KORVANE_TEST_PG", conninfo.toUtf8());
    }
    ~ServerOfTests() { qputenv("KORVANE_TEST_PG", m_before); }
    ServerOfTests(const ServerOfTests&) = delete;
    ServerOfTests& operator=(const ServerOfTests&) = delete;

private:
    QByteArray m_before;
};

// What a workstation reported.
struct Reports {
    QStringList saved;    // receipt numbers saved with their line
    QStringList passes;   // gate cards let in
    QStringList unknown;  // numbers (or cards) of saves told "may have been saved: check document N"
    QStringList refusals; // every refusal, as shown
    int savedAfterPromote = 0;
};

void readReports(const QByteArray& lines, Reports* r, bool afterPromote)
{
    // A receipt's number, or a gate pass's card.
    static const QRegularExpression number(QStringLiteral("(RCPT\\d+|C\\d+-\\d+)"));
    for (const QString& line : QString::fromUtf8(lines).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("saved")) {
            r->saved << words.at(1);
            if (afterPromote)
                ++r->savedAfterPromote;
        } else if (words.first() == QLatin1String("pass")) {
            r->passes << words.at(1);
        } else if (words.first() == QLatin1String("refused")) {
            r->refusals << line;
            if (line.contains(QStringLiteral("ไม่ทราบว่าบันทึกสำเร็จหรือไม่")))
                r->unknown << number.match(line).captured(0);
        }
    }
}

// Houses F/0 ... with forty years of open months each, the counter and the fee rate.
void prepareHouses(TestDataFolder& f, int workers)
{
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));
    Fixture::feeRate(f.db(), 20);
    for (int w = 0; w < workers; ++w) {
        const QString house = QStringLiteral("F/%1").arg(w);
        Fixture::house(f.db(), house, 50);
        for (int y = 0; y < 40; ++y)
            Fixture::payRow(f.db(), house, QString::number(2500 + y), 50, 20);
    }
}

// Workstations saving in turn (rel_worker failover) on f's database, each on house F/n, from start()
// until stop().
class Workstations final {
public:
    bool start(TestDataFolder& f, int workers)
    {
        for (int w = 0; w < workers; ++w) {
            m_procs.push_back(Rel::startWorker({QStringLiteral("failover"), f.databaseFile(),
                                                QStringLiteral("F/%1").arg(w), QStringLiteral("C%1").arg(w)}));
            if (!Rel::waitForLine(*m_procs.back(), "ready"))
                return false;
        }
        m_out.resize(m_procs.size());
        for (auto& p : m_procs) {
            p->write("go\n");
            if (!p->waitForBytesWritten(10000))
                return false;
        }
        return true;
    }
    // Waits until every workstation has reported at least `more` further saves.
    bool eachSaves(int more, int timeoutMs = 60000)
    {
        std::vector<qsizetype> from;
        for (size_t w = 0; w < m_procs.size(); ++w)
            from.push_back(read(w).count("saved "));
        QElapsedTimer t;
        t.start();
        for (size_t w = 0; w < m_procs.size(); ++w)
            while (read(w).count("saved ") < from[w] + more) {
                if (t.elapsed() > timeoutMs)
                    return false;
                QTest::qWait(50);
            }
        return true;
    }
    bool stop(Reports* r)
    {
        bool ok = true;
        for (auto& p : m_procs)
            ok = Rel::stopWorker(*p) && ok;
        for (size_t w = 0; w < m_procs.size(); ++w)
            readReports(read(w), r, false);
        return ok;
    }

private:
    const QByteArray& read(size_t w) { return m_out[w] += m_procs[w]->readAllStandardOutput(); }
    std::vector<std::unique_ptr<QProcess>> m_procs;
    std::vector<QByteArray> m_out;
};

// What the database holds of what the workstations reported.
struct Tally {
    QSet<QString> stored; // receipt numbers there
    QSet<QString> cards;  // gate cards there
    QStringList lost;     // reported saved, yet not there whole (a receipt with exactly one line)
    int duplicates = 0;   // numbers, cards or receipt lines stored twice
};

Tally tally(QSqlDatabase& db, const Reports& r)
{
    Tally t;
    QSqlQuery q(db);
    int headers = 0;
    q.exec(QStringLiteral("SELECT inv_no FROM invoice"));
    while (q.next()) {
        t.stored.insert(q.value(0).toString());
        ++headers;
    }
    int passRows = 0;
    q.exec(QStringLiteral("SELECT card_no FROM in_out"));
    while (q.next()) {
        t.cards.insert(q.value(0).toString());
        ++passRows;
    }
    q.exec(QStringLiteral("SELECT count(*) FROM (SELECT inv_no FROM invoice1 GROUP BY inv_no HAVING count(*) > 1) d"));
    t.duplicates =
        int(headers - t.stored.size()) + int(passRows - t.cards.size()) + (q.next() ? q.value(0).toInt() : 0);
    for (const QString& n : r.saved)
        if (!t.stored.contains(n) ||
            Fixture::value(db, QStringLiteral("SELECT count(*) FROM invoice1 WHERE inv_no = '%1'").arg(n)).toInt() != 1)
            t.lost << n;
    for (const QString& c : r.passes)
        if (!t.cards.contains(c))
            t.lost << c;
    const QSet<QString> reported(r.saved.begin(), r.saved.end());
    t.duplicates += int(r.saved.size() - reported.size());
    return t;
}

// Of the saves told "may have been saved", those that are there.
qsizetype unknownStored(const Reports& r, const Tally& t)
{
    return std::count_if(r.unknown.begin(), r.unknown.end(),
                         [&](const QString& n) { return t.stored.contains(n) || t.cards.contains(n); });
}

} // namespace

void TestFailover::standbyTakesOver()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no standby to take over");
    const int workers = Rel::count("FAILOVER_WORKERS", 4);
    StandbyPair pair;
    QVERIFY2(pair.isValid(), qPrintable(pair.output()));
    const ServerOfTests onPair(pair.bothHosts());
    TestDataFolder f;
    QVERIFY(f.isValid());
    // The folder's connection file names both servers.
    QVERIFY(Rel::fileBytes(f.path() + Engine::serverFileName()).contains(pair.bothHosts().toUtf8()));
    prepareHouses(f, workers);

    // A screen's live updates, checked often so that the test need not wait the half minute.
    LiveUpdates live(f.databaseFile(), {Live::passChannel(), Live::payChannel()});
    live.setCheckInterval(300);
    QVERIFY(live.isListening());
    QSignalSpy changed(&live, &LiveUpdates::changed);
    // A screen left open through it all, and its save while only the standby answers.
    Connection screen(f.databaseFile());
    QVERIFY(screen.isOpen());

    std::vector<std::unique_ptr<QProcess>> procs;
    for (int w = 0; w < workers; ++w) {
        procs.push_back(Rel::startWorker({QStringLiteral("failover"), f.databaseFile(), QStringLiteral("F/%1").arg(w),
                                          QStringLiteral("C%1").arg(w)}));
        QVERIFY(Rel::waitForLine(*procs.back(), "ready"));
    }
    for (auto& p : procs) {
        p->write("go\n");
        QVERIFY(p->waitForBytesWritten(10000));
    }
    std::vector<QByteArray> before(static_cast<size_t>(workers));
    const auto collect = [&](std::vector<QByteArray>& into) {
        for (size_t w = 0; w < procs.size(); ++w)
            into[w] += procs[w]->readAllStandardOutput();
    };
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 30000);
    QTest::qWait(1000);

    // The standby stops applying, so commits wait for it on the primary: the primary then dies under
    // them, and their workstations cannot know whether they were saved.
    QVERIFY(pair.run(pair.standby(), QStringLiteral("SELECT pg_wal_replay_pause()")));
    QTRY_VERIFY_WITH_TIMEOUT(pair.value(pair.primary(), QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                                                       "wait_event = 'SyncRep'"))
                                     .toInt() > 0,
                             30000);
    QTest::qWait(300);
    QString out;
    QVERIFY2(cluster({QStringLiteral("kill"), pair.primary()}, &out), qPrintable(out));
    QTest::qWait(1000);
    collect(before);

    // Only the standby answers, read-only: a save is refused as such, and a new connection says so.
    FakeDialogs dialogs;
    DocumentHeader h;
    h.inv_type = QStringLiteral("1");
    h.inv_date = QStringLiteral("05/03/2567");
    h.house_no = QStringLiteral("F/0");
    QVERIFY(HeaderStore::insertNew(screen.db(), dialogs, 1, QStringLiteral("RCPT"), h) !=
            HeaderStore::SaveResult::Saved);
    QVERIFY(!dialogs.texts().isEmpty());
    QCOMPARE(dialogs.texts().first(), Connection::serverReadOnlySaveMessage());
    QVERIFY(!dialogs.texts().contains(DocumentMessages::allocationFailed()));
    {
        Connection fresh(f.databaseFile());
        QVERIFY(!fresh.isOpen());
        const QString server = Engine::describe(Engine::readServerFile(f.path() + Engine::serverFileName()).conninfo);
        QCOMPARE(fresh.lastError(), Connection::standbyOnlyMessage(server));
    }

    QVERIFY2(cluster({QStringLiteral("promote"), pair.standby()}, &out), qPrintable(out));
    // Every workstation goes on by itself on the new primary.
    std::vector<QByteArray> after(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        QProcess& p = *procs[static_cast<size_t>(w)];
        QByteArray& seen = after[static_cast<size_t>(w)];
        QTRY_VERIFY2_WITH_TIMEOUT((seen += p.readAllStandardOutput()).count("saved ") >= 3,
                                  seen.right(2000).constData(), 60000);
    }
    // The screen left open saves there too.
    dialogs.clear();
    QCOMPARE(HeaderStore::insertNew(screen.db(), dialogs, 1, QStringLiteral("RCPT"), h),
             HeaderStore::SaveResult::Saved);
    QCOMPARE(dialogs.texts(), QStringList{});
    for (auto& p : procs)
        QVERIFY(Rel::stopWorker(*p));
    collect(after);

    Reports r;
    for (size_t w = 0; w < procs.size(); ++w) {
        readReports(before[w], &r, false);
        readReports(after[w], &r, true);
    }
    QVERIFY2(!r.unknown.isEmpty(), qPrintable(r.refusals.join(u'\n')));

    // On the new primary: every save reported done, with its line; every pass reported; no number and no
    // card twice; a save that may have been done is there at most once.
    Connection now(f.databaseFile());
    QVERIFY(now.isOpen());
    QVERIFY(!now.isReadOnly());
    const Tally t = tally(now.db(), r);
    QVERIFY2(t.lost.isEmpty(), qPrintable(t.lost.join(u", ")));
    QCOMPARE(t.duplicates, 0);
    // The screen's header (it has no line), with a number of its own.
    QVERIFY(t.stored.contains(h.inv_no));
    QVERIFY(!r.saved.contains(h.inv_no));
    r.saved << h.inv_no;

    // The live updates listen on the new primary: a change there is heard.
    QTest::qWait(1500);
    changed.clear();
    {
        QSqlDatabase& db = now.db();
        Transaction tx(db);
        QVERIFY(tx.isActive());
        QVERIFY(Live::notify(db, Live::passChannel()));
        QVERIFY(tx.commit());
    }
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    QCOMPARE(changed.at(0).at(0).toString(), Live::passChannel());

    Rel::figure("R10", QStringLiteral("failover under %1 workstations: %2 saves and %3 passes reported done (%4 after "
                                      "the promotion), 0 lost, 0 duplicates; %5 in flight told to check their number "
                                      "(%6 of them stored); live updates back")
                           .arg(workers)
                           .arg(r.saved.size())
                           .arg(r.passes.size())
                           .arg(r.savedAfterPromote)
                           .arg(r.unknown.size())
                           .arg(unknownStored(r, t)));
}

// A workstation's session ended by the server while it posts fees, again and again (an administrator's
// pg_terminate_backend, a server process that dies): each goes on on a new session, nothing reported
// saved is lost and nothing is stored twice.
void TestFailover::backendsKilledMidPosting()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no sessions to end");
    const int workers = Rel::count("FAILOVER_WORKERS", 4);
    const int kills = Rel::count("R13_KILLS", 8);
    TestDataFolder f;
    QVERIFY(f.isValid());
    prepareHouses(f, workers);
    Workstations ws;
    QVERIFY(ws.start(f, workers));
    QVERIFY(ws.eachSaves(2));
    Connection admin;
    QVERIFY(admin.openServer(testServerConninfo(f.serverDatabase())));
    QSqlQuery q(admin.db());
    int ended = 0;
    for (int round = 0; round < kills; ++round) {
        // The sessions of the workstations that are running a statement or inside a transaction.
        QTRY_VERIFY_WITH_TIMEOUT(q.exec(QStringLiteral("SELECT count(*) FROM (SELECT pg_terminate_backend(pid) "
                                                       "FROM pg_stat_activity WHERE datname = current_database() "
                                                       "AND pid <> pg_backend_pid() AND state <> 'idle' "
                                                       "AND backend_type = 'client backend') k")) &&
                                     q.next() && (ended += q.value(0).toInt()) > round,
                                 30000);
        QVERIFY(ws.eachSaves(1));
    }
    Reports r;
    QVERIFY(ws.stop(&r));
    Connection now(f.databaseFile());
    QVERIFY(now.isOpen());
    const Tally t = tally(now.db(), r);
    QVERIFY2(t.lost.isEmpty(), qPrintable(t.lost.join(u", ")));
    QCOMPARE(t.duplicates, 0);
    Rel::figure("R13", QStringLiteral("%1 workstations' sessions ended mid-posting %2 times (%3 sessions): %4 saves "
                                      "and %5 passes reported done, %6 lost, %7 duplicates; %8 told to check their "
                                      "number (%9 of them stored)")
                           .arg(workers)
                           .arg(kills)
                           .arg(ended)
                           .arg(r.saved.size())
                           .arg(r.passes.size())
                           .arg(t.lost.size())
                           .arg(t.duplicates)
                           .arg(r.unknown.size())
                           .arg(unknownStored(r, t)));
}

// The server stopped by its administrator (pg_ctl -m fast, which ends every session) and started again
// while workstations save: on a cluster of this test's own, never the one the other tests share.
void TestFailover::serverRestartsUnderSaves()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no server to stop");
    const int workers = Rel::count("FAILOVER_WORKERS", 4);
    const int restarts = Rel::count("R14_RESTARTS", 2);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/krs-XXXXXX"));
    QVERIFY(dir.isValid());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup);
    const QString own = dir.path() + QStringLiteral("/c");
    QString out;
    QVERIFY2(cluster({QStringLiteral("start"), own}, &out), qPrintable(out));
    const auto stopOwn = qScopeGuard([&] { cluster({QStringLiteral("stop"), own}, nullptr); });
    const ServerOfTests onOwn(QStringLiteral("host=%1 user=postgres").arg(own));
    Reports r;
    Tally t;
    {
        TestDataFolder f;
        QVERIFY(f.isValid());
        prepareHouses(f, workers);
        Workstations ws;
        QVERIFY(ws.start(f, workers));
        QVERIFY(ws.eachSaves(2));
        for (int i = 0; i < restarts; ++i) {
            QVERIFY2(cluster({QStringLiteral("restart"), own}, &out), qPrintable(out));
            QVERIFY(ws.eachSaves(3));
        }
        QVERIFY(ws.stop(&r));
        Connection now(f.databaseFile());
        QVERIFY(now.isOpen());
        t = tally(now.db(), r);
    }
    QVERIFY2(t.lost.isEmpty(), qPrintable(t.lost.join(u", ")));
    QCOMPARE(t.duplicates, 0);
    Rel::figure("R14", QStringLiteral("server stopped (pg_ctl -m fast) and started %1 times under %2 workstations: "
                                      "%3 saves and %4 passes reported done, %5 lost, %6 duplicates; %7 told to check "
                                      "their number (%8 of them stored)")
                           .arg(restarts)
                           .arg(workers)
                           .arg(r.saved.size())
                           .arg(r.passes.size())
                           .arg(t.lost.size())
                           .arg(t.duplicates)
                           .arg(r.unknown.size())
                           .arg(unknownStored(r, t)));
}

KORVANE_TEST_CLASS(TestFailover)
#include "test_failover.moc"
