#pragma once

#include "printing/ReportDefinition.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantHash>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class QSqlQuery;

// The income and expense reports: the lines of saved flat-tax documents over a period, their totals and
// their CSV files. One statement serves the grid, the totals, the printouts and the exports.
namespace MoneyReport {

enum class Screen { IncomeExpense, ByStaff, Shares };
enum class Side { Expense, Income }; // ReportMode "0" and "1"

// ReportMode "1" is income; anything else the expense side.
Side sideOf(const QString& reportMode);

struct Filter {
    Screen screen = Screen::IncomeExpense;
    Side side = Side::Income;
    QString from; // text dates, both included; checked by ReportPeriod before use
    QString to;
    bool onePerson = false; // by staff: only the documents of staffName
    QString staffName;
    bool oneHouse = false; // shares: only the documents of houseNo
    QString houseNo;
};

// The statement of the listed lines: header columns with the line's own under their names (inv_no_1,
// discount_1, tax_1, total_1), the amount quantity x unit price, and on the share screen the resident's
// name (a house no longer in the register keeps its lines, with the name printed on the document). Its
// money columns are read at satang (round(x, 2), as RoundMoney), so that also a line stored unrounded
// lists, sums and exports as its receipt prints it.
// Ordered by document and line, so that a document's lines come together.
QString linesSql(const Filter& filter);
// The same in parts, for the paged grid: the select, its total order and the values of its placeholders.
QString linesSelectSql(const Filter& filter);
// The columns the screen's grid shows, in its order, with their captions (field, caption).
QList<std::pair<QString, QString>> gridColumns(Screen screen, Side side);
// A Thai heading for every column of linesSelectSql, by field name: the grid's caption where the grid
// shows the column, otherwise the name the reports and the CSV give it. The Excel export uses them.
QHash<QString, QString> columnHeadings(Screen screen, Side side);
QString linesOrderSql(const Filter& filter);
QVariantMap binds(const Filter& filter);
// Sum of the header discounts of the same documents (shares: of those with a share line), each at satang.
QString discountSql(const Filter& filter);
// Binds the filter's values to a statement prepared from linesSql or discountSql.
void bind(QSqlQuery& q, const Filter& filter);
// Prepares and runs linesSql forward-only on q; false with the engine's text in *error.
bool runLines(QSqlQuery& q, const Filter& filter, QString* error);

struct Totals {
    int lines = 0;
    double sumNet = 0;    // line nets (total_1)
    double sumTax = 0;    // line taxes (tax_1)
    double discount = 0;  // header discounts of the period
    double fines = 0;     // line nets of the "999" lines (income side)
    double shares = 0;    // quantities of the "888" lines
    double sumQty = 0;    // quantities of every line
    double sumAmount = 0; // amounts of every line

    double total() const { return sumNet - sumTax; }           // "รวม"
    double afterDiscount() const { return sumNet - discount; } // "หลังหักส่วนลดรวม"
    double net() const { return afterDiscount(); }             // "รวมสุทธิ"
};

// The lines of the period for the printouts: every column of linesSql and the document's sums
// (grp_qty, grp_amount, grp_net) of each line, held as one run of values a line under one table of
// field names rather than a hash a line.
class Rows final : public ReportRows {
public:
    // One line as the tests and screens read it.
    class Row {
    public:
        QVariant value(const QString& field) const { return m_rows->value(m_row, field); }

    private:
        friend class Rows;
        Row(const Rows* rows, int row) : m_rows(rows), m_row(row) {}
        const Rows* m_rows;
        int m_row;
    };

    int count() const override { return m_width == 0 ? 0 : int(m_values.size() / m_width); }
    QVariant value(int row, const QString& field) const override;
    qsizetype size() const { return count(); }
    bool isEmpty() const { return count() == 0; }
    Row operator[](qsizetype row) const { return Row(this, int(row)); }
    Row first() const { return Row(this, 0); }

    // The statement's field names; the group sums follow them.
    void setFields(const QStringList& fields);
    int width() const { return m_width; }
    // A new line's values, width() of them, to fill.
    QVariant* appendRow();
    QVariant* row(qsizetype row) { return m_values.data() + row * m_width; }

private:
    QHash<QString, int> m_column;
    int m_width = 0;
    QList<QVariant> m_values;
};

// The lines of the period as rows for the printouts, each with its document's sums, and the period
// totals.
struct Result {
    Rows rows;
    Totals totals;
};
std::optional<Result> load(QSqlDatabase& db, const Filter& filter, QString* error);
// The totals alone, walking the lines without keeping them; `each` sees every line on the way.
std::optional<Totals> totals(QSqlDatabase& db, const Filter& filter, QString* error,
                             const std::function<void(const QSqlQuery&)>& each = {});

// CSV of the by-staff and share screens: file name in the data folder and the message after writing.
QString csvFileName(const Filter& filter);
QString csvDoneMessage(const Filter& filter);
// Writes the lines to `path` in CP874 with CR LF line ends: two banner lines, an empty line, the heading,
// one line per listed line (every value in double quotes) and two lines of a single blank. The file is
// replaced whole or not at all. False with the engine's or the file's text in *error.
bool writeCsv(QSqlDatabase& db, const Filter& filter, const QString& path, QString* error);
// One line of that file (without its CR LF) for a row of runLines.
QString csvLine(const QSqlQuery& q, const Filter& filter);

} // namespace MoneyReport
