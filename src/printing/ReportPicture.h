#pragma once

#include <QImage>
#include <QString>

// Pictures printed by layouts (the office logo): BMP through Qt's own reader, JPEG through libjpeg
// called directly. A missing or unreadable file gives an empty image; the layout then prints without it.
namespace ReportPicture {

QImage load(const QString& path);
// JPEG bytes decoded with libjpeg; an empty image when they are not a readable JPEG.
QImage decodeJpeg(const QByteArray& data);

} // namespace ReportPicture
