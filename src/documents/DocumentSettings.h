#pragma once

#include "data/PriceScales.h"

#include <QSqlDatabase>
#include <QString>

#include <array>

// The settings a document screen reads once, when it first activates.
struct DocumentSettings final {
    std::array<QString, 4> prefix; // PREFIX1..PREFIX4 (kinds 1..4); kinds 5..8 have fixed prefixes
    QString haveVat;               // HAVE_VAT: "1" the entry screens issue the VAT kinds
    QString typeVat;               // TYPE_VAT: "0" VAT added on top, "1" VAT included in the price
    QString checkPublic;           // CHECK_PUBLIC: "1" asks before moving the vehicle cover
    PriceScales scales;

    // The prefix of a kind: the settings prefix for kinds 1..4, "TORD" or "TQUO" for 5..8.
    QString prefixOf(int kind) const;
    // The series key of a kind with these settings.
    QString seriesKeyOf(int kind) const;

    // Reads the settings row and the thresholds; false with *error when either row is missing.
    static bool load(QSqlDatabase& db, DocumentSettings* out, QString* error);
};
