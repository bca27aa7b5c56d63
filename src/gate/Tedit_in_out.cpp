/*
 * Shows one gate-log row at a time and lets it be edited, deleted or looked up through a search
 * panel. Screen state rests on the row shown, the editing flag and whether the search panel is
 * visible; applyStates turns these into enabled buttons and read-only fields, so it has to run
 * after any of them changes. Rows reach the screen through showRow, which reads them from the
 * store by reference number and ends in applyStates. Saving, deleting, stepping, searching and
 * live updates all finish there. Typed text stays in the widgets until save hands it to the store.
 */
#include "gate/Tedit_in_out.h"

#include "common/PanelRoom.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/WidgetBuild.h"
#include "data/LiveUpdates.h"
#include "gate/GateTime.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// With autoDefault on, Enter presses the button that has the focus. That matters here because the
// Enter chain of eventFilter ends on m_save and the search list hands the focus to m_back. Qt
// turns it on by itself only for buttons inside a QDialog, and this screen is a plain QWidget.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption)
{
    QPushButton* b = WidgetBuild::button(parent, name, caption);
    b->setAutoDefault(true);
    return b;
}

const QString kInvalid = QStringLiteral("ข้อมูลไม่ถูกต้อง ... ");

} // namespace

// The connection is opened from the session's database file before the body runs, and the store is
// built on it. The widgets must all exist before connectActions and applyStates, which use them
// without a null test. No row is read here; that waits for the first showEvent.
Tedit_in_out::Tedit_in_out(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_conn(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("Tedit_in_out"));
    setWindowTitle(QStringLiteral(" การเข้า - ออก"));
    // A failed open is reported, but construction goes on, so the window still appears with its
    // widgets and a store.
    if (!m_conn.isOpen())
        m_ctx.dialogs.error(m_conn.lastError());
    m_store = std::make_unique<GateLogStore>(m_conn.db());

    // Built in this order, which is also the order Tab follows.
    QGridLayout* grid = buildFields();
    QHBoxLayout* tools = buildToolbar();
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("HelpPicture"));
    m_help->setFixedSize(120, 90);
    buildSearchPanel();

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch();
    body->addLayout(left, 1);
    body->addWidget(m_searchPanel, 1);
    body->addWidget(m_help, 0, Qt::AlignTop);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(tools);
    outer->addLayout(body, 1);

    // The signals are connected before the live updates start, and liveRefresh does nothing until
    // the first show has set m_activated.
    connectActions();
    applyStates();
    m_live = new LiveUpdates(m_ctx.session.DatabaseFile, {Live::passChannel()}, this);
    connect(m_live, &LiveUpdates::changed, this, &Tedit_in_out::liveRefresh);
}

// Makes the seven input fields and the two time labels, then lays them out as caption, value and
// hint. The order of the calls to the helper is the order of m_fields, which eventFilter follows
// when Enter moves from field to field. A new field put elsewhere in the sequence changes that
// path as well as the Tab order.
QGridLayout* Tedit_in_out::buildFields()
{
    auto* grid = new QGridLayout;
    const auto line = [this](const QString& name, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (max > 0)
            e->setMaxLength(max);
        // The filter sees the key before the line edit does, which is how Enter becomes a step to
        // the next field.
        e->installEventFilter(this);
        // Being in this list also makes a field follow the read-only switch in applyStates. The
        // time labels are not in it, so they can be neither typed in nor reached with Enter.
        m_fields << e;
        return e;
    };
    m_card = line(QStringLiteral("card_no"), 6);
    m_car = line(QStringLiteral("car_no"), 10);
    m_name = line(QStringLiteral("cust_name"), 100);
    m_citizen = line(QStringLiteral("cust_card"), 13);
    m_house = line(QStringLiteral("house_no"), 20);
    m_purpose = line(QStringLiteral("house_for"), 50);
    m_state = line(QStringLiteral("fg_in_out"), 1);
    m_timeIn = new QLabel(this);
    m_timeIn->setObjectName(QStringLiteral("time_in"));
    m_timeOut = new QLabel(this);
    m_timeOut->setObjectName(QStringLiteral("time_out"));
    const QList<std::tuple<QString, QWidget*, QString>> rows{
        {QStringLiteral("เลขที่บัตร"), m_card, QStringLiteral("( ไม่เกิน 6 หลัก )")},
        {QStringLiteral("เลขทะเบียน"), m_car, {}},
        {QStringLiteral("ชื่อผู้มาติดต่อ"), m_name, {}},
        {QStringLiteral("บัตรประชาชน"), m_citizen, {}},
        {QStringLiteral("บ้านเลขที่"), m_house, {}},
        {QStringLiteral("วัตถุประสงค์"), m_purpose, {}},
        {QStringLiteral("สถานะ"), m_state, QStringLiteral("1=เข้า   2=ออก")},
        {QStringLiteral("เวลาเข้า"), m_timeIn, {}},
        {QStringLiteral("เวลาออก"), m_timeOut, {}}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(std::get<0>(rows.at(i)), this), i, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(std::get<1>(rows.at(i)), i, 1);
        // Only rows with a hint get a third cell, here the card number and the state.
        if (!std::get<2>(rows.at(i)).isEmpty())
            grid->addWidget(new QLabel(std::get<2>(rows.at(i)), this), i, 2);
    }
    grid->setColumnStretch(1, 1);
    return grid;
}

QHBoxLayout* Tedit_in_out::buildToolbar()
{
    m_edit = makeButton(this, QStringLiteral("btnEdit"), QStringLiteral("แ&ก้ไข"));
    m_delete = makeButton(this, QStringLiteral("btnDelete"), QStringLiteral("ล&บ"));
    m_refresh = makeButton(this, QStringLiteral("btnRefresh"), QStringLiteral("Refresh"));
    m_cancel = makeButton(this, QStringLiteral("btnCancel"), QStringLiteral("&ยกเลิก"));
    m_save = makeButton(this, QStringLiteral("btnSave"), QStringLiteral("บันทึก"));
    m_close = makeButton(this, QStringLiteral("btnClose"), QStringLiteral("เ&ลิก"));
    m_search = makeButton(this, QStringLiteral("btnSearch"), QStringLiteral("?"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {m_edit, m_delete, m_refresh, m_cancel, m_save, m_close, m_search})
        tools->addWidget(b);
    // First, previous, next, last: connectActions picks the buttons out of m_nav by these
    // positions, 0 to 3, so the captions, the names and the connections must keep the same order.
    const QStringList navCaptions{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QStringList navNames{QStringLiteral("navFirst"), QStringLiteral("navPrior"), QStringLiteral("navNext"),
                               QStringLiteral("navLast")};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = makeButton(this, navNames.at(i), navCaptions.at(i));
        // Takes back what makeButton switched on, so these four do not get its Enter handling.
        b->setAutoDefault(false);
        tools->addWidget(b);
        m_nav << b;
    }
    tools->addStretch();
    return tools;
}

// The search panel: the choice of key, the typed text and the rows found.
void Tedit_in_out::buildSearchPanel()
{
    m_searchPanel = new QWidget(this);
    m_searchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto* sp = new QVBoxLayout(m_searchPanel);
    auto* choiceBox = new QGroupBox(QStringLiteral("  ค้นหาโดย  "), m_searchPanel);
    auto* choiceLayout = new QHBoxLayout(choiceBox);
    m_searchGroup = new QButtonGroup(this);
    const QStringList choices{QStringLiteral("เลขที่บัตร"), QStringLiteral("ชื่อ"), QStringLiteral("เลขทะเบียน")};
    for (int i = 0; i < choices.size(); ++i) {
        auto* r = new QRadioButton(choices.at(i), choiceBox);
        r->setObjectName(QStringLiteral("searchBy%1").arg(i));
        // The ids 0, 1 and 2 mean card number, name and plate. searchColumn, searchChoice and
        // pickSearchRow all decide by them, so a new choice or another order has to be carried
        // into each.
        m_searchGroup->addButton(r, i);
        choiceLayout->addWidget(r);
    }
    // Plate is the starting choice. Checking a button from code does not emit idClicked, so no
    // search is filled here; openSearch does that when the panel is first needed.
    m_searchGroup->button(2)->setChecked(true);
    m_searchCaption = new QLabel(m_searchPanel);
    m_searchCaption->setObjectName(QStringLiteral("SearchCaption"));
    m_searchBox = new QLineEdit(m_searchPanel);
    m_searchBox->setObjectName(QStringLiteral("SearchBox"));
    m_searchBox->installEventFilter(this);
    m_searchList = new QTableView(m_searchPanel);
    m_searchList->setObjectName(QStringLiteral("SearchList"));
    m_searchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_searchList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_searchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets Enter on a row choose it, as a click does, and then move on to the back button.
    m_searchList->installEventFilter(this);
    // The model is a member of this object and the view only refers to it, so each new search
    // refills the same model rather than setting another one.
    m_searchList->setModel(&m_searchModel);
    m_back = makeButton(m_searchPanel, QStringLiteral("btnBack"), QStringLiteral("กลับ"));
    sp->addWidget(choiceBox);
    sp->addWidget(m_searchCaption);
    sp->addWidget(m_searchBox);
    sp->addWidget(m_searchList, 1);
    sp->addWidget(m_back);
    m_searchPanel->hide();
    keepRoom(m_searchPanel);
}

// Joins the buttons to the same public methods that other code can call. It needs the toolbar, the
// four entries of m_nav and the search panel to be built already.
void Tedit_in_out::connectActions()
{
    connect(m_edit, &QPushButton::clicked, this, &Tedit_in_out::startEdit);
    connect(m_delete, &QPushButton::clicked, this, &Tedit_in_out::remove);
    connect(m_refresh, &QPushButton::clicked, this, &Tedit_in_out::refresh);
    connect(m_cancel, &QPushButton::clicked, this, &Tedit_in_out::cancel);
    connect(m_save, &QPushButton::clicked, this, &Tedit_in_out::save);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the frame has to close, or an empty subwindow would be left behind.
        // The frame closes its inner widget in turn, so closeEvent still gets its say.
        if (QWidget* w = parentWidget(); w && w->inherits("QMdiSubWindow"))
            w->close();
        else
            close();
    });
    connect(m_search, &QPushButton::clicked, this, &Tedit_in_out::openSearch);
    connect(m_back, &QPushButton::clicked, this, &Tedit_in_out::closeSearch);
    connect(m_nav.at(0), &QPushButton::clicked, this, [this] { showRow(m_store->first()); });
    // Stepping needs a row to step from. At either end the store returns nothing and the row shown
    // stays, whereas first and last pass on whatever they get, so an empty table clears the
    // fields.
    connect(m_nav.at(1), &QPushButton::clicked, this, [this] {
        if (m_current)
            if (const auto p = m_store->previous(*m_current))
                showRow(p);
    });
    connect(m_nav.at(2), &QPushButton::clicked, this, [this] {
        if (m_current)
            if (const auto n = m_store->next(*m_current))
                showRow(n);
    });
    connect(m_nav.at(3), &QPushButton::clicked, this, [this] { showRow(m_store->last()); });
    connect(m_searchGroup, &QButtonGroup::idClicked, this, &Tedit_in_out::searchChoice);
    connect(m_searchList, &QTableView::clicked, this, &Tedit_in_out::pickSearchRow);
}

// Show events come again each time the window is hidden and shown, so m_activated lets the picture
// and the first row load once only. Later shows keep the row the user was on.
void Tedit_in_out::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    const QPixmap help(dataFile(m_ctx.session.AppPath, QStringLiteral("pict_help.jpg")));
    // The picture is fitted into the 120 by 90 label without distortion: one of 400 by 200 is
    // scaled by 0.3 and becomes 120 by 60. If it cannot be loaded, a question mark takes its
    // place.
    if (!help.isNull())
        m_help->setPixmap(help.scaled(m_help->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_help->setText(QStringLiteral("?"));
    showRow(m_store->first());
}

// Makes a row the current one and fills the widgets from it. Without a reference, or when the row
// no longer exists, the record is empty, every value reads as empty text and the screen is
// cleared. It overwrites whatever is typed, so callers leave editing first.
void Tedit_in_out::showRow(std::optional<qint64> autoNo)
{
    m_current = autoNo;
    const QSqlRecord r = autoNo ? m_store->row(*autoNo) : QSqlRecord();
    // Forgetting the reference of a row that could not be read keeps Edit and Delete disabled,
    // since applyStates asks for a current row.
    if (r.isEmpty())
        m_current.reset();
    const auto t = [&r](const char* c) { return r.value(QString::fromLatin1(c)).toString(); };
    m_card->setText(t("card_no"));
    m_car->setText(t("car_no"));
    m_name->setText(t("cust_name"));
    m_citizen->setText(t("cust_card"));
    m_house->setText(t("house_no"));
    m_purpose->setText(t("house_for"));
    m_state->setText(t("fg_in_out"));
    m_timeIn->setText(GateTime::text(r.value(QStringLiteral("time_in"))));
    // State 1 means the visitor is still inside, so the leaving time is left blank whatever the
    // row holds.
    m_timeOut->setText(t("fg_in_out") == QLatin1String("1") ? QString()
                                                            : GateTime::text(r.value(QStringLiteral("time_out"))));
    applyStates();
}

// Works out three modes. In normal mode everything but Cancel and Save is available, with Edit and
// Delete also needing a row. While editing, only Cancel and Save are enabled and the fields accept
// typing. While searching, the whole toolbar is off and the way out is the back button in the
// panel.
void Tedit_in_out::applyStates()
{
    const bool searching = m_searchPanel->isVisible();
    const bool normal = !m_editing && !searching;
    for (QLineEdit* e : m_fields)
        e->setReadOnly(!m_editing);
    m_edit->setEnabled(normal && m_current.has_value());
    m_delete->setEnabled(normal && m_current.has_value());
    m_refresh->setEnabled(normal);
    m_close->setEnabled(normal);
    m_search->setEnabled(normal);
    for (QPushButton* b : m_nav)
        b->setEnabled(normal);
    m_cancel->setEnabled(m_editing);
    m_save->setEnabled(m_editing);
}

// Needs a row on screen and the right to edit the gate log. The reference is kept in m_remembered
// so that save can show the same row again afterwards.
void Tedit_in_out::startEdit()
{
    if (!m_current || !Rights::check(Rights::Action::GateLogEdit, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    m_remembered = m_current;
    m_editing = true;
    applyStates();
    m_name->setFocus();
}

// Checks the right again, then the input, and writes the fields to the current row. Both failures,
// bad input and a refused update, return with m_editing still set, so the typing stays and can be
// corrected, saved again or cancelled.
void Tedit_in_out::save()
{
    if (!m_editing || !m_current)
        return;
    if (!Rights::check(Rights::Action::GateLogEdit, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    const QString state = m_state->text().trimmed();
    // A card number of blanks counts as missing, and the state must be exactly 1 or 2: a 3 or a
    // blank is turned away with the same message.
    if (m_card->text().trimmed().isEmpty() || (state != QLatin1String("1") && state != QLatin1String("2"))) {
        m_ctx.dialogs.info(kInvalid);
        m_card->setFocus();
        return;
    }
    const GateLogStore::Values v{m_card->text(),  m_car->text(),     m_name->text(), m_citizen->text(),
                                 m_house->text(), m_purpose->text(), state};
    if (!m_store->update(*m_current, v)) {
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ "));
        return;
    }
    // The flag is dropped before showRow, because applyStates at its end would otherwise leave the
    // screen in editing mode. Reading the row back shows what was stored, not what was typed.
    m_editing = false;
    showRow(m_remembered);
}

// Nothing has been written during the edit, so dropping it only takes clearing the flag and
// loading a stored row over the typed text.
void Tedit_in_out::cancel()
{
    if (!m_editing)
        return;
    m_ctx.dialogs.info(QStringLiteral("ข้อมูล ถูกยกเลิก... "));
    m_editing = false;
    showRow(m_store->last());
}

void Tedit_in_out::closeEvent(QCloseEvent* event)
{
    if (m_editing) {
        if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, this)) {
            // An ignored close event keeps the window open with m_editing and the fields as they
            // were.
            event->ignore();
            return;
        }
        // The row is untouched until its save; the typing just goes, without the cancel's message.
        m_editing = false;
    }
    QWidget::closeEvent(event);
}

// Asks for the right, then for confirmation, and tests the right a second time just before the row
// is deleted. A failed delete leaves the row on screen; after a successful one the last row is
// shown, because the current reference no longer leads anywhere.
void Tedit_in_out::remove()
{
    if (!m_current || !Rights::check(Rights::Action::GateLogEdit, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (!m_ctx.dialogs.confirm(QStringLiteral("ต้องการลบข้อมูลนี้ ?")))
        return;
    if (!Rights::check(Rights::Action::GateLogEdit, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (!m_store->remove(*m_current)) {
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ "));
        return;
    }
    showRow(m_store->last());
}

// Reads the current row again. If it has been deleted meanwhile, showRow clears the screen and
// forgets the reference, and the next refresh then starts from the first row.
void Tedit_in_out::refresh()
{
    showRow(m_current ? m_current : m_store->first());
}

// Without these tests a pass at a gate would overwrite half-typed fields through showRow, or
// change the row behind an open search.
void Tedit_in_out::liveRefresh()
{
    if (m_activated && !m_editing && !m_searchPanel->isVisible())
        refresh();
}

// Gives the column for both filling the list and locating the typed text. The two must agree,
// because searchEnter uses the position found as a row number in the list.
QString Tedit_in_out::searchColumn() const
{
    switch (m_searchGroup->checkedId()) {
    case 0:
        return QStringLiteral("card_no");
    case 1:
        return QStringLiteral("cust_name");
    default:
        return QStringLiteral("car_no");
    }
}

// The choice from an earlier search is dropped, so going back without picking keeps the present
// row. The panel is shown before applyStates, which reads its visibility to switch the toolbar
// off.
void Tedit_in_out::openSearch()
{
    m_picked.reset();
    m_searchPanel->show();
    searchChoice(m_searchGroup->checkedId());
    applyStates();
    m_searchBox->setFocus();
}

// Runs on a click on a choice and is called by openSearch as well, since idClicked does not fire
// on opening. Refilling replaces the rows, and the headings and the hidden column are set again
// after every fill.
void Tedit_in_out::searchChoice(int id)
{
    static const QStringList captions{QStringLiteral("เลขที่บัตรที่ต้องการค้นหา"), QStringLiteral("ชื่อที่ต้องการค้นหา"),
                                      QStringLiteral("เลขทะเบียนที่ต้องการค้นหา")};
    m_searchCaption->setText(captions.value(id, captions.at(2)));
    m_store->fillSearch(m_searchModel, searchColumn());
    m_searchModel.setHeaderData(1, Qt::Horizontal, QStringLiteral("เลขที่บัตร"));
    m_searchModel.setHeaderData(2, Qt::Horizontal, QStringLiteral("ชื่อผู้มาติดต่อ"));
    m_searchModel.setHeaderData(3, Qt::Horizontal, QStringLiteral("เลขทะเบียน"));
    // Column 0 carries the reference number that pickSearchRow reads; hiding it in the view leaves
    // it readable in the model.
    m_searchList->setColumnHidden(0, true);
}

// Finds the typed text and moves the list to it, keeping its reference for closeSearch. Setting
// the current index emits no click, so the typed text is not replaced by the found key.
void Tedit_in_out::searchEnter()
{
    const auto found = m_store->locate(searchColumn(), m_searchBox->text());
    if (!found)
        return;
    m_picked = found->autoNo;
    // Column 1 is used because column 0 is hidden.
    const QModelIndex i = m_searchModel.index(found->position, 1);
    m_searchList->setCurrentIndex(i);
    m_searchList->scrollTo(i);
}

void Tedit_in_out::pickSearchRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_picked = m_searchModel.data(m_searchModel.index(index.row(), 0)).toLongLong();
    // The id of the choice is one less than its column: 0 is the card number in column 1, 1 the
    // name in column 2, and 2 the plate in column 3.
    const int keyColumn = m_searchGroup->checkedId() == 0 ? 1 : m_searchGroup->checkedId() == 1 ? 2 : 3;
    m_searchBox->setText(m_searchModel.data(m_searchModel.index(index.row(), keyColumn)).toString());
}

void Tedit_in_out::closeSearch()
{
    // Hidden first, because showRow ends in applyStates and would still find the screen searching.
    // The later call to applyStates covers a return with nothing picked.
    m_searchPanel->hide();
    if (m_picked)
        showRow(m_picked);
    applyStates();
}

// Handles Enter for the fields, the search box and the result list; other keys and events go to
// the base class. Returning true stops the widget from seeing that Enter as well.
bool Tedit_in_out::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    if (watched == m_searchBox) {
        searchEnter();
        return true;
    }
    if (watched == m_searchList) {
        pickSearchRow(m_searchList->currentIndex());
        m_back->setFocus();
        return true;
    }
    // The cast is only used to compare addresses, so a watched object that is not in the list
    // gives -1 and falls through. From the seventh field, index 6, Enter goes to the save button.
    const qsizetype i = m_fields.indexOf(static_cast<QLineEdit*>(watched));
    if (i >= 0) {
        if (i + 1 < m_fields.size())
            m_fields.at(i + 1)->setFocus();
        else
            m_save->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
