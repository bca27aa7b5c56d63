#pragma once

#include "registry/RegistryStore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The search list of a registry: key and name of every row, ordered by the chosen column. Rows are read
// a page at a time when a view asks for them, so a table of any size opens at once; the row count is
// one count(*). Finding a row by text is a lookup in the store, not a walk over the rows.
class RegistryListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    RegistryListModel(RegistryStore& store, QStringList headers, QObject* parent = nullptr);

    // Orders the list by the key or the name column and re-reads it.
    void setOrder(const QString& column);
    const QString& order() const { return m_order; }
    // Re-reads the count and forgets the pages read so far.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Key and name of a row; empty outside the list.
    QString keyAt(int row) const;
    QString nameAt(int row) const;
    // The value of the order column of a row.
    QString orderValueAt(int row) const;
    // The position of the row with this key; -1 when it is not in the list.
    int rowOfKey(const QString& key) const;

    static constexpr int kPageSize = 128;
    static constexpr int kPagesKept = 16;

private:
    const RegistryStore::ListRow* rowAt(int row) const;

    RegistryStore& m_store;
    QStringList m_headers;
    QString m_order;
    int m_count = 0;
    mutable QHash<int, QList<RegistryStore::ListRow>> m_pages;
    mutable QList<int> m_pageUse; // least recently used first
};
