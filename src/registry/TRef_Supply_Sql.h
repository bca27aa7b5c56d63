#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "registry/PartyReceiver.h"
#include "registry/RegistryPattern.h"
#include "registry/SupplierStore.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

// The supplier registry " ทะเบียนผู้ขาย": the firms in `supply`, on the registry pattern, with the
// envelope print. Opened by a purchase screen with SupplierPickerFlag "1" it is also a picker: closing
// hands the shown supplier to the receiver.
class TRef_Supply_Sql final : public QWidget, private RegistryHooks {
    Q_OBJECT
public:
    explicit TRef_Supply_Sql(AppContext& ctx, QWidget* parent = nullptr);
    ~TRef_Supply_Sql() override;

    RegistryPattern& pattern() { return *m_pattern; }
    void setWorkingFolder(const QString& folder) { m_pattern->setWorkingFolder(folder); }
    // The screen that takes the supplier when the picker closes.
    void setReceiver(const PickerTarget& target) { m_target = target; }

private:
    void putDefaults(FieldValues& values) override;
    bool checkSave(const FieldValues& values) override;
    void handOver(const QString& key) override;
    void printEnvelope();

    AppContext& m_ctx;
    Connection m_conn;
    std::unique_ptr<SupplierStore> m_store;
    // Declared after the store and the connection it uses, so that it goes first.
    std::unique_ptr<RegistryPattern> m_pattern;
    PickerTarget m_target;
    QLineEdit* m_code = nullptr;   // cust_no, the key
    QComboBox* m_credit = nullptr; // cust_cre, one of the credit-term codes
    QPushButton* m_envelope = nullptr;
};
