/*
 * Opens the screen of document number counters on a test database and checks its layout, its
 * recalculation and its rights. Counter values and documents are written to the database before
 * the screen is shown, because it loads them on first activation. A click on Button1 then derives
 * the counters from the documents, and the tests compare both the fields and the que table with
 * what should result.
 */
#include "Fakes.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentsScreens.h"
#include "documents/Tcheck_head.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestCheckHead final : public QObject {
    Q_OBJECT
private slots:
    void layoutAndCounters();
    void rederiveFromDocuments();
    void rightsAtEachClick();
};

void TestCheckHead::layoutAndCounters()
{
    TestDataFolder f;
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 1;
    Fixture::counter(f.db(), "que_inv_n", "RCPT1000041");
    Fixture::counter(f.db(), "que_ord_v", "BUYV4000002");
    ScreenTable table;
    addDocumentsScreens(table);
    QVERIFY(table.value("mCheck_Head").singleInstance);
    // The widget is made through the screen table, so the registration is tested too. The
    // unique_ptr owns it; s is only a typed view of the same object.
    std::unique_ptr<QWidget> w(table.value("mCheck_Head").create(t.ctx));
    auto* s = qobject_cast<Tcheck_head*>(w.get());
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral(" กำหนดเลขใบสำคัญ"));
    QCOMPARE(s->Button1->text(), QStringLiteral("ปรับปัจจุบัน"));
    QCOMPARE(s->Button2->text(), QStringLiteral("เลิก"));
    // Two rows of four: flat kinds above, VAT kinds below; each label above its field.
    auto* grid = s->findChild<QGridLayout*>();
    QVERIFY(grid);
    const QStringList flat{"ใบนำเข้า เหมาจ่าย", "ใบจำหน่าย เหมาจ่าย", "ใบสั่งซื้อ เหมาจ่าย", "ใบเสนอราคา เหมาจ่าย"};
    const QStringList vat{"ใบนำเข้า มูลค่าเพิ่ม", "ใบจำหน่าย มูลค่าเพิ่ม", "ใบสั่งซื้อ มูลค่าเพิ่ม", "ใบเสนอราคา มูลค่าเพิ่ม"};
    const QStringList flatFields{"que_ord_n", "que_inv_n", "que_quo2_n", "que_quo_n"};
    const QStringList vatFields{"que_ord_v", "que_inv_v", "que_quo2_v", "que_quo_v"};
    // Grid rows 0 and 2 hold the labels, rows 1 and 3 the fields beneath them, so a field that
    // changes places with its neighbour is caught by its object name.
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(0, c)->widget())->text(), flat.at(c));
        QCOMPARE(grid->itemAtPosition(1, c)->widget()->objectName(), flatFields.at(c));
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(2, c)->widget())->text(), vat.at(c));
        QCOMPARE(grid->itemAtPosition(3, c)->widget()->objectName(), vatFields.at(c));
    }
    // The counters show on first activation.
    QCOMPARE(s->counterField(1)->text(), QString());
    s->show();
    // Showing a window takes effect through the event loop, so the fields may be read only after
    // this wait.
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QCOMPARE(s->counterField(1)->text(), QStringLiteral("RCPT1000041"));
    QCOMPARE(s->counterField(4)->text(), QStringLiteral("BUYV4000002"));
    QVERIFY(s->counterField(1)->isReadOnly());
    s->resize(620, 170);
    QVERIFY(s->grab().save("Tcheck_head.png"));
    s->resize(s->sizeHint()); // the size the main window gives it
    QVERIFY(s->grab().save("Tcheck_head_hint.png"));
    s->Button2->click();
    QVERIFY(!s->isVisible());
}

void TestCheckHead::rederiveFromDocuments()
{
    TestDataFolder f;
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 3;
    // The counter starts at 3 while documents 7 and 9 exist, so the expected 9 can come only from
    // the highest document.
    Fixture::document(f.db(), 1, "RCPT1000007", "1");
    Fixture::document(f.db(), 1, "RCPT1000009", "2");
    Fixture::document(f.db(), 2, "RCVT2000001", "3");
    Fixture::counter(f.db(), "que_inv_n", "RCPT1000003");
    Fixture::counter(f.db(), "que_quo_n", "TQUO7000005"); // no quotation exists
    Tcheck_head s(t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // The prefix is read at first activation; a later change does not count until the screen reopens.
    Fixture::prefixes(f.db(), "NEW1", "RCVT", "BUYM", "BUYV");
    QTest::mouseClick(s.Button1, Qt::LeftButton);
    QVERIFY(t.dialogs.shown.isEmpty());
    // No override cursor may be left on the application once the click has been handled.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(s.counterField(1)->text(), QStringLiteral("RCPT1000009"));
    QCOMPARE(s.counterField(2)->text(), QStringLiteral("RCVT2000001"));
    QCOMPARE(s.counterField(7)->text(), QString());
    // In SQL a NULL operand makes the whole concatenation NULL, so the match also shows that the
    // quotation counter was emptied to a blank text, not to NULL.
    QCOMPARE(
        Fixture::value(f.db(), "SELECT que_srv_n || que_srv_v || que_inv_n || '|' || que_quo_n FROM que").toString(),
        QStringLiteral("00RCPT1000009|"));
}

void TestCheckHead::rightsAtEachClick()
{
    TestDataFolder f;
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 1;
    Fixture::counter(f.db(), "que_inv_n", "RCPT1000003");
    Tcheck_head s(t.ctx);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // The level changes while the screen is open, so a check made only at opening would let these
    // clicks through.
    t.session.UserLevel = 4;
    s.Button1->click();
    t.session.UserLevel = 0;
    s.Button1->click();
    QCOMPARE(t.dialogs.shown, (QStringList{"info: " + Rights::refusedMessage(), "info: " + Rights::refusedMessage()}));
    // No document exists here, so a recalculation would not have kept this number; finding it
    // unchanged shows that both clicks were stopped before writing.
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000003"));
}

KORVANE_TEST_CLASS(TestCheckHead)
#include "test_screens.moc"
