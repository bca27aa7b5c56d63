#include "TestMain.h"
#include "common/Cp874.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCp874 final : public QObject {
    Q_OBJECT
private slots:
    void knownBytes_data();
    void knownBytes();
    void appends();
    void wholeThaiRangeReadsBack();
    void utf8LikeText();
};

void TestCp874::knownBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("replaced");
    QTest::newRow("ascii") << u"A1,'\r\n"_s << QByteArray("A1,'\r\n") << 0;
    QTest::newRow("euro") << u"€"_s << QByteArray("\x80") << 0;
    QTest::newRow("ellipsis") << u"…"_s << QByteArray("\x85") << 0;
    QTest::newRow("quotes and dash") << u"‘’“”•–—"_s << QByteArray("\x91\x92\x93\x94\x95\x96\x97") << 0;
    QTest::newRow("no-break space") << u"\u00A0"_s << QByteArray("\xA0") << 0;
    QTest::newRow("ko kai") << u"ก"_s << QByteArray("\xA1") << 0;
    QTest::newRow("ho nok huk") << u"ฮ"_s << QByteArray("\xCE") << 0;
    QTest::newRow("baht sign") << u"฿"_s << QByteArray("\xDF") << 0;
    QTest::newRow("digit nine") << u"๙"_s << QByteArray("\xF9") << 0;
    QTest::newRow("khomut") << u"๛"_s << QByteArray("\xFB") << 0;
    QTest::newRow("word") << u"บาท"_s << QByteArray("\xBA\xD2\xB7") << 0;
    QTest::newRow("accented") << u"é"_s << QByteArray("?") << 1;
    QTest::newRow("outside the BMP") << u"😀"_s << QByteArray("?") << 1;
    QTest::newRow("mixed") << u"aé😀ก漢"_s << QByteArray("a??\xA1?") << 3;
    QTest::newRow("empty") << QString() << QByteArray() << 0;
}

void TestCp874::knownBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(int, replaced);
    qsizetype count = 0;
    QCOMPARE(ToCp874(text, &count), bytes);
    QCOMPARE(count, qsizetype(replaced));
}

void TestCp874::appends()
{
    QByteArray out("x");
    qsizetype count = 5;
    QVERIFY(AppendCp874(out, u"กé"_s, &count));
    QVERIFY(AppendCp874(out, u"ข"_s, &count));
    QCOMPARE(out, QByteArray("x\xA1?\xA2"));
    QCOMPARE(count, qsizetype(6));
}

// Every Thai character of the code page, read back with the system's iconv command.
void TestCp874::wholeThaiRangeReadsBack()
{
    QString thai;
    for (char16_t c = 0x0E01; c <= 0x0E3A; ++c)
        thai += QChar(c);
    for (char16_t c = 0x0E3F; c <= 0x0E5B; ++c)
        thai += QChar(c);
    qsizetype count = 0;
    const QByteArray bytes = ToCp874(thai, &count);
    QCOMPARE(count, qsizetype(0));
    QCOMPARE(bytes.size(), thai.size());
    QProcess iconv;
    iconv.start(u"iconv"_s, {u"-f"_s, u"CP874"_s, u"-t"_s, u"UTF-8"_s});
    QVERIFY(iconv.waitForStarted());
    iconv.write(bytes);
    iconv.closeWriteChannel();
    QVERIFY(iconv.waitForFinished());
    QCOMPARE(iconv.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(iconv.readAllStandardOutput()), thai);
}

// Every character, and ASCII and Thai around it, gives from UTF-8 the bytes and count it gives from a
// QString; text that is not UTF-8 is refused with nothing appended.
void TestCp874::utf8LikeText()
{
    for (char32_t u = 1; u <= 0x10FFFF; u += (u < 0x10000 ? 1 : 0x3FF)) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QString text = u"a\u0E01"_s + QString::fromUcs4(&u, 1) + u"\u0E5B"_s;
        qsizetype fromUtf16 = 0;
        qsizetype fromUtf8 = 0;
        const QByteArray expected = ToCp874(text, &fromUtf16);
        QByteArray out("x");
        QVERIFY(AppendCp874Utf8(out, text.toUtf8(), &fromUtf8));
        if (out != QByteArray("x") + expected || fromUtf8 != fromUtf16)
            QFAIL(qPrintable(u"U+"_s + QString::number(quint32(u), 16)));
    }
    for (const QByteArray& bad : {QByteArray("a\xE0\xB8"), QByteArray("\xE0\xB8\x81\xFF"), QByteArray("\xC0\xAF")}) {
        QByteArray out("x");
        qsizetype count = 0;
        QVERIFY(!AppendCp874Utf8(out, bad, &count));
        QCOMPARE(out, QByteArray("x"));
        QCOMPARE(count, qsizetype(0));
    }
}

KORVANE_TEST_CLASS(TestCp874)
#include "test_cp874.moc"
