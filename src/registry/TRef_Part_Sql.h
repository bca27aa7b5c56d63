#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "registry/RegistryPattern.h"
#include "registry/ServiceStore.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

// The services registry " ทะเบียนค่าบริการส่วนกลาง / บริการ อื่น ๆ": every service, fee and material
// in `product`, on the registry pattern. The common fee "01" keeps its code and cannot be deleted; the
// screen shows the stock on hand, the product picture and the price-level thresholds.
class TRef_Part_Sql final : public QWidget, private RegistryHooks {
    Q_OBJECT
public:
    explicit TRef_Part_Sql(AppContext& ctx, QWidget* parent = nullptr);
    ~TRef_Part_Sql() override;

    RegistryPattern& pattern() { return *m_pattern; }
    void setWorkingFolder(const QString& folder) { m_pattern->setWorkingFolder(folder); }

private:
    void putDefaults(FieldValues& values) override;
    bool checkSave(const FieldValues& values) override;
    void showDerived(const QString& key, const QSqlRecord& row) override;
    std::optional<QString> refuseDelete(const QString& key, bool confirmed) override;
    void modeChanged() override;
    void editStarted(const QString& key) override;
    void enterPressed(const QString& column) override;
    void showPicture(const QString& code);

    AppContext& m_ctx;
    Connection m_conn;
    std::unique_ptr<ServiceStore> m_store;
    // Declared after the store and the connection it uses, so that it goes first.
    std::unique_ptr<RegistryPattern> m_pattern;
    QLineEdit* m_code = nullptr;     // pro_no, the key
    QLineEdit* m_tax = nullptr;      // tax_rate as typed: "0" or "7"
    QList<QLineEdit*> m_prices;      // pro_sprice, pro_sp2 .. pro_sp5
    QList<QLabel*> m_levels;         // "x " + the quantity from which each price level applies
    QComboBox* m_warranty = nullptr; // warn_term
    QLabel* m_unitAfterReorder = nullptr;
    QLabel* m_stockCaption = nullptr;
    QLabel* m_stock = nullptr; // stock on hand, shown for stock-kept products only
    QLabel* m_picture = nullptr;
    QLabel* m_pictureName = nullptr;
};
