#include "registry/BarcodePreview.h"

#include "printing/Code128.h"

#include <QPainter>

BarcodePreview::BarcodePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barcodePreview"));
    setMinimumSize(200, 90);
    setMaximumWidth(360);
}

void BarcodePreview::setText(const QString& text)
{
    m_text = text;
    m_bars.clear();
    m_modules = 0;
    QString error;
    if (!text.isEmpty()) {
        if (const std::optional<Code128Symbol> symbol = Code128::encode(text, &error)) {
            m_bars = symbol->bars;
            m_modules = symbol->modules;
        }
    }
    setToolTip(error);
    update();
}

void BarcodePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRectF area = QRectF(rect()).adjusted(10, 6, -10, -6);
    const double textHeight = fontMetrics().height() + 4;
    const QRectF barsBox(area.left(), area.top(), area.width(), std::max(0.0, area.height() - textHeight));
    if (!m_bars.isEmpty() && m_modules > 0) {
        // Whole pixels per module keep the preview crisp.
        const double module = std::max(1.0, std::floor(barsBox.width() / m_modules));
        const double left = barsBox.left() + (barsBox.width() - module * m_modules) / 2;
        for (const QRectF& bar : std::as_const(m_bars))
            p.fillRect(QRectF(left + bar.x() * module, barsBox.top(), bar.width() * module, barsBox.height()),
                       Qt::black);
    }
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.bottom() - textHeight, area.width(), textHeight), Qt::AlignCenter, m_text);
}
