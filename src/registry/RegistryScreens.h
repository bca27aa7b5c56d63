#pragma once

#include "common/ScreenTable.h"

// Adds the menu entries of the registry screens.
void addRegistryScreens(ScreenTable& table);
