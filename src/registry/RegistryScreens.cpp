#include "registry/RegistryScreens.h"

void addRegistryScreens(ScreenTable& table)
{
    Q_UNUSED(table);
}
