#include "registry/PictureFiles.h"

#include "common/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace PictureFiles {

QString houseName(const QString& houseNo)
{
    QString name = houseNo;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
}

QString path(const QString& appPath, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return {};
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return {};
    const QString file = dataFile(appPath, QStringLiteral("picture/") + name + QStringLiteral(".jpg"));
    // Belt and braces: the file must lie directly in the picture folder.
    const QString folder = QDir::cleanPath(QFileInfo(dataFile(appPath, QStringLiteral("picture"))).absoluteFilePath());
    if (QDir::cleanPath(QFileInfo(file).absolutePath()) != folder)
        return {};
    return file;
}

QString placeholderPath(const QString& appPath)
{
    return dataFile(appPath, QStringLiteral("picture/temp.jpg"));
}

QImage load(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace PictureFiles
