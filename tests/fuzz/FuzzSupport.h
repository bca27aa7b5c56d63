#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: the input as bytes and as text, and one folder of the process to put the
// input in as a file.
namespace FuzzSupport {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A QCoreApplication for the parts that need one, made once.
inline void application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// The folder, ending with its separator, as AppPath does.
inline QString folder()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

inline void writeFile(const QString& name, const QByteArray& content)
{
    QFile f(folder() + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace FuzzSupport
