#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "gate/GateStore.h"

#include <QSignalSpy>
#include <QTest>

// A gate pass is a write of the logged-in account: lowered at another workstation to a level without
// the gate, the next pass in or out is refused and the session is told.
class TestGateRights final : public QObject {
    Q_OBJECT
private slots:
    void passRefusedOnceTheAccountLosesTheGate_data();
    void passRefusedOnceTheAccountLosesTheGate();
};

void TestGateRights::passRefusedOnceTheAccountLosesTheGate_data()
{
    QTest::addColumn<int>("newLevel");
    QTest::addColumn<bool>("refused");
    QTest::newRow("front counter to staff (no gate)") << 4 << true;
    QTest::newRow("front counter to supervisor") << 3 << false;
}

void TestGateRights::passRefusedOnceTheAccountLosesTheGate()
{
    QFETCH(int, newLevel);
    QFETCH(bool, refused);
    TestDataFolder f;
    QVERIFY(f.isValid());
    f.exec("INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES ('guard', 'x', 'Guard', 5, '')");
    Rights::SessionAccount account;
    QSignalSpy lowered(&account, &Rights::SessionAccount::loweredElsewhere);
    account.loggedIn(QStringLiteral("guard"), 5);
    GateStore store(f.databaseFile());
    GateStore::Entry entry;
    entry.cardNo = QStringLiteral("V101");
    entry.carNo = QStringLiteral("กข 1234");
    entry.timeIn = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    qint64 first = 0;
    QString error;
    QCOMPARE(store.insert(entry, &first, &error), GateStore::Insert::Written);

    f.exec(QStringLiteral("UPDATE market SET ac1 = %1 WHERE usrname = 'guard'").arg(newLevel));
    // Out with the first card (a single statement), in with another (a keyed transaction).
    const GateStore::Close out = store.close(first, QDateTime(QDate(2024, 3, 5), QTime(9, 30)), &error);
    QCOMPARE(out == GateStore::Close::Failed, refused);
    if (refused)
        QCOMPARE(error, Rights::SessionAccount::loweredMessage(QStringLiteral("guard")));
    entry.cardNo = QStringLiteral("V102");
    qint64 second = 0;
    error.clear();
    QCOMPARE(store.insert(entry, &second, &error), refused ? GateStore::Insert::Failed : GateStore::Insert::Written);
    if (refused)
        QCOMPARE(error, Rights::SessionAccount::loweredMessage(QStringLiteral("guard")));
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), refused ? 1 : 2);
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out WHERE fg_in_out = '2'").toInt(), refused ? 0 : 1);
    QCOMPARE(lowered.count(), refused ? 2 : 0);
}

KORVANE_TEST_CLASS(TestGateRights)
#include "test_gate_rights.moc"
