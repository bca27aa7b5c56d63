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
    void fontMapping_data()
    {
        QTest::addColumn<QString>("layoutFont");
        QTest::addColumn<QString>("tlwg");
        QTest::newRow("Angsana New") << "Angsana New"
                                     << "Kinnari";
        QTest::newRow("AngsanaUPC") << "AngsanaUPC"
                                    << "Kinnari";
        QTest::newRow("EucrosiaUPC") << "EucrosiaUPC"
                                     << "Norasi";
        QTest::newRow("Cordia New") << "Cordia New"
                                    << "Garuda";
        QTest::newRow("Browallia") << "Browallia"
                                   << "Garuda";
        QTest::newRow("BrowalliaUPC, other case") << "browalliaupc"
                                                  << "Garuda";
        QTest::newRow("Tahoma") << "Tahoma"
                                << "Loma";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Waree";
        QTest::newRow("Times New Roman") << "Times New Roman"
                                         << "Norasi";
        QTest::newRow("unknown") << "Wingdings"
                                 << "Garuda";
    }
    void fontMapping()
    {
        QFETCH(QString, layoutFont);
        QFETCH(QString, tlwg);
        QCOMPARE(ThaiFonts::familyFor(layoutFont), tlwg);
        QVERIFY2(ThaiFonts::isInstalled(tlwg), qPrintable(tlwg));
        ReportFont f;
        f.family = layoutFont;
        QCOMPARE(ThaiFonts::font(f).family(), tlwg);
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
        QTest::newRow("Loma") << "Tahoma" << false;
        QTest::newRow("Waree") << "MS Sans Serif" << true;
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
