#pragma once

#include "printing/Report.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

// One staff member as the staff list report prints them.
struct StaffListRow final {
    QString saleNo;
    QString saleName;
    QString saleTel;
};

// The staff list report "รายงานพนักงาน" (menu "พนักงาน - เจ้าหน้าที่"): every staff member in name order,
// with running number, code, name and telephone, on A4 pages with the title and column headings on
// every page and the page number at the foot.
class TPrnSaleList final {
public:
    explicit TPrnSaleList(QList<StaffListRow> rows, QDate printDate = QDate::currentDate());

    // All staff rows ordered by name; nullopt with a Thai message in *error when they cannot be read.
    static std::optional<QList<StaffListRow>> load(QSqlDatabase& db, QString* error);
    // Opens its own connection on the database file, reads the rows and lays the report out.
    static std::shared_ptr<Report> fromDatabase(const QString& databaseFile, QString* error);

    std::shared_ptr<Report> layOut(QString* error) const;

private:
    QList<StaffListRow> m_rows;
    QDate m_printDate;
};
