#pragma once

#include "common/ScreenTable.h"

class MenuState;

// Every menu item's screen, from all screen folders.
ScreenTable allScreens(MenuState& menu, const QString& workingFolder);
