#pragma once

#include <QImage>
#include <QString>

// Pictures of houses and products: AppPath + "picture/" + name + ".jpg", with "temp.jpg" there as the
// placeholder. A name that could reach outside the picture folder gives no path at all.
namespace PictureFiles {

// The picture name of a house: the house number with every "/" and "\" replaced by "_" (12/3 -> 12_3).
QString houseName(const QString& houseNo);

// The file for a picture name, or an empty text when the name is empty or unsafe (a separator, "..",
// a drive or a control character).
QString path(const QString& appPath, const QString& name);
QString placeholderPath(const QString& appPath);

// A picture file read whole; a null image when it is missing or unreadable.
QImage load(const QString& path);

} // namespace PictureFiles
