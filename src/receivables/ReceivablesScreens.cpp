#include "receivables/ReceivablesScreens.h"

#include "receivables/Tarrears.h"
#include "receivables/Tgen_pay_all.h"
#include "receivables/Tgen_pay_one.h"
#include "receivables/Trep_public.h"
#include "receivables/Tshow_pay.h"

void addReceivablesScreens(ScreenTable& table)
{
    table.insert(QStringLiteral("mmgen_pay_all"), {[](AppContext& ctx) { return new Tgen_pay_all(ctx); }, true});
    table.insert(QStringLiteral("mmadd_pay"), {[](AppContext& ctx) { return new Tgen_pay_one(ctx); }, true});
    // Both menu items open the same screen in the same initial state.
    table.insert(QStringLiteral("mmshow_pay"), {[](AppContext& ctx) { return new Tshow_pay(ctx); }, false});
    table.insert(QStringLiteral("mmrep_unpay"), {[](AppContext& ctx) { return new Tshow_pay(ctx); }, false});
    table.insert(QStringLiteral("marrears"), {[](AppContext& ctx) { return new Tarrears(ctx); }, false});
    table.insert(QStringLiteral("N9"), {[](AppContext& ctx) { return new Trep_public(ctx); }, false});
}
