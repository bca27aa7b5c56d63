#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class QSqlQuery;

// The values of one registry row as the screen shows them: column name -> text.
using FieldValues = QHash<QString, QString>;

// How a save ended. NotANumber: a numeric field did not parse; nothing was written.
enum class SaveResult { Saved, NotANumber, Failed };

// How the search text is matched against the chosen column.
enum class MatchKind {
    Prefix,          // the first row, in the column's order, whose value begins with the text (case counts)
    EqualIgnoreCase, // the first row, in key order, whose value equals the text, letter case ignored
};

// One column a registry writes.
struct RegistryColumn final {
    enum class Kind {
        Text,        // bound as typed
        Number,      // converted to a number; a text that does not parse fails the save
        NumberOrZero // as Number, but an empty text is written as 0
    };
    RegistryColumn() = default;
    RegistryColumn(QString columnName, Kind columnKind = Kind::Text, QString entryMask = {})
        : name(std::move(columnName)), kind(columnKind), mask(std::move(entryMask))
    {
    }
    QString name;
    Kind kind = Kind::Text;
    // A number column's entry mask (EntryMask); empty: EntryMask::Quantity.
    QString mask;
};

// The table a registry keeps: its key column, the name column of the search list and the columns that
// an insert or update writes (in statement order).
struct RegistryTable final {
    QString table;
    QString key;
    QString name;
    QList<RegistryColumn> columns;
    // Keys that differ only in the case of their letters are one key ("V303" and "v303" are one card,
    // as the gate takes them); the key is stored as typed.
    bool keyIgnoresCase = false;
};

// An empty text that binds as '' rather than NULL.
inline QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// A number as the entry fields show it: the plain conversion of the float to text ("7", "0.5", "12000").
QString plainNumber(double value);
// A stored value as an entry field shows it: numbers plainly, everything else as text, NULL as empty.
QString fieldText(const QVariant& value);

// The statements the registry pattern runs on one table: navigation over the record list in key order,
// the duplicate check, the search lookups and the paged search list, and the generic insert, update and
// delete of the table's columns. Every statement is fixed text made of the table's own column names;
// every user value is bound. A registry derives its store from this and adds its own statements.
class RegistryStore {
public:
    RegistryStore(QSqlDatabase& db, RegistryTable table);
    virtual ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const RegistryTable& table() const { return m_table; }
    QSqlDatabase& db() { return m_db; }
    // The engine's text of the last failed statement.
    const QString& lastError() const { return m_error; }
    // What to tell the clerk of the last failed statement: that the server cannot be reached when its
    // connection was lost, otherwise the screen's own message.
    QString failure(const QString& otherwise) const
    {
        return m_serverAwayText.isEmpty() ? otherwise : m_serverAwayText;
    }

    // The record list in key order: the key of the first, last, next or previous row; nullopt when
    // there is none (or on a database error).
    std::optional<QString> firstKey();
    std::optional<QString> lastKey();
    std::optional<QString> nextKey(const QString& key);
    std::optional<QString> previousKey(const QString& key);
    // The row with this key, or else the first after it, or else the last row.
    std::optional<QString> nearestKey(const QString& key);
    // All columns of the row with this key; an empty record when there is none.
    QSqlRecord row(const QString& key);

    // Duplicate check: whether a row with this key exists (another than the row of exceptKey, when
    // given: an edited row may change the case of its own key); nullopt on a database error.
    std::optional<bool> exists(const QString& key, const QString& exceptKey = QString());

    // Search: the key of the row found by the text in `column` (the key or the name column).
    std::optional<QString> locate(const QString& column, const QString& text, MatchKind match);

    // The search list: key and name of every row, ordered by `column` (ties in key order).
    int count();
    struct ListRow {
        QString key;
        QString name;
    };
    QList<ListRow> page(const QString& column, int offset, int limit);
    // The position of the row with this key in that order; -1 when there is none.
    int rowOf(const QString& column, const QString& key);

    // Writes the table's columns from the values: insert, or update of the row whose key is oldKey.
    virtual SaveResult insert(const FieldValues& values);
    virtual SaveResult update(const QString& oldKey, const FieldValues& values);
    // Inserts many rows inside the caller's transaction through one prepared statement, as insert() writes
    // each. Stops at the first row not saved (its index in *failedAt) or when `each`, called after every
    // row, says stop (false).
    SaveResult insertAll(const QList<FieldValues>& rows, qsizetype* failedAt, const std::function<bool()>& each = {});
    // Deletes the row with this key; false on a database error.
    virtual bool remove(const QString& key);

protected:
    // Binds ":p" + column for every column of the table from the values; false when a number does not
    // parse.
    bool bindColumns(QSqlQuery& query, const FieldValues& values) const;
    // A column's value as an insert or update writes it: the text of a text column (never NULL), the number
    // of a number column; nullopt when a number does not parse.
    struct Written {
        QString text;
        double number = 0;
        bool isNumber = false;
    };
    static std::optional<Written> written(const RegistryColumn& column, const FieldValues& values);
    bool run(QSqlQuery& query);
    std::optional<QString> firstString(QSqlQuery& query);

    QString m_error;
    QString m_serverAwayText; // empty unless the last failed statement found the server gone

private:
    QString insertStatement(bool byPosition) const;
    SaveResult insertAllOnFile(const QList<FieldValues>& rows, qsizetype* failedAt, const std::function<bool()>& each);
    QString orderBy(const QString& column, bool descending = false, bool nullsFirst = false) const;

    QSqlDatabase& m_db;
    RegistryTable m_table;
};
