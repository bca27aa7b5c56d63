/*
 * Checks how BankStatements turns the bytes of a CSV statement into payments, finds references in
 * memo text and stores a column layout for each account. Rows are built by StatementMaker and
 * parsed in memory, so the parsing tests need neither a database nor a file on disk. The
 * data-driven tests take their cases from the matching _data slot, whose column types must agree
 * with the QFETCH types. Amounts are compared in satang, 100 to the baht, which keeps them whole
 * numbers.
 */
#include "FileForms.h"
#include "StatementMaker.h"
#include "TestMain.h"
#include "payments/BankStatement.h"

#include <QTemporaryDir>
#include <QTest>

using StatementMaker::Row;

// Reading a bank account's CSV statement: credit rows only, references found in the memo.
class TestBankStatement final : public QObject {
    Q_OBJECT
private slots:
    void readsCreditRows_data();
    void readsCreditRows();
    void readsDatesAndAmounts_data();
    void readsDatesAndAmounts();
    void refusesBadRows_data();
    void refusesBadRows();
    void findsReferences_data();
    void findsReferences();
    void remembersColumnsPerAccount();
};

void TestBankStatement::readsCreditRows_data()
{
    // The cases supply the tis620 and crlf flags fetched below, so the same rows are read under
    // each file form.
    addFileForms();
}

void TestBankStatement::readsCreditRows()
{
    QFETCH(bool, tis620);
    QFETCH(bool, crlf);
    // The braces fill date, time, deposit and memo in that order; withdrawal and payer are set by
    // name where a row needs them.
    Row paid{QStringLiteral("05/03/2567"), QStringLiteral("10:15:30"), QStringLiteral("3,000.00"),
             QStringLiteral("PROMPTPAY REF1 12 REF2 IV25670312")};
    Row debit{QStringLiteral("05/03/2567"), QStringLiteral("11:00"), QString(), QStringLiteral("ค่าไฟฟ้า")};
    debit.withdrawal = QStringLiteral("1,250.00");
    Row plain{QStringLiteral("06/03/2567"), QStringLiteral("08:01"), QStringLiteral("1,000.5"),
              QStringLiteral("รับโอนพร้อมเพย์")};
    plain.payer = QStringLiteral("นางสาวกัลยา ศรีสุข, บ้าน \"99/10\"");
    // A totals line has an amount but no date. It must become neither a payment nor a skipped row,
    // and its 4,000.50 must not be added to the sum.
    Row summary{QString(), QString(), QStringLiteral("4,000.50"), QStringLiteral("รวม")};
    const QByteArray data = StatementMaker::bytes({paid, debit, plain, summary}, tis620, crlf);
    const BankFiles::Parsed p = BankStatements::parse(data, StatementMaker::columns(), QStringLiteral("1234567890"));
    QVERIFY2(p.file, qPrintable(p.error));
    QCOMPARE(p.file->encoding, tis620 ? QStringLiteral("TIS-620") : QStringLiteral("UTF-8"));
    QCOMPARE(p.file->payments.size(), 2);
    // The withdrawal is the one row counted as skipped.
    QCOMPARE(p.file->skipped, 1);
    // 300000 + 100050 = 400050 satang; counting the totals line as well would give 800100.
    QCOMPARE(p.file->satang, 400050);
    QCOMPARE(p.file->account, QStringLiteral("1234567890"));
    const BankPayment& a = p.file->payments.at(0);
    // Line numbers are those of the file, counted from 1 with one line ahead of the rows: paid is
    // on 2, the withdrawal on 3 and plain on 4.
    QCOMPARE(a.line, 2);
    QCOMPARE(a.date, QDate(2024, 3, 5));
    QCOMPARE(a.time, QTime(10, 15, 30));
    QCOMPARE(a.satang, 300000);
    QCOMPARE(a.ref1, QStringLiteral("12"));
    QCOMPARE(a.ref2, QStringLiteral("IV25670312"));
    QCOMPARE(a.payer, QStringLiteral("นายสมชาย ใจดี"));
    const BankPayment& b = p.file->payments.at(1);
    QCOMPARE(b.line, 4);
    // A single decimal digit means tens of satang: "1,000.5" is 100050, not 100005.
    QCOMPARE(b.satang, 100050);
    QCOMPARE(b.time, QTime(8, 1));
    QVERIFY(b.ref1.isEmpty());
    QVERIFY(b.ref2.isEmpty());
    // The name holds a comma and double quotes, so it comes back whole only if the quoted CSV
    // field is read correctly.
    QCOMPARE(b.payer, QStringLiteral("นางสาวกัลยา ศรีสุข, บ้าน \"99/10\""));
}

void TestBankStatement::readsDatesAndAmounts_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<qint64>("satang");
    // 2567 - 543 = 2024, a leap year. 2567 itself is not one, so the day must be judged after the
    // year is converted.
    QTest::newRow("Buddhist era, leap day") << "29/02/2567"
                                            << "1,234,567.89" << QDate(2024, 2, 29) << QTime(9, 0) << qint64(123456789);
    // A year such as 2024 is taken as it stands, and day and month may have one digit.
    QTest::newRow("Christian era") << "5/3/2024"
                                   << "500" << QDate(2024, 3, 5) << QTime(9, 0) << qint64(50000);
    // The time comes from the date cell here, and the currency sign and space before the amount
    // are ignored: 12.5 baht is 1250 satang.
    QTest::newRow("ISO with time") << "2024-03-05 14:20:05"
                                   << "฿ 12.5" << QDate(2024, 3, 5) << QTime(14, 20, 5) << qint64(1250);
}

void TestBankStatement::readsDatesAndAmounts()
{
    QFETCH(QString, date);
    QFETCH(QString, deposit);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    QFETCH(qint64, satang);
    StatementColumns c = StatementMaker::columns();
    // A date that carries its own time gets an empty time cell; the other cases get 09:00, which
    // is the time they expect.
    const QString timeCell = date.contains(QLatin1Char(':')) ? QString() : QStringLiteral("09:00");
    const BankFiles::Parsed p =
        BankStatements::parse(StatementMaker::bytes({{date, timeCell, deposit, QStringLiteral("x")}}), c, "1");
    QVERIFY2(p.file, qPrintable(p.error));
    QCOMPARE(p.file->payments.size(), 1);
    QCOMPARE(p.file->payments.at(0).date, day);
    QCOMPARE(p.file->payments.at(0).time, time);
    QCOMPARE(p.file->payments.at(0).satang, satang);
}

void TestBankStatement::refusesBadRows_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such day") << "31/02/2567"
                                 << "100.00"
                                 << "วันที่";
    QTest::newRow("words for a date") << "เมื่อวาน"
                                      << "100.00"
                                      << "วันที่";
    // A third decimal is refused rather than rounded, since it cannot be a whole number of satang.
    QTest::newRow("three decimals") << "05/03/2567"
                                    << "100.005"
                                    << "จำนวนเงินเข้า";
    // The middle character is the letter O, not a zero.
    QTest::newRow("letters") << "05/03/2567"
                             << "1O0"
                             << "จำนวนเงินเข้า";
}

void TestBankStatement::refusesBadRows()
{
    QFETCH(QString, date);
    QFETCH(QString, deposit);
    QFETCH(QString, message);
    // A good row goes first, so the test also shows that one bad row refuses the whole file
    // instead of leaving a partial result.
    const Row good{QStringLiteral("05/03/2567"), QStringLiteral("09:00"), QStringLiteral("100.00"), QString()};
    const BankFiles::Parsed p =
        BankStatements::parse(StatementMaker::bytes({good, {date, QStringLiteral("09:00"), deposit, QString()}}),
                              StatementMaker::columns(), "1");
    QVERIFY(!p.file);
    QCOMPARE(p.errorLine, 3);
    QVERIFY2(p.error.contains(message), qPrintable(p.error));
    // Columns that find no row at all are named as the fault, rather than an empty statement.
    StatementColumns wrong = StatementMaker::columns();
    // The row itself is good and the date column is the sole change, so the refusal below is
    // caused by the columns.
    wrong.date = 9;
    const BankFiles::Parsed none = BankStatements::parse(StatementMaker::bytes({good}), wrong, "1");
    QVERIFY(!none.file);
    QVERIFY2(none.error.contains(QStringLiteral("คอลัมน์")), qPrintable(none.error));
}

void TestBankStatement::findsReferences_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("ref1");
    QTest::addColumn<QString>("ref2");
    QTest::newRow("labels") << "BILL PAYMENT REF1 12 REF2 IV25670312"
                            << "12"
                            << "IV25670312";
    // Both references come back in upper case, whatever the case of the memo.
    QTest::newRow("dotted labels, lower case") << "ref.1: 99z10 ref.2: iv2567039999z10"
                                               << "99Z10"
                                               << "IV2567039999Z10";
    QTest::newRow("Thai labels") << "ชำระค่าส่วนกลาง อ้างอิง1 15 อ้างอิง2 IV25670115"
                                 << "15"
                                 << "IV25670115";
    // The house is what follows the year and month in the note number: IV, 2567, 03, then 1Y01.
    QTest::newRow("the note alone names its house") << "TRF IV2567031Y01 THANK YOU"
                                                    << "1Y01"
                                                    << "IV2567031Y01";
    QTest::newRow("reference 1 alone") << "Ref1=14"
                                       << "14"
                                       << "";
    // A ten-digit phone number must not be taken for a reference.
    QTest::newRow("none") << "รับโอนพร้อมเพย์ 0812345678"
                          << ""
                          << "";
    // The text contains IV25670312, but a letter stands before it, so it does not count as a note
    // number.
    QTest::newRow("no note inside a longer word") << "XIV25670312"
                                                  << ""
                                                  << "";
}

void TestBankStatement::findsReferences()
{
    QFETCH(QString, memo);
    QFETCH(QString, ref1);
    QFETCH(QString, ref2);
    const BankStatements::References r = BankStatements::findReferences(memo);
    QCOMPARE(r.ref1, ref1);
    QCOMPARE(r.ref2, ref2);
}

void TestBankStatement::remembersColumnsPerAccount()
{
    QTemporaryDir dir;
    // The folder is passed with a trailing slash, which QTemporaryDir::path() does not supply.
    const QString app = dir.path() + QLatin1Char('/');
    QVERIFY(!BankStatements::columnsOf(app, QStringLiteral("123-4-56789-0")));
    StatementColumns c = StatementMaker::columns();
    c.skipLines = 3;
    c.txn = 8;
    QString error;
    QVERIFY2(BankStatements::saveColumns(app, QStringLiteral("123-4-56789-0"), c, &error), qPrintable(error));
    // Just the date and the credit are set, the two columns a layout must have to be saved.
    StatementColumns other;
    other.date = 1;
    other.credit = 2;
    QVERIFY(BankStatements::saveColumns(app, QStringLiteral("999"), other, &error));
    // Saved as 123-4-56789-0 and looked up without dashes: both forms name the same account. The
    // save for 999 in between must not have replaced it.
    const std::optional<StatementColumns> back = BankStatements::columnsOf(app, QStringLiteral("1234567890"));
    QVERIFY(back);
    QCOMPARE(back->skipLines, 3);
    // Columns count from 0, so 0 is a real column and must survive saving; an unset column is -1,
    // as the payer of account 999 shows.
    QCOMPARE(back->date, 0);
    QCOMPARE(back->credit, 4);
    QCOMPARE(back->debit, 3);
    QCOMPARE(back->txn, 8);
    QCOMPARE(BankStatements::columnsOf(app, QStringLiteral("999"))->payer, -1);
    // Accounts are listed by their digits, with the dashes gone.
    QCOMPARE(BankStatements::accounts(app), (QStringList{QStringLiteral("1234567890"), QStringLiteral("999")}));
    // Columns without a date or a credit are not kept.
    QVERIFY(!BankStatements::saveColumns(app, QStringLiteral("777"), StatementColumns{}, &error));
    QVERIFY(!BankStatements::columnsOf(app, QStringLiteral("777")));
}

KORVANE_TEST_CLASS(TestBankStatement)
#include "test_bank_statement.moc"
