#include "app/AppScreens.h"

#include "documents/DocumentsScreens.h"
#include "gate/GateScreens.h"
#include "printing/PrintingScreens.h"
#include "receivables/ReceivablesScreens.h"
#include "registry/RegistryScreens.h"
#include "reports/ReportsScreens.h"

ScreenTable allScreens(MenuState& menu, const QString& workingFolder)
{
    Q_UNUSED(menu);
    Q_UNUSED(workingFolder);
    ScreenTable table;
    addPrintingScreens(table);
    addRegistryScreens(table);
    addDocumentsScreens(table);
    addReceivablesScreens(table);
    addGateScreens(table);
    addReportsScreens(table);
    return table;
}
