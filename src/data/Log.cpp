#include "data/Log.h"

Q_LOGGING_CATEGORY(lcDb, "korvane.db")
