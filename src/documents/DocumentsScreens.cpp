#include "documents/DocumentsScreens.h"

#include "documents/TInstock.h"
#include "documents/Tcheck_head.h"
#include "documents/Tmobile.h"

void addDocumentsScreens(ScreenTable& table, const QString& workingFolder)
{
    table.insert(QStringLiteral("mCheck_Head"), {[](AppContext& ctx) { return new Tcheck_head(ctx); }, true});
    // The menu hands the base kind over; the screen adds one when the settings issue the VAT kinds.
    table.insert(QStringLiteral("mout_stock"), {[workingFolder](AppContext& ctx) -> QWidget* {
                                                    ctx.session.StartDocumentKind = 1;
                                                    return new Tmobile(ctx, workingFolder);
                                                },
                                                true});
    table.insert(QStringLiteral("min_stock"), {[workingFolder](AppContext& ctx) -> QWidget* {
                                                   ctx.session.StartDocumentKind = 3;
                                                   return new TInstock(ctx, workingFolder);
                                               },
                                               true});
}
