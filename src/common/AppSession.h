#pragma once

#include "common/Rights.h"

#include <QObject>
#include <QString>

#include <memory>

// What screens hear from the session: the data folder now in use, or the office name, has changed; and
// what the main window hears from the screens: who is logged in, and the last action's result.
class SessionEvents final : public QObject {
    Q_OBJECT
signals:
    // The session holds another data folder and that folder's settings.
    void dataFolderChanged();
    // The office profile (name, address) or the settings in the session were saved anew.
    void officeChanged();
    // Someone logged in or out, or confirmed the staff on duty.
    void userChanged();
    // The last action's result in a few words ("บันทึก RCPT1000123 แล้ว"), for the status bar.
    void resultReported(const QString& text);
    // An export wrote this file.
    void fileExported(const QString& path);
};

// The process-wide session record: paths, settings values read at start-up, the logged-in user, picker
// flags, the report mode and the print hand-off values. One instance lives as long as the program.
struct AppSession final {
    QString AppPath;      // data folder, ending with the platform's separator
    QString DatabaseFile; // AppPath + "dat_korvane20.abs"
    // The program's working folder (app_path.txt, the manual, help_korvane/), for screens that open help.
    QString workingFolder;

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
    QString LoginUserName; // the account's login name (market.usrname), for the log
    // The logged-in account as every write checks it (set with the login, shared by copies).
    std::shared_ptr<Rights::SessionAccount> account = std::make_shared<Rights::SessionAccount>();
    QString LoginStaffNo;
    QString LoginStaffName;
    QString UserStaffNo;
    QString UserStaffName;

    QString ReportMode;
    int StartDocumentKind = 0;
    bool ResidentPickerFlag = false; // the residents registry serves a document screen as its picker
    bool SupplierPickerFlag = false; // the same for the supplier registry

    QString PrintDocNo;
    int PrintDocType = 0;
    int PrintVariant = 0;
    double HouseShares = 0;

    // Screens connect here to follow the data folder and the office; copies of the record share it.
    std::shared_ptr<SessionEvents> events = std::make_shared<SessionEvents>();

    // The level as text, for screens that compare it as text.
    QString userLevelText() const { return QString::number(UserLevel); }
};
