#include "Fakes.h"
#include "PrintTestUtil.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/AppContext.h"
#include "printing/ReceiptPrint.h"
#include "printing/ReportDefinition.h"
#include "printing/ThaiFonts.h"

#include <QProcess>
#include <QTest>

// Texts that run on over the lines of their box: Thai breaks between words, the size stays readable, and
// the PDF's own text shows the same lines.
class TestWrap final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A long Thai address and where a line may end in it: after a word (or a part of a compound).
    static QStringList addressWords()
    {
        return {"99/12", " ",    "หมู่",  "บ้าน",   "สวน", "สน",   " ",    "ซอย",  "ร่ม", "ไม้",
                " ",     "ถนน",  "พหล", "โยธิน",  " ",   "ตำบล", "คลอง", "หนึ่ง",  " ",  "อำเภอ",
                "คลอง",  "หลวง", " ",   "จังหวัด", "ปทุม", "ธานี",  " ",    "12120"};
    }
    static QString address() { return addressWords().join(QString()); }

    // The line breaks are at word boundaries, and taking them out gives back the text.
    static bool breaksBetweenWords(const QString& placed, QString* why)
    {
        QList<qsizetype> allowed;
        qsizetype at = 0;
        for (const QString& w : addressWords())
            allowed << (at += w.size());
        const QStringList lines = placed.split(QLatin1Char('\n'));
        qsizetype end = 0;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            end += lines.at(i).size();
            if (!allowed.contains(end)) {
                *why = QStringLiteral("break inside a word: ") + lines.join(QLatin1Char('|'));
                return false;
            }
        }
        if (lines.join(QString()) != address()) {
            *why = QStringLiteral("text lost: ") + lines.join(QLatin1Char('|'));
            return false;
        }
        return true;
    }

    static QStringList pdfLines(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        QStringList out;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty() && l.trimmed() != QStringLiteral("\f"))
                out << l.trimmed();
        return out;
    }

    static std::shared_ptr<Report> one(const QSizeF& boxMm, double minimum)
    {
        ReportDefinition def;
        ReportBand& band = def.addBand(BandKind::Title, 60);
        ReportFont f;
        f.family = QStringLiteral("Angsana New");
        f.pointSize = 16;
        ReportItem item = ReportItem::label(QStringLiteral("Address"), QRectF(QPointF(0, 0), boxMm), address(), f);
        item.wrap = true;
        item.minimumPointSize = minimum;
        band.items << item;
        QString error;
        return def.layOut(&error);
    }

private slots:
    // Box sizes: tall enough at its own size, two lines only (set smaller but not below the minimum), one
    // line only (nothing fits: down to 60 % at most), and wide enough for one line (left as it is).
    void engine_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("minSize");
        QTest::addColumn<double>("maxSize");
        QTest::addColumn<int>("minLines");
        QTest::newRow("tall box: own size") << QSizeF(45, 40) << 16.0 << 16.0 << 3;
        QTest::newRow("two lines: readable") << QSizeF(90, 11) << 13.0 << 16.0 << 2;
        QTest::newRow("one line high: one line at 60 %") << QSizeF(60, 6) << 9.6 << 9.6 << 1;
        QTest::newRow("wide: one line") << QSizeF(190, 8) << 16.0 << 16.0 << 1;
    }
    void engine()
    {
        QFETCH(QSizeF, box);
        QFETCH(double, minSize);
        QFETCH(double, maxSize);
        QFETCH(int, minLines);
        const std::shared_ptr<Report> r = one(box, 13.0);
        QVERIFY(r);
        const PlacedItem* p = r->pages.first().find(QStringLiteral("Address"));
        QVERIFY(p);
        QVERIFY2(p->font.pointSize >= minSize - 1e-6 && p->font.pointSize <= maxSize + 1e-6,
                 qPrintable(QString::number(p->font.pointSize)));
        QStringList lines = p->text.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= minLines, qPrintable(p->text));
        for (QString& line : lines)
            line = line.trimmed();
        QString why;
        QVERIFY2(breaksBetweenWords(p->text, &why), qPrintable(why));
        for (const QString& line : lines)
            QVERIFY2(ThaiFonts::textWidthMm(p->font, line) <= box.width() + 1e-6 || lines.size() == 1,
                     qPrintable(line));
        if (lines.size() > 1)
            QVERIFY(lines.size() * ThaiFonts::lineHeightMm(p->font) <= box.height() + 1e-6);

        // The PDF shows those lines, word for word.
        const QString pdf = writePdf(m_dir, *r, QStringLiteral("wrap-") + QString::number(box.width()));
        QCOMPARE(pdfLines(pdf), lines);
    }

    // A receipt with a long resident address, a long product name and a long attribute: each runs on over
    // two lines, broken between words and set no smaller than 85 % of its size; the line's band grows.
    void receipt()
    {
        TestDataFolder folder;
        AppSession session;
        FakeDialogs dialogs;
        FakeDesktop desktop;
        FakeClock clock;
        FakePorts ports;
        AppContext ctx{session, dialogs, desktop, clock, ports};
        folder.fillSession(session);
        folder.exec(QStringLiteral("update vantosys set of_name = 'หมู่บ้านสวนสน', line1 = '1', line4 = '0', "
                                   "line5 = '1', view1 = '0', hide_date = '1', type_vat = '0', prn_top = 0, "
                                   "prn_left = 0, pack = ''"));
        // The address as the registry keeps it: the first part in cust_add1, the province and code after.
        folder.exec(QStringLiteral("insert into customer (cust_no, house_no, cust_name, cust_add1, cust_add2, "
                                   "cust_add4, cust_zip, cust_tel, cust_fax, cust_land) values ('00012', '12', "
                                   "'นายสมชาย ใจดี', '99/12 หมู่บ้านสวนสน ซอยร่มไม้ ถนนพหลโยธิน ตำบลคลองหนึ่ง อำเภอคลองหลวง', "
                                   "'', 'จังหวัดปทุมธานี', '12120', '', '', 50)"));
        folder.exec(QStringLiteral(
            "insert into invoice (inv_no, inv_type, inv_date, due_date, house_no, cust_no, cust_name, sale_no, "
            "sale_name, ref_order, tax_rate, total, discount, tax, sum_total, cust_cre, cust_disc) values "
            "('RCPT1000001', 1, '05/06/2567', '05/07/2567', '12', '00012', 'นายสมชาย ใจดี', 'S01', 'สมศรี', '', 7, "
            "0, 0, 0, 0, '', 0)"));
        const QString longAttrib = QStringLiteral("ท่อขนาดสองนิ้วพร้อมข้อต่อและวาล์วปิดเปิดน้ำสำหรับอาคารสำนักงานด้านหลัง");
        const QString longName = QStringLiteral("ค่าซ่อมแซมปั๊มน้ำประปาและเปลี่ยนท่อน้ำทิ้งของอาคารสำนักงานนิติบุคคลหมู่บ้าน");
        folder.exec(
            QStringLiteral("insert into invoice1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, pro_unit, "
                           "unit_price, discount, v_status, price, tax_rate, date_beg, date_end) values "
                           "('RCPT1000001', '05', '%1', '%2', '', 1, 'ครั้ง', 100, 0, '0', 100, 7, '', '')")
                .arg(longName, longAttrib));
        session.PrintDocNo = QStringLiteral("RCPT1000001");
        session.PrintDocType = 1;
        session.PrintVariant = 2;
        QString error;
        QVERIFY2(ReceiptPrint::output(ctx, &error), qPrintable(error));
        QCOMPARE(desktop.previews.size(), 1);
        const Report& r = *desktop.previews.first();
        const ReportPage& page = r.pages.first();

        const PlacedItem* a1 = page.find(QStringLiteral("CustAddress1"));
        QVERIFY(a1);
        QVERIFY(!page.find(QStringLiteral("CustAddress2")));
        QCOMPARE(a1->text.count(QLatin1Char('\n')), 1);
        QString why;
        QVERIFY2(breaksBetweenWords(a1->text, &why), qPrintable(why));
        const PlacedItem* cap = page.find(QStringLiteral("CapAddress"));
        QVERIFY(cap);
        QVERIFY(a1->font.pointSize >= cap->font.pointSize * 0.85 - 1e-6);

        const PlacedItem* name = page.find(QStringLiteral("LineName"));
        const PlacedItem* attrib = page.find(QStringLiteral("LineAttrib1"));
        QVERIFY(name && attrib);
        QCOMPARE(name->text.count(QLatin1Char('\n')), 1);
        QCOMPARE(QString(name->text).remove(QLatin1Char('\n')), longName);
        QVERIFY(attrib->rectMm.top() >= name->rectMm.bottom() - 1e-6);
        QCOMPARE(attrib->text.count(QLatin1Char('\n')), 1);
        QCOMPARE(QString(attrib->text).remove(QLatin1Char('\n')), longAttrib);
        // The band grew for both: the footer's first item starts below the wrapped attribute.
        const PlacedItem* goods = page.find(QStringLiteral("GoodsLine"));
        QVERIFY(goods);
        QVERIFY(goods->rectMm.top() >= attrib->rectMm.bottom());

        // The lines as the PDF gives them back.
        const QStringList lines = pdfLines(writePdf(m_dir, r, QStringLiteral("wrap-receipt")));
        for (const QString& line : a1->text.split(QLatin1Char('\n')) + name->text.split(QLatin1Char('\n')))
            QVERIFY2(lines.contains(line.trimmed()),
                     qPrintable(line + QStringLiteral(" in ") + lines.join(QLatin1Char('|'))));
    }
};

KORVANE_TEST_CLASS(TestWrap)
#include "test_wrap.moc"
