#pragma once

#include "common/ThaiQr.h"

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
    QDate today; // the day the estate is made for (cover dates, the year of passes before it); invalid for today
    // What korvane-setup --demo shows the program with: the office's address and document settings (full
    // page receipts with the amount in words, the logo, the common-fee cover checked), receipts of three
    // months a house with some left owing, and a purchase a month into stock.
    bool showcase = false;
};

bool fill(QSqlDatabase& db, const Sizes& sizes, QString* error,
          const std::function<void(int done, int total)>& progress = {});

// The showcase's payment QR target: plainly a sample, in the data folder's thai_qr.ini.
ThaiQr::Target sampleQrTarget();
// Writes the showcase's files into the data folder: thai_qr.ini, unless the office has one.
bool writeFiles(const QString& dataFolder, QString* error);

} // namespace DemoEstate
