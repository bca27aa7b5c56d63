#include "EngineTest.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Schema.h"

#include <QSqlQuery>
#include <QTest>

// Schema versions: new files at the newest, older files brought there by adding only.
class TestSchemaVersion final : public QObject {
    Q_OBJECT
private slots:
    void newFileIsNewest();
    void upgradeAddsOnlyAndRunsOnce();
    void upgradeIsAllOrNothing();
    void versionTwoGetsTheNewerIndexes();
};

namespace {

// Every row of every base table, as text, so that an upgrade can be shown to change none of them.
QStringList baseRows(QSqlDatabase& db)
{
    QStringList out;
    for (const Schema::Table& t : Schema::tables()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(t.name)))
            return {QStringLiteral("unreadable ") + t.name};
        while (q.next()) {
            QStringList row{t.name};
            for (const Schema::Column& c : t.columns)
                if (c.type != Schema::Type::Blob)
                    row << q.value(c.name).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

QHash<QString, QStringList> baseColumns(QSqlDatabase& db)
{
    QHash<QString, QStringList> out;
    for (const Schema::Table& t : Schema::tables())
        out.insert(t.name, columnsOf(db, t.name));
    return out;
}

} // namespace

void TestSchemaVersion::newFileIsNewest()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QCOMPARE(Schema::versionOf(f.db()), std::optional<int>(Schema::latestVersion()));
    QVERIFY(Schema::latestVersion() >= 2);
    for (const QString& t : Schema::addedTableNames(Schema::latestVersion()))
        QVERIFY2(Schema::hasTable(f.db(), t).value_or(false), qPrintable(t));
    QCOMPARE(f.scalar("SELECT count(*) FROM schema_version").toInt(), 1);
    QVERIFY(Schema::isProgramDatabase(f.db()));
    QCOMPARE(Schema::upgrade(f.db(), nullptr), Schema::UpgradeResult::AlreadyCurrent);
}

void TestSchemaVersion::upgradeAddsOnlyAndRunsOnce()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QString error;
    QVERIFY2(makeVersionOne(f.db(), &error), qPrintable(error));
    f.exec("INSERT INTO customer (house_no, cust_name, cust_land) VALUES ('12', 'สมชาย', 50)");
    f.exec(
        "INSERT INTO invoice (inv_no, inv_date, house_no, sum_total) VALUES ('RCPT1000001', '05/03/2567', '12', 500)");
    f.exec("INSERT INTO invoice1 (inv_no, pro_no, date_beg, price) VALUES ('RCPT1000001', '01', '01/03/2567', 500)");

    // The first version: this program's file, without a version row or the newer tables.
    QCOMPARE(Schema::versionOf(f.db()), std::optional<int>(1));
    QVERIFY(Schema::isProgramDatabase(f.db()));
    QCOMPARE(Schema::contentOf(f.db()), std::optional<Schema::Content>(Schema::Content::Program));
    QVERIFY(!indexesOf(f.db(), "invoice1").contains("invoice1_ix_inv_no_date_beg"));
    const QStringList rowsBefore = baseRows(f.db());
    const QHash<QString, QStringList> columnsBefore = baseColumns(f.db());

    QCOMPARE(Schema::upgrade(f.db(), &error), Schema::UpgradeResult::Upgraded);
    QCOMPARE(Schema::versionOf(f.db()), std::optional<int>(Schema::latestVersion()));
    for (const QString& t : Schema::addedTableNames(Schema::latestVersion()))
        QVERIFY2(Schema::hasTable(f.db(), t).value_or(false), qPrintable(t));
    // The covering indexes of the fee save are there now; the older indexes stay.
    for (const QString& h : Schema::headerTables())
        QVERIFY2(indexesOf(f.db(), h).contains(h + QStringLiteral("_ix_house_no_inv_no")), qPrintable(h));
    for (const QString& l : Schema::lineTables()) {
        QVERIFY2(indexesOf(f.db(), l).contains(l + QStringLiteral("_ix_inv_no_date_beg")), qPrintable(l));
        QVERIFY(indexesOf(f.db(), l).contains(l + QStringLiteral("_ix_inv_no")));
    }
    // What an older program reads is as it was: the same tables, columns and rows.
    QCOMPARE(baseRows(f.db()), rowsBefore);
    QCOMPARE(baseColumns(f.db()), columnsBefore);
    QVERIFY(Schema::isProgramDatabase(f.db()));
    QCOMPARE(Schema::contentOf(f.db()), std::optional<Schema::Content>(Schema::Content::Program));

    // Once only: a second run finds the file current, and the statements themselves change nothing.
    QCOMPARE(Schema::upgrade(f.db(), &error), Schema::UpgradeResult::AlreadyCurrent);
    QSqlQuery q(f.db());
    for (const QString& sql : Schema::upgradeStatements(f.db()))
        QVERIFY2(q.exec(sql), qPrintable(sql));
    QCOMPARE(f.scalar("SELECT count(*) FROM schema_version").toInt(), 1);
    QCOMPARE(baseRows(f.db()), rowsBefore);
}

void TestSchemaVersion::upgradeIsAllOrNothing()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QString error;
    QVERIFY2(makeVersionOne(f.db(), &error), qPrintable(error));
    // Something of the name of a newer table that is not one: its index cannot be made, and the upgrade
    // must then leave nothing of itself behind.
    f.exec("CREATE VIEW bank_import AS SELECT house_no AS file_hash FROM customer");
    QCOMPARE(Schema::upgrade(f.db(), &error), Schema::UpgradeResult::Failed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(Schema::versionOf(f.db()), std::optional<int>(1));
    QCOMPARE(Schema::hasTable(f.db(), "bank_payment"), std::optional<bool>(false));
    QVERIFY(!indexesOf(f.db(), "invoice1").contains("invoice1_ix_inv_no_date_beg"));
}

// A file of version 2 (its tables all there) still gets the indexes a later version added.
void TestSchemaVersion::versionTwoGetsTheNewerIndexes()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QVERIFY(Schema::latestVersion() >= 3);
    QVERIFY(indexesOf(f.db(), "change_log").contains("change_log_ix_at"));
    f.exec("DROP INDEX change_log_ix_at");
    f.exec("UPDATE schema_version SET version = 2");
    const QStringList rowsBefore = baseRows(f.db());
    QString error;
    QCOMPARE(Schema::upgrade(f.db(), &error), Schema::UpgradeResult::Upgraded);
    QCOMPARE(Schema::versionOf(f.db()), std::optional<int>(Schema::latestVersion()));
    QVERIFY(indexesOf(f.db(), "change_log").contains("change_log_ix_at"));
    QCOMPARE(baseRows(f.db()), rowsBefore);
}

KORVANE_TEST_CLASS(TestSchemaVersion)
#include "test_schema_version.moc"
