/*
 * Takes amounts that are awkward to round from entry to output and demands the same two-decimal
 * figure at each stage. An Office holds the database, a fixed clock and a folder for output files;
 * its helpers enter lines, and print or export by reading the database again rather than values
 * kept in memory. checkIncomeReport then compares the report, its PDF, its sheet and its CSV with
 * the expected texts. A document's header goes in before its lines, and the lines before the
 * outputs are read.
 */
#include "Fakes.h"
#include "Fixture.h"
#include "PdfText.h"
#include "TestData.h"
#include "TestMain.h"
#include "XlsxRead.h"
#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "common/ThaiQr.h"
#include "common/XlsxExport.h"
#include "documents/DocumentHeader.h"
#include "documents/LineStore.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReportPainter.h"
#include "reports/MoneyReport.h"
#include "reports/MoneyReportLayout.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// One figure for every amount of money: the row a line save stores, the receipt and its Thai QR read
// back from the PDF, the income report's rows, totals and printout, and its Excel sheet and CSV.
class TestSatang final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the test by the _data suffix and runs the test once per row, so
    // the two must be renamed together.
    void everyOutputCarriesTheStoredFigure_data();
    void everyOutputCarriesTheStoredFigure();
    void unroundedFileReadsAsPrinted();
    void feeMonthHoldsTheLineAmount();
};

namespace {

// Serves both as the target printed on the receipt and as the target of the expected payload. If
// the two differed, the QR comparison would fail whatever the amount.
const ThaiQr::Target kQr{ThaiQr::TargetKind::PromptPay, QStringLiteral("0812345678"), {}};
const QString kHouse = QStringLiteral("12/3");

// Sums are compared as this text rather than as doubles, which drops the binary residue of adding.
QString money(double v)
{
    return FormatNumber(v, NumberMask::Money);
}

// Each test and each data row builds its own Office, so output files with fixed names such as
// income.pdf are not shared between them.
struct Office {
    TestDataFolder f;
    TestContext t;
    QTemporaryDir dir;

    Office()
    {
        t.session.UserLevel = 1;
        // The Thai year is the Gregorian year plus 543: 2024 + 543 = 2567, so this is the day
        // 05/03/2567 that incomeOfTheDay asks for.
        t.clock.set(QDate(2024, 3, 5));
        f.fillSession(t.session);
        f.exec(QStringLiteral("update vantosys set line1 = '1', line4 = '0', hide_date = '1', prn_top = 0, "
                              "prn_left = 0"));
        Fixture::house(f.db(), kHouse, 12.5);
    }

    // A document of the kind, on credit so that its receipt carries the QR of the amount owed.
    void document(int kind, const QString& invNo)
    {
        // The header is inserted first because the update finds it by its number; in the other
        // order the update would match no row and the credit term would be missing.
        Fixture::document(f.db(), kind, invNo, kHouse);
        f.exec(QStringLiteral("update invoice set cust_cre = '30 ว.', fg_ok = 0 where inv_no = '%1'").arg(invNo));
    }

    // The line goes through Lines::build and LineStore::save without any rounding here, so the
    // stored figures are the program's own. Only the status comes back; a caller that wants the
    // amounts has to read them from the database.
    LineStore::Status addLine(int kind, const QString& typeVat, const QString& invNo, const Product& p, double qty,
                              double unitPrice, double discount)
    {
        LineEntry e;
        e.pro_no = p.pro_no;
        e.pro_name = p.pro_name;
        e.quantity = qty;
        e.unit = p.pro_unit;
        e.unitPrice = unitPrice;
        e.discount = discount;
        LineStore::Save s;
        s.kind = kind;
        s.typeVat = typeVat;
        s.userLevel = t.session.UserLevel;
        s.line = Lines::build(kind, typeVat, invNo, e, p, t.clock.today());
        return LineStore::save(f.db(), t.dialogs, s).status;
    }

    // The receipt of the document: the placed report and the text of its PDF.
    std::shared_ptr<Report> receipt(int kind, const QString& invNo, QString* pdfPath)
    {
        // Reading the document back by its number makes the receipt show what was stored, not what
        // the test passed in. When the result is null, the failure is already recorded and pdfPath
        // has not been set.
        QString error;
        std::optional<ReceiptData> d = ReceiptData::readDocument(f.db(), f.path(), invNo, &error);
        if (!d) {
            // qFail only records the failure and carries on, so the return is needed to keep the
            // empty optional from being dereferenced. The QFAIL macro does not fit here, as its
            // bare return does not compile in a function with a result.
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            return nullptr;
        }
        // The kind and the QR target are filled in before the layout is constructed from the data.
        d->docType = kind;
        d->paymentQr = kQr;
        const ReceiptLayout layout(ReceiptMember::TPrnDO8, *d);
        std::shared_ptr<Report> r = layout.layOut(&error);
        if (!r) {
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            return nullptr;
        }
        *pdfPath = dir.filePath(invNo + QStringLiteral(".pdf"));
        // A failed write is recorded, yet the placed report is still returned, so a non-null
        // result does not prove that the PDF exists.
        if (!ReportPdf::write(*r, *pdfPath, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return r;
    }

    MoneyReport::Filter incomeOfTheDay() const
    {
        // Both ends are the same day, so the report finds rows only if it counts both bounds as
        // inside the range.
        MoneyReport::Filter filter;
        filter.side = MoneyReport::Side::Income;
        filter.from = QStringLiteral("05/03/2567");
        filter.to = QStringLiteral("05/03/2567");
        return filter;
    }

    // The report's Excel sheet and CSV as the screen writes them.
    XlsxSheet excel(const MoneyReport::Filter& filter)
    {
        // Runs the query anew instead of reusing the rows of MoneyReport::load, so the export is
        // checked separately from the loaded report.
        QSqlQuery q(f.db());
        QString error;
        if (!MoneyReport::runLines(q, filter, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        // Masks are keyed by field name; total_1 is the column that checkIncomeReport reads back.
        XlsxNumberMasks masks;
        masks.insert(QStringLiteral("total_1"), maskText(NumberMask::GridMoney));
        const QString path = dir.filePath(QStringLiteral("Report_Sale.xlsx"));
        if (!ExportQueryXlsx(q, path, t.dialogs, masks))
            QTest::qFail("no xlsx", __FILE__, __LINE__);
        return readXlsx(path);
    }
    // The CSV's values of one field, from the first line's field names (quotes and blanks around the
    // values left out).
    QStringList csvColumn(const MoneyReport::Filter& filter, const QString& field)
    {
        // The list is empty when the file cannot be opened or the field is not among the names.
        // The caller expects at least one value, so either case fails its comparison.
        QSqlQuery q(f.db());
        QString error;
        if (!MoneyReport::runLines(q, filter, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        const QString path = dir.filePath(QStringLiteral("Report_Sale.csv"));
        if (!ExportQueryCsv(q, path, t.dialogs))
            QTest::qFail("no csv", __FILE__, __LINE__);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The split is made at each comma, quoted or not, so a column is found correctly only
        // while the values before it hold no comma. Latin-1 turns each byte into one character,
        // which garbles Thai text but leaves digits and ASCII field names as they are.
        const auto values = [](const QByteArray& line) {
            QStringList out;
            for (const QByteArray& v : line.split(','))
                out << QString::fromLatin1(v.trimmed()).remove(u'\'').remove(u'"');
            return out;
        };
        const QList<QByteArray> lines = file.readAll().split('\n');
        const qsizetype at = lines.isEmpty() ? -1 : values(lines.first()).indexOf(field);
        QStringList out;
        for (qsizetype i = 1; at >= 0 && i < lines.size(); ++i)
            if (!lines[i].trimmed().isEmpty())
                out << values(lines[i]).value(at);
        return out;
    }
};

// The column of a field in the sheet's header row ("A".."Z").
QString columnOf(const XlsxSheet& sheet, const QString& field)
{
    // Only A to Z are searched, so a field further right counts as missing. The caller must check
    // for the empty result before making a cell name of it.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString col(QLatin1Char{c});
        if (sheet.at(col + QStringLiteral("1")).value == field)
            return col;
    }
    return {};
}

// What the income report and its outputs say about the lines of the day: each row's net, the total,
// the printed report, the sheet and the CSV, compared with the stored figures of the lines.
void checkIncomeReport(Office& o, const QStringList& rowNets, const QString& total)
{
    // rowNets needs at least one entry, because the first row is read for its group net, and must
    // follow the order of the report. A failing check leaves only this function, not the calling
    // test, so both callers run it last.
    const MoneyReport::Filter filter = o.incomeOfTheDay();
    QString error;
    const std::optional<MoneyReport::Result> report = MoneyReport::load(o.f.db(), filter, &error);
    QVERIFY2(report, qPrintable(error));
    // The sizes must agree before the loop, which indexes the report's rows by the positions in
    // rowNets.
    QCOMPARE(report->rows.size(), rowNets.size());
    double sumOfRows = 0;
    for (qsizetype i = 0; i < rowNets.size(); ++i) {
        const double net = report->rows[i].value(QStringLiteral("total_1")).toDouble();
        // QCOMPARE on doubles allows a relative difference of about 1e-12: enough for binary
        // noise, far too little to take 229.12499999999997 for 229.13.
        QCOMPARE(net, rowNets[i].toDouble());
        sumOfRows += net;
    }
    QCOMPARE(money(report->totals.net()), total);
    // Adding up the rows must give the printed total. Two rows left at 229.12499999999997 would
    // come to 458.25 instead of 458.26.
    QCOMPARE(money(sumOfRows), total);
    QCOMPARE(money(report->rows.first().value(QStringLiteral("grp_net")).toDouble()), total);

    MoneyLayoutChoice choice;
    choice.from = filter.from;
    choice.to = filter.to;
    const std::shared_ptr<Report> printed = layOutMoneyReport(choice, *report, &error);
    QVERIFY2(printed, qPrintable(error));
    const QString pdf = o.dir.filePath(QStringLiteral("income.pdf"));
    QVERIFY2(ReportPdf::write(*printed, pdf, &error), qPrintable(error));
    const QString text = PdfText::read(pdf);
    // With a single line the net and the total are the same text, so one occurrence satisfies both
    // checks; the rows with several lines tell them apart.
    QVERIFY2(text.contains(total), qPrintable(text));
    for (const QString& net : rowNets)
        QVERIFY2(text.contains(net), qPrintable(net));

    const XlsxSheet sheet = o.excel(filter);
    QVERIFY(sheet.ok);
    const QString col = columnOf(sheet, QStringLiteral("total_1"));
    QVERIFY(!col.isEmpty());
    for (qsizetype i = 0; i < rowNets.size(); ++i) {
        // Row 1 holds the field names and sheet rows count from 1, so report row 0 is sheet row 2.
        const XlsxCell cell = sheet.at(col + QString::number(i + 2));
        // The amount must be a numeric cell; the same digits stored as text would pass the
        // comparison below.
        QVERIFY(cell.number);
        QCOMPARE(cell.value.toDouble(), rowNets[i].toDouble());
    }

    QStringList csvNets;
    // The CSV is compared as text, so the form matters: 229.13 stays "229.13", while 229.10 would
    // have to read "229.1".
    for (const QString& net : rowNets)
        csvNets << QString::number(net.toDouble(), 'g', 15); // only the decimals needed
    QCOMPARE(o.csvColumn(filter, QStringLiteral("total_1")), csvNets);
}

} // namespace

void TestSatang::everyOutputCarriesTheStoredFigure_data()
{
    // The values of each row follow this order and these types. A double column needs 0.0, since a
    // plain 0 is an int and Qt Test stops on a type mismatch.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typeVat");
    QTest::addColumn<double>("taxRate");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("unitPrice");
    QTest::addColumn<double>("discount");
    QTest::addColumn<int>("lines");     // identical lines entered
    QTest::addColumn<QString>("price"); // each line's stored price, tax and total
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("lineTotal");
    QTest::addColumn<QString>("total"); // the header's stored total, tax and amount payable
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("payable");

    // 12.50 x 18.33 is 229.125, computed as 229.12499999999997.
    QTest::newRow("x.xx5 product") << 1 << "0" << 0.0 << 12.5 << 18.33 << 0.0 << 1 << "229.13"
                                   << "0.00"
                                   << "229.13"
                                   << "229.13"
                                   << "0.00"
                                   << "229.13";
    // Each line is rounded before adding: 2 x 229.13 = 458.26, where rounding only the sum would
    // give 458.25.
    QTest::newRow("two x.xx5 lines") << 1 << "0" << 0.0 << 12.5 << 18.33 << 0.0 << 2 << "229.13"
                                     << "0.00"
                                     << "229.13"
                                     << "458.26"
                                     << "0.00"
                                     << "458.26";
    // The double nearest to 1.005 lies just below it, yet the product 3.015 must still go up to
    // 3.02.
    QTest::newRow("3 x 1.005") << 1 << "0" << 0.0 << 3.0 << 1.005 << 0.0 << 1 << "3.02"
                               << "0.00"
                               << "3.02"
                               << "3.02"
                               << "0.00"
                               << "3.02";
    // The double nearest to 2.675 is also slightly too small; rounding its exact binary value
    // would give 2.67.
    QTest::newRow("2.675") << 1 << "0" << 0.0 << 1.0 << 2.675 << 0.0 << 1 << "2.68"
                           << "0.00"
                           << "2.68"
                           << "2.68"
                           << "0.00"
                           << "2.68";
    // Three lines of 33.33 make 99.99; the lost satang is not put back to reach 100.00.
    QTest::newRow("thirds") << 1 << "0" << 0.0 << 1.0 << 100.0 / 3 << 0.0 << 3 << "33.33"
                            << "0.00"
                            << "33.33"
                            << "99.99"
                            << "0.00"
                            << "99.99";
    // 1.65 less 10 % is 1.485, computed as 1.4849999999999999.
    QTest::newRow("10 % discount") << 1 << "0" << 0.0 << 1.0 << 1.65 << 10.0 << 1 << "1.49"
                                   << "0.00"
                                   << "1.49"
                                   << "1.49"
                                   << "0.00"
                                   << "1.49";
    // The VAT is taken from the rounded price: 0.38 x 7 % = 0.0266.
    QTest::newRow("3 x 0.125, VAT added") << 2 << "0" << 7.0 << 3.0 << 0.125 << 0.0 << 1 << "0.38"
                                          << "0.03"
                                          << "0.41"
                                          << "0.38"
                                          << "0.03"
                                          << "0.41";
    // 0.38 - 0.38 / 1.07 = 0.0249.
    QTest::newRow("3 x 0.125, VAT included") << 2 << "1" << 7.0 << 3.0 << 0.125 << 0.0 << 1 << "0.38"
                                             << "0.02"
                                             << "0.38"
                                             << "0.36"
                                             << "0.02"
                                             << "0.38";
    // The discount is rounded first and the VAT follows from the result: 1.49 x 7 % = 0.1043, so
    // 0.10 and 1.59 in all.
    QTest::newRow("10 % discount, VAT added") << 2 << "0" << 7.0 << 1.0 << 1.65 << 10.0 << 1 << "1.49"
                                              << "0.10"
                                              << "1.59"
                                              << "1.49"
                                              << "0.10"
                                              << "1.59";
    QTest::newRow("two x.xx5 lines, VAT included") << 2 << "1" << 7.0 << 12.5 << 18.33 << 0.0 << 2 << "229.13"
                                                   << "14.99"
                                                   << "229.13"
                                                   << "428.28"
                                                   << "29.98"
                                                   << "458.26";
}

void TestSatang::everyOutputCarriesTheStoredFigure()
{
    QFETCH(int, kind);
    QFETCH(QString, typeVat);
    QFETCH(double, taxRate);
    QFETCH(double, qty);
    QFETCH(double, unitPrice);
    QFETCH(double, discount);
    QFETCH(int, lines);
    QFETCH(QString, price);
    QFETCH(QString, tax);
    QFETCH(QString, lineTotal);
    QFETCH(QString, total);
    QFETCH(QString, vat);
    QFETCH(QString, payable);

    Office o;
    o.f.exec(QStringLiteral("update vantosys set type_vat = '%1'").arg(typeVat));
    // The product carries the row's tax rate, which is how the rate reaches the line: addLine
    // passes the product but no rate of its own.
    Fixture::product(o.f.db(), {"05", "ค่าซ่อมประตู", unitPrice, unitPrice, unitPrice, unitPrice, unitPrice, 0, "0",
                                taxRate, "", "ครั้ง"});
    const QString invNo = kind == 1 ? QStringLiteral("RCPT1000001") : QStringLiteral("RCVT2000001");
    o.document(kind, invNo);
    const Product p = *Product::byCode(o.f.db(), QStringLiteral("05"));
    for (int i = 0; i < lines; ++i)
        QCOMPARE(o.addLine(kind, typeVat, invNo, p, qty, unitPrice, discount), LineStore::Status::Saved);

    // The stored rows hold the figures at satang, exactly.
    const QList<DocumentLine> stored = Lines::ofDocument(o.f.db(), kind, invNo);
    QCOMPARE(stored.size(), lines);
    for (const DocumentLine& l : stored) {
        QCOMPARE(l.price, price.toDouble());
        QCOMPARE(l.tax, tax.toDouble());
        QCOMPARE(l.total, lineTotal.toDouble());
    }
    // The test writes no amounts to the header itself, so these figures show that saving the lines
    // brought it up to date.
    const std::optional<DocumentHeader> h = HeaderStore::load(o.f.db(), kind, invNo);
    QVERIFY(h);
    QCOMPARE(h->total, total.toDouble());
    QCOMPARE(h->tax, vat.toDouble());
    QCOMPARE(h->sum_total, payable.toDouble());

    // The receipt prints those figures, and its parts add up to the amount payable.
    QString pdf;
    const std::shared_ptr<Report> r = o.receipt(kind, invNo, &pdf);
    QVERIFY(r);
    const ReportPage& page = r->pages.first();
    QCOMPARE(page.find(QStringLiteral("Sum"))->text, total);
    QCOMPARE(page.find(QStringLiteral("GrandTotal"))->text, payable);
    // The Vat item is looked up only for VAT documents; the flat rows all have a tax of 0.00.
    if (kind == 2)
        QCOMPARE(page.find(QStringLiteral("Vat"))->text, vat);
    const QString text = PdfText::read(pdf);
    QVERIFY2(text.contains(price), qPrintable(text));
    QVERIFY2(text.contains(payable), qPrintable(text));
    // This holds for VAT added and VAT included alike, because the total excludes the VAT in both:
    // 0.38 + 0.03 = 0.41 and 0.36 + 0.02 = 0.38.
    QCOMPARE(money(total.toDouble() + vat.toDouble()), payable);

    // Its Thai QR asks for the same amount.
    const std::optional<QString> expected = ThaiQr::payload(kQr, payable.toDouble(), kHouse, invNo, nullptr);
    QVERIFY(expected);
    QVERIFY2(expected->contains(ThaiQr::amountText(payable.toDouble())), qPrintable(*expected));
    // Comparing whole lists also demands that the PDF holds exactly one QR code.
    QCOMPARE(PdfText::qrCodes(pdf), QStringList{*expected});

    // The income report lists the flat-tax documents.
    if (kind == 1)
        checkIncomeReport(o, QStringList(lines, price), payable);
}

void TestSatang::unroundedFileReadsAsPrinted()
{
    // A file written before money was stored at satang: two lines of 12.50 x 18.33 hold 229.12499999999997
    // and the header their unrounded sum. Every output shows 229.13 a line and 458.26 in all.
    Office o;
    o.f.exec(QStringLiteral("update vantosys set type_vat = '0'"));
    const QString invNo = QStringLiteral("RCPT1000001");
    o.document(1, invNo);
    // The same multiplication as in the first data row, so the unrounded value arises by itself
    // and need not be typed out.
    const double line = 12.5 * 18.33;
    for (int i = 0; i < 2; ++i) {
        // The rows are inserted directly, since LineStore::save would round the amounts and leave
        // nothing to test.
        QSqlQuery q(o.f.db());
        q.prepare(QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, pro_unit, "
                                 "unit_price, discount, v_status, price, tax_rate, tax, total) values (:no, '05', "
                                 "'ค่าซ่อมประตู', '', '', 12.5, 'ครั้ง', 18.33, 0, '0', :price, 0, 0, :total)"));
        q.bindValue(QStringLiteral(":no"), invNo);
        q.bindValue(QStringLiteral(":price"), line);
        q.bindValue(QStringLiteral(":total"), line);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // Confirms that the table kept the unrounded value; otherwise the checks below would pass
    // without proving anything.
    QCOMPARE(o.f.scalar(QStringLiteral("select price from invoice1 limit 1")).toDouble(), line);

    QString pdf;
    const std::shared_ptr<Report> r = o.receipt(1, invNo, &pdf);
    QVERIFY(r);
    const ReportPage& page = r->pages.first();
    QCOMPARE(page.find(QStringLiteral("GrandTotal"))->text, QStringLiteral("458.26"));
    QStringList amounts;
    for (const PlacedItem& item : page.items)
        if (item.name == QLatin1String("LineAmount"))
            amounts << item.text;
    // The extra parentheses keep the macro from taking the comma inside the braces as a separator
    // of its own arguments.
    QCOMPARE(amounts, (QStringList{QStringLiteral("229.13"), QStringLiteral("229.13")}));
    QCOMPARE(PdfText::qrCodes(pdf), QStringList{*ThaiQr::payload(kQr, 458.26, kHouse, invNo, nullptr)});

    checkIncomeReport(o, {QStringLiteral("229.13"), QStringLiteral("229.13")}, QStringLiteral("458.26"));
}

void TestSatang::feeMonthHoldsTheLineAmount()
{
    // A house of 12.5 square wah at 18.33: the common-fee line and the month it pays hold 229.13.
    Office o;
    Fixture::feeRate(o.f.db(), 18.33);
    Fixture::payRow(o.f.db(), kHouse, QStringLiteral("2567"), 12.5, 18.33);
    const QString invNo = QStringLiteral("RCPT1000001");
    o.document(1, invNo);
    const Product p = *Product::byCode(o.f.db(), QStringLiteral("01"));
    LineEntry e;
    e.pro_no = p.pro_no;
    e.pro_name = p.pro_name;
    e.quantity = 12.5;
    e.unitPrice = 18.33;
    // The period covers the whole of March 2567, matching month 3 of the pay row checked below.
    e.date_beg = QStringLiteral("01/03/2567");
    e.date_end = QStringLiteral("31/03/2567");
    LineStore::Save s;
    s.kind = 1;
    s.typeVat = QStringLiteral("0");
    // Only this test sets checkPublic; addLine leaves it at its default, which is why the line is
    // built by hand here.
    s.checkPublic = QStringLiteral("1");
    s.userLevel = 1;
    s.line = Lines::build(1, s.typeVat, invNo, e, p, o.t.clock.today());
    QCOMPARE(LineStore::save(o.f.db(), o.t.dialogs, s).status, LineStore::Status::Saved);
    QCOMPARE(Lines::ofDocument(o.f.db(), 1, invNo).first().price, 229.13);
    // A pair is compared with ==, without the tolerance QCOMPARE has for single doubles, so the
    // month must hold the very double 229.13.
    QCOMPARE(Fixture::month(o.f.db(), kHouse, QStringLiteral("2567"), 3), qMakePair(1, 229.13));
    QCOMPARE(HeaderStore::load(o.f.db(), 1, invNo)->sum_total, 229.13);
}

KORVANE_TEST_CLASS(TestSatang)
#include "test_satang.moc"
