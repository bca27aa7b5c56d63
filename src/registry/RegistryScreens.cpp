#include "registry/RegistryScreens.h"

#include "registry/RegistryPrints.h"
#include "registry/TRef_Card_Sql.h"
#include "registry/TRef_Cust_Sql.h"
#include "registry/TRef_Part_Sql.h"
#include "registry/TRef_Sale_Sql.h"
#include "registry/TRef_Supply_Sql.h"

namespace {

template <typename Screen> QWidget* made(Screen* screen, const QString& workingFolder)
{
    if (!workingFolder.isEmpty())
        screen->setWorkingFolder(workingFolder);
    return screen;
}

// A registry opened by a document screen as its picker: the flag says so to the registry, which hands
// its shown row to the target when it closes.
template <typename Screen> QWidget* picker(AppContext& ctx, bool& flag, const PickerTarget& target)
{
    flag = true;
    auto* screen = new Screen(ctx);
    if (!ctx.session.workingFolder.isEmpty())
        screen->setWorkingFolder(ctx.session.workingFolder);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setReceiver(target);
    return screen;
}

} // namespace

void addRegistryScreens(ScreenTable& table, const QString& workingFolder)
{
    const QString wf = workingFolder;
    table.insert(QStringLiteral("mref_cust"), {[wf](AppContext& ctx) -> QWidget* {
                     // From the menu the registry is never a picker.
                     ctx.session.ResidentPickerFlag = false;
                     return made(new TRef_Cust_Sql(ctx), wf);
                 }});
    table.insert(QStringLiteral("mref_public"),
                 {[wf](AppContext& ctx) -> QWidget* { return made(new TRef_Part_Sql(ctx), wf); }});
    table.insert(QStringLiteral("mref_sale"),
                 {[wf](AppContext& ctx) -> QWidget* { return made(new TRef_Sale_Sql(ctx), wf); }});
    table.insert(QStringLiteral("mref_supply"), {[wf](AppContext& ctx) -> QWidget* {
                     ctx.session.SupplierPickerFlag = false;
                     return made(new TRef_Supply_Sql(ctx), wf);
                 }});
    table.insert(QStringLiteral("mprint_card"),
                 {[wf](AppContext& ctx) -> QWidget* { return made(new TRef_Card_Sql(ctx), wf); }});
    table.insert(QStringLiteral("N3"), {[](AppContext& ctx) -> QWidget* {
                     RegistryPrints::staffList(ctx);
                     return nullptr;
                 }});
}

QWidget* createResidentPicker(AppContext& ctx, const PickerTarget& target)
{
    return picker<TRef_Cust_Sql>(ctx, ctx.session.ResidentPickerFlag, target);
}

QWidget* createSupplierPicker(AppContext& ctx, const PickerTarget& target)
{
    return picker<TRef_Supply_Sql>(ctx, ctx.session.SupplierPickerFlag, target);
}
