/*
 * Runs PagedQueryModel against a real database and checks that a grid reading a few pages at a
 * time behaves like one holding the whole list. Each test fills a table, hands the model a SELECT,
 * an order and bind values through setQuery, then reads cells by row and compares them with values
 * worked out from the fill. Counters such as pageReads and pagesHeld show when the model went to
 * the database and how much it keeps. Sorting, filtering and finding a row by its key are checked
 * in the same way, since they must hold across page borders. The debtor queries are also put
 * through the database's own EXPLAIN, with one branch for the server and one for the file.
 */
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
    void sortsByColumnAcrossPages_data();
    void sortsByColumnAcrossPages();
    void sortAndFilterKeptByReloadAndQuery();
    void filterNarrowsInTheDatabase_data();
    void filterNarrowsInTheDatabase();

private:
    // Created anew by init and released by cleanup. A test's model is a local variable, so it is
    // gone before the database it reads from.
    std::unique_ptr<TestDataFolder> m_f;
};

namespace {

// Carries no ORDER BY, because the order is a separate argument of setQuery.
const QString kSelect = QStringLiteral(" select house_no, period, land, m1_price from pay where period >= :from ");

// Houses 00001..houses for each of the years, m1_price = the house number.
void fillPay(TestDataFolder& f, int houses, const QStringList& years)
{
    // Keeping the last five characters of '0000' || i pads the number: 7 gives '00007', and 1000
    // gives '00001000', cut from position 4 to '01000'. The fixed width makes text order agree
    // with number order.
    for (const QString& y : years)
        f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO pay (house_no, period, land, per_unit, m1_price) "
                              "SELECT substr('0000' || i, length('0000' || i) - 4), '%2', 50, 20, i FROM n")
                   .arg(houses)
                   .arg(y));
}

} // namespace

// QTest calls this before each data row too, so no row sees what another one wrote. The table is
// emptied so that the row counts depend on fillPay alone.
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
    // Three years of 1000 houses make 3000 rows. The bound "from" of 2566 leaves out the first
    // year, hence the 2000 expected below.
    fillPay(*m_f, 1000, {QStringLiteral("2565"), QStringLiteral("2566"), QStringLiteral("2567")});
    PagedQueryModel m;
    m.setPageSize(64);
    m.setPagesKept(3);
    // Follows the model's signals and checks that they agree with its rows and columns, reporting
    // any breach as a failure of this test.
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
    // Both terms of the descending order go down together, so one flag is enough to turn the
    // comparison round.
    const bool descending = order.contains(QLatin1String("desc"));
    QString previous;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QString h = m.value(r, 0).toString();
        const QString y = m.value(r, 1).toString();
        // House is five characters and year four, so the joined text sorts as the pair does:
        // "000012567" comes before "000022566". Asking for strictly greater or smaller also rules
        // out a row shown twice at a page border.
        const QString sortKey = houseFirst ? h + y : y + h;
        if (r > 0)
            QVERIFY2(descending ? sortKey < previous : sortKey > previous, qPrintable(sortKey));
        previous = sortKey;
        QVERIFY(m.pagesHeld() <= 3);
        // The price was filled from the house number, so this shows that the cells of a row belong
        // together, and that reading by name finds the same row as reading by number.
        QCOMPARE(m.value(r, QStringLiteral("m1_price")).toInt(), h.toInt());
    }
    QCOMPARE(m.pagesHeld(), 3);
    // A page read again once it was let go, but not while it is kept.
    const int reads = m.pageReads();
    // Counted in pages of 64 from row 0, the last page begins at row 1984, so row 1990 is still
    // held after the walk. Row 5 is on the first page, which was dropped long before, so it costs
    // exactly one read.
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
    // The bind name has its colon here and goes without it in the other tests; both spellings must
    // work.
    QVERIFY(m.setQuery(m_f->db(), kSelect, QStringLiteral("house_no, period"),
                       {{QStringLiteral(":from"), QStringLiteral("2500")}}));
    QCOMPARE(m.rowCount(), 2000);
    QVERIFY(m.value(1000, 0).isValid()); // a page in the middle read too
    QString error;
    // On an SQLite file a SELECT left unfinished keeps a read lock that can hold up another
    // connection's commit. This commit therefore succeeds only if the model finished its
    // statements after reading the pages.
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
    // The last argument of setQuery below names the fields that make up a key, so rowKey gives
    // house and year, and rowOfKey expects two values in that order.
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
    // Both new rows sort ahead of row 777 in either order, so it ends up at 779. By house it is
    // 00389 of 2567; by year downwards it is 00278 of 2566, after the 500 rows of 2567.
    const int moved = m.rowOfKey(key);
    QVERIFY(moved > row);
    QCOMPARE(m.rowKey(moved), key);
    // -1 answers both for a key that is not in the list and for one with too few values.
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
    // An invalid QVariant from the formatter means "no opinion", and the model falls back on the
    // stored value. The formatter reads through value(), which gives the raw cell, so it does not
    // call itself.
    m.setFormatter([](const PagedQueryModel& model, const QModelIndex& index, int role) -> QVariant {
        if (role == Qt::DisplayRole && model.record().fieldName(index.column()) == QLatin1String("m1_price"))
            return QStringLiteral("%1.00").arg(model.value(index.row(), index.column()).toInt());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    });
    // Row 2 is house 00003 with the price 3, so display shows "3.00" while the edit role still
    // gives the plain number. The house column is not formatted and shows its text as stored.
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
    // A good query after a failed one must work on the same model and clear the earlier error.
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
    // The first cell of the page tries the read and fails; the second finds the page already
    // marked as tried. Together they add one read, not one for each cell.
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
    // Gives the planner statistics on the filled table before it is asked for its plan.
    QSqlQuery(m_f->db()).exec(QStringLiteral("ANALYZE"));
    PagedQueryModel m;
    QVariantMap binds;
    // Only the statement that mentions :year gets a value for it.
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
        // The setting belongs to this connection's session, so it has to be made on the same
        // connection as the EXPLAIN that follows.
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
        // The pattern wants "Sort" directly at the start of a line or after "->", with a bracket
        // following. "->  Incremental Sort  (" therefore passes, and so does a "Sort Key:" line.
        QVERIFY2(!fullSort.match(plan).hasMatch(), qPrintable(plan));
        return;
    }
    QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + m.pageSql(5)));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    QVERIFY(q.exec());
    // In EXPLAIN QUERY PLAN the fourth column, number 3, holds the readable description of each
    // step.
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    // The rows come from an index in the order asked; no sort of the whole list for each page.
    QVERIFY2(plan.contains(QLatin1String("USING INDEX pay_")), qPrintable(plan));
    // SQLite writes "TEMP B-TREE FOR RIGHT PART OF ORDER BY" when an index already gives the
    // leading order. That text does not match here, so sorting within equal leading values is
    // allowed.
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")), qPrintable(plan));
}

namespace {

// Houses in no order of theirs, with names that repeat (ties go to the house number).
const QStringList kHouses{QStringLiteral("99/10"), QStringLiteral("A-3"),   QStringLiteral("100/1"),
                          QStringLiteral("12ก"),   QStringLiteral("99"),    QStringLiteral("9"),
                          QStringLiteral("99/2"),  QStringLiteral("13"),    QStringLiteral("99/100"),
                          QStringLiteral("12"),    QStringLiteral("099/3"), QStringLiteral("a-20")};

// Every third house from the first is Somchai: 99/10, 12ก, 99/2 and 12. The land counts down from
// 12 for the first house to 1 for the last, so sorting by land downwards gives back the order of
// kHouses.
void fillHouses(TestDataFolder& f)
{
    f.exec(QStringLiteral("DELETE FROM customer"));
    for (int i = 0; i < kHouses.size(); ++i)
        f.exec(QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_land) VALUES ('%1', '%2', %3)")
                   .arg(kHouses.at(i), i % 3 == 0 ? QStringLiteral("Somchai") : QStringLiteral("Malee"))
                   .arg(kHouses.size() - i));
}

const QString kHousesSelect = QStringLiteral(" select house_no, cust_name, cust_land from customer ");

// Reads through the model row by row, so the result crosses all page borders and shows what a user
// scrolling down would see.
QStringList column(const PagedQueryModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(r, c).toString();
    return out;
}

} // namespace

void TestPagedModel::sortsByColumnAcrossPages_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected"); // house numbers in the order shown
    // Runs of digits compare as numbers, so 099/3 counts as 99/3 and falls between 99/2 and 99/10,
    // and 100/1 comes after 99/100. Byte order would put 099/3 first.
    QTest::newRow("house, natural") << "house_no" << int(Qt::AscendingOrder)
                                    << QStringList{"9",     "12",    "12ก",    "13",    "99",  "99/2",
                                                   "099/3", "99/10", "99/100", "100/1", "A-3", "a-20"};
    QTest::newRow("house, natural, down")
        << "house_no" << int(Qt::DescendingOrder)
        << QStringList{"a-20", "A-3", "100/1", "99/100", "99/10", "099/3", "99/2", "99", "13", "12ก", "12", "9"};
    // Malee sorts before Somchai, so eight houses come first and four after. Within each name the
    // natural house order decides, not the byte order.
    QTest::newRow("name, ties by house") << "cust_name" << int(Qt::AscendingOrder)
                                         << QStringList{"9",   "13",   "99", "099/3", "99/100", "100/1",
                                                        "A-3", "a-20", "12", "12ก",   "99/2",   "99/10"};
    QTest::newRow("land, down") << "cust_land" << int(Qt::DescendingOrder)
                                << QStringList{"99/10", "A-3", "100/1",  "12ก", "99",    "9",
                                               "99/2",  "13",  "99/100", "12",  "099/3", "a-20"};
}

void TestPagedModel::sortsByColumnAcrossPages()
{
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    fillHouses(*m_f);
    PagedQueryModel m;
    m.setPageSize(5); // twelve rows on three pages
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.setQuery(m_f->db(), kHousesSelect, QStringLiteral("house_no")));
    QCOMPARE(column(m, 0).first(), QStringLiteral("099/3")); // the query's own order, byte by byte
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // The model sorts by column number, so the field name is looked up first. The new order must
    // reach the views as a single reset.
    m.sort(m.fieldIndex(field), Qt::SortOrder(order));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m.sortColumn(), m.fieldIndex(field));
    QCOMPARE(m.sortOrder(), Qt::SortOrder(order));
    QCOMPARE(column(m, 0), expected);
    QVERIFY2(m.pageReads() >= 3, "read a page at a time");
    // The same sort again reads nothing; the key is found where the order put it.
    m.sort(m.fieldIndex(field), Qt::SortOrder(order));
    QCOMPARE(reset.count(), 1);
    // In the downward house order, expected.at(7) is "99", which the query's own byte order would
    // put at row 6. The lookup therefore has to count in the sorted order.
    QCOMPARE(m.rowOfKey({expected.at(7)}), 7);
    // Back to the query's order.
    m.sort(-1);
    QCOMPARE(m.sortColumn(), -1);
    QCOMPARE(column(m, 0).first(), QStringLiteral("099/3"));
}

void TestPagedModel::sortAndFilterKeptByReloadAndQuery()
{
    fillHouses(*m_f);
    PagedQueryModel m;
    m.setPageSize(4);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.setQuery(m_f->db(), kHousesSelect, QStringLiteral("house_no")));
    m.sort(0, Qt::DescendingOrder);
    QVERIFY(m.setFilter(QStringLiteral("99"), {QStringLiteral("house_no")}));
    const QStringList shown{"99/100", "99/10", "099/3", "99/2", "99"};
    QCOMPARE(column(m, 0), shown);
    // A row written at another workstation: the reload keeps order and filter.
    m_f->exec(QStringLiteral("INSERT INTO customer (house_no, cust_name, cust_land) VALUES ('99/11', 'x', 1)"));
    QVERIFY(m.reload());
    QCOMPARE(column(m, 0), QStringList({"99/100", "99/11", "99/10", "099/3", "99/2", "99"}));
    // A new processing of the same list keeps them; a list without the column drops them.
    QVERIFY(m.setQuery(m_f->db(), kHousesSelect + QStringLiteral(" where cust_land < :most "),
                       QStringLiteral("cust_name, house_no"), {{QStringLiteral("most"), 100}},
                       {QStringLiteral("house_no")}));
    // The new query asks for cust_name first, yet the sort chosen on house_no still leads. All 13
    // lands are under 100, so the six rows come from the kept filter and not from the new
    // condition.
    QCOMPARE(m.sortColumn(), 0);
    QCOMPARE(m.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(column(m, 0).first(), QStringLiteral("99/100"));
    QCOMPARE(m.rowCount(), 6);
    QVERIFY(m.setQuery(m_f->db(), QStringLiteral(" select cust_name, cust_land from customer "),
                       QStringLiteral("cust_land, cust_name")));
    // This list has no house_no, so both sort and filter fall away and all 13 rows show: the
    // twelve filled and the one inserted.
    QCOMPARE(m.sortColumn(), -1);
    QCOMPARE(m.rowCount(), 13);
    // A column name from outside the list is never put into the statement.
    QVERIFY(m.setFilter(QStringLiteral("x"), {QStringLiteral("1=1) or (1")}));
    QCOMPARE(m.rowCount(), 13);
    // The list has two columns, so number 7 names none and leaves the query's order in place.
    m.sort(7);
    QCOMPARE(m.sortColumn(), -1);
}

void TestPagedModel::filterNarrowsInTheDatabase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::newRow("part of a number") << "/1" << 3; // 99/10, 100/1, 99/100
    QTest::newRow("letter case ignored") << "SOMCHAI" << 4;
    QTest::newRow("any shown column") << "12" << 3; // 12, 12ก and the land of 99/10
    // Taken as a LIKE wildcard, "%" would match each row; taken as plain text, it is found in
    // none.
    QTest::newRow("wildcards taken as they are") << "%" << 0;
    // As a wildcard "9_" would match 99 and others, but no value holds a 9 followed by an
    // underscore.
    QTest::newRow("underscore too") << "9_" << 0;
    QTest::newRow("nothing") << "zzz" << 0;
    // Text of spaces alone counts as no filter, so all twelve houses remain.
    QTest::newRow("empty shows all") << "  " << 12;
}

void TestPagedModel::filterNarrowsInTheDatabase()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    fillHouses(*m_f);
    PagedQueryModel m;
    m.setPageSize(2); // the count comes from the database, not from the first page
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.setQuery(m_f->db(), kHousesSelect, QStringLiteral("house_no")));
    QVERIFY(m.setFilter(text, {QStringLiteral("house_no"), QStringLiteral("cust_name"), QStringLiteral("cust_land")}));
    QCOMPARE(m.rowCount(), rows);
    QStringList seen = column(m, 0);
    // Walking the rows must yield as many as rowCount promised, so the count and the pages have to
    // apply the same filter.
    QCOMPARE(seen.size(), rows);
    QStringList sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(seen, sorted); // in the query's order
    // Row numbers are those within the filtered list: for "SOMCHAI" the rows are 12, 12ก, 99/10
    // and 99/2, numbered 0 to 3. A lookup that ignored the filter would count hidden rows as well.
    for (int r = 0; r < m.rowCount(); ++r)
        QCOMPARE(m.rowOfKey(m.rowKey(r)), r);
}

KORVANE_TEST_CLASS(TestPagedModel)
#include "test_paged_model.moc"
