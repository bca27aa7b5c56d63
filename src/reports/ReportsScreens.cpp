#include "reports/ReportsScreens.h"

void addReportsScreens(ScreenTable& table)
{
    Q_UNUSED(table);
}
