#pragma once

#include <QLoggingCategory>

// The one logging category of the data layer: every failed statement is recorded here with the engine's
// own text and what the statement was for. Bound values are never logged (they may hold a password).
Q_DECLARE_LOGGING_CATEGORY(lcDb)
