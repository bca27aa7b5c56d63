#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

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

// The folder, ending with its separator, as AppPath does: under the working folder (not /tmp, which other
// programs may clear during a long run), made again whenever it has gone.
inline QString folder()
{
    static const QString path =
        QDir::currentPath() + QStringLiteral("/fuzz-files-%1/").arg(QCoreApplication::applicationPid());
    QDir().mkpath(path);
    return path;
}

inline void writeFile(const QString& name, const QByteArray& content)
{
    QFile f(folder() + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace FuzzSupport
