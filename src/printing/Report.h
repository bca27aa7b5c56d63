#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A laid-out report: the paper and, page by page, every item at its place in millimetres from the
// paper's top-left corner (margins and print offsets included). It holds no database handle and no
// callback, so it can be kept by the preview window, painted on a printer or a PDF writer, and
// compared item by item in tests. ReportDefinition (ReportDefinition.h) lays a report out from bands.

// Report pixels are at 96 per inch; the layouts give some sizes in them.
constexpr double reportPixelsToMm(double px)
{
    return px * 25.4 / 96.0;
}
constexpr double mmPerInch = 25.4;

// A font as a layout names it. The family is the name the layout was drawn with ("Angsana New",
// "Tahoma", ...); ThaiFonts maps it to the installed TLWG family when measuring and painting.
struct ReportFont final {
    QString family = QStringLiteral("Angsana New");
    double pointSize = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    ReportFont withSize(double pt) const
    {
        ReportFont f = *this;
        f.pointSize = pt;
        return f;
    }
    ReportFont withBold(bool on = true) const
    {
        ReportFont f = *this;
        f.bold = on;
        return f;
    }
    ReportFont withItalic(bool on = true) const
    {
        ReportFont f = *this;
        f.italic = on;
        return f;
    }
    // A size given in report pixels (96 per inch) as points.
    static double pixelsToPoints(double px) { return px * 72.0 / 96.0; }
    bool operator==(const ReportFont&) const = default;
};

// Paper, margins and print offset, all in millimetres. The offset (prn_left/prn_top, SlipLeft/SlipTop
// where a layout takes them as an offset) moves every item of every page.
struct PageSetup final {
    QSizeF paperMm{210.0, 297.0};        // the paper's size as it is fed (continuous forms are wider than high)
    bool landscape = false;              // turns the paper: sheetMm() swaps width and height
    QMarginsF marginsMm{10, 10, 10, 10}; // left, top, right, bottom of the sheet as printed
    QPointF offsetMm{0, 0};

    static QSizeF a4() { return {210.0, 297.0}; }
    static QSizeF letter() { return {215.9, 279.4}; }
    static QSizeF continuousForm() { return {215.9, 139.7}; } // 8.5 x 5.5 in, wider than high

    // The sheet as it is printed on: the paper turned when landscape.
    QSizeF sheetMm() const { return landscape ? paperMm.transposed() : paperMm; }
    // The band area: the sheet less the margins (the offset not applied).
    QRectF bandArea() const
    {
        const QSizeF s = sheetMm();
        return QRectF(marginsMm.left(), marginsMm.top(), s.width() - marginsMm.left() - marginsMm.right(),
                      s.height() - marginsMm.top() - marginsMm.bottom());
    }
    bool operator==(const PageSetup&) const = default;
};

enum class ItemKind { Text, Rule, Frame, Picture, Barcode };
// What a barcode item encodes its text as.
enum class BarcodeSymbology { Code128, QrCode };

// One item placed on a page. Texts are final: masks applied, system values (page number and count,
// line number, print date) filled in.
struct PlacedItem final {
    ItemKind kind = ItemKind::Text;
    QString name;  // the layout's name for the item, for hooks and tests
    QRectF rectMm; // from the paper's top-left corner

    // Text
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool clip = true; // text outside rectMm is cut off
    QColor color = Qt::black;
    QColor background; // invalid: transparent

    // Rule (a line along the longer side of rectMm) and frame (the rectangle's outline)
    double penWidthMm = 0.2;

    // Picture, scaled into rectMm
    QImage image;
    bool keepAspect = true;

    // Barcode: the bars as filled rectangles in millimetres from the paper's corner
    QList<QRectF> bars;
    QString barcodeData;
    BarcodeSymbology symbology = BarcodeSymbology::Code128;
};

struct ReportPage final {
    QList<PlacedItem> items;

    // Items by name or text, for tests and hooks.
    const PlacedItem* find(const QString& name) const;
    const PlacedItem* findText(const QString& text) const;
    QStringList texts() const;
};

class Report final {
public:
    QString title; // shown in the preview window's caption and used as the PDF title
    PageSetup page;
    QList<ReportPage> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Every text of every page, in placing order.
    QStringList texts() const;
};
