#pragma once

#include "common/AppContext.h"

#include <QObject>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The Thai QR payment of one document in a window of its own, large enough for a resident to scan at the
// counter: the symbol, the amount, "สแกนจ่ายด้วยแอปธนาคาร" and the house and document it pays.
class ThaiQrView final : public QWidget {
    Q_OBJECT
public:
    explicit ThaiQrView(QWidget* parent);
    void showPayment(const QString& payload, double amount, const QString& houseNo, const QString& docNo);
    QString payload() const { return m_payload; }

    QLabel* ImageThaiQr;    // the symbol
    QLabel* LabelQrAmount;  // "ยอดชำระ 1,070.00 บาท"
    QLabel* LabelQrCaption; // "สแกนจ่ายด้วยแอปธนาคาร"
    QLabel* LabelQrRefs;    // house and document number

private:
    QString m_payload;
};

// The fee-collection screen's "QR ชำระเงิน" button: enabled while a document with an amount to pay is
// shown and the office has a Thai QR payment target; a click shows its QR in the view, which follows the
// document shown while it is open.
class ThaiQrCounter final : public QObject {
    Q_OBJECT
public:
    ThaiQrCounter(AppContext& ctx, QWidget* screen);

    QPushButton* ButtonThaiQr; // "QR ชำระเงิน"
    ThaiQrView* view() const { return m_view; }

    // The document shown (empty numbers: none) and its amount payable.
    void setDocument(const QString& houseNo, const QString& docNo, double payable);

private:
    void open();
    // Shows the current document in the view; false with the Thai reason when no QR can be made.
    bool refresh(QString* error);

    AppContext& m_ctx;
    ThaiQrView* m_view;
    QString m_houseNo;
    QString m_docNo;
    double m_payable = 0;
};
