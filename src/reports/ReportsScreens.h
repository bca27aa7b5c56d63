#pragma once

#include "common/ScreenTable.h"

// Adds the menu entries of the reports screens.
void addReportsScreens(ScreenTable& table);
