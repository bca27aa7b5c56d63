#include "printing/ReportPainter.h"

#include "printing/PdfTextMap.h"
#include "printing/ThaiFonts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

namespace ReportPainter {

namespace {

struct Mapper {
    double dpi;
    QPointF shiftMm;
    double px(double mm) const { return mm * dpi / mmPerInch; }
    QRectF rect(const QRectF& mm) const
    {
        return QRectF(px(mm.left() + shiftMm.x()), px(mm.top() + shiftMm.y()), px(mm.width()), px(mm.height()));
    }
    // A line's strip, at least one device pixel thick so that a thin rule shows in a small preview.
    QRectF line(const QRectF& mm) const
    {
        QRectF r = rect(mm);
        if (r.width() < 1)
            r.setWidth(1);
        if (r.height() < 1)
            r.setHeight(1);
        return r;
    }
};

// The painter's font for a report font, made again only when the font changes from the text before.
class FontInUse {
public:
    void set(QPainter& painter, const ReportFont& f, double dpi)
    {
        if (m_set && f.family == m_font.family && f.pointSize == m_font.pointSize && f.bold == m_font.bold &&
            f.italic == m_font.italic && f.underline == m_font.underline)
            return;
        m_font = f;
        m_set = true;
        painter.setFont(ThaiFonts::font(f, dpi, painter.device()->logicalDpiY()));
    }

private:
    ReportFont m_font;
    bool m_set = false;
};

void paintText(QPainter& painter, const PlacedItem& item, const Mapper& m, FontInUse& font)
{
    const QRectF r = m.rect(item.rectMm);
    if (item.background.isValid())
        painter.fillRect(r, item.background);
    if (item.text.isEmpty())
        return;
    font.set(painter, item.font, m.dpi);
    painter.setPen(item.color);
    int flags = static_cast<int>(item.alignment);
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    if (item.clip) {
        // The box cuts what does not fit, but not the side bearings of a glyph at its edges (the tail of
        // "โ" hangs a little to the left of where its text starts).
        const double overhang = m.px(0.5);
        painter.save();
        painter.setClipRect(r.adjusted(-overhang, 0, overhang, 0), Qt::IntersectClip);
        painter.drawText(r, flags, item.text);
        painter.restore();
    } else {
        painter.drawText(r, flags | Qt::TextDontClip, item.text);
    }
}

void paintPicture(QPainter& painter, const PlacedItem& item, const Mapper& m)
{
    QRectF r = m.rect(item.rectMm);
    if (item.keepAspect && item.image.width() > 0 && item.image.height() > 0) {
        QSizeF s = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        r = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
    }
    painter.drawImage(r, item.image);
}

} // namespace

void paintPage(QPainter& painter, const ReportPage& page, double dpi, QPointF shiftMm)
{
    const Mapper m{dpi, shiftMm};
    FontInUse font;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PlacedItem& item : page.items) {
        switch (item.kind) {
        case ItemKind::Text:
            paintText(painter, item, m, font);
            break;
        case ItemKind::Rule:
            painter.fillRect(m.line(item.rectMm), item.color);
            break;
        case ItemKind::Frame: {
            // The outline inside the rectangle, as four filled strips.
            const QRectF r = item.rectMm;
            const double w = item.penWidthMm;
            painter.fillRect(m.line(QRectF(r.left(), r.top(), r.width(), w)), item.color);
            painter.fillRect(m.line(QRectF(r.left(), r.bottom() - w, r.width(), w)), item.color);
            painter.fillRect(m.line(QRectF(r.left(), r.top(), w, r.height())), item.color);
            painter.fillRect(m.line(QRectF(r.right() - w, r.top(), w, r.height())), item.color);
            break;
        }
        case ItemKind::Picture:
            paintPicture(painter, item, m);
            break;
        case ItemKind::Barcode:
            for (const QRectF& bar : item.bars)
                painter.fillRect(m.rect(bar), Qt::black);
            break;
        }
    }
    painter.restore();
}

bool paintAll(QPainter& painter, QPagedPaintDevice& device, const Report& report, double dpi, QPointF shiftMm)
{
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        paintPage(painter, report.pages.at(i), dpi, shiftMm);
    }
    return true;
}

QStringList wrapLines(const ReportFont& font, const QString& text, double widthMm)
{
    // Measured on a 1200 dpi image, the resolution the PDF is written at.
    constexpr double dpi = 1200;
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(dpi / mmPerInch * 1000));
    device.setDotsPerMeterY(qRound(dpi / mmPerInch * 1000));
    QTextLayout layout(text, ThaiFonts::font(font, dpi, device.logicalDpiY()), &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(widthMm * dpi / mmPerInch);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace ReportPainter

namespace ReportPdf {

namespace {

constexpr int pdfDpi = 1200;

bool render(const Report& report, QIODevice* out)
{
    QPdfWriter writer(out);
    writer.setResolution(pdfDpi);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Korvane"));
    const QSizeF paper = report.page.paperMm;
    const QPageLayout layout(QPageSize(paper, QPageSize::Millimeter),
                             report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const bool ok = ReportPainter::paintAll(painter, writer, report, pdfDpi);
    return painter.end() && ok;
}

} // namespace

QByteArray bytesAsDrawn(const Report& report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!render(report, &buffer))
        return {};
    buffer.close();
    return data;
}

QByteArray bytes(const Report& report)
{
    const QByteArray drawn = bytesAsDrawn(report);
    return drawn.isEmpty() ? drawn : PdfTextMap::fix(drawn);
}

bool write(const Report& report, const QString& path, QString* error)
{
    const QString message = QStringLiteral("ไม่สามารถบันทึกแฟ้ม PDF ได้ : %1").arg(QFileInfo(path).fileName());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = message;
        return false;
    }
    const QByteArray data = bytes(report);
    if (data.isEmpty() || file.write(data) != data.size() || !file.commit()) {
        file.cancelWriting();
        if (error)
            *error = message;
        return false;
    }
    return true;
}

} // namespace ReportPdf
