#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/LiveUpdates.h"
#include "data/Transaction.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// Another workstation: its own connection on the folder's database, notifying as a writer does.
bool notifyFrom(const QString& databaseFile, const QStringList& channels, bool commit = true)
{
    Connection c(databaseFile);
    if (!c.isOpen())
        return false;
    Transaction tx(c.db());
    if (!tx.isActive())
        return false;
    for (const QString& channel : channels)
        if (!Live::notify(c.db(), channel))
            return false;
    return commit ? tx.commit() : (tx.rollback(), true);
}

} // namespace

// Live updates: notifications on the server, nothing at all on the file.
class TestLiveUpdates final : public QObject {
    Q_OBJECT
private slots:
    void fileListensToNothing();
    void deliveredOnCommitOnly();
    void burstGivesOneChangePerChannel();
    void lostConnectionIsOpenedAgain();
};

void TestLiveUpdates::fileListensToNothing()
{
    if (testOnServer())
        QSKIP("the server run listens");
    TestDataFolder f;
    QVERIFY(f.isValid());
    const QStringList before = QSqlDatabase::connectionNames();
    LiveUpdates live(f.databaseFile(), {Live::passChannel(), Live::payChannel()});
    QSignalSpy changed(&live, &LiveUpdates::changed);
    QVERIFY(!live.isListening());
    // No connection of its own is opened for it.
    QCOMPARE(QSqlDatabase::connectionNames().size(), before.size());
    // A writer's notification on the file runs no statement and cannot fail the save.
    {
        Transaction tx(f.db());
        QVERIFY(tx.isActive());
        QVERIFY(Live::notify(f.db(), Live::passChannel()));
        QVERIFY(tx.commit());
    }
    QVERIFY(notifyFrom(f.databaseFile(), {Live::payChannel()}));
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(changed.count(), 0);
}

void TestLiveUpdates::deliveredOnCommitOnly()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    TestDataFolder f;
    QVERIFY(f.isValid());
    LiveUpdates live(f.databaseFile(), {Live::passChannel()});
    QVERIFY(live.isListening());
    QSignalSpy changed(&live, &LiveUpdates::changed);

    // A rolled-back writer tells no one.
    QVERIFY(notifyFrom(f.databaseFile(), {Live::passChannel()}, false));
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(changed.count(), 0);

    // Nothing is heard while the writer's transaction is open; its commit is heard.
    Connection writer(f.databaseFile());
    QVERIFY(writer.isOpen());
    {
        Transaction tx(writer.db());
        QVERIFY(tx.isActive());
        QVERIFY(Live::notify(writer.db(), Live::passChannel()));
        QTest::qWait(3 * LiveUpdates::burstWait);
        QCOMPARE(changed.count(), 0);
        QVERIFY(tx.commit());
    }
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), Live::passChannel());

    // A channel the screen did not ask for is not heard.
    QVERIFY(notifyFrom(f.databaseFile(), {Live::payChannel()}));
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(changed.count(), 1);
}

void TestLiveUpdates::burstGivesOneChangePerChannel()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    TestDataFolder f;
    QVERIFY(f.isValid());
    LiveUpdates live(f.databaseFile(), {Live::passChannel(), Live::payChannel()});
    QVERIFY(live.isListening());
    QSignalSpy changed(&live, &LiveUpdates::changed);
    // Eight commits from other workstations, on both channels, before this one looks at its socket.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(notifyFrom(f.databaseFile(), {Live::passChannel()}));
        QVERIFY(notifyFrom(f.databaseFile(), {Live::payChannel()}));
    }
    QTRY_COMPARE(changed.count(), 2);
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), Live::passChannel());
    QCOMPARE(changed.at(1).at(0).toString(), Live::payChannel());

    // A later burst is a change of its own.
    QVERIFY(notifyFrom(f.databaseFile(), {Live::payChannel()}));
    QTRY_COMPARE(changed.count(), 3);
    QCOMPARE(changed.at(2).at(0).toString(), Live::payChannel());
}

void TestLiveUpdates::lostConnectionIsOpenedAgain()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    TestDataFolder f;
    QVERIFY(f.isValid());
    LiveUpdates live(f.databaseFile(), {Live::passChannel()});
    QVERIFY(live.isListening());
    QSignalSpy changed(&live, &LiveUpdates::changed);
    QVERIFY(live.checkConnection());
    QTest::qWait(2 * LiveUpdates::burstWait);
    QCOMPARE(changed.count(), 0);

    // The server ends the listening session, as a restart would.
    QSqlQuery q(f.db());
    QVERIFY(q.exec("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                   "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                   "AND (query LIKE 'LISTEN%' OR query = 'select 1')"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    q.finish();
    QTest::qWait(2 * LiveUpdates::burstWait);
    // Notified while no one listens: heard as a change once the connection is back.
    QVERIFY(notifyFrom(f.databaseFile(), {Live::passChannel()}));
    QVERIFY(live.checkConnection());
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(notifyFrom(f.databaseFile(), {Live::passChannel()}));
    QTRY_COMPARE(changed.count(), 2);
}

KORVANE_TEST_CLASS(TestLiveUpdates)
#include "test_live_updates.moc"
