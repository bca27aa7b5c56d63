#pragma once

#include <QString>

// The enabled state of the main menu's items and menus, by control name. The main window keeps it; the
// login screen changes it by the user's level.
class MenuState {
public:
    virtual ~MenuState() = default;
    virtual void setItemEnabled(const QString& name, bool enabled) = 0;
    virtual bool isItemEnabled(const QString& name) const = 0;
    // The state after start-up and after Logout.
    virtual void applyLoggedOut() = 0;
    // At a login: after a start-up that could not read the database (the server was not up yet), reads
    // the settings into the session now and puts the menu into the state a successful start-up leaves;
    // false (the session stays incomplete) when that still fails.
    virtual bool completeSession() { return true; }
};
