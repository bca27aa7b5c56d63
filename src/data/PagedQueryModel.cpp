/*
 * Serves the rows of an SQL select to a Qt view, reading them in pages of limited size as they are
 * asked for. load() reads the first page, which also gives the columns, and finds the row count;
 * rowAt() fetches other pages on demand and keeps the recently used ones. The grid's own sort and
 * filter wrap the select in an outer query, and page reads, row counting and key search build on
 * that same text and the same binds, so their row numbers agree. Changes to the query, sort or
 * filter go through a model reset that drops all cached pages.
 */
#include "data/PagedQueryModel.h"

#include "data/NaturalOrder.h"
#include "data/Sql.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <climits>

namespace {

void bindAll(QSqlQuery& q, const QVariantMap& binds)
{
    // Names are accepted with or without the colon: "id" and ":id" both bind ":id".
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
}

// The plain column names of an ORDER BY, or empty when a term is more than a name in ascending order.
QStringList plainAscending(const QString& orderBy)
{
    static const QRegularExpression name(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)(\\s+asc)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& term : orderBy.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = name.match(term);
        if (!m.hasMatch())
            return {};
        out << m.captured(1);
    }
    return out;
}

// The columns named by an ORDER BY, table names, directions and collations left out.
QStringList orderColumns(const QString& orderBy)
{
    // "h.inv_no desc" is cut at the first space to "h.inv_no", then after the last dot to
    // "inv_no".
    QStringList out;
    for (const QString& term : orderBy.split(QLatin1Char(','))) {
        QString t = term.trimmed();
        t = t.left(t.indexOf(QLatin1Char(' ')) < 0 ? t.size() : t.indexOf(QLatin1Char(' ')));
        out << t.mid(t.lastIndexOf(QLatin1Char('.')) + 1);
    }
    return out;
}

// A name the list's ORDER BY and filter may use: a plain column name, nothing spliced from elsewhere.
bool isPlainName(const QString& field)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(field).hasMatch();
}

// An ORDER BY of the select's own column names, usable outside it: "h.inv_no, l.auto" -> "inv_no, auto".
QString withoutTables(const QString& orderBy)
{
    static const QRegularExpression table(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*\\.(?=[A-Za-z_])"));
    QString out = orderBy;
    return out.remove(table);
}

// The text of a LIKE that finds the text anywhere, its wildcards taken literally (escape '!').
QString containsPattern(const QString& text)
{
    QString escaped = text;
    // The escape character is doubled first; done later, it would also double the marks put before
    // % and _. "5%!" becomes "%5!%!!%".
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Used once per filtered field in the SQL, but bound a single time by name. The leading
// underscores keep it apart from the caller's own binds, which must not use it.
const QString kFilterParam = QStringLiteral(":__filter");

} // namespace

PagedQueryModel::PagedQueryModel(QObject* parent) : QAbstractTableModel(parent)
{
}

// The select and orderBy go into the SQL as text, so they must come from the program; values
// belong in binds. orderBy must not be empty, as shownSql() appends it without a check. Without
// keyColumns the columns of the ORDER BY serve as the key.
bool PagedQueryModel::setQuery(const QSqlDatabase& db, const QString& select, const QString& orderBy,
                               const QVariantMap& binds, const QStringList& keyColumns)
{
    beginResetModel();
    m_db = db;
    m_select = select.trimmed();
    m_orderBy = orderBy.trimmed();
    m_binds = binds;
    m_keyColumns = keyColumns.isEmpty() ? orderColumns(m_orderBy) : keyColumns;
    m_pageReads = 0;
    if (!m_sortField.isEmpty() || !m_filterFields.isEmpty()) {
        // The order and the filter chosen on the grid stay while the new list has their columns.
        QSqlQuery probe(m_db);
        probe.setForwardOnly(true);
        // "limit 0" yields the column names without any row. If the probe fails, the empty record
        // makes fitChoicesTo() drop both the sort and the filter.
        probe.prepare(QStringLiteral("select * from (") + m_select + QStringLiteral(") as __probe limit 0"));
        bindAll(probe, m_binds);
        fitChoicesTo(Sql::exec(probe, nullptr, "paged list: columns") ? probe.record() : QSqlRecord());
        probe.finish();
    }
    const bool ok = load();
    endResetModel();
    return ok;
}

bool PagedQueryModel::reload()
{
    // No query yet is not a failure; there is just nothing to read.
    if (m_select.isEmpty())
        return true;
    beginResetModel();
    const bool ok = load();
    endResetModel();
    return ok;
}

void PagedQueryModel::fitChoicesTo(const QSqlRecord& fields)
{
    if (fields.indexOf(m_sortField) < 0)
        m_sortField.clear();
    QStringList kept;
    for (const QString& f : std::as_const(m_filterFields))
        if (fields.indexOf(f) >= 0)
            kept << f;
    m_filterFields = kept;
}

// Sort and filter fields end up in SQL text, so a field must be a plain name and also a column of
// the last page of fields read by load(). After a failed first page the record is empty and no
// field passes.
bool PagedQueryModel::isListColumn(const QString& field) const
{
    return isPlainName(field) && m_record.indexOf(field) >= 0;
}

int PagedQueryModel::sortColumn() const
{
    return m_sortField.isEmpty() ? -1 : m_record.indexOf(m_sortField);
}

// A negative column takes the chosen order away and returns to the ORDER BY given to setQuery(). A
// column whose name cannot be used in SQL is ignored, and the current order stays.
void PagedQueryModel::sort(int column, Qt::SortOrder order)
{
    const QString field = column < 0 ? QString() : m_record.fieldName(column);
    if (column >= 0 && !isListColumn(field))
        return;
    // Without a sort field the direction has no effect, so a change of direction alone does not
    // read the list again.
    if (field == m_sortField && (field.isEmpty() || order == m_sortOrder))
        return;
    m_sortField = field;
    m_sortOrder = order;
    reload();
}

// Fields that are not columns of the list are left out. Blank text, or no usable field, means no
// filter: an empty m_filterFields is what the other methods test, not the text.
bool PagedQueryModel::setFilter(const QString& text, const QStringList& fields)
{
    QStringList valid;
    for (const QString& f : fields)
        if (isListColumn(f))
            valid << f;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        valid.clear();
    // Nothing changed, so the result of the last read is reported without asking the database
    // again.
    if (trimmed == m_filterText && valid == m_filterFields)
        return m_error.type() == QSqlError::NoError;
    m_filterText = trimmed;
    m_filterFields = valid;
    return reload();
}

QString PagedQueryModel::listSelect() const
{
    if (m_filterFields.isEmpty())
        return m_select;
    QStringList any;
    // The cast lets numbers and dates be searched as text, and upper() on both sides ignores case.
    // With fields a and b a row stays when either one contains the text.
    for (const QString& f : m_filterFields)
        any << QStringLiteral("upper(cast(%1 as text)) like upper(%2) escape '!'").arg(f, kFilterParam);
    return QStringLiteral("select * from (") + m_select + QStringLiteral(") as __list where (") +
           any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// True when the select is wrapped as a subquery. Outside it the table names of the original ORDER
// BY are unknown, which is why outerOrder() takes over.
bool PagedQueryModel::outerOrdered() const
{
    return !m_sortField.isEmpty() || !m_filterFields.isEmpty();
}

// Ends in the key columns because pages are cut by limit and offset: rows that tie could otherwise
// change places between two reads and show up twice or not at all. Sorting by a natural column
// "house" with key "auto" gives the natural key of house, then house, then auto, all in the chosen
// direction.
QString PagedQueryModel::outerOrder() const
{
    if (m_sortField.isEmpty())
        return withoutTables(m_orderBy);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // NULL first going up and last going down, on either engine (the server would put it last).
    const QString direction = descending ? QStringLiteral(" desc nulls last") : QStringLiteral(" asc nulls first");
    const auto term = [&](const QString& f) -> QString {
        // Tested before the date rule, so a natural column with "date" in its name is sorted by
        // its natural key. For the date rule, "05/03/2024" becomes "20240305"; text of another
        // shape sorts as it is.
        if (m_naturalColumns.contains(f))
            return NaturalOrder::sqlKey(m_db, f) + direction;
        // Dates kept as day/month/year text sort by year, month and day.
        if (f.contains(QLatin1String("date"), Qt::CaseInsensitive))
            return QStringLiteral(
                       "(case when cast(%1 as text) like '__/__/____' then substr(cast(%1 as text), 7, 4) || "
                       "substr(cast(%1 as text), 4, 2) || substr(cast(%1 as text), 1, 2) "
                       "else cast(%1 as text) end)")
                       .arg(f) +
                   direction;
        return f + direction;
    };
    // Values of one natural key ("099" and "99") keep the order of their texts; the key columns
    // break the remaining ties.
    QStringList terms{term(m_sortField)};
    QStringList plain;
    if (m_naturalColumns.contains(m_sortField)) {
        terms << m_sortField + direction;
        plain << m_sortField;
    }
    // A key already in the order, or not a column of the list, is skipped. A natural key column
    // adds two terms, its natural key and then its plain text.
    for (const QString& k : m_keyColumns)
        if (!plain.contains(k) && k != m_sortField && isListColumn(k)) {
            if (m_naturalColumns.contains(k))
                terms << term(k);
            terms << k + direction;
            plain << k;
        }
    return terms.join(QStringLiteral(", "));
}

void PagedQueryModel::bindList(QSqlQuery& q) const
{
    bindAll(q, m_binds);
    // The parameter exists in the SQL only while a filter is active, so it is bound under the same
    // condition that listSelect() uses.
    if (!m_filterFields.isEmpty())
        q.bindValue(kFilterParam, containsPattern(m_filterText));
}

// Forgets the query and its rows, but keeps the chosen sort and filter, which the next setQuery()
// tries to fit to its columns. Resetting m_db lets go of the connection, so that this model does
// not keep it from being removed.
void PagedQueryModel::clear()
{
    beginResetModel();
    m_db = QSqlDatabase();
    m_select.clear();
    m_orderBy.clear();
    m_binds.clear();
    m_keyColumns.clear();
    m_keyIndexes.clear();
    m_record = QSqlRecord();
    m_error = QSqlError();
    m_pages.clear();
    m_pageUse.clear();
    m_count = 0;
    endResetModel();
}

// Must run between beginResetModel() and endResetModel(), as it changes both rows and columns. On
// failure the count is 0 and m_error says why; if the first page itself failed, the columns are
// gone too.
bool PagedQueryModel::load()
{
    m_pages.clear();
    m_pageUse.clear();
    m_count = 0;
    m_error = QSqlError();
    if (!m_sortField.isEmpty())
        NaturalOrder::install(m_db); // a chosen order may break its ties in natural order

    // The first page gives the fields; when it is not full it is the whole list and no count is needed.
    QList<QVariantList> first;
    QSqlRecord fields;
    if (!readPage(0, &first, &fields)) {
        m_record = QSqlRecord();
        m_keyIndexes.clear();
        return false;
    }
    m_record = fields;
    m_keyIndexes.clear();
    for (const QString& k : m_keyColumns)
        m_keyIndexes << m_record.indexOf(k);
    // With a page size of 100, 40 rows read means the list has 40; exactly 100 may be only the
    // start, so the rows are counted.
    if (first.size() < m_pageSize) {
        m_count = static_cast<int>(first.size());
    } else {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select count(*) from (") + listSelect() + QStringLiteral(") as __count"));
        bindList(q);
        if (!Sql::exec(q, nullptr, "paged list: count rows") || !q.next()) {
            m_error = q.lastError();
            return false;
        }
        // Qt's row numbers are int, so a larger count is cut to INT_MAX.
        m_count = static_cast<int>(std::min<qint64>(q.value(0).toLongLong(), INT_MAX));
        q.finish();
    }
    m_pages.insert(0, first);
    // m_pageUse lists the cached pages from least to most recently used.
    m_pageUse.append(0);
    return true;
}

QString PagedQueryModel::shownSql() const
{
    if (!outerOrdered())
        return m_select + QStringLiteral(" order by ") + m_orderBy;
    return (m_filterFields.isEmpty() ? QStringLiteral("select * from (") + m_select + QStringLiteral(") as __list")
                                     : listSelect()) +
           QStringLiteral(" order by ") + outerOrder();
}

// Prepares the whole list, without page limits, in the order and with the filter on screen. The
// query must belong to the model's connection, where load() registered the natural sort function,
// and the caller still has to execute it.
bool PagedQueryModel::prepareShown(QSqlQuery& q) const
{
    if (!Sql::prepare(q, shownSql()))
        return false;
    bindList(q);
    return true;
}

// The product is made in 64 bits, so a far page does not overflow int. Page 3 of 200 rows gives
// "limit 200 offset 600".
QString PagedQueryModel::pageSql(int page) const
{
    return shownSql() +
           QStringLiteral(" limit %1 offset %2").arg(m_pageSize).arg(static_cast<qint64>(page) * m_pageSize);
}

// Appends one page to *rows, and fills *record when it is not null. Being const it can run while a
// view paints; a failure there is kept in m_error until the next load() or clear().
bool PagedQueryModel::readPage(int page, QList<QVariantList>* rows, QSqlRecord* record) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    ++m_pageReads;
    if (!Sql::prepare(q, pageSql(page))) {
        Sql::logFailure(q, "paged list: prepare page");
        m_error = q.lastError();
        return false;
    }
    bindList(q);
    if (!Sql::exec(q, nullptr, "paged list: read page")) {
        m_error = q.lastError();
        return false;
    }
    if (record)
        *record = q.record();
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values << q.value(c);
        rows->append(std::move(values));
    }
    // Read to the end and let go at once: no lock is left behind for the other workstations.
    q.finish();
    return true;
}

// Returns a pointer into the page cache, or null for a row out of range or no longer there. Use it
// before the next call, which may push its page out. With 100 rows a page, row 250 is entry 50 of
// page 2.
const QVariantList* PagedQueryModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const int pageNo = row / m_pageSize;
    auto it = m_pages.find(pageNo);
    if (it == m_pages.end()) {
        // A page that cannot be read stays empty until reload(), instead of being tried again for each
        // cell painted.
        QList<QVariantList> rows;
        readPage(pageNo, &rows, nullptr);
        // Room is made before the insert, from the front of m_pageUse, so the page about to be
        // returned is never the one dropped.
        while (m_pages.size() >= m_pagesKept && !m_pageUse.isEmpty())
            m_pages.remove(m_pageUse.takeFirst());
        it = m_pages.insert(pageNo, rows);
    }
    // Cells painted one after another mostly hit the same page, and then the list needs no change.
    if (m_pageUse.isEmpty() || m_pageUse.last() != pageNo) {
        m_pageUse.removeOne(pageNo);
        m_pageUse.append(pageNo);
    }
    const int at = row % m_pageSize;
    // Rows deleted at another workstation since the count leave the end of the list empty.
    if (at >= it->size())
        return nullptr;
    return &it->at(at);
}

int PagedQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int PagedQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_record.count();
}

QVariant PagedQueryModel::value(int row, int column) const
{
    if (column < 0 || column >= m_record.count())
        return {};
    const QVariantList* r = rowAt(row);
    return r && column < r->size() ? r->at(column) : QVariant();
}

QVariant PagedQueryModel::value(int row, const QString& field) const
{
    // An unknown field gives index -1, for which the other overload returns an invalid value.
    return value(row, m_record.indexOf(field));
}

QSqlRecord PagedQueryModel::record(int row) const
{
    // A row that cannot be read still returns the list's fields, so callers can look up names.
    QSqlRecord rec = m_record;
    const QVariantList* r = rowAt(row);
    if (!r)
        return rec;
    for (int c = 0; c < rec.count() && c < r->size(); ++c)
        rec.setValue(c, r->at(c));
    return rec;
}

QVariant PagedQueryModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The formatter is asked first for every role; an invalid result means it has no say, and the
    // raw value follows for display and edit.
    if (m_formatter) {
        const QVariant shown = m_formatter(*this, index, role);
        if (shown.isValid())
            return shown;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return rawData(index);
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_record.count() &&
        (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const auto it = m_headers.constFind(section);
        return it != m_headers.cend() ? *it : QVariant(m_record.fieldName(section));
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Titles belong to column numbers and may be set before there is a query; the signal is sent only
// for a column that exists now. They stay when the query changes.
bool PagedQueryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_headers.insert(section, value);
    if (section < m_record.count())
        emit headerDataChanged(orientation, section, section);
    return true;
}

// The values come in the order of m_keyColumns, the order rowOfKey() expects, so a selected row
// can be found again after a reload.
QVariantList PagedQueryModel::rowKey(int row) const
{
    const QVariantList* r = rowAt(row);
    if (!r)
        return {};
    QVariantList key;
    for (int c : m_keyIndexes)
        key << (c >= 0 && c < r->size() ? r->at(c) : QVariant());
    return key;
}

// Finds the current row number of a key under the order and filter shown, or -1. The key needs one
// value for each key column.
int PagedQueryModel::rowOfKey(const QVariantList& key) const
{
    if (m_select.isEmpty() || key.size() != m_keyColumns.size() || key.isEmpty())
        return -1;
    QString match;
    // "is not distinct from" treats two NULLs as equal, where "=" would never match them.
    for (int i = 0; i < m_keyColumns.size(); ++i)
        match += (i ? QStringLiteral(" and ") : QString()) + m_keyColumns[i] +
                 QStringLiteral(" is not distinct from :__key%1").arg(i);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // When the order is the key in ascending order, the position is the count of the rows before it
    // (an index walk); otherwise the row's number in the ordered list.
    const QStringList plain = plainAscending(m_orderBy);
    const bool byKey = !outerOrdered() && plain == m_keyColumns;
    const QString list = listSelect();
    if (byKey) {
        // The count alone would give a position even for a key that is not in the list; the second
        // column says whether it is there. Five smaller keys mean row 5.
        q.prepare(QStringLiteral("select (select count(*) from (") + list + QStringLiteral(") as __list where (") +
                  plain.join(QStringLiteral(", ")) + QStringLiteral(") < (") +
                  [&] {
                      QStringList p;
                      for (int i = 0; i < plain.size(); ++i)
                          p << QStringLiteral(":__key%1").arg(i);
                      return p.join(QStringLiteral(", "));
                  }() +
                  QStringLiteral(")), exists (select 1 from (") + list + QStringLiteral(") as __list where ") + match +
                  QLatin1Char(')'));
    } else {
        // row_number() starts at 1 and model rows at 0, hence the minus 1. The constant 1 fills
        // the "found" column, so both forms are read alike below.
        q.prepare(QStringLiteral("select __row, 1 from (select *, row_number() over (order by ") +
                  (outerOrdered() ? outerOrder() : m_orderBy) + QStringLiteral(") - 1 as __row from (") + list +
                  QStringLiteral(") as __list) as __rows where ") + match);
    }
    bindList(q);
    for (int i = 0; i < key.size(); ++i)
        q.bindValue(QStringLiteral(":__key%1").arg(i), key[i]);
    if (!Sql::exec(q, nullptr, "paged list: find row") || !q.next()) {
        q.finish();
        return -1;
    }
    const qint64 row = q.value(0).toLongLong();
    const bool found = q.value(1).toBool();
    q.finish();
    // A row past the count, added since the list was loaded, is reported as not found because the
    // model has no such row.
    return found && row < m_count ? static_cast<int>(row) : -1;
}

void PagedQueryModel::setPageSize(int rows)
{
    // At least 1, as rowAt() divides by it. Cached pages are numbered by the old size, so an
    // active list is read again.
    m_pageSize = std::max(1, rows);
    if (!m_select.isEmpty())
        reload();
}
