#include "receivables/ReceivablesScreens.h"

#include "receivables/Tgen_pay_all.h"
#include "receivables/Tgen_pay_one.h"

void addReceivablesScreens(ScreenTable& table)
{
    table.insert(QStringLiteral("mmgen_pay_all"), {[](AppContext& ctx) { return new Tgen_pay_all(ctx); }, true});
    table.insert(QStringLiteral("mmadd_pay"), {[](AppContext& ctx) { return new Tgen_pay_one(ctx); }, true});
}
