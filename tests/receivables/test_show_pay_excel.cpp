#include "../documents/Fixture.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "XlsxRead.h"
#include "common/CsvExport.h"
#include "common/Rights.h"
#include "receivables/Tshow_pay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

// "Export to Excel" on the debtor view: the rows of the grid as csv/pay.xlsx beside the CSV, money in
// the grid's format, the house numbers as text; the CSV of the same rows is not touched.
class TestShowPayExcel final : public QObject {
    Q_OBJECT

    struct Estate {
        TestDataFolder f;
        TestContext t;
        Estate()
        {
            f.fillSession(t.session);
            t.session.UserLevel = 4;
            Fixture::feeRate(f.db(), 20);
            for (const QString& h : {QStringLiteral("0012"), QStringLiteral("ก7")}) {
                Fixture::house(f.db(), h, 50);
                Fixture::payRow(f.db(), h, QStringLiteral("2567"), 50, 20);
            }
            QSqlQuery q(f.db());
            QVERIFY(q.exec(QStringLiteral("UPDATE pay SET m1_price = 1000, m2_price = -1000.5")));
        }
    };

private slots:
    void exportsTheGridRows()
    {
        Estate e;
        Tshow_pay s(e.t.ctx);
        QVERIFY(!s.ButtonExcel->isEnabled());
        s.PayAll->setChecked(true);
        QTest::mouseClick(s.Button1, Qt::LeftButton);
        QVERIFY(s.ButtonExcel->isEnabled());
        QCOMPARE(s.ButtonExcel->text(), QStringLiteral("Export to Excel"));

        QTest::mouseClick(s.ButtonExcel, Qt::LeftButton);
        const QString path = e.f.path() + QStringLiteral("csv/pay.xlsx");
        QCOMPARE(e.t.dialogs.shown, QStringList{QStringLiteral("info: ") + csvSavedMessage(path)});
        QVERIFY(s.ProgressBar1->isHidden());
        QVERIFY(s.Button1->isEnabled() && s.Button3->isEnabled() && s.ButtonExcel->isEnabled());
        QVERIFY(!QFile::exists(e.f.path() + QStringLiteral("csv/pay.csv")));

        const XlsxSheet x = readXlsx(path);
        QVERIFY(x.ok);
        QCOMPARE(x.at(QStringLiteral("A1")).value, QStringLiteral("house_no"));
        QCOMPARE(x.at(QStringLiteral("D1")).value, QStringLiteral("per_unit"));
        QCOMPARE(x.at(QStringLiteral("AC1")).value, QStringLiteral("sum"));
        // House order: "0012" before "ก7", both texts.
        QCOMPARE(x.at(QStringLiteral("A2")).value, QStringLiteral("0012"));
        QVERIFY(!x.at(QStringLiteral("A2")).number);
        QCOMPARE(x.at(QStringLiteral("A3")).value, QStringLiteral("ก7"));
        QCOMPARE(x.at(QStringLiteral("B2")).value, QStringLiteral("2567"));
        // Land as a plain number, the money columns (per_unit on) in the grid's format.
        QVERIFY(x.at(QStringLiteral("C2")).number);
        QCOMPARE(x.at(QStringLiteral("C2")).format, QStringLiteral("General"));
        QCOMPARE(x.at(QStringLiteral("D2")).format, QStringLiteral("#,##0.00"));
        // m1_price is the 17th column (Q), m2_price R, sum AC.
        QCOMPARE(x.at(QStringLiteral("Q2")).value.toDouble(), 1000.0);
        QCOMPARE(x.at(QStringLiteral("R3")).value.toDouble(), -1000.5);
        QCOMPARE(x.at(QStringLiteral("R3")).format, QStringLiteral("#,##0.00"));
        QVERIFY(x.at(QStringLiteral("AC2")).number);
        QCOMPARE(x.at(QStringLiteral("AC2")).value.toDouble(), -11000.5); // the other months owe 1,000 each
        QVERIFY(!x.has(QStringLiteral("A4")));
    }

    void refusedWhenLoggedOut()
    {
        Estate e;
        Tshow_pay s(e.t.ctx);
        s.PayAll->setChecked(true);
        QTest::mouseClick(s.Button1, Qt::LeftButton);
        e.t.session.UserLevel = 0;
        QTest::mouseClick(s.ButtonExcel, Qt::LeftButton);
        QCOMPARE(e.t.dialogs.shown, QStringList{QStringLiteral("info: ") + Rights::refusedMessage()});
        QVERIFY(!QFile::exists(e.f.path() + QStringLiteral("csv/pay.xlsx")));
    }
};

KORVANE_TEST_CLASS(TestShowPayExcel)
#include "test_show_pay_excel.moc"
