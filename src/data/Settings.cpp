#include "data/Settings.h"

#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Settings {

bool loadIntoSession(QSqlDatabase& db, AppSession& s, QString* error)
{
    QSqlQuery q(db);
    // A damaged or cut-short file fails here: the user reads a Thai message with the engine's text after it.
    const QString sql = QStringLiteral(" select * from vantosys ");
    const bool read = q.exec(sql) || Sql::runAgainAfterLoss(q, &sql);
    const bool found = read && q.next();
    if (!read || (!found && q.lastError().isValid())) {
        Sql::logFailure(q, "settings row");
        if (error)
            *error =
                QStringLiteral("ไม่สามารถอ่านข้อมูลการตั้งค่าระบบจากฐานข้อมูลได้ แฟ้มอาจเสียหาย (%1)").arg(q.lastError().text());
        return false;
    }
    if (!found) {
        if (error)
            *error = QStringLiteral("ไม่พบข้อมูลการตั้งค่าระบบในฐานข้อมูล");
        return false;
    }
    const auto text = [&q](const char* name) { return q.value(QLatin1String(name)).toString(); };
    s.OfficeName = text("of_name");
    s.OfficeAdd1 = text("of_add1");
    s.OfficeAdd2 = text("of_add2");
    s.OfficeAdd4 = text("of_add4");
    s.OfficeZip = text("of_zip");
    s.OfficeTel = text("of_tel");
    s.PrintSlipIn = text("print_slip_in");
    s.SlipTop = q.value(QStringLiteral("print_slip_top")).toDouble();
    s.SlipLeft = q.value(QStringLiteral("print_slip_left")).toDouble();
    s.OpenGate = text("open_gate");
    s.View1 = text("view1");
    s.CheckPublic = text("check_public");
    s.CheckDub = text("check_dub");
    s.Sound = text("sound");
    s.Line4 = text("line4");
    s.GateInPort = text("com_gate_in_1");
    s.GateOutPort = text("com_gate_out_1");
    return true;
}

} // namespace Settings
