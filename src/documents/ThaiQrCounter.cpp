#include "documents/ThaiQrCounter.h"

#include "common/NumberFormat.h"
#include "common/ScreenTable.h"
#include "common/Seams.h"
#include "common/ThaiQr.h"
#include "printing/QrCode.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The symbol at modulePx screen pixels a module, with its quiet zone of four modules.
QImage symbolImage(const QrSymbol& symbol, int modulePx)
{
    const int side = (symbol.size + 8) * modulePx;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF box(4.0 * modulePx, 4.0 * modulePx, 1.0 * symbol.size * modulePx, 1.0 * symbol.size * modulePx);
    for (const QRectF& r : QrCode::place(symbol, box))
        p.fillRect(r, Qt::black);
    p.end();
    return image;
}

} // namespace

ThaiQrView::ThaiQrView(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ThaiQrView"));
    setWindowTitle(QStringLiteral("QR ชำระเงิน"));
    ImageThaiQr = new QLabel(this);
    ImageThaiQr->setObjectName(QStringLiteral("ImageThaiQr"));
    ImageThaiQr->setAlignment(Qt::AlignCenter);
    LabelQrAmount = new QLabel(this);
    LabelQrAmount->setObjectName(QStringLiteral("LabelQrAmount"));
    LabelQrAmount->setAlignment(Qt::AlignCenter);
    QFont big = LabelQrAmount->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    LabelQrAmount->setFont(big);
    LabelQrCaption = new QLabel(QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร"), this);
    LabelQrCaption->setObjectName(QStringLiteral("LabelQrCaption"));
    LabelQrCaption->setAlignment(Qt::AlignCenter);
    LabelQrRefs = new QLabel(this);
    LabelQrRefs->setObjectName(QStringLiteral("LabelQrRefs"));
    LabelQrRefs->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ImageThaiQr);
    layout->addWidget(LabelQrAmount);
    layout->addWidget(LabelQrCaption);
    layout->addWidget(LabelQrRefs);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

void ThaiQrView::showPayment(const QString& payload, double amount, const QString& houseNo, const QString& docNo)
{
    m_payload = payload;
    QString error;
    const std::optional<QrSymbol> symbol = QrCode::encode(payload, &error);
    ImageThaiQr->setPixmap(symbol ? QPixmap::fromImage(symbolImage(*symbol, 6)) : QPixmap());
    LabelQrAmount->setText(QStringLiteral("ยอดชำระ %1 บาท").arg(FormatNumber(amount, NumberMask::Money)));
    LabelQrRefs->setText(QStringLiteral("บ้านเลขที่ %1   เลขที่ %2").arg(houseNo, docNo));
}

ThaiQrCounter::ThaiQrCounter(AppContext& ctx, QWidget* screen)
    : QObject(screen), ButtonThaiQr(new QPushButton(QStringLiteral("QR ชำระเงิน"), screen)), m_ctx(ctx),
      m_view(new ThaiQrView(screen))
{
    setObjectName(QStringLiteral("ThaiQrCounter"));
    ButtonThaiQr->setObjectName(QStringLiteral("ButtonThaiQr"));
    ButtonThaiQr->setEnabled(false);
    ScreenTips::setDisabledReason(ButtonThaiQr, QStringLiteral("ยังไม่ได้เลือกเอกสาร"));
    m_view->hide();
    connect(ButtonThaiQr, &QPushButton::clicked, this, &ThaiQrCounter::open);
}

void ThaiQrCounter::setDocument(const QString& houseNo, const QString& docNo, double payable)
{
    m_houseNo = houseNo.trimmed();
    m_docNo = docNo.trimmed();
    m_payable = payable;
    // The setting is read again here so that a change made on the settings screen shows at once.
    const bool configured = ThaiQr::load(m_ctx.session.AppPath).isOn();
    const bool usable = !m_docNo.isEmpty() && payable >= 0.005 && configured;
    ScreenTips::setDisabledReason(ButtonThaiQr, !configured ? QStringLiteral("ยังไม่ได้ตั้งค่า QR ชำระเงิน")
                                                : m_docNo.isEmpty() ? QStringLiteral("ยังไม่ได้เลือกเอกสาร")
                                                                    : QStringLiteral("เอกสารนี้ไม่มียอดที่ต้องชำระ"));
    ButtonThaiQr->setEnabled(usable);
    if (m_view->isVisible() && (!usable || !refresh(nullptr)))
        m_view->hide();
}

bool ThaiQrCounter::refresh(QString* error)
{
    const ThaiQr::Target target = ThaiQr::load(m_ctx.session.AppPath);
    const std::optional<QString> payload = ThaiQr::payload(target, m_payable, m_houseNo, m_docNo, error);
    if (!payload)
        return false;
    m_view->showPayment(*payload, m_payable, m_houseNo, m_docNo);
    return true;
}

void ThaiQrCounter::open()
{
    QString error;
    if (!refresh(&error)) {
        m_ctx.dialogs.info(error);
        return;
    }
    m_view->show();
    m_view->raise();
}
