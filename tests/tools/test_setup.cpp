/*
 * Runs the setup tool as a separate process on temporary folders and then inspects what it left:
 * exit code, messages, files and the rows of the database. Each test has its own QTemporaryDir, so
 * the tests can run in any order. The first ones cover a fresh folder, a repeated run, --force and
 * the help files; the demo ones fix --today, and mostly small sizes, so that dates and counts can
 * be worked out by hand. Two tests go further and open the result with the program's own window
 * and receipt printing.
 */
#include "Fakes.h"
#include "PdfText.h"
#include "SetupProcess.h"
#include "TestMain.h"
#include "app/MainWindow.h"
#include "app/Passwords.h"
#include "data/Connection.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReceiptPrint.h"
#include "printing/ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = SetupRun;

// The input bytes are for the password: with "--password -", or with no --password at all, the
// tests supply it here followed by a newline.
Run setup(const QStringList& args, const QByteArray& input = {})
{
    return runSetup(args, 120000, input);
}

// QVERIFY returns from this helper only. A failed write marks the test as failed, but the calling
// test goes on to its next line.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives -1 when the query fails or has no row, so a misspelt table can't pass for an expected
// count of 0. A NULL result, such as sum() over no rows, reads as 0.
int count(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TestSetup final : public QObject {
    Q_OBJECT
private slots:
    void freshFolderOpensInTheProgram();
    void secondRunRefused();
    void forceKeepsTheOfficesFiles();
    void failedForceKeepsTheOldDatabase();
    void demoDebtorTableAgreesWithItsReceipts();
    void demoSizes();
    void demoShowsTheProgram();
    void demoIsDeterministic();
    void needsAnAccount();
    void workdirGetsTheMadeHelp();
};

void TestSetup::freshFolderOpensInTheProgram()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("office data");
    const QString work = tmp.filePath("work");
    // Neither folder exists yet, and the data folder's name has a space in it, so the run must
    // create both and handle the space in the path.
    const Run r = setup({data, "--admin", "somchai", "--password", "-", "--workdir", work}, "s3cret!\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));

    for (const char* file : {"dat_korvane20.abs", "logo.bmp", "business.jpg", "pict_help.jpg", "picture/temp.jpg",
                             "gate_in.wav", "gate_out.wav"})
        QVERIFY2(QFile::exists(QDir(data).filePath(file)), file);
    for (const char* dir : {"backup", "csv", "picture"})
        QVERIFY2(QDir(data).exists(dir), dir);
    // A QImage is null when the file can't be decoded as well as when it is missing, so this asks
    // more than the existence check above.
    QVERIFY(!QImage(QDir(data).filePath("logo.bmp")).isNull());
    QVERIFY(!QImage(QDir(data).filePath("business.jpg")).isNull());
    QFile in(QDir(data).filePath("gate_in.wav")), out(QDir(data).filePath("gate_out.wav"));
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::ReadOnly));
    // Both sounds must be RIFF files and must differ, so that entry and exit don't get the same
    // one.
    const QByteArray a = in.readAll(), b = out.readAll();
    QVERIFY(a.startsWith("RIFF") && b.startsWith("RIFF") && a != b);
    for (const char* file : {"app_path.txt", "HB_korvane20.html", "Thai_Langque/index.html"})
        QVERIFY2(QFile::exists(QDir(work).filePath(file)), file);

    // The account: a hash, never the password as typed, and a staff row it points to.
    Connection c(QDir(data).filePath("dat_korvane20.abs"));
    QSqlQuery q(c.db());
    // This next() and the failing one at the end of the block together prove that the account
    // table has exactly one row.
    QVERIFY(q.exec("SELECT usrname, passwd, ac1, per_no FROM market") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("somchai"));
    QVERIFY(q.value(1).toString() != "s3cret!");
    // The newline sent after the password must not have become part of it: the check is made with
    // "s3cret!" alone.
    QVERIFY(Passwords::verify(q.value(1).toString(), "s3cret!"));
    QCOMPARE(q.value(2).toInt(), 1);
    // per_no has to match one sale_no exactly; 0 would mean an account that points to no staff
    // row.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM sale WHERE sale_no = '" + q.value(3).toString() + "'"), 1);
    QVERIFY(!q.next());

    // The program starts on it.
    TestContext t;
    MainWindow w(t.ctx, work);
    QVERIFY(w.startUp());
    // A start that succeeds but puts up a message on the way still fails here.
    QVERIFY(t.dialogs.shown.isEmpty());
    // AppPath is expected in native form with a separator at the end, so a file name can be
    // appended to it directly.
    QCOMPARE(t.session.AppPath, QDir::toNativeSeparators(QDir(data).absolutePath()) + QDir::separator());
}

void TestSetup::workdirGetsTheMadeHelp()
{
    // The videos and pages scripts/make-help made, where the package puts them.
    QTemporaryDir tmp;
    // Each file made here holds its own name as its content, so reading a copy back shows both
    // that it arrived and that it came from the right source.
    const QDir made(tmp.filePath("made"));
    QVERIFY(made.mkpath("."));
    for (const char* file : {"vl_start.mp4", "vl_start.html", "vl_start.srt", "vl_start_1.png"})
        putFile(made.filePath(file), file);
    const QString work = tmp.filePath("work");
    // This file is in place before the run, with content unlike the made one, so overwriting it
    // would show.
    QVERIFY(QDir(work).mkpath("help_korvane"));
    putFile(QDir(work).filePath("help_korvane/vl_start.srt"), "the office's own");
    // Set for this one run and removed before the first check: a failing QVERIFY leaves the
    // function at once and would otherwise leave the variable set for later tests.
    qputenv("KORVANE_HELP_VIDEOS", made.absolutePath().toUtf8());
    const Run r = setup({tmp.filePath("data"), "--admin", "a", "--password", "pw", "--workdir", work});
    qunsetenv("KORVANE_HELP_VIDEOS");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QDir help(QDir(work).filePath("help_korvane"));
    // vl_start.srt is left out here because it was there beforehand; it is checked separately
    // below.
    for (const char* file : {"vl_start.mp4", "vl_start.html", "vl_start_1.png"}) {
        QFile f(help.filePath(file));
        QVERIFY2(f.open(QIODevice::ReadOnly), file);
        QCOMPARE(f.readAll(), QByteArray(file));
    }
    // A file the working folder already has stays as it is; the README is written as before.
    QFile kept(help.filePath("vl_start.srt"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the office's own"));
    QVERIFY(help.exists("README.txt"));
}

void TestSetup::secondRunRefused()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    QCOMPARE(setup({data, "--admin", "a", "--password", "pw"}).code, 0);
    const QString db = QDir(data).filePath("dat_korvane20.abs");
    {
        Connection c(db);
        QSqlQuery(c.db()).exec("INSERT INTO card (pro_no, pro_name) VALUES ('V1', 'keep me')");
    }
    const Run again = setup({data, "--admin", "b", "--password", "pw"});
    QVERIFY(again.code != 0);
    // The refusal has to say that a database already exists; a failure for some other reason would
    // not do.
    QVERIFY(again.err.contains(QStringLiteral("มีฐานข้อมูลอยู่แล้ว")));
    {
        Connection c(db);
        QCOMPARE(count(c.db(), "SELECT count(*) FROM card"), 1);
    }
    // The same arguments as the refused run plus --force, so the flag alone makes the difference.
    QCOMPARE(setup({data, "--admin", "b", "--password", "pw", "--force"}).code, 0);
    Connection c(db);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM card"), 0);
    // The old database was moved aside, not deleted.
    Connection old(db + ".old");
    QVERIFY(old.isOpen());
    QCOMPARE(count(old.db(), "SELECT count(*) FROM card"), 1);
}

void TestSetup::forceKeepsTheOfficesFiles()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    QCOMPARE(setup({data, "--admin", "a", "--password", "pw"}).code, 0);
    const QDir dir(data);
    // gate_out.wav is missing from this list on purpose: it is deleted below to show the other
    // half of the rule, that --force fills gaps but leaves present files alone.
    const QStringList own{"logo.bmp", "business.jpg", "pict_help.jpg", "picture/temp.jpg", "gate_in.wav"};
    for (const QString& name : own) {
        // WriteOnly empties the file first, so nothing of the tool's own content remains and the
        // later comparison is exact.
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the office's own " + name.toUtf8());
    }
    QVERIFY(QFile::remove(dir.filePath("gate_out.wav")));
    QCOMPARE(setup({data, "--admin", "b", "--password", "pw", "--force"}).code, 0);
    for (const QString& name : own) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "the office's own " + name.toUtf8());
    }
    // A missing file is written again.
    QFile out(dir.filePath("gate_out.wav"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY(out.readAll().startsWith("RIFF"));
}

void TestSetup::failedForceKeepsTheOldDatabase()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    QCOMPARE(setup({data, "--admin", "a", "--password", "pw"}).code, 0);
    // The new database is first built beside this one under the name with ".new" added. A
    // directory with something in it at that path can't be opened as a file or removed as one, so
    // the build has to fail.
    const QString db = QDir(data).filePath("dat_korvane20.abs");
    {
        Connection c(db);
        QVERIFY(QSqlQuery(c.db()).exec("INSERT INTO card (pro_no, pro_name) VALUES ('V1', 'keep me')"));
    }
    // The new database cannot be built where it goes first.
    QVERIFY(QDir(data).mkpath("dat_korvane20.abs.new/blocked"));
    QVERIFY(setup({data, "--admin", "b", "--password", "pw", "--force"}).code != 0);
    Connection c(db);
    QVERIFY(c.isOpen());
    QCOMPARE(count(c.db(), "SELECT count(*) FROM card"), 1);
    // With no ".old" file, the failed run has not left the old database moved aside: it is still
    // under its own name, with its card.
    QVERIFY(!QFile::exists(db + ".old"));
}

void TestSetup::demoDebtorTableAgreesWithItsReceipts()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    const Run r = setup({data, "--admin", "a", "--password", "pw", "--demo", "--houses", "120", "--passes", "100",
                         "--today", "2024-03-05"});
    // The sample day falls in 2024, which is 2567 in the Buddhist era (2024 + 543), the year used
    // by the queries below.
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Connection c(QDir(data).filePath("dat_korvane20.abs"));
    // The current year has a row for every house.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM pay WHERE period = '2567'"), 120);
    // Each receipt's month of that year is paid with the receipt's amount; every other month is owed.
    QSqlQuery q(c.db());
    // Only lines with pro_no '01' count here; these are the common-fee lines that the pay table
    // records month by month.
    QVERIFY(q.exec("SELECT h.house_no, l.date_beg, l.total FROM invoice h, invoice1 l WHERE l.inv_no = h.inv_no "
                   "AND l.pro_no = '01'"));
    QHash<QPair<QString, int>, double> paid; // (house, month): amount
    while (q.next()) {
        // Dates are text in the form dd/mm/yyyy: from "01/03/2567", mid(6, 4) gives "2567" and
        // mid(3, 2) gives "03", so the key is month 3 of that house.
        const QString dateBeg = q.value(1).toString();
        if (dateBeg.mid(6, 4) == "2567")
            paid.insert({q.value(0).toString(), dateBeg.mid(3, 2).toInt()}, q.value(2).toDouble());
    }
    // More entries than the 120 houses, so some houses have more than one month paid and the
    // comparison below meets both cases.
    QVERIFY(paid.size() > 120);
    QVERIFY(q.exec("SELECT * FROM pay WHERE period = '2567'"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        const QString house = q.value("house_no").toString();
        for (int k = 1; k <= 12; ++k) {
            // The twelve months are columns m1_pay to m12_pay with matching m1_price to m12_price.
            // A paid month has flag 1 and the receipt's amount; an owed one has flag 0 and a
            // negative price.
            const bool isPaid = paid.contains({house, k});
            QCOMPARE(q.value(QStringLiteral("m%1_pay").arg(k)).toInt(), isPaid ? 1 : 0);
            const double price = q.value(QStringLiteral("m%1_price").arg(k)).toDouble();
            if (isPaid)
                QCOMPARE(price, paid.value({house, k}));
            else
                QVERIFY(price < 0);
        }
    }
    // Without this count the loop above would also pass on an empty result.
    QCOMPARE(rows, 120);
}

void TestSetup::demoSizes()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    const Run r = setup({data, "--admin", "a", "--password", "pw", "--demo", "--houses", "250", "--vehicles-per-house",
                         "1.5", "--passes", "3000", "--today", "2024-03-05"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Connection c(QDir(data).filePath("dat_korvane20.abs"));
    QCOMPARE(count(c.db(), "SELECT count(*) FROM customer"), 250);
    // 250 houses at 1.5 vehicles each make 375.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM vehicle"), 375);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM in_out"), 3000);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM vehicle WHERE length(card_no) = 6"), 375);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM customer WHERE house_no LIKE '99/%'"), 250);
    QVERIFY(count(c.db(), "SELECT count(*) FROM product") > 3);
    QVERIFY(count(c.db(), "SELECT count(*) FROM sale") > 1);
    QVERIFY(count(c.db(), "SELECT count(*) FROM supply") > 0);
    QVERIFY(count(c.db(), "SELECT count(*) FROM card") > 0);
    // A finished passage (fg_in_out '2') may not end before it began.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM in_out WHERE fg_in_out = '2' AND time_out < time_in"), 0);
    // Three common-fee receipts per house, the last paying the month its vehicles are covered to, and the
    // receipt counter on the last of them.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM invoice"), 750);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM invoice1 WHERE pro_no = '01' AND total = pro_qty * unit_price"), 750);
    // Counts vehicles whose cover ends on the last day of a receipt of the same house. The receipt
    // writes 31/12/2567 and the vehicle 2024-12-31, so day and month are cut from different places
    // and 543 is added to the vehicle's year. The total must equal the number of vehicles.
    QCOMPARE(count(c.db(),
                   "SELECT count(*) FROM vehicle v, invoice h, invoice1 l WHERE h.house_no = v.house_no "
                   "AND l.inv_no = h.inv_no AND substr(l.date_end, 1, 2) = substr(v.date_end, 9, 2) "
                   "AND substr(l.date_end, 4, 2) = substr(v.date_end, 6, 2) "
                   "AND CAST(substr(l.date_end, 7, 4) AS INTEGER) = CAST(substr(v.date_end, 1, 4) AS INTEGER) + 543"),
             375);
    QSqlQuery q(c.db());
    QVERIFY(q.exec("SELECT que_inv_n FROM que") && q.next());
    // 250 houses with three receipts each make 750, the number the counter ends in.
    QCOMPARE(q.value(0).toString(), QStringLiteral("RCPT1000750"));
    QVERIFY(q.exec("SELECT car_no FROM vehicle LIMIT 1") && q.next());
    // A plate is a group without spaces, one space and four digits, as in "กข 1234".
    QVERIFY(q.value(0).toString().contains(QRegularExpression("^\\S+ \\d{4}$")));
}

void TestSetup::demoShowsTheProgram()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    const Run r = setup({data, "--admin", "a", "--password", "pw", "--demo", "--houses", "40", "--passes", "400",
                         "--today", "2024-03-05"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Connection c(QDir(data).filePath("dat_korvane20.abs"));
    // The gate log ends before the sample's day, a few vehicles still inside.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM in_out WHERE time_in >= '2024-03-05' OR time_out >= '2024-03-05'"), 0);
    // The log reaches back one year from the sample day at most.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM in_out WHERE time_in < '2023-03-05'"), 0);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM in_out WHERE fg_in_out = '1' AND time_out IS NULL"), 5);
    // Receipts of several months, purchases into stock.
    QVERIFY(count(c.db(), "SELECT count(DISTINCT substr(inv_date, 4, 7)) FROM invoice") >= 4);
    QVERIFY(count(c.db(), "SELECT count(DISTINCT substr(inv_date, 4, 7)) FROM order0") >= 4);
    QVERIFY(count(c.db(), "SELECT sum(pro_qty) FROM order1 WHERE pro_no = '03' AND stk_post = 2") > 0);
    // The order counter must name an order that exists, and only one.
    QCOMPARE(count(c.db(), "SELECT count(*) FROM order0 h, que WHERE h.inv_no = que.que_ord_n"), 1);
    QCOMPARE(count(c.db(), "SELECT count(*) FROM vantosys WHERE line1 = '1' AND line5 = '1' AND hide_date = '1' "
                           "AND check_public = '1' AND of_add1 <> ''"),
             1);

    // A receipt left owing prints on a full page with its date, headings, the amount in words and the
    // payment QR of the sample target.
    QSqlQuery q(c.db());
    // Any value of cust_cre other than "สด" (cash) counts as owing here. The ordering makes the
    // same receipt come first on each run.
    QVERIFY(q.exec("SELECT inv_no, inv_date FROM invoice WHERE cust_cre <> 'สด' ORDER BY inv_no") && q.next());
    const QString owing = q.value(0).toString();
    const QString date = q.value(1).toString();
    QString error;
    std::optional<ReceiptData> d = ReceiptData::readDocument(c.db(), QDir(data).absolutePath() + "/", owing, &error);
    QVERIFY2(d, qPrintable(error));
    // The demo's settings must lead to this receipt form; the layouts below name it directly and
    // would otherwise test one the program doesn't pick.
    QCOMPARE(ReceiptPrint::memberFor(d->settings), std::optional<ReceiptMember>(ReceiptMember::TPrnDO8));
    const std::shared_ptr<Report> report = ReceiptLayout(ReceiptMember::TPrnDO8, *d).layOut(&error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = tmp.filePath("owing.pdf");
    QVERIFY2(ReportPdf::write(*report, pdf, &error), qPrintable(error));
    for (const QString& text : {date, QString("วันที่"), QString("จำนวนเงิน"), QString("บาทถ้วน")})
        QVERIFY2(PdfText::contains(pdf, text), qPrintable(text));
    const QStringList codes = PdfText::barcodes(pdf);
    // The size is tested first, so first() is never called on an empty list.
    QVERIFY2(codes.size() == 1 && codes.first().startsWith("QR-Code:000201") && codes.first().contains("0066000000000"),
             qPrintable(codes.join(' ')));
    // A receipt paid in cash carries none.
    QVERIFY(q.exec("SELECT inv_no FROM invoice WHERE cust_cre = 'สด' ORDER BY inv_no") && q.next());
    d = ReceiptData::readDocument(c.db(), QDir(data).absolutePath() + "/", q.value(0).toString(), &error);
    QVERIFY2(d, qPrintable(error));
    const QString paid = tmp.filePath("paid.pdf");
    // Same form and same settings as the owing receipt, so the missing code comes from how this
    // one was paid.
    QVERIFY(ReportPdf::write(*ReceiptLayout(ReceiptMember::TPrnDO8, *d).layOut(&error), paid, &error));
    QCOMPARE(PdfText::barcodes(paid), QStringList());
}

void TestSetup::demoIsDeterministic()
{
    QTemporaryDir tmp;
    QStringList dumps;
    // The same seed and the same day go to two separate folders; with either left out, the runs
    // would have no reason to agree.
    for (const char* d : {"a", "b"}) {
        const QString data = tmp.filePath(d);
        QCOMPARE(setup({data, "--admin", "a", "--password", "pw", "--demo", "--houses", "40", "--passes", "200",
                        "--seed", "7", "--today", "2024-03-05"})
                     .code,
                 0);
        Connection c(QDir(data).filePath("dat_korvane20.abs"));
        QSqlQuery q(c.db());
        // Everything is gathered into one string in a fixed order, so a difference in a single
        // field of a house, vehicle or passage shows up when the two are compared.
        QString dump;
        QVERIFY(q.exec("SELECT house_no || cust_name || cust_land FROM customer ORDER BY house_no"));
        while (q.next())
            dump += q.value(0).toString();
        QVERIFY(q.exec("SELECT card_no || car_no || date_end FROM vehicle ORDER BY card_no"));
        while (q.next())
            dump += q.value(0).toString();
        // In SQL, joining text with NULL gives NULL. Without coalesce, a vehicle still inside
        // would add nothing to the dump and its card and entry time would go uncompared.
        QVERIFY(q.exec("SELECT card_no || time_in || coalesce(time_out, '') FROM in_out ORDER BY auto_no"));
        while (q.next())
            dump += q.value(0).toString();
        dumps << dump;
    }
    QCOMPARE(dumps[0], dumps[1]);
    // Two empty dumps would be equal as well, so a minimum length is required.
    QVERIFY(dumps[0].size() > 1000);
}

void TestSetup::needsAnAccount()
{
    QTemporaryDir tmp;
    const QString data = tmp.filePath("d");
    // No --password is given and the input is an empty line. The run must fail before it leaves a
    // database behind.
    const Run r = setup({data, "--admin", "a"}, "\n");
    QVERIFY(r.code != 0);
    QVERIFY(!QFile::exists(QDir(data).filePath("dat_korvane20.abs")));
}

KORVANE_TEST_CLASS(TestSetup)
#include "test_setup.moc"
