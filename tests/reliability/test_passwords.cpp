#include "EngineTest.h"
#include "Fakes.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AccountStore.h"
#include "app/MenuState.h"
#include "app/Passwords.h"
#include "app/Tpasswd_full.h"
#include "data/Connection.h"
#include "data/Log.h"

#include <QHash>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

// Passwords: stored only as Argon2id strings, an older file's plain row rehashed at its first login, and
// never written to a log, a message or the file in the clear.
class TestPasswordsKept final : public QObject {
    Q_OBJECT
private slots:
    void onlyHashesAndNoPasswordAnywhere();
    void unknownNameCostsAsMuchAsWrongPassword();
};

namespace {

QMutex g_logMutex;
QStringList g_log;
void capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    QMutexLocker lock(&g_logMutex);
    g_log << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + text;
}

class Menu final : public MenuState {
public:
    void setItemEnabled(const QString& name, bool enabled) override { items[name] = enabled; }
    bool isItemEnabled(const QString& name) const override { return items.value(name); }
    void applyLoggedOut() override {}
    QHash<QString, bool> items;
};

const QString kLegacy = QStringLiteral("Old#Plain7");
const QString kLegacy2 = QStringLiteral("Second$Pw9");
const QString kNew = QStringLiteral("N3w!Secret");
const QString kTyped = QStringLiteral("Wrong%Guess");

} // namespace

void TestPasswordsKept::onlyHashesAndNoPasswordAnywhere()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    // Rows of an older file: passwords as typed.
    f.exec(QStringLiteral("INSERT INTO market (usrname, passwd, name, per_no, ac1) VALUES ('somchai', '%1', 'สมชาย', "
                          "'', 1), ('somsri', '%2', 'สมศรี', '', 4)")
               .arg(kLegacy, kLegacy2));
    QLoggingCategory::setFilterRules(QStringLiteral("korvane.*=true"));
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);

    AccountStore store(f.db());
    QString error;
    Account a;
    QCOMPARE(store.login(QStringLiteral("SOMCHAI"), kTyped, &a, &error), AccountStore::LoginOutcome::WrongPassword);
    QCOMPARE(store.login(QStringLiteral("SOMCHAI"), kLegacy, &a, &error), AccountStore::LoginOutcome::Ok);
    Account added;
    added.usrname = QStringLiteral("manager");
    added.name = QStringLiteral("ผู้จัดการ");
    added.ac1 = 2;
    QCOMPARE(store.save(added, true, QString(), kNew, &error), AccountStore::SaveOutcome::Saved);

    // Another workstation holds the write lock: the plain row of somsri cannot be rehashed at this login
    // (it logs in, and the next login tries again) and an account save fails; neither may log a password.
    {
        Connection other(f.databaseFile());
        QSqlQuery hold(other.db());
        QVERIFY(beginWrite(other.db()));
        QVERIFY(setLockWait(f.db(), 100));
        QCOMPARE(store.login(QStringLiteral("somsri"), kLegacy2, &a, &error), AccountStore::LoginOutcome::Ok);
        QCOMPARE(store.save(added, false, QStringLiteral("manager"), kTyped, &error),
                 AccountStore::SaveOutcome::Failed);
        QVERIFY(!error.contains(kTyped));
        hold.exec(QStringLiteral("ROLLBACK"));
        QVERIFY(setLockWait(f.db(), 5000));
    }
    QCOMPARE(store.login(QStringLiteral("somsri"), kLegacy2, &a, &error), AccountStore::LoginOutcome::Ok);

    // The login screen: a wrong password and a right one typed by the user.
    TestContext t;
    f.fillSession(t.session);
    Menu menu;
    {
        Tpasswd_full screen(t.ctx, menu);
        screen.show();
        for (const QString& typed : {kTyped, kNew}) {
            screen.findChild<QLineEdit*>(QStringLiteral("EditLoginName"))->setText(QStringLiteral("manager"));
            screen.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(typed);
            QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("ButtonLogin")), Qt::LeftButton);
        }
        QCOMPARE(t.session.UserLevel, 2);
    }
    qInstallMessageHandler(previous);

    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("SELECT usrname, passwd FROM market ORDER BY usrname")));
    int rows = 0;
    while (q.next()) {
        const QString stored = q.value(1).toString();
        QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")) && Passwords::isHash(stored),
                 qPrintable(q.value(0).toString()));
        ++rows;
    }
    QCOMPARE(rows, 3);
    q.finish();

    const QStringList passwords{kLegacy, kLegacy2, kNew, kTyped};
    QVERIFY(!g_log.isEmpty()); // the failed save was logged
    const QByteArray file = Rel::fileBytes(f.databaseFile());
    for (const QString& p : passwords) {
        for (const QString& line : std::as_const(g_log))
            QVERIFY2(!line.contains(p), qPrintable(line));
        for (const QString& shown : std::as_const(t.dialogs.shown))
            QVERIFY2(!shown.contains(p), qPrintable(shown));
        // Not even in the free space of a page: the rehash does not leave the old text behind.
        QVERIFY2(!file.contains(p.toUtf8()), qPrintable(p));
    }
    Rel::figure("R6", QStringLiteral("%1 accounts, 2 plain rows rehashed (one after a refused write): only Argon2id "
                                     "strings stored; none of 4 passwords in %2 log lines, %3 messages or the file")
                          .arg(rows)
                          .arg(g_log.size())
                          .arg(t.dialogs.shown.size()));
}

// A login name that is no account makes the same Argon2 check as a wrong password, so the time of
// the answer does not tell which names exist.
void TestPasswordsKept::unknownNameCostsAsMuchAsWrongPassword()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    AccountStore store(f.db());
    Account a;
    a.usrname = QStringLiteral("manager");
    a.name = QStringLiteral("ผู้จัดการ");
    a.ac1 = 2;
    QString error;
    QCOMPARE(store.save(a, true, QString(), kNew, &error), AccountStore::SaveOutcome::Saved);

    int before = Passwords::checksMade();
    QCOMPARE(store.login(QStringLiteral("manager"), kTyped, &a, &error), AccountStore::LoginOutcome::WrongPassword);
    QCOMPARE(Passwords::checksMade() - before, 1);
    before = Passwords::checksMade();
    QCOMPARE(store.login(QStringLiteral("nobody"), kTyped, &a, &error), AccountStore::LoginOutcome::NoAccount);
    QCOMPARE(Passwords::checksMade() - before, 1);
    // The typed text never matches the hash of no account.
    QCOMPARE(store.login(QStringLiteral("nobody"), QString(), &a, &error), AccountStore::LoginOutcome::NoAccount);
}

KORVANE_TEST_CLASS(TestPasswordsKept)
#include "test_passwords.moc"
