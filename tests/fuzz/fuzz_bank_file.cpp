// A bank's fixed-width bill-payment report, read with the built-in layout and with a short layout of
// another bank: a file that is read must hold what its trailer says, every payment with an amount.
#include "FuzzSupport.h"
#include "payments/BankFile.h"

namespace {

BankLayout shortLayout()
{
    BankLayout l;
    l.name = QStringLiteral("short");
    l.recordLength = 0;
    l.headerCode = QStringLiteral("1");
    l.detailCode = QStringLiteral("2");
    l.trailerCode = QStringLiteral("9");
    l.dateFormat = QStringLiteral("yyyyMMdd");
    l.date = {2, 8};
    l.time = {10, 6};
    l.ref1 = {16, 6};
    l.ref2 = {22, 6};
    l.amount = {28, 8};
    l.payer = {36, 10};
    l.trailerCount = {2, 4};
    l.trailerAmount = {6, 10};
    return l;
}

void checkRead(const BankFiles::Parsed& p)
{
    if (!p.file) {
        if (p.error.isEmpty())
            __builtin_trap();
        return;
    }
    qint64 sum = 0;
    for (const BankPayment& pay : p.file->payments) {
        if (pay.satang <= 0 || pay.ref1.isEmpty() || !pay.date.isValid())
            __builtin_trap();
        sum += pay.satang;
    }
    if (sum != p.file->satang)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = FuzzSupport::bytes(data, size);
    static const BankLayout standard = BankLayout::standard();
    static const BankLayout other = shortLayout();
    checkRead(BankFiles::parse(in, standard));
    checkRead(BankFiles::parse(in, other));
    return 0;
}
