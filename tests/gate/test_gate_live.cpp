#include "GateTestSupport.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/LiveUpdates.h"
#include "gate/GateReport.h"
#include "gate/GateStore.h"
#include "gate/Tedit_in_out.h"
#include "gate/Trep_in_out.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>

namespace {

// One outsider inside, and the list of those still inside (every kind) open on it.
struct LiveFixture : GateFixture {
    LiveFixture()
    {
        folder.exec("INSERT INTO in_out (auto_no, card_no, card_type, car_no, house_no, time_in, cust_name, "
                    "cust_card, fg_in_out, status) VALUES "
                    "(1, 'V001', '0', 'ฮฮ 1', '99/2', '2024-03-05 08:00:00', 'นายหนึ่ง', '', '1', '0')");
        // The keys of later rows follow the one written here.
        if (testOnServer())
            folder.exec("SELECT setval(pg_get_serial_sequence('in_out', 'auto_no'), 1)");
    }
};

struct Screen {
    Trep_in_out w;
    explicit Screen(AppContext& ctx) : w(ctx) {}
    QTableView* grid() { return child<QTableView>(&w, "DBGrid1"); }
    QStringList refs()
    {
        QStringList out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, 0).data().toString();
        return out;
    }
    QString inside() { return child<QLabel>(&w, "CountInside")->text(); }
    bool openInsideList()
    {
        if (!showActive(&w))
            return false;
        QTest::mouseClick(child<QRadioButton>(&w, "state0"), Qt::LeftButton);
        QTest::mouseClick(child<QRadioButton>(&w, "kind2"), Qt::LeftButton);
        QTest::mouseClick(button(&w, "btnProcess"), Qt::LeftButton);
        return refs() == QStringList{"1"};
    }
};

// A pass in at another gate, through the gate's own store on the same folder.
qint64 passIn(GateStore& gate, const QString& card, const QDateTime& at)
{
    GateStore::Entry e;
    e.cardNo = card;
    e.carNo = QStringLiteral("ฮฮ ") + card;
    e.houseNo = QStringLiteral("99/2");
    e.timeIn = at;
    e.custName = QStringLiteral("ผู้มาติดต่อ");
    qint64 id = 0;
    QString error;
    return gate.insert(e, &id, &error) == GateStore::Insert::Written ? id : 0;
}

} // namespace

// The list of vehicles still inside follows the passes of the other gates on the server.
class TestGateLive final : public QObject {
    Q_OBJECT
private slots:
    void passesReachOpenList();
    void burstIsOneRefresh();
    void logEditorShowsTheExit();
    void fileListWaitsForProcessing();
    void serverRestartUnderOpenScreens();
    void serverAwayIsSaidAtTheGate();
    void failedRefreshIsRetriedAndShown();
};

void TestGateLive::passesReachOpenList()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    LiveFixture f;
    Screen s(f.ctx());
    QVERIFY(s.openInsideList());
    QVERIFY(s.w.findChild<LiveUpdates*>()->isListening());
    s.grid()->setCurrentIndex(s.grid()->model()->index(0, 2));

    GateStore entryGate(f.folder.databaseFile());
    const qint64 id = passIn(entryGate, "V002", QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    QVERIFY(id > 1);
    QTRY_COMPARE(s.refs(), QStringList({"1", QString::number(id)}));
    QCOMPARE(s.inside(), QString("2"));
    // The row the guard was on stays the current one.
    QCOMPARE(s.grid()->currentIndex().row(), 0);
    QCOMPARE(s.grid()->currentIndex().column(), 2);
    QVERIFY(button(&s.w, "btnExport")->isEnabled());

    // Out at the exit gate: it leaves the list.
    GateStore exitGate(f.folder.databaseFile());
    QString error;
    QCOMPARE(exitGate.close(1, QDateTime(QDate(2024, 3, 5), QTime(9, 30)), &error), GateStore::Close::Closed);
    QTRY_COMPARE(s.refs(), QStringList({QString::number(id)}));
    QCOMPARE(s.inside(), QString("1"));
    QCOMPARE(f.t.dialogs.shown, QStringList());

    // A list whose choices have changed since it was made waits for "ประมวลผล".
    QTest::mouseClick(child<QRadioButton>(&s.w, "kind0"), Qt::LeftButton);
    QSignalSpy resets(s.grid()->model(), &QAbstractItemModel::modelReset);
    QVERIFY(passIn(entryGate, "V003", QDateTime(QDate(2024, 3, 5), QTime(9, 40))) > 0);
    QTest::qWait(4 * LiveUpdates::burstWait);
    QCOMPARE(resets.count(), 0);
}

void TestGateLive::burstIsOneRefresh()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    LiveFixture f;
    Screen s(f.ctx());
    QVERIFY(s.openInsideList());
    QSignalSpy resets(s.grid()->model(), &QAbstractItemModel::modelReset);
    GateStore entryGate(f.folder.databaseFile());
    // Five cars in a row at the entry gate, before this screen looks at its socket again.
    for (int i = 2; i <= 6; ++i)
        QVERIFY(passIn(entryGate, QStringLiteral("V00%1").arg(i), QDateTime(QDate(2024, 3, 5), QTime(9, i))) > 0);
    QTRY_COMPARE(s.refs().size(), 6);
    QTest::qWait(4 * LiveUpdates::burstWait);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(s.inside(), QString("6"));
}

void TestGateLive::logEditorShowsTheExit()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    LiveFixture f;
    f.t.session.UserLevel = 4;
    Tedit_in_out w(f.ctx());
    QVERIFY(showActive(&w));
    QCOMPARE(line(&w, "card_no")->text(), QString("V001"));
    QCOMPARE(line(&w, "fg_in_out")->text(), QString("1"));
    QCOMPARE(child<QLabel>(&w, "time_out")->text(), QString());

    GateStore exitGate(f.folder.databaseFile());
    QString error;
    QCOMPARE(exitGate.close(1, QDateTime(QDate(2024, 3, 5), QTime(9, 30)), &error), GateStore::Close::Closed);
    QTRY_COMPARE(line(&w, "fg_in_out")->text(), QString("2"));
    QVERIFY(!child<QLabel>(&w, "time_out")->text().isEmpty());

    // A row being edited keeps what the user typed.
    QTest::mouseClick(button(&w, "btnEdit"), Qt::LeftButton);
    QVERIFY(w.editing());
    typeInto(line(&w, "cust_name"), "นายแก้ไข");
    GateStore entryGate(f.folder.databaseFile());
    QVERIFY(passIn(entryGate, "V002", QDateTime(QDate(2024, 3, 5), QTime(9, 40))) > 0);
    QTest::qWait(4 * LiveUpdates::burstWait);
    QCOMPARE(line(&w, "cust_name")->text(), QString("นายแก้ไข"));
    QCOMPARE(f.t.dialogs.shown, QStringList());
}

void TestGateLive::fileListWaitsForProcessing()
{
    if (testOnServer())
        QSKIP("on the file only: the server refreshes by itself");
    LiveFixture f;
    Screen s(f.ctx());
    QVERIFY(s.openInsideList());
    QVERIFY(!s.w.findChild<LiveUpdates*>()->isListening());
    QSignalSpy resets(s.grid()->model(), &QAbstractItemModel::modelReset);
    GateStore entryGate(f.folder.databaseFile());
    const qint64 id = passIn(entryGate, "V002", QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    QVERIFY(id > 1);
    QTest::qWait(4 * LiveUpdates::burstWait);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(s.refs(), QStringList{"1"});
    QCOMPARE(s.inside(), QString("1"));
    // As always on the file: "ประมวลผล" shows it.
    QTest::mouseClick(button(&s.w, "btnProcess"), Qt::LeftButton);
    QCOMPARE(s.refs(), QStringList({"1", QString::number(id)}));
}

// The server restarts while the list and both gates stand open: the listener comes back, the list is read
// again on its reopened connection and both gates pass on, with nothing reopened by hand.
void TestGateLive::serverRestartUnderOpenScreens()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    LiveFixture f;
    Screen s(f.ctx());
    QVERIFY(s.openInsideList());
    GateStore entryGate(f.folder.databaseFile());
    GateStore exitGate(f.folder.databaseFile());
    const qint64 before = passIn(entryGate, "V002", QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    QVERIFY(before > 1);
    QTRY_COMPARE(s.refs(), QStringList({"1", QString::number(before)}));

    QVERIFY(f.folder.endOtherSessions());
    // Meanwhile the first car left (written by the folder's own connection, which the test kept).
    f.folder.exec("UPDATE in_out SET fg_in_out = '2', time_out = '2024-03-05 09:10:00' WHERE auto_no = 1");
    // The listener's check finds its session gone and reports every channel changed.
    QVERIFY(s.w.findChild<LiveUpdates*>()->checkConnection());
    QTRY_COMPARE(s.refs(), QStringList({QString::number(before)}));
    QCOMPARE(s.inside(), QString("1"));

    const qint64 after = passIn(entryGate, "V003", QDateTime(QDate(2024, 3, 5), QTime(9, 20)));
    QVERIFY(after > before);
    QTRY_COMPARE(s.refs(), QStringList({QString::number(before), QString::number(after)}));
    QString error;
    QCOMPARE(exitGate.close(before, QDateTime(QDate(2024, 3, 5), QTime(9, 30)), &error), GateStore::Close::Closed);
    QTRY_COMPARE(s.refs(), QStringList({QString::number(after)}));
    QCOMPARE(f.t.dialogs.shown, QStringList());
}

// A gate read that finds the server gone tells the guard so, and works again once it is back.
void TestGateLive::serverAwayIsSaidAtTheGate()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    LiveFixture f;
    GateStore exitGate(f.folder.databaseFile());
    std::optional<GateStore::OpenEntry> entry;
    QString error;
    QVERIFY(exitGate.firstOpenByCard("V001", &entry, &error));
    QVERIFY(entry);
    {
        RefusedConnections refused(f.folder);
        QVERIFY(refused.isValid());
        QVERIFY(f.folder.endOtherSessions());
        entry.reset();
        QVERIFY(!exitGate.firstOpenByCard("V001", &entry, &error));
        QCOMPARE(error, Connection::serverAwayMessage());
        QVERIFY(refused.allow());
    }
    QVERIFY(exitGate.firstOpenByCard("V001", &entry, &error));
    QVERIFY(entry);
}

// A change heard while the server takes no connections: the list keeps its rows, its title says they may
// be out of date, no box stands in the guard's way, and the refresh is tried again until it works.
void TestGateLive::failedRefreshIsRetriedAndShown()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    LiveFixture f;
    Screen s(f.ctx());
    QVERIFY(s.openInsideList());
    auto* live = s.w.findChild<LiveUpdates*>();
    live->setRetryWait(100);
    const QString title = s.w.windowTitle();
    const QString database = f.folder.scalar(QStringLiteral("SELECT current_database()")).toString();
    Connection admin;
    QVERIFY(admin.openServer(testServerConninfo(QStringLiteral("postgres"))));
    const auto allow = [&](bool on) {
        return QSqlQuery(admin.db())
            .exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                      .arg(database, on ? QStringLiteral("true") : QStringLiteral("false")));
    };
    QVERIFY(allow(false));
    QVERIFY(f.folder.endOtherSessions());
    // The first car left meanwhile, written by the folder's own connection, which the test kept.
    f.folder.exec("UPDATE in_out SET fg_in_out = '2', time_out = '2024-03-05 09:10:00' WHERE auto_no = 1");
    // As when a notification arrives: the screen reads again and cannot.
    QMetaObject::invokeMethod(live, "changed", Q_ARG(QString, Live::passChannel()));
    QTRY_VERIFY(live->isStale());
    QCOMPARE(s.w.windowTitle(), title + LiveUpdates::staleNote());
    QCOMPARE(s.refs(), QStringList{"1"});
    QTest::qWait(300); // retries fail while the server refuses
    QVERIFY(live->isStale());
    QCOMPARE(f.t.dialogs.shown, QStringList());

    QVERIFY(allow(true));
    QTRY_VERIFY_WITH_TIMEOUT(!live->isStale(), 10000);
    QCOMPARE(s.w.windowTitle(), title);
    QCOMPARE(s.refs(), QStringList());
    QCOMPARE(s.inside(), QString("0"));
    QCOMPARE(f.t.dialogs.shown, QStringList());
}

KORVANE_TEST_CLASS(TestGateLive)
#include "test_gate_live.moc"
