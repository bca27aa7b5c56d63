#include "data/ListGrid.h"

#include "data/NaturalOrder.h"
#include "data/PagedQueryModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// A list read whole, sorted as the paged lists are: texts in natural order (house numbers), a value
// given for sorting (Qt::UserRole, a date kept as text) before the shown one.
class SortProxy final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QVariant l = left.data(Qt::UserRole).isValid() ? left.data(Qt::UserRole) : left.data();
        const QVariant r = right.data(Qt::UserRole).isValid() ? right.data(Qt::UserRole) : right.data();
        if (l.typeId() == QMetaType::QString && r.typeId() == QMetaType::QString)
            return NaturalOrder::key(l.toString()) < NaturalOrder::key(r.toString());
        return QVariant::compare(l, r) == QPartialOrdering::Less;
    }
};

} // namespace

namespace ListGrid {

QString nothingFoundText()
{
    return QStringLiteral("ไม่พบข้อมูล");
}

void enableSorting(QTableView* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    // No column is chosen yet: the list keeps the order its screen asked for.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    grid->setSortingEnabled(true);
    if (auto* paged = qobject_cast<PagedQueryModel*>(grid->model())) {
        // A new processing re-reads the list in the order kept by the model: the header shows it again.
        QObject::connect(paged, &QAbstractItemModel::modelReset, header, [header, paged] {
            if (paged->columnCount() > 0 && header->sortIndicatorSection() != paged->sortColumn())
                header->setSortIndicator(paged->sortColumn(), paged->sortOrder());
        });
    }
}

} // namespace ListGrid

GridFilter::GridFilter(QTableView* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("GridFilter"));
    m_paged = qobject_cast<PagedQueryModel*>(grid->model());
    if (!m_paged) {
        m_proxy = new SortProxy(this);
        m_proxy->setSourceModel(grid->model());
        m_proxy->setFilterKeyColumn(-1);
        m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        grid->setModel(m_proxy);
    }
    ListGrid::enableSorting(grid);

    auto* label = new QLabel(QStringLiteral("กรองรายการ"), this);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("FilterBox"));
    m_box->setPlaceholderText(QStringLiteral("พิมพ์คำที่ต้องการกรอง"));
    m_box->setClearButtonEnabled(true);
    // The box's own clear button says what it does, as every button of a screen does.
    for (QToolButton* b : m_box->findChildren<QToolButton*>())
        b->setToolTip(QStringLiteral("ล้างตัวกรอง"));
    m_box->setMinimumWidth(220);
    label->setBuddy(m_box);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_box);
    layout->addStretch();

    m_note = new QLabel(ListGrid::nothingFoundText(), grid->viewport());
    m_note->setObjectName(QStringLiteral("EmptyNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->hide();
    m_viewport = grid->viewport();
    m_viewport->installEventFilter(this);

    // Each change of a paged list's filter is a statement: typing is let finish first.
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(m_paged ? 300 : 0);
    connect(m_delay, &QTimer::timeout, this, &GridFilter::apply);
    connect(m_box, &QLineEdit::textChanged, m_delay, qOverload<>(&QTimer::start));
    connect(m_box, &QLineEdit::returnPressed, this, &GridFilter::apply);

    QAbstractItemModel* shown = grid->model();
    connect(shown, &QAbstractItemModel::modelReset, this, &GridFilter::updateNote);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &GridFilter::updateNote);
    connect(shown, &QAbstractItemModel::rowsInserted, this, &GridFilter::updateNote);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, &GridFilter::updateNote);
}

void GridFilter::setListed(bool listed)
{
    m_listed = listed;
    updateNote();
}

void GridFilter::apply()
{
    m_delay->stop();
    const QString text = m_box->text().trimmed();
    if (m_proxy) {
        m_proxy->setFilterFixedString(text);
    } else {
        // The columns the grid shows, by their names in the list.
        QStringList fields;
        for (int c = 0; c < m_paged->columnCount(); ++c)
            if (!m_grid->isColumnHidden(c))
                fields << m_paged->record().fieldName(c);
        m_paged->setFilter(text, fields);
    }
    updateNote();
    emit applied();
}

void GridFilter::updateNote()
{
    if (!m_note)
        return;
    const bool empty = m_grid->model()->rowCount() == 0;
    m_note->setGeometry(m_grid->viewport()->rect());
    m_note->setVisible(empty && (m_listed || !m_box->text().trimmed().isEmpty()));
}

bool GridFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's own pointer is compared: the grid may be going away.
    if (event->type() == QEvent::Resize && watched == m_viewport && m_note)
        m_note->setGeometry(m_viewport->rect());
    return QWidget::eventFilter(watched, event);
}
