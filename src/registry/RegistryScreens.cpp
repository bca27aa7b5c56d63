#include "registry/RegistryScreens.h"

#include "registry/RegistryPrints.h"
#include "registry/TRef_Card_Sql.h"
#include "registry/TRef_Cust_Sql.h"
#include "registry/TRef_Part_Sql.h"
#include "registry/TRef_Sale_Sql.h"
#include "registry/TRef_Supply_Sql.h"

void addRegistryScreens(ScreenTable& table)
{
    table.insert(QStringLiteral("mref_cust"), {[](AppContext& ctx) -> QWidget* {
                     // From the menu the registry is never a picker.
                     ctx.session.ResidentPickerFlag = QStringLiteral("0");
                     return new TRef_Cust_Sql(ctx);
                 }});
    table.insert(QStringLiteral("mref_public"), {[](AppContext& ctx) -> QWidget* { return new TRef_Part_Sql(ctx); }});
    table.insert(QStringLiteral("mref_sale"), {[](AppContext& ctx) -> QWidget* { return new TRef_Sale_Sql(ctx); }});
    table.insert(QStringLiteral("mref_supply"), {[](AppContext& ctx) -> QWidget* {
                     ctx.session.SupplierPickerFlag = QStringLiteral("0");
                     return new TRef_Supply_Sql(ctx);
                 }});
    table.insert(QStringLiteral("mprint_card"), {[](AppContext& ctx) -> QWidget* { return new TRef_Card_Sql(ctx); }});
    table.insert(QStringLiteral("N3"), {[](AppContext& ctx) -> QWidget* {
                     RegistryPrints::staffList(ctx);
                     return nullptr;
                 }});
}

QWidget* createResidentPicker(AppContext& ctx, const PickerTarget& target)
{
    ctx.session.ResidentPickerFlag = QStringLiteral("1");
    auto* screen = new TRef_Cust_Sql(ctx);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setReceiver(target);
    return screen;
}

QWidget* createSupplierPicker(AppContext& ctx, const PickerTarget& target)
{
    ctx.session.SupplierPickerFlag = QStringLiteral("1");
    auto* screen = new TRef_Supply_Sql(ctx);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setReceiver(target);
    return screen;
}
