// A bank account's CSV statement: the cells of a line, the references of a memo and a whole statement.
// A statement that is read holds credits only, each dated, their sum the file's.
#include "FuzzSupport.h"
#include "payments/BankStatement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(in);
    (void)BankStatements::cells(text);
    const BankStatements::References refs = BankStatements::findReferences(text);
    if (refs.ref1.size() > 20 || refs.ref2.size() > 20 || (refs.ref1.isEmpty() && !refs.ref2.isEmpty()))
        __builtin_trap();

    StatementColumns columns;
    columns.skipLines = 1;
    columns.date = 0;
    columns.time = 1;
    columns.debit = 2;
    columns.credit = 3;
    columns.description = 4;
    columns.payer = 5;
    const BankFiles::Parsed p = BankStatements::parse(in, columns, QStringLiteral("1234567890"));
    if (!p.file) {
        if (p.error.isEmpty())
            __builtin_trap();
        return 0;
    }
    qint64 sum = 0;
    for (const BankPayment& pay : p.file->payments) {
        if (pay.satang <= 0 || !pay.date.isValid())
            __builtin_trap();
        sum += pay.satang;
    }
    if (sum != p.file->satang)
        __builtin_trap();
    return 0;
}
