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
#include <QTableView>
#include <QTest>

namespace {
// "A", "B", ..., "Z", "AA", ... for a column counted from 0.
QString columnName(int c)
{
    QString name;
    for (++c; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}
} // namespace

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
        // The header row in Thai: over each column the grid shows, the grid's own caption.
        const QAbstractItemModel* grid = s.DBGrid1->model();
        int shown = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString heading = x.at(columnName(c) + QStringLiteral("1")).value;
            QVERIFY(x.at(columnName(c) + QStringLiteral("1")).bold);
            QVERIFY2(heading.front().unicode() >= 0x0E00, qPrintable(heading)); // Thai, not a field name
            if (s.DBGrid1->isColumnHidden(c))
                continue;
            ++shown;
            QCOMPARE(heading, grid->headerData(c, Qt::Horizontal).toString());
        }
        QCOMPARE(shown, 17);
        QCOMPARE(x.at(QStringLiteral("A1")).value, QStringLiteral("บ้านเลขที่"));
        QCOMPARE(x.at(QStringLiteral("D1")).value, QStringLiteral("หน่วยละ"));
        QCOMPARE(x.at(QStringLiteral("E1")).value, QStringLiteral("ชำระแล้ว เดือน 1"));
        QCOMPARE(x.at(QStringLiteral("Q1")).value, QStringLiteral("เดือน 1"));
        QCOMPARE(x.at(QStringLiteral("AC1")).value, QStringLiteral("รวม"));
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
