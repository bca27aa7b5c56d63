/*
 * Builds billing notes and receipts in memory, lays them out with ReceiptLayout, writes the
 * resulting Report to a PDF and compares the QR code decoded from it with a payload computed
 * separately from the target, amount, house number and document number. Other cases expect no
 * code, because the setting is off, the reference cannot be used or nothing is owed. Placement is
 * checked on the laid-out page items rather than in the PDF. The last test takes its data from a
 * database and a saved setting instead of the in-memory builders. The PDFs go into one temporary
 * directory shared by the tests, so their names must differ.
 */
#include "PrintTestUtil.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/ThaiQr.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReceiptQr.h"
#include "printing/ThaiQrPrint.h"

#include <QTest>

using ThaiQr::Target;
using ThaiQr::TargetKind;

// The data-driven tests carry these types through addColumn and QFETCH, which need them known to
// the Qt meta-type system. The macro has to stand at global scope, outside the anonymous namespace
// below.
Q_DECLARE_METATYPE(ThaiQr::Target)
Q_DECLARE_METATYPE(ReceiptMember)

namespace {

// The ids of the two targets differ in length, 10 and 13 characters, and
// billNoteDecodesToThePayload builds its PDF name from that length. Another target with an id of
// 10 or 13 characters would reuse a name there.
const Target kMobile{TargetKind::PromptPay, QStringLiteral("0812345678"), {}};
const Target kBiller{TargetKind::BillPayment, QStringLiteral("0105536000313"), QStringLiteral("01")};

QVariantHash settingsRow()
{
    return {{QStringLiteral("of_name"), QStringLiteral("หมู่บ้านสวนสน")},
            {QStringLiteral("line1"), QStringLiteral("1")},
            {QStringLiteral("line4"), QStringLiteral("0")},
            {QStringLiteral("hide_date"), QStringLiteral("1")},
            {QStringLiteral("type_vat"), QStringLiteral("0")},
            {QStringLiteral("prn_top"), 0.0},
            {QStringLiteral("prn_left"), 0.0}};
}

// Quantity 1 with no discount and no tax makes price equal to unit price, so the expected totals
// in the tests are plain sums of the amounts passed in.
QVariantHash feeLine(double amount)
{
    return {{QStringLiteral("pro_no"), QStringLiteral("01")},
            {QStringLiteral("pro_name"), QStringLiteral("ค่าส่วนกลาง")},
            {QStringLiteral("pro_qty"), 1.0},
            {QStringLiteral("unit_price"), amount},
            {QStringLiteral("price"), amount},
            {QStringLiteral("discount"), 0.0},
            {QStringLiteral("tax_rate"), 0.0},
            {QStringLiteral("date_end"), QStringLiteral("31/03/2567")}};
}

// A billing note of three months of 1,000.00 and a fine of 200.00 for house A12.
ReceiptData billNote(const Target& target)
{
    ReceiptData d;
    d.docNo = QStringLiteral("IV256703A12");
    d.header = {{QStringLiteral("inv_no"), d.docNo},
                {QStringLiteral("inv_date"), QStringLiteral("05/04/2567")},
                {QStringLiteral("house_no"), QStringLiteral("A12")}};
    // Three lines of 1,000 and the fine of 200 give 3,200, the amount billNoteDecodesToThePayload
    // expects in the payload and in the printed text. Change both together.
    for (int m = 0; m < 3; ++m)
        d.lines << feeLine(1000);
    // insert replaces the pro_no that feeLine set, so the fine differs from a fee line only in its
    // number and amount.
    QVariantHash fine = feeLine(200);
    fine.insert(QStringLiteral("pro_no"), QStringLiteral("999"));
    d.lines << fine;
    d.resident = {{QStringLiteral("cust_name"), QStringLiteral("นายสมชาย ใจดี")}};
    d.settings = settingsRow();
    d.paymentQr = target;
    return d;
}

// A fee-collection receipt of 1,070.00 for house A12 with the given term and flags.
ReceiptData receipt(const Target& target, const QString& term, const QString& fgOk, const QString& fgMoney = {})
{
    ReceiptData d;
    d.docType = 1;
    d.docNo = QStringLiteral("RCPT1000042");
    // cust_cre, fg_ok and fg_money are the fields receiptsOnlyWhenOwed varies to decide whether
    // the receipt still leaves an amount to pay.
    d.header = {{QStringLiteral("inv_no"), d.docNo},
                {QStringLiteral("house_no"), QStringLiteral("A12")},
                {QStringLiteral("cust_cre"), term},
                {QStringLiteral("fg_ok"), fgOk},
                {QStringLiteral("fg_money"), fgMoney},
                {QStringLiteral("discount"), 0.0},
                {QStringLiteral("inv_date"), QStringLiteral("05/04/2567")}};
    d.lines << feeLine(1070);
    d.settings = settingsRow();
    d.paymentQr = target;
    return d;
}

} // namespace

// The Thai QR payment block on the billing note and on receipts that leave their amount owed, decoded
// from the PDF at 300 dpi.
class TestReceiptQr final : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with its contents afterwards, so the PDFs do
    // not outlive the run.
    QTemporaryDir m_dir;

private slots:
    void billNoteDecodesToThePayload_data()
    {
        QTest::addColumn<Target>("target");
        QTest::newRow("PromptPay mobile") << kMobile;
        QTest::newRow("bill payment") << kBiller;
    }
    void billNoteDecodesToThePayload()
    {
        QFETCH(Target, target);
        const ReceiptLayout layout(ReceiptMember::Tbill_note8, billNote(target));
        QString error;
        const std::shared_ptr<Report> r = layout.layOut(&error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->pageCount(), 1);
        // The expected payload comes from literals, not from the layout's own totals, so a wrong
        // sum or reference in the layout shows up as a mismatch.
        const std::optional<QString> expected =
            ThaiQr::payload(target, 3200.0, QStringLiteral("A12"), QStringLiteral("IV256703A12"), &error);
        QVERIFY(expected);
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("billnote-qr-") + QString::number(target.id.size()));
        // Comparing with a list of one also fails when the code is printed twice or is missing.
        QCOMPARE(PdfText::qrCodes(pdf), QStringList{*expected});
        QVERIFY(PdfText::contains(pdf, QStringLiteral("ยอดชำระ 3,200.00 บาท")));
        QVERIFY(PdfText::contains(pdf, QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร")));
        // The block stands in the footer clear of the words frame above it and inside the page.
        const ReportPage& page = r->pages.at(0);
        const PlacedItem* symbol = page.find(ThaiQrPrint::symbolName());
        const PlacedItem* words = page.find(QStringLiteral("FrameWords"));
        const PlacedItem* caption = page.find(ThaiQrPrint::captionName());
        QVERIFY(symbol && words && caption);
        // Vertical positions grow downwards, so this asks for a gap of at least 1.5 mm: a words
        // frame ending at 200 mm needs the symbol to start at 201.5 mm or lower.
        QVERIFY(symbol->rectMm.top() - words->rectMm.bottom() >= 1.5);
        // The 0.05 mm absorbs rounding. On a 297 mm sheet with a 10 mm bottom margin the caption
        // could end at 287.05 mm at the latest.
        QVERIFY(caption->rectMm.bottom() <= r->page.sheetMm().height() - r->page.marginsMm.bottom() + 0.05);
        for (const char* sign : {"SignPayer", "SignManager"}) {
            const PlacedItem* s = page.find(QString::fromLatin1(sign));
            QVERIFY(s && !s->rectMm.intersects(symbol->rectMm) && !s->rectMm.intersects(caption->rectMm));
        }
    }

    // Covers three separate reasons for leaving the block out; in each one the layout must still
    // succeed and return a report.
    void billNoteWithoutQr()
    {
        QString error;
        // The setting off: no QR and no block texts.
        const std::shared_ptr<Report> off = ReceiptLayout(ReceiptMember::Tbill_note8, billNote({})).layOut(&error);
        QVERIFY2(off, qPrintable(error));
        QVERIFY(!off->pages.at(0).find(ThaiQrPrint::symbolName()));
        const QString pdf = writePdf(m_dir, *off, QStringLiteral("billnote-qr-off"));
        QVERIFY(PdfText::qrCodes(pdf).isEmpty());
        QVERIFY(!PdfText::contains(pdf, QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร")));
        // A house number too long for a reference: the note prints without the block and says why.
        ReceiptData slash = billNote(kBiller);
        // Only the house number changes and the target stays on, so the missing symbol can only
        // come from the reference. The reason arrives in notice, apart from error, because the
        // layout itself has not failed.
        slash.header.insert(QStringLiteral("house_no"), QStringLiteral("123/45 หมู่บ้านสวน"));
        QString notice;
        const std::shared_ptr<Report> r = ReceiptLayout(ReceiptMember::Tbill_note8, slash).layOut(&error, &notice);
        QVERIFY2(r, qPrintable(error));
        QVERIFY(!r->pages.at(0).find(ThaiQrPrint::symbolName()));
        QVERIFY2(notice.contains(QStringLiteral("123/45 หมู่บ้านสวน")), qPrintable(notice));
        // An empty note owes nothing.
        ReceiptData empty = billNote(kMobile);
        // With no lines the sum is 0 while the target is still on, so the amount alone suppresses
        // the block.
        empty.lines.clear();
        const std::shared_ptr<Report> e = ReceiptLayout(ReceiptMember::Tbill_note8, empty).layOut(&error);
        QVERIFY2(e, qPrintable(error));
        QVERIFY(!e->pages.at(0).find(ThaiQrPrint::symbolName()));
    }

    // Only the first row expects a code: a credit term with both flags clear. The others use cash
    // or no term, or keep a credit term and set one flag. The Thai literals are streamed as UTF-8
    // into the QString columns.
    void receiptsOnlyWhenOwed_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("fgOk");
        QTest::addColumn<QString>("fgMoney");
        QTest::addColumn<bool>("owed");
        QTest::newRow("credit 30 days") << "30 ว."
                                        << "0"
                                        << "" << true;
        QTest::newRow("cash") << "สด"
                              << "1"
                              << "" << false;
        QTest::newRow("cash, flag not set") << "สด"
                                            << "0"
                                            << "" << false;
        QTest::newRow("no term") << ""
                                 << "0"
                                 << "" << false;
        QTest::newRow("credit marked settled") << "1 ด."
                                               << "1"
                                               << "" << false;
        QTest::newRow("credit, money received") << "30 ว."
                                                << "0"
                                                << "1" << false;
    }
    void receiptsOnlyWhenOwed()
    {
        QFETCH(QString, term);
        QFETCH(QString, fgOk);
        QFETCH(QString, fgMoney);
        QFETCH(bool, owed);
        const ReceiptLayout layout(ReceiptMember::TPrnDO8, receipt(kMobile, term, fgOk, fgMoney));
        // The same expected value is checked against the decision function here and against the
        // laid-out page below, so the two cannot drift apart unnoticed.
        QCOMPARE(ReceiptQr::leavesAmountOwed(layout.data(), layout.totals()), owed);
        QString error;
        const std::shared_ptr<Report> r = layout.layOut(&error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->pages.at(0).find(ThaiQrPrint::symbolName()) != nullptr, owed);
    }

    void receiptMembersDecode_data()
    {
        QTest::addColumn<ReceiptMember>("member");
        QTest::addColumn<Target>("target");
        QTest::newRow("TPrnDO8, bill payment") << ReceiptMember::TPrnDO8 << kBiller;
        QTest::newRow("TPrnDO9, mobile") << ReceiptMember::TPrnDO9 << kMobile;
        QTest::newRow("TPrnDO9s, bill payment") << ReceiptMember::TPrnDO9s << kBiller;
        QTest::newRow("TPrnDO4s, mobile") << ReceiptMember::TPrnDO4s << kMobile;
    }
    void receiptMembersDecode()
    {
        QFETCH(ReceiptMember, member);
        QFETCH(Target, target);
        // A credit term with fg_ok at 0 and fg_money left empty is the owed case from
        // receiptsOnlyWhenOwed; with another combination from that table there would be no code to
        // decode.
        const ReceiptLayout layout(member, receipt(target, QStringLiteral("30 ว."), QStringLiteral("0")));
        QString error;
        const std::shared_ptr<Report> r = layout.layOut(&error);
        QVERIFY2(r, qPrintable(error));

        QCOMPARE(r->pageCount(), 1);
        const std::optional<QString> expected =
            ThaiQr::payload(target, 1070.0, QStringLiteral("A12"), QStringLiteral("RCPT1000042"), &error);
        QVERIFY(expected);
        // The member name keeps the PDFs of the four rows apart.
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("receipt-qr-") + ReceiptLayout::memberName(member));
        QCOMPARE(PdfText::qrCodes(pdf), QStringList{*expected});
        // The block comes after the lines and above the footer.
        const ReportPage& page = r->pages.at(0);
        const PlacedItem* symbol = page.find(ThaiQrPrint::symbolName());
        // The receipt has a single line, so the item found is also the last line, and standing
        // below it means standing below all the lines.
        const PlacedItem* line = page.find(QStringLiteral("LineAmount"));
        const PlacedItem* caption = page.find(ThaiQrPrint::captionName());
        const PlacedItem* grand = page.find(QStringLiteral("GrandTotal"));
        QVERIFY(symbol && line && caption && grand);
        QVERIFY(symbol->rectMm.top() >= line->rectMm.bottom());
        QVERIFY(caption->rectMm.bottom() <= grand->rectMm.top());
    }

    // Runs the whole path from database rows and the saved setting to the decoded code.
    void billNoteReadsTheSettingFile()
    {
        TestDataFolder f;
        f.exec("DELETE FROM bill_note");
        f.exec("DELETE FROM bill_note1");
        f.exec("INSERT INTO bill_note (inv_no, inv_date, house_no, total) VALUES ('IV25670312', '05/04/2567', '12', "
               "-2000)");
        // Each line is 50 x 20 = 1,000, so the two add up to the 2,000 in the expected payload.
        f.exec("INSERT INTO bill_note1 (inv_no, pro_no, pro_name, pro_qty, pro_unit, unit_price, price) VALUES "
               "('IV25670312', '01', 'ค่าส่วนกลาง เดือน : มค./2567', 50, 'ต.ร.ว.', 20, 1000), "
               "('IV25670312', '01', 'ค่าส่วนกลาง เดือน : กพ./2567', 50, 'ต.ร.ว.', 20, 1000)");
        QString error;
        std::optional<ReceiptData> d =
            ReceiptData::readBillNote(f.db(), f.path(), QStringLiteral("IV25670312"), &error);
        QVERIFY2(d, qPrintable(error));
        QVERIFY(!d->paymentQr.isOn()); // no thai_qr.ini in the data folder
        QVERIFY(ThaiQr::save(f.path(), kBiller, &error));
        // The note is read again because the first result was filled before the setting existed.
        // Saving and reading must use the same folder path.
        d = ReceiptData::readBillNote(f.db(), f.path(), QStringLiteral("IV25670312"), &error);
        QVERIFY2(d, qPrintable(error));
        QCOMPARE(d->paymentQr, kBiller);
        const std::shared_ptr<Report> r = ReceiptLayout(ReceiptMember::Tbill_note8, *d).layOut(&error);
        QVERIFY2(r, qPrintable(error));
        const std::optional<QString> expected =
            ThaiQr::payload(kBiller, 2000.0, QStringLiteral("12"), QStringLiteral("IV25670312"), &error);
        QVERIFY(expected);
        QCOMPARE(PdfText::qrCodes(writePdf(m_dir, *r, QStringLiteral("billnote-qr-db"))), QStringList{*expected});
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file;
// without it the class's meta-object code would be missing at link time.
KORVANE_TEST_CLASS(TestReceiptQr)
#include "test_receipt_qr.moc"
