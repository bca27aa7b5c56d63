#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "registry/RegistryPattern.h"
#include "registry/StaffStore.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;

// The staff registry " ทะเบียนพนักงาน": the office staff in `sale`, on the registry pattern, with the
// envelope print of the shown staff member.
class TRef_Sale_Sql final : public QWidget, private RegistryHooks {
    Q_OBJECT
public:
    explicit TRef_Sale_Sql(AppContext& ctx, QWidget* parent = nullptr);
    ~TRef_Sale_Sql() override;

    RegistryPattern& pattern() { return *m_pattern; }
    void setWorkingFolder(const QString& folder) { m_pattern->setWorkingFolder(folder); }

private:
    void putDefaults(FieldValues& values) override;
    bool checkSave(const FieldValues& values) override;
    void printEnvelope();

    AppContext& m_ctx;
    Connection m_conn;
    std::unique_ptr<StaffStore> m_store;
    // Declared after the store and the connection it uses, so that it goes first.
    std::unique_ptr<RegistryPattern> m_pattern;
    QLineEdit* m_code = nullptr; // sale_no, the key
    QPushButton* m_envelope = nullptr;
};
