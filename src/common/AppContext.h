#pragma once

#include "common/AppSession.h"
#include "common/Seams.h"

// Everything a screen may reach outside itself. Every screen takes one in its constructor.
struct AppContext final {
    AppSession& session;
    Dialogs& dialogs;
    Desktop& desktop;
    Clock& clock;
    SerialPorts& ports;
};
