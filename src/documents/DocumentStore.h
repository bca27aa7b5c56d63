#pragma once

#include "registry/Party.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// The statements of the document screens (header lists, search, parties, staff, products, delete).
// Every text typed by the user is bound, never spliced into a statement.
namespace DocumentStore {

// The columns the document search orders and filters by.
enum class SearchColumn { Number, Date, Name, House };
QString columnName(SearchColumn c);

// Moving through the documents of a series in number order: the first, the one before or after `from`,
// the last. Empty when there is none (an empty series, or `from` is already at that end).
enum class Move { First, Prior, Next, Last };
QString neighbour(QSqlDatabase& db, int kind, const QString& seriesKey, const QString& from, Move move);

// The lines grid of a document in auto order: auto, then pro_no, pro_name, attrib, date_beg, date_end,
// pro_qty, pro_unit, unit_price, discount, price on the sales kinds, or pro_no, pro_name, pro_qty,
// pro_unit, unit_price, discount, price on the others. Executed.
QSqlQuery linesGrid(QSqlDatabase& db, int kind, const QString& invNo);

// The search page's list: inv_no, inv_date, cust_name (and house_no on the sales kinds) of the series,
// ordered by the chosen column.
QSqlQuery searchList(QSqlDatabase& db, int kind, const QString& seriesKey, SearchColumn orderBy);

// The rows of the kind's header table (both kinds of the table) whose number or date equals the text, or
// whose name or house number begins with it, ordered by the chosen column.
QSqlQuery searchMatches(QSqlDatabase& db, int kind, SearchColumn column, const QString& text);

// The party list of the party search page: house_no, cust_name from customer (sales) or cust_no,
// cust_name from supply (purchases), ordered by name.
QSqlQuery partyList(QSqlDatabase& db, bool supplier);

// " Select * from Customer where House_No =:m_House_No " / " Select * from Supply where Cust_No =:m_Cust_No ".
std::optional<Party> resident(QSqlDatabase& db, const QString& houseNo);
std::optional<Party> supplier(QSqlDatabase& db, const QString& custNo);
// Whether the house (or the supplier) is there, as resident() or supplier() would find it; false also
// when it cannot be read. One kept probe of the key: every saved line checks its document's party.
bool partyExists(QSqlDatabase& db, bool supplier, const QString& code);
// The first party whose name begins with the text, by name order.
std::optional<Party> partyByNamePrefix(QSqlDatabase& db, bool supplier, const QString& text);

// Staff names (sale.sale_name) in code order, and the code of a name (empty when none matches).
QStringList staffNames(QSqlDatabase& db);
QString staffNo(QSqlDatabase& db, const QString& staffName);

// The product list of the line panel: pro_no, pro_name ordered by code or by name.
QSqlQuery productList(QSqlDatabase& db, bool byName);
// The product a typed text names: by code, letter case ignored, or the first (by name) whose name begins
// with the text. Empty when none does.
QString typedProductCode(QSqlDatabase& db, const QString& text, bool byName);

// Does the document have lines; nullopt when the read fails.
std::optional<bool> hasLines(QSqlDatabase& db, int kind, const QString& invNo);

enum class DeleteResult { Deleted, HasLines, Failed };
// Deletes a header " where inv_no =:d_inv_no ", in a write transaction that checks again that the
// document has no lines (another workstation may have added one since the screen asked).
DeleteResult deleteDocument(QSqlDatabase& db, int kind, const QString& invNo, QString* error);

// p_bill of a header: "0", the last two digits of the due date's year, its month, the kind digit, the
// party code: due 15/06/2567, kind 1, party 00012 give "06706100012".
QString pBill(const QString& dueDate, int kind, const QString& partyCode);

// A document date: a text date (dd/mm/yyyy, Buddhist era, a calendar day) whose day is not 00.
bool isDocumentDate(const QString& text);

} // namespace DocumentStore
