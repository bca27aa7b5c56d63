#pragma once

#include "common/AppContext.h"
#include "common/AppSession.h"
#include "printing/OfficeIdentity.h"
#include "printing/Report.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <memory>

// The visitor's entry as the gate entry screen has just written it.
struct GatePass final {
    QString cardNo;
    QString carNo;
    QString houseNo;
    QDateTime timeIn;
};

// Everything the gate slip prints.
struct SlipInData final {
    GatePass pass;
    OfficeIdentity office;
    bool printLogo = false; // Line4 "1"
    QImage logo;            // logo.bmp of the data folder; an empty image prints no logo
    double slipTop = 0;     // SlipTop, mm
    double slipLeft = 0;    // SlipLeft, mm

    // The office, Line4, SlipTop and SlipLeft from the session; the logo read from AppPath + "logo.bmp"
    // when Line4 is "1" (a missing or unreadable file leaves it empty).
    static SlipInData fromSession(const AppSession& session, const GatePass& pass);
};

// The gate slip printed for a visitor who passes in: logo, Code 128 of the card number, card number,
// plate, office name and address, then house number, time in and the host's signature line.
class TPrnSlipIn final {
public:
    explicit TPrnSlipIn(SlipInData data);

    // The address line: add1, add2 and province trimmed with two blanks between, two blanks, postcode,
    // one blank, then " โทร. " and the telephone when there is one.
    static QString addressLine(const SlipInData& data);

    // A card number that Code 128 cannot hold (Thai) prints without the barcode. nullptr with a Thai
    // message when the slip cannot be laid out.
    std::shared_ptr<Report> layOut(QString* error) const;

    // What gate entry calls after the visitor's row is written: with View1 "0" the slip goes to the
    // preview, with "1" straight to the printer, with any other value nothing happens. False with a Thai
    // message in *error when the slip cannot be made or printed.
    static bool output(AppContext& ctx, const GatePass& pass, QString* error);

private:
    SlipInData m_data;
};
