/*
 * Drives TBankImport by mouse clicks, from choosing a CSV statement to printing its receipts,
 * against a temporary data folder with fake dialogs and previews. The single test is one chain:
 * each stage leaves the database, the screen and the receipt counter as the next one expects, so
 * the stages cannot be reordered. House 12 pays with a note reference and gets its receipt on
 * posting, while house 15 pays without one and gets its receipt from the review list.
 */
#include "../documents/Fixture.h"
#include "Fakes.h"
#include "StatementMaker.h"
#include "TestData.h"
#include "TestMain.h"
#include "payments/BankStatement.h"
#include "payments/TBankImport.h"
#include "printing/Report.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The import screen driven as the clerk does: a statement chosen, checked, posted, the review list
// assigned from its suggestion.
class TestBankImportScreen final : public QObject {
    Q_OBJECT
private slots:
    void checksPostsAndAssignsAStatement();
};

void TestBankImportScreen::checksPostsAndAssignsAStatement()
{
    TestDataFolder folder;
    QVERIFY(folder.isValid());
    TestContext t;
    folder.fillSession(t.session);
    t.session.UserLevel = 2;
    Fixture::feeRate(folder.db(), 20);
    // Each house is charged 50 x 20 = 1,000.00 a month, so the 3,000.00 row for house 12 covers
    // January to March.
    for (const QString& h : {QStringLiteral("12"), QStringLiteral("15")}) {
        Fixture::house(folder.db(), h, 50);
        Fixture::payRow(folder.db(), h, QStringLiteral("2567"), 50, 20);
    }
    // With January and February paid, house 15 owes 1,000.00 up to March while house 12 owes
    // 3,000.00, so the transfer without a reference fits one house.
    folder.exec(QStringLiteral("UPDATE pay SET m1_pay = 1, m1_price = 1000, m2_pay = 1, m2_price = 1000 "
                               "WHERE house_no = '15'"));
    // The counter holds the last number used: posting takes RCPT1000001 and the later assignment
    // RCPT1000002.
    Fixture::counter(folder.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement.csv"));
    StatementMaker::Row debit{QStringLiteral("05/03/2567"), QStringLiteral("11:00"), QString(), QStringLiteral("ATM")};
    debit.withdrawal = QStringLiteral("500.00");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(StatementMaker::bytes({{QStringLiteral("05/03/2567"), QStringLiteral("10:15"),
                                       QStringLiteral("3,000.00"), QStringLiteral("REF1 12 REF2 IV25670312")},
                                      debit,
                                      {QStringLiteral("05/03/2567"), QStringLiteral("12:00"),
                                       QStringLiteral("1,000.00"), QStringLiteral("รับโอนพร้อมเพย์")}},
                                     true, true));
    // Closing flushes the buffered rows to disk before the screen opens the same path.
    file.close();

    TBankImport w(t.ctx);
    w.ComboLayout->setCurrentIndex(w.ComboLayout->count() - 1);
    QCOMPARE(w.ComboLayout->currentText(), QStringLiteral("ใบแจ้งยอดบัญชี (CSV)"));
    QVERIFY(w.ComboAccount->isEnabled());
    w.ComboAccount->setCurrentText(QStringLiteral("1234567890"));
    // The answer is set before the click, because the click runs the browse handler, file dialog
    // included, before it returns.
    t.dialogs.answerOpenFile(path);
    QTest::mouseClick(w.ButtonBrowse, Qt::LeftButton);
    QCOMPARE(w.EditFile->text(), path);

    // An account whose columns were never chosen is named, nothing is read.
    QTest::mouseClick(w.ButtonCheck, Qt::LeftButton);
    QVERIFY2(w.LabelResult->text().contains(QStringLiteral("ยังไม่ได้กำหนดคอลัมน์")), qPrintable(w.LabelResult->text()));
    QVERIFY(!w.ButtonPost->isEnabled());
    QString error;
    QVERIFY(BankStatements::saveColumns(t.session.AppPath, QStringLiteral("1234567890"), StatementMaker::columns(),
                                        &error));

    QTest::mouseClick(w.ButtonCheck, Qt::LeftButton);
    // Three rows were written; the withdrawal gets no grid row and is counted in the result label
    // instead.
    QCOMPARE(w.GridRows->rowCount(), 2);
    QVERIFY2(w.LabelResult->text().contains(QStringLiteral("TIS-620")), qPrintable(w.LabelResult->text()));
    QVERIFY2(w.LabelResult->text().contains(QStringLiteral("ไม่ใช่เงินเข้า 1 รายการ")), qPrintable(w.LabelResult->text()));
    QCOMPARE(w.GridRows->item(0, 6)->text(), QStringLiteral("ออกใบเสร็จ บ้าน 12"));
    QVERIFY(w.GridRows->item(1, 6)->text().contains(QStringLiteral("แนะนำ บ้าน 15 ปี 2567 เดือน 3")));
    QVERIFY(w.ButtonPost->isEnabled());
    QTest::mouseClick(w.ButtonPost, Qt::LeftButton);
    QVERIFY2(t.dialogs.shown.constLast().startsWith(QStringLiteral("info: ออกใบเสร็จ 1 รายการ 3,000.00 บาท, รอตรวจ 1")),
             qPrintable(t.dialogs.shown.constLast()));
    QCOMPARE(folder.scalar(QStringLiteral("SELECT count(*) FROM invoice")).toInt(), 1);

    // The suggestion fills the assignment; the clerk's click makes the receipt.
    QCOMPARE(w.GridReview->rowCount(), 1);
    // The field is empty until a review row is selected, which shows that the values below come
    // from the selection.
    QVERIFY(w.EditHouse->text().isEmpty());
    w.GridReview->selectRow(0);
    QCOMPARE(w.EditHouse->text(), QStringLiteral("15"));
    QCOMPARE(w.EditYear->text(), QStringLiteral("2567"));
    QCOMPARE(w.EditMonths->text(), QStringLiteral("3"));
    QTest::mouseClick(w.ButtonAssign, Qt::LeftButton);
    QCOMPARE(t.dialogs.shown.constLast(), QStringLiteral("info: ออกใบเสร็จเลขที่ RCPT1000002 แล้ว"));
    QCOMPARE(w.GridReview->rowCount(), 0);
    // The pair is the paid flag and the price; the price has turned positive now that the month is
    // paid.
    QCOMPARE(Fixture::month(folder.db(), "15", "2567", 3), (QPair<int, double>(1, 1000.0)));

    // The import's report, its CSV and its receipts (the one assigned from the review list too).
    QVERIFY(w.ButtonReport->isEnabled());
    QTest::mouseClick(w.ButtonReport, Qt::LeftButton);
    QCOMPARE(t.desktop.previews.size(), 1);
    QVERIFY(t.desktop.previews.constLast()->texts().contains(QStringLiteral("ออกใบเสร็จจากรายการรอตรวจ RCPT1000002")));
    QTest::mouseClick(w.ButtonCsv, Qt::LeftButton);
    QVERIFY(QFile::exists(t.session.AppPath + QStringLiteral("csv/bank_import.csv")));
    QVERIFY(t.dialogs.shown.constLast().contains(QStringLiteral("bank_import.csv")));
    folder.exec(QStringLiteral("UPDATE vantosys SET line5 = '1', line4 = '0'"));
    QTest::mouseClick(w.ButtonReceipts, Qt::LeftButton);
    // The report was the first preview and the receipts are the second; the CSV export opened
    // none.
    QCOMPARE(t.desktop.previews.size(), 2);
    // One page for each receipt, RCPT1000001 from posting and RCPT1000002 from the assignment.
    QCOMPARE(t.desktop.previews.constLast()->pageCount(), 2);

    // A screen opened later offers the last import; a level-3 user is refused.
    TBankImport again(t.ctx);
    QVERIFY(again.ButtonReport->isEnabled());
    // The level changes after the screen was built with its button enabled, so the refusal has to
    // happen at the click, and the preview count stays at 2.
    t.session.UserLevel = 3;
    QTest::mouseClick(again.ButtonReport, Qt::LeftButton);
    QCOMPARE(t.desktop.previews.size(), 2);
}

KORVANE_TEST_CLASS(TestBankImportScreen)
#include "test_bank_import_screen.moc"
