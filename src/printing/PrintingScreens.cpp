#include "printing/PrintingScreens.h"

void addPrintingScreens(ScreenTable& table)
{
    Q_UNUSED(table);
}
