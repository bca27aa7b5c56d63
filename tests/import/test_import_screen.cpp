/*
 * Drives the import form as a clerk would: a CSV file is read, its headings are mapped, the rows
 * are checked, and the import is first declined and then accepted. The buttons are clicked for
 * real, and the results are read from the grids, the dialog texts and the customer table. The
 * order matters, because the import button is enabled by a check.
 */
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "import/TImport_Register.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

class TestImportScreen final : public QObject {
    Q_OBJECT
private slots:
    void mapsChecksListsAndImports();
};

void TestImportScreen::mapsChecksListsAndImports()
{
    // A mapping remembered by an earlier test would change the guessed columns.
    QSettings().remove(QStringLiteral("import"));
    TestDataFolder folder;
    TestContext t;
    folder.fillSession(t.session);
    // Level 1 may import. The level is lowered later while the same form is open, so it has to be
    // looked up at the click.
    t.session.UserLevel = 1;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("houses.csv"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("บ้านเลขที่,ชื่อเจ้าของ,พื้นที่ (ตร.ว.),ทะเบียนรถ\n1/1,สมชาย,50,กข 1\n1/2,สมศรี,40,ข@ 2\n").toUtf8());
    f.close();

    TImport_Register w(t.ctx);
    w.EditFile->setText(csv);
    w.readFile();
    QCOMPARE(w.mappedColumn(QStringLiteral("house_no")), 0);
    QCOMPARE(w.mappedColumn(QStringLiteral("cust_land")), 2);
    QCOMPARE(w.GridPreview->rowCount(), 2);
    QCOMPARE(w.GridPreview->item(1, 3)->text(), QStringLiteral("⚠ ข@ 2"));
    QVERIFY(!w.ButtonImport->isEnabled());
    QTest::mouseClick(w.ButtonCheck, Qt::LeftButton);
    QCOMPARE(w.GridRefused->rowCount(), 1);
    QCOMPARE(w.GridRefused->item(0, 0)->text(), QStringLiteral("3"));
    QCOMPARE(w.GridRefused->item(0, 1)->text(), QStringLiteral("D"));
    QVERIFY(w.GridRefused->item(0, 4)->text().contains(QStringLiteral("ทะเบียนรถ")));
    QVERIFY(w.ButtonImport->isEnabled() && w.ButtonExport->isEnabled());

    // Refused by the clerk: nothing written; accepted: the passed row is.
    t.dialogs.answerNo();
    QTest::mouseClick(w.ButtonImport, Qt::LeftButton);
    QCOMPARE(folder.scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 0);
    t.dialogs.answerYes();
    QTest::mouseClick(w.ButtonImport, Qt::LeftButton);
    QCOMPARE(folder.scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 1);
    QCOMPARE(t.dialogs.shown.constLast(), QStringLiteral("info: นำเข้าทะเบียนเรียบร้อยแล้ว..."));

    // A level that may not write the registers is refused at the moment of the import.
    t.session.UserLevel = 4;
    QTest::mouseClick(w.ButtonCheck, Qt::LeftButton);
    QTest::mouseClick(w.ButtonImport, Qt::LeftButton);
    QVERIFY(t.dialogs.shown.constLast().endsWith(QStringLiteral("ไม่ได้รับอนุญาตให้ดำเนินการ...")));
}

KORVANE_TEST_CLASS(TestImportScreen)
#include "test_import_screen.moc"
