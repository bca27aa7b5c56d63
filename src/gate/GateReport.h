#pragma once

#include "data/PagedQueryModel.h"
#include "printing/Report.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <memory>

class QSqlQuery;

// The gate report: the vehicles still inside, those that left in a period, or every entry of a period,
// by residents, outsiders or both; its counts, its printed list and its CSV file. A day of the period
// runs from 00:00:00 up to, not including, 00:00:00 of the next day.
namespace GateReport {

enum class State { Inside, Left, All };
enum class Kind { Outsider, Resident, Any };

struct Choice {
    State state = State::Inside;
    Kind kind = Kind::Outsider;
    QDate from;
    QDate to;
};

struct Counts {
    qint64 inside = 0;  // rows of the list still inside
    qint64 left = 0;    // rows of the list that left
    qint64 entries = 0; // entries of the period, by the kind's `status`
};

// The list's caption over each of its columns, by field name ("Ref." auto_no, "เลขที่บัตร" card_no, ...,
// "สถานะ" fg_in_out); the Excel export heads its columns with the same.
QHash<QString, QString> columnHeadings();

// "รายงานพาหนะยังอยู่", "รายงานพาหนะที่ออกไปแล้ว", "รายงานพาหนะที่เข้าทั้งหมด".
QString title(State state);
// "Report_In.csv", "Report_Out.csv", "Report_In_Out.csv".
QString fileName(State state);
// The export's message after writing.
QString exportedMessage(State state);
// "###,###,##0".
QString countText(qint64 n);

// The list's query, prepared and bound on the database (run it with exec()). Columns: auto_no, card_no,
// card_type, car_no, house_no, time_in, time_out, cust_name, cust_card, fg_in_out.
bool prepareList(QSqlQuery& q, const Choice& choice);
// The same in parts, for the paged grid: the select, its total order and the values of its placeholders.
QString listSelectSql(const Choice& choice);
QString listOrderSql(const Choice& choice);
QVariantMap listBinds(const Choice& choice);
// The same rows with the columns of the CSV file alone, for the Excel export: card_no, car_no, house_no,
// time_in, time_out, cust_name, cust_card, fg_in_out.
bool prepareExport(QSqlQuery& q, const Choice& choice);
// "Report_In.xlsx", "Report_Out.xlsx", "Report_In_Out.xlsx".
QString excelFileName(State state);
// The three counts; false on a failed statement.
bool counts(QSqlDatabase& db, const Choice& choice, Counts* out);

// Writes the list to `path`, replaced whole or not at all: the fixed head lines, one line per row in the
// Thai single-byte code page, CR LF line ends. Rows are streamed from the forward-only query. False when
// the query or the file fails.
bool writeCsv(QSqlQuery& query, State state, const QString& path, qint64* rows = nullptr);

// The printed list (Letter, portrait, 10 mm margins) of the rows of an executed query.
std::shared_ptr<Report> layOut(QSqlQuery& query, State state, const Counts& counts, const QDateTime& printed,
                               QString* error);

// The list on screen: the query's rows with the times as date and time, and the exit time only for a
// row that has left. Rows are read a page at a time as the grid needs them, each page read whole.
class ListModel final : public PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace GateReport
