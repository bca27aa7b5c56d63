#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "gate/GateLogStore.h"

#include <QWidget>

#include <memory>
#include <optional>

class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class LiveUpdates;

// The gate-log editor " การเข้า - ออก": one row of `in_out` at a time in card-number order, edited or
// deleted by its reference, with a search panel by card number, name or plate. Rows are only made by
// the entry screen, so there is no add.
class Tedit_in_out final : public QWidget {
    Q_OBJECT
public:
    explicit Tedit_in_out(AppContext& ctx, QWidget* parent = nullptr);

    std::optional<qint64> current() const { return m_current; }
    bool editing() const { return m_editing; }

    void showRow(std::optional<qint64> autoNo);
    void startEdit();
    void save();
    void cancel();
    void remove();
    void refresh();
    void openSearch();
    void closeSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing in the middle of an edit asks first; No keeps the window and the typing.
    void closeEvent(QCloseEvent* event) override;

private:
    // The parts of the screen, built by the constructor in this order (which Tab follows).
    QGridLayout* buildFields();
    QHBoxLayout* buildToolbar();
    void buildSearchPanel();
    void connectActions();

    void applyStates();
    void searchChoice(int id);
    void searchEnter();
    void pickSearchRow(const QModelIndex& index);
    QString searchColumn() const;
    // A pass at a gate: the row shown is read again, unless it is being edited or searched for.
    void liveRefresh();

    AppContext& m_ctx;
    Connection m_conn;
    std::unique_ptr<GateLogStore> m_store;
    std::optional<qint64> m_current;
    std::optional<qint64> m_remembered;
    std::optional<qint64> m_picked;
    bool m_editing = false;
    bool m_activated = false;

    QLineEdit* m_card = nullptr;
    QLineEdit* m_car = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_citizen = nullptr;
    QLineEdit* m_house = nullptr;
    QLineEdit* m_purpose = nullptr;
    QLineEdit* m_state = nullptr;
    QLabel* m_timeIn = nullptr;
    QLabel* m_timeOut = nullptr;
    QLabel* m_help = nullptr;
    QList<QLineEdit*> m_fields;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_search = nullptr;
    QList<QPushButton*> m_nav;

    QWidget* m_searchPanel = nullptr;
    QButtonGroup* m_searchGroup = nullptr;
    QLabel* m_searchCaption = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QTableView* m_searchList = nullptr;
    PagedQueryModel m_searchModel;
    QPushButton* m_back = nullptr;
    LiveUpdates* m_live = nullptr;
};
