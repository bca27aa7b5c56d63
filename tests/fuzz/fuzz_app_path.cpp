// app_path.txt as any editor may leave it: read back whole, and the data-folder names built from it.
#include "FuzzSupport.h"
#include "app/StartUp.h"
#include "common/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = FuzzSupport::bytes(data, size);
    FuzzSupport::writeFile(StartUp::appPathFileName(), in);
    QString appPath;
    QString error;
    if (!StartUp::readAppPath(FuzzSupport::folder(), &appPath, &error))
        __builtin_trap();
    if (appPath != QString::fromUtf8(in))
        __builtin_trap();
    dataFile(appPath, QStringLiteral("backup/"));
    dataFile(appPath, databaseFileName());
    return 0;
}
