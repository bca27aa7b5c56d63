#include "SecondWriter.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/PagedQueryModel.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class TestPagedModel final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsInOrderWithBoundedPages_data();
    void readsInOrderWithBoundedPages();
    void leavesNoReadLock();
    void rowKeyFoundAfterReload_data();
    void rowKeyFoundAfterReload();
    void formatsAndHeaders();
    void failingStatementLeavesEmptyGrid();
    void debtorOrdersUseAnIndex_data();
    void debtorOrdersUseAnIndex();

private:
    std::unique_ptr<TestDataFolder> m_f;
};

namespace {

const QString kSelect = QStringLiteral(" select house_no, period, land, m1_price from pay where period >= :from ");

// Houses 00001..houses for each of the years, m1_price = the house number.
void fillPay(TestDataFolder& f, int houses, const QStringList& years)
{
    for (const QString& y : years)
        f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO pay (house_no, period, land, per_unit, m1_price) "
                              "SELECT substr('0000' || i, length('0000' || i) - 4), '%2', 50, 20, i FROM n")
                   .arg(houses)
                   .arg(y));
}

} // namespace

void TestPagedModel::init()
{
    m_f = std::make_unique<TestDataFolder>();
    QVERIFY(m_f->isValid());
    m_f->exec(QStringLiteral("DELETE FROM pay"));
}

void TestPagedModel::cleanup()
{
    m_f.reset();
}

void TestPagedModel::readsInOrderWithBoundedPages_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("firstHouse");
    QTest::addColumn<QString>("firstYear");
    QTest::addColumn<QString>("lastHouse");
    QTest::addColumn<QString>("lastYear");
    QTest::newRow("house") << "house_no, period"
                           << "00001"
                           << "2566"
                           << "01000"
                           << "2567";
    QTest::newRow("year") << "period, house_no"
                          << "00001"
                          << "2566"
                          << "01000"
                          << "2567";
    QTest::newRow("descending") << "house_no desc, period desc"
                                << "01000"
                                << "2567"
                                << "00001"
                                << "2566";
}

void TestPagedModel::readsInOrderWithBoundedPages()
{
    QFETCH(QString, order);
    QFETCH(QString, firstHouse);
    QFETCH(QString, firstYear);
    QFETCH(QString, lastHouse);
    QFETCH(QString, lastYear);
    fillPay(*m_f, 1000, {QStringLiteral("2565"), QStringLiteral("2566"), QStringLiteral("2567")});
    PagedQueryModel m;
    m.setPageSize(64);
    m.setPagesKept(3);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.setQuery(m_f->db(), kSelect, order, {{QStringLiteral("from"), QStringLiteral("2566")}}));
    QCOMPARE(m.rowCount(), 2000);
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.record().fieldName(1), QStringLiteral("period"));
    QCOMPARE(m.value(0, QStringLiteral("house_no")).toString(), firstHouse);
    QCOMPARE(m.record(0).value(QStringLiteral("period")).toString(), firstYear);
    QCOMPARE(m.index(1999, 0).data().toString(), lastHouse);
    QCOMPARE(m.value(1999, 1).toString(), lastYear);
    // Every row once, walking the list: each row is the one after the previous in the order.
    const bool houseFirst = order.startsWith(QLatin1String("house_no"));
    const bool descending = order.contains(QLatin1String("desc"));
    QString previous;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QString h = m.value(r, 0).toString();
        const QString y = m.value(r, 1).toString();
        const QString sortKey = houseFirst ? h + y : y + h;
        if (r > 0)
            QVERIFY2(descending ? sortKey < previous : sortKey > previous, qPrintable(sortKey));
        previous = sortKey;
        QVERIFY(m.pagesHeld() <= 3);
        QCOMPARE(m.value(r, QStringLiteral("m1_price")).toInt(), h.toInt());
    }
    QCOMPARE(m.pagesHeld(), 3);
    // A page read again once it was let go, but not while it is kept.
    const int reads = m.pageReads();
    m.value(1990, 0);
    QCOMPARE(m.pageReads(), reads);
    m.value(5, 0);
    QCOMPARE(m.pageReads(), reads + 1);
    // Outside the list: nothing, and no read.
    QVERIFY(!m.value(2000, 0).isValid());
    QVERIFY(!m.value(0, 9).isValid());
    QVERIFY(m.rowKey(-1).isEmpty());
}

void TestPagedModel::leavesNoReadLock()
{
    fillPay(*m_f, 2000, {QStringLiteral("2567")});
    PagedQueryModel m;
    QVERIFY(m.setQuery(m_f->db(), kSelect, QStringLiteral("house_no, period"),
                       {{QStringLiteral(":from"), QStringLiteral("2500")}}));
    QCOMPARE(m.rowCount(), 2000);
    QVERIFY(m.value(1000, 0).isValid()); // a page in the middle read too
    QString error;
    QVERIFY2(commitFromSecondConnection(m_f->databaseFile(), &error), qPrintable(error));
    // The grid still reads after the other workstation's save.
    m.reload();
    QCOMPARE(m.value(1999, 0).toString(), QStringLiteral("02000"));
    QVERIFY2(commitFromSecondConnection(m_f->databaseFile(), &error), qPrintable(error));
}

void TestPagedModel::rowKeyFoundAfterReload_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("key order (counts the rows before)") << "house_no, period";
    QTest::newRow("other order (numbers the rows)") << "period desc, house_no";
}

void TestPagedModel::rowKeyFoundAfterReload()
{
    QFETCH(QString, order);
    fillPay(*m_f, 500, {QStringLiteral("2566"), QStringLiteral("2567")});
    PagedQueryModel m;
    m.setPageSize(50);
    QVERIFY(m.setQuery(m_f->db(), kSelect, order, {{QStringLiteral("from"), QStringLiteral("2566")}},
                       {QStringLiteral("house_no"), QStringLiteral("period")}));
    const int row = 777;
    const QVariantList key = m.rowKey(row);
    QCOMPARE(key.size(), 2);
    QCOMPARE(m.rowOfKey(key), row);
    // Rows added before it at another workstation move it down; reload finds it by its key.
    m_f->exec(QStringLiteral("INSERT INTO pay (house_no, period) VALUES ('00000', '2566'), ('00000', '2567')"));
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    QVERIFY(m.reload());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m.rowCount(), 1002);
    const int moved = m.rowOfKey(key);
    QVERIFY(moved > row);
    QCOMPARE(m.rowKey(moved), key);
    QCOMPARE(m.rowOfKey({QStringLiteral("99999"), QStringLiteral("2566")}), -1);
    QCOMPARE(m.rowOfKey({QStringLiteral("00001")}), -1);
}

void TestPagedModel::formatsAndHeaders()
{
    fillPay(*m_f, 3, {QStringLiteral("2567")});
    PagedQueryModel m;
    QVERIFY(m.setQuery(m_f->db(), kSelect, QStringLiteral("house_no, period"),
                       {{QStringLiteral("from"), QStringLiteral("2500")}}));
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("house_no"));
    QVERIFY(m.setHeaderData(0, Qt::Horizontal, QStringLiteral("บ้านเลขที่")));
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("บ้านเลขที่"));
    m.setFormatter([](const PagedQueryModel& model, const QModelIndex& index, int role) -> QVariant {
        if (role == Qt::DisplayRole && model.record().fieldName(index.column()) == QLatin1String("m1_price"))
            return QStringLiteral("%1.00").arg(model.value(index.row(), index.column()).toInt());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    });
    QCOMPARE(m.index(2, 3).data().toString(), QStringLiteral("3.00"));
    QCOMPARE(m.index(2, 3).data(Qt::EditRole).toInt(), 3);
    QCOMPARE(m.index(2, 0).data().toString(), QStringLiteral("00003"));
    QCOMPARE(m.index(2, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    // Headers set survive a reload; clear empties the grid.
    m.reload();
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("บ้านเลขที่"));
    m.clear();
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
}

void TestPagedModel::failingStatementLeavesEmptyGrid()
{
    fillPay(*m_f, 3, {QStringLiteral("2567")});
    PagedQueryModel m;
    QVERIFY(!m.setQuery(m_f->db(), QStringLiteral(" select nosuch from pay "), QStringLiteral("house_no")));
    QVERIFY(m.lastError().isValid());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
    QVERIFY(m.setQuery(m_f->db(), kSelect, QStringLiteral("house_no, period"),
                       {{QStringLiteral("from"), QStringLiteral("2500")}}));
    QVERIFY(!m.lastError().isValid());
    QCOMPARE(m.rowCount(), 3);
    // A page that fails later (the table gone at another workstation) shows empty and is not read again
    // for every cell.
    m.setPageSize(2);
    QCOMPARE(m.rowCount(), 3);
    m_f->exec(QStringLiteral("DROP TABLE pay"));
    const int reads = m.pageReads();
    QVERIFY(!m.value(2, 0).isValid());
    QVERIFY(!m.index(2, 1).data().isValid());
    QCOMPARE(m.pageReads(), reads + 1);
    QVERIFY(m.lastError().isValid());
    QVERIFY(m.value(0, 0).isValid()); // the page read before is kept
}

void TestPagedModel::debtorOrdersUseAnIndex_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("where");
    QTest::newRow("house, all") << "house_no, period"
                                << "";
    QTest::newRow("year, all") << "period, house_no"
                               << "";
    QTest::newRow("house, owes") << "house_no, period"
                                 << " where (m1_price < 0 or m2_price < 0) ";
    QTest::newRow("year, one year") << "period, house_no"
                                    << " where period = :year ";
}

void TestPagedModel::debtorOrdersUseAnIndex()
{
    QFETCH(QString, order);
    QFETCH(QString, where);
    fillPay(*m_f, 2000, {QStringLiteral("2566"), QStringLiteral("2567")});
    QSqlQuery(m_f->db()).exec(QStringLiteral("ANALYZE"));
    PagedQueryModel m;
    QVariantMap binds;
    if (where.contains(QLatin1String(":year")))
        binds.insert(QStringLiteral("year"), QStringLiteral("2567"));
    // The debtor view's statement: the stored columns and a computed one.
    const QString select = QStringLiteral(" select house_no, period, land, per_unit, m1_pay, m1_price, "
                                          "nullif(case when m1_price < 0 then m1_price else 0 end, 0) as sum "
                                          "from pay") +
                           where;
    QVERIFY(m.setQuery(m_f->db(), select, order, binds));
    QSqlQuery q(m_f->db());
    if (testOnServer()) {
        // The server cannot prepare an EXPLAIN: the bound year goes in as text. On a table this small the
        // planner would rather scan, so scans are ruled out for the check.
        QString sql = m.pageSql(5);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            sql.replace(QLatin1Char(':') + it.key(), QLatin1Char('\'') + it.value().toString() + QLatin1Char('\''));
        QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));
        QVERIFY2(q.exec(QStringLiteral("EXPLAIN ") + sql), qPrintable(q.lastError().text()));
        QString plan;
        while (q.next())
            plan += q.value(0).toString() + QLatin1Char('\n');
        QVERIFY2(plan.contains(QLatin1String("Index")) && plan.contains(QLatin1String(" pay_")), qPrintable(plan));
        // A sort of the rows within one year (Incremental Sort) is the file's "right part" sort; a full
        // Sort node is not.
        static const QRegularExpression fullSort(QStringLiteral("(^|->)\\s*Sort\\s+\\("),
                                                 QRegularExpression::MultilineOption);
        QVERIFY2(!fullSort.match(plan).hasMatch(), qPrintable(plan));
        return;
    }
    QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + m.pageSql(5)));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    QVERIFY(q.exec());
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    // The rows come from an index in the order asked; no sort of the whole list for each page.
    QVERIFY2(plan.contains(QLatin1String("USING INDEX pay_")), qPrintable(plan));
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")), qPrintable(plan));
}

KORVANE_TEST_CLASS(TestPagedModel)
#include "test_paged_model.moc"
