/*
 * Prints receipts and billing notes from a throwaway database and checks them on two levels: the
 * text read back from the written PDF, and the placed items of the in-memory Report. Each printing
 * test builds its own Env, so no rows, settings or previews pass from one test or data row to the
 * next. The usual path is to add rows, adjust the vantosys settings, call the print code and take
 * the Report that the fake desktop caught as a preview. Two further tests call the totals and text
 * helpers directly, without a database. Functions ending in _data supply the rows for the test of
 * the same name.
 */
#include "Fakes.h"
#include "PrintTestUtil.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/AppContext.h"
#include "common/NumberFormat.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReceiptPrint.h"
#include "printing/Tbill_note8.h"
#include "printing/ThaiFonts.h"

#include <QImage>
#include <QSqlQuery>
#include <QTest>

// The receipt family: each LINE5 layout printed from a real database file and read back from its PDF,
// the switches checked on the placed items, and the billing note of the debtor view.
class TestReceipts final : public QObject {
    Q_OBJECT

private:
    // Holds the PDFs of the whole run and is deleted together with the test object. It is shared
    // by all tests, so file names carry a prefix and the data tag to keep one row from overwriting
    // another's file.
    QTemporaryDir m_dir;

    // A complete application around one temporary database. ctx is declared last because it is
    // built from the members above it, and in this order it is also destroyed before them.
    struct Env {
        TestDataFolder folder;
        AppSession session;
        FakeDialogs dialogs;
        FakeDesktop desktop;
        FakeClock clock;
        FakePorts ports;
        AppContext ctx{session, dialogs, desktop, clock, ports};

        // Sets the baseline the tests rely on: layout '1' (TPrnDO8), preview instead of direct
        // printing, frames and captions drawn, dates shown, no logo, no offsets, and an empty pack
        // so that the client-made form is not chosen. Tests only state what differs from this.
        Env()
        {
            folder.fillSession(session);
            folder.exec(QStringLiteral(
                "update vantosys set of_name = 'หมู่บ้านสวนสน', of_add1 = ' 99 ถนนพหลโยธิน ', of_add2 = 'ตำบลคลองหนึ่ง', "
                "of_add4 = 'ปทุมธานี', of_zip = '12120', of_taxid = '0105551234567', of_tel = '02-555-1234', "
                "of_fax = '', of_email = 'office@example.com', line1 = '1', line4 = '0', line5 = '1', view1 = '0', "
                "hide_date = '1', type_vat = '0', prn_top = 0, prn_left = 0, pack = ''"));
            // House 12 is the key the billing note uses: its own row has no customer name, so the
            // name printed there has to come from this record.
            folder.exec(QStringLiteral(
                "insert into customer (cust_no, house_no, cust_name, cust_add1, cust_add2, cust_add4, cust_zip, "
                "cust_tel, cust_fax, cust_land) values ('00012', '12', 'นายสมชาย ใจดี', ' ซอยร่มไม้ ', '', "
                "'ปทุมธานี', '12120', '081-111-2222', '', 50)"));
        }
        // Pastes the assignments into the statement as they stand, so string values need their own
        // quotes. There is no where clause: the settings of every vantosys row change. A later
        // print in the same Env sees the new values.
        void set(const QString& assignments) { folder.exec(QStringLiteral("update vantosys set ") + assignments); }

        // A document of the kind with a common-fee line (50 x 20.00 at 7 %) and a service line (2 x 100.00
        // less 10 % at 7 %), both entered under the VAT mode lineMode; header discount 50.00 and stored
        // totals that are deliberately wrong.
        QString addDocument(int kind, const QString& lineMode)
        {
            // Any kind other than 1 gets the tax invoice number. Several tests insert extra lines
            // under a literal RCPT1000001, so this number and theirs must change together.
            const QString no = kind == 1 ? QStringLiteral("RCPT1000001") : QStringLiteral("RCVT2000001");
            folder.exec(QStringLiteral(
                            "insert into invoice (inv_no, inv_type, inv_date, due_date, house_no, cust_no, cust_name, "
                            "sale_no, sale_name, ref_order, tax_rate, total, discount, tax, sum_total, cust_cre, "
                            "cust_disc) values ('%1', '%2', '05/06/2567', '05/07/2567', '12', '00012', "
                            "'นายสมชาย ใจดี', 'S01', 'สมศรี', 'REF-7', 7, 9999, 50, 9999, 9999, '30 ว.', 0)")
                            .arg(no)
                            .arg(kind));
            // The end date matters for code 01: the description takes month and year from it, so
            // 31/05/2567 prints as month 05, year 2567.
            folder.exec(QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, "
                                       "pro_unit, unit_price, discount, v_status, price, tax_rate, date_beg, date_end) "
                                       "values ('%1', '01', 'ค่าบริการส่วนกลาง', '', '', 50, 'ตร.ว.', 20, 0, '%2', "
                                       "1000, 7, '01/05/2567', '31/05/2567')")
                            .arg(no, lineMode));
            // The stored price is already net of the line discount: 2 x 100 = 200, less 10 % =
            // 180. Together with the fee line the document comes to 1,180 before header discount
            // and VAT.
            folder.exec(QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, "
                                       "pro_unit, unit_price, discount, v_status, price, tax_rate, date_beg, date_end) "
                                       "values ('%1', '05', 'ค่าซ่อมประตู', '', '', 2, 'ครั้ง', 100, 10, '%2', 180, 7, "
                                       "'', '')")
                            .arg(no, lineMode));
            // Printing finds its document through the session and takes no number as argument, so
            // these fields must be set before print(). The three shares come from here too and
            // appear as "3 หุ้น" or, at 50 baht each, as 150 baht.
            session.PrintDocNo = no;
            session.PrintDocType = kind;
            session.PrintVariant = 2;
            session.HouseShares = 3;
            return no;
        }
        // Runs the real output path and returns the newest preview. It gives null when printing
        // failed or nothing was previewed, so callers check the result with QVERIFY before using
        // it. It suits view1 '0' only, since direct prints land in desktop.prints instead.
        std::shared_ptr<const Report> print()
        {
            QString error;
            if (!ReceiptPrint::output(ctx, &error)) {
                // qFail records the failure but does not leave the function, and QVERIFY cannot be
                // used here because it returns without a value. Hence the explicit null return,
                // which makes the caller stop as well.
                QTest::qFail(qPrintable(error), __FILE__, __LINE__);
                return nullptr;
            }
            return desktop.previews.isEmpty() ? nullptr : desktop.previews.last();
        }
    };

    // Looks at the first page only and gives null when no item has that name, which is how the
    // tests tell a suppressed item from one printed with empty text. The pointer refers into the
    // report, so it must not outlive it.
    static const PlacedItem* item(const Report& r, const QString& name) { return r.pages.first().find(name); }
    static QStringList namesOfKind(const Report& r, ItemKind kind)
    {
        QStringList out;
        for (const PlacedItem& i : r.pages.first().items)
            if (i.kind == kind)
                out << i.name;
        return out;
    }

private slots:
    void totalsByEachLinesOwnVatMode()
    {
        // A reprint takes each line's stored v_status; a line without one the setting's.
        QList<TotalsLine> lines{{1, 1070, 0, 7, QStringLiteral("1")}, {1, 1000, 0, 7, QStringLiteral("0")}};
        DocumentTotals t = Totals::document(2, QStringLiteral("0"), lines, 50);
        // The first line has its VAT inside the price: 1,070 / 1.07 = 1,000 plus 70. The second
        // has it added: 1,000 plus 70. That makes 2,000 net and 140 VAT, although the setting
        // passed in is "0" for both.
        QCOMPARE(FormatNumber(t.total, NumberMask::Money), QStringLiteral("2,000.00"));
        QCOMPARE(FormatNumber(t.tax, NumberMask::Money), QStringLiteral("140.00"));
        QCOMPARE(FormatNumber(t.payable, NumberMask::Money), QStringLiteral("2,140.00"));
        // The header discount of 50 was passed in but has no effect on kind 2, so the amount after
        // discount is still the full total.
        QCOMPARE(t.afterDiscount(), t.total);
        // This line has no mode of its own and falls back to the setting "1", so 1,070 is read as
        // a price including VAT and gives 1,000 net.
        t = Totals::document(2, QStringLiteral("1"), {{1, 1070, 0, 7}}, 0);
        QCOMPARE(FormatNumber(t.total, NumberMask::Money), QStringLiteral("1,000.00"));
        // Kind 1 ignores VAT even though the setting says "1" and the first line has a rate of 7.
        // The sum is 2 x 100 less 10 % = 180, plus 820 = 1,000; here the discount of 50 does count
        // and leaves 950.
        t = Totals::document(1, QStringLiteral("1"), {{2, 100, 10, 7}, {1, 820, 0, 0}}, 50);
        QCOMPARE(t.total, 1000.0);
        QCOMPARE(t.afterDiscount(), 950.0);
        QCOMPARE(t.payable, 950.0);
        QCOMPARE(t.tax, 0.0);
    }

    void texts()
    {
        // The number splits into four letters, one digit and the remaining six digits.
        QCOMPARE(ReceiptText::documentNumber(QStringLiteral("ABCD1000123")), QStringLiteral("ABCD-1-000123"));
        QCOMPARE(ReceiptText::sharesCaption(0), QStringLiteral("หุ้นสะสม  0 หุ้น"));
        QCOMPARE(ReceiptText::sharesMoneyCaption(3), QStringLiteral("หุ้นสะสม  150 บาท"));
        // Zero and negative amounts normally give no words at all. With the second argument true,
        // an amount that rounds to zero, such as -0.001, gives the words for zero, while a real
        // negative such as -5 still gives nothing.
        QCOMPARE(ReceiptText::amountInWords(950), QStringLiteral("< เก้าร้อยห้าสิบบาทถ้วน>"));
        QCOMPARE(ReceiptText::amountInWords(0), QString());
        QCOMPARE(ReceiptText::amountInWords(-0.001, true), QStringLiteral("<ศูนย์บาทถ้วน>"));
        QCOMPARE(ReceiptText::amountInWords(-5, true), QString());
        QVariantHash line{{QStringLiteral("pro_no"), QStringLiteral("01")},
                          {QStringLiteral("pro_name"), QStringLiteral("ค่าบริการส่วนกลาง")},
                          {QStringLiteral("date_end"), QStringLiteral("31/05/2552")},
                          {QStringLiteral("attrib"), QStringLiteral("ชุดที่ 4")}};
        QCOMPARE(ReceiptText::lineDescription(line, false), QStringLiteral("ค่าบริการส่วนกลาง  เดือน 05  ปี 2552"));
        // For code 888 the flag decides whether attrib is appended. The end date is still in the
        // hash but no longer adds a month and year, so that suffix belongs to the code and not to
        // the presence of a date.
        line[QStringLiteral("pro_no")] = QStringLiteral("888");
        line[QStringLiteral("pro_name")] = QStringLiteral("ซื้อหุ้น");
        QCOMPARE(ReceiptText::lineDescription(line, true), QStringLiteral("ซื้อหุ้น ชุดที่ 4"));
        QCOMPARE(ReceiptText::lineDescription(line, false), QStringLiteral("ซื้อหุ้น"));
    }

    // Every LINE5 layout for both kinds and both VAT modes, to PDF and read back. The lines are stored with
    // lineMode while the setting says settingMode: the VAT follows the lines.
    void eachLayout_data()
    {
        QTest::addColumn<QString>("line5");
        QTest::addColumn<bool>("special");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("lineMode");
        QTest::addColumn<QString>("settingMode");
        QTest::addColumn<QString>("layout");
        // LINE5 "4" appears twice because it stands for two layouts: the client-made form when the
        // pack setting matches the office tax id, and TPrnDO8 otherwise.
        const struct {
            const char* line5;
            bool special;
            const char* layout;
        } layouts[] = {{"0", false, "TPrnDO9s"}, {"1", false, "TPrnDO8"},      {"2", false, "TPrnDO4s"},
                       {"3", false, "TPrnDO9"},  {"4", true, "TPrnDO9s_wxt4"}, {"4", false, "TPrnDO8"}};
        // Six layouts times two kinds times two modes give 24 rows; the one added after the loop
        // makes 25. Each tag holds all four values because it also names the PDF, so two equal
        // tags would write to the same file.
        for (const auto& l : layouts)
            for (int kind : {1, 2})
                for (const char* mode : {"0", "1"}) {
                    // The setting is always the opposite of the line mode. Were the setting used
                    // by mistake, a kind 2 row in mode "0" would show 1,180.00 instead of 1,262.60
                    // and fail. Wrapping one side in QLatin1String makes the comparison go by
                    // content; two plain char pointers would compare addresses.
                    QTest::newRow(qPrintable(QStringLiteral("%1-line5_%2-kind%3-vat%4")
                                                 .arg(QLatin1String(l.layout), QLatin1String(l.line5))
                                                 .arg(kind)
                                                 .arg(QLatin1String(mode))))
                        << QString::fromLatin1(l.line5) << l.special << kind << QString::fromLatin1(mode)
                        << QString::fromLatin1(mode == QLatin1String("0") ? "1" : "0") << QString::fromLatin1(l.layout);
                }
        QTest::newRow("TPrnDO8-lines-without-mode-take-the-setting")
            << QStringLiteral("1") << false << 2 << QString() << QStringLiteral("1") << QStringLiteral("TPrnDO8");
    }
    // Takes one row through the whole chain: database, report, PDF file, extracted text. Page
    // setup and single items are checked on the Report; what a reader would see is checked in the
    // text.
    void eachLayout()
    {
        QFETCH(QString, line5);
        QFETCH(bool, special);
        QFETCH(int, kind);
        QFETCH(QString, lineMode);
        QFETCH(QString, settingMode);
        QFETCH(QString, layout);

        Env env;
        QVERIFY(env.folder.isValid());
        // The special form is selected by giving pack the same value as the of_taxid that Env
        // stored. An empty pack leaves the normal choice by line5.
        env.set(QStringLiteral("line5 = '%1', type_vat = '%2', pack = '%3'")
                    .arg(line5, settingMode, special ? QStringLiteral("0105551234567") : QString()));
        const QString no = env.addDocument(kind, lineMode);
        const std::shared_ptr<const Report> r = env.print();
        QVERIFY(r);
        QCOMPARE(r->pageCount(), 1);
        // The suffix tells the paper: TPrnDO9s, TPrnDO4s and TPrnDO9s_wxt4 use the short
        // continuous form, TPrnDO8 and TPrnDO9 use letter. Bottom margin, English titles and the
        // amount in words all depend on this flag below.
        const bool shortPaper = layout.endsWith(QLatin1Char('s')) || layout.endsWith(QStringLiteral("wxt4"));
        QCOMPARE(r->page.paperMm, shortPaper ? PageSetup::continuousForm() : PageSetup::letter());
        QCOMPARE(r->page.marginsMm.bottom(), shortPaper ? 22.0 : 12.5);

        const QString pdf =
            writePdf(m_dir, *r, QStringLiteral("receipt-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(!pdf.isEmpty());
        const QString text = PdfText::read(pdf);
        // The expected string passes through PdfText::normalize before the search, so a bare
        // text.contains() with a literal is not equivalent.
        const auto has = [&text](const QString& t) { return text.contains(PdfText::normalize(t)); };

        // Title, number, office, party.
        QVERIFY(has(kind == 2 ? QStringLiteral("ใบเสร็จรับเงิน/ใบกำกับภาษี") : QStringLiteral("ใบเสร็จรับเงิน")));
        QCOMPARE(has(QStringLiteral("RECEIPT")), !shortPaper);
        QCOMPARE(has(QStringLiteral("TAX INVOICE")), !shortPaper && kind == 2);
        QVERIFY(has(ReceiptText::documentNumber(no)));
        QVERIFY(has(QStringLiteral("หมู่บ้านสวนสน")));
        QVERIFY(has(QStringLiteral("เลขประจำตัวผู้เสียภาษี  0105551234567")));
        QVERIFY(has(QStringLiteral("นายสมชาย ใจดี")));
        QVERIFY(has(QStringLiteral("ค่าบริการส่วนกลาง  เดือน 05  ปี 2567")));
        QVERIFY(has(QStringLiteral("ค่าซ่อมประตู")));

        // Lines: quantities, unit prices and the stored amounts.
        QVERIFY(has(QStringLiteral("50.00")));
        QVERIFY(has(QStringLiteral("1,000.00")));
        QVERIFY(has(QStringLiteral("180.00")));

        // Totals from the lines, never the stored 9,999.00.
        QVERIFY(!has(QStringLiteral("9,999.00")));
        QString sum, vat, grand, words;
        // Mirrors the fallback of the print code: a line stored without a mode takes the setting.
        // Only the extra row after the loop gets here with an empty lineMode.
        const QString mode = lineMode.isEmpty() ? settingMode : lineMode;
        // All cases start from lines of 1,000 and 180. Kind 1 has no VAT in either mode and
        // subtracts the header discount: 1,180 - 50 = 1,130.
        if (kind == 1) {
            sum = QStringLiteral("1,180.00");
            grand = QStringLiteral("1,130.00");
            words = QStringLiteral("<หนึ่งพัน หนึ่งร้อยสามสิบบาทถ้วน>");
        } else if (mode == QLatin1String("0")) {
            // VAT on top: 1,180 x 7 % = 82.60, so 1,262.60 is payable. The header discount of 50
            // does not apply to kind 2.
            sum = QStringLiteral("1,180.00");
            vat = QStringLiteral("82.60");
            grand = QStringLiteral("1,262.60");
            words = QStringLiteral("<หนึ่งพัน สองร้อยหกสิบสองบาท หกสิบสตางค์ >");
        } else {
            // VAT included: 1,180 / 1.07 = 1,102.80 net and 77.20 VAT, and the payable amount
            // stays 1,180.
            sum = QStringLiteral("1,102.80");
            vat = QStringLiteral("77.20");
            grand = QStringLiteral("1,180.00");
            words = QStringLiteral("<หนึ่งพัน หนึ่งร้อยแปดสิบบาทถ้วน>");
        }
        QVERIFY2(has(grand), qPrintable(grand));
        const bool wxt4 = layout == QLatin1String("TPrnDO9s_wxt4");
        if (!wxt4) {
            QVERIFY2(has(sum), qPrintable(sum));
            if (!vat.isEmpty())
                QVERIFY2(has(vat), qPrintable(vat));
            QCOMPARE(item(*r, QStringLiteral("Sum"))->text, sum);
            // Kind 2 may either leave the item out or print something other than 50.00; kind 1 has
            // to show exactly the header discount.
            QCOMPARE(item(*r, QStringLiteral("Discount")) != nullptr &&
                         item(*r, QStringLiteral("Discount"))->text == QStringLiteral("50.00"),
                     kind == 1);
        } else {
            // The client-made form shows only the grand total, so these items must be missing
            // altogether and not merely empty.
            QVERIFY(!item(*r, QStringLiteral("Sum")));
            QVERIFY(!item(*r, QStringLiteral("Vat")));
        }
        QCOMPARE(item(*r, QStringLiteral("GrandTotal"))->text, grand);
        // The amount in words on the long paper only.
        QCOMPARE(has(words), !shortPaper);
        QCOMPARE(has(QStringLiteral("ภาษี [VAT]")), kind == 2 && !wxt4);

        // The shares: header of TPrnDO8, footer of TPrnDO9s, as money on the client-made form.
        const bool shares = layout == QLatin1String("TPrnDO8") || layout == QLatin1String("TPrnDO9s");
        QCOMPARE(has(QStringLiteral("หุ้นสะสม  3 หุ้น")), shares);
        QCOMPARE(has(QStringLiteral("หุ้นสะสม  150 บาท")), wxt4);

        // First column: code or running number.
        const bool numbered = layout == QLatin1String("TPrnDO9") || layout == QLatin1String("TPrnDO4s");
        QStringList first;
        for (const PlacedItem& i : r->pages.first().items)
            if (i.name == QLatin1String("LineFirst"))
                first << i.text;
        // The numbered layouts count 1, 2 where the others print the product codes 01 and 05, in
        // the order the lines were added.
        const QStringList expectedFirst = numbered ? QStringList{QStringLiteral("1"), QStringLiteral("2")}
                                                   : QStringList{QStringLiteral("01"), QStringLiteral("05")};
        QCOMPARE(first, expectedFirst);
        // A print writes nothing.
        QCOMPARE(env.folder.scalar(QStringLiteral("select sum_total from invoice")).toDouble(), 9999.0);
    }

    // The pre-printed-form, logo, date and offset switches, on the placed items of TPrnDO8 and TPrnDO4s.
    void switches_data()
    {
        QTest::addColumn<QString>("line5");
        QTest::newRow("TPrnDO8") << QStringLiteral("1");
        QTest::newRow("TPrnDO4s") << QStringLiteral("2");
    }
    // Prints the same document twice in one Env, first with the baseline settings and then with
    // every switch turned over, and finally a third time with a broken logo file.
    void switches()
    {
        QFETCH(QString, line5);
        const bool shortPaper = line5 == QLatin1String("2");
        Env env;
        env.addDocument(2, QStringLiteral("0"));
        env.set(QStringLiteral("line5 = '%1'").arg(line5));

        // Blank paper: frames and captions.
        std::shared_ptr<const Report> r = env.print();
        QVERIFY(r);
        QVERIFY(namesOfKind(*r, ItemKind::Frame).size() >= 2);
        QVERIFY(item(*r, QStringLiteral("CapDocNo")));
        QVERIFY(item(*r, QStringLiteral("HeadName")));
        QVERIFY(item(*r, QStringLiteral("CapVat")));
        QVERIFY(item(*r, QStringLiteral("InvDate")));
        QVERIFY(item(*r, QStringLiteral("DueDate")));
        QVERIFY(!item(*r, QStringLiteral("Logo")));
        // prn_left is 0 here, so the item's left edge is its plain position in report pixels
        // converted to millimetres: 11 on the short form, 10 on the long one.
        QVERIFY(nearMm(item(*r, QStringLiteral("OfficeName"))->rectMm.left(), reportPixelsToMm(shortPaper ? 11 : 10)));
        // A copy of the rectangle, since r is about to be replaced by the second report and the
        // top edge is compared again later.
        const QRectF nameAt = item(*r, QStringLiteral("OfficeName"))->rectMm;

        // Pre-printed form, dates hidden, logo on, offsets.
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        // AppPath is joined to the file name with nothing in between, so it is expected to end
        // with a separator. The image format follows from the .bmp suffix.
        QVERIFY(logo.save(env.session.AppPath + QStringLiteral("logo.bmp")));
        // line1 '0' drops frames and captions for pre-printed paper. hide_date works against its
        // name: '0' leaves the two dates out and '1' prints them. The offsets are millimetres.
        env.set(QStringLiteral("line1 = '0', hide_date = '0', line4 = '1', prn_top = 4, prn_left = 6"));
        r = env.print();
        QVERIFY(r);
        QVERIFY(namesOfKind(*r, ItemKind::Frame).isEmpty());
        QVERIFY(!writePdf(m_dir, *r, QStringLiteral("receipt-form-") + QString::fromLatin1(QTest::currentDataTag()))
                     .isEmpty());
        for (const char* hidden : {"CapDocNo", "CapDate", "CapName", "CapAddress", "CapTerm", "CapDue", "HeadName",
                                   "HeadAmount", "CapVat", "CapVatPercent", "CapGrandTotal", "InvDate", "DueDate"})
            QVERIFY2(!item(*r, QLatin1String(hidden)), hidden);
        // Data items stay, because the pre-printed form supplies only the frames and captions. The
        // VAT rate is such an item and prints as a bare 7, while CapVatPercent is gone.
        for (const char* kept : {"TitleThai", "OfficeName", "OfficeAddress", "OfficeContact", "OfficeTaxId", "DocNo",
                                 "CustName", "VatRate", "Vat", "GrandTotal"})
            QVERIFY2(item(*r, QLatin1String(kept)), kept);
        QCOMPARE(item(*r, QStringLiteral("VatRate"))->text, QStringLiteral("7"));
        if (!shortPaper) {
            QVERIFY(!item(*r, QStringLiteral("SignLinePayer")));
            QVERIFY(item(*r, QStringLiteral("SignPayer")));
            QVERIFY(item(*r, QStringLiteral("Words")));
        }
        QVERIFY(item(*r, QStringLiteral("Logo")));
        // The order is left, top, right, bottom. The bottom margin gives up what the top offset
        // takes, 22 - 4 = 18 or 12.5 - 4 = 8.5, so the printable height stays the same and the
        // page breaks do not move.
        QCOMPARE(r->page.marginsMm, QMarginsF(6, 4, 5.08, (shortPaper ? 22.0 : 12.5) - 4));
        const QRectF nameNow = item(*r, QStringLiteral("OfficeName"))->rectMm;
        // The logo pushes the office name right, from 11 to 63 pixels on the short form and from
        // 10 to 84 on the long one. The left offset of 6 mm comes on top and is taken off before
        // comparing.
        QVERIFY(nearMm(nameNow.left() - 6, reportPixelsToMm(shortPaper ? 63 : 84)));
        QVERIFY(nearMm(nameNow.top() - nameAt.top(), 4));

        // A logo that cannot be read prints without it.
        QFile bad(env.session.AppPath + QStringLiteral("logo.bmp"));
        // Overwrites the good bitmap with plain text, so the file exists but does not decode. The
        // logo switch is still on at this point.
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("not a picture");
        bad.close();
        r = env.print();
        QVERIFY(r);
        QVERIFY(!item(*r, QStringLiteral("Logo")));
        QVERIFY(item(*r, QStringLiteral("OfficeName")));
    }

    // Band heights by attribute sub-lines: 22/65/65 on TPrnDO8, 25/51/69 on TPrnDO9.
    void detailHeights_data()
    {
        QTest::addColumn<QString>("line5");
        QTest::addColumn<QList<int>>("pixels");
        // Each number is the distance from one line to the next for these attribute sets in turn:
        // none, first only, both, second only.
        QTest::newRow("TPrnDO8") << QStringLiteral("1") << QList<int>{22, 65, 65, 65};
        QTest::newRow("TPrnDO9") << QStringLiteral("3") << QList<int>{25, 51, 69, 69};
    }
    void detailHeights()
    {
        QFETCH(QString, line5);
        QFETCH(QList<int>, pixels);
        Env env;
        env.addDocument(1, QStringLiteral("0"));
        env.set(QStringLiteral("line5 = '%1'").arg(line5));
        env.folder.exec(QStringLiteral("delete from invoice1"));
        // Five lines are needed for four distances: the height of a line shows only in where the
        // next one starts, so the last entry just closes off the fourth.
        const char* attribs[][2] = {{"", ""}, {"สีขาว", ""}, {"สีขาว", "รุ่น 2"}, {"", "รุ่น 2"}, {"", ""}};
        for (const auto& a : attribs)
            env.folder.exec(QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, "
                                           "unit_price, price, discount) values ('RCPT1000001', '05', 'งาน', '%1', "
                                           "'%2', 1, 10, 10, 0)")
                                .arg(QString::fromUtf8(a[0]), QString::fromUtf8(a[1])));
        const std::shared_ptr<const Report> r = env.print();
        QVERIFY(r);
        QList<double> tops;
        QStringList sub1, sub2;
        for (const PlacedItem& i : r->pages.first().items) {
            if (i.name == QLatin1String("LineName"))
                tops << i.rectMm.top();
            if (i.name == QLatin1String("LineAttrib1"))
                sub1 << i.text;
            if (i.name == QLatin1String("LineAttrib2"))
                sub2 << i.text;
        }
        QCOMPARE(tops.size(), 5);
        for (int k = 0; k < 4; ++k)
            QVERIFY2(nearMm(tops[k + 1] - tops[k], reportPixelsToMm(pixels[k])), qPrintable(QString::number(k)));
        // Only attrib2 set: two sub-lines, the first one empty.
        QCOMPARE(sub1, (QStringList{QStringLiteral("สีขาว"), QStringLiteral("สีขาว"), QString()}));
        // Only the lines that have attrib2 place this item, two of the five. The extra parentheses
        // keep the commas in the list from being taken as macro argument separators.
        QCOMPARE(sub2, (QStringList{QStringLiteral("รุ่น 2"), QStringLiteral("รุ่น 2")}));
    }

    // The footer of the long receipt: the cheque note's ink stays above the words frame, and the words of
    // a seven-digit amount stay inside it, on one line.
    void footerLinesKeepApart()
    {
        Env env;
        env.addDocument(1, QStringLiteral("0"));
        env.folder.exec(QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, pro_qty, unit_price, price, "
                                       "discount, attrib, attrib2) values ('RCPT1000001', '05', 'งาน', 1, "
                                       "1233437.89, 1233437.89, 0, '', '')"));
        const std::shared_ptr<const Report> r = env.print();
        QVERIFY(r);
        // 1,000 + 180 + 1,233,437.89 = 1,234,617.89, less the header discount of 50. Kind 1 adds
        // no VAT, so this is also the amount put into words.
        QCOMPARE(item(*r, QStringLiteral("GrandTotal"))->text, QStringLiteral("1,234,567.89"));
        // The ink of a one-line text set in the middle of its box.
        const auto ink = [](const PlacedItem& i) {
            // Ascent plus descent is centred on the middle of the box, with y growing downwards.
            // With a centre at 100, ascent 4 and descent 2 the baseline is 101 and the ink runs
            // from 97 to 103. The pair holds top, then bottom.
            const double ascent = ThaiFonts::ascentMm(i.font), descent = ThaiFonts::descentMm(i.font);
            const double baseline = i.rectMm.center().y() + (ascent - descent) / 2;
            return std::pair{baseline - ascent, baseline + descent};
        };
        const PlacedItem* note = item(*r, QStringLiteral("PayChequeNote"));
        const PlacedItem* frame = item(*r, QStringLiteral("FrameWords"));
        const PlacedItem* words = item(*r, QStringLiteral("Words"));
        QVERIFY(note && frame && words);
        // Two millimetres more than the font's depth: the marks below a Thai line reach further down.
        QVERIFY2(
            ink(*note).second + 2 <= frame->rectMm.top(),
            qPrintable(QStringLiteral("note to %1, frame from %2").arg(ink(*note).second).arg(frame->rectMm.top())));
        QVERIFY(ink(*words).first >= frame->rectMm.top());
        QVERIFY(ink(*words).second <= frame->rectMm.bottom());
        // Two millimetres less than the frame's width, so that the words do not touch its sides.
        QVERIFY(ThaiFonts::textWidthMm(words->font, words->text) <= frame->rectMm.width() - 2);
    }

    // A document longer than a page: every page has the header and the full totals; no line runs into
    // the footer.
    void longDocument()
    {
        Env env;
        env.addDocument(1, QStringLiteral("0"));
        // With the two lines from addDocument this makes 40, enough to need a second page. The
        // total is 1,180 + 38 x 10 - 50 = 1,510, and every page must show it in full, not a
        // subtotal.
        for (int i = 0; i < 38; ++i)
            env.folder.exec(
                QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, pro_qty, unit_price, "
                               "price, discount, attrib, attrib2) values ('RCPT1000001', '05', 'งาน %1', 1, "
                               "10, 10, 0, '', '')")
                    .arg(i));
        const std::shared_ptr<const Report> r = env.print();
        QVERIFY(r);
        QVERIFY(r->pageCount() >= 2);
        int lines = 0;
        for (const ReportPage& p : r->pages) {
            QVERIFY(p.find(QStringLiteral("TitleThai")));
            QCOMPARE(p.find(QStringLiteral("GrandTotal"))->text, QStringLiteral("1,510.00"));
            // GoodsLine marks where the footer begins. The hundredth of a millimetre below only
            // absorbs rounding in the conversion to millimetres.
            const double footerTop = p.find(QStringLiteral("GoodsLine"))->rectMm.top();
            for (const PlacedItem& i : p.items)
                if (i.name == QLatin1String("LineName")) {
                    ++lines;
                    QVERIFY(i.rectMm.bottom() <= footerTop + 0.01);
                }
        }
        // Counted over all pages, so a line lost or repeated at a page break shows up here.
        QCOMPARE(lines, 40);
    }

    // Covers how settings choose the layout and the destination. The steps build on each other
    // within one Env: the counts of previews and prints carry over, so their order matters.
    void chooseAndSend()
    {
        Env env;
        env.addDocument(1, QStringLiteral("0"));
        // LINE5 outside 0..4: a message, nothing printed.
        env.set(QStringLiteral("line5 = '7'"));
        QString error;
        QVERIFY(!ReceiptPrint::output(env.ctx, &error));
        QCOMPARE(error, ReceiptPrint::unknownLayoutMessage());
        QVERIFY(env.desktop.previews.isEmpty());
        // "5" special with an empty id on both sides is no match.
        env.set(QStringLiteral("line5 = '4', pack = '', of_taxid = ''"));
        QVariantHash settings = *ReceiptData::readSettings(env.folder.db(), nullptr);
        QCOMPARE(ReceiptPrint::memberFor(settings), std::optional<ReceiptMember>(ReceiptMember::TPrnDO8));
        // Only the copy in memory changes; memberFor decides from the hash it is given and the
        // database keeps its empty values. A match needs both fields equal and not empty.
        settings[QStringLiteral("pack")] = QStringLiteral("X1");
        settings[QStringLiteral("of_taxid")] = QStringLiteral("X1");
        QCOMPARE(ReceiptPrint::memberFor(settings), std::optional<ReceiptMember>(ReceiptMember::TPrnDO9s_wxt4));
        // VIEW1 "1" prints at once, "2" does nothing.
        env.set(QStringLiteral("line5 = '1', view1 = '1'"));
        QVERIFY(ReceiptPrint::output(env.ctx, &error));
        QCOMPARE(env.desktop.prints.size(), 1);
        QVERIFY(env.desktop.previews.isEmpty());
        env.set(QStringLiteral("view1 = '2'"));
        // Still reports success: doing nothing is a valid choice here and not an error, so the
        // print count simply stays at 1.
        QVERIFY(ReceiptPrint::output(env.ctx, &error));
        QCOMPARE(env.desktop.prints.size(), 1);
        // A number that matches no document prints empty fields and zero totals, no words.
        env.set(QStringLiteral("view1 = '0'"));
        env.session.PrintDocNo = QStringLiteral("RCPT1999999");
        const std::shared_ptr<const Report> r = env.print();
        QVERIFY(r);
        QCOMPARE(item(*r, QStringLiteral("GrandTotal"))->text, QStringLiteral("0.00"));
        // The item is placed but its text is empty, as amountInWords gives for zero by default.
        // The billing note differs and prints the words for zero.
        QCOMPARE(item(*r, QStringLiteral("Words"))->text, QString());
        QCOMPARE(item(*r, QStringLiteral("CustName"))->text, QString());
    }

    // The billing note of the debtor view: house 12, land 50, rate 20, months 1-3 paid, billed to month 6.
    void billNote_data()
    {
        QTest::addColumn<double>("fine");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("words");
        QTest::newRow("no-fine") << 0.0 << QStringLiteral("3,000.00") << QStringLiteral("<สามพัน บาทถ้วน>");
        QTest::newRow("fine-200") << 200.0 << QStringLiteral("3,200.00") << QStringLiteral("<สามพัน สองร้อยบาทถ้วน>");
    }
    // Reads one note by its number and hands the data to Tbill_note8 directly, so line5 plays no
    // part in choosing the layout.
    void billNote()
    {
        QFETCH(double, fine);
        QFETCH(QString, sum);
        QFETCH(QString, words);
        Env env;
        env.set(QStringLiteral("hide_date = '1'"));
        const QString no = QStringLiteral("12/6-256706");
        env.folder.exec(QStringLiteral("insert into bill_note (inv_no, inv_date, house_no) values ('%1', '05/06/2567', "
                                       "'12')")
                            .arg(no));
        // Three unpaid months at 50 x 20 = 1,000 each make 3,000; the fine row of 200 brings it to
        // 3,200.
        const char* months[] = {"เมย.", "พค.", "มิย."};
        for (const char* m : months)
            env.folder.exec(QStringLiteral("insert into bill_note1 (inv_no, pro_no, pro_name, pro_qty, pro_unit, "
                                           "unit_price, price, attrib, attrib2) values ('%1', '01', "
                                           "'ค่าส่วนกลาง เดือน : %2/2567', 50, 'ต.ร.ว.', 20, 1000, '', '')")
                                .arg(no, QString::fromUtf8(m)));
        if (fine > 0)
            env.folder.exec(QStringLiteral("insert into bill_note1 (inv_no, pro_no, pro_name, pro_qty, pro_unit, "
                                           "unit_price, price, attrib, attrib2) values ('%1', '999', 'ค่าปรับ', 1, "
                                           "'ครั้ง', 200, %2, '', '')")
                                .arg(no)
                                .arg(fine));
        // Another workstation's note, written meanwhile, is not printed.
        env.folder.exec(QStringLiteral(
            "insert into bill_note (inv_no, inv_date, house_no) values ('99/1-256706', '05/06/2567', '99/1')"));
        env.folder.exec(QStringLiteral("insert into bill_note1 (inv_no, pro_no, pro_name, pro_qty, unit_price, price) "
                                       "values ('99/1-256706', '01', 'ของบ้านอื่น', 10, 20, 4321)"));

        QString error;
        std::optional<ReceiptData> d = ReceiptData::readBillNote(env.folder.db(), env.folder.path(), no, &error);
        QVERIFY2(d, qPrintable(error));
        // The data is moved into the call, so d must not be used afterwards. Printing also stores
        // the note's number in the session, as checked next.
        QVERIFY2(Tbill_note8::output(env.ctx, std::move(*d), &error), qPrintable(error));
        QCOMPARE(env.session.PrintDocNo, no);
        QCOMPARE(env.desktop.previews.size(), 1);
        const std::shared_ptr<const Report> r = env.desktop.previews.first();
        QCOMPARE(r->page.paperMm, PageSetup::letter());
        const QString pdf =
            writePdf(m_dir, *r, QStringLiteral("billnote-") + QString::fromLatin1(QTest::currentDataTag()));
        const QString text = PdfText::read(pdf);
        const auto has = [&text](const QString& t) { return text.contains(PdfText::normalize(t)); };
        for (const QString& t :
             {QStringLiteral("ใบแจ้งหนี้"), QStringLiteral("Billing Note"), no, QStringLiteral("นายสมชาย ใจดี"),
              QStringLiteral("ค่าส่วนกลาง เดือน : เมย./2567"), QStringLiteral("ค่าส่วนกลาง เดือน : มิย./2567"),
              QStringLiteral("@ราคากลาง"), QStringLiteral("ต.ร.ว."), QStringLiteral("50.00"), QStringLiteral("20.00"),
              sum, words, QStringLiteral("05/06/2567"), QStringLiteral("พนักงาน"), QStringLiteral("ผู้จัดการ")})
            QVERIFY2(has(t), qPrintable(t));
        // The first two belong to the other house's note. The rest are receipt captions such as
        // payment method, VAT, due date and shares, which a billing note does not carry.
        for (const QString& t : {QStringLiteral("ของบ้านอื่น"), QStringLiteral("4,321.00"), QStringLiteral("ผู้ส่งของ"),
                                 QStringLiteral("ผู้รับเงิน"), QStringLiteral("ชำระเงินโดย"), QStringLiteral("[VAT]"),
                                 QStringLiteral("กำหนดชำระเงิน"), QStringLiteral("หุ้นสะสม"), QStringLiteral("ลด%")})
            QVERIFY2(!has(t), qPrintable(t));
        QCOMPARE(item(*r, QStringLiteral("Sum"))->text, sum);
        QCOMPARE(item(*r, QStringLiteral("AfterDiscount"))->text, sum);
        QCOMPARE(item(*r, QStringLiteral("GrandTotal"))->text, sum);
        // The discount box is placed but left blank, so the sum, the amount after discount and the
        // grand total are all the same figure.
        QCOMPARE(item(*r, QStringLiteral("Discount"))->text, QString());
        // The fine prints code, text and amount only.
        int qty = 0, names = 0;
        for (const PlacedItem& i : r->pages.first().items) {
            // The comparison yields 0 or 1, so adding it counts the matches. The fine has a name
            // but no quantity item: four names against three quantities.
            qty += i.name == QLatin1String("LineQty");
            names += i.name == QLatin1String("LineName");
        }
        QCOMPARE(names, fine > 0 ? 4 : 3);
        QCOMPARE(qty, 3);
        QVERIFY(has(QStringLiteral("200.00")) == (fine > 0));
    }

    void billNoteEdges()
    {
        Env env;
        // Amounts that add up to a hair below zero print 0.00 and the words for zero.
        env.folder.exec(QStringLiteral("insert into bill_note (inv_no, inv_date, house_no) values ('12/1', "
                                       "'05/06/2567', '12')"));
        env.folder.exec(QStringLiteral("insert into bill_note1 (inv_no, pro_no, pro_name, price) values "
                                       "('12/1', '01', 'ก', 1000), ('12/1', '999', 'ข', -1000.001)"));
        QString error;
        std::optional<ReceiptData> d =
            ReceiptData::readBillNote(env.folder.db(), env.folder.path(), QStringLiteral("12/1"), &error);
        QVERIFY2(d, qPrintable(error));
        QVERIFY(Tbill_note8::output(env.ctx, std::move(*d), &error));
        // 1,000 - 1,000.001 leaves -0.001, which has to print as 0.00 without a minus sign and
        // still get words.
        std::shared_ptr<const Report> r = env.desktop.previews.last();
        QCOMPARE(item(*r, QStringLiteral("GrandTotal"))->text, QStringLiteral("0.00"));
        QCOMPARE(item(*r, QStringLiteral("Sum"))->text, QStringLiteral("0.00"));
        QCOMPARE(item(*r, QStringLiteral("Words"))->text, QStringLiteral("<ศูนย์บาทถ้วน>"));
        // A note with no lines: zero totals and the words for zero.
        env.folder.exec(QStringLiteral("delete from bill_note1"));
        d = ReceiptData::readBillNote(env.folder.db(), env.folder.path(), QStringLiteral("12/1"), &error);
        QVERIFY2(d, qPrintable(error));
        QVERIFY(Tbill_note8::output(env.ctx, std::move(*d), &error));
        r = env.desktop.previews.last();
        // A note without lines is still a valid document: one page with its number, zero totals
        // and no line items.
        QCOMPARE(r->pageCount(), 1);
        QCOMPARE(item(*r, QStringLiteral("DocNo"))->text, QStringLiteral("12/1"));
        QVERIFY(!item(*r, QStringLiteral("LineName")));
        QCOMPARE(item(*r, QStringLiteral("GrandTotal"))->text, QStringLiteral("0.00"));
        QCOMPARE(item(*r, QStringLiteral("Words"))->text, QStringLiteral("<ศูนย์บาทถ้วน>"));
        // Emptied work tables hold no note to print: the read says so instead of giving an empty note.
        env.folder.exec(QStringLiteral("delete from bill_note"));
        // The distinction is between header and lines: a missing bill_note row makes the read fail
        // with a message naming the number, while missing bill_note1 rows do not.
        QVERIFY(!ReceiptData::readBillNote(env.folder.db(), env.folder.path(), QStringLiteral("12/1"), &error));
        QVERIFY(error.contains(QStringLiteral("ไม่พบใบแจ้งหนี้เลขที่ 12/1")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated test_receipts.moc has to be
// included after the class definition; without it the meta-object code would be missing at link
// time.
KORVANE_TEST_CLASS(TestReceipts)
#include "test_receipts.moc"
