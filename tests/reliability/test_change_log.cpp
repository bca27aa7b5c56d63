#include "EngineTest.h"
#include "Fakes.h"
#include "FeeConfirm.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "data/ChangeLog.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/LineStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTest>

// Every change to money leaves its entry in change_log, inside the change's own transaction.
class TestChangeLog final : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void eachChangeLeavesItsEntry();
    void rolledBackChangeLeavesNone();
    void rowReadsAsQtSqlDoes();
    void writtenAsQJsonDocumentWrites_data();
    void writtenAsQJsonDocumentWrites();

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

// The row the record keeps is the row as QtSql reads it, value types included, on both engines: NULLs,
// whole and fractional numbers, Thai text, empty text.
void TestChangeLog::rowReadsAsQtSqlDoes()
{
    TestDataFolder f;
    seed(f.db());
    QSqlQuery w(f.db());
    QVERIFY(w.exec(QStringLiteral("UPDATE customer SET cust_name = 'สมชาย \"ใจดี\"\\', cust_land = 52.75, "
                                  "cust_tel = NULL, cust_card = '' WHERE house_no = '12/3'")));
    for (const auto& [table, column, value] :
         {std::tuple{QStringLiteral("customer"), QStringLiteral("house_no"), QVariant(QStringLiteral("12/3"))},
          std::tuple{QStringLiteral("pay"), QStringLiteral("house_no"), QVariant(QStringLiteral("12/3"))},
          std::tuple{QStringLiteral("market"), QStringLiteral("usrname"), QVariant(QStringLiteral("somchai"))}}) {
        QString error;
        const std::optional<QVariantMap> row = ChangeLog::row(f.db(), table, {{column, value}}, &error);
        QVERIFY2(row, qPrintable(table + error));
        QSqlQuery q(f.db());
        QVERIFY(q.prepare(QStringLiteral("select * from %1 where %2 = :k").arg(table, column)));
        q.bindValue(QStringLiteral(":k"), value);
        QVERIFY(q.exec() && q.next());
        const QSqlRecord r = q.record();
        QCOMPARE(row->size(), r.count());
        for (int i = 0; i < r.count(); ++i) {
            const QVariant mine = row->value(r.fieldName(i));
            QVERIFY2(mine.metaType() == r.value(i).metaType() && mine.isNull() == r.value(i).isNull(),
                     qPrintable(table + "." + r.fieldName(i)));
            QCOMPARE(mine, r.value(i));
        }
        QCOMPARE(ChangeLog::columnsJson(*row),
                 QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*row)).toJson(QJsonDocument::Compact)));
    }
    QString error;
    QVERIFY(!ChangeLog::row(f.db(), QStringLiteral("customer"), {{QStringLiteral("house_no"), QStringLiteral("none")}},
                            &error));
    QVERIFY(error.isEmpty());
}

void TestChangeLog::writtenAsQJsonDocumentWrites_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("thai") << QVariant(QStringLiteral("ค่าส่วนกลาง 01/2567"));
    QTest::newRow("empty") << QVariant(QStringLiteral(""));
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("quote and backslash") << QVariant(QStringLiteral("a\"b\\c/d"));
    QTest::newRow("control characters") << QVariant(QStringLiteral("tab\tline\nbell\x07del\x7f"));
    QTest::newRow("emoji") << QVariant(QStringLiteral("\U0001F600"));
    QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xd800)));
    QTest::newRow("whole") << QVariant(qint64(1234567));
    QTest::newRow("negative") << QVariant(qint64(-42));
    QTest::newRow("past 2^53") << QVariant(qint64(9007199254740993));
    QTest::newRow("int") << QVariant(7);
    QTest::newRow("money") << QVariant(144177.435);
    QTest::newRow("whole double") << QVariant(1000.0);
    QTest::newRow("tiny") << QVariant(1e-7);
    QTest::newRow("huge") << QVariant(1e300);
    QTest::newRow("negative zero") << QVariant(-0.0);
    QTest::newRow("null variant") << QVariant();
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02"));
}

void TestChangeLog::writtenAsQJsonDocumentWrites()
{
    QFETCH(QVariant, value);
    const QVariantMap columns{
        {QStringLiteral("a_col"), value}, {QStringLiteral("B"), QStringLiteral("x")}, {QStringLiteral("z9"), 1.5}};
    QCOMPARE(ChangeLog::columnsJson(columns),
             QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(columns)).toJson(QJsonDocument::Compact)));
    QCOMPARE(ChangeLog::columnsJson({}), QStringLiteral("{}"));
}

KORVANE_TEST_CLASS(TestChangeLog)
#include "test_change_log.moc"
