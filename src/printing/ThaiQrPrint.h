#pragma once

#include "common/ThaiQr.h"
#include "printing/ReportDefinition.h"

#include <QString>

// The Thai QR payment block of a printed document: the symbol, and beneath it the amount and
// "สแกนจ่ายด้วยแอปธนาคาร". Layouts place it where the document leaves an amount owed.
namespace ThaiQrPrint {

constexpr double symbolMm = 30;      // side of the symbol (about 0.8 mm a module)
constexpr double blockWidthMm = 44;  // the block: symbol centred, quiet zone and texts included
constexpr double blockHeightMm = 44; // symbol, its quiet zone below and the two text lines

// The item names, for layouts and tests.
inline QString symbolName()
{
    return QStringLiteral("ThaiQrSymbol");
}
inline QString amountName()
{
    return QStringLiteral("ThaiQrAmount");
}
inline QString captionName()
{
    return QStringLiteral("ThaiQrCaption");
}

// Adds the block to the band with its top-left corner at (x, y) mm from the band's corner. Nothing is
// added when the target is off (true, *error empty) or when no payload can be made for this document
// (false, the Thai reason in *error: a reference the standard refuses, an amount not above zero).
bool addTo(ReportBand& band, double xMm, double yMm, const ThaiQr::Target& target, double amount, const QString& ref1,
           const QString& ref2, QString* error = nullptr);
// The same on the definition's band of that name; false with *error when there is no such band.
bool addTo(ReportDefinition& report, const QString& bandName, double xMm, double yMm, const ThaiQr::Target& target,
           double amount, const QString& ref1, const QString& ref2, QString* error = nullptr);

} // namespace ThaiQrPrint
