#pragma once

#include "common/ScreenTable.h"

// Adds the menu entries of the printing screens.
void addPrintingScreens(ScreenTable& table);
