#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QTimer;
class PagedQueryModel;

// What the grids of lists share on screen: sorting by a click on a column's header, and the filter box
// of the report grids with the note that nothing was found.
namespace ListGrid {

// A click on a column's header orders the grid by it (a second click reverses it); the header shows
// the order. A paged list is ordered in the database (PagedQueryModel::sort), so it stays fast however
// long it is, and keeps its order while the screen is open. The list opens in its screen's own order.
void enableSorting(QTableView* grid);

// "ไม่พบข้อมูล".
QString nothingFoundText();

} // namespace ListGrid

// The filter box above a report grid: the rows shown are those in which a shown column holds the typed
// text (letter case ignored). A paged list is narrowed by its query in the database; a list read whole
// gets a sorting and filtering proxy between it and the grid. An empty result says "ไม่พบข้อมูล" over the
// grid. The grid's header sorts as ListGrid::enableSorting() makes it.
class GridFilter final : public QWidget {
    Q_OBJECT
public:
    explicit GridFilter(QTableView* grid, QWidget* parent = nullptr);

    QLineEdit* box() const { return m_box; }
    QLabel* emptyNote() const { return m_note; }
    // The proxy between a list read whole and its grid (nullptr for a paged list): rows of the grid are
    // mapped through it to the screen's model.
    QSortFilterProxyModel* proxy() const { return m_proxy; }

    // The screen has filled its list: from now on an empty list says so (before, an empty grid is only
    // a list not asked for yet).
    void setListed(bool listed);
    // Narrows the grid to the box's text now (done by itself shortly after typing stops, and on Enter).
    void apply();

signals:
    // The grid shows the rows of the box's text (after apply()).
    void applied();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateNote();

    QTableView* m_grid = nullptr;
    QWidget* m_viewport = nullptr;
    PagedQueryModel* m_paged = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QLineEdit* m_box = nullptr;
    QPointer<QLabel> m_note; // a child of the grid's viewport, which may go first
    QTimer* m_delay = nullptr;
    bool m_listed = false;
};
