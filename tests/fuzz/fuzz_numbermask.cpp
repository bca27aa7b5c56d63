// Number texts and masks: a mask on the first line, the number on the rest.
#include "FuzzSupport.h"
#include "common/BahtText.h"
#include "common/NumberFormat.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = FuzzSupport::bytes(data, size);
    const qsizetype cut = in.indexOf('\n');
    // Without a line break the whole input is the number and a fixed mask is used. Otherwise the
    // mask is held to 64 bytes, which may split a character; fromUtf8 accepts that.
    const QString mask = QString::fromUtf8(cut < 0 ? QByteArray("##,###,##0.00") : in.left(cut).left(64));
    const QString number = QString::fromUtf8(cut < 0 ? in : in.mid(cut + 1));
    bool ok = false;
    FormatMask(number, mask, &ok);
    const std::optional<double> n = ParseNumber(number);
    // ParseNumber may refuse a text, but must not return infinity or NaN.
    if (n && !std::isfinite(*n))
        __builtin_trap();
    if (n) {
        FormatMask(*n, mask);
        for (NumberMask m : {NumberMask::Money, NumberMask::GridMoney, NumberMask::Count, NumberMask::Plain})
            FormatNumber(*n, m);
        QString error;
        BahtText(*n, &error);
    }
    // Also run for texts ParseNumber refused.
    QString error;
    BahtText(number, &error);
    return 0;
}
