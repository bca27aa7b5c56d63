#include "EngineTest.h"
#include "SecondWriter.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Prepared.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Statements kept per connection: reused, never left open, forgotten with their connection.
class TestPrepared final : public QObject {
    Q_OBJECT
private slots:
    void reusedAndNeverLeftOpen();
    void sameTextTwiceAtOnce();
    void forgottenWithTheConnection();
    void badStatementIsNotKept();
};

namespace {
const QString kHouse = QStringLiteral(" select house_no from customer where house_no =:h ");

// How many statements the server holds prepared for this session (0 on the file: not asked).
int serverPrepared(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select count(*) from pg_prepared_statements")) && q.next() ? q.value(0).toInt() : 0;
}

QString houseOf(QSqlDatabase& db, const QString& house)
{
    Sql::Prepared p(db, kHouse);
    p->bindValue(QStringLiteral(":h"), house);
    if (!p->exec() || !p->next())
        return {};
    return p->value(0).toString();
}
} // namespace

void TestPrepared::reusedAndNeverLeftOpen()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    f.exec("INSERT INTO customer (house_no, cust_name) VALUES ('1', 'a'), ('2', 'b')");
    Connection c(f.databaseFile());
    QVERIFY(c.isOpen());
    const int before = serverPrepared(c.db());
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(houseOf(c.db(), QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(houseOf(c.db(), QStringLiteral("2")), QStringLiteral("2"));
        QCOMPARE(houseOf(c.db(), QStringLiteral("9")), QString());
    }
    // Read and let go, every time: another workstation can commit at once.
    QString error;
    QVERIFY2(commitFromSecondConnection(f.databaseFile(), &error, 200), qPrintable(error));
    if (Engine::isServer(c.db()))
        QCOMPARE(serverPrepared(c.db()), before + 1); // one PREPARE for fifteen uses
}

void TestPrepared::sameTextTwiceAtOnce()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    f.exec("INSERT INTO customer (house_no, cust_name) VALUES ('1', 'a'), ('2', 'b')");
    Connection c(f.databaseFile());
    Sql::Prepared outer(c.db(), kHouse);
    QVERIFY(outer.isValid());
    outer->bindValue(QStringLiteral(":h"), QStringLiteral("1"));
    QVERIFY(outer->exec());
    // A second handle of the same text while the first is still being read gets a query of its own.
    QCOMPARE(houseOf(c.db(), QStringLiteral("2")), QStringLiteral("2"));
    QVERIFY(outer->next());
    QCOMPARE(outer->value(0).toString(), QStringLiteral("1"));
}

void TestPrepared::forgottenWithTheConnection()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    f.exec("INSERT INTO customer (house_no, cust_name) VALUES ('1', 'a')");
    Connection c(f.databaseFile());
    QCOMPARE(houseOf(c.db(), QStringLiteral("1")), QStringLiteral("1"));
    // The same connection name may come again on another open: its statements must be new ones.
    QVERIFY(c.open(f.databaseFile()));
    QCOMPARE(houseOf(c.db(), QStringLiteral("1")), QStringLiteral("1"));
    c.close();
    QVERIFY(c.open(f.databaseFile()));
    QCOMPARE(houseOf(c.db(), QStringLiteral("1")), QStringLiteral("1"));
}

void TestPrepared::badStatementIsNotKept()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    Connection c(f.databaseFile());
    const QString sql = QStringLiteral(" select nosuch from customer where house_no =:h ");
    {
        Sql::Prepared p(c.db(), sql);
        QVERIFY(!p.isValid());
    }
    // Once the column exists the same text prepares: the failed one was not kept.
    f.exec("ALTER TABLE customer ADD COLUMN nosuch TEXT");
    Sql::Prepared p(c.db(), sql);
    QVERIFY2(p.isValid(), qPrintable(p->lastError().text()));
    p->bindValue(QStringLiteral(":h"), QStringLiteral("1"));
    QVERIFY(p->exec());
}

KORVANE_TEST_CLASS(TestPrepared)
#include "test_prepared.moc"
