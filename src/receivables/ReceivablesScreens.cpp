#include "receivables/ReceivablesScreens.h"

void addReceivablesScreens(ScreenTable& table)
{
    Q_UNUSED(table);
}
