#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

// An on-screen Code 128 symbol with its text under it. A text that Code 128 cannot hold shows the text
// alone.
class BarcodePreview final : public QWidget {
    Q_OBJECT
public:
    explicit BarcodePreview(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // Whether the text is drawn as a symbol.
    bool hasSymbol() const { return !m_bars.isEmpty(); }

    QSize sizeHint() const override { return {260, 110}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QList<QRectF> m_bars; // in modules
    double m_modules = 0;
};
