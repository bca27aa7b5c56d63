#include "PrintTestUtil.h"
#include "TestMain.h"
#include "printing/ReportDefinition.h"
#include "printing/ThaiFonts.h"

#include <QTest>

// Thai text: the font mapping, shaping read back from the PDF, line breaks at word boundaries, and the
// PDF text helper itself.
class TestThaiText final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Each named face maps to its TLWG face at a size at which a line of Thai office text is as wide as
    // in the named face, so that texts fit the boxes drawn for them. The widths of the line in the named
    // faces are the sums of their advance widths, in ems.
    void fontMapping_data()
    {
        QTest::addColumn<QString>("layoutFont");
        QTest::addColumn<QString>("tlwg");
        QTest::addColumn<double>("widthEm"); // 0: not measured
        QTest::newRow("Angsana New") << "Angsana New"
                                     << "Kinnari" << 122.00;
        QTest::newRow("AngsanaUPC") << "AngsanaUPC"
                                    << "Kinnari" << 122.00;
        QTest::newRow("EucrosiaUPC") << "EucrosiaUPC"
                                     << "Norasi" << 125.37;
        QTest::newRow("FreesiaUPC") << "FreesiaUPC"
                                    << "Norasi" << 129.15;
        QTest::newRow("IrisUPC") << "IrisUPC"
                                 << "Norasi" << 117.29;
        QTest::newRow("JasmineUPC") << "JasmineUPC"
                                    << "Waree" << 133.24;
        QTest::newRow("LilyUPC") << "LilyUPC"
                                 << "Laksaman" << 107.60;
        QTest::newRow("KodchiangUPC") << "KodchiangUPC"
                                      << "Laksaman" << 114.94;
        QTest::newRow("DilleniaUPC") << "DilleniaUPC"
                                     << "Laksaman" << 111.00;
        QTest::newRow("TH SarabunPSK") << "TH SarabunPSK"
                                       << "Laksaman" << 120.12;
        QTest::newRow("Browallia New") << "Browallia New"
                                       << "Garuda" << 127.37;
        QTest::newRow("BrowalliaUPC, other case") << "browalliaupc"
                                                  << "Garuda" << 127.37;
        QTest::newRow("Cordia New") << "Cordia New"
                                    << "Garuda" << 123.35;
        QTest::newRow("Tahoma") << "Tahoma"
                                << "Garuda" << 183.76;
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Waree" << 169.37;
        QTest::newRow("Times New Roman") << "Times New Roman"
                                         << "Norasi" << 0.0;
        QTest::newRow("unknown") << "Wingdings"
                                 << "Garuda" << 0.0;
    }
    void fontMapping()
    {
        QFETCH(QString, layoutFont);
        QFETCH(QString, tlwg);
        QFETCH(double, widthEm);
        QCOMPARE(ThaiFonts::familyFor(layoutFont), tlwg);
        QVERIFY2(ThaiFonts::isInstalled(tlwg), qPrintable(tlwg));
        ReportFont f;
        f.family = layoutFont;
        f.pointSize = 16;
        QCOMPARE(ThaiFonts::font(f).family(), tlwg);
        if (widthEm <= 0)
            return;
        const QString line =
            QStringLiteral("หมู่บ้านสวนสน 99 ถนนพหลโยธิน ตำบลคลองหนึ่ง ปทุมธานี 12120 ใบเสร็จรับเงิน ใบกำกับภาษี รวมเงินทั้งสิ้น "
                           "โปรดนำบัตรนี้มาแสดงทุกครั้งที่ใช้บริการ บัตรนี้เป็นสมบัติของหมู่บ้าน หากมีใครเก็บได้กรุณาส่งคืนหมู่บ้านด้วย "
                           "ค่าส่วนกลาง เดือน 05 ปี 2552 นายสมชาย ใจดี รายงานพนักงาน ชื่อพนักงาน โทรศัพท์ เลขทะเบียน บ้านเลขที่ "
                           "เวลาเข้า ลายมือชื่อ หรือตราประทับเจ้าบ้าน ผู้อนุมัติ เจ้าของบัตร วันออกบัตร บัตรหมดอายุ กรุณาส่ง "
                           "จำนวนเงิน ราคาต่อหน่วย");
        const double expected = widthEm * f.pointSize * mmPerInch / 72.0;
        const double width = ThaiFonts::textWidthMm(f, line);
        QVERIFY2(qAbs(width / expected - 1) < 0.01,
                 qPrintable(QStringLiteral("%1 mm, %2 mm in %3").arg(width).arg(expected).arg(layoutFont)));
    }

    // Stacked marks and sara am come back from the PDF, in each TLWG face the mapping uses, and the PDF
    // embeds that face and no other.
    void shapingReadsBack_data()
    {
        QTest::addColumn<QString>("layoutFont");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Kinnari") << "Angsana New" << false;
        QTest::newRow("Kinnari bold") << "Angsana New" << true;
        QTest::newRow("Norasi") << "EucrosiaUPC" << false;
        QTest::newRow("Garuda") << "Cordia New" << false;
        QTest::newRow("Garuda bold") << "Tahoma" << true;
        QTest::newRow("Waree") << "MS Sans Serif" << true;
        QTest::newRow("Laksaman") << "TH SarabunPSK" << false;
        QTest::newRow("Loma") << "Loma" << false;
    }
    void shapingReadsBack()
    {
        QFETCH(QString, layoutFont);
        QFETCH(bool, bold);
        const QStringList lines{QStringLiteral("น้ำ ที่ ปั๊ม"), QStringLiteral("กรุณาส่งคืนหมู่บ้านด้วย"),
                                QStringLiteral("ผู้อนุมัติ เจ้าของบัตร ญาติ ฐาน ปู่ ฎีกา"),
                                QStringLiteral("ค่าส่วนกลาง ตำบล ก้ำกึ่ง ป่ำ")};
        ReportDefinition def;
        def.page.paperMm = PageSetup::a4();
        ReportBand& band = def.addBand(BandKind::Summary, 100);
        ReportFont f;
        f.family = layoutFont;
        f.pointSize = 18;
        f.bold = bold;
        for (int i = 0; i < lines.size(); ++i)
            band.items << ReportItem::label(QStringLiteral("L%1").arg(i), QRectF(0, 12.0 * i, 180, 11), lines.at(i), f);
        const std::shared_ptr<Report> r = def.layOut(nullptr);
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("shaping-") + QTest::currentDataTag());
        const QString text = PdfText::read(pdf);
        for (const QString& line : lines)
            QVERIFY2(text.contains(PdfText::normalize(line)), qPrintable(line + QStringLiteral(" in ") + text));
        const QString family = ThaiFonts::familyFor(layoutFont);
        const QStringList fonts = PdfText::fonts(pdf);
        QVERIFY(!fonts.isEmpty());
        for (const QString& name : fonts)
            QVERIFY2(name.startsWith(family), qPrintable(name));
    }

    void wrapsAtThaiWordBoundaries()
    {
        const QString text = QStringLiteral("บัตรนี้เป็นสมบัติของหมู่บ้าน หากมีใครเก็บได้กรุณาส่งคืนหมู่บ้านด้วย");
        // Where a break may fall: between the words (and between the parts of compounds).
        const QStringList words{"บัตร", "นี้",   "เป็น", "สม", "บัติ",   "ของ", "หมู่", "บ้าน", " ",   "หาก",
                                "มี",   "ใคร", "เก็บ", "ได้", "กรุณา", "ส่ง",  "คืน", "หมู่",  "บ้าน", "ด้วย"};
        QCOMPARE(words.join(QString()), text);
        QList<qsizetype> allowed;
        qsizetype at = 0;
        for (const QString& w : words)
            allowed << (at += w.size());
        ReportFont f;
        f.family = QStringLiteral("Angsana New");
        f.pointSize = 16;
        const QStringList lines = ReportPainter::wrapLines(f, text, 25);
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.join(QString()), text);
        qsizetype end = 0;
        for (const QString& line : lines.mid(0, lines.size() - 1)) {
            end += line.size();
            QVERIFY2(allowed.contains(end), qPrintable(lines.join(QLatin1Char('|'))));
        }
    }

    void normalizeUndoesThePdfTextMap_data()
    {
        QTest::addColumn<QString>("fromPdf");
        QTest::addColumn<QString>("typed");
        QTest::newRow("sara am after nikhahit") << QStringLiteral("ต\u0E4D\u0E32บล") << QStringLiteral("ตำบล");
        QTest::newRow("tone between") << QStringLiteral("น\u0E4D\u0E49\u0E32") << QStringLiteral("น้ำ");
        QTest::newRow("tone first") << QStringLiteral("น\u0E49\u0E4D\u0E32") << QStringLiteral("น้ำ");
        QTest::newRow("shifted tone") << QStringLiteral("ที\uF70A") << QStringLiteral("ที่");
        QTest::newRow("shifted marks, glyph order") << QStringLiteral("ม\uF70A\u0E39") << QStringLiteral("มู่");
        QTest::newRow("lower vowel, no descender") << QStringLiteral("ญ\uF718") << QStringLiteral("ญุ");
        QTest::newRow("yo ying and tho than") << QStringLiteral("\uF70F\uF700") << QStringLiteral("ญฐ");
        QTest::newRow("blanks") << QStringLiteral("ปั๊ ม\n 12") << QStringLiteral("ปั๊ม 12");
    }
    void normalizeUndoesThePdfTextMap()
    {
        QFETCH(QString, fromPdf);
        QFETCH(QString, typed);
        QCOMPARE(PdfText::normalize(fromPdf), PdfText::normalize(typed));
        QVERIFY(!PdfText::normalize(typed).contains(QLatin1Char(' ')));
    }
};

KORVANE_TEST_CLASS(TestThaiText)
#include "test_thai.moc"
