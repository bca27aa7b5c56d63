#include "EngineTest.h"
#include "Fakes.h"
#include "FeeConfirm.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/LineStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>

// Every change to money leaves its entry in change_log, inside the change's own transaction.
class TestChangeLog final : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void eachChangeLeavesItsEntry();
    void rolledBackChangeLeavesNone();

private:
    struct Entry {
        QString table, key, action, user, workstation;
        QJsonObject before, after;
    };
    static QList<Entry> entries(QSqlDatabase& db);
    void seed(QSqlDatabase& db);
    Rights::SessionAccount m_account;
};

void TestChangeLog::cleanup()
{
    m_account.loggedOut();
}

QList<TestChangeLog::Entry> TestChangeLog::entries(QSqlDatabase& db)
{
    QList<Entry> list;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT table_name, row_key, action, usrname, workstation, before_row, after_row "
                               "FROM change_log ORDER BY id")))
        return list;
    while (q.next()) {
        const auto obj = [&q](int i) { return QJsonDocument::fromJson(q.value(i).toString().toUtf8()).object(); };
        list << Entry{q.value(0).toString(),
                      q.value(1).toString(),
                      q.value(2).toString(),
                      q.value(3).toString(),
                      q.value(4).toString(),
                      obj(5),
                      obj(6)};
    }
    return list;
}

void TestChangeLog::seed(QSqlDatabase& db)
{
    Fixture::counter(db, QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000006"));
    Fixture::house(db, QStringLiteral("12/3"), 50);
    Fixture::feeRate(db, 20);
    Fixture::payRow(db, QStringLiteral("12/3"), QStringLiteral("2567"), 50, 20);
    // The seeding itself is not one of the program's changes.
    QSqlQuery(db).exec(QStringLiteral(
        "INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES ('somchai', 'x', 'Somchai', 1, '')"));
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM change_log"));
    m_account.loggedIn(QStringLiteral("somchai"), 1);
}

void TestChangeLog::eachChangeLeavesItsEntry()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    FakeDialogs dialogs;

    // A new header, then its fee line of March: the line, the month and the header's totals.
    DocumentHeader h;
    h.inv_type = QStringLiteral("1");
    h.inv_date = QStringLiteral("05/03/2567");
    h.house_no = QStringLiteral("12/3");
    QCOMPARE(HeaderStore::insertNew(f.db(), dialogs, 1, QStringLiteral("RCPT"), h), HeaderStore::SaveResult::Saved);
    QCOMPARE(h.inv_no, QStringLiteral("RCPT1000007"));
    QCOMPARE(CommonFee::confirm(f.db(), dialogs, feeConfirm(f.db(), {3})).saved, 1);
    const qint64 line = Fixture::value(f.db(), "SELECT max(auto) FROM invoice1").toLongLong();

    QList<Entry> e = entries(f.db());
    QVERIFY(e.size() >= 4);
    QCOMPARE(e.at(0).table, QStringLiteral("invoice"));
    QCOMPARE(e.at(0).key, QStringLiteral("RCPT1000007"));
    QCOMPARE(e.at(0).action, QStringLiteral("I"));
    QVERIFY(e.at(0).before.isEmpty());
    QCOMPARE(e.at(0).after.value(QStringLiteral("house_no")).toString(), QStringLiteral("12/3"));
    QCOMPARE(e.at(0).user, QStringLiteral("somchai"));
    QCOMPARE(e.at(0).workstation, QSysInfo::machineHostName());
    const auto find = [&e](const QString& table, const QString& action) -> const Entry* {
        for (const Entry& x : e)
            if (x.table == table && x.action == action)
                return &x;
        return nullptr;
    };
    const Entry* lineIn = find(QStringLiteral("invoice1"), QStringLiteral("I"));
    QVERIFY(lineIn);
    QCOMPARE(lineIn->key, QString::number(line));
    QCOMPARE(lineIn->after.value(QStringLiteral("total")).toDouble(), 1000.0);
    const Entry* month = find(QStringLiteral("pay"), QStringLiteral("U"));
    QVERIFY(month);
    QCOMPARE(month->key, QStringLiteral("12/3|2567"));
    QCOMPARE(month->before.value(QStringLiteral("m3_pay")).toInt(), 0);
    QCOMPARE(month->after.value(QStringLiteral("m3_pay")).toInt(), 1);
    QCOMPARE(month->after.value(QStringLiteral("m3_price")).toDouble(), 1000.0);
    const Entry* totals = find(QStringLiteral("invoice"), QStringLiteral("U"));
    QVERIFY(totals);
    QCOMPARE(totals->before.value(QStringLiteral("total")).toDouble(), 0.0);
    QCOMPARE(totals->after.value(QStringLiteral("total")).toDouble(), 1000.0);

    // The line deleted: its row as it was, and the month open again.
    QSqlQuery(f.db()).exec(QStringLiteral("DELETE FROM change_log"));
    QCOMPARE(LineStore::remove(f.db(), dialogs, 1, QStringLiteral("0"), 1, line).status, LineStore::Status::Saved);
    e = entries(f.db());
    const Entry* lineOut = find(QStringLiteral("invoice1"), QStringLiteral("D"));
    QVERIFY(lineOut);
    QCOMPARE(qint64(lineOut->before.value(QStringLiteral("auto")).toDouble()), line);
    QVERIFY(lineOut->after.isEmpty());
    const Entry* reopened = find(QStringLiteral("pay"), QStringLiteral("U"));
    QVERIFY(reopened);
    QCOMPARE(reopened->after.value(QStringLiteral("m3_pay")).toInt(), 0);

    // A header changed by the screen's save.
    QSqlQuery(f.db()).exec(QStringLiteral("DELETE FROM change_log"));
    h.cust_name = QStringLiteral("สมหญิง");
    QCOMPARE(HeaderStore::update(f.db(), dialogs, 1, h), HeaderStore::SaveResult::Saved);
    e = entries(f.db());
    QCOMPARE(e.size(), 1);
    QCOMPARE(e.at(0).action, QStringLiteral("U"));
    QCOMPARE(e.at(0).after.value(QStringLiteral("cust_name")).toString(), QStringLiteral("สมหญิง"));
}

// A fee line whose write fails rolls back: no line, no month, and no entry of either.
void TestChangeLog::rolledBackChangeLeavesNone()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    Fixture::document(f.db(), 1, QStringLiteral("RCPT1000007"), QStringLiteral("12/3"));
    QVERIFY(failWrites(f.db(), QStringLiteral("no_totals"), QStringLiteral("UPDATE"), QStringLiteral("invoice"),
                       QStringLiteral("disk full")));
    FakeDialogs dialogs;
    QVERIFY(CommonFee::confirm(f.db(), dialogs, feeConfirm(f.db(), {3})).saved != 1);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM change_log").toInt(), 0);
}

KORVANE_TEST_CLASS(TestChangeLog)
#include "test_change_log.moc"
