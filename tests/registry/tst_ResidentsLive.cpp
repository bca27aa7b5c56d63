#include "RegistryTestSupport.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/LiveUpdates.h"
#include "data/Transaction.h"
#include "documents/CommonFee.h"
#include "registry/TRef_Cust_Sql.h"

#include <QTableView>

#include <memory>

namespace {

// House 10/1 with two vehicles covered to the end of March 2024.
struct Estate : RegistryFixture {
    Estate()
    {
        folder.exec("INSERT INTO customer (cust_no, house_no, cust_name, cust_cre, cust_disc, cust_land) "
                    "VALUES ('C1', '10/1', 'สมชาย ใจดี', 'สด', 0, 60)");
        folder.exec("INSERT INTO vehicle (card_no, car_no, car_type, house_no, status, date_end) VALUES "
                    "('000007', 'กข 1234', '1', '10/1', '1', '2024-03-31'), "
                    "('000008', 'กข 5678', '1', '10/1', '1', '2024-03-31')");
        // A fee paid, so that another vehicle may be added.
        folder.exec("INSERT INTO invoice (inv_no, house_no, inv_date) VALUES ('RCPT100001', '10/1', '05/03/2567')");
        folder.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_qty, stk_post, date_end) "
                    "VALUES ('RCPT100001', '01', 60, 1.00, '31/03/2567')");
    }
};

struct Screen {
    std::unique_ptr<TRef_Cust_Sql> w;
    explicit Screen(AppContext& ctx) : w(std::make_unique<TRef_Cust_Sql>(ctx)) {}
    QTableView* grid() { return child<QTableView>(w.get(), "vehicleGrid"); }
    QStringList covers()
    {
        QStringList out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, 7).data().toString();
        return out;
    }
};

// A fee posted at the office moves the cover of the house's vehicles.
bool coverFromOffice(const QString& databaseFile, const QDate& end)
{
    Connection c(databaseFile);
    Transaction tx(c.db());
    QString error;
    return tx.isActive() && CommonFee::coverVehicles(c.db(), QStringLiteral("10/1"), end, &error) && tx.commit();
}

} // namespace

// The residents screen's fee cover follows the payments posted at other workstations on the server.
class TestResidentsLive final : public QObject {
    Q_OBJECT
private slots:
    void coverFollowsPostedFee();
    void fileCoverWaitsForTheNextLook();
};

void TestResidentsLive::coverFollowsPostedFee()
{
    if (!testOnServer())
        QSKIP("the file has no notifications");
    Estate e;
    Screen s(e.ctx());
    QVERIFY(showActive(s.w.get()));
    QVERIFY(s.w->findChild<LiveUpdates*>()->isListening());
    s.w->pattern().showKey("10/1");
    QCOMPARE(s.covers(), QStringList({"31/03/2567", "31/03/2567"}));
    s.grid()->selectRow(1);

    QVERIFY(coverFromOffice(e.folder.databaseFile(), QDate(2024, 4, 30)));
    QTRY_COMPARE(s.covers(), QStringList({"30/04/2567", "30/04/2567"}));
    // The vehicle the user was on stays selected.
    QCOMPARE(s.grid()->currentIndex().row(), 1);

    // While a vehicle is typed its list stays as it is.
    QTest::mouseClick(button(s.w.get(), "vehicleAdd"), Qt::LeftButton);
    QCOMPARE(s.w->vehicleMode(), TRef_Cust_Sql::VehicleMode::Add);
    QVERIFY(coverFromOffice(e.folder.databaseFile(), QDate(2024, 5, 31)));
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(s.covers(), QStringList({"30/04/2567", "30/04/2567"}));
    QCOMPARE(e.shown(), QStringList());
}

void TestResidentsLive::fileCoverWaitsForTheNextLook()
{
    if (testOnServer())
        QSKIP("on the file only: the server refreshes by itself");
    Estate e;
    Screen s(e.ctx());
    QVERIFY(showActive(s.w.get()));
    QVERIFY(!s.w->findChild<LiveUpdates*>()->isListening());
    s.w->pattern().showKey("10/1");
    QVERIFY(coverFromOffice(e.folder.databaseFile(), QDate(2024, 4, 30)));
    QTest::qWait(3 * LiveUpdates::burstWait);
    QCOMPARE(s.covers(), QStringList({"31/03/2567", "31/03/2567"}));
    // Showing the house again reads the cover as it is now.
    s.w->pattern().showKey("10/1");
    QCOMPARE(s.covers(), QStringList({"30/04/2567", "30/04/2567"}));
}

KORVANE_TEST_CLASS(TestResidentsLive)
#include "tst_ResidentsLive.moc"
