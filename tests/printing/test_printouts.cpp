/*
 * Checks the gate slip, the visitor and vehicle cards, the envelope and the staff list at several
 * depths. The layout is looked at first, as named items with boxes in millimetres; then the report
 * is written to a PDF, its texts are read back and its bar codes decoded. Sample records come from
 * small builders at the top or, for the loaders, from a temporary database filled with SQL. Item
 * names such as CardNo or HouseCaption link the layouts to these tests, so renaming one in a
 * layout breaks the lookup here.
 */
#include "Fakes.h"
#include "PrintTestUtil.h"
#include "TestData.h"
#include "TestMain.h"
#include "printing/TPrnCustCard.h"
#include "printing/TPrnEnvelope.h"
#include "printing/TPrnSaleList.h"
#include "printing/TPrnSlipIn.h"
#include "printing/TPrnVisitorCard.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QtMath>

// The five first printouts: their items where the layouts place them, their texts read back from the
// PDF, their barcodes decoded from a 300 dpi raster.
class TestPrintouts final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A pass for house 99/12 with the given card number. The blanks around the first address line
    // are deliberate: the printed address must come out without them. The time 9:05:07 has
    // one-digit parts, which shows whether they are padded with zeros.
    static SlipInData slip(const QString& cardNo)
    {
        SlipInData d;
        d.pass = {cardNo, QStringLiteral("กข 1234"), QStringLiteral("99/12"),
                  QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))};
        d.office = {QStringLiteral("หมู่บ้านสวนสน"), QStringLiteral(" 99 ถนนพหลโยธิน "), QStringLiteral("ตำบลคลองหนึ่ง"),
                    QStringLiteral("ปทุมธานี"),     QStringLiteral("12120"),           QStringLiteral("02-555-1234")};
        return d;
    }
    // The fields are filled by position (name, two address lines, province, postcode, telephone),
    // so a change of their order in the structure has to be followed here. The same holds for the
    // other builders.
    static OfficeIdentity office()
    {
        return {QStringLiteral("หมู่บ้านสวนสน"), QStringLiteral("99 ถนนพหลโยธิน"), QStringLiteral("ตำบลคลองหนึ่ง"),
                QStringLiteral("ปทุมธานี"),     QStringLiteral("12120"),         QStringLiteral("02-555-1234")};
    }
    // The last field stays empty, and custCardItemsAndPdf() expects a card without a slogan from
    // this record.
    static CustCardData custCard()
    {
        return {office(),
                QStringLiteral("000013"),
                QStringLiteral("12/3"),
                QStringLiteral("ซอยร่มไม้"),
                QStringLiteral("กข 1234"),
                {}};
    }
    static VisitorCardData visitor(const QString& cardNo) { return {cardNo, office()}; }

    // The item painted on its own at 300 dpi, around its box.
    static QImage paintedAlone(const PlacedItem& item)
    {
        // Ten millimetres of white on all sides leave room for text that runs out of its box. A
        // box of 55 by 5 mm gives an area of 75 by 25 mm and, rounded up, an image of 886 by 296
        // pixels.
        constexpr double dpi = 300, pad = 10;
        ReportPage page;
        page.items << item;
        const QRectF area = item.rectMm.adjusted(-pad, -pad, pad, pad);
        QImage image(qCeil(area.width() / mmPerInch * dpi), qCeil(area.height() / mmPerInch * dpi),
                     QImage::Format_RGB32);
        // Tells Qt that the image has 300 dots per inch, as 11811 per metre, so that font sizes in
        // points match the scale of the boxes.
        image.setDotsPerMeterX(qRound(dpi / mmPerInch * 1000));
        image.setDotsPerMeterY(qRound(dpi / mmPerInch * 1000));
        image.fill(Qt::white);
        QPainter painter(&image);
        // Shifts the page so that the area's corner falls on pixel 0,0; the item then starts 10 mm
        // in from the left and the top.
        ReportPainter::paintPage(painter, page, dpi, -area.topLeft());
        // The painter has to be finished before the image it paints on is handed out.
        painter.end();
        return image;
    }
    // True when the box cuts nothing of the text: painted with and without its clipping it looks the same.
    static bool nothingCut(const PlacedItem& item)
    {
        // Works on a copy, so the report's own item keeps its clipping.
        PlacedItem unclipped = item;
        unclipped.clip = false;
        return paintedAlone(item) == paintedAlone(unclipped);
    }

private slots:
    // Compares the slip's items with a table of positions and texts. A null text in the table
    // means that only the position counts, as for the bar code and the rule.
    void slipItems()
    {
        const std::shared_ptr<Report> r = TPrnSlipIn(slip(QStringLiteral("V0042"))).layOut(nullptr);
        QVERIFY(r);
        QCOMPARE(r->pageCount(), 1);
        const ReportPage& p = r->pages.first();
        // Without offsets the bands start at the paper's corner: the header at 0, the summary at 40.
        struct Expect {
            const char* name;
            double left, top;
            const char* text;
        };
        // Positions in the summary band are written as 40 plus the offset within the band, so
        // HouseCaption at 40 + 1.9 stands 41.9 mm down the paper.
        const Expect expected[] = {
            {"CardBarcode", 26.2, 1.3, nullptr},
            {"CardCaption", 26.2, 8.7, "เลขบัตร"},
            {"CarCaption", 26.2, 13.5, "เลขทะเบียน"},
            {"OfficeName", 3.2, 19.1, "หมู่บ้านสวนสน"},
            {"OfficeAddress", 3.4, 24.9, "99 ถนนพหลโยธิน  ตำบลคลองหนึ่ง  ปทุมธานี  12120  โทร. 02-555-1234"},
            {"Rule", 2.9, 38.1, nullptr},
            {"HouseCaption", 3.4, 40 + 1.9, "บ้านเลขที่"},
            {"HouseNo", 16.9, 40 + 1.9, "99/12"},
            {"TimeCaption", 3.4, 40 + 9.5, "เวลาเข้า"},
            {"Signature", 3.2, 40 + 33.6, "< ลายมือชื่อ หรือตราประทับเจ้าบ้าน  >"},
        };
        for (const Expect& e : expected) {
            const PlacedItem* item = p.find(QLatin1String(e.name));
            // Reports a missing item by its name before the item is used on the next line.
            QVERIFY2(item, e.name);
            QVERIFY2(nearMm(item->rectMm.left(), e.left) && nearMm(item->rectMm.top(), e.top), e.name);
            // The address runs on over the lines of its box: the text less its line breaks.
            if (e.text)
                QCOMPARE(QString(item->text).remove(QLatin1Char('\n')), QString::fromUtf8(e.text));
        }
        QVERIFY(nearMm(p.find(QStringLiteral("CardBarcode"))->rectMm.width(), 32));
        QVERIFY(nearMm(p.find(QStringLiteral("CardBarcode"))->rectMm.height(), 7.4));
        QVERIFY(nearMm(p.find(QStringLiteral("Rule"))->rectMm.width(), 56));
        QVERIFY(nearMm(p.find(QStringLiteral("OfficeName"))->rectMm.width(), 55));
        QVERIFY(nearMm(p.find(QStringLiteral("OfficeAddress"))->rectMm.width(), 54));
        QVERIFY(nearMm(p.find(QStringLiteral("OfficeAddress"))->rectMm.height(), 12.7));
        // Right-aligned values end at 58.2, from 42.3 (19.3 for the time).
        for (const char* name : {"CardNo", "CarNo", "TimeIn"}) {
            const PlacedItem* item = p.find(QLatin1String(name));
            QVERIFY2(item && item->alignment.testFlag(Qt::AlignRight), name);
            QVERIFY2(nearMm(item->rectMm.right(), 58.2), name);
        }
        // With the shared right edge at 58.2 mm the card number gets 58.2 - 42.3 = 15.9 mm and the
        // time 58.2 - 19.3 = 38.9 mm.
        QVERIFY(nearMm(p.find(QStringLiteral("CardNo"))->rectMm.left(), 42.3));
        QVERIFY(nearMm(p.find(QStringLiteral("TimeIn"))->rectMm.left(), 19.3));
        QCOMPARE(p.find(QStringLiteral("CardNo"))->text, QStringLiteral("V0042"));
        QCOMPARE(p.find(QStringLiteral("CarNo"))->text, QStringLiteral("กข 1234"));
        QCOMPARE(p.find(QStringLiteral("TimeIn"))->text, QStringLiteral("09:05:07"));
        QVERIFY(p.find(QStringLiteral("TimeIn"))->font.pointSize > p.find(QStringLiteral("HouseNo"))->font.pointSize);
        QVERIFY(p.find(QStringLiteral("TimeCaption"))->font.pointSize >
                p.find(QStringLiteral("HouseCaption"))->font.pointSize);
        QVERIFY(!p.find(QStringLiteral("Logo"))); // Line4 off
    }

    // Lays out the same slip three times, changing the record in between: without a logo, with
    // one, and with the logo wanted but its image empty.
    void slipOffsetsLogoAndTelephone()
    {
        SlipInData d = slip(QStringLiteral("7"));
        d.slipTop = 5.5;
        d.slipLeft = 3;
        d.office.tel.clear();
        // Taken before the logo is switched on, as the yardstick for the other items; the offsets
        // are already set, so both layouts share them.
        const std::shared_ptr<Report> plain = TPrnSlipIn(d).layOut(nullptr);
        d.printLogo = true;
        d.logo = QImage(40, 40, QImage::Format_RGB32);
        d.logo.fill(Qt::darkBlue);
        const std::shared_ptr<Report> withLogo = TPrnSlipIn(d).layOut(nullptr);
        QVERIFY(plain && withLogo);
        const ReportPage& p = withLogo->pages.first();
        const PlacedItem* logo = p.find(QStringLiteral("Logo"));
        QVERIFY(logo);
        // The offsets add to the place within the band: 3 + 3.2 = 6.2 mm from the left and 5.5 +
        // 1.3 = 6.8 mm from the top. The logo's box is 13 mm square whatever the picture's size in
        // pixels.
        QVERIFY(nearMm(logo->rectMm.left(), 3 + 3.2) && nearMm(logo->rectMm.top(), 5.5 + 1.3));
        QVERIFY(nearMm(logo->rectMm.width(), 13) && nearMm(logo->rectMm.height(), 13));
        // The logo moves nothing else; the offsets move everything.
        QCOMPARE(p.items.size(), plain->pages.first().items.size() + 1);
        // Matches the items by name instead of index, as the logo may stand anywhere in the list.
        for (const PlacedItem& item : plain->pages.first().items)
            QCOMPARE(p.find(item.name)->rectMm, item.rectMm);
        // The summary band moves down with the header: 5.5 + 40 + 1.9 = 47.4 mm.
        QVERIFY(nearMm(p.find(QStringLiteral("HouseCaption"))->rectMm.top(), 5.5 + 40 + 1.9));
        QVERIFY(nearMm(p.find(QStringLiteral("CardCaption"))->rectMm.left(), 3 + 26.2));
        // No telephone: no " โทร. " in the address line.
        QCOMPARE(QString(p.find(QStringLiteral("OfficeAddress"))->text).remove(QLatin1Char('\n')),
                 QStringLiteral("99 ถนนพหลโยธิน  ตำบลคลองหนึ่ง  ปทุมธานี  12120 "));
        // Line4 on with a missing logo file prints the slip without the logo.
        d.logo = QImage();
        const std::shared_ptr<Report> noFile = TPrnSlipIn(d).layOut(nullptr);
        QVERIFY(noFile && !noFile->pages.first().find(QStringLiteral("Logo")));
    }

    // Follows a slip from the session's settings to the desktop. The fake desktop keeps previews
    // and prints in two lists, and the counts grow from step to step, so the order of the calls
    // matters.
    void slipFromSessionAndOutput()
    {
        TestDataFolder folder;
        QVERIFY(folder.isValid());
        TestContext t;
        folder.fillSession(t.session);
        t.session.Line4 = QStringLiteral("1");
        t.session.OfficeName = QStringLiteral("หมู่บ้านสวนสน");
        const GatePass pass{QStringLiteral("123"), QStringLiteral("กข 1"), QStringLiteral("5/1"),
                            QDateTime::currentDateTime()};
        const SlipInData d = SlipInData::fromSession(t.session, pass);
        QVERIFY(d.printLogo && !d.logo.isNull()); // the folder's logo.bmp
        // The file name is joined straight onto AppPath, which therefore has to end with a
        // separator. From here on Line4 is still on but the picture is gone, so the slips below
        // are made without it.
        QFile::remove(t.session.AppPath + QStringLiteral("logo.bmp"));
        QVERIFY(SlipInData::fromSession(t.session, pass).logo.isNull());

        QString error;
        // View1 chooses the way out: "0" shows a preview and "1" prints.
        t.session.View1 = QStringLiteral("0");
        QVERIFY(TPrnSlipIn::output(t.ctx, pass, &error));
        QCOMPARE(t.desktop.previews.size(), 1);
        QCOMPARE(t.desktop.prints.size(), 0);
        QCOMPARE(t.desktop.previews.first()->pages.first().find(QStringLiteral("CardNo"))->text, QStringLiteral("123"));
        t.session.View1 = QStringLiteral("1");
        QVERIFY(TPrnSlipIn::output(t.ctx, pass, &error));
        QCOMPARE(t.desktop.prints.size(), 1);
        // With "2" the call succeeds but gives neither preview nor print: the sum stays at one
        // preview plus one print.
        t.session.View1 = QStringLiteral("2");
        QVERIFY(TPrnSlipIn::output(t.ctx, pass, &error));
        QCOMPARE(t.desktop.previews.size() + t.desktop.prints.size(), 2);
        // A failed print comes back with the desktop's message; a Thai card number prints without a barcode.
        t.session.View1 = QStringLiteral("1");
        t.desktop.printerMissing = true;
        QVERIFY(!TPrnSlipIn::output(t.ctx, pass, &error));
        QCOMPARE(error, QStringLiteral("ไม่พบเครื่องพิมพ์"));
        t.desktop.printerMissing = false;
        const GatePass thai{QStringLiteral("บัตรหนึ่ง"), {}, {}, QDateTime::currentDateTime()};
        QVERIFY(TPrnSlipIn::output(t.ctx, thai, &error));
        // The failed print left no entry, so the list holds the first print and this one.
        QCOMPARE(t.desktop.prints.size(), 2);
        const ReportPage& printed = t.desktop.prints.last()->pages.first();
        QVERIFY(!printed.find(QStringLiteral("CardBarcode")));
        QCOMPARE(printed.find(QStringLiteral("CardNo"))->text, QStringLiteral("บัตรหนึ่ง"));
    }

    // Numbers of 1, 6 and 10 characters, with leading zeros, letters and a hyphen, since the
    // reader has to give back the very same characters and not just the same value.
    void barcodesDecode_data()
    {
        QTest::addColumn<QString>("cardNo");
        QTest::newRow("one character") << QStringLiteral("7");
        QTest::newRow("six digits") << QStringLiteral("000123");
        QTest::newRow("letters") << QStringLiteral("V-0042");
        QTest::newRow("long") << QStringLiteral("AB12345678");
    }
    void barcodesDecode()
    {
        QFETCH(QString, cardNo);
        // The reader puts the kind of code in front, so 000123 is expected as CODE-128:000123.
        const QString expected = QStringLiteral("CODE-128:") + cardNo;
        const std::shared_ptr<Report> s = TPrnSlipIn(slip(cardNo)).layOut(nullptr);
        QVERIFY(s);
        // The file name carries only the length, so the two six-character rows use the same names;
        // a row writes its PDF before decoding it.
        const QString slipPdf = writePdf(m_dir, *s, QStringLiteral("slip-") + QString::number(cardNo.size()));
        // Comparing with a list of one also proves that no second code is found on the page.
        QCOMPARE(PdfText::barcodes(slipPdf), QStringList{expected});
        const std::shared_ptr<Report> v = TPrnVisitorCard(visitor(cardNo)).layOut(nullptr);
        QVERIFY(v);
        const QString cardPdf = writePdf(m_dir, *v, QStringLiteral("visitor-") + QString::number(cardNo.size()));
        QCOMPARE(PdfText::barcodes(cardPdf), QStringList{expected});
    }

    // Code 128 has no Thai characters, and Thai digits count among those. Both cards give no
    // report and an error text instead, unlike the slip, which is printed without its bar code.
    void thaiCardNumberIsRefused()
    {
        QString error;
        QVERIFY(!TPrnVisitorCard(visitor(QStringLiteral("บัตร1"))).layOut(&error));
        QVERIFY2(error.contains(QStringLiteral("บัตร1")), qPrintable(error));
        error.clear();
        CustCardData c = custCard();
        c.cardNo = QStringLiteral("๑๒๓");
        QVERIFY(!TPrnCustCard(c).layOut(&error));
        QVERIFY(!error.isEmpty());
    }

    void slipAndVisitorCardPdfText()
    {
        const std::shared_ptr<Report> s = TPrnSlipIn(slip(QStringLiteral("000123"))).layOut(nullptr);
        const QString slipPdf = writePdf(m_dir, *s, QStringLiteral("slip"));
        // Takes the expected texts from the report itself, so a text added to the slip is checked
        // without a change here.
        for (const QString& text : s->texts())
            QVERIFY2(PdfText::contains(slipPdf, text), qPrintable(text));

        const std::shared_ptr<Report> v = TPrnVisitorCard(visitor(QStringLiteral("000123"))).layOut(nullptr);
        const QString cardPdf = writePdf(m_dir, *v, QStringLiteral("visitor"));
        for (const char* text : {"บัตรผู้มาติดต่อ", "VISITOR", "000123", "หมู่บ้านสวนสน", "99 ถนนพหลโยธิน  ตำบลคลองหนึ่ง",
                                 "ปทุมธานี  โทร. 02-555-1234", "บัตรนี้เป็นสมบัติของหมู่บ้าน หากมีใครเก็บได้กรุณาส่งคืนหมู่บ้านด้วย"})
            QVERIFY2(PdfText::contains(cardPdf, QString::fromUtf8(text)), text);
    }

    // Checks how the two halves of the card lie on Letter paper, with the telephone left out to
    // see what the back makes of that.
    void visitorCardItems()
    {
        VisitorCardData d = visitor(QStringLiteral("42"));
        d.office.tel.clear();
        const std::shared_ptr<Report> r = TPrnVisitorCard(d).layOut(nullptr);
        QVERIFY(r);
        QCOMPARE(r->page.paperMm, PageSetup::letter());
        QCOMPARE(r->page.marginsMm, QMarginsF(10, 10, 10, 10));
        const ReportPage& p = r->pages.first();
        const PlacedItem* front = p.find(QStringLiteral("FrontFrame"));
        const PlacedItem* back = p.find(QStringLiteral("BackFrame"));
        QVERIFY(front && back);
        QCOMPARE(front->rectMm, QRectF(10, 10, 79.9, 50.0));
        // The back begins exactly where the front ends, at 10 + 79.9 = 89.9 mm, so the two halves
        // share an edge.
        QCOMPARE(back->rectMm, QRectF(10 + 79.9, 10, 79.9, 50.0));
        const PlacedItem* bars = p.find(QStringLiteral("CardBarcode"));
        QVERIFY(nearMm(bars->rectMm.width(), 41) && bars->rectMm.height() >= 10);
        // Compares the centres instead of the left edges, so the bars may change in width and
        // still count as centred on the front, at 10 + 79.9 / 2 = 49.95 mm.
        QVERIFY(nearMm(bars->rectMm.center().x(), front->rectMm.center().x()));
        // Every readable text of the front sits clear of the bars, the number just below them.
        for (const char* name : {"Title", "Subtitle", "CardNo", "FrontOffice"})
            QVERIFY2(!p.find(QLatin1String(name))->rectMm.intersects(bars->rectMm), name);
        const PlacedItem* number = p.find(QStringLiteral("CardNo"));
        QVERIFY(number->rectMm.top() >= bars->rectMm.bottom());
        QVERIFY(nearMm(number->rectMm.center().x(), bars->rectMm.center().x()));
        // The back always prints "  โทร. ", with or without a telephone.
        QCOMPARE(p.find(QStringLiteral("BackAddress2"))->text, QStringLiteral("ปทุมธานี  โทร. "));
        QCOMPARE(p.find(QStringLiteral("BackAddress1"))->text, QStringLiteral("99 ถนนพหลโยธิน  ตำบลคลองหนึ่ง"));
        // A text that sticks out of its frame would land on the other half or off the card, so the
        // boxes have to lie wholly inside.
        for (const char* name : {"Title", "Subtitle", "FrontOffice"})
            QVERIFY2(front->rectMm.contains(p.find(QLatin1String(name))->rectMm), name);
        for (const char* name : {"BackOffice", "BackAddress1", "BackAddress2", "Notice"})
            QVERIFY2(back->rectMm.contains(p.find(QLatin1String(name))->rectMm), name);
    }

    void custCardItemsAndPdf()
    {
        CustCardData d = custCard();
        const std::shared_ptr<Report> r = TPrnCustCard(d).layOut(nullptr);
        QVERIFY(r);
        QCOMPARE(r->page.paperMm, PageSetup::a4());
        QCOMPARE(r->pageCount(), 1);
        const ReportPage& p = r->pages.first();
        QCOMPARE(p.find(QStringLiteral("FrontOffice"))->text, d.office.name);
        QCOMPARE(p.find(QStringLiteral("BackOffice"))->text, d.office.name);
        QCOMPARE(p.find(QStringLiteral("FrontAddress1"))->text, QStringLiteral("99 ถนนพหลโยธิน  ตำบลคลองหนึ่ง"));
        QCOMPARE(p.find(QStringLiteral("FrontAddress2"))->text, QStringLiteral("ปทุมธานี  12120"));
        QCOMPARE(p.find(QStringLiteral("FrontTel"))->text, QStringLiteral("โทร.  02-555-1234"));
        QCOMPARE(p.find(QStringLiteral("CardNo"))->text, QStringLiteral("000013"));
        // The card number has to be about twice as large as the house number, with one point of
        // slack: a house number of 14 points asks for at least 27.
        QVERIFY(p.find(QStringLiteral("CardNo"))->font.pointSize >=
                2 * p.find(QStringLiteral("HouseNo"))->font.pointSize - 1);
        QCOMPARE(p.find(QStringLiteral("CardBarcode"))->barcodeData, QStringLiteral("000013"));
        QCOMPARE(p.find(QStringLiteral("HouseNo"))->text, QStringLiteral("12/3"));
        QCOMPARE(p.find(QStringLiteral("Lane"))->text, QStringLiteral("ซอยร่มไม้"));
        QCOMPARE(p.find(QStringLiteral("CarNo"))->text, QStringLiteral("กข 1234"));
        QVERIFY(!p.find(QStringLiteral("Slogan")));
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("custcard"));
        for (const char* text : {"เลขที่บัตร", "บ้านเลขที่", "ซอย", "เลขทะเบียน", "วันออกบัตร", "บัตรหมดอายุ", "ผู้อนุมัติ",
                                 "เจ้าของบัตร", "โปรดนำบัตรนี้มาแสดงทุกครั้งที่ใช้บริการ"})
            QVERIFY2(PdfText::contains(pdf, QString::fromUtf8(text)), text);
        QCOMPARE(PdfText::barcodes(pdf), QStringList{QStringLiteral("CODE-128:000013")});

        // No telephone: no telephone line. A slogan: its line.
        d.office.tel = QStringLiteral("  ");
        d.slogan = QStringLiteral("ปลอดภัย สะอาด ร่มรื่น");
        const std::shared_ptr<Report> r2 = TPrnCustCard(d).layOut(nullptr);
        QVERIFY(!r2->pages.first().find(QStringLiteral("FrontTel")));
        QCOMPARE(r2->pages.first().find(QStringLiteral("Slogan"))->text, d.slogan);
    }

    // Reads a card by its number: the vehicle row gives plate and house, the customer row of that
    // house gives the lane from cust_add1, and the office comes from vantosys.
    void custCardLoad()
    {
        TestDataFolder folder;
        QVERIFY(folder.isValid());
        folder.exec(QStringLiteral("update vantosys set of_name='หมู่บ้านสวนสน', of_tel='02-1'"));
        // The doubled quote is SQL for a single one, so the house number is 12'3. The customer is
        // found only if the loader also quotes this value when it uses it in a query.
        folder.exec(
            QStringLiteral("insert into customer (house_no, cust_name, cust_add1) values ('12''3', 'ก', 'ซอย 5')"));
        folder.exec(
            QStringLiteral("insert into vehicle (card_no, car_no, house_no) values ('000013', 'กข 1', '12''3')"));
        QString error;
        // An unknown card gives no data and this message, so the caller can tell it from a found
        // card with empty fields.
        QVERIFY(!TPrnCustCard::load(folder.db(), folder.path(), QStringLiteral("000099"), &error));
        QCOMPARE(error, QStringLiteral("ไม่พบข้อมูลพาหนะ ..."));
        std::optional<CustCardData> d =
            TPrnCustCard::load(folder.db(), folder.path(), QStringLiteral("000013"), &error);
        QVERIFY(d);
        QCOMPARE(d->office.name, QStringLiteral("หมู่บ้านสวนสน"));
        QCOMPARE(d->office.tel, QStringLiteral("02-1"));
        QCOMPARE(d->houseNo, QStringLiteral("12'3"));
        QCOMPARE(d->lane, QStringLiteral("ซอย 5"));
        QCOMPARE(d->carNo, QStringLiteral("กข 1"));
        // The slogan file does not exist yet, which is not an error: the slogan is simply empty.
        QVERIFY(d->slogan.isEmpty());
        QFile f(folder.path() + TPrnCustCard::sloganFileName());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only the first line counts, and its outer blanks are dropped.
        f.write("  บ้านน่าอยู่  \nsecond line\n");
        f.close();
        d = TPrnCustCard::load(folder.db(), folder.path(), QStringLiteral("000013"), &error);
        QCOMPARE(d->slogan, QStringLiteral("บ้านน่าอยู่"));
        // Saved by Notepad as UTF-8 with a byte-order mark, or in the Thai code page: the same text.
        for (const QByteArray& bytes : {QByteArray(QByteArray("\xEF\xBB\xBF") + QStringLiteral("บ้านน่าอยู่\r\n").toUtf8()),
                                        QByteArray("\xBA\xE9\xD2\xB9\xB9\xE8\xD2\xCD\xC2\xD9\xE8\r\n")}) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Both samples end in a carriage return and line feed, and neither of the two may
            // reach the slogan. The second begins with a byte that cannot start a character in
            // UTF-8, so it cannot be read that way.
            f.write(bytes);
            f.close();
            QCOMPARE(TPrnCustCard::loadSlogan(folder.path()), QStringLiteral("บ้านน่าอยู่"));
        }
    }

    // Checks an envelope with a gap in the sender's address and blanks around the sender's name.
    // The empty part has to vanish together with its separator, and the name has to be trimmed.
    void envelopeItems()
    {
        const EnvelopeAddress sender{QStringLiteral("  หมู่บ้านสวนสน "), QStringLiteral("99 ถนนพหลโยธิน"),
                                     QStringLiteral(" "), QStringLiteral("ปทุมธานี"), QStringLiteral("12120")};
        const EnvelopeAddress to{QStringLiteral("นายสมชาย ใจดี"), QStringLiteral("12 ซอย 3"),
                                 QStringLiteral("แขวงลาดยาว"), QStringLiteral("กรุงเทพฯ"), QStringLiteral("10900")};
        const std::shared_ptr<Report> r = TPrnEnvelope(sender, to).layOut(nullptr);
        QVERIFY(r);
        QCOMPARE(r->page.paperMm, PageSetup::a4());
        QCOMPARE(r->page.marginsMm, QMarginsF(10, 10, 10, 10));
        QCOMPARE(r->pageCount(), 1);
        const ReportPage& p = r->pages.first();
        struct Expect {
            const char* name;
            double left, top;
            const char* text;
        };
        // Positions from the band's corner, which is the 10 mm margin.
        const Expect expected[] = {
            {"SenderName", 6.9, 4.2, "หมู่บ้านสวนสน"},
            {"SenderAddress", 6.9, 9.5, "99 ถนนพหลโยธิน ปทุมธานี 12120"},
            {"PleaseDeliver", 33.9, 18.8, "กรุณาส่ง"},
            {"RecipientName", 48.7, 32.3, "นายสมชาย ใจดี"},
            {"RecipientAdd1", 48.7, 42.1, "12 ซอย 3"},
            {"RecipientAdd2", 48.7, 52.1, "แขวงลาดยาว"},
            {"RecipientProvince", 48.4, 62.2, "กรุงเทพฯ 10900"},
        };
        for (const Expect& e : expected) {
            const PlacedItem* item = p.find(QLatin1String(e.name));
            QVERIFY2(item, e.name);
            // The table counts from the band's corner, so 10 mm are added: the recipient's name at
            // 48.7 and 32.3 is expected at 58.7 and 42.3 on the paper.
            QVERIFY2(nearMm(item->rectMm.left(), 10 + e.left) && nearMm(item->rectMm.top(), 10 + e.top), e.name);
            QCOMPARE(item->text, QString::fromUtf8(e.text));
            // The band is 190 by 84 mm, A4's 210 mm less both margins, so no box may pass 200 mm
            // to the right or 94 mm down.
            QVERIFY2(item->rectMm.right() <= 10 + 190 && item->rectMm.bottom() <= 10 + 84, e.name);
        }
        const PlacedItem* please = p.find(QStringLiteral("PleaseDeliver"));
        QVERIFY(please->font.bold && please->font.italic);
        QVERIFY(p.find(QStringLiteral("SenderAddress"))->font.pointSize <
                p.find(QStringLiteral("SenderName"))->font.pointSize);
        QVERIFY(p.find(QStringLiteral("SenderName"))->font.pointSize <
                p.find(QStringLiteral("RecipientName"))->font.pointSize);
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("envelope"));
        // The positions came from the layout; here the same texts must also be found in the
        // finished PDF.
        for (const Expect& e : expected)
            QVERIFY2(PdfText::contains(pdf, QString::fromUtf8(e.text)), e.text);
    }

    // The rule behind the rows: a blank part adds nothing, and a filled part after the first
    // brings its own blank in front.
    void envelopeSenderLine_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("line");
        QTest::newRow("all") << QStringList{"a1", "a2", "p", "z"} << "a1 a2 p z";
        // With the first part empty the second still brings its blank, so the line starts with
        // one.
        QTest::newRow("blank first") << QStringList{"  ", "a2", "p", "z"} << " a2 p z";
        // An empty part and one made of a blank are both left out together with their separators,
        // so a single blank remains between a1 and z.
        QTest::newRow("blank middle") << QStringList{"a1", "", " ", "z"} << "a1 z";
        QTest::newRow("none") << QStringList{"", "", "", ""} << "";
    }
    void envelopeSenderLine()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, line);
        // The name goes in as n to fill its place and must not show up in the line.
        QCOMPARE(TPrnEnvelope::senderAddressLine({QStringLiteral("n"), parts[0], parts[1], parts[2], parts[3]}), line);
    }

    void envelopeLoaders()
    {
        TestDataFolder folder;
        QVERIFY(folder.isValid());
        folder.exec(QStringLiteral("update vantosys set of_name='สำนักงาน', of_add1='1', of_add2='2', of_add4='3', "
                                   "of_zip='4'"));
        // The number holds a quote, S'1, which loadStaff() has to quote again in its own query to
        // find the row.
        folder.exec(QStringLiteral("insert into sale (sale_no, sale_name, sale_add1, sale_add2, sale_add4, sale_zip) "
                                   "values ('S''1', 'สมชาย', 'x1', 'x2', 'x4', '10900')"));
        // Suppliers live in the table supply, yet their columns are called cust_..., as in
        // customer.
        folder.exec(QStringLiteral("insert into supply (cust_no, cust_name, cust_add1, cust_add2, cust_add4, cust_zip) "
                                   "values ('P1', 'บริษัท ก', 'y1', 'y2', 'y4', '20000')"));
        QString error;
        const std::optional<EnvelopeAddress> s = TPrnEnvelope::loadSender(folder.db(), &error);
        QVERIFY(s);
        QCOMPARE(TPrnEnvelope::senderAddressLine(*s), QStringLiteral("1 2 3 4"));
        const std::optional<EnvelopeAddress> staff =
            TPrnEnvelope::loadStaff(folder.db(), QStringLiteral("S'1"), &error);
        QVERIFY(staff);
        QCOMPARE(staff->name, QStringLiteral("สมชาย"));
        QCOMPARE(staff->zip, QStringLiteral("10900"));
        const std::optional<EnvelopeAddress> sup =
            TPrnEnvelope::loadSupplier(folder.db(), QStringLiteral("P1"), &error);
        QVERIFY(sup);
        QCOMPARE(sup->add4, QStringLiteral("y4"));
        // An unknown number gives no address, and the message differs for staff and suppliers, so
        // it tells which search failed.
        QVERIFY(!TPrnEnvelope::loadStaff(folder.db(), QStringLiteral("none"), &error));
        QCOMPARE(error, QStringLiteral("ไม่พบข้อมูลพนักงาน ..."));
        QVERIFY(!TPrnEnvelope::loadSupplier(folder.db(), QStringLiteral("none"), &error));
        QCOMPARE(error, QStringLiteral("ไม่พบข้อมูลผู้ขาย ..."));
    }

    // Long but real office names, addresses, plates and card numbers: every text stays inside its box,
    // across and down (a box cuts what does not fit).
    void longTextsFitTheirBoxes()
    {
        const QString office = QStringLiteral("นิติบุคคลหมู่บ้านจัดสรร พฤกษาวิลเลจ 12 รังสิต-คลองสาม");
        const QString add1 = QStringLiteral("88/123 หมู่ 7 ถนนรังสิต-นครนายก (คลองสาม)");
        const QString add2 = QStringLiteral("ตำบลคลองสาม อำเภอคลองหลวง");
        const QString tel = QStringLiteral("02-555-1234 ต่อ 105");
        // The slip, both cards and the envelope share the same long office name and address, so
        // one set of texts tries out boxes of different widths.
        SlipInData s = slip(QStringLiteral("WWW999"));
        s.pass.carNo = QStringLiteral("1กข 1234ปท");
        s.pass.houseNo = QStringLiteral("123/4567 ซอย 12");
        s.office = {office, add1, add2, QStringLiteral("ปทุมธานี"), QStringLiteral("12120"), tel};
        CustCardData c = custCard();
        c.office = s.office;
        c.cardNo = QStringLiteral("000888");
        c.houseNo = QStringLiteral("123/4567");
        c.lane = QStringLiteral("ซอยพหลโยธิน 48 แยก 12");
        c.carNo = s.pass.carNo;
        c.slogan = QStringLiteral("ร่วมกันรักษาความสะอาดและความปลอดภัยของหมู่บ้านของเรา");
        VisitorCardData v{QStringLiteral("WWW999"), s.office};
        const EnvelopeAddress from{office, add1, add2, QStringLiteral("ปทุมธานี"), QStringLiteral("12120")};
        const EnvelopeAddress to{QStringLiteral("นางสาวสมหญิงแสนสวย ใจดีมีสุขเสมอตลอดกาล"), add1, add2,
                                 QStringLiteral("พระนครศรีอยุธยา"), QStringLiteral("13000")};
        // A single row is enough, since the width of the columns is tested here and not the page
        // breaks.
        const QList<StaffListRow> staff{{QStringLiteral("S9999"),
                                         QStringLiteral("นางสาวสมหญิงแสนสวย ใจดีมีสุขเสมอตลอดกาลนานเท่านาน"),
                                         QStringLiteral("081-555-1234, 02-555-1234 ต่อ 105")}};
        const QList<std::pair<const char*, std::shared_ptr<Report>>> reports{
            {"slip", TPrnSlipIn(s).layOut(nullptr)},
            {"custcard", TPrnCustCard(c).layOut(nullptr)},
            {"visitor", TPrnVisitorCard(v).layOut(nullptr)},
            {"envelope", TPrnEnvelope(from, to).layOut(nullptr)},
            {"stafflist", TPrnSaleList(staff).layOut(nullptr)}};
        for (const auto& [name, report] : reports) {
            // A refused layout is reported under the printout's name before its pages are used.
            QVERIFY2(report, name);
            writePdf(m_dir, *report, QStringLiteral("long-") + QLatin1String(name));
            for (const PlacedItem& item : report->pages.first().items) {
                // Only the first page's filled texts are compared; frames, rules and bar codes are
                // not cut by a text box.
                if (item.kind == ItemKind::Text && !item.text.isEmpty())
                    QVERIFY2(nothingCut(item),
                             qPrintable(QStringLiteral("%1 %2: %3").arg(QLatin1String(name), item.name, item.text)));
            }
        }
    }

    // Follows 70 rows from the table through the loader to the pages and the PDF, then repeats the
    // report with an empty table.
    void staffListPagesAndPdf()
    {
        TestDataFolder folder;
        QVERIFY(folder.isValid());
        // 70 staff members: more than one A4 page of rows.
        for (int i = 1; i <= 70; ++i)
            folder.exec(
                QStringLiteral("insert into sale (sale_no, sale_name, sale_tel) values ('%1', 'พนักงาน %2', '0%3')")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(QChar(0x0E01 + (70 - i) % 40))
                    .arg(i));
        QString error;
        const std::optional<QList<StaffListRow>> rows = TPrnSaleList::load(folder.db(), &error);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 70);
        // The names are made of 40 letters and run backwards against the insert order: row 1 gets
        // letter 69 % 40 = 29, row 70 letter 0. Insert order would therefore fail here. Thirty
        // letters come up twice, so neighbours may be equal, hence <= and not <.
        for (qsizetype i = 1; i < rows->size(); ++i)
            QVERIFY(rows->at(i - 1).saleName <= rows->at(i).saleName);

        // This way in takes the database file and opens it itself, while load() above works on a
        // connection that is already open.
        const std::shared_ptr<Report> r = TPrnSaleList::fromDatabase(folder.databaseFile(), &error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->page.paperMm, PageSetup::a4());
        QVERIFY(r->pageCount() >= 2);
        // Counts on over the pages without starting again, because the printed line numbers have
        // to run through as well.
        int lines = 0;
        for (int page = 0; page < r->pageCount(); ++page) {
            const ReportPage& p = r->pages.at(page);
            // Title and the column headings between their rules on every page, the page number at the foot.
            QCOMPARE(p.find(QStringLiteral("Title"))->text, QStringLiteral("รายงานพนักงาน"));
            const double top = p.find(QStringLiteral("RuleTop"))->rectMm.top();
            const double bottom = p.find(QStringLiteral("RuleBottom"))->rectMm.top();
            for (const char* name : {"HeadNo", "HeadCode", "HeadName", "HeadTel"}) {
                const PlacedItem* h = p.find(QLatin1String(name));
                // The headings have to lie between the two rules; the 0.01 mm takes up rounding
                // where a heading ends right on the lower one.
                QVERIFY2(h->rectMm.top() > top && h->rectMm.bottom() <= bottom + 0.01, name);
            }
            QCOMPARE(p.find(QStringLiteral("HeadNo"))->text, QStringLiteral("ที่"));
            QCOMPARE(p.find(QStringLiteral("HeadCode"))->text, QStringLiteral("รหัส"));
            QCOMPARE(p.find(QStringLiteral("HeadName"))->text, QStringLiteral("ชื่อพนักงาน"));
            QCOMPARE(p.find(QStringLiteral("HeadTel"))->text, QStringLiteral("โทรศัพท์"));
            QCOMPARE(p.find(QStringLiteral("PageCaption"))->text, QStringLiteral("หน้า"));
            QCOMPARE(p.find(QStringLiteral("PageNo"))->text, QString::number(page + 1));
            for (const PlacedItem& item : p.items) {
                if (item.name == QStringLiteral("LineNo")) {
                    ++lines;
                    QCOMPARE(item.text, QString::number(lines));
                    // Rows start below the rule under the headings and end above the rule at the
                    // foot, so none runs into the page number.
                    QVERIFY(item.rectMm.top() >= bottom);
                    QVERIFY(item.rectMm.bottom() <= p.find(QStringLiteral("RuleFoot"))->rectMm.top());
                }
            }
        }
        // A row lost or printed twice at a page break would show here or in the numbering.
        QCOMPARE(lines, 70);
        // Row 1 is the first name in name order.
        const ReportPage& first = r->pages.first();
        // find() is asked for a name that occurs once per row, and the row it gives has to be the
        // first one on the page.
        QCOMPARE(first.find(QStringLiteral("SaleName"))->text, rows->first().saleName);
        QCOMPARE(first.find(QStringLiteral("SaleNo"))->text, rows->first().saleNo);
        QCOMPARE(first.find(QStringLiteral("SaleTel"))->text, rows->first().saleTel);

        const QString pdf = writePdf(m_dir, *r, QStringLiteral("stafflist"));
        QVERIFY(PdfText::contains(pdf, QStringLiteral("รายงานพนักงาน"), 2));
        QVERIFY(PdfText::contains(pdf, QStringLiteral("ชื่อพนักงาน"), 2));
        // Caption and number are two items on the page but are read back as one run of text,
        // without a blank between them.
        QVERIFY(PdfText::contains(pdf, QStringLiteral("หน้า2"), 2));
        // The last name in order has to stand on the last page, whatever the number of pages is.
        QVERIFY(PdfText::contains(pdf, rows->last().saleName, r->pageCount()));

        // No staff: one page with the headings.
        folder.exec(QStringLiteral("delete from sale"));
        // An empty table is not a failure: the report must not be null, and its headings are still
        // there.
        const std::shared_ptr<Report> empty = TPrnSaleList::fromDatabase(folder.databaseFile(), &error);
        QVERIFY(empty);
        QCOMPARE(empty->pageCount(), 1);
        QVERIFY(empty->pages.first().find(QStringLiteral("HeadName")));
        // A folder that holds no database (and names no server).
        QVERIFY(!TPrnSaleList::fromDatabase(m_dir.filePath(QStringLiteral("missing.abs")), &error));
        QVERIFY(!error.isEmpty());
    }
};

KORVANE_TEST_CLASS(TestPrintouts)
#include "test_printouts.moc"
