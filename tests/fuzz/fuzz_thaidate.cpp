// Date texts as typed or stored: parse, check, due dates and warranty ends for every term code.
#include "FuzzSupport.h"
#include "common/ThaiDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = FuzzSupport::bytes(data, size);
    const qsizetype cut = in.indexOf('\n');
    const QString date = QString::fromUtf8(cut < 0 ? in : in.left(cut));
    const QString code = cut < 0 ? QString() : QString::fromUtf8(in.mid(cut + 1));
    bool ok = false;
    const QDate d = ParseThaiDate(date, &ok);
    // A text ParseThaiDate reads is one IsValidThaiDate passes (the reverse not: day 00 passes the check).
    if (ok && !IsValidThaiDate(date))
        __builtin_trap();
    if (ok && d.isValid() && FormatThaiDate(d).size() != 10)
        __builtin_trap();
    for (const QString& c : CreditTermCodes())
        DueDate(date, c);
    for (const QString& c : WarrantyTermCodes())
        WarrantyEnd(date, c);
    DueDate(date, code);
    WarrantyEnd(date, code);
    ZeroPad(date, 6);
    PadTime(date);
    return 0;
}
