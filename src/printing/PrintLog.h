#pragma once

#include <QLoggingCategory>

// The printouts' logging category, "korvane.print": a layout, a QR or a PDF text map that cannot be made.
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
