#pragma once

#include "data/PagedQueryModel.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <optional>

// The statements of the gate-log editor: the log in card-number order (ties: the rows inside first, then
// by reference), the order of the card-number index, walked one row at a time with keyset seeks, so no
// screen needs a scan or a sort of the log; the update and delete of
// one row by its reference; and the search list with its prefix lookup.
class GateLogStore final {
public:
    explicit GateLogStore(QSqlDatabase& db);

    // The row values an edit writes, by column: card_no, car_no, cust_name, cust_card, house_no,
    // house_for, fg_in_out.
    struct Values {
        QString cardNo, carNo, custName, custCard, houseNo, houseFor, fgInOut;
    };

    std::optional<qint64> first();
    std::optional<qint64> last();
    std::optional<qint64> next(qint64 autoNo);
    std::optional<qint64> previous(qint64 autoNo);
    // Every column of the row; empty when it has gone.
    QSqlRecord row(qint64 autoNo);

    // True when the row was written; false on a failed statement or when the row has gone.
    bool update(qint64 autoNo, const Values& values);
    bool remove(qint64 autoNo);

    // The search keys: card_no, cust_name, car_no.
    static bool validSearchColumn(const QString& column);
    // Fills the model with auto_no, card_no, cust_name, car_no of every row in `column` order, then
    // time_in, then reference.
    void fillSearch(PagedQueryModel& model, const QString& column);
    // The first row in that order whose key begins with the text: its reference and its position in
    // the list; nullopt when none does.
    struct Found {
        qint64 autoNo = 0;
        int position = 0;
    };
    std::optional<Found> locate(const QString& column, const QString& text);

private:
    std::optional<qint64> step(qint64 autoNo, bool forward);
    std::optional<qint64> edge(bool last);

    QSqlDatabase& m_db;
};
