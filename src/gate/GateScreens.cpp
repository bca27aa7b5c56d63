#include "gate/GateScreens.h"

void addGateScreens(ScreenTable& table)
{
    Q_UNUSED(table);
}
