/*
 * Adds one screen entry whose factory builds the import screen when called.
 */
#include "import/ImportScreens.h"

#include "import/TImport_Register.h"

void addImportScreens(ScreenTable& table)
{
    table.insert(QStringLiteral("mimport_register"),
                 ScreenEntry{[](AppContext& ctx) { return new TImport_Register(ctx); }, false});
}
