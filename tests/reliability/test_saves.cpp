#include "EngineTest.h"
#include "Fakes.h"
#include "FeeConfirm.h"
#include "Fixture.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentMessages.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <vector>

// Several workstations saving documents on one file while another reads it.
class TestConcurrentSaves final : public QObject {
    Q_OBJECT
private slots:
    void twoWritersAndAReader();
    void manyWorkstationsTakeTheirTurns();
    void saveWaitingPastTheTimeout_data();
    void saveWaitingPastTheTimeout();
};

void TestConcurrentSaves::twoWritersAndAReader()
{
    const int count = Rel::count("R1_SAVES", 150);
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));

    // The reader holds each read transaction 20 ms, which keeps a writer's commit waiting as long.
    auto reader = Rel::startWorker({QStringLiteral("read"), f.databaseFile(), QStringLiteral("20")});
    QVERIFY(Rel::waitForLine(*reader, "ready"));
    QElapsedTimer timer;
    timer.start();
    QProcess a;
    QProcess b;
    const QStringList args{f.databaseFile(), QStringLiteral("1"), QStringLiteral("RCPT"), QString::number(count),
                           QStringLiteral("1")};
    a.start(QStringLiteral(KORVANE_ALLOC_WORKER), args);
    b.start(QStringLiteral(KORVANE_ALLOC_WORKER), args);
    QVERIFY(a.waitForStarted());
    QVERIFY(b.waitForStarted());
    // Each worker opens its connection, then waits for one line before its first save.
    a.write("go\n");
    b.write("go\n");
    a.closeWriteChannel();
    b.closeWriteChannel();
    QVERIFY(a.waitForFinished(600000));
    QVERIFY(b.waitForFinished(600000));
    const QByteArray errA = a.readAllStandardError();
    const QByteArray errB = b.readAllStandardError();
    QVERIFY2(a.exitStatus() == QProcess::NormalExit && a.exitCode() == 0, errA.constData());
    QVERIFY2(b.exitStatus() == QProcess::NormalExit && b.exitCode() == 0, errB.constData());
    QVERIFY(Rel::stopWorker(*reader));
    const QByteArray reads = reader->readAllStandardOutput().trimmed();

    QStringList numbers = QString::fromUtf8(a.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(numbers.size(), count);
    numbers += QString::fromUtf8(b.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(numbers.size(), 2 * count);
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    QCOMPARE(distinct.size(), 2 * count);
    for (int n = 1; n <= 2 * count; ++n)
        QVERIFY2(distinct.contains(QStringLiteral("RCPT1%1").arg(n, 6, 10, QLatin1Char('0'))),
                 qPrintable(QString::number(n)));
    QCOMPARE(Fixture::value(f.db(), "SELECT count(DISTINCT inv_no) FROM invoice").toInt(), 2 * count);
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    Rel::figure("R1", QStringLiteral("%1 saves by two processes under a reader (%2) in %3 ms: %4 distinct numbers, "
                                     "0 lost; %5; %6")
                          .arg(2 * count)
                          .arg(QString::fromUtf8(reads))
                          .arg(timer.elapsed())
                          .arg(distinct.size())
                          .arg(QString::fromUtf8(errA.trimmed()), QString::fromUtf8(errB.trimmed())));
}

// Many workstations save fee receipts (a numbered header, then its line) at once, each with a lock wait
// far shorter than the time the others keep the file: every save waits for its turn and none is refused,
// every number is used once and every header has its line.
void TestConcurrentSaves::manyWorkstationsTakeTheirTurns()
{
    const int workers = Rel::count("QUEUE_WORKERS", 8);
    const int saves = Rel::count("QUEUE_SAVES", 30);
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));
    Fixture::feeRate(f.db(), 20);
    for (int w = 0; w < workers; ++w) {
        const QString house = QStringLiteral("Q/%1").arg(w);
        Fixture::house(f.db(), house, 50);
        for (int y = 0; y <= saves / 12; ++y)
            Fixture::payRow(f.db(), house, QString::number(2500 + y), 50, 20);
    }
    // On the file each workstation's wait for its turn to write is far shorter than the others keep the
    // file (50 ms; the program's own 5 s in a long run), past which SQLite's busy wait alone refuses. Its
    // reads and commits keep the program's 5 s: they wait on another's commit or read, which only a
    // loaded machine makes long.
    const QString lockMs = testOnServer() ? QStringLiteral("0") : QString::number(Rel::count("QUEUE_LOCK_MS", 50));
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int w = 0; w < workers; ++w) {
        procs.push_back(Rel::startWorker({QStringLiteral("receipts"), f.databaseFile(), QStringLiteral("Q/%1").arg(w),
                                          QString::number(saves), lockMs}));
        QVERIFY(Rel::waitForLine(*procs.back(), "ready"));
    }
    QElapsedTimer timer;
    timer.start();
    for (auto& p : procs) {
        p->write("go\n");
        QVERIFY(p->waitForBytesWritten(10000));
    }
    QStringList numbers;
    QStringList refused;
    qint64 longest = 0;
    for (auto& p : procs) {
        QVERIFY(p->waitForFinished(600000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
        for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("saved") && words.size() == 3) {
                numbers << words.at(1);
                longest = std::max(longest, words.at(2).toLongLong());
            } else if (words.first() == QLatin1String("refused")) {
                refused << line;
            }
        }
    }
    const qint64 elapsed = timer.elapsed();
    const int total = workers * saves;
    QVERIFY2(refused.isEmpty(), qPrintable(QStringLiteral("%1 refused: ").arg(refused.size()) + refused.join(u", ")));
    QCOMPARE(numbers.size(), total);
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    QCOMPARE(distinct.size(), total);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice").toInt(), total);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice h WHERE NOT EXISTS "
                                    "(SELECT 1 FROM invoice1 l WHERE l.inv_no = h.inv_no)")
                 .toInt(),
             0);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice1").toInt(), total);
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    Rel::figure("R1", QStringLiteral("%1 workstations x %2 fee receipts (header, then line) in %3 ms: 0 refused, "
                                     "%4 distinct numbers, every header with its line; longest wait %5 ms "
                                     "(%6 ms a save on average)")
                          .arg(workers)
                          .arg(saves)
                          .arg(elapsed)
                          .arg(distinct.size())
                          .arg(longest)
                          .arg(total ? elapsed / total : 0));
}

void TestConcurrentSaves::saveWaitingPastTheTimeout_data()
{
    QTest::addColumn<bool>("otherWrites"); // the other workstation holds the write lock, else a read
    QTest::addColumn<bool>("feeLine");     // the save is a common-fee line, else a new header
    QTest::addColumn<bool>("committing");  // the other's lock keeps out readers too, as a commit does
    QTest::newRow("header behind a reader") << false << false << false;
    QTest::newRow("header behind a writer") << true << false << false;
    QTest::newRow("fee line behind a reader") << false << true << false;
    QTest::newRow("fee line behind a writer") << true << true << false;
    // The fee line's first read, of the house's debtor year, fails: the lock is said, not a missing year.
    QTest::newRow("fee line behind a commit") << true << true << true;
}

// The other workstation holds the file past the busy timeout: the save tells the user with the lock
// message, writes nothing (no number used, no month posted), and the same save goes through afterwards.
void TestConcurrentSaves::saveWaitingPastTheTimeout()
{
    QFETCH(bool, otherWrites);
    QFETCH(bool, feeLine);
    QFETCH(bool, committing);
    if (!otherWrites || committing)
        SKIP_ON_SERVER("the file's lock; the server's readers and writers keep no reader waiting");
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000007"));
    Fixture::house(f.db(), QStringLiteral("12/3"), 50);
    Fixture::feeRate(f.db(), 20);
    Fixture::payRow(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 50, 20);
    Fixture::document(f.db(), 1, QStringLiteral("RCPT1000007"), QStringLiteral("12/3"));
    QVERIFY(setLockWait(f.db(), 300));

    Connection other(f.databaseFile());
    QVERIFY(other.isOpen());
    FakeDialogs dialogs;
    CommonFee::Confirm r = feeConfirm(f.db(), {3});
    QSqlQuery hold(other.db());
    if (committing) {
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (otherWrites) {
        QVERIFY(beginWrite(other.db()));
    } else {
        QVERIFY(hold.exec(QStringLiteral("BEGIN")));
        QVERIFY(hold.exec(QStringLiteral("SELECT count(*) FROM invoice")) && hold.next());
    }
    DocumentHeader h;
    h.inv_type = QStringLiteral("1");
    h.inv_date = QStringLiteral("05/03/2567");
    h.house_no = QStringLiteral("12/3");
    const auto save = [&] {
        if (feeLine)
            return CommonFee::confirm(f.db(), dialogs, r).saved == 1;
        return HeaderStore::insertNew(f.db(), dialogs, 1, QStringLiteral("RCPT"), h) == HeaderStore::SaveResult::Saved;
    };

    QVERIFY(!save());
    QCOMPARE(dialogs.texts().last(), DocumentMessages::lock());
    hold.finish();
    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000007"));
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice").toInt(), 1);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
    QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(0, -1000.0));
    QCOMPARE(Fixture::value(f.db(), "SELECT total FROM invoice").toDouble(), 0.0);

    dialogs.clear();
    QVERIFY(save());
    if (feeLine) {
        QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(1, 1000.0));
        QCOMPARE(Fixture::value(f.db(), "SELECT total FROM invoice").toDouble(), 1000.0);
    } else {
        QCOMPARE(h.inv_no, QStringLiteral("RCPT1000008"));
    }
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
}

KORVANE_TEST_CLASS(TestConcurrentSaves)
#include "test_saves.moc"
