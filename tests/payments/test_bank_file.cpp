/*
 * Checks that BankFiles::parse turns a bank's report into payments, or refuses it with a line
 * number and a message. The input is built in memory with BankFileMaker: good files in four forms,
 * then files with one thing wrong in each. The last test writes layout files to a temporary
 * folder, loads them through BankLayouts and parses a file with the layout it found. A result
 * holds either a file or an error, so each test looks at p.file before anything else.
 */
#include "BankFileMaker.h"
#include "FileForms.h"
#include "TestMain.h"
#include "payments/BankFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace BankFileMaker;

// Reading a bank's bill-payment report: every check made before anything is written.
class TestBankFile final : public QObject {
    Q_OBJECT
private slots:
    void readsEveryField_data();
    void readsEveryField();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void layoutOfTheOffice();
};

void TestBankFile::readsEveryField_data()
{
    addFileForms();
}

// Runs once for each of the four file forms. The parser gets the same layout every time and is not
// told the form, so it has to find the encoding and the line ends from the bytes.
void TestBankFile::readsEveryField()
{
    QFETCH(bool, tis620);
    QFETCH(bool, crlf);
    Detail a{QStringLiteral("12"), QStringLiteral("IV25670312"), 300000, QStringLiteral("TX0001")};
    // The second payment has an empty second reference and letters in the first, so neither may be
    // required or taken for a number.
    Detail b{QStringLiteral("99Z10"), QString(), 150050, QStringLiteral("TX0002")};
    b.payer = QStringLiteral("นางสาวกัลยา ศรีสุข");
    // The year has to be converted before the day is checked: 2567 - 543 = 2024 is a leap year,
    // while 2567 taken as it stands is not, and 29 February would be refused.
    b.date = QStringLiteral("29022567"); // a Buddhist-era year, on a leap day
    const QByteArray data = bytes(lines({a, b}), tis620, crlf);
    const BankFiles::Parsed p = BankFiles::parse(data, BankLayout::standard());
    QVERIFY2(p.file, qPrintable(p.error));
    QCOMPARE(p.file->encoding, tis620 ? QStringLiteral("TIS-620") : QStringLiteral("UTF-8"));
    QCOMPARE(p.file->account, QStringLiteral("1234567890"));
    QCOMPARE(p.file->payments.size(), 2);
    // The total is the sum of the details, 300000 + 150050 satang.
    QCOMPARE(p.file->satang, qint64(450050));
    const BankPayment& first = p.file->payments.at(0);
    QCOMPARE(first.line, 2);
    QCOMPARE(first.ref1, QStringLiteral("12"));
    QCOMPARE(first.ref2, QStringLiteral("IV25670312"));
    QCOMPARE(first.satang, qint64(300000));
    QCOMPARE(first.txn, QStringLiteral("TX0001"));
    QCOMPARE(first.payer, QStringLiteral("นายสมชาย ใจดี"));
    QCOMPARE(first.date, QDate(2024, 3, 5));
    QCOMPARE(first.time, QTime(10, 15, 30));
    QCOMPARE(first.branch, QStringLiteral("0101"));
    QCOMPARE(first.channel, QStringLiteral("MOB"));
    QCOMPARE(p.file->payments.at(1).payer, QStringLiteral("นางสาวกัลยา ศรีสุข"));
    QCOMPARE(p.file->payments.at(1).date, QDate(2024, 2, 29));
    QCOMPARE(p.file->hash.size(), 64);
}

void TestBankFile::refusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    const Detail a{QStringLiteral("12"), QStringLiteral("IV25670312"), 300000, QStringLiteral("TX0001")};
    const Detail b{QStringLiteral("14"), QString(), 100000, QStringLiteral("TX0002")};
    QTest::newRow("empty") << QByteArray() << 0 << QStringLiteral("แฟ้มว่าง");
    QTest::newRow("blank lines only") << QByteArray("\r\n\n  \n") << 0 << QStringLiteral("แฟ้มว่าง");
    QTest::newRow("trailer count") << bytes(lines({a, b}, 3)) << 4 << QStringLiteral("จำนวน 3 รายการ แต่ในแฟ้มมี 2");
    // The count of -1 keeps the true figure, so only the sum is wrong: 400001 satang against
    // 300000 + 100000.
    QTest::newRow("trailer sum") << bytes(lines({a, b}, -1, 400001)) << 4
                                 << QStringLiteral("ยอดรวม 4000.01 บาท แต่รายการในแฟ้มรวมได้ 4000.00");
    QStringList badAmount = lines({a, b});
    badAmount[2] = put(badAmount[2], 164, 13, QStringLiteral("00000001000X0"));
    QTest::newRow("amount not digits") << bytes(badAmount) << 3 << QStringLiteral("บรรทัดที่ 3 ไม่ถูกต้อง : จำนวนเงิน");
    QStringList badDate = lines({a, b});
    // Eight digits in the right form are not enough: 31 February has to fail as a date.
    badDate[1] = put(badDate[1], 21, 8, QStringLiteral("31022024"));
    QTest::newRow("no such date") << bytes(badDate) << 2 << QStringLiteral("บรรทัดที่ 2 ไม่ถูกต้อง : วันที่ชำระ");
    QStringList badType = lines({a, b});
    badType[2] = put(badType[2], 1, 1, QStringLiteral("X"));
    QTest::newRow("record type") << bytes(badType) << 3 << QStringLiteral("ประเภทระเบียน \"X\"");
    QStringList tooLong = lines({a});
    // One character more makes the record 257 long.
    tooLong[1] += QStringLiteral("9");
    QTest::newRow("line too long") << bytes(tooLong) << 2 << QStringLiteral("เกิน 256");
    QStringList noHeader = lines({a});
    noHeader.removeFirst();
    QTest::newRow("no header") << bytes(noHeader) << 1 << QStringLiteral("หัวแฟ้ม");
    QStringList noTrailer = lines({a});
    noTrailer.removeLast();
    QTest::newRow("cut short") << bytes(noTrailer) << 0 << QStringLiteral("ท้ายแฟ้ม");
    QStringList afterTrailer = lines({a});
    afterTrailer << detail(b, 9);
    QTest::newRow("after the trailer") << bytes(afterTrailer) << 4 << QStringLiteral("ต่อจากระเบียนท้ายแฟ้ม");
}

void TestBankFile::refusesBadFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(int, line);
    QFETCH(QString, message);
    const BankFiles::Parsed p = BankFiles::parse(data, BankLayout::standard());
    QVERIFY(!p.file);
    QCOMPARE(p.errorLine, line);
    // Only a part of the message is compared, so its wording may change around that part.
    QVERIFY2(p.error.contains(message), qPrintable(p.error));
}

void TestBankFile::layoutOfTheOffice()
{
    // A second bank: 120-character records, codes 1/2/9, the amount and the references elsewhere.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bank")));
    // The slash at the end is needed because the file paths below are made by appending to this
    // text.
    const QString appPath = dir.path() + QLatin1Char('/');
    QFile ini(appPath + QStringLiteral("bank/other.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Each pair is a first column, counted from 1, and a length, as put() takes them. The payer's
    // 38 columns from 83 end exactly at 120, the record length.
    ini.write("[layout]\nname=ธนาคารตัวอย่าง\nrecord_length=120\nrecord_type=1,1\nheader_code=1\ndetail_code=2\n"
              "trailer_code=9\ndate_format=yyyyMMdd\n[detail]\ndate=2,8\ntime=10,6\nref1=16,20\nref2=36,20\n"
              "amount=56,12\ntxn=68,15\npayer=83,38\n[trailer]\ncount=2,6\namount=8,15\n");
    // Closing writes the buffered text to disk, so that the layouts can be read from the folder
    // below.
    ini.close();
    QFile broken(appPath + QStringLiteral("bank/broken.ini"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("[detail]\namount=abc\n");
    broken.close();

    QStringList errors;
    const QList<BankLayout> all = BankLayouts::available(appPath, &errors);
    // The broken file adds an error but no layout, and does not stop the other from loading. The
    // layout from other.ini comes second in the list.
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(1).name, QStringLiteral("ธนาคารตัวอย่าง"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).contains(QStringLiteral("broken.ini")), qPrintable(errors.at(0)));

    // Built by hand, since blank() gives 256 characters. The columns used below have to match the
    // pairs in other.ini.
    QString d = QString(120, QLatin1Char(' '));
    d = put(d, 1, 1, QStringLiteral("2"));
    d = put(d, 2, 8, QStringLiteral("20240305"));
    d = put(d, 10, 6, QStringLiteral("090000"));
    d = put(d, 16, 20, QStringLiteral("12"));
    d = put(d, 36, 20, QStringLiteral("IV25670312"));
    d = put(d, 56, 12, QStringLiteral("300000"), true);
    d = put(d, 68, 15, QStringLiteral("B2-777"));
    d = put(d, 83, 38, QStringLiteral("สมศรี"));
    QString t = put(QString(120, QLatin1Char(' ')), 1, 1, QStringLiteral("9"));
    // The count covers the details alone, so it is 1 although the file has three records.
    t = put(t, 2, 6, QStringLiteral("1"), true);
    t = put(t, 8, 15, QStringLiteral("300000"), true);
    // The header carries nothing but its code, because this layout names no header fields. The
    // bytes are in TIS-620, so the payer's name also shows that decoding works with a loaded
    // layout.
    const BankFiles::Parsed p = BankFiles::parse(
        bytes({put(QString(120, QLatin1Char(' ')), 1, 1, QStringLiteral("1")), d, t}, true), all.at(1));
    QVERIFY2(p.file, qPrintable(p.error));
    QCOMPARE(p.file->payments.size(), 1);
    QCOMPARE(p.file->payments.at(0).txn, QStringLiteral("B2-777"));
    QCOMPARE(p.file->payments.at(0).satang, qint64(300000));
    QCOMPARE(p.file->payments.at(0).payer, QStringLiteral("สมศรี"));
}

KORVANE_TEST_CLASS(TestBankFile)
#include "test_bank_file.moc"
