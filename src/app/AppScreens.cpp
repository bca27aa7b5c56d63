#include "app/AppScreens.h"

#include "app/TLan.h"
#include "app/TRef_Database.h"
#include "app/TRef_Office_Sql.h"
#include "app/TRef_Sys_Sql.h"
#include "app/Tdata_tools.h"
#include "app/Tpasswd_full.h"
#include "documents/DocumentsScreens.h"
#include "gate/GateScreens.h"
#include "receivables/ReceivablesScreens.h"
#include "registry/RegistryScreens.h"
#include "reports/ReportsScreens.h"

ScreenTable allScreens(MenuState& menu, const QString& workingFolder)
{
    ScreenTable table;
    table.insert(QStringLiteral("mlogin"),
                 ScreenEntry{[&menu](AppContext& ctx) { return new Tpasswd_full(ctx, menu); }, false});
    table.insert(QStringLiteral("mref_office"),
                 ScreenEntry{[](AppContext& ctx) { return new TRef_Office_Sql(ctx); }, false});
    table.insert(QStringLiteral("mref_system"),
                 ScreenEntry{[](AppContext& ctx) { return new TRef_Sys_Sql(ctx); }, false});
    table.insert(QStringLiteral("mchoose_database"), ScreenEntry{[&menu, workingFolder](AppContext& ctx) {
                                                                     return new TRef_Database(ctx, menu, workingFolder);
                                                                 },
                                                                 false});
    table.insert(QStringLiteral("mdatatools"),
                 ScreenEntry{[workingFolder](AppContext& ctx) { return new Tdata_tools(ctx, workingFolder); }, false});
    table.insert(QStringLiteral("mlan"), ScreenEntry{[](AppContext& ctx) { return new TLan(ctx); }, false});
    addRegistryScreens(table, workingFolder);
    addDocumentsScreens(table, workingFolder);
    addReceivablesScreens(table);
    addGateScreens(table);
    addReportsScreens(table);
    return table;
}
