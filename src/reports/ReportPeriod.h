#pragma once

#include <QString>

#include <optional>

// The from and to dates of a report, as typed: text dates dd/mm/yyyy with the Buddhist-era year.
namespace ReportPeriod {

inline const QString kMsgNotADate = QStringLiteral("วันที่ไม่ถูกต้อง ต้องเป็น วัน/เดือน/ปี พ.ศ. เช่น 05/03/2567 ...");
inline const QString kMsgEndBeforeStart = QStringLiteral("ถึงวันที่ ต้องไม่ก่อน ตั้งแต่วันที่ ...");

// Nothing when both texts are calendar dates and the period does not end before it starts; otherwise
// the Thai message to show. Checked before any statement runs.
std::optional<QString> check(const QString& from, const QString& to);

} // namespace ReportPeriod
