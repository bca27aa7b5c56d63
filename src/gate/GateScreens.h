#pragma once

#include "common/ScreenTable.h"

// Adds the menu entries of the gate screens.
void addGateScreens(ScreenTable& table);
