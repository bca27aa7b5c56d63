#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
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

KORVANE_TEST_CLASS(TestServerGoneMidSave)
#include "test_server_gone.moc"
