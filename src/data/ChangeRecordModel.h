#pragma once

#include "data/ChangeRecord.h"

#include <QAbstractTableModel>

// The entries of the change record as a grid's rows, in ChangeRecord::headings() columns. Read only:
// the grid offers no way to change an entry.
class ChangeRecordModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(const QList<ChangeRecord::Entry>& entries);
    const QList<ChangeRecord::Entry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ChangeRecord::Entry> m_entries;
    QList<QStringList> m_cells;
};
