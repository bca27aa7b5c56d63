#pragma once

#include "common/ScreenTable.h"

// Adds the menu entries of the receivables screens.
void addReceivablesScreens(ScreenTable& table);
