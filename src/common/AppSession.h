#pragma once

#include <QString>

// The process-wide session record: paths, settings values read at start-up, the logged-in user, picker
// flags, the report mode and the print hand-off values. One instance lives as long as the program.
struct AppSession final {
    QString AppPath;      // data folder, ending with the platform's separator
    QString DatabaseFile; // AppPath + "dat_korvane20.abs"

    QString OfficeName;
    QString OfficeAdd1;
    QString OfficeAdd2;
    QString OfficeAdd4;
    QString OfficeZip;
    QString OfficeTel;
    QString PrintSlipIn;
    double SlipTop = 0;
    double SlipLeft = 0;
    QString OpenGate;
    QString View1;
    QString CheckPublic;
    QString CheckDub;
    QString Sound;
    QString Line4;
    QString GateInPort;
    QString GateOutPort;

    int UserLevel = 0;
    QString LoginStaffNo;
    QString LoginStaffName;
    QString UserStaffNo;
    QString UserStaffName;

    QString ReportMode;
    int StartDocumentKind = 0;
    QString ResidentPickerFlag = QStringLiteral("0");
    QString SupplierPickerFlag = QStringLiteral("0");

    QString PrintDocNo;
    int PrintDocType = 0;
    int PrintVariant = 0;
    double HouseShares = 0;

    // The level as text, for screens that compare it as text.
    QString userLevelText() const { return QString::number(UserLevel); }
};
