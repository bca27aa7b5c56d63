#include "PrintTestUtil.h"
#include "TestMain.h"
#include "common/NumberFormat.h"
#include "printing/QrCode.h"
#include "printing/ReportDefinition.h"
#include "printing/ThaiQrPrint.h"

#include <QTest>

using ThaiQr::Target;
using ThaiQr::TargetKind;

Q_DECLARE_METATYPE(ThaiQr::Target)

// The QR Code item of the report engine and the Thai QR payment block, read back from a PDF rasterised
// at 300 dpi by zbarimg.
class TestThaiQrPrint final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A one-page report with the block in its summary band, beside some text as a document has.
    static ReportDefinition withBlock(const Target& target, double amount, const QString& ref1, const QString& ref2,
                                      QString* error, bool* added)
    {
        ReportDefinition def;
        def.page.paperMm = PageSetup::letter();
        ReportBand& s = def.addBand(BandKind::Summary, 60, QStringLiteral("Summary"));
        s.items << ReportItem::label(QStringLiteral("Total"), QRectF(60, 5, 80, 8),
                                     QStringLiteral("รวมเงินทั้งสิ้น 3,200.00"), ReportFont{});
        *added = ThaiQrPrint::addTo(def, QStringLiteral("Summary"), 0, 0, target, amount, ref1, ref2, error);
        return def;
    }

private slots:
    void qrItemDecodes_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<double>("sideMm");
        QTest::newRow("short") << QStringLiteral("HELLO 123") << 20.0;
        QTest::newRow("payload length")
            << QStringLiteral("00020101021230650016A000000677010112011501055360003130102031230312BN69120001235303764540"
                              "73200.005802TH6304ABCD")
            << 25.0;
    }
    void qrItemDecodes()
    {
        QFETCH(QString, data);
        QFETCH(double, sideMm);
        ReportDefinition def;
        def.page.paperMm = {100, 100};
        // A box wider than high: the symbol is the square of the smaller side at its top-left corner.
        def.addBand(BandKind::Summary, 50).items
            << ReportItem::qrCode(QStringLiteral("Qr"), QRectF(10, 10, sideMm + 15, sideMm), data);
        QString error;
        const std::shared_ptr<Report> r = def.layOut(&error);
        QVERIFY2(r, qPrintable(error));
        const PlacedItem* qr = r->pages.at(0).find(QStringLiteral("Qr"));
        QVERIFY(qr);
        QCOMPARE(qr->kind, ItemKind::Barcode);
        QCOMPARE(qr->symbology, BarcodeSymbology::QrCode);
        QRectF bounds;
        for (const QRectF& m : qr->bars)
            bounds = bounds.united(m);
        const QRectF box = qr->rectMm;
        QVERIFY(nearMm(bounds.left(), box.left()) && nearMm(bounds.top(), box.top()));
        QVERIFY(nearMm(bounds.width(), sideMm) && nearMm(bounds.height(), sideMm));
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("qr-item-") + QString::number(data.size()));
        QCOMPARE(PdfText::barcodes(pdf), QStringList{QStringLiteral("QR-Code:") + data});
    }

    void emptyDataIsRefused()
    {
        ReportDefinition def;
        def.addBand(BandKind::Summary, 50).items << ReportItem::qrCode(QStringLiteral("Qr"), QRectF(0, 0, 20, 20), {});
        QString error;
        QVERIFY(!def.layOut(&error));
        QVERIFY(error.startsWith(QStringLiteral("พิมพ์ QR Code ไม่ได้")));
    }

    void blockDecodesToThePayload_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<double>("amount");
        QTest::newRow("mobile") << Target{TargetKind::PromptPay, QStringLiteral("0812345678"), {}} << 1070.0;
        QTest::newRow("tax id") << Target{TargetKind::PromptPay, QStringLiteral("0105536000313"), {}} << 4.22;
        QTest::newRow("e-wallet") << Target{TargetKind::PromptPay, QStringLiteral("004999000288505"), {}} << 99.5;
        QTest::newRow("bill payment") << Target{TargetKind::BillPayment, QStringLiteral("0105536000313"),
                                                QStringLiteral("01")}
                                      << 123456.78;
    }
    void blockDecodesToThePayload()
    {
        QFETCH(Target, target);
        QFETCH(double, amount);
        const QString ref1 = QStringLiteral("99/10"), ref2 = QStringLiteral("BN6912000123");
        QString error;
        bool added = false;
        const ReportDefinition def = withBlock(target, amount, ref1, ref2, &error, &added);
        QVERIFY2(added, qPrintable(error));
        const std::shared_ptr<Report> r = def.layOut(&error);
        QVERIFY2(r, qPrintable(error));
        const std::optional<QString> payload = ThaiQr::payload(target, amount, ref1, ref2, &error);
        QVERIFY(payload);
        const QString pdf = writePdf(m_dir, *r,
                                     QStringLiteral("qr-block-") + QString::number(static_cast<int>(target.kind)) +
                                         QString::number(target.id.size()));
        QCOMPARE(PdfText::barcodes(pdf), QStringList{QStringLiteral("QR-Code:") + *payload});
        QVERIFY(PdfText::contains(pdf, QStringLiteral("ยอดชำระ ") + FormatNumber(amount, NumberMask::Money) +
                                           QStringLiteral(" บาท")));
        QVERIFY(PdfText::contains(pdf, QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร")));
        // A bill payment prints its references as the payload carries them; a transfer carries none.
        const bool bill = target.kind == TargetKind::BillPayment;
        QCOMPARE(PdfText::contains(pdf, QStringLiteral("Ref.1 : 99Z10")), bill);
        QCOMPARE(PdfText::contains(pdf, QStringLiteral("Ref.2 : BN6912000123")), bill);
        // The symbol keeps a quiet zone of four modules inside the block and clear of the texts below it.
        const PlacedItem* symbol = r->pages.at(0).find(ThaiQrPrint::symbolName());
        const PlacedItem* sum = r->pages.at(0).find(ThaiQrPrint::amountName());
        QVERIFY(symbol && sum);
        const std::optional<QrSymbol> q = QrCode::encode(*payload, &error);
        QVERIFY(q);
        const double quiet = 4 * ThaiQrPrint::symbolMm / q->size;
        QVERIFY(symbol->rectMm.left() - r->page.marginsMm.left() >= quiet);
        QVERIFY(sum->rectMm.top() - symbol->rectMm.bottom() >= quiet * 0.6);
    }

    void offOrRefusedPrintsNothing()
    {
        QString error;
        bool added = false;
        // Off: nothing added, and no complaint.
        ReportDefinition off = withBlock(Target{}, 100.0, QStringLiteral("A1"), {}, &error, &added);
        QVERIFY(added && error.isEmpty());
        QCOMPARE(off.band(QStringLiteral("Summary"))->items.size(), 1);
        const std::shared_ptr<Report> r = off.layOut(&error);
        QVERIFY(r);
        QVERIFY(PdfText::barcodes(writePdf(m_dir, *r, QStringLiteral("qr-off"))).isEmpty());
        // A house number too long for a reference, or nothing owed: no block, and the reason.
        const Target bill{TargetKind::BillPayment, QStringLiteral("0105536000313"), QStringLiteral("01")};
        ReportDefinition refused = withBlock(bill, 100.0, QStringLiteral("1234567890/1234567890"), {}, &error, &added);
        QVERIFY(!added);
        QVERIFY(error.contains(QStringLiteral("1234567890/1234567890")));
        QCOMPARE(refused.band(QStringLiteral("Summary"))->items.size(), 1);
        ReportDefinition zero = withBlock(bill, 0.0, QStringLiteral("A1"), {}, &error, &added);
        QVERIFY(!added && !error.isEmpty());
        QCOMPARE(zero.band(QStringLiteral("Summary"))->items.size(), 1);
        // No such band.
        ReportDefinition def;
        QVERIFY(!ThaiQrPrint::addTo(def, QStringLiteral("Nowhere"), 0, 0, bill, 1.0, QStringLiteral("A1"), {}, &error));
    }
};

KORVANE_TEST_CLASS(TestThaiQrPrint)
#include "test_thaiqr_print.moc"
