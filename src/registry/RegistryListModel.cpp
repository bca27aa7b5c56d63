#include "registry/RegistryListModel.h"

RegistryListModel::RegistryListModel(RegistryStore& store, QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_store(store), m_headers(std::move(headers)), m_order(store.table().key)
{
    m_count = m_store.count();
}

void RegistryListModel::setOrder(const QString& column)
{
    beginResetModel();
    m_order = column;
    m_pages.clear();
    m_pageUse.clear();
    m_count = m_store.count();
    endResetModel();
}

void RegistryListModel::reload()
{
    setOrder(m_order);
}

int RegistryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int RegistryListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

const RegistryStore::ListRow* RegistryListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const int pageNo = row / kPageSize;
    auto it = m_pages.find(pageNo);
    if (it == m_pages.end()) {
        if (m_pages.size() >= kPagesKept && !m_pageUse.isEmpty())
            m_pages.remove(m_pageUse.takeFirst());
        it = m_pages.insert(pageNo, m_store.page(m_order, pageNo * kPageSize, kPageSize));
    }
    m_pageUse.removeOne(pageNo);
    m_pageUse.append(pageNo);
    const int at = row % kPageSize;
    // Rows deleted at another workstation since the count leave the end of the list empty.
    if (at >= it->size())
        return nullptr;
    return &it->at(at);
}

QVariant RegistryListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const RegistryStore::ListRow* r = rowAt(index.row());
    if (!r)
        return QString();
    return index.column() == 0 ? r->key : r->name;
}

QVariant RegistryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers.at(section);
}

QString RegistryListModel::keyAt(int row) const
{
    const RegistryStore::ListRow* r = rowAt(row);
    return r ? r->key : QString();
}

QString RegistryListModel::nameAt(int row) const
{
    const RegistryStore::ListRow* r = rowAt(row);
    return r ? r->name : QString();
}

QString RegistryListModel::orderValueAt(int row) const
{
    return m_order == m_store.table().key ? keyAt(row) : nameAt(row);
}

int RegistryListModel::rowOfKey(const QString& key) const
{
    const int row = m_store.rowOf(m_order, key);
    return row < m_count ? row : -1;
}
