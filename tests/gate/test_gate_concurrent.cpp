/*
 * Races gate passes against each other and against other writers on one database, using real
 * threads. Every pass goes through passIn, which opens its own store inside the calling thread, so
 * the threads share only the test data folder, the result variables and the atomics. Two of the
 * tests hold the database from the test thread, start a pass on a second thread, see after a pause
 * whether it is still running, then let go and join. Results are read only after the join, which
 * is what makes the plain result variables readable without a lock.
 */
#include "EngineTest.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "gate/GateStore.h"

#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

// Gates passing cards in at the same moment, each on its own connection as the guard posts are.
class TestGatePassesAtOnce final : public QObject {
    Q_OBJECT
private slots:
    void sameCardAtTwoGatesGoesInOnce();
    void anotherWriteStillQueuesThePass();
    void otherCardsDoNotWaitOnTheServer();
};

namespace {

GateStore::Entry entryOf(const QString& card)
{
    GateStore::Entry e;
    e.cardNo = card;
    e.carNo = QStringLiteral("กข ") + card;
    e.timeIn = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
    e.custName = QStringLiteral("ผู้มาติดต่อ");
    return e;
}

// One gate's pass in, on a connection of its own made in its own thread.
GateStore::Insert passIn(const QString& databaseFile, const QString& card)
{
    // Built here and not handed in: a Qt SQL connection may be used only from the thread that
    // created it.
    GateStore store(databaseFile);
    QString error;
    return store.insert(entryOf(card), nullptr, &error);
}

int insideRows(TestDataFolder& f, const QString& card)
{
    return f.scalar(QStringLiteral("SELECT count(*) FROM in_out WHERE card_no = '%1' AND fg_in_out = '1'").arg(card))
        .toInt();
}

} // namespace

void TestGatePassesAtOnce::sameCardAtTwoGatesGoesInOnce()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    // Each round takes a new card, C0 to C7, so a row left by an earlier round cannot cause the
    // refusal that is counted here.
    for (int round = 0; round < 8; ++round) {
        const QString card = QStringLiteral("C%1").arg(round);
        std::atomic<int> ready{0};
        GateStore::Insert results[2] = {GateStore::Insert::Failed, GateStore::Insert::Failed};
        auto gate = [&](int i) {
            // A starting line: neither thread goes on until both have counted themselves in, so
            // the two inserts overlap as closely as possible.
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            results[i] = passIn(f.databaseFile(), card);
        };
        std::thread a(gate, 0), b(gate, 1);
        a.join();
        b.join();
        // Which thread wins is left open. A Failed result on either side would leave one of the
        // two sums at 0.
        const int written =
            int(results[0] == GateStore::Insert::Written) + int(results[1] == GateStore::Insert::Written);
        const int refused =
            int(results[0] == GateStore::Insert::AlreadyInside) + int(results[1] == GateStore::Insert::AlreadyInside);
        QCOMPARE(written, 1);
        QCOMPARE(refused, 1);
        QCOMPARE(insideRows(f, card), 1);
    }
}

void TestGatePassesAtOnce::anotherWriteStillQueuesThePass()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    // Another workstation's save (any write but a gate pass) holds the writers' lock.
    Connection other(f.databaseFile());
    QVERIFY(beginWrite(other.db()));
    std::atomic<bool> done{false};
    GateStore::Insert result = GateStore::Insert::Failed;
    std::thread gate([&] {
        result = passIn(f.databaseFile(), QStringLiteral("Q1"));
        done = true;
    });
    QTest::qWait(400);
    // Read before the COMMIT: afterwards the pass may finish at any moment and the answer would
    // mean nothing.
    const bool waited = !done.load();
    QVERIFY(QSqlQuery(other.db()).exec(QStringLiteral("COMMIT")));
    gate.join();
    QVERIFY2(waited, "the pass did not wait for the other write");
    QCOMPARE(result, GateStore::Insert::Written);
    QCOMPARE(insideRows(f, QStringLiteral("Q1")), 1);
}

void TestGatePassesAtOnce::otherCardsDoNotWaitOnTheServer()
{
    if (!testOnServer())
        QSKIP("on the server only: on the file every write waits for the one before it");
    TestDataFolder f;
    QVERIFY(f.isValid());
    // A gate in the middle of passing card A.
    Connection held(f.databaseFile());
    Transaction passingA(held.db(), QStringLiteral("A"));
    QVERIFY(passingA.isActive());
    // Card B at another gate goes in at once; card A at another gate waits for the first.
    QCOMPARE(passIn(f.databaseFile(), QStringLiteral("B")), GateStore::Insert::Written);
    std::atomic<bool> done{false};
    GateStore::Insert result = GateStore::Insert::Failed;
    std::thread gate([&] {
        result = passIn(f.databaseFile(), QStringLiteral("A"));
        done = true;
    });
    QTest::qWait(400);
    const bool waited = !done.load();
    passingA.rollback();
    gate.join();
    // Checked after the join, because a failing QVERIFY2 returns at once and destroying a thread
    // not yet joined ends the program.
    QVERIFY2(waited, "the second pass of one card did not wait for the first");
    // The first pass was rolled back and left no row, so the second is Written and not
    // AlreadyInside.
    QCOMPARE(result, GateStore::Insert::Written);
}

KORVANE_TEST_CLASS(TestGatePassesAtOnce)
#include "test_gate_concurrent.moc"
