#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// QR Code symbols: libzint makes the matrix (error correction level M, the version the data needs); we
// take its dark modules and draw them ourselves as filled rectangles at the size the layout gives.
struct QrSymbol final {
    QList<QRectF> modules; // dark modules (or runs of them) in module units from the top-left corner
    int size = 0;          // modules per side, without the quiet zone
};

namespace QrCode {

// The symbol for the text (taken as 8-bit bytes of its UTF-8 form); nullopt with a Thai message when
// the text is empty or too long for a QR Code.
std::optional<QrSymbol> encode(const QString& text, QString* error);
// The modules scaled to fill the square of side min(width, height) at the box's top-left corner.
QList<QRectF> place(const QrSymbol& symbol, const QRectF& box);

} // namespace QrCode
