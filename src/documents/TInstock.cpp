#include "documents/TInstock.h"

TInstock::TInstock(AppContext& ctx, const QString& workingFolder, QWidget* parent)
    : DocumentScreen(ctx, 3, workingFolder, parent)
{
    setObjectName(QStringLiteral("TInstock"));
}
