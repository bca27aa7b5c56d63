// The card slogan file: UTF-8 with or without a byte-order mark, the Thai code page, or anything else.
#include "FuzzSupport.h"
#include "printing/TPrnCustCard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::writeFile(TPrnCustCard::sloganFileName(), FuzzSupport::bytes(data, size));
    const QString slogan = TPrnCustCard::loadSlogan(FuzzSupport::folder());
    if (slogan.size() > 200 || slogan.contains(QLatin1Char('\n')))
        __builtin_trap();
    return 0;
}
