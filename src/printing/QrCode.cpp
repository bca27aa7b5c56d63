#include "printing/QrCode.h"

#include <zint.h>

#include <memory>

namespace QrCode {

std::optional<QrSymbol> encode(const QString& text, QString* error)
{
    const auto fail = [error]() -> std::optional<QrSymbol> {
        if (error)
            *error = QStringLiteral("พิมพ์ QR Code ไม่ได้ : ข้อมูลว่างหรือยาวเกินไป ...");
        return std::nullopt;
    };
    if (text.isEmpty())
        return fail();
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return fail();
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE; // the bytes as given, no character-set conversion
    symbol->option_1 = 2;           // error correction level M
    symbol->show_hrt = 0;
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   static_cast<int>(utf8.size()));
    if (rc >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector ||
        symbol->width <= 0 || symbol->rows != symbol->width)
        return fail();
    const zint_vector* v = symbol->vector;
    // The vector is drawn at zint's scale; the symbol's width in modules gives the unit. The finder
    // pattern makes the top-left module dark, so the smallest x and y are the symbol's corner.
    const double unit = v->width / symbol->width;
    double left = -1, top = -1;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        if (left < 0 || r->x < left)
            left = r->x;
        if (top < 0 || r->y < top)
            top = r->y;
    }
    QrSymbol out;
    out.size = symbol->width;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        out.modules.append(QRectF((r->x - left) / unit, (r->y - top) / unit, r->width / unit, r->height / unit));
    return out;
}

QList<QRectF> place(const QrSymbol& symbol, const QRectF& box)
{
    QList<QRectF> out;
    if (symbol.size <= 0)
        return out;
    const double m = qMin(box.width(), box.height()) / symbol.size;
    out.reserve(symbol.modules.size());
    for (const QRectF& r : symbol.modules)
        out.append(QRectF(box.left() + r.left() * m, box.top() + r.top() * m, r.width() * m, r.height() * m));
    return out;
}

} // namespace QrCode
