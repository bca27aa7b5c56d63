#include "PrintTestUtil.h"
#include "TestMain.h"
#include "printing/Code128.h"
#include "printing/ReportDefinition.h"
#include "printing/ReportPicture.h"
#include "printing/ThaiFonts.h"

#include <QBuffer>
#include <QProcess>
#include <QTest>

// The banded engine: paging, headers and footers, hooks, groups, masks and system values, offsets, the
// Code 128 encoder, pictures and the PDF page.
class TestReportEngine final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A 100 x 100 mm page with 10 mm margins: 80 mm of bands; header 15, footer 10, details of 10, so five
    // details fit on a page.
    static ReportDefinition smallList()
    {
        ReportDefinition def;
        def.title = QStringLiteral("list");
        def.page.paperMm = QSizeF(100, 100);
        def.page.marginsMm = QMarginsF(10, 10, 10, 10);
        def.printDate = QDate(2024, 3, 5);
        const ReportFont f;
        ReportBand& h = def.addBand(BandKind::PageHeader, 15, QStringLiteral("Header"));
        h.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, 80, 7), QStringLiteral("รายชื่อ"), f);
        h.items << ReportItem::systemValue(QStringLiteral("Date"), QRectF(50, 7, 30, 7), SystemValue::PrintDate, f);
        ReportBand& d = def.addBand(BandKind::Detail, 10, QStringLiteral("Detail"));
        d.items << ReportItem::systemValue(QStringLiteral("Line"), QRectF(0, 0, 10, 7), SystemValue::LineNumber, f);
        d.items << ReportItem::data(QStringLiteral("Name"), QRectF(10, 0, 50, 7), QStringLiteral("name"), f);
        ReportBand& foot = def.addBand(BandKind::PageFooter, 10, QStringLiteral("Footer"));
        foot.items << ReportItem::systemValue(QStringLiteral("Page"), QRectF(0, 0, 20, 7), SystemValue::PageNumber, f,
                                              QStringLiteral("หน้า "));
        foot.items << ReportItem::systemValue(QStringLiteral("Count"), QRectF(20, 0, 20, 7), SystemValue::PageCount, f,
                                              QStringLiteral("/ "));
        return def;
    }
    static ReportRowList names(int n)
    {
        ReportRowList rows;
        for (int i = 1; i <= n; ++i)
            rows.append({{QStringLiteral("name"), QStringLiteral("คน %1").arg(i)}});
        return rows;
    }
    static QList<const PlacedItem*> named(const ReportPage& page, const QString& name)
    {
        QList<const PlacedItem*> out;
        for (const PlacedItem& i : page.items)
            if (i.name == name)
                out << &i;
        return out;
    }

private slots:
    void pagesBreakAndRepeatHeaders_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("withSummary");
        QTest::addColumn<QList<int>>("perPage");
        QTest::newRow("none") << 0 << false << QList<int>{0};
        QTest::newRow("one") << 1 << false << QList<int>{1};
        QTest::newRow("exactly full") << 5 << false << QList<int>{5};
        QTest::newRow("one over") << 6 << false << QList<int>{5, 1};
        QTest::newRow("23 rows") << 23 << true << QList<int>{5, 5, 5, 5, 3};
        // The summary does not fit after five details: it starts a page of its own, with header and footer.
        QTest::newRow("summary moves") << 25 << true << QList<int>{5, 5, 5, 5, 5, 0};
    }
    void pagesBreakAndRepeatHeaders()
    {
        QFETCH(int, rows);
        QFETCH(bool, withSummary);
        QFETCH(QList<int>, perPage);
        ReportDefinition def = smallList();
        if (withSummary) {
            ReportBand& s = def.addBand(BandKind::Summary, 12, QStringLiteral("Summary"));
            s.items << ReportItem::label(QStringLiteral("End"), QRectF(0, 0, 80, 7), QStringLiteral("จบ"), {});
        }
        const std::shared_ptr<Report> r = def.layOut(names(rows), nullptr);
        QVERIFY(r);
        QCOMPARE(r->pageCount(), perPage.size());
        int line = 0;
        for (int p = 0; p < r->pageCount(); ++p) {
            const ReportPage& page = r->pages.at(p);
            QCOMPARE(page.find(QStringLiteral("Title"))->rectMm.top(), 10.0);
            QCOMPARE(page.find(QStringLiteral("Date"))->text, QStringLiteral("05/03/2567"));
            QCOMPARE(page.find(QStringLiteral("Page"))->text, QStringLiteral("หน้า %1").arg(p + 1));
            QCOMPARE(page.find(QStringLiteral("Count"))->text, QStringLiteral("/ %1").arg(r->pageCount()));
            QCOMPARE(page.find(QStringLiteral("Page"))->rectMm.top(), 80.0); // at the foot of the band area
            const QList<const PlacedItem*> details = named(page, QStringLiteral("Name"));
            QCOMPARE(details.size(), perPage.at(p));
            for (int i = 0; i < details.size(); ++i) {
                ++line;
                QCOMPARE(details.at(i)->text, QStringLiteral("คน %1").arg(line));
                QCOMPARE(details.at(i)->rectMm.top(), 25.0 + 10 * i);
                QVERIFY(details.at(i)->rectMm.top() + 10 <= 80.0);
                QCOMPARE(named(page, QStringLiteral("Line")).at(i)->text, QString::number(line));
            }
        }
        QCOMPARE(line, rows);
        if (withSummary) {
            const PlacedItem* end = r->pages.last().find(QStringLiteral("End"));
            QVERIFY(end);
            QVERIFY(end->rectMm.top() + 12 <= 80.0 + 1e-9);
            for (int p = 0; p + 1 < r->pageCount(); ++p)
                QVERIFY(!r->pages.at(p).find(QStringLiteral("End")));
        }
    }

    void hookChangesTextVisibilityAndHeight()
    {
        ReportDefinition def = smallList();
        int calls = 0;
        def.band(QStringLiteral("Detail"))->beforePrint = [&calls](BandContext& ctx) {
            ++calls;
            const QString name = ctx.value(QStringLiteral("name")).toString();
            if (name == QStringLiteral("คน 2"))
                ctx.visible = false;
            if (name == QStringLiteral("คน 3")) {
                ctx.heightMm = 30;
                ctx.setText(QStringLiteral("Name"), QStringLiteral("สามสิบ"));
            }
            if (name == QStringLiteral("คน 4"))
                ctx.setVisible(QStringLiteral("Line"), false);
        };
        const std::shared_ptr<Report> r = def.layOut(names(6), nullptr);
        QVERIFY(r);
        QCOMPARE(calls, 6);
        // คน 1 at 25, คน 2 hidden, the 30 mm band at 35, คน 4 at 65 (fits to 75); คน 5 would end at 85: page 2.
        const QList<const PlacedItem*> p1 = named(r->pages.at(0), QStringLiteral("Name"));
        QCOMPARE(p1.size(), 3);
        QCOMPARE(p1.at(0)->text, QStringLiteral("คน 1"));
        QCOMPARE(p1.at(1)->text, QStringLiteral("สามสิบ"));
        QCOMPARE(p1.at(1)->rectMm.top(), 35.0);
        QCOMPARE(p1.at(2)->rectMm.top(), 65.0);
        QCOMPARE(named(r->pages.at(0), QStringLiteral("Line")).size(), 2); // not on คน 4
        QCOMPARE(r->pageCount(), 2);
        QCOMPARE(named(r->pages.at(1), QStringLiteral("Name")).at(0)->text, QStringLiteral("คน 5"));
        QCOMPARE(named(r->pages.at(1), QStringLiteral("Name")).at(0)->rectMm.top(), 25.0);
    }

    void bandTallerThanPagePrintsAloneOnItsPage()
    {
        ReportDefinition def = smallList();
        def.band(QStringLiteral("Detail"))->beforePrint = [](BandContext& ctx) {
            if (ctx.row == 1)
                ctx.heightMm = 200;
        };
        const std::shared_ptr<Report> r = def.layOut(names(3), nullptr);
        QVERIFY(r);
        QCOMPARE(r->pageCount(), 3);
        QCOMPARE(named(r->pages.at(1), QStringLiteral("Name")).size(), 1);
        QCOMPARE(named(r->pages.at(2), QStringLiteral("Name")).at(0)->text, QStringLiteral("คน 3"));
    }

    void groupsHeadersAndFooters()
    {
        ReportDefinition def;
        def.page.paperMm = PageSetup::a4();
        ReportBand& gh = def.addBand(BandKind::GroupHeader, 8, QStringLiteral("GroupHead"));
        gh.groupField = QStringLiteral("staff");
        gh.items << ReportItem::data(QStringLiteral("Staff"), QRectF(0, 0, 50, 7), QStringLiteral("staff"), {},
                                     Qt::AlignLeft, {});
        ReportBand& d = def.addBand(BandKind::Detail, 7, QStringLiteral("Detail"));
        d.items << ReportItem::data(QStringLiteral("Amount"), QRectF(0, 0, 40, 7), QStringLiteral("amount"), {},
                                    Qt::AlignRight, QStringLiteral("##,###,##0.00"));
        double sum = 0;
        d.beforePrint = [&sum](BandContext& ctx) { sum += ctx.value(QStringLiteral("amount")).toDouble(); };
        ReportBand& gf = def.addBand(BandKind::GroupFooter, 8, QStringLiteral("GroupFoot"));
        gf.groupField = QStringLiteral("staff");
        gf.items << ReportItem::label(QStringLiteral("Total"), QRectF(0, 0, 40, 7), {}, {});
        gf.beforePrint = [&sum](BandContext& ctx) {
            ctx.setText(QStringLiteral("Total"), QStringLiteral("รวม ") +
                                                     ctx.value(QStringLiteral("staff")).toString() + QLatin1Char(' ') +
                                                     QString::number(sum, 'f', 2));
            sum = 0;
        };
        ReportRowList rows;
        for (const auto& [staff, amount] :
             QList<std::pair<QString, double>>{{"A", 1000}, {"A", 234.5}, {"B", 1.005}, {"C", -2}, {"C", 1234567.891}})
            rows.append({{QStringLiteral("staff"), staff}, {QStringLiteral("amount"), amount}});
        const std::shared_ptr<Report> r = def.layOut(rows, nullptr);
        QVERIFY(r);
        QCOMPARE(r->texts(), (QStringList{"A", "1,000.00", "234.50", "รวม A 1234.50", "B", "1.01", "รวม B 1.00", "C",
                                          "-2.00", "1,234,567.89", "รวม C 1234565.89"}));
    }

    void valuesMasksAndTexts()
    {
        ReportDefinition def;
        ReportBand& d = def.addBand(BandKind::Detail, 7);
        d.items << ReportItem::data(QStringLiteral("Money"), QRectF(0, 0, 40, 7), QStringLiteral("v"), {},
                                    Qt::AlignLeft, QStringLiteral("##,###,##0.00"));
        d.items << ReportItem::data(QStringLiteral("Plain"), QRectF(40, 0, 40, 7), QStringLiteral("v"), {});
        ReportRowList rows;
        for (const QVariant& v : QVariantList{1250.505, QStringLiteral("1250.505"), 0, QStringLiteral("abc"),
                                              QVariant(), QStringLiteral("0.5")})
            rows.append({{QStringLiteral("v"), v}});
        const std::shared_ptr<Report> r = def.layOut(rows, nullptr);
        QVERIFY(r);
        // A text that is not a number prints as it is; a null value prints nothing.
        QCOMPARE(r->texts(), (QStringList{"1,250.51", "1250.505", "1,250.51", "1250.505", "0.00", "0", "abc", "abc", "",
                                          "", "0.50", "0.5"}));
    }

    // A text that would be cut by its box is set smaller, down to 60 % of its size; one that fits keeps
    // its size, and so does one without the setting.
    void shrinkToFit()
    {
        const QString text = QStringLiteral("นิติบุคคลหมู่บ้านจัดสรร พฤกษาวิลเลจ 12 รังสิต-คลองสาม");
        ReportFont font;
        font.pointSize = 16;
        const double natural = ThaiFonts::textWidthMm(font, text);
        ReportDefinition def;
        ReportBand& band = def.addBand(BandKind::Summary, 40);
        auto fitted = [&](const QString& name, double width, bool wrap = false, double height = 7) {
            ReportItem i = ReportItem::label(name, QRectF(0, 0, width, height), text, font);
            i.shrinkToFit = true;
            i.wordWrap = wrap;
            band.items << i;
        };
        fitted(QStringLiteral("Wide"), natural + 1);
        fitted(QStringLiteral("Narrow"), natural * 0.8);
        fitted(QStringLiteral("TooNarrow"), natural * 0.3);
        fitted(QStringLiteral("Wrapped"), natural * 0.55, true, 2.2 * ThaiFonts::lineHeightMm(font) * 0.85);
        fitted(QStringLiteral("Low"), natural + 1, false, ThaiFonts::lineHeightMm(font) * 0.5);
        band.items << ReportItem::label(QStringLiteral("Plain"), QRectF(0, 0, natural * 0.5, 7), text, font);
        const std::shared_ptr<Report> r = def.layOut(nullptr);
        QVERIFY(r);
        const ReportPage& p = r->pages.first();
        QCOMPARE(p.find(QStringLiteral("Wide"))->font.pointSize, 16.0);
        QCOMPARE(p.find(QStringLiteral("Plain"))->font.pointSize, 16.0);
        const PlacedItem* narrow = p.find(QStringLiteral("Narrow"));
        QVERIFY(narrow->font.pointSize < 16 && narrow->font.pointSize > 12.2);
        QVERIFY(ThaiFonts::textWidthMm(narrow->font, text) <= narrow->rectMm.width());
        QCOMPARE(p.find(QStringLiteral("TooNarrow"))->font.pointSize, 16 * 0.6);
        const PlacedItem* wrapped = p.find(QStringLiteral("Wrapped"));
        QVERIFY(wrapped->font.pointSize < 16);
        const qsizetype lines = ReportPainter::wrapLines(wrapped->font, text, wrapped->rectMm.width()).size();
        QVERIFY(lines * ThaiFonts::lineHeightMm(wrapped->font) <= wrapped->rectMm.height());
        QCOMPARE(narrow->text, text);
        // Only a line that fits its box is drawn without a clip; one that does not even at 60 %, one too
        // low for its line, a wrapped one and one never measured keep theirs.
        QVERIFY(!p.find(QStringLiteral("Wide"))->clip);
        QVERIFY(!narrow->clip);
        QVERIFY(p.find(QStringLiteral("TooNarrow"))->clip);
        QVERIFY(p.find(QStringLiteral("Low"))->clip);
        QVERIFY(wrapped->clip);
        QVERIFY(p.find(QStringLiteral("Plain"))->clip);
    }

    void offsetShiftsEveryItem()
    {
        ReportDefinition def = smallList();
        def.addBand(BandKind::Summary, 5).items << ReportItem::rule(QStringLiteral("Rule"), 0, 1, 80);
        const std::shared_ptr<Report> plain = def.layOut(names(7), nullptr);
        def.page.offsetMm = QPointF(3.5, -1.25);
        const std::shared_ptr<Report> moved = def.layOut(names(7), nullptr);
        QCOMPARE(moved->pageCount(), plain->pageCount());
        for (int p = 0; p < plain->pageCount(); ++p)
            for (int i = 0; i < plain->pages.at(p).items.size(); ++i)
                QCOMPARE(moved->pages.at(p).items.at(i).rectMm,
                         plain->pages.at(p).items.at(i).rectMm.translated(3.5, -1.25));
    }

    void code128_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modules");
        // Start, data symbols, check symbol (11 modules each), stop (13). Digits pair up in code set C.
        QTest::newRow("one digit") << QStringLiteral("7") << 11 * 3 + 13;
        QTest::newRow("six digits") << QStringLiteral("000123") << 11 * 5 + 13;
        QTest::newRow("letters") << QStringLiteral("AB") << 11 * 4 + 13;
    }
    void code128()
    {
        QFETCH(QString, text);
        QFETCH(int, modules);
        QString error;
        const std::optional<Code128Symbol> s = Code128::encode(text, &error);
        QVERIFY2(s, qPrintable(error));
        QCOMPARE(s->modules, double(modules));
        double dark = 0;
        for (const QRectF& b : s->bars) {
            QVERIFY(b.left() >= 0 && b.right() <= s->modules + 1e-6);
            dark += b.width();
        }
        QVERIFY(dark > 0 && dark < s->modules);
        const QList<QRectF> placed = Code128::place(*s, QRectF(10, 20, 34, 8));
        QCOMPARE(placed.size(), s->bars.size());
        QVERIFY(nearMm(placed.first().left(), 10));
        QVERIFY(nearMm(placed.last().right(), 44));
        for (const QRectF& b : placed)
            QVERIFY(b.top() == 20 && b.height() == 8);
    }

    void code128Refuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("thai") << QStringLiteral("บัตร12");
        QTest::newRow("thai digits") << QStringLiteral("๑๒๓");
        QTest::newRow("empty") << QString();
    }
    void code128Refuses()
    {
        QFETCH(QString, text);
        QString error;
        QVERIFY(!Code128::encode(text, &error));
        QVERIFY(error.startsWith(QStringLiteral("พิมพ์บาร์โค้ดไม่ได้")));
        // Laid out, a barcode of such text stops the report with the same message.
        ReportDefinition def;
        def.addBand(BandKind::Summary, 10).items << ReportItem::barcode(QStringLiteral("B"), QRectF(0, 0, 30, 8), text);
        QString layoutError;
        QVERIFY(!def.layOut(&layoutError));
        QCOMPARE(layoutError, error);
    }

    void pdfPageSizes_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("points");
        // Qt writes the page in whole points (1/72 in): within 0.2 mm of the paper.
        QTest::newRow("A4") << PageSetup::a4() << false << QStringLiteral("595 x 842");
        QTest::newRow("A4 landscape") << PageSetup::a4() << true << QStringLiteral("842 x 595");
        QTest::newRow("Letter") << PageSetup::letter() << false << QStringLiteral("612 x 792");
        QTest::newRow("continuous form") << PageSetup::continuousForm() << false << QStringLiteral("612 x 396");
        QTest::newRow("slip") << QSizeF(80, 85) << false << QStringLiteral("227 x 241");
    }
    void pdfPageSizes()
    {
        QFETCH(QSizeF, paper);
        QFETCH(bool, landscape);
        QFETCH(QString, points);
        ReportDefinition def;
        def.page.paperMm = paper;
        def.page.landscape = landscape;
        def.addBand(BandKind::Summary, 10).items
            << ReportItem::label(QStringLiteral("T"), QRectF(0, 0, 30, 8), QStringLiteral("ก"), {});
        const std::shared_ptr<Report> r = def.layOut(nullptr);
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("size"));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const QString size = out.section(QStringLiteral("Page size:"), 1).section(QLatin1Char('\n'), 0, 0).simplified();
        QVERIFY2(size.startsWith(points + QStringLiteral(" pts")), qPrintable(size));
    }

    void pdfIsWrittenWholeOrNotAtAll()
    {
        const std::shared_ptr<Report> r = smallList().layOut(names(12), nullptr);
        const QString good = m_dir.filePath(QStringLiteral("whole.pdf"));
        QString error;
        QVERIFY(ReportPdf::write(*r, good, &error));
        QVERIFY(QFile(good).size() > 1000);
        QVERIFY(ReportPdf::bytes(*r).startsWith("%PDF-"));
        QCOMPARE(PdfText::read(good, 3),
                 PdfText::normalize(QStringLiteral("รายชื่อ 05/03/2567 11 คน 11 12 คน 12 หน้า 3 / 3")));
        const QString bad = m_dir.filePath(QStringLiteral("no-such-folder/x.pdf"));
        QVERIFY(!ReportPdf::write(*r, bad, &error));
        QCOMPARE(error, QStringLiteral("ไม่สามารถบันทึกแฟ้ม PDF ได้ : x.pdf"));
        QVERIFY(!QFile::exists(bad));
    }

    void pictures()
    {
        QImage source(64, 32, QImage::Format_RGB32);
        source.fill(QColor(200, 30, 40));
        const QString bmp = m_dir.filePath(QStringLiteral("logo.bmp"));
        const QString jpg = m_dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(source.save(bmp, "BMP"));
        QVERIFY(source.save(jpg, "JPEG", 95));
        const QImage b = ReportPicture::load(bmp);
        const QImage j = ReportPicture::load(jpg);
        QCOMPARE(b.size(), QSize(64, 32));
        QCOMPARE(j.size(), QSize(64, 32));
        const QColor c = j.pixelColor(10, 10);
        QVERIFY(qAbs(c.red() - 200) < 12 && qAbs(c.green() - 30) < 12 && qAbs(c.blue() - 40) < 12);
        // Missing, empty, truncated and false JPEG files give no picture and no crash.
        QVERIFY(ReportPicture::load(m_dir.filePath(QStringLiteral("none.bmp"))).isNull());
        QFile f(jpg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // A cut file decodes what it has (libjpeg fills the rest) and reads nothing beyond its end.
        QCOMPARE(ReportPicture::decodeJpeg(bytes.left(bytes.size() - 40)).size(), QSize(64, 32));
        QVERIFY(ReportPicture::decodeJpeg(bytes.left(40)).isNull());
        QVERIFY(ReportPicture::decodeJpeg(QByteArray("\xFF\xD8\xFF\xE0garbage", 12)).isNull());
        QVERIFY(ReportPicture::decodeJpeg({}).isNull());
        // A picture item prints; an empty image is left out.
        ReportDefinition def;
        ReportBand& band = def.addBand(BandKind::Summary, 20);
        band.items << ReportItem::picture(QStringLiteral("Logo"), QRectF(0, 0, 13, 13), j);
        band.items << ReportItem::picture(QStringLiteral("None"), QRectF(20, 0, 13, 13), QImage());
        const std::shared_ptr<Report> r = def.layOut(nullptr);
        QVERIFY(r->pages.first().find(QStringLiteral("Logo")));
        QVERIFY(!r->pages.first().find(QStringLiteral("None")));
        // Printed, the picture fills the middle of its box (64 x 32 kept at its shape: 13 x 6.5 mm).
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("picture"));
        const QString png = m_dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(PdfText::toPng(pdf, png, 1, 100));
        const QImage page(png);
        const auto at = [&page](double xMm, double yMm) {
            return page.pixelColor(qRound(xMm / 25.4 * 100), qRound(yMm / 25.4 * 100));
        };
        QVERIFY(qAbs(at(10 + 6.5, 10 + 6.5).red() - 200) < 20 && at(10 + 6.5, 10 + 6.5).green() < 60);
        QCOMPARE(at(10 + 6.5, 10 + 1.5), QColor(Qt::white));
    }
};

KORVANE_TEST_CLASS(TestReportEngine)
#include "test_engine.moc"
