#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "registry/PartyReceiver.h"
#include "registry/RegistryPattern.h"
#include "registry/ResidentStore.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class LiveUpdates;

// The residents registry " ทะเบียนลูกบ้าน": one row per house in `customer` on the registry pattern,
// with the house's shares and picture, and its vehicles with their gate cards below. Opened by the
// fee-collection screen with ResidentPickerFlag "1" it is also a picker: closing hands the shown house
// to the receiver.
class TRef_Cust_Sql final : public QWidget, private RegistryHooks {
    Q_OBJECT
public:
    explicit TRef_Cust_Sql(AppContext& ctx, QWidget* parent = nullptr);
    ~TRef_Cust_Sql() override;

    RegistryPattern& pattern() { return *m_pattern; }
    void setWorkingFolder(const QString& folder) { m_pattern->setWorkingFolder(folder); }
    // The screen that takes the house when the picker closes.
    void setReceiver(const PickerTarget& target) { m_target = target; }

    enum class VehicleMode { Normal, Add, Edit };
    VehicleMode vehicleMode() const { return m_vehicleMode; }

private:
    // The house part, through the pattern.
    void putDefaults(FieldValues& values) override;
    bool checkSave(const FieldValues& values) override;
    void showDerived(const QString& key, const QSqlRecord& row) override;
    std::optional<QString> refuseDelete(const QString& key, bool confirmed) override;
    void modeChanged() override;
    void handOver(const QString& key) override;
    bool holdsTyping() const override { return m_vehicleMode != VehicleMode::Normal; }

    // The vehicle part.
    // False when the vehicles cannot be read.
    bool showVehicles(const QString& houseNo, const QString& selectCard = {}, bool selectLast = false);
    // A fee posted at another workstation may have moved the cover: the shown house's vehicles are read
    // again, unless one is being typed.
    void liveRefresh();
    QString currentCard() const;
    void vehicleAdd();
    void vehicleEdit();
    void vehicleSave();
    void vehicleCancel();
    void vehicleDelete();
    void vehiclePrint();
    void setVehiclePanel(bool open);
    // Whether a vehicle may be added, edited or deleted now: the house shown in normal mode, no search
    // open, no vehicle being typed.
    bool vehicleActionsOpen() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& m_ctx;
    Connection m_conn;
    std::unique_ptr<ResidentStore> m_store;
    // Declared after the store and the connection it uses, so that it goes first.
    std::unique_ptr<RegistryPattern> m_pattern;
    PickerTarget m_target;

    QLineEdit* m_house = nullptr; // house_no, the key
    QLineEdit* m_land = nullptr;  // cust_land
    QPlainTextEdit* m_remarks = nullptr;
    QLabel* m_shares = nullptr;
    QLabel* m_picture = nullptr;

    VehicleListModel* m_vehicles = nullptr;
    QTableView* m_vehicleGrid = nullptr;
    QWidget* m_vehicleButtons = nullptr;
    QWidget* m_vehiclePanel = nullptr;
    QList<QLineEdit*> m_vehicleFields; // plate, brand, model, colour, type in their Enter order
    QPushButton* m_vehicleSave = nullptr;
    VehicleMode m_vehicleMode = VehicleMode::Normal;
    Vehicle m_editedVehicle; // the vehicle being edited, as stored
    LiveUpdates* m_live = nullptr;
};
