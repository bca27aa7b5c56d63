/*
 * Serves change record entries to a view as a flat, read-only table. setEntries() renders each
 * entry to text once, and data() then answers from those stored cells.
 */
#include "data/ChangeRecordModel.h"

void ChangeRecordModel::setEntries(const QList<ChangeRecord::Entry>& entries)
{
    beginResetModel();
    // m_entries and m_cells must stay parallel, row for row, and change only between the reset
    // calls, which make views drop their old indexes.
    m_entries = entries;
    m_cells.clear();
    for (const ChangeRecord::Entry& e : m_entries)
        m_cells << ChangeRecord::cells(e);
    endResetModel();
}

int ChangeRecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

int ChangeRecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ChangeRecord::headings().size());
}

QVariant ChangeRecordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size())
        return {};
    const QString& text = m_cells.at(index.row()).value(index.column());
    // The tooltip repeats the cell, so text cut off by a narrow column can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text;
    return {};
}

QVariant ChangeRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ChangeRecord::headings().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
