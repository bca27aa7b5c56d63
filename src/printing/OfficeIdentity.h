#pragma once

#include "common/AppSession.h"

#include <QString>

// The office as the gate slip and the cards print it: name, address lines, province, postcode and
// telephone.
struct OfficeIdentity final {
    QString name;
    QString add1;
    QString add2;
    QString add4; // province
    QString zip;
    QString tel;

    // As the session holds it (read at start-up, changed by the office profile screen).
    static OfficeIdentity fromSession(const AppSession& s)
    {
        return {s.OfficeName, s.OfficeAdd1, s.OfficeAdd2, s.OfficeAdd4, s.OfficeZip, s.OfficeTel};
    }
};
