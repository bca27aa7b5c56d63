/*
 * Opens the debtor screen on test data, changes the same database through a second connection, and
 * checks whether the loaded grid follows. On the server the screen's LiveUpdates listener is
 * expected to reload the grid; on the file it does not listen, and the new amounts appear only
 * after another click on Button1. In each test the grid must be filled through PayAll and Button1
 * before the outside write, or there would be no old state to compare with. The helpers read the
 * grid by house and year and do the writing, and the screen's own dialogs are recorded separately.
 */
#include "../documents/Fixture.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/LiveUpdates.h"
#include "data/PagedQueryModel.h"
#include "data/Transaction.h"
#include "documents/CommonFee.h"
#include "documents/LineStore.h"
#include "receivables/DebtorTable.h"
#include "receivables/Tshow_pay.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

// Houses 12 and 13 owe every month of 2567 (land 50 at 20 a unit); house 14 has no row yet.
struct Office {
    // Declared before the context so that it outlives it: members are destroyed in reverse order.
    TestDataFolder f;
    TestContext t;
    Office()
    {
        f.fillSession(t.session);
        t.session.UserLevel = 4;
        Fixture::feeRate(f.db(), 20);
        for (const char* h : {"12", "13", "14"})
            Fixture::house(f.db(), QString::fromLatin1(h), 50);
        // An owed month is held as a negative amount: 50 x 20 gives -1000 for each month, and a
        // paid one becomes +1000.
        Fixture::payRow(f.db(), "12", "2567", 50, 20);
        Fixture::payRow(f.db(), "13", "2567", 50, 20);
    }
};

// Rows as "house/year" in grid order, so comparing the list checks the sorting as well as which
// rows are there.
QStringList keys(const Tshow_pay& s)
{
    QStringList out;
    for (int r = 0; r < s.gridModel()->rowCount(); ++r)
        out << s.gridModel()->value(r, "house_no").toString() + '/' + s.gridModel()->value(r, "period").toString();
    return out;
}

// Gives -1 when the key is not in the grid. Looked up anew at each use, because a reload can move
// a row.
int rowOf(const Tshow_pay& s, const QString& key)
{
    return static_cast<int>(keys(s).indexOf(key));
}

// A missing row gives 0, which is neither of the amounts the tests expect (-1000 owed, 1000 paid),
// so a lost row fails the comparison.
double april(const Tshow_pay& s, const QString& key)
{
    const int row = rowOf(s, key);
    return row < 0 ? 0 : s.gridModel()->value(row, "m4_price").toDouble();
}

enum class Writer { FeePosted, RowEdited, RowGenerated };

// What another office writes, on its own connection, through the stores' own functions.
bool write(const QString& databaseFile, Writer writer)
{
    // Declared ahead of the transactions below, so it is still open when they are destroyed.
    Connection c(databaseFile);
    if (!c.isOpen())
        return false;
    QString error;
    switch (writer) {
    // The && chain reaches commit only when exactly one row was posted and the cover step
    // succeeded; otherwise false is returned with nothing committed. Month {4, 2567} and the date
    // 30 April 2024 agree, since 2567 - 543 = 2024.
    case Writer::FeePosted: {
        Transaction tx(c.db());
        int rows = 0;
        return tx.isActive() && CommonFee::postMonth(c.db(), "13", {4, 2567}, 1000, true, &rows, &error) && rows == 1 &&
               CommonFee::coverVehicles(c.db(), "13", QDate(2024, 4, 30), &error) && tx.commit();
    }
    case Writer::RowEdited: {
        std::array<double, 12> months{};
        // updateMonths takes all twelve amounts, so the other eleven are given their owed value
        // again. Index 3 is April, as the array starts at 0.
        months.fill(-1000);
        months[3] = 1000;
        Transaction tx(c.db());
        return tx.isActive() && DebtorTable::updateMonths(c.db(), "13", "2567", months, &error) && tx.commit();
    }
    case Writer::RowGenerated:
        return DebtorTable::generateHouse(c.db(), "14", "2567").status == DebtorTable::Status::Done;
    }
    return false;
}

// April of house 13 paid by a line of its receipt, saved as the fee screen saves it with the cover check on
// (the cover then waits for the office's answer and is not moved here): the posting is all it writes.
// The line's auto, 0 when it was not saved.
qint64 payApril(QSqlDatabase& db)
{
    // A recorder of its own: what this save says does not end up among the dialogs of the screen
    // under test, which must stay empty.
    FakeDialogs dialogs;
    CommonFee::Confirm r;
    r.kind = 1;
    r.typeVat = "0";
    r.checkPublic = "1";
    r.userLevel = 1;
    // Must be the number of the document the test created, and the one the query below looks for.
    r.invNo = "RCPT1000013";
    r.houseNo = "13";
    r.year = "2567";
    r.months = {4};
    r.product = *Product::byCode(db, "01");
    const CommonFee::LineDefaults d = CommonFee::lineDefaults(db, "13");
    r.entry.pro_no = "01";
    r.entry.pro_name = r.product.pro_name;
    r.entry.quantity = d.quantity;
    r.entry.unitPrice = d.unitPrice;
    r.entry.unit = r.product.pro_unit;
    r.today = QDate(2024, 4, 2);
    // One month is asked for, so anything but one saved line counts as a failure.
    if (CommonFee::confirm(db, dialogs, r).saved != 1)
        return 0;
    QSqlQuery q(db);
    return q.exec("SELECT auto FROM invoice1 WHERE inv_no = 'RCPT1000013'") && q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

// Lets the enum travel through addColumn and QFETCH. It has to stand outside the unnamed namespace
// and before the first use.
Q_DECLARE_METATYPE(Writer)

// The debtor view follows the payments and debtor rows written at other offices on the server.
class TestDebtorLive final : public QObject {
    Q_OBJECT
private slots:
    void otherOfficesWritesShown_data();
    void otherOfficesWritesShown();
    void feeLinesOfOtherOfficesShown_data();
    void feeLinesOfOtherOfficesShown();
    void fileViewWaitsForProcessing();
};

void TestDebtorLive::otherOfficesWritesShown_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<double>("april");
    QTest::newRow("fee posted") << Writer::FeePosted << QStringList{"12/2567", "13/2567"} << 1000.0;
    QTest::newRow("debtor row edited") << Writer::RowEdited << QStringList{"12/2567", "13/2567"} << 1000.0;
    // This write adds house 14 only, so April of house 13 stays owed and the change shows in the
    // list of rows.
    QTest::newRow("row generated") << Writer::RowGenerated << QStringList{"12/2567", "13/2567", "14/2567"} << -1000.0;
}

void TestDebtorLive::otherOfficesWritesShown()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    QFETCH(Writer, writer);
    QFETCH(QStringList, after);
    QFETCH(double, april);
    Office o;
    Tshow_pay s(o.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Checked first, so that a listener that never started is reported here and not as a timeout
    // further down.
    QVERIFY(s.findChild<LiveUpdates*>()->isListening());
    s.PayAll->setChecked(true);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    QCOMPARE(keys(s), QStringList({"12/2567", "13/2567"}));
    // The user is on house 13, its owed months in the panel.
    const QModelIndex at = s.gridModel()->index(rowOf(s, "13/2567"), 2);
    QTest::mouseClick(s.DBGrid1->viewport(), Qt::LeftButton, {}, s.DBGrid1->visualRect(at).center());
    QVERIFY(s.Panel2->isVisible());
    QVERIFY(s.Memo1->toPlainText().contains(QStringLiteral("เมย.")));

    // Attached after the first load, so it counts only reloads that follow the outside write.
    QSignalSpy resets(s.gridModel(), &QAbstractItemModel::modelReset);
    QVERIFY(write(o.f.databaseFile(), writer));
    // The notification arrives through the event loop some time after the commit, so the
    // comparison is repeated until it holds or times out.
    QTRY_COMPARE(keys(s), after);
    // The fetched column april hides the helper of the same name, hence the leading "::".
    QTRY_COMPARE(::april(s, "13/2567"), april);
    // Leaves time for a second reload to turn up. A commit that touches several tables must still
    // cost the view one reset.
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(resets.count(), 1);
    // Still on house 13, in the same column; the panel shows the row as it is now.
    QCOMPARE(s.DBGrid1->currentIndex().row(), rowOf(s, "13/2567"));
    QCOMPARE(s.DBGrid1->currentIndex().column(), 2);
    QCOMPARE(s.panelHouse(), QStringLiteral("13"));
    // The panel names April only while it is owed: at 1000 the name must be gone, at -1000 it must
    // remain.
    QCOMPARE(s.Memo1->toPlainText().contains(QStringLiteral("เมย.")), april < 0);
    QCOMPARE(o.t.dialogs.shown, QStringList());
}

void TestDebtorLive::feeLinesOfOtherOfficesShown_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("fee line saved") << false;
    QTest::newRow("fee line deleted") << true;
}

void TestDebtorLive::feeLinesOfOtherOfficesShown()
{
    // Only the month posting itself tells the open view: no vehicle cover moves in these writes.
    if (!testOnServer())
        QSKIP("the file has no notifications");
    QFETCH(bool, deleted);
    Office o;
    Fixture::document(o.f.db(), 1, "RCPT1000013", "13");
    // For the deletion the payment is made before the screen opens, so the first load already
    // shows April as 1000.
    const qint64 line = deleted ? payApril(o.f.db()) : 0;
    QVERIFY(!deleted || line != 0);
    Tshow_pay s(o.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QVERIFY(s.findChild<LiveUpdates*>()->isListening());
    s.PayAll->setChecked(true);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    QCOMPARE(april(s, "13/2567"), deleted ? 1000.0 : -1000.0);

    Connection other(o.f.databaseFile());
    QVERIFY(other.isOpen());
    if (deleted) {
        FakeDialogs dialogs;
        QCOMPARE(LineStore::remove(other.db(), dialogs, 1, "0", 1, line).status, LineStore::Status::Saved);
    } else {
        QVERIFY(payApril(other.db()) != 0);
    }
    // Saving the line takes April from -1000 to 1000; deleting it must undo the posting and bring
    // back -1000.
    QTRY_COMPARE(april(s, "13/2567"), deleted ? -1000.0 : 1000.0);
    QCOMPARE(o.t.dialogs.shown, QStringList());
}

void TestDebtorLive::fileViewWaitsForProcessing()
{
    if (testOnServer())
        QSKIP("on the file only: the server refreshes by itself");
    Office o;
    Tshow_pay s(o.t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QVERIFY(!s.findChild<LiveUpdates*>()->isListening());
    s.PayAll->setChecked(true);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    QSignalSpy resets(s.gridModel(), &QAbstractItemModel::modelReset);
    QVERIFY(write(o.f.databaseFile(), Writer::FeePosted));
    // As long a wait as in the server test, so a late reload would be caught by the count below.
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(resets.count(), 0);
    // The database already holds 1000 here; the grid still shows what it read before the write.
    QCOMPARE(april(s, "13/2567"), -1000.0);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    QCOMPARE(april(s, "13/2567"), 1000.0);
}

KORVANE_TEST_CLASS(TestDebtorLive)
#include "test_debtor_live.moc"
