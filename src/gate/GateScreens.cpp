#include "gate/GateScreens.h"

#include "gate/Tedit_in_out.h"
#include "gate/Tgate_in.h"
#include "gate/Tgate_out.h"
#include "gate/Trep_in_out.h"

void addGateScreens(ScreenTable& table)
{
    table.insert(QStringLiteral("min"), {[](AppContext& ctx) { return new Tgate_in(ctx); }, false});
    table.insert(QStringLiteral("mout"), {[](AppContext& ctx) { return new Tgate_out(ctx); }, false});
    table.insert(QStringLiteral("medit_in_out"), {[](AppContext& ctx) { return new Tedit_in_out(ctx); }, true});
    table.insert(QStringLiteral("mrep_in_out"), {[](AppContext& ctx) { return new Trep_in_out(ctx); }, true});
}
