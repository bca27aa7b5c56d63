/*
 * Drives the arrears screen and its settings dialog by clicking their buttons, then checks the
 * grid, messages, previews and database. A test first builds its own temporary office with fixed
 * houses, payments, user level and date, then a window on that office's context. Messages and
 * previews pile up in the fakes during a test, so the expected counts depend on the order of the
 * clicks. User levels run downwards: 1 saves settings, 2 reads them, 3 works the ladder and 4 is
 * refused.
 */
#include "../documents/Fixture.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "printing/Report.h"
#include "receivables/Tarrears.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// The clock stands at 15 March 2024, which is 2567 in the Buddhist calendar, so January to March
// are due. With land 50 and rate 20, a month costs 1000.
struct Office {
    TestDataFolder f;
    TestContext t;
    Office()
    {
        f.fillSession(t.session);
        t.session.UserLevel = 3;
        t.clock.set(QDate(2024, 3, 15));
        Fixture::house(f.db(), "12", 50);
        Fixture::house(f.db(), "14", 50);
        Fixture::payRow(f.db(), "12", "2567", 50, 20); // owes January to March 2567
        Fixture::payRow(f.db(), "14", "2567", 50, 20);
        QSqlQuery q(f.db());
        // A month owed is stored as a negative amount and a paid one as a positive amount, so
        // these three values bring house 14 up to date.
        QVERIFY(q.exec("UPDATE pay SET m1_price = 1000, m2_price = 1000, m3_price = 1000 WHERE house_no = '14'"));
    }
};

// A cell without an item yields an empty string instead of being skipped, so a position in the
// result is also the row number in the grid.
QStringList column(const QTableWidget* g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

} // namespace

class TestArrearsScreen final : public QObject {
    Q_OBJECT
private slots:
    void ladderExportAndCertificates();
    void remindersForTheChosenHouses();
    void levelFourIsRefused();
    void settingsRefusedAboveTheCap();
};

void TestArrearsScreen::ladderExportAndCertificates()
{
    Office o;
    Tarrears s(o.t.ctx);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    QVERIFY(s.ladder());
    // Only index 2 of the six rows carries a house number; house 14 is paid up and left out. The
    // 3,000.00 expected in the last row is house 12's three months at 1000.
    QCOMPARE(column(s.Grid, 1), QStringList({{}, {}, "12", {}, {}, {}}));
    QCOMPARE(column(s.Grid, 7).at(2), QString()); // no letter sent yet
    // Every column is headed by what it holds.
    for (int c = 0; c < s.Grid->columnCount(); ++c)
        QVERIFY2(s.Grid->horizontalHeaderItem(c) && !s.Grid->horizontalHeaderItem(c)->text().isEmpty(),
                 qPrintable(QString::number(c)));
    QCOMPARE(s.Grid->horizontalHeaderItem(7)->text(), QStringLiteral("หนังสือเตือนล่าสุด"));
    QCOMPARE(s.Grid->horizontalHeaderItem(8)->text(), QStringLiteral("ระงับบริการได้"));
    QCOMPARE(column(s.Grid, 0).at(2), QStringLiteral("ค้าง 3 - 5 เดือน"));
    QCOMPARE(column(s.Grid, 5).last(), QStringLiteral("3,000.00"));
    QVERIFY(s.ButtonCsv->isEnabled());

    QTest::mouseClick(s.ButtonCsv, Qt::LeftButton);
    QVERIFY(QFile::exists(o.f.path() + QStringLiteral("csv/arrears.csv")));
    QTest::mouseClick(s.ButtonReport, Qt::LeftButton);
    QCOMPARE(o.t.desktop.previews.size(), 1);

    // Choosing the row names its house; it owes, so no certificate.
    s.Grid->selectRow(2);
    QCOMPARE(s.HouseBox->currentText(), QStringLiteral("12"));
    // Earlier messages are dropped because the next comparison is against the whole list.
    o.t.dialogs.shown.clear();
    QTest::mouseClick(s.ButtonCert, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.texts(),
             QStringList{QStringLiteral(
                 "ออกหนังสือรับรองการปลอดหนี้ไม่ได้ : บ้านเลขที่ 12 ยังค้างชำระ 3 เดือน : 01/2567, 02/2567, 03/2567")});
    QCOMPARE(o.t.desktop.previews.size(), 1);

    // House 14 has paid to date: issued, then printed again as a copy.
    s.HouseBox->setEditText(QStringLiteral("14"));
    QTest::mouseClick(s.ButtonCert, Qt::LeftButton);
    QCOMPARE(o.t.desktop.previews.size(), 2);
    // The number holds the Buddhist year and a four-digit sequence. Printing the copy adds a third
    // preview but no second row here.
    QCOMPARE(o.f.scalar("SELECT cert_no FROM no_debt_cert WHERE house_no = '14'").toString(),
             QStringLiteral("ND2567/0001"));
    QTest::mouseClick(s.ButtonCopy, Qt::LeftButton);
    QCOMPARE(o.t.desktop.previews.size(), 3);
    QCOMPARE(o.f.scalar("SELECT count(*) FROM no_debt_cert").toInt(), 1);
}

void TestArrearsScreen::remindersForTheChosenHouses()
{
    Office o;
    Fixture::house(o.f.db(), "16", 50);
    Fixture::payRow(o.f.db(), "16", "2567", 50, 20);
    Tarrears s(o.t.ctx);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    // Nothing chosen: told so, nothing written.
    s.Grid->clearSelection();
    QTest::mouseClick(s.ButtonRemind, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.texts(), QStringList{QStringLiteral("กรุณาเลือกบ้านที่จะส่งหนังสือแจ้งเตือนในตาราง ...")});
    QCOMPARE(o.f.scalar("SELECT count(*) FROM arrears_reminder").toInt(), 0);

    // Both houses chosen: one batch of two letters, each recorded, and the ladder shows them.
    o.t.dialogs.shown.clear();
    // Rows are found by house number because their positions depend on which houses are in the
    // ladder; indexOf gives -1 for a missing house.
    const int r12 = int(column(s.Grid, 1).indexOf("12"));
    const int r16 = int(column(s.Grid, 1).indexOf("16"));
    // Select adds to the current selection, so the second call keeps house 12 chosen and both
    // houses go into one batch.
    s.Grid->selectionModel()->select(s.Grid->model()->index(r12, 1),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s.Grid->selectionModel()->select(s.Grid->model()->index(r16, 1),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(s.ButtonRemind, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.texts(), QStringList());
    QCOMPARE(o.t.desktop.previews.size(), 1);
    QCOMPARE(o.t.desktop.previews.front()->pageCount(), 2);
    QCOMPARE(o.f.scalar("SELECT count(*) FROM arrears_reminder WHERE level = 1").toInt(), 2);
    // The row is looked up afresh, as sending updates the ladder. The date is the fixture's clock:
    // 2024 + 543 = 2567.
    QCOMPARE(column(s.Grid, 7).at(int(column(s.Grid, 1).indexOf("12"))), QStringLiteral("ครั้งที่ 1 15/03/2567"));

    // Sent again "ตามลำดับ": the second letter.
    s.Grid->selectRow(int(column(s.Grid, 1).indexOf("16")));
    QTest::mouseClick(s.ButtonRemind, Qt::LeftButton);
    QCOMPARE(o.f.scalar("SELECT max(level) FROM arrears_reminder WHERE house_no = '16'").toInt(), 2);
    QCOMPARE(column(s.Grid, 7).at(int(column(s.Grid, 1).indexOf("16"))), QStringLiteral("ครั้งที่ 2 15/03/2567"));
}

void TestArrearsScreen::levelFourIsRefused()
{
    Office o;
    o.t.session.UserLevel = 4;
    Tarrears s(o.t.ctx);
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    QVERIFY(!s.ladder());
    // House 14 owes nothing, so debt cannot be the reason for this refusal. The ladder click and
    // the certificate click give one message each.
    s.HouseBox->setEditText(QStringLiteral("14"));
    QTest::mouseClick(s.ButtonCert, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.texts(), QStringList({Rights::refusedMessage(), Rights::refusedMessage()}));
    QCOMPARE(o.f.scalar("SELECT count(*) FROM no_debt_cert").toInt(), 0);
}

void TestArrearsScreen::settingsRefusedAboveTheCap()
{
    Office o;
    o.t.session.UserLevel = 1;
    TArrearsSettings d(o.t.ctx);
    d.KindCondo->setChecked(true);
    d.Rate->setValue(15);
    d.RateAfter->setValue(20);
    QTest::mouseClick(d.ButtonSave, Qt::LeftButton);
    QCOMPARE(o.t.dialogs.texts(), QStringList{QStringLiteral("อาคารชุด : อัตราค่าปรับชำระล่าช้าต้องไม่เกินร้อยละ 12 ต่อปี ...")});
    QVERIFY(!QFile::exists(Arrears::settingsFile(o.t.session.AppPath)));
    // Exactly 12 is accepted, so the cap is inclusive. RateAfter stays at 20 for both attempts; of
    // the two rates only this one changes between refusal and success.
    d.Rate->setValue(12);
    d.ReminderText[2]->setPlainText(QStringLiteral("แจ้งครั้งสุดท้าย"));
    QTest::mouseClick(d.ButtonSave, Qt::LeftButton);
    const Arrears::Settings s = Arrears::load(o.t.session.AppPath);
    QCOMPARE(s.rate, 12.0);
    QCOMPARE(s.kind, Arrears::EstateKind::Condominium);
    QCOMPARE(s.reminderText[2], QStringLiteral("แจ้งครั้งสุดท้าย"));

    // Level 2 may read the settings but not save them.
    o.t.session.UserLevel = 2;
    // Built after the level changes, so the new dialog sets its button for level 2 while still
    // showing the stored 12.
    TArrearsSettings d2(o.t.ctx);
    QVERIFY(!d2.ButtonSave->isEnabled());
    QCOMPARE(d2.Rate->value(), 12.0);
}

KORVANE_TEST_CLASS(TestArrearsScreen)
#include "test_arrears_screen.moc"
