#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "data/Connection.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// Every write of a logged-in account first reads the account's level: a level lowered or an account
// removed at another workstation stops the next write of this one.
class TestAccountCheck final : public QObject {
    Q_OBJECT
private slots:
    void changedBetweenTwoWrites_data();
    void changedBetweenTwoWrites();
    void nothingCheckedWhileLoggedOut();
};

namespace {

// The clerk's account on a fresh database, and a screen's own connection on it.
struct Workstations {
    TestDataFolder f;
    Connection screen;
    Workstations()
    {
        f.exec("INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES ('clerk', 'x', 'Clerk', 3, '')");
        screen.open(f.databaseFile());
    }
    // A staff row written as a registry writes it: one statement outside a transaction.
    bool singleWrite(const QString& no, QString* error)
    {
        QSqlQuery q(screen.db());
        q.prepare(QStringLiteral("INSERT INTO sale (sale_no, sale_name) VALUES (:no, 'x')"));
        q.bindValue(QStringLiteral(":no"), no);
        return Sql::exec(q, error, "test write");
    }
    bool transactionWrite(const QString& no, QString* error)
    {
        Transaction tx(screen.db());
        if (!tx.isActive()) {
            *error = tx.lastError();
            return false;
        }
        QSqlQuery q(screen.db());
        q.prepare(QStringLiteral("INSERT INTO sale (sale_no, sale_name) VALUES (:no, 'x')"));
        q.bindValue(QStringLiteral(":no"), no);
        return Sql::exec(q, error, "test write") && tx.commit();
    }
};

} // namespace

void TestAccountCheck::changedBetweenTwoWrites_data()
{
    QTest::addColumn<QString>("change"); // run by "the other workstation" between the writes
    QTest::addColumn<bool>("refused");
    QTest::newRow("lowered 3 to 5") << "UPDATE market SET ac1 = 5 WHERE usrname = 'clerk'" << true;
    QTest::newRow("lowered 3 to 4") << "UPDATE market SET ac1 = 4 WHERE usrname = 'clerk'" << true;
    QTest::newRow("level 0") << "UPDATE market SET ac1 = 0 WHERE usrname = 'clerk'" << true;
    QTest::newRow("removed") << "DELETE FROM market WHERE usrname = 'clerk'" << true;
    QTest::newRow("renamed") << "UPDATE market SET usrname = 'clerk2' WHERE usrname = 'clerk'" << true;
    QTest::newRow("raised 3 to 1") << "UPDATE market SET ac1 = 1 WHERE usrname = 'clerk'" << false;
    QTest::newRow("name changed only") << "UPDATE market SET name = 'Other' WHERE usrname = 'clerk'" << false;
}

void TestAccountCheck::changedBetweenTwoWrites()
{
    QFETCH(QString, change);
    QFETCH(bool, refused);
    for (const bool inTransaction : {true, false}) {
        Workstations w;
        QVERIFY(w.f.isValid() && w.screen.isOpen());
        Rights::SessionAccount account;
        QSignalSpy lowered(&account, &Rights::SessionAccount::loweredElsewhere);
        account.loggedIn(QStringLiteral("clerk"), 3);
        const auto write = [&](const QString& no, QString* error) {
            return inTransaction ? w.transactionWrite(no, error) : w.singleWrite(no, error);
        };
        QString error;
        QVERIFY2(write(QStringLiteral("001"), &error), qPrintable(error));
        w.f.exec(change);
        const bool written = write(QStringLiteral("002"), &error);
        QCOMPARE(written, !refused);
        QCOMPARE(lowered.count(), refused ? 1 : 0);
        QCOMPARE(w.f.scalar("SELECT count(*) FROM sale WHERE sale_no = '002'").toInt(), refused ? 0 : 1);
        if (refused) {
            QCOMPARE(error, Rights::SessionAccount::loweredMessage(QStringLiteral("clerk")));
            // The screen's usual refusal turns into the account's message.
            QCOMPARE(Connection::refusal(w.screen.db(), QStringLiteral("usual")), error);
            // A read still runs; the file is not left locked.
            QSqlQuery q(w.screen.db());
            QVERIFY(Sql::exec(q, QStringLiteral("SELECT count(*) FROM sale"), &error) && q.next());
            q.finish();
            w.f.exec("INSERT INTO sale (sale_no, sale_name) VALUES ('003', 'y')");
        }
    }
}

void TestAccountCheck::nothingCheckedWhileLoggedOut()
{
    Workstations w;
    QVERIFY(w.f.isValid() && w.screen.isOpen());
    auto account = std::make_unique<Rights::SessionAccount>();
    account->loggedIn(QStringLiteral("clerk"), 3);
    w.f.exec("DELETE FROM market");
    QString error;
    QVERIFY(!w.transactionWrite(QStringLiteral("001"), &error));
    // After the logout (and once the session is gone) writes are nobody's: start-up, the exit backup.
    account->loggedOut();
    QVERIFY2(w.transactionWrite(QStringLiteral("001"), &error), qPrintable(error));
    account->loggedIn(QStringLiteral("clerk"), 3);
    account.reset();
    QVERIFY(!Rights::SessionAccount::inForce());
    QVERIFY2(w.singleWrite(QStringLiteral("002"), &error), qPrintable(error));
}

KORVANE_TEST_CLASS(TestAccountCheck)
#include "test_account_check.moc"
