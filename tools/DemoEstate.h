#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// A sample estate for trying the program and for the benchmarks: houses with Thai residents, vehicles
// with Thai plates and six-digit gate cards, staff, services, suppliers, visitor cards and gate passes.
// The same seed gives the same estate.
namespace DemoEstate {

struct Sizes {
    int houses = 120;
    double vehiclesPerHouse = 1.5;
    int passes = 2000;
    quint32 seed = 20240101;
    QDate today; // the day the estate is made for (cover dates, pass year); invalid for today
};

bool fill(QSqlDatabase& db, const Sizes& sizes, QString* error,
          const std::function<void(int done, int total)>& progress = {});

} // namespace DemoEstate
