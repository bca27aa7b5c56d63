#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "registry/CardStore.h"
#include "registry/RegistryPattern.h"

#include <QWidget>

#include <memory>

class BarcodePreview;
class QLineEdit;
class QPushButton;

// The visitor-card registry " ทะเบียนบัตรสำหรับบุคคลภายนอก": the cards in `card`, on the registry
// pattern, with an on-screen Code 128 of the card number and the visitor card print.
class TRef_Card_Sql final : public QWidget, private RegistryHooks {
    Q_OBJECT
public:
    explicit TRef_Card_Sql(AppContext& ctx, QWidget* parent = nullptr);
    ~TRef_Card_Sql() override;

    RegistryPattern& pattern() { return *m_pattern; }
    // The warning shown when a card number is saved that Code 128 cannot hold.
    static QString cannotPrintBarcodeMessage(const QString& cardNo);
    void setWorkingFolder(const QString& folder) { m_pattern->setWorkingFolder(folder); }

private:
    bool checkSave(const FieldValues& values) override;
    void showDerived(const QString& key, const QSqlRecord& row) override;
    void enterPressed(const QString& column) override;
    void printCard();

    AppContext& m_ctx;
    Connection m_conn;
    std::unique_ptr<CardStore> m_store;
    // Declared after the store and the connection it uses, so that it goes first.
    std::unique_ptr<RegistryPattern> m_pattern;
    QLineEdit* m_code = nullptr; // pro_no, the card number
    BarcodePreview* m_barcode = nullptr;
};
