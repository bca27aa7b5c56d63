#include "documents/DocumentsScreens.h"

#include "documents/Tcheck_head.h"

void addDocumentsScreens(ScreenTable& table)
{
    table.insert(QStringLiteral("mCheck_Head"), {[](AppContext& ctx) { return new Tcheck_head(ctx); }, true});
}
