#include "documents/DocumentsScreens.h"

void addDocumentsScreens(ScreenTable& table)
{
    Q_UNUSED(table);
}
