#pragma once

#include "registry/RegistryStore.h"

#include <QList>

#include <optional>

// The services registry's table `product`, keyed by the product code, with the stock on hand and the
// price-level thresholds the screen shows.
class ServiceStore final : public RegistryStore {
public:
    explicit ServiceStore(QSqlDatabase& db);
    static RegistryTable definition();

    // The code of the common-area fee, which can be neither re-coded nor deleted.
    static QString commonFeeCode() { return QStringLiteral("01"); }
    // The tax rate field must hold exactly "0" or "7".
    static bool isValidTaxRate(const QString& text);

    // pro_total + purchases posted to stock (order1, stk_post 2) - sales posted (invoice1, stk_post 1);
    // nullopt when the product does not exist or on a database error.
    std::optional<double> stockOnHand(const QString& code);
    // scale1 .. scale5 of the one scale row; zeros when there is none.
    QList<double> priceLevelThresholds();
};
