#include "Fakes.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppSeams.h"
#include "printing/TPrnSlipIn.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTest>

// The parts a pass or a document may use after it is saved and that an office may lack: the printer, the
// sound files and the logo. Each failure is reported on its own and none of them stops anything.
class TestOptionalParts final : public QObject {
    Q_OBJECT
private slots:
    void soundFileMissingOrBroken_data();
    void soundFileMissingOrBroken();
    void slipWithoutPrinterOrLogo_data();
    void slipWithoutPrinterOrLogo();
    void cleanupTestCase();
};

namespace {
int g_sounds = 0;
int g_slips = 0;
} // namespace

void TestOptionalParts::soundFileMissingOrBroken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("playable");
    // A WAV of 800 silent 16-bit samples at 8 kHz, mono.
    const QByteArray fmt("fmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1F\x00\x00\x80\x3E\x00\x00\x02\x00\x10\x00", 24);
    const QByteArray data = QByteArray("data\x40\x06\x00\x00", 8) + QByteArray(1600, '\0');
    const QByteArray wav = QByteArray("RIFF\x64\x06\x00\x00WAVE", 12) + fmt + data;
    QTest::newRow("missing") << QByteArray() << false << false;
    QTest::newRow("empty") << QByteArray() << true << false;
    QTest::newRow("not a sound") << QByteArray("<html>not a sound</html>") << true << false;
    QTest::newRow("header cut short") << wav.left(30) << true << false;
    QTest::newRow("samples cut short") << wav.left(400) << true << false;
    QTest::newRow("garbage after the header") << wav.left(12) + QByteArray(4000, '\x7F') << true << false;
    QTest::newRow("a real sound") << wav << true << true;
}

void TestOptionalParts::soundFileMissingOrBroken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(bool, playable);
    TestDataFolder f;
    const QString path = f.path() + QStringLiteral("sound_in.wav");
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    AppDesktop desktop;
    // Asked twice, as for two passes: the second answer is the same and nothing is left waiting.
    QCOMPARE(desktop.playSound(path), playable);
    QCOMPARE(desktop.playSound(path), playable);
    ++g_sounds;
}

void TestOptionalParts::slipWithoutPrinterOrLogo_data()
{
    QTest::addColumn<QByteArray>("logo");
    QTest::newRow("no logo file") << QByteArray();
    QTest::newRow("logo not a picture") << QByteArray("BM garbage, no bitmap here");
}

// The slip goes straight to the printer (View1 "1") and there is none: a Thai message of its own, and the
// slip itself is laid out (without the logo it cannot read).
void TestOptionalParts::slipWithoutPrinterOrLogo()
{
    QFETCH(QByteArray, logo);
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is installed on this machine");
    TestDataFolder f;
    TestContext t;
    f.fillSession(t.session);
    t.session.View1 = QStringLiteral("1");
    t.session.Line4 = QStringLiteral("1");
    if (!logo.isEmpty()) {
        QFile file(f.path() + QStringLiteral("logo.bmp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(logo);
    }
    const GatePass pass{QStringLiteral("000123"), QStringLiteral("กข 1234"), QStringLiteral("12/3"),
                        QDateTime(QDate(2024, 3, 5), QTime(9, 30))};
    QString error;
    const std::shared_ptr<Report> report = TPrnSlipIn(SlipInData::fromSession(t.session, pass)).layOut(&error);
    QVERIFY2(report, qPrintable(error));
    AppDesktop desktop;
    AppContext ctx{t.session, t.dialogs, desktop, t.clock, t.ports};
    QVERIFY(!TPrnSlipIn::output(ctx, pass, &error));
    QVERIFY2(error.contains(QStringLiteral("เครื่องพิมพ์")), qPrintable(error));
    QVERIFY(t.dialogs.shown.isEmpty()); // the caller words it, once, after its save
    ++g_slips;
}

void TestOptionalParts::cleanupTestCase()
{
    Rel::figure("R8",
                QStringLiteral("%1 sound files (missing, empty, foreign, cut short, garbage, real) each told apart; "
                               "%2 slips without a printer or with a missing or broken logo: laid out, the "
                               "printer's own Thai message, no other message")
                    .arg(g_sounds)
                    .arg(g_slips));
}

KORVANE_TEST_CLASS(TestOptionalParts)
#include "test_optional_parts.moc"
