/*
 * Exercises how document lines are built, saved, edited and deleted, and what each step does to
 * stock and to the stored header totals. Apart from stockCheck, which feeds plain numbers to the
 * stock rule, every test makes its own Shop, so no rows or messages pass from one test to the
 * next. The usual path is Shop::line, which builds a line in memory, then Shop::save, which hands
 * it to LineStore, after which the test reads back the line, the header, the stock and the
 * messages shown. Purchases come before sales of a stock-kept product, because a sale without
 * stock is refused.
 */
#include "EngineTest.h"
#include "Fakes.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "data/Connection.h"
#include "data/DocumentKind.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentMessages.h"
#include "documents/LineStore.h"
#include "documents/Stock.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace DocumentMessages;

namespace {
// Gives the text under which the recording dialogs list an information message, so expected lists
// can be written from the message functions themselves.
QString info(const QString& text)
{
    return QStringLiteral("info: ") + text;
}

// A database with products and one document of each side, and a clerk of level 1.
struct Shop {
    // Declared before the context, so the database exists before the constructor body fills it and
    // is destroyed last.
    TestDataFolder f;
    TestContext t;
    Shop()
    {
        t.session.UserLevel = 1;
        // A fixed day keeps dates derived from today, such as a line's warn_date, the same on
        // every run.
        t.clock.set(QDate(2024, 3, 5));
        // Code 02 is not stock-kept, so tests can sell it with no purchase behind it. Code 06 is
        // stock-kept and needs stock first. Choosing between them decides whether the stock rule
        // takes part in a test.
        Fixture::product(f.db(), {"02", "ค่าน้ำประปา", 18, 18, 18, 18, 18, 10, "0", 7, "", "หน่วย"});
        Fixture::product(f.db(), {"06", "รีโมทประตูไม้กั้น", 450, 450, 450, 450, 450, 300, "1", 7, "7 ว.", "อัน"});
        Fixture::house(f.db(), "12/3", 50);
        f.exec("INSERT INTO supply (cust_no, cust_name, cust_cre, cust_disc) VALUES ('SP001', 'ร้านวัสดุ', 'สด', 0)");
        Fixture::document(f.db(), 1, "RCPT1000001", "12/3");
        Fixture::document(f.db(), 2, "RCVT2000001", "12/3");
        Fixture::document(f.db(), 3, "BUYM3000001", "");
        // The purchase is created with an empty party and linked to its supplier here. Without
        // this link its lines would be refused with NoParty.
        f.exec("UPDATE order0 SET cust_no = 'SP001' WHERE inv_no = 'BUYM3000001'");
    }
    // Dereferences the result unchecked, so the code must already exist in the database.
    Product product(const QString& code) { return *Product::byCode(f.db(), code); }
    // Builds a line from the product's own name, unit and warning term without writing it. Passing
    // `existing` makes the result an edit of that stored line, while leaving it null makes a new
    // one. typeVat must match the value later given to save, unless a test mixes the two on
    // purpose.
    DocumentLine line(int kind, const QString& invNo, const QString& code, double qty, double price,
                      const QString& typeVat = QStringLiteral("0"), const DocumentLine* existing = nullptr)
    {
        const Product p = product(code);
        LineEntry e;
        e.pro_no = p.pro_no;
        e.pro_name = p.pro_name;
        e.attrib = QStringLiteral("หมายเหตุ");
        e.attrib2 = QStringLiteral("รายละเอียด");
        e.quantity = qty;
        e.unit = p.pro_unit;
        e.unitPrice = price;
        e.warnTerm = p.warn_term;
        return Lines::build(kind, typeVat, invNo, e, p, t.clock.today(), existing);
    }
    // Saved as the clerk; its messages go to `dialogs` when given, else to the test context's.
    LineStore::Outcome save(int kind, const DocumentLine& l, const QString& typeVat = QStringLiteral("0"),
                            Dialogs* dialogs = nullptr)
    {
        LineStore::Save s;
        s.kind = kind;
        s.typeVat = typeVat;
        // Read at the time of the call, so a test can change the session's level between two
        // saves.
        s.userLevel = t.session.UserLevel;
        s.line = l;
        return LineStore::save(f.db(), dialogs ? *dialogs : t.dialogs, s);
    }
    // An empty result becomes -999, a value no test expects, so a failed stock query cannot pass
    // for zero stock.
    double stock(const QString& code) { return Stock::onHand(f.db(), code).value_or(-999); }
};
} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own: it supplies the rows for the slot of the same name, which then runs once per row.
class TestLines final : public QObject {
    Q_OBJECT
private slots:
    void stockCheck_data();
    void stockCheck();
    void stockOnHandCountsSalesAndPurchasesOnly();
    void lineSaveWritesEveryColumn();
    void editKeepsItsOwnColumns();
    void headerTotalsFollowEachSave_data();
    void headerTotalsFollowEachSave();
    void headerTotalsTakeEachLinesVatMode();
    void stockCheckedAgainAtSave();
    void purchaseEditMayNotCutBelowSold();
    void purchaseLineMayNotTakeSoldGoodsAway_data();
    void purchaseLineMayNotTakeSoldGoodsAway();
    void rights_data();
    void rights();
    void deletingOnlyLineZeroesTotals();
    void failedDeleteShowsLockAndKeepsLine();
    void readOnlyDatabaseSaysSoInsteadOfTheLock();
    void cappedDiscountIsNamed();
    void lineNeedsItsPartyStill_data();
    void lineNeedsItsPartyStill();
};

// The rows cover both directions of the rule. A sale may not exceed what is on hand plus the
// line's own old quantity, and a purchase edit may not leave stock below zero. `onHand` is the
// stock with the old line still counted in it.
void TestLines::stockCheck_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("stockKept");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("onHand");
    QTest::addColumn<double>("oldQty");
    QTest::addColumn<bool>("passes");

    QTest::newRow("sale add, all of it") << 1 << true << false << 5.0 << 5.0 << 0.0 << true;
    QTest::newRow("sale add, one more") << 1 << true << false << 6.0 << 5.0 << 0.0 << false;
    QTest::newRow("sale add, not stock-kept") << 2 << false << false << 600.0 << 0.0 << 0.0 << true;
    // The 5 on hand already lack the 2 this line sold before, so the edit may use 5 + 2 = 7. The
    // next row asks for 8 and fails.
    QTest::newRow("sale edit, old counted once") << 1 << true << true << 7.0 << 5.0 << 2.0 << true;
    QTest::newRow("sale edit, beyond") << 2 << true << true << 8.0 << 5.0 << 2.0 << false;
    // When the edited line held another code before, it gives nothing back to this one: the old
    // quantity is 0 and 6 exceeds 5.
    QTest::newRow("sale edit, other code") << 1 << true << true << 6.0 << 5.0 << 0.0 << false;
    QTest::newRow("sale, nothing in stock") << 1 << true << false << 1.0 << 0.0 << 0.0 << false;
    // A new purchase only adds goods, so it passes even when stock is already negative.
    QTest::newRow("purchase add") << 3 << true << false << 1.0 << -4.0 << 0.0 << true;
    // 10 bought with 2 left means 8 are sold. Cutting the line to 8 leaves 2 - 10 + 8 = 0, which
    // is still allowed, while 3 in the next row would leave -5.
    QTest::newRow("purchase edit down to sold") << 4 << true << true << 8.0 << 2.0 << 10.0 << true;
    QTest::newRow("purchase edit below sold") << 3 << true << true << 3.0 << 2.0 << 10.0 << false;
    QTest::newRow("purchase edit up") << 3 << true << true << 12.0 << 2.0 << 10.0 << true;
    QTest::newRow("purchase edit, not stock-kept") << 3 << false << true << 3.0 << 0.0 << 10.0 << true;
    // Kinds 5 and 8 do not move stock, so 99 passes with nothing on hand, both for a new line and
    // for an edit.
    QTest::newRow("purchase order") << 5 << true << false << 99.0 << 0.0 << 0.0 << true;
    QTest::newRow("quotation edit") << 8 << true << true << 99.0 << 0.0 << 1.0 << true;
}

void TestLines::stockCheck()
{
    QFETCH(int, kind);
    QFETCH(bool, stockKept);
    QFETCH(bool, editing);
    QFETCH(double, qty);
    QFETCH(double, onHand);
    QFETCH(double, oldQty);
    QFETCH(bool, passes);
    QCOMPARE(Stock::check(kind, stockKept, editing, qty, onHand, oldQty), passes);
}

// Stock is the sum of purchase lines less the sale lines of the same code: 10 + 5 - 3 = 12. The
// raw inserts that follow must leave that figure alone.
void TestLines::stockOnHandCountsSalesAndPurchasesOnly()
{
    Shop s;
    QCOMPARE(s.save(3, s.line(3, "BUYM3000001", "06", 10, 300)).status, LineStore::Status::Saved);
    QCOMPARE(s.save(3, s.line(3, "BUYM3000001", "06", 5, 300)).status, LineStore::Status::Saved);
    QCOMPARE(s.stock("06"), 15.0);
    QCOMPARE(s.save(1, s.line(1, "RCPT1000001", "06", 3, 450)).status, LineStore::Status::Saved);
    QCOMPARE(s.stock("06"), 12.0);
    // Purchase orders and quotations do not move stock, nor do other codes.
    s.f.exec("INSERT INTO tmpord1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('TORD5000001', '06', 7, 3)");
    s.f.exec("INSERT INTO quotation1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('TQUO7000001', '06', 9, 4)");
    s.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('RCPT1000001', '02', 9, 1)");
    QCOMPARE(s.stock("06"), 12.0);
    // A code with no lines at all gives zero, not an empty result, which would show up here as
    // -999.
    QCOMPARE(s.stock("99"), 0.0);
    // The figure shown differs from the figure stored. While a sale line is edited its own 3 are
    // added back, 12 + 3 = 15, but a purchase edit shows the plain 12. With the second argument
    // false the result is 0, whatever is on hand.
    QCOMPARE(Stock::shown(1, true, 12, true, 3), 15.0);
    QCOMPARE(Stock::shown(3, true, 12, true, 3), 12.0);
    QCOMPARE(Stock::shown(1, false, 12, false, 0), 0.0);
}

void TestLines::lineSaveWritesEveryColumn()
{
    Shop s;
    // Puts 10 of code 06 in stock so that the sale of 3 below is accepted.
    QCOMPARE(s.save(3, s.line(3, "BUYM3000001", "06", 10, 300)).status, LineStore::Status::Saved);
    DocumentLine l = s.line(2, "RCVT2000001", "06", 3, 450, "0");
    l.discount = 10;
    // The entry is written out in full, with a different value for each text column, so that two
    // swapped columns would be noticed.
    l = Lines::build(2, "0", "RCVT2000001", {"06", "รีโมทประตูไม้กั้น", "ช่องจอด 4", "สีดำ", 3, "อัน", 450, 10, "7 ว.", {}, {}},
                     s.product("06"), s.t.clock.today());
    const LineStore::Outcome o = s.save(2, l, "0");
    QCOMPARE(o.status, LineStore::Status::Saved);
    QVERIFY(s.t.dialogs.shown.isEmpty());
    QSqlQuery q(s.f.db());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM invoice1 WHERE auto = %1").arg(o.autoId)) && q.next());
    // Reads from the row q stands on, so q must not be moved or run again while the checks below
    // use it.
    const auto v = [&q](const char* c) { return q.value(QLatin1String(c)); };
    QCOMPARE(v("inv_no").toString(), QStringLiteral("RCVT2000001"));
    QCOMPARE(v("pro_no").toString(), QStringLiteral("06"));
    QCOMPARE(v("pro_name").toString(), QStringLiteral("รีโมทประตูไม้กั้น"));
    QCOMPARE(v("attrib").toString(), QStringLiteral("ช่องจอด 4"));
    QCOMPARE(v("attrib2").toString(), QStringLiteral("สีดำ"));
    QCOMPARE(v("pro_qty").toDouble(), 3.0);
    QCOMPARE(v("pro_unit").toString(), QStringLiteral("อัน"));
    QCOMPARE(v("unit_price").toDouble(), 450.0);
    QCOMPARE(v("earn").toDouble(), 1.0);
    // The starting day counts as the first of the seven, which gives the 11th and not the 12th.
    // The year is in the Buddhist era, 2024 + 543 = 2567.
    QCOMPARE(v("warn_date").toString(), QStringLiteral("11/03/2567")); // 7 days from 05/03/2567
    QCOMPARE(v("discount").toDouble(), 10.0);
    QCOMPARE(v("v_status").toString(), QStringLiteral("0"));
    // 3 x 450 = 1350, less 10 % is 1215. VAT of 7 % on that is 85.05, and the total is 1300.05.
    QCOMPARE(v("price").toDouble(), 1215.0);
    QCOMPARE(v("s_price").toDouble(), 0.0);
    QCOMPARE(v("fg_bill").toInt(), 0);
    QCOMPARE(v("p_bill").toString(), QString());
    // The comparison above would also accept NULL, since a null QString equals an empty one. This
    // check makes sure an empty text is what was stored.
    QVERIFY(!v("p_bill").isNull());
    QCOMPARE(v("tax_rate").toDouble(), 7.0);
    QCOMPARE(v("tax").toDouble(), 85.05);
    QCOMPARE(v("total").toDouble(), 1300.05);
    QCOMPARE(v("cut_stock").toString(), QStringLiteral("1"));
    QCOMPARE(v("stk_post").toDouble(), 1.0);
    QVERIFY(v("date_beg").isNull());
    QVERIFY(v("date_end").isNull());
    // The purchase line carries mark 2.
    QCOMPARE(Fixture::value(s.f.db(), "SELECT stk_post FROM order1").toDouble(), 2.0);
    // A purchase line never carries a period, whatever its code.
    LineEntry fee{"01", "ค่าบริการส่วนกลาง", {}, {}, 1, "ตร.ว.", 20, 0, {}, "01/05/2567", "31/05/2567"};
    // The entry does hold a period, 01/05 to 31/05, so the NULL checked below shows that it was
    // dropped on the way and was not simply absent.
    const LineStore::Outcome bought = s.save(3, Lines::build(3, "0", "BUYM3000001", fee, s.product("01"), QDate()));
    QCOMPARE(bought.status, LineStore::Status::Saved);
    QVERIFY(Fixture::value(s.f.db(), QStringLiteral("SELECT date_beg FROM order1 WHERE auto = %1").arg(bought.autoId))
                .isNull());
}

// An edit must carry over the columns that the entry form has no field for. They are set directly
// in the database to values a new line would not have, then the line is rebuilt with the stored
// one as `existing` and saved.
void TestLines::editKeepsItsOwnColumns()
{
    Shop s;
    const LineStore::Outcome first = s.save(1, s.line(1, "RCPT1000001", "02", 2, 18));
    s.f.exec(QStringLiteral("UPDATE invoice1 SET earn = 0, s_price = 5, fg_bill = 1, p_bill = 'B1' WHERE auto = %1")
                 .arg(first.autoId));
    // Read after the UPDATE, because build can only keep the values found in the copy it is given.
    const DocumentLine stored = *Lines::byId(s.f.db(), 1, first.autoId);
    const LineStore::Outcome o = s.save(1, s.line(1, "RCPT1000001", "02", 4, 18, "0", &stored));
    QCOMPARE(o.status, LineStore::Status::Saved);
    QCOMPARE(o.autoId, first.autoId);
    const DocumentLine after = *Lines::byId(s.f.db(), 1, first.autoId);
    QCOMPARE(after.pro_qty, 4.0);
    QCOMPARE(after.earn, 0.0);
    QCOMPARE(after.s_price, 5.0);
    QCOMPARE(after.fg_bill, 1);
    QCOMPARE(after.p_bill, QStringLiteral("B1"));
    // One row in total shows that the edit replaced the line and did not add a second one.
    QCOMPARE(Fixture::value(s.f.db(), "SELECT count(*) FROM invoice1").toInt(), 1);
}

// The first row has the header discount taken off: 36 + 450 - 50 = 436, with no tax. For kind 2
// the stored discount of 50 must end up as 0, and tax is either added to the prices or taken out
// of them.
void TestLines::headerTotalsFollowEachSave_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typeVat");
    QTest::addColumn<double>("storedDiscount");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("payable");
    // Lines 2 x 18 (7 %) and 1 x 450 (7 %).
    QTest::newRow("kind 1, header discount") << 1 << "0" << 50.0 << 486.0 << 50.0 << 0.0 << 436.0;
    // 7 % of 486.00 is 34.02, which comes on top: 486.00 + 34.02 = 520.02.
    QTest::newRow("kind 2, VAT on top") << 2 << "0" << 50.0 << 486.0 << 0.0 << 34.02 << 520.02;
    // Each line's VAT at satang: 2.36 of 36.00 and 29.44 of 450.00.
    QTest::newRow("kind 2, VAT included") << 2 << "1" << 0.0 << 454.2 << 0.0 << 31.8 << 486.0;
}

void TestLines::headerTotalsFollowEachSave()
{
    QFETCH(int, kind);
    QFETCH(QString, typeVat);
    QFETCH(double, storedDiscount);
    QFETCH(double, total);
    QFETCH(double, discount);
    QFETCH(double, tax);
    QFETCH(double, payable);
    Shop s;
    // Code 06 is stock-kept, so it needs a purchase before the second save. The row is inserted
    // directly to keep the test to saves on one document.
    s.f.exec("INSERT INTO order1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('BUYM3000001', '06', 10, 2)");
    const QString doc = kind == 1 ? QStringLiteral("RCPT1000001") : QStringLiteral("RCVT2000001");
    // The header as its screen saves it: the discount typed in cust_disc as well.
    s.f.exec(QStringLiteral("UPDATE invoice SET discount = %1, cust_disc = %1 WHERE inv_no = '%2'")
                 .arg(storedDiscount)
                 .arg(doc));
    QCOMPARE(s.save(kind, s.line(kind, doc, "02", 2, 18, typeVat), typeVat).status, LineStore::Status::Saved);
    const LineStore::Outcome o = s.save(kind, s.line(kind, doc, "06", 1, 450, typeVat), typeVat);
    QCOMPARE(o.status, LineStore::Status::Saved);
    const DocumentHeader h = *HeaderStore::load(s.f.db(), kind, doc);
    // The difference is tested against a fixed margin because QCOMPARE on doubles is relative: a
    // computed value a hair away from an expected 0.0 would fail it.
    QVERIFY(qAbs(h.total - total) < 1e-9);
    QVERIFY(qAbs(h.discount - discount) < 1e-9);
    QVERIFY(qAbs(h.tax - tax) < 1e-9);
    QVERIFY(qAbs(h.sum_total - payable) < 1e-9);
    // The outcome returned to the caller must agree with the header as read back from the
    // database.
    QVERIFY(qAbs(o.totals->payable - payable) < 1e-9);
}

// TYPE_VAT changed between two lines: the stored totals keep the first line's VAT on top and take the
// second's out of its price, as the printed receipt does.
void TestLines::headerTotalsTakeEachLinesVatMode()
{
    Shop s;
    s.f.exec("INSERT INTO order1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('BUYM3000001', '06', 10, 2)");
    QCOMPARE(s.save(2, s.line(2, "RCVT2000001", "02", 2, 18, "0"), "0").status, LineStore::Status::Saved);
    // The second line has VAT included: 450 x 7 / 107 = 29.44, leaving 420.56. With the first
    // line's 36.00 + 2.52 the payable sum is 36.00 + 2.52 + 450.00 = 488.52.
    const LineStore::Outcome o = s.save(2, s.line(2, "RCVT2000001", "06", 1, 450, "1"), "1");
    QCOMPARE(o.status, LineStore::Status::Saved);
    const DocumentHeader h = *HeaderStore::load(s.f.db(), 2, "RCVT2000001");
    QVERIFY(qAbs(h.total - (36.0 + 450.0 - 29.44)) < 1e-9);
    QVERIFY(qAbs(h.tax - (2.52 + 29.44)) < 1e-9);
    QVERIFY(qAbs(h.sum_total - 488.52) < 1e-9);
    // Removing the second line while TYPE_VAT is still "1" leaves the first line with its VAT on top.
    QCOMPARE(LineStore::remove(s.f.db(), s.t.dialogs, 2, "1", 1, o.autoId).status, LineStore::Status::Saved);
    QVERIFY(qAbs(HeaderStore::load(s.f.db(), 2, "RCVT2000001")->sum_total - 38.52) < 1e-9);
}

// The stock rule has to be applied inside the save, against the database as it is then, since a
// figure read earlier may be out of date.
void TestLines::stockCheckedAgainAtSave()
{
    Shop s;
    s.f.exec("INSERT INTO order1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('BUYM3000001', '06', 5, 2)");
    // The panel showed 5 in stock; meanwhile another workstation sold 3.
    const DocumentLine mine = s.line(1, "RCPT1000001", "06", 5, 450);
    // A second connection to the same file plays the other workstation, with its own context so
    // that its messages do not mix with those checked below.
    Connection other(s.f.databaseFile());
    TestContext t2;
    LineStore::Save theirs;
    theirs.kind = 2;
    theirs.typeVat = "0";
    theirs.userLevel = 1;
    theirs.line = s.line(2, "RCVT2000001", "06", 3, 450);
    QCOMPARE(LineStore::save(other.db(), t2.dialogs, theirs).status, LineStore::Status::Saved);
    // Only 5 - 3 = 2 are left, so 5 are refused. The two checks after the message make sure
    // neither the line nor the header total was written.
    QCOMPARE(s.save(1, mine).status, LineStore::Status::StockShort);
    QCOMPARE(s.t.dialogs.shown, QStringList{info(saleStockShort())});
    QCOMPARE(Fixture::value(s.f.db(), "SELECT count(*) FROM invoice1 WHERE inv_no = 'RCPT1000001'").toInt(), 0);
    QCOMPARE(Fixture::value(s.f.db(), "SELECT sum_total FROM invoice WHERE inv_no = 'RCPT1000001'").toDouble(), 0.0);
    // The two left can be sold; editing that sale up to its own 2 plus nothing more passes, 3 does not.
    s.t.dialogs.clear();
    const LineStore::Outcome two = s.save(1, s.line(1, "RCPT1000001", "06", 2, 450));
    QCOMPARE(two.status, LineStore::Status::Saved);
    const DocumentLine stored = *Lines::byId(s.f.db(), 1, two.autoId);
    // Nothing is on hand now, but the line's own 2 count as available, so 0 + 2 = 2 covers the
    // edit. Only the price changes, to 400, and the refused edit to 3 that follows must leave that
    // price in place.
    QCOMPARE(s.save(1, s.line(1, "RCPT1000001", "06", 2, 400, "0", &stored)).status, LineStore::Status::Saved);
    QCOMPARE(s.save(1, s.line(1, "RCPT1000001", "06", 3, 450, "0", &stored)).status, LineStore::Status::StockShort);
    QCOMPARE(Lines::byId(s.f.db(), 1, two.autoId)->unit_price, 400.0);
    // The refusal is shown once the save's transaction has ended, not while it holds the write lock.
    LockProbe probe(s.f.databaseFile());
    // The probe stands in for the dialogs and also notes messages shown while the database is
    // locked. A box opened inside the transaction would block other workstations until someone
    // closed it.
    QCOMPARE(s.save(1, s.line(1, "RCPT1000001", "06", 1, 450), "0", &probe).status, LineStore::Status::StockShort);
    QCOMPARE(probe.shown, QStringList{info(saleStockShort())});
    QCOMPARE(probe.whileLocked, QStringList());
}

// With 10 bought and 8 sold, cutting the purchase to 3 would leave -5 and is refused, while 8
// leaves exactly 0 and is saved. The same `stored` copy serves both edits because the refused one
// changed nothing.
void TestLines::purchaseEditMayNotCutBelowSold()
{
    Shop s;
    const LineStore::Outcome bought = s.save(3, s.line(3, "BUYM3000001", "06", 10, 300));
    QCOMPARE(s.stock("06"), 10.0);
    QCOMPARE(s.save(1, s.line(1, "RCPT1000001", "06", 8, 450)).status, LineStore::Status::Saved);
    const DocumentLine stored = *Lines::byId(s.f.db(), 3, bought.autoId);
    QCOMPARE(s.save(3, s.line(3, "BUYM3000001", "06", 3, 300, "0", &stored)).status, LineStore::Status::StockShort);
    QCOMPARE(s.t.dialogs.shown, QStringList{info(purchaseStockShort())});
    QCOMPARE(s.save(3, s.line(3, "BUYM3000001", "06", 8, 300, "0", &stored)).status, LineStore::Status::Saved);
    QCOMPARE(s.stock("06"), 0.0);
}

void TestLines::purchaseLineMayNotTakeSoldGoodsAway_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("sold");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("moved to another code, goods sold") << "move" << 8.0 << false;
    QTest::newRow("moved to another code, nothing sold") << "move" << 0.0 << true;
    QTest::newRow("deleted, goods sold") << "delete" << 8.0 << false;
    QTest::newRow("deleted, nothing sold") << "delete" << 0.0 << true;
}

// Moving a purchase line to another code takes its whole quantity away from the old code, just as
// deleting it does. With 8 of 10 sold, either would leave code 03 at -8, even though the stock of
// the new code only grows.
void TestLines::purchaseLineMayNotTakeSoldGoodsAway()
{
    QFETCH(QString, action);
    QFETCH(double, sold);
    QFETCH(bool, allowed);
    Shop s;
    Fixture::product(s.f.db(), {"03", "กุญแจ", 100, 100, 100, 100, 100, 60, "1", 7, "", "ดอก"});
    const LineStore::Outcome bought = s.save(3, s.line(3, "BUYM3000001", "03", 10, 60));
    QCOMPARE(bought.status, LineStore::Status::Saved);
    // With nothing sold the sale is left out altogether, so that case has no sale line of zero.
    if (sold > 0)
        QCOMPARE(s.save(1, s.line(1, "RCPT1000001", "03", sold, 100)).status, LineStore::Status::Saved);
    s.t.dialogs.clear();
    const DocumentLine stored = *Lines::byId(s.f.db(), 3, bought.autoId);
    const LineStore::Outcome o = action == "move" ? s.save(3, s.line(3, "BUYM3000001", "06", 1, 300, "0", &stored))
                                                  : LineStore::remove(s.f.db(), s.t.dialogs, 3, "0", 1, bought.autoId);
    QCOMPARE(o.status, allowed ? LineStore::Status::Saved : LineStore::Status::StockShort);
    QCOMPARE(s.t.dialogs.shown, allowed ? QStringList() : QStringList{info(purchaseStockShort())});
    // A refusal keeps the purchase, so 10 - 8 = 2 remain. Once allowed, the 10 are gone from code
    // 03 and, for a move, the single unit of the new line appears under 06.
    QCOMPARE(s.stock("03"), allowed ? 0.0 : 10.0 - sold);
    QCOMPARE(s.stock("06"), allowed && action == "move" ? 1.0 : 0.0);
    const std::optional<DocumentLine> after = Lines::byId(s.f.db(), 3, bought.autoId);
    // The row disappears only after an allowed delete. A move keeps the same row and changes its
    // code.
    QCOMPARE(after.has_value(), !(allowed && action == "delete"));
    if (after)
        QCOMPARE(after->pro_no, allowed ? "06" : "03");
}

// Adding and changing are separate rights: on sales, level 4 may add a line but not alter or
// delete one. Level 0, logged out, may do nothing, so a lower number does not simply mean more
// rights.
void TestLines::rights_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("change");
    QTest::newRow("sales, level 3") << 1 << 3 << true << true;
    QTest::newRow("sales, level 4") << 1 << 4 << true << false;
    QTest::newRow("sales, level 5") << 2 << 5 << false << false;
    QTest::newRow("sales, logged out") << 1 << 0 << false << false;
    QTest::newRow("purchases, level 4") << 3 << 4 << true << true;
    QTest::newRow("purchases, logged out") << 4 << 0 << false << false;
}

void TestLines::rights()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(bool, add);
    QFETCH(bool, change);
    Shop s;
    const QString doc = kind <= 2 ? (kind == 1 ? "RCPT1000001" : "RCVT2000001") : "BUYM3000001";
    // Saved at level 1 so that there is a line to edit and delete whatever level the row tests.
    // Code 02 keeps the stock rule out of it, which leaves rights as the only cause of refusal.
    const LineStore::Outcome existing = s.save(kind, s.line(kind, doc, "02", 1, 18));
    QCOMPARE(existing.status, LineStore::Status::Saved);
    s.t.session.UserLevel = level;
    const QStringList refused{info(Rights::refusedMessage())};

    s.t.dialogs.clear();
    QCOMPARE(s.save(kind, s.line(kind, doc, "02", 1, 18)).status == LineStore::Status::Saved, add);
    QCOMPARE(s.t.dialogs.shown, add ? QStringList() : refused);

    s.t.dialogs.clear();
    const DocumentLine stored = *Lines::byId(s.f.db(), kind, existing.autoId);
    QCOMPARE(s.save(kind, s.line(kind, doc, "02", 5, 18, "0", &stored)).status == LineStore::Status::Saved, change);
    QCOMPARE(s.t.dialogs.shown, change ? QStringList() : refused);

    s.t.dialogs.clear();
    // Delete follows the same right as edit. It comes last because, when allowed, it removes the
    // line the earlier steps need.
    const LineStore::Outcome del = LineStore::remove(s.f.db(), s.t.dialogs, kind, "0", level, existing.autoId);
    QCOMPARE(del.status == LineStore::Status::Saved, change);
    QCOMPARE(s.t.dialogs.shown, change ? QStringList() : refused);
    QCOMPARE(Lines::byId(s.f.db(), kind, existing.autoId).has_value(), !change);
}

void TestLines::deletingOnlyLineZeroesTotals()
{
    Shop s;
    const LineStore::Outcome o = s.save(2, s.line(2, "RCVT2000001", "02", 10, 18));
    // 10 x 18 = 180 plus 7 % VAT is 192.60, which proves the totals were filled before the delete
    // clears them.
    QVERIFY(HeaderStore::load(s.f.db(), 2, "RCVT2000001")->sum_total > 190);
    const LineStore::Outcome d = LineStore::remove(s.f.db(), s.t.dialogs, 2, "1", 1, o.autoId);
    QCOMPARE(d.status, LineStore::Status::Saved);
    const DocumentHeader h = *HeaderStore::load(s.f.db(), 2, "RCVT2000001");
    QCOMPARE(h.total, 0.0);
    QCOMPARE(h.tax, 0.0);
    QCOMPARE(h.discount, 0.0);
    QCOMPARE(h.sum_total, 0.0);
    QCOMPARE(Fixture::value(s.f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
}

// A header discount larger than the lines' total is cut to that total so the payable sum stops at
// zero, and the user is told both amounts.
void TestLines::cappedDiscountIsNamed()
{
    Shop s;
    Fixture::document(s.f.db(), 1, "RCPT1000009", "12/3", 5000);
    LockProbe probe(s.f.databaseFile());
    const LineStore::Outcome o = s.save(1, s.line(1, "RCPT1000009", "02", 1, 4728.60), "0", &probe);
    QCOMPARE(o.status, LineStore::Status::Saved);
    QCOMPARE(o.totals->discount, 4728.60);
    QCOMPARE(o.totals->payable, 0.0);
    // Said once the save's transaction has ended.
    QCOMPARE(probe.shown, QStringList{info(discountCapped(5000, 4728.60))});
    // Spells the message out, because the comparison above takes its expected text from the
    // message function and would not notice a change in wording or number format.
    QCOMPARE(probe.shown.constFirst(), info("ส่วนลดรวม 5,000.00 บาท เกินยอดรวมของใบสำคัญ จึงลดได้เพียง 4,728.60 บาท"));
    QCOMPARE(probe.whileLocked, QStringList());
    // Within the total: nothing to say.
    probe.shown.clear();
    // The total is now 4728.60 + 500 = 5228.60, enough for the full 5000. That it returns to 5000
    // shows the earlier cap did not replace the discount entered in the header.
    const LineStore::Outcome second = s.save(1, s.line(1, "RCPT1000009", "02", 1, 500), "0", &probe);
    QCOMPARE(second.totals->discount, 5000.0);
    QCOMPARE(probe.shown, QStringList());
    // A delete that brings the total under the discount again says so too.
    QCOMPARE(LineStore::remove(s.f.db(), probe, 1, "0", 1, second.autoId).status, LineStore::Status::Saved);
    QCOMPARE(probe.shown, QStringList{info(discountCapped(5000, 4728.60))});
    QCOMPARE(probe.whileLocked, QStringList());
}

void TestLines::lineNeedsItsPartyStill_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("invNo");
    QTest::addColumn<QString>("removal");
    QTest::newRow("sale, house removed") << 1 << "RCPT1000001"
                                         << "DELETE FROM customer WHERE house_no = '12/3'";
    QTest::newRow("purchase, supplier removed") << 3 << "BUYM3000001"
                                                << "DELETE FROM supply WHERE cust_no = 'SP001'";
}

// The party is looked up again at each save: the house for a sale, the supplier for a purchase.
// Deleting does not need it, otherwise the lines of such a document could never be removed.
void TestLines::lineNeedsItsPartyStill()
{
    QFETCH(int, kind);
    QFETCH(QString, invNo);
    QFETCH(QString, removal);
    Shop s;
    const LineStore::Outcome first = s.save(kind, s.line(kind, invNo, "02", 2, 18));
    QCOMPARE(first.status, LineStore::Status::Saved);
    // Another workstation removes the party while the document is open: neither a new line nor an
    // edit is written; the line can still be deleted.
    s.f.exec(removal);
    QCOMPARE(s.save(kind, s.line(kind, invNo, "02", 1, 18)).status, LineStore::Status::NoParty);
    const DocumentLine stored = *Lines::byId(s.f.db(), kind, first.autoId);
    QCOMPARE(s.save(kind, s.line(kind, invNo, "02", 5, 18, "0", &stored)).status, LineStore::Status::NoParty);
    // One message for each of the two refused saves. The checks below then confirm that the first
    // line, its quantity of 2 and the total of 2 x 18 = 36 are unchanged.
    QCOMPARE(s.t.dialogs.shown, QStringList(2, info(noParty())));
    QCOMPARE(Fixture::value(s.f.db(), "SELECT count(*) FROM " + DocumentKinds::info(kind).lineTable).toInt(), 1);
    QCOMPARE(Lines::byId(s.f.db(), kind, first.autoId)->pro_qty, 2.0);
    QCOMPARE(HeaderStore::load(s.f.db(), kind, invNo)->total, 36.0);
    QCOMPARE(LineStore::remove(s.f.db(), s.t.dialogs, kind, "0", 1, first.autoId).status, LineStore::Status::Saved);
}

// Deleting a line and updating its header must succeed or fail together. If the line stayed
// deleted after the header was refused, the stored total of 180 would no longer match the
// document's lines.
void TestLines::failedDeleteShowsLockAndKeepsLine()
{
    Shop s;
    const LineStore::Outcome o = s.save(1, s.line(1, "RCPT1000001", "02", 10, 18));
    // The header update, the step after the line is gone, is refused.
    QVERIFY(failWrites(s.f.db(), "refuse", "UPDATE", "invoice", "refused"));
    const LineStore::Outcome d = LineStore::remove(s.f.db(), s.t.dialogs, 1, "0", 1, o.autoId);
    QCOMPARE(d.status, LineStore::Status::Failed);
    QCOMPARE(s.t.dialogs.shown, QStringList{info(lock())});
    QVERIFY(Lines::byId(s.f.db(), 1, o.autoId).has_value());
    QCOMPARE(HeaderStore::load(s.f.db(), 1, "RCPT1000001")->total, 180.0);
}

void TestLines::readOnlyDatabaseSaysSoInsteadOfTheLock()
{
    SKIP_ON_SERVER("a write-protected database file");
    Shop s;
    // The line must be saved before the file is protected, since it is the one the refused delete
    // has to leave in place.
    const LineStore::Outcome o = s.save(1, s.line(1, "RCPT1000001", "02", 10, 18));
    const WriteProtect guard(s.f.databaseFile());
    QVERIFY(guard.isValid());
    // Opened after the file is protected, so that this connection finds it read-only.
    Connection readOnly(s.f.databaseFile());
    QVERIFY(readOnly.isReadOnly());
    s.t.dialogs.clear();
    // Filled in by hand because Shop::save always writes through the Shop's own connection, and
    // this test needs the read-only one.
    LineStore::Save r;
    r.kind = 1;
    r.typeVat = "0";
    r.userLevel = 1;
    r.line = s.line(1, "RCPT1000001", "02", 3, 18);
    QCOMPARE(LineStore::save(readOnly.db(), s.t.dialogs, r).status, LineStore::Status::Failed);
    QCOMPARE(LineStore::remove(readOnly.db(), s.t.dialogs, 1, "0", 1, o.autoId).status, LineStore::Status::Failed);
    QCOMPARE(s.t.dialogs.shown,
             (QStringList{info(Connection::readOnlySaveMessage()), info(Connection::readOnlySaveMessage())}));
    QVERIFY(Lines::byId(s.f.db(), 1, o.autoId).has_value());
}

// The moc include after this is needed because a Q_OBJECT class declared in a .cpp file has its
// generated code compiled as part of that same file.
KORVANE_TEST_CLASS(TestLines)
#include "test_lines.moc"
