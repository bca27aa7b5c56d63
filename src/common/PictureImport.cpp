/*
 * Decodes a chosen picture into memory, fits its pixels to the target's format and writes it out
 * under the target's name. choose() gets the source path from the dialog and hands it to import(),
 * which shows nothing itself: it returns its message through *error, and choose() displays it. The
 * source is fully decoded before the target is opened.
 */
#include "common/PictureImport.h"

#include "common/Seams.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

namespace PictureImport {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString fileFilter()
{
    return QStringLiteral("รูปภาพ (*.png *.jpg *.jpeg *.bmp *.gif);;ทุกแฟ้ม (*)");
}

bool import(const QString& source, const QString& target, QString* error)
{
    const QString kept = QStringLiteral(" รูปเดิมยังใช้อยู่ ...");
    QImageReader reader(source);
    // Turns the pixels as the file's orientation metadata says; without it a photo taken sideways
    // would be saved lying on its side.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("แฟ้ม ") + shown(source) + QStringLiteral(" ไม่ใช่รูปภาพที่อ่านได้") + kept;
        return false;
    }
    // The lower-cased suffix ("LOGO.JPG" gives "jpg") decides both the flattening below and the
    // encoder.
    const QByteArray format = QFileInfo(target).suffix().toLower().toLatin1();
    // BMP and JPEG hold no transparency: a transparent logo is laid on white, as it prints on paper.
    if (format != "png" && image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        // Both images need the same ratio: a source of ratio 2 drawn on a canvas of ratio 1 would
        // cover only a quarter of it.
        flat.setDevicePixelRatio(image.devicePixelRatio());
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    } else if (format != "png") {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    const QString writeFailed = QStringLiteral("บันทึกรูปภาพลงแฟ้ม ") + shown(target) + QStringLiteral(" ไม่ได้") + kept;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        if (error)
            *error = writeFailed;
        return false;
    }
    // QSaveFile writes to a temporary file, so the target keeps its old content until commit().
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = writeFailed;
        return false;
    }
    QImageWriter writer(&file, format == "jpeg" ? QByteArray("jpg") : format);
    if (format == "jpg" || format == "jpeg")
        writer.setQuality(90);
    // commit() runs only after a complete write, so a half-encoded picture never takes the
    // target's name.
    if (!writer.write(image) || !file.commit()) {
        file.cancelWriting();
        if (error)
            *error = writeFailed;
        return false;
    }
    return true;
}

bool choose(Dialogs& dialogs, const QString& title, const QString& target)
{
    // The Pictures location can be empty or name a folder that does not exist; the box then starts
    // in the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const std::optional<QString> source = dialogs.openFileName(title, folder, fileFilter());
    if (!source || source->isEmpty())
        return false;
    QString error;
    if (!import(*source, target, &error)) {
        dialogs.info(error);
        return false;
    }
    return true;
}

} // namespace PictureImport
