/*
 * Pins down which user levels may do what. The table spells out levels 0 to 5 for each action, and
 * the last test checks that a refusal is told to the user while a permission stays silent.
 */
#include "TestMain.h"
#include "common/Rights.h"
#include "common/Seams.h"

#include <QTest>

using Rights::Action;

// Lets an action be a column of the test table, where values are stored by their metatype.
Q_DECLARE_METATYPE(Rights::Action)

class TestRights final : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void checkShowsTheRefusal();
};

void TestRights::table_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("levels"); // levels 0..5: '1' allowed
    // The position is the level: "011100" allows levels 1, 2 and 3 and refuses 0, 4 and 5.
    QTest::newRow("registry") << Action::RegistryWrite << QStringLiteral("011100");
    QTest::newRow("settings") << Action::SettingsEdit << QStringLiteral("011100");
    QTest::newRow("accounts") << Action::AccountKeep << QStringLiteral("010000");
    QTest::newRow("data folder") << Action::DataFolderChoose << QStringLiteral("010000");
    QTest::newRow("counters") << Action::CounterRederive << QStringLiteral("011100");
    QTest::newRow("document add") << Action::DocumentAdd << QStringLiteral("011110");
    QTest::newRow("document change") << Action::DocumentChange << QStringLiteral("011100");
    QTest::newRow("purchase change") << Action::PurchaseChange << QStringLiteral("011110");
    QTest::newRow("debtor write") << Action::DebtorTableWrite << QStringLiteral("010000");
    QTest::newRow("debtor view") << Action::DebtorView << QStringLiteral("011110");
    // Level 5 may do this while level 4 may not, so a higher number is not simply more or fewer
    // rights, and a comparison such as level <= 3 cannot replace the table.
    QTest::newRow("gate pass") << Action::GatePass << QStringLiteral("011101");
    QTest::newRow("gate log edit") << Action::GateLogEdit << QStringLiteral("011110");
    QTest::newRow("gate report") << Action::GateReport << QStringLiteral("011111");
    QTest::newRow("reports") << Action::Reports << QStringLiteral("011000");
    QTest::newRow("payment QR") << Action::PaymentQrEdit << QStringLiteral("010000");
}

void TestRights::table()
{
    QFETCH(Action, action);
    QFETCH(QString, levels);
    for (int level = 0; level <= 5; ++level)
        QCOMPARE(Rights::allows(action, level), levels.at(level) == u'1');
    // Levels outside 0 to 5 get no rights, whatever the action.
    QVERIFY(!Rights::allows(action, -1));
    QVERIFY(!Rights::allows(action, 6));
}

namespace {
// Collects the messages and answers questions with no and nothing, so a check cannot pass because
// somebody confirmed it.
class RecordingDialogs final : public Dialogs {
public:
    QStringList shown;
    void info(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool confirm(const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};
} // namespace

void TestRights::checkShowsTheRefusal()
{
    RecordingDialogs d;
    // The gate pass suits both halves of the test, as its row allows 5 and refuses 4.
    QVERIFY(Rights::check(Action::GatePass, 5, d));
    QVERIFY(d.shown.isEmpty());
    QVERIFY(!Rights::check(Action::GatePass, 4, d));
    QCOMPARE(d.shown, QStringList{QStringLiteral("ไม่ได้รับอนุญาตให้ดำเนินการ...")});
}

KORVANE_TEST_CLASS(TestRights)
#include "test_rights.moc"
