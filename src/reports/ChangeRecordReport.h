#pragma once

#include "data/ChangeRecord.h"
#include "printing/Report.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The printout and the CSV file of the record of changes to money for a period ("บันทึกการเปลี่ยนแปลง
// ข้อมูลการเงิน"): one line per entry in the grid's columns.
namespace ChangeRecordReport {

QString title();

// Letter paper, landscape: the period and print time under the title, the columns between two rules,
// the change's text wrapped over two lines, the page number at the foot.
std::shared_ptr<Report> layOut(const QList<ChangeRecord::Entry>& entries, const QString& from, const QString& to,
                               const QDateTime& printed, QString* error);

// The entries to path in CP874 (written whole or not at all); *replaced counts the characters the code
// page lacks. False with *error (Thai) when the file cannot be written.
bool writeCsv(const QList<ChangeRecord::Entry>& entries, const QString& path, qsizetype* replaced, QString* error);

} // namespace ChangeRecordReport
