#pragma once

#include "common/AppSession.h"
#include "common/Rights.h"

#include <QString>

// Who may change the master data: the levels whose menu opens the registries (1 to 3). Checked at
// every write, so a screen left open after Logout (level 0) refuses to write.
namespace RegistryRights {

inline bool canWrite(const AppSession& session, int highestLevel = 3)
{
    return session.UserLevel >= 1 && session.UserLevel <= highestLevel;
}

inline QString refusedMessage()
{
    return Rights::refusedMessage();
}

} // namespace RegistryRights
