#include "printing/Code128.h"

#include <zint.h>

#include <memory>

namespace Code128 {

QString cannotEncodeMessage(const QString& text)
{
    return QStringLiteral("พิมพ์บาร์โค้ดไม่ได้ : \"%1\" มีตัวอักษรที่บาร์โค้ด Code 128 ไม่รองรับ "
                          "(ใช้ได้เฉพาะตัวเลข อักษรภาษาอังกฤษ และเครื่องหมาย) ...")
        .arg(text);
}

std::optional<Code128Symbol> encode(const QString& text, QString* error)
{
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("พิมพ์บาร์โค้ดไม่ได้ : ไม่มีเลขบัตร ...");
        return std::nullopt;
    }
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = cannotEncodeMessage(text);
        return std::nullopt;
    }
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE; // UTF-8 in; zint refuses what ISO 8859-1 cannot hold (Thai)
    symbol->show_hrt = 0;
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   static_cast<int>(utf8.size()));
    if (rc >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = cannotEncodeMessage(text);
        return std::nullopt;
    }
    Code128Symbol out;
    const zint_vector* v = symbol->vector;
    // The vector is drawn at zint's scale; the symbol's own width in modules gives the unit.
    const double unit = symbol->width > 0 ? v->width / symbol->width : 1.0;
    double left = -1;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        if (left < 0 || r->x < left)
            left = r->x;
    }
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        out.bars.append(QRectF((r->x - left) / unit, 0, r->width / unit, 1));
    out.modules = symbol->width;
    return out;
}

QList<QRectF> place(const Code128Symbol& symbol, const QRectF& box)
{
    QList<QRectF> out;
    if (symbol.modules <= 0)
        return out;
    const double w = box.width() / symbol.modules;
    out.reserve(symbol.bars.size());
    for (const QRectF& b : symbol.bars)
        out.append(QRectF(box.left() + b.left() * w, box.top(), b.width() * w, box.height()));
    return out;
}

} // namespace Code128
