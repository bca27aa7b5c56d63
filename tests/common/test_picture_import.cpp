/*
 * Imports a small generated PNG into a target path and checks what lies there afterwards. The type
 * of the target's name decides the format written, transparency is laid on white, and a source
 * that cannot be read leaves the existing target byte for byte as it was. The last test reaches
 * the same import through the file box of a FakeDialogs. Each test works in its own temporary
 * folder.
 */
#include "Fakes.h"
#include "TestMain.h"
#include "common/PictureImport.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A 40 x 20 PNG: red on the left, fully transparent on the right.
QString writePng(const QTemporaryDir& dir)
{
    // A format with an alpha channel is needed, or the right half could not be transparent.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, Qt::red);
    const QString path = dir.filePath(u"chosen.png"_s);
    // An empty path tells the caller that the PNG could not be written.
    return image.save(path, "PNG") ? path : QString();
}

// A file that cannot be opened gives empty bytes, so a caller comparing contents has to make sure
// first that it got some.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPictureImport final : public QObject {
    Q_OBJECT
private slots:
    void convertsIntoTheTargetType_data();
    void convertsIntoTheTargetType();
    void brokenFileLeavesTheOldPicture();
    void chooseAsksThroughTheBox();
};

void TestPictureImport::convertsIntoTheTargetType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("logo") << u"logo.bmp"_s << QByteArray("bmp");
    QTest::newRow("product") << u"picture/A-01.jpg"_s << QByteArray("jpeg");
    QTest::newRow("house") << u"picture/12_3.jpg"_s << QByteArray("jpeg");
}

void TestPictureImport::convertsIntoTheTargetType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString png = writePng(dir);
    QVERIFY(!png.isEmpty());
    // Neither data nor the picture folder below it exists yet, so the import has to create them.
    const QString target = dir.filePath(u"data/"_s + name);
    QString error;
    QVERIFY2(PictureImport::import(png, target, &error), qPrintable(error));
    QImageReader reader(target);
    // Without this the reader could go by the file name, and a PNG merely renamed to .jpg might
    // pass.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage back = reader.read();
    QCOMPARE(back.size(), QSize(40, 20));
    // The red half stays red; the transparent half is laid on white (the type holds no transparency).
    const QColor left = back.pixelColor(5, 10);
    const QColor right = back.pixelColor(35, 10);
    // JPEG is lossy, so the colours are checked within limits. Both points lie well away from the
    // edge at x = 20, where the halves blur into each other.
    QVERIFY2(left.red() > 200 && left.green() < 60 && left.blue() < 60, qPrintable(left.name()));
    QVERIFY2(right.red() > 230 && right.green() > 230 && right.blue() > 230, qPrintable(right.name()));
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
}

void TestPictureImport::brokenFileLeavesTheOldPicture()
{
    QTemporaryDir dir;
    const QString png = writePng(dir);
    const QString target = dir.filePath(u"logo.bmp"_s);
    // The error text is optional: a null pointer is accepted.
    QVERIFY(PictureImport::import(png, target, nullptr));
    const QByteArray before = bytesOf(target);
    QVERIFY(!before.isEmpty());

    // A PNG cut short and a file that is no picture at all.
    const QByteArray whole = bytesOf(png);
    // The first third still begins like a PNG, so recognising the type is not enough; the picture
    // must be decoded in full before the target is replaced.
    for (const QByteArray& bytes : {whole.left(whole.size() / 3), QByteArray("this is no picture")}) {
        const QString broken = dir.filePath(u"broken.png"_s);
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closed before the import so that the bytes are on disk when it reads them.
        f.close();
        QString error;
        QVERIFY(!PictureImport::import(broken, target, &error));
        QCOMPARE(error, u"แฟ้ม "_s + QDir::toNativeSeparators(broken) + u" ไม่ใช่รูปภาพที่อ่านได้ รูปเดิมยังใช้อยู่ ..."_s);
        QCOMPARE(bytesOf(target), before);
    }
    QString error;
    QVERIFY(!PictureImport::import(dir.filePath(u"missing.png"_s), target, &error));
    QCOMPARE(bytesOf(target), before);
}

void TestPictureImport::chooseAsksThroughTheBox()
{
    QTemporaryDir dir;
    const QString png = writePng(dir);
    const QString target = dir.filePath(u"logo.bmp"_s);
    FakeDialogs dialogs;
    dialogs.cancelOpenFile();
    QVERIFY(!PictureImport::choose(dialogs, u"เลือกโลโก้"_s, target));
    // Cancelling must not leave even an empty file behind.
    QVERIFY(!QFileInfo::exists(target));
    dialogs.answerOpenFile(dir.filePath(u"missing.png"_s));
    QVERIFY(!PictureImport::choose(dialogs, u"เลือกโลโก้"_s, target));
    // The texts add up over the calls: one box cancelled, then one box answered and its message,
    // which is therefore at index 2.
    QCOMPARE(dialogs.texts().size(), 3); // two boxes and the message of the second
    QVERIFY(dialogs.texts().at(2).contains(u"ไม่ใช่รูปภาพที่อ่านได้"_s));
    dialogs.answerOpenFile(png);
    QVERIFY(PictureImport::choose(dialogs, u"เลือกโลโก้"_s, target));
    // The box is the last thing shown, so a successful import adds no message of its own.
    QVERIFY(dialogs.shown.last().startsWith(u"open: เลือกโลโก้ | "_s));
    QVERIFY(!QImage(target).isNull());
}

KORVANE_TEST_CLASS(TestPictureImport)
#include "test_picture_import.moc"
