#include "documents/Tmobile.h"

Tmobile::Tmobile(AppContext& ctx, const QString& workingFolder, QWidget* parent)
    : DocumentScreen(ctx, 1, workingFolder, parent)
{
    setObjectName(QStringLiteral("Tmobile"));
}
