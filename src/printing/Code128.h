#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// Code 128 symbols: libzint chooses the code sets and adds the check symbol; we take the bars and draw
// them ourselves as filled rectangles at the size the layout gives, without the text line.
struct Code128Symbol final {
    QList<QRectF> bars; // x and width in modules from the left edge; y 0, height 1
    double modules = 0; // width of the whole symbol in modules (no quiet zones)
};

namespace Code128 {

// The symbol for the text; nullopt with a Thai message when Code 128 cannot hold it (Thai letters,
// empty text, too long).
std::optional<Code128Symbol> encode(const QString& text, QString* error);
// The bars scaled to fill the box (millimetres, or any unit).
QList<QRectF> place(const Code128Symbol& symbol, const QRectF& box);
// The message for a text that cannot be printed as Code 128.
QString cannotEncodeMessage(const QString& text);

} // namespace Code128
