/*
 * Enters the bank import screen in a table under "mbank_import".
 */
#include "payments/PaymentsScreens.h"

#include "payments/TBankImport.h"

void addPaymentsScreens(ScreenTable& table)
{
    table.insert(QStringLiteral("mbank_import"), {[](AppContext& ctx) { return new TBankImport(ctx); }, true});
}
