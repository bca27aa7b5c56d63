/*
 * Checks that text in the PDFs can be read back as it was typed, although Thai marks may be drawn
 * with shifted or separate glyphs. The mapping from drawn to typed characters is tried on short
 * strings first, then whole PDFs are read with pdftotext in nine font families, and a pixel
 * comparison shows that the correction leaves the drawing alone. ReportPdf::bytesAsDrawn gives the
 * PDF before the correction and ReportPdf::bytes after it, while PdfTextMap::fix takes the bytes
 * of any PDF. The programs pdftotext and pdftoppm have to be installed, or the tests that use them
 * fail.
 */
#include "Fakes.h"
#include "PrintTestUtil.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/AppContext.h"
#include "printing/PdfTextMap.h"
#include "printing/ReceiptPrint.h"
#include "printing/ReportDefinition.h"
#include "printing/ReportOutput.h"

// qpdf 11: no PointerHolder, std::shared_ptr only.
#define POINTERHOLDER_TRANSITION 4

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

// The PDF's own text, read with plain pdftotext (no normalising), is the Thai text as typed: shifted
// marks, sara am and words in every font the layouts use; and the pages look exactly as Qt drew them.
class TestPdfText final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // What plain `pdftotext` (its default mode, UTF-8) gives for the PDF.
    static QString plainText(const QString& pdf)
    {
        // The final "-" sends the text to standard output. A program that does not start, takes
        // over 30 seconds or ends with an error gives an empty string, which then fails the check
        // in the caller.
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Splits the text into trimmed lines and drops the blank ones, so gaps in the layout and the
    // form feed that pdftotext puts after a page do not count. The order is kept, which lets
    // callers compare the list with words() directly.
    static QStringList lines(const QString& text)
    {
        QStringList out;
        for (const QString& l : text.split(u'\n'))
            if (!l.trimmed().isEmpty() && l.trimmed() != QStringLiteral("\f"))
                out << l.trimmed();
        return out;
    }
    // Turns one page into an image with pdftoppm and loads it. With -singlefile the program adds
    // only .png to the base name, without a page number, so the name is known beforehand.
    // Converting to one pixel format makes two results comparable; a failed run gives a null
    // image.
    static QImage raster(const QString& pdf, int page, int dpi)
    {
        const QString base = pdf + QStringLiteral(".raster");
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"), QString::number(page),
                                             QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // The texts, one per line, each in every font a layout may name.
    static QStringList words()
    {
        // Gathers the hard cases: sara am with and without a tone mark, marks above tall letters,
        // letters with tails, lower vowels with a tone, and digits and Latin among Thai.
        // wordsReport() places the texts in this order and the tests expect them back in it.
        return {QStringLiteral("น้ำ"),
                QStringLiteral("ที่"),
                QStringLiteral("ปั๊ม"),
                QStringLiteral("สำนักงาน"),
                QStringLiteral("ค่าส่วนกลาง"),
                QStringLiteral("ค่าน้ำประปา เดือน 05 ปี 2567"),
                QStringLiteral("ผู้ใหญ่บ้าน ญาติ ฐานะ ปิ่นโต ฎีกา ฏ ฬ ป้ำ กุ้ง ตู้ ฤๅษี"),
                QStringLiteral("ที่อยู่ 99/12 ถนนพหลโยธิน ตำบลคลองหนึ่ง"),
                QStringLiteral("Tax ID 0105551234567 รวมเงินทั้งสิ้น 1,234.50 บาท")};
    }

    // Builds the page by hand, without a ReportDefinition, so that text and font alone decide the
    // result. Boxes are 10 mm high and start 12 mm apart from 15 mm down, so the ninth text begins
    // at 15 + 8 * 12 = 111 mm. The 2 mm between boxes keep the texts on lines of their own when
    // read back.
    static Report wordsReport(const QString& family)
    {
        Report r;
        r.title = QStringLiteral("ทดสอบ");
        ReportPage page;
        double y = 15;
        for (const QString& w : words()) {
            PlacedItem item;
            item.name = w;
            item.text = w;
            item.font.family = family;
            item.font.pointSize = 18;
            item.rectMm = QRectF(15, y, 180, 10);
            page.items << item;
            y += 12;
        }
        r.pages << page;
        return r;
    }

private slots:
    // The first column holds the characters as drawn, the second as typed. The codes from U+F700
    // up are private-use characters; here they stand for shifted or tailless shapes and have to
    // turn back into ordinary Thai characters.
    void typedText_data()
    {
        QTest::addColumn<QString>("glyphs");
        QTest::addColumn<QString>("typed");
        QTest::newRow("sara am") << QStringLiteral("สํานัก") << QStringLiteral("สำนัก");
        // Joining changes the order too: nikhahit U+0E4D, tone U+0E49 and sara aa U+0E32 come out
        // as the tone U+0E49 followed by sara am U+0E33.
        QTest::newRow("tone and sara am") << QStringLiteral("น\u0E4D\u0E49\u0E32") << QStringLiteral("น้ำ");
        // The same word with both marks in shifted shapes. Replacing the codes is not enough:
        // nikhahit and sara aa still have to be joined across the tone between them.
        QTest::newRow("lowered tone, shifted nikhahit")
            << QStringLiteral("น\uF711\uF70B\u0E32") << QStringLiteral("น้ำ");
        QTest::newRow("lowered mai ek") << QStringLiteral("ที\uF70A") << QStringLiteral("ที่");
        QTest::newRow("left mai han akat, tri") << QStringLiteral("ป\uF710\uF715ม") << QStringLiteral("ปั๊ม");
        QTest::newRow("yo ying, tho than without tails") << QStringLiteral("\uF70Fา \uF700") << QStringLiteral("ญา ฐ");
        // A consonant follows the nikhahit here, not sara aa, so there is nothing to join and the
        // text must come back unchanged.
        QTest::newRow("nikhahit before another vowel stays")
            << QStringLiteral("ก\u0E4Dก") << QStringLiteral("ก\u0E4Dก");
        // U+0E49 before U+0E39 has to become U+0E39 before U+0E49, as the vowel is typed before
        // the tone.
        QTest::newRow("tone drawn before the lower vowel") << QStringLiteral("ผ\u0E49\u0E39") << QStringLiteral("ผู้");
        QTest::newRow("latin") << QStringLiteral("Tax 1,234.50") << QStringLiteral("Tax 1,234.50");
    }
    void typedText()
    {
        QFETCH(QString, glyphs);
        QFETCH(QString, typed);
        QCOMPARE(PdfTextMap::typedText(glyphs), typed);
    }

    // Every word comes back exactly, on its own line, in every TLWG face the layouts map to (Kinnari and
    // Laksaman used to put blanks inside words as well).
    void wordsExact_data()
    {
        QTest::addColumn<QString>("family");
        // The family serves as row name, so a failure tells which font it was, and as part of the
        // file name, which keeps the PDFs apart.
        for (const char* f : {"Angsana New", "Browallia New", "Tahoma", "TH SarabunPSK", "MS Sans Serif", "EucrosiaUPC",
                              "Loma", "Sawasdee", "Umpush"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void wordsExact()
    {
        QFETCH(QString, family);
        const QString pdf = writePdf(m_dir, wordsReport(family), QStringLiteral("words-") + family);
        // One comparison covers spelling, number of lines and order: a blank inside a word or a
        // text split over two lines changes the list.
        QCOMPARE(lines(plainText(pdf)), words());
    }

    // Printed to a PDF file from the print dialog, the text is as exact as in a saved PDF.
    void printedToFileExact()
    {
        // Goes through a QPrinter and printReport instead of ReportPdf, so the correction has to
        // be reached on this path as well.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = m_dir.filePath(QStringLiteral("printed-words.pdf"));
        printer.setOutputFileName(path);
        QString error;
        QVERIFY2(ReportOutput::printReport(wordsReport(QStringLiteral("Angsana New")), printer, &error),
                 qPrintable(error));
        QCOMPARE(lines(plainText(path)), words());
    }

    // The fixed text maps change nothing that is drawn: the page rasterises to the same pixels.
    void renderingUnchanged()
    {
        const Report r = wordsReport(QStringLiteral("Angsana New"));
        const QString drawn = m_dir.filePath(QStringLiteral("drawn.pdf"));
        const QString fixed = m_dir.filePath(QStringLiteral("fixed.pdf"));
        const QByteArray before = ReportPdf::bytesAsDrawn(r);
        const QByteArray after = ReportPdf::bytes(r);
        QVERIFY(!before.isEmpty());
        // Equal bytes would make the pixel comparison below worthless, since it would set a PDF
        // against itself.
        QVERIFY(after != before);
        QFile a(drawn), b(fixed);
        QVERIFY(a.open(QIODevice::WriteOnly) && a.write(before) == before.size());
        QVERIFY(b.open(QIODevice::WriteOnly) && b.write(after) == after.size());
        // Closing writes out what is still buffered, so it has to come before pdftoppm opens the
        // files.
        a.close();
        b.close();
        const QImage x = raster(drawn, 1, 150), y = raster(fixed, 1, 150);
        // Two failed runs would give two null images, and those compare equal, so a real image is
        // asked for first.
        QVERIFY(!x.isNull());
        QCOMPARE(x.size(), y.size());
        QVERIFY(x == y);
        // Not a blank page either.
        QVERIFY(x.pixelColor(0, 0) != QColor(Qt::black));
        // The search ends at the first pixel with a grey value below 64 of 255; one is enough to
        // prove that text was drawn.
        bool inked = false;
        for (int row = 0; row < x.height() && !inked; ++row)
            for (int col = 0; col < x.width() && !inked; ++col)
                inked = qGray(x.pixel(col, row)) < 64;
        QVERIFY(inked);
    }

    // Glyph codes written as literal strings with octal escapes (as other PDF writers do) read the same
    // as Qt's hex strings.
    void literalStrings()
    {
        // Must live as long as doc, because qpdf reads from this memory without copying it.
        const QByteArray drawn = ReportPdf::bytesAsDrawn(wordsReport(QStringLiteral("Loma")));
        QPDF doc;
        doc.processMemoryFile("drawn.pdf", drawn.constData(), static_cast<size_t>(drawn.size()));
        int rewritten = 0;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
            QByteArray content;
            // A page may keep its content in several streams; they are joined in order and
            // searched as one text.
            for (QPDFObjectHandle stream : page.getPageContents()) {
                const std::shared_ptr<Buffer> data = stream.getStreamData();
                content.append(reinterpret_cast<const char*>(data->getBuffer()),
                               static_cast<qsizetype>(data->getSize()));
            }
            // Latin-1 maps a byte to one character and back again, so bytes that are not text
            // survive the way through QString.
            QString text = QString::fromLatin1(content);
            // Matches a single two-byte glyph code, written as four hex digits and shown by Tj.
            // For example, <0041> Tj becomes (\000\101) Tj, since hex 41 is 65, or 101 in octal.
            static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})> Tj"));
            QString out;
            qsizetype at = 0;
            for (const QRegularExpressionMatch& m : hex.globalMatch(text)) {
                out += text.mid(at, m.capturedStart() - at);
                // Padded to three octal digits, so that a digit following the escape can never be
                // read as part of it.
                out += QStringLiteral("(\\%1\\%2) Tj")
                           .arg(m.captured(1).toInt(nullptr, 16), 3, 8, QLatin1Char('0'))
                           .arg(m.captured(2).toInt(nullptr, 16), 3, 8, QLatin1Char('0'));
                at = m.capturedEnd();
                ++rewritten;
            }
            // Adds what follows the last match; with no match at all this is the whole content.
            out += text.mid(at);
            page.getObjectHandle().replaceKey("/Contents",
                                              QPDFObjectHandle::newStream(&doc, out.toLatin1().toStdString()));
        }
        // Guards the test itself: if the pattern no longer fitted what Qt writes, the rest would
        // pass without having tried a literal string.
        QVERIFY(rewritten > 50);
        // The memory output has to be chosen before write(), and the buffer can be fetched only
        // after it.
        QPDFWriter writer(doc);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> result = writer.getBufferSharedPointer();
        const QByteArray literal(reinterpret_cast<const char*>(result->getBuffer()),
                                 static_cast<qsizetype>(result->getSize()));
        QString error;
        const QByteArray fixed = PdfTextMap::fix(literal, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString path = m_dir.filePath(QStringLiteral("literal.pdf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(fixed) == fixed.size());
        f.close();
        QCOMPARE(lines(plainText(path)), words());
    }

    // A damaged PDF never brings the program down: it comes back as it was or as a readable PDF.
    void damagedPdfs()
    {
        const QByteArray drawn = ReportPdf::bytesAsDrawn(wordsReport(QStringLiteral("Angsana New")));
        // The pieces end a third of the way, halfway, and close to the end, where a PDF keeps its
        // trailer. For 9000 bytes the cuts fall at 3000, 4500, 8800 and 8995.
        for (const qsizetype cut : {drawn.size() / 3, drawn.size() / 2, drawn.size() - 200, drawn.size() - 5}) {
            const QByteArray part = drawn.left(cut);
            const QByteArray out = PdfTextMap::fix(part);
            QVERIFY(out == part || out.startsWith("%PDF-"));
        }
    }

    // A PDF that cannot be read is handed back as it is, with the reason.
    void unreadablePdfKept()
    {
        QString error;
        // The header line is right but no objects follow, so the reader has to fail on the body
        // and not on the first bytes.
        const QByteArray junk("%PDF-1.4\nnot a pdf");
        QCOMPARE(PdfTextMap::fix(junk, &error), junk);
        QVERIFY(!error.isEmpty());
    }

    // A receipt as the fee-collection screen prints it (TPrnDO8): every Thai text on it is found, exactly
    // as typed, in the PDF's plain text.
    void receiptExact()
    {
        TestDataFolder folder;
        AppSession session;
        FakeDialogs dialogs;
        FakeDesktop desktop;
        FakeClock clock;
        FakePorts ports;
        AppContext ctx{session, dialogs, desktop, clock, ports};
        folder.fillSession(session);
        folder.exec(
            QStringLiteral("update vantosys set of_name = 'สำนักงานนิติบุคคลหมู่บ้านสวนสน', of_add1 = '99 ถนนพหลโยธิน', "
                           "of_add2 = 'ตำบลคลองหนึ่ง', of_add4 = 'ปทุมธานี', of_zip = '12120', of_taxid = '0105551234567', "
                           "of_tel = '02-555-1234', of_fax = '', of_email = '', line1 = '1', line4 = '0', line5 = '1', "
                           "view1 = '0', hide_date = '1', type_vat = '0', prn_top = 0, prn_left = 0, pack = ''"));
        folder.exec(QStringLiteral(
            "insert into customer (cust_no, house_no, cust_name, cust_add1, cust_add2, cust_add4, cust_zip, "
            "cust_tel, cust_fax, cust_land) values ('00012', '12', 'นายสมชาย ใจดี', 'ซอยร่มไม้', '', "
            "'ปทุมธานี', '12120', '081-111-2222', '', 50)"));
        // The invoice number and type are the ones set as PrintDocNo and PrintDocType below, and
        // the customer and house numbers match the customer above; change them together.
        folder.exec(QStringLiteral(
            "insert into invoice (inv_no, inv_type, inv_date, due_date, house_no, cust_no, cust_name, sale_no, "
            "sale_name, ref_order, tax_rate, total, discount, tax, sum_total, cust_cre, cust_disc) values "
            "('RCPT1000001', 1, '05/06/2567', '05/07/2567', '12', '00012', 'นายสมชาย ใจดี', 'S01', 'สมศรี', "
            "'', 7, 0, 0, 0, 0, '', 0)"));
        const QStringList products{QStringLiteral("ค่าส่วนกลาง"), QStringLiteral("ค่าน้ำประปา"),
                                   QStringLiteral("ค่าซ่อมปั๊มน้ำ"), QStringLiteral("ค่าที่จอดรถ")};
        // Product numbers run from 02 to 05, as i starts at 0. The two-argument arg() fills both
        // places in one pass, so a product name is never searched for further markers.
        for (int i = 0; i < products.size(); ++i)
            folder.exec(QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, "
                                       "pro_unit, unit_price, discount, v_status, price, tax_rate, date_beg, date_end) "
                                       "values ('RCPT1000001', '%1', '%2', '', '', 1, 'ครั้ง', 100, 0, '0', 100, 7, "
                                       "'', '')")
                            .arg(QStringLiteral("0%1").arg(i + 2), products.at(i)));
        session.PrintDocNo = QStringLiteral("RCPT1000001");
        session.PrintDocType = 1;
        session.PrintVariant = 2;
        QString error;
        QVERIFY2(ReceiptPrint::output(ctx, &error), qPrintable(error));
        QCOMPARE(desktop.previews.size(), 1);
        const Report& r = *desktop.previews.first();
        // pdftotext shows any gap between words as one blank (and a wide one as several), so runs of
        // blanks count as one on both sides; every other character must match.
        const auto blanks = [](QString t) {
            return t.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
        };
        const QString text = blanks(plainText(writePdf(m_dir, r, QStringLiteral("receipt-exact"))));
        QVERIFY(!text.isEmpty());
        // Ties the PDF to the database rows. The loop below compares the PDF only with the report
        // and would not notice a product missing from both.
        for (const QString& p : products)
            QVERIFY2(text.contains(p), qPrintable(p + QStringLiteral(" in ") + text));
        int thai = 0;
        // Wrapped items are passed over because their line breaks need not match the item's text,
        // and items without a Thai character are not the subject here. The others may stand
        // anywhere in the PDF's text.
        for (const PlacedItem& item : r.pages.first().items) {
            if (item.kind != ItemKind::Text || item.wordWrap ||
                !item.text.contains(QRegularExpression(QStringLiteral("[\u0E00-\u0E7F]"))))
                continue;
            ++thai;
            QVERIFY2(text.contains(blanks(item.text)),
                     qPrintable(item.name + QStringLiteral(": ") + item.text + QStringLiteral(" in ") + text));
        }
        // Without a minimum the loop could pass by skipping every item.
        QVERIFY(thai >= 10);
    }
};

KORVANE_TEST_CLASS(TestPdfText)
#include "test_pdftext.moc"
