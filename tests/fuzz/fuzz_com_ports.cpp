// com_ports.txt as any editor may leave it: the overrides read, and every port digit asked for.
#include "FuzzSupport.h"
#include "app/AppSeams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = FuzzSupport::bytes(data, size);
    FuzzSupport::writeFile(QStringLiteral("com_ports.txt"), in);
    const AppSerialPorts ports(FuzzSupport::folder());
    for (int n = 0; n <= 9; ++n)
        ports.deviceFor(QString::number(n));
    ports.deviceFor(QString());
    ports.deviceFor(QString::fromUtf8(in.left(8)));
    return 0;
}
