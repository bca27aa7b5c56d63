#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// A read-only grid over one SELECT that never leaves a statement open. The database is shared by
// several workstations in rollback-journal mode: a statement stepped but not finished holds a SHARED
// lock that keeps every other workstation from committing. So the row count is one count(*) and rows
// are read a page at a time, each page read to its end and finished at once; a bounded number of pages
// is kept (least recently used goes first), so a list of any length opens at once and stays small.
//
// The ORDER BY must give a total order (end it with the key columns): pages are read with
// LIMIT/OFFSET and a row must land on the same page every time it is read.
class QSqlQuery;

class PagedQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Shows a value in a role; an invalid result leaves the model's own (the raw value for the display
    // and edit roles, nothing for the others).
    using Formatter = std::function<QVariant(const PagedQueryModel& model, const QModelIndex& index, int role)>;

    explicit PagedQueryModel(QObject* parent = nullptr);

    // Shows the rows of select (no ORDER BY or LIMIT of its own; named placeholders bound from binds)
    // in the order of orderBy ("house_no, period"). keyColumns (columns of the select) name a row for
    // rowKey()/rowOfKey(); by default the columns of orderBy. rowOfKey() in an order other than the key
    // ascending needs orderBy to name columns of the select. False with lastError() when the statement
    // fails: the grid is then empty.
    bool setQuery(const QSqlDatabase& db, const QString& select, const QString& orderBy, const QVariantMap& binds = {},
                  const QStringList& keyColumns = {});
    // Re-reads the count and forgets the pages read so far (after a save, or to see other workstations'
    // changes); false when the statement fails.
    bool reload();
    // Empties the grid and lets go of the database (the order and the filter chosen stay).
    void clear();

    // Orders the list by one of its own columns (a click on the grid's header), the key columns breaking
    // ties so that paging stays stable; -1 returns to the order of setQuery(). The order is made in the
    // database and kept by reload() and by later setQuery() calls while the list has that column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The column the list is ordered by (-1: the order of setQuery()) and its direction.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Columns whose values sort in the natural order of their numbers ("99/2" before "99/10"); the
    // house number by default.
    void setNaturalColumns(const QStringList& fields) { m_naturalColumns = fields; }
    // Shows only the rows in which one of these columns holds the text (letter case ignored), as the
    // database finds them; an empty text shows every row. Kept as the order is. False when the
    // statement fails.
    bool setFilter(const QString& text, const QStringList& fields);
    const QString& filterText() const { return m_filterText; }
    // Prepares and binds, on q, the whole list as the grid shows it (narrowed by the filter, in the chosen
    // order): what an export or a report of the rows on screen reads. False when it cannot be prepared.
    bool prepareShown(QSqlQuery& q) const;

    const QSqlError& lastError() const { return m_error; }
    const QString& orderBy() const { return m_orderBy; }
    void setFormatter(Formatter formatter) { m_formatter = std::move(formatter); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The field names of the statement (no values), as QSqlQueryModel::record() gives them.
    QSqlRecord record() const { return m_record; }
    // The fields of a row with their values; the empty fields outside the list.
    QSqlRecord record(int row) const;
    // The stored value of a row's column (by position or by name); invalid outside the list.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    int fieldIndex(const QString& field) const { return m_record.indexOf(field); }

    // The key of a row (the values of the key columns); empty outside the list.
    QVariantList rowKey(int row) const;
    // The position of the row with this key in the current order; -1 when it is not in the list.
    int rowOfKey(const QVariantList& key) const;

    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    void setPagesKept(int pages) { m_pagesKept = std::max(1, pages); }
    int pagesKept() const { return m_pagesKept; }
    // Pages held now, and statements run for pages since the last setQuery (for the tests).
    int pagesHeld() const { return static_cast<int>(m_pages.size()); }
    int pageReads() const { return m_pageReads; }

    // The statement of one page, as run (for EXPLAIN QUERY PLAN in the tests).
    // The select of the shown list, ordered; pageSql() reads one page of it.
    QString shownSql() const;
    QString pageSql(int page) const;

    static constexpr int kDefaultPageSize = 200;
    static constexpr int kDefaultPagesKept = 16;

protected:
    // The stored value at an index, for data() overrides; invalid outside the list.
    QVariant rawData(const QModelIndex& index) const { return value(index.row(), index.column()); }

private:
    bool load();
    // The select as the pages read it: narrowed by the filter when there is one.
    QString listSelect() const;
    // Whether the pages are read through an outer select (a filter or a chosen order); its ORDER BY.
    bool outerOrdered() const;
    QString outerOrder() const;
    // Keeps the chosen order and filter to the columns of the current select.
    void fitChoicesTo(const QSqlRecord& fields);
    bool isListColumn(const QString& field) const;
    void bindList(QSqlQuery& q) const;
    const QVariantList* rowAt(int row) const;
    bool readPage(int page, QList<QVariantList>* rows, QSqlRecord* record) const;

    QSqlDatabase m_db;
    QString m_select;
    QString m_orderBy;
    QVariantMap m_binds;
    QStringList m_keyColumns;
    QList<int> m_keyIndexes;
    QSqlRecord m_record;
    mutable QSqlError m_error; // also set by a page read on demand
    Formatter m_formatter;
    QHash<int, QVariant> m_headers;
    QString m_sortField; // empty: the order of setQuery()
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QStringList m_naturalColumns{QStringLiteral("house_no")};
    QString m_filterText;
    QStringList m_filterFields;
    int m_count = 0;
    int m_pageSize = kDefaultPageSize;
    int m_pagesKept = kDefaultPagesKept;
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_pageUse; // least recently used first
    mutable int m_pageReads = 0;
};
