#pragma once

#include "common/ScreenTable.h"

class MenuState;

// Every menu item's screen, from all screen folders, and the help items.
ScreenTable allScreens(MenuState& menu, const QString& workingFolder);

// The help items: N4 (the overview video, handed to the desktop), N19 (the manual) and CannotReadTHAI1
// (the Thai-font page), both shown in the program's help window; a missing file is named in a message.
void addHelpScreens(ScreenTable& table, const QString& workingFolder);
