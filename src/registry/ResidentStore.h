#pragma once

#include "registry/PartyReceiver.h"
#include "registry/RegistryStore.h"

#include <QDate>
#include <QSqlQueryModel>

#include <optional>

// One vehicle of a house, as the vehicle panel edits it.
struct Vehicle final {
    QString cardNo;
    QString carNo;
    QString carType;
    QString houseNo;
    QString brand;
    QString model;
    QString color;
    QString status;
    QDate dateEnd; // paid-up-to date; null when none
};

// The vehicles of one house in card order, with the paid-up-to date written as a Thai date text.
class VehicleListModel final : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit VehicleListModel(QSqlDatabase& db, QObject* parent = nullptr);
    // Shows the vehicles of this house (none for an empty house number).
    // False when the vehicles cannot be read (the list is then empty).
    bool setHouse(const QString& houseNo);
    const QString& house() const { return m_house; }
    QString cardAt(int row) const;
    int rowOfCard(const QString& cardNo) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QSqlDatabase& m_db;
    QString m_house;
};

// The residents registry: houses in `customer` keyed by the house number, and their vehicles.
class ResidentStore final : public RegistryStore {
public:
    explicit ResidentStore(QSqlDatabase& db);
    static RegistryTable definition();

    // The credit-term code of a house must be one of the credit-term codes.
    static bool isValidCreditCode(const QString& code);

    // The shares of a house: the sum over its documents' lines of code "888" of the quantity rounded
    // to a whole number. nullopt on a database error.
    std::optional<qint64> shares(const QString& houseNo);
    // Whether the house has any document line at all (the payment check before adding a vehicle).
    std::optional<bool> hasPayment(const QString& houseNo);
    std::optional<bool> hasVehicles(const QString& houseNo);

    // The next gate card number: the highest card number plus one, six digits ("000001" for none).
    std::optional<QString> nextCardNumber();
    // Adds a vehicle under the next card number, computed and inserted in one write transaction so
    // that two workstations never issue the same card. The issued number, or nullopt on failure.
    std::optional<QString> addVehicle(const Vehicle& vehicle);
    // Rewrites the vehicle found by its card number; the card number stays.
    bool updateVehicle(const QString& cardNo, const Vehicle& vehicle);
    bool removeVehicle(const QString& cardNo);
    std::optional<Vehicle> vehicle(const QString& cardNo);

    // The stored house, as the fee-collection screen takes it.
    std::optional<Party> party(const QString& houseNo);

private:
    bool insertVehicle(const Vehicle& vehicle, const QString& cardNo);
};
