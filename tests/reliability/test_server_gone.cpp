#include "Fakes.h"
#include "FeeConfirm.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "documents/CommonFee.h"
#include "documents/DocumentLine.h"
#include "registry/TRef_Sale_Sql.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <thread>

// The server going away in the middle of a save: the user is told in Thai, what was saved before stays,
// the unfinished save is not there, and the next save goes through on a new connection.
class TestServerGoneMidSave final : public QObject {
    Q_OBJECT
private slots:
    void registrySave();
    void feeLineSave();
    void feeSavesAfterRestart();
};

namespace {

// Ends, from an administrator's connection of its own, the session whose statement sleeps in the
// stalling trigger: as when the server restarts or the network drops during the save.
class Terminator final {
public:
    explicit Terminator(const QString& database)
        : m_thread([this, database] {
              Connection admin;
              if (!admin.openServer(testServerConninfo(database)))
                  return;
              QSqlQuery q(admin.db());
              for (int i = 0; i < 1000 && !m_done; ++i) {
                  if (q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                            "datname = current_database() AND wait_event = 'PgSleep'")) &&
                      q.next() && q.value(0).toBool()) {
                      m_ended = true;
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~Terminator()
    {
        m_done = true;
        m_thread.join();
    }
    Terminator(const Terminator&) = delete;
    Terminator& operator=(const Terminator&) = delete;
    bool ended()
    {
        m_done = true;
        m_thread.join();
        m_thread = std::thread([] {});
        return m_ended;
    }

private:
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_ended = false;
    std::thread m_thread;
};

int staffRows(TestDataFolder& f, const QString& no)
{
    return f.scalar(QStringLiteral("SELECT count(*) FROM sale WHERE sale_no = '%1'").arg(no)).toInt();
}

// Receipt RCPT1000007 of house 12/3 (50 square wah at 20 a month, owed for 2567).
void feeDocument(TestDataFolder& f)
{
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000007"));
    Fixture::house(f.db(), QStringLiteral("12/3"), 50);
    Fixture::feeRate(f.db(), 20);
    Fixture::payRow(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 50, 20);
    Fixture::document(f.db(), 1, QStringLiteral("RCPT1000007"), QStringLiteral("12/3"));
}

} // namespace

void TestServerGoneMidSave::registrySave()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no connection to lose");
    TestDataFolder f;
    QVERIFY(f.isValid());
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 1;
    TRef_Sale_Sql screen(t.ctx);
    screen.show();
    auto* add = screen.findChild<QPushButton*>(QStringLiteral("btnAdd"));
    auto* save = screen.findChild<QPushButton*>(QStringLiteral("btnSave"));
    auto* no = screen.findChild<QLineEdit*>(QStringLiteral("sale_no"));
    auto* name = screen.findChild<QLineEdit*>(QStringLiteral("sale_name"));
    QVERIFY(add && save && no && name);
    const auto enter = [&](const QString& key, const QString& who) {
        QTest::mouseClick(add, Qt::LeftButton);
        no->setText(key);
        name->setText(who);
    };

    enter(QStringLiteral("S01"), QStringLiteral("สมชาย"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(t.dialogs.shown, QStringList{});
    QCOMPARE(staffRows(f, QStringLiteral("S01")), 1);

    // The second save stalls inside its INSERT until its session is ended from outside.
    f.exec(QStringLiteral("CREATE FUNCTION stall_fn() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$BEGIN PERFORM pg_sleep(60); RETURN NEW; END$$"));
    f.exec(QStringLiteral("CREATE TRIGGER stall AFTER INSERT ON sale FOR EACH ROW EXECUTE FUNCTION stall_fn()"));
    enter(QStringLiteral("S02"), QStringLiteral("สมหญิง"));
    {
        Terminator terminator(f.serverDatabase());
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(terminator.ended());
    }
    QCOMPARE(t.dialogs.shown, QStringList{QStringLiteral("info: ") + Connection::connectionLostMessage(true)});
    QCOMPARE(staffRows(f, QStringLiteral("S01")), 1);
    QCOMPARE(staffRows(f, QStringLiteral("S02")), 0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM sale")).toInt(), 1);

    // The server is back to normal: the same entry, still on the screen, saves on the new connection.
    f.exec(QStringLiteral("DROP TRIGGER stall ON sale"));
    t.dialogs.clear();
    QCOMPARE(no->text(), QStringLiteral("S02"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(t.dialogs.shown, QStringList{});
    QCOMPARE(staffRows(f, QStringLiteral("S02")), 1);
    QCOMPARE(f.scalar(QStringLiteral("SELECT sale_name FROM sale WHERE sale_no = 'S02'")).toString(),
             QStringLiteral("สมหญิง"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM sale")).toInt(), 2);
}

// A fee line writes the line, the month of the debtor table and the document's total in one transaction:
// the session ends after the line is written and while the month is posted.
void TestServerGoneMidSave::feeLineSave()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no connection to lose");
    TestDataFolder f;
    QVERIFY(f.isValid());
    feeDocument(f);
    Connection office(f.databaseFile());
    QVERIFY(office.isOpen());
    FakeDialogs dialogs;
    CommonFee::Confirm r = feeConfirm(office.db(), {});
    // March is saved and committed before the server goes away.
    r.months = {3};
    QCOMPARE(CommonFee::confirm(office.db(), dialogs, r).saved, 1);
    QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(1, 1000.0));

    f.exec(QStringLiteral("CREATE FUNCTION stall_fn() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$BEGIN PERFORM pg_sleep(60); RETURN NEW; END$$"));
    f.exec(QStringLiteral("CREATE TRIGGER stall AFTER UPDATE ON pay FOR EACH ROW EXECUTE FUNCTION stall_fn()"));
    r.months = {4};
    {
        Terminator terminator(f.serverDatabase());
        QCOMPARE(CommonFee::confirm(office.db(), dialogs, r).saved, 0);
        QVERIFY(terminator.ended());
    }
    QVERIFY(!dialogs.texts().isEmpty());
    QCOMPARE(dialogs.texts().last(), Connection::connectionLostMessage(true));
    // March as it was; nothing of April: no line, the month unpaid, the total of March alone.
    QCOMPARE(Fixture::value(f.db(), QStringLiteral("SELECT count(*) FROM invoice1")).toInt(), 1);
    QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(1, 1000.0));
    QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 4), qMakePair(0, -1000.0));
    QCOMPARE(Fixture::value(f.db(), QStringLiteral("SELECT total FROM invoice")).toDouble(), 1000.0);

    // The next save on the same (reconnected) connection goes through.
    f.exec(QStringLiteral("DROP TRIGGER stall ON pay"));
    dialogs.clear();
    QCOMPARE(CommonFee::confirm(office.db(), dialogs, r).saved, 1);
    QCOMPARE(Fixture::value(f.db(), QStringLiteral("SELECT count(*) FROM invoice1")).toInt(), 2);
    QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 4), qMakePair(1, 1000.0));
    QCOMPARE(Fixture::value(f.db(), QStringLiteral("SELECT total FROM invoice")).toDouble(), 2000.0);
}

// The server restarts between two saves of an open fee document: the next save (its reads of the house,
// the rate and the debtor month, its numbering-free line write) goes through without a word.
void TestServerGoneMidSave::feeSavesAfterRestart()
{
    if (!testOnServer())
        QSKIP("on the server only: a file has no connection to lose");
    TestDataFolder f;
    QVERIFY(f.isValid());
    feeDocument(f);
    Connection office(f.databaseFile());
    QVERIFY(office.isOpen());
    FakeDialogs dialogs;
    CommonFee::Confirm r = feeConfirm(office.db(), {});
    for (const int month : {3, 4, 5}) {
        r.months = {month};
        QCOMPARE(CommonFee::confirm(office.db(), dialogs, r).saved, 1);
        QCOMPARE(dialogs.texts(), QStringList{});
        QVERIFY(f.endOtherSessions());
    }
    QCOMPARE(Fixture::value(f.db(), QStringLiteral("SELECT count(*) FROM invoice1")).toInt(), 3);
    QCOMPARE(Fixture::value(f.db(), QStringLiteral("SELECT total FROM invoice")).toDouble(), 3000.0);
}

KORVANE_TEST_CLASS(TestServerGoneMidSave)
#include "test_server_gone.moc"
