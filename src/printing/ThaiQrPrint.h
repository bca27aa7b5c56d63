#pragma once

#include "common/ThaiQr.h"
#include "printing/ReportDefinition.h"

#include <QString>

// The Thai QR payment block of a printed document: the symbol, and beneath it the amount,
// "สแกนจ่ายด้วยแอปธนาคาร" and, for a bill payment, the two references ("Ref.1 : 99Z10", "Ref.2 : ...").
// Layouts place it where the document leaves an amount owed.
namespace ThaiQrPrint {

constexpr double symbolMm = 30;   // side of the symbol by default (0.65 to 0.8 mm a module)
constexpr double refLineMm = 4.5; // one line of a reference
// The block for a symbol side: the symbol centred with its quiet zone, the two text lines beneath.
constexpr double blockWidthFor(double side)
{
    return side + 14 > 44 ? side + 14 : 44;
}
constexpr double blockHeightFor(double side)
{
    return side + 14.5 + 2 * refLineMm;
}
constexpr double blockWidthMm = blockWidthFor(symbolMm);
constexpr double blockHeightMm = blockHeightFor(symbolMm);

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
// "ThaiQrRef1", "ThaiQrRef2".
inline QString refName(int n)
{
    return QStringLiteral("ThaiQrRef%1").arg(n);
}

// Adds the block to the band with its top-left corner at (x, y) mm from the band's corner; the house
// and document numbers become the references (ThaiQr::toReference). Nothing is added when the target is
// off (true, *error empty) or when no payload can be made for this document (false, the Thai reason in
// *error: a number too long for a reference, an amount not above zero).
// side is the symbol's side in mm; the block takes blockWidthFor(side) x blockHeightFor(side).
bool addTo(ReportBand& band, double xMm, double yMm, const ThaiQr::Target& target, double amount,
           const QString& houseNo, const QString& docNo, QString* error = nullptr, double side = symbolMm);
// Where paper is short: the block ends at right mm from the band's left edge with its top at y, the
// symbol at the right and the two texts beside it on its left, right-aligned; it takes
// blockBesideWidthFor(side) x blockBesideHeightFor(side).
bool addBeside(ReportBand& band, double rightMm, double yMm, const ThaiQr::Target& target, double amount,
               const QString& houseNo, const QString& docNo, QString* error, double side);
constexpr double blockBesideWidthFor(double side)
{
    return side + 50;
}
constexpr double blockBesideHeightFor(double side)
{
    return side + 3;
}
// The same on the definition's band of that name; false with *error when there is no such band.
bool addTo(ReportDefinition& report, const QString& bandName, double xMm, double yMm, const ThaiQr::Target& target,
           double amount, const QString& houseNo, const QString& docNo, QString* error = nullptr);

} // namespace ThaiQrPrint
