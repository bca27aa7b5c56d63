/*
 * Lists the pay rows by house and year, creates or deletes the row of one house, and edits the
 * twelve month amounts of a row in a side panel. DebtorTable reads and writes the table over
 * m_conn, while m_model feeds the grid from the same connection. A row is identified by its
 * house_no and period texts, never by its grid position, because reloadGrid() rereads the list
 * after changes. The path of an edit is openEditor() or a grid click, then editRow(), which loads
 * the amounts and remembers the key in m_editHouse and m_editPeriod, then saveEditor(), which
 * writes to that key.
 */
#include "receivables/Tgen_pay_one.h"

#include "common/NumberFormat.h"
#include "common/PanelRoom.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "data/ListGrid.h"
#include "data/PagedQueryModel.h"
#include "receivables/DebtorTable.h"
#include "receivables/ReceivablesMessages.h"
#include "receivables/YearBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Format 'g' with 15 digits drops trailing zeros and the last binary rounding noise: 350.0 becomes
// "350" and 0.1 + 0.2 becomes "0.3". Values from 1e15 upwards come out in exponent form.
QString amountText(double v)
{
    return QString::number(v, 'g', 15);
}
} // namespace

// The connection is opened first because the house list and the first reloadGrid() at the end read
// from it. If it does not open, the screen still comes up, with no houses offered and an empty
// grid.
Tgen_pay_one::Tgen_pay_one(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tgen_pay_one"));
    setWindowTitle(QStringLiteral("สร้างตารางลูกหนี้เฉพาะบ้านเลขที่"));
    m_conn.open(ctx.session.DatabaseFile);

    ComboBox1 = makeYearBox(this, ctx.clock.today());
    ComboBox2 = makeHouseBox(this, m_conn.isOpen() ? DebtorTable::houseNumbers(m_conn.db()) : QStringList(), 140);
    auto* yearLabel = new QLabel(QStringLiteral("สร้างตารางสำหรับปี พ.ศ."), this);
    yearLabel->setBuddy(ComboBox1);
    auto* houseLabel = new QLabel(QStringLiteral("บ้านเลขที่"), this);
    houseLabel->setBuddy(ComboBox2);

    m_model = new PagedQueryModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Room for a dozen rows: the estate has a row per house and year.
    DBGrid1->setMinimumHeight(320);
    ListGrid::enableSorting(DBGrid1);

    Button1 = new QPushButton(QStringLiteral("ดำเนินการสร้าง"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("ลบรายการนี้"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button5 = new QPushButton(QStringLiteral("แก้ไข"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button4 = new QPushButton(QStringLiteral("ค้นหา"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("เลิก"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    PanelTitle = new QLabel(Panel1);
    PanelTitle->setObjectName(QStringLiteral("PanelTitle"));
    auto* months = new QGridLayout;
    // Two blocks of six months side by side, each month taking a label column and an edit column.
    // k = 7 is month 8: row 7 % 6 = 1, label in column 2, field in column 3, object name Edit8.
    for (int k = 0; k < 12; ++k) {
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        auto* label = new QLabel(QStringLiteral("เดือน %1").arg(k + 1), Panel1);
        label->setBuddy(edit);
        months->addWidget(label, k % 6, (k / 6) * 2);
        months->addWidget(edit, k % 6, (k / 6) * 2 + 1);
        MonthEdit[size_t(k)] = edit;
    }
    Button6 = new QPushButton(QStringLiteral("บันทึก"), Panel1);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button7 = new QPushButton(QStringLiteral("ยกเลิก"), Panel1);
    Button7->setObjectName(QStringLiteral("Button7"));
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(Button6);
    panelButtons->addWidget(Button7);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(PanelTitle);
    panelLayout->addLayout(months);
    panelLayout->addLayout(panelButtons);
    Panel1->hide();
    keepRoom(Panel1);

    auto* fields = new QGridLayout;
    fields->addWidget(yearLabel, 0, 0);
    fields->addWidget(ComboBox1, 0, 1);
    fields->addWidget(houseLabel, 1, 0);
    fields->addWidget(ComboBox2, 1, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Button1, Button3, Button5, Button4})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Button2);
    // Room around the Thai captions: the style's own margin leaves them touching the frame.
    for (QPushButton* b : {Button1, Button3, Button5, Button4, Button2})
        b->setMinimumWidth(b->sizeHint().width() + 16);
    // The Enter order ends on a button: Enter presses it there, as Space does.
    for (QPushButton* b : {Button1, Button3, Button5, Button4, Button2, Button6, Button7})
        b->setAutoDefault(true);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(DBGrid1, 1);
    // The month editor opens beside the grid: below it, the window would grow past the main window's
    // bottom edge and hide the save button.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->addWidget(Panel1, 0, Qt::AlignTop);

    // Enter: year, house, then the generate button; in the editor month by month, then save.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { ComboBox2->setFocus(); });
    connect(ComboBox2->lineEdit(), &QLineEdit::returnPressed, this, [this] { Button1->setFocus(); });
    for (int k = 0; k < 12; ++k) {
        // Months 1 to 11 pass the focus to the next field and month 12 (k = 11) to the save
        // button. The cast gives both branches the common type QWidget*, which the conditional
        // needs.
        QWidget* next = k < 11 ? static_cast<QWidget*>(MonthEdit[size_t(k + 1)]) : Button6;
        connect(MonthEdit[size_t(k)], &QLineEdit::returnPressed, this, [next] { next->setFocus(); });
    }
    connect(Button1, &QPushButton::clicked, this, &Tgen_pay_one::generate);
    connect(Button3, &QPushButton::clicked, this, &Tgen_pay_one::deleteRow);
    connect(Button5, &QPushButton::clicked, this, &Tgen_pay_one::openEditor);
    connect(Button6, &QPushButton::clicked, this, &Tgen_pay_one::saveEditor);
    // Cancel writes nothing. The typed text stays in the hidden fields until editRow() overwrites
    // it with the stored amounts.
    connect(Button7, &QPushButton::clicked, Panel1, &QWidget::hide);
    connect(Button2, &QPushButton::clicked, this, &Tgen_pay_one::closeScreen);
    // While the editor is open, a click on a row loads that row into it; with the editor closed, a
    // click just selects.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (Panel1->isVisible() && index.isValid())
            editRow(index.row());
    });

    reloadGrid();
}

Tgen_pay_one::~Tgen_pay_one()
{
    // The model's query runs on this screen's connection: let it go before the connection closes.
    DBGrid1->setModel(nullptr);
    // As a child of this widget the model would otherwise be deleted by the base class destructor,
    // which runs after m_conn and the other members are gone. Deleting it here also takes it off
    // the child list, so it is not deleted twice.
    delete m_model;
    m_model = nullptr;
}

// Rereads the list and, when given a key, selects that row again. The constructor, deleteRow() and
// editRow() call it without a key; generate() and saveEditor() pass the row they have just dealt
// with.
void Tgen_pay_one::reloadGrid(const QString& houseNo, const QString& period)
{
    if (!m_conn.isOpen())
        return;
    m_model->setQuery(m_conn.db(), DebtorTable::gridSelectSql(), DebtorTable::gridOrderSql());
    const QSqlRecord r = m_model->record();
    // Columns are hidden by name, so the order of the fields in the select does not matter. Hidden
    // columns stay in the model.
    for (int c = 0; c < r.count(); ++c)
        DBGrid1->setColumnHidden(c, r.fieldName(c) != QLatin1String("house_no") &&
                                        r.fieldName(c) != QLatin1String("period"));
    m_model->setHeaderData(r.indexOf(QStringLiteral("house_no")), Qt::Horizontal, QStringLiteral("เลขที่"));
    m_model->setHeaderData(r.indexOf(QStringLiteral("period")), Qt::Horizontal, QStringLiteral("พ.ศ."));
    if (houseNo.isEmpty())
        return;
    // Bring the row back into view by its key.
    const std::optional<int> pos = DebtorTable::gridPosition(m_conn.db(), houseNo, period);
    if (!pos)
        return;
    // The position counts from 0, as the model's rows do. One at or beyond the rows the model
    // reports is passed over, and nothing gets selected.
    if (*pos < m_model->rowCount()) {
        DBGrid1->selectRow(*pos);
        DBGrid1->scrollTo(m_model->index(*pos, r.indexOf(QStringLiteral("house_no"))));
    }
}

// The selected row comes first; without a selection the cell holding the cursor decides. -1 means
// there is neither, and callers must test for it before asking the model for a record.
int Tgen_pay_one::currentRow() const
{
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        return rows.first().row();
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void Tgen_pay_one::generate()
{
    if (!DebtorTable::mayWrite(m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    const QString house = ComboBox2->currentText();
    // The house text goes in as typed; trimmed copies are used further down for the message and
    // for finding the row in the grid.
    const DebtorTable::Result r = DebtorTable::generateHouse(m_conn.db(), house, ComboBox1->currentText());
    if (r.status == DebtorTable::Status::BadYear) {
        m_ctx.dialogs.info(ReceivablesMessages::badYear());
        return;
    }
    if (r.status == DebtorTable::Status::Failed) {
        m_ctx.dialogs.error(ReceivablesMessages::cannotProceed() + QLatin1Char('\n') + r.error);
        return;
    }
    // BadYear and Failed have returned by now, so the figures are shown for each remaining status,
    // ahead of the message that belongs to it.
    m_ctx.dialogs.info(DebtorTable::figuresMessage(r));
    switch (r.status) {
    // This status ends here and leaves the grid as it is. The others go on to reloadGrid(), which
    // selects the row of this house and year if the list has one.
    case DebtorTable::Status::ExistsTrimmed:
        m_ctx.dialogs.info(ReceivablesMessages::rowExistsTrimmed());
        return;
    case DebtorTable::Status::ExistsExact:
        m_ctx.dialogs.info(ReceivablesMessages::rowExistsExact());
        break;
    case DebtorTable::Status::NotResident:
        m_ctx.dialogs.info(ReceivablesMessages::notResident(house.trimmed()));
        break;
    default:
        m_ctx.dialogs.info(ReceivablesMessages::done());
        break;
    }
    reloadGrid(house.trimmed(), ComboBox1->currentText().trimmed());
}

void Tgen_pay_one::deleteRow()
{
    if (!DebtorTable::mayWrite(m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    const int row = currentRow();
    if (row < 0) {
        m_ctx.dialogs.info(ReceivablesMessages::nothingToDelete());
        return;
    }
    // The keys of the row picked, taken before the question: the grid may move meanwhile.
    const QSqlRecord rec = m_model->record(row);
    const QString house = rec.value(QStringLiteral("house_no")).toString();
    const QString period = rec.value(QStringLiteral("period")).toString();
    if (!m_ctx.dialogs.confirm(ReceivablesMessages::confirmDeleteRow()))
        return;
    QString error;
    // A failure is reported but does not end the method: the list is reread either way, so the
    // grid shows what the table really holds.
    if (!DebtorTable::deleteRow(m_conn.db(), house, period, &error))
        m_ctx.dialogs.info(ReceivablesMessages::cannotProceed());
    // An editor still open on this key is closed, so that its amounts cannot be saved to a row
    // that has been deleted.
    if (Panel1->isVisible() && house == m_editHouse && period == m_editPeriod)
        Panel1->hide();
    reloadGrid();
    // The cursor stays where the deleted row stood (on the row after it, or the new last row), so that a
    // clerk deleting far down the list is not sent back to the top.
    const int next = std::min(row, m_model->rowCount() - 1);
    // With five rows, deleting row 4 leaves a count of 4, and min(4, 3) selects row 3; deleting
    // row 1 selects row 1 again, now the following row. An emptied list gives -1 and nothing is
    // selected.
    if (next >= 0) {
        DBGrid1->selectRow(next);
        DBGrid1->scrollTo(m_model->index(next, m_model->record().indexOf(QStringLiteral("house_no"))));
    }
}

// Opening the editor asks for no write right; saveEditor() checks it when the amounts are about to
// be stored.
void Tgen_pay_one::openEditor()
{
    const int row = currentRow();
    if (row < 0) {
        m_ctx.dialogs.info(ReceivablesMessages::nothingToEdit());
        return;
    }
    editRow(row);
}

void Tgen_pay_one::editRow(int row)
{
    const QSqlRecord rec = m_model->record(row);
    const QString house = rec.value(QStringLiteral("house_no")).toString();
    const QString period = rec.value(QStringLiteral("period")).toString();
    // The amounts as stored now, by the row's key: the grid may have been read long ago, and saving its
    // old amounts would undo a payment posted since.
    const std::optional<DebtorTable::Row> stored = DebtorTable::row(m_conn.db(), house, period);
    // The row has gone since the grid was read: the editor is closed, in case it was open on
    // another row, and the list is brought up to date.
    if (!stored) {
        m_ctx.dialogs.info(ReceivablesMessages::nothingToEdit());
        Panel1->hide();
        reloadGrid();
        return;
    }
    // The key is kept apart from the grid, so saving still reaches this row after the selection
    // has moved or the list has been reread. It is set just before the fields are filled, which
    // keeps key and amounts together.
    m_editHouse = house;
    m_editPeriod = period;
    PanelTitle->setText(QStringLiteral("บ้านเลขที่ ") + m_editHouse + QStringLiteral("   พ.ศ. ") + m_editPeriod);
    for (int k = 0; k < 12; ++k)
        MonthEdit[size_t(k)]->setText(amountText(stored->price[size_t(k)]));
    // The panel must be showing before keepInView() measures the window, and before a field in it
    // can take the focus.
    Panel1->show();
    keepInView();
    MonthEdit[0]->setFocus();
}

void Tgen_pay_one::keepInView()
{
    // The editor makes the window wider: inside the office area, move it back so that nothing of it is
    // left beyond the area's right or bottom edge.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // As a window of its own, or in another kind of parent, the screen has no office area to be
    // kept inside.
    if (!sub || !sub->parentWidget())
        return;
    // Works out the pending layout change now. Otherwise it would wait for a later event, and the
    // size hint read next could still be the one without the panel.
    layout()->activate();
    // expandedTo() takes the larger width and the larger height, so a window the user has enlarged
    // is not shrunk.
    sub->resize(sub->size().expandedTo(sub->minimumSizeHint()));
    const QRect area = sub->parentWidget()->rect();
    QRect g = sub->geometry();
    // In an area 1000 wide the right edge is 999. A window 800 wide at left 300 ends at 1099 and
    // is moved back to left 200.
    if (g.right() > area.right())
        g.moveRight(area.right());
    if (g.bottom() > area.bottom())
        g.moveBottom(area.bottom());
    // The left and top edges are settled last and so win when the window is larger than the area:
    // 1200 wide in 1000 gives left -200 above, which becomes 0 here.
    g.moveLeft(std::max(g.left(), area.left()));
    g.moveTop(std::max(g.top(), area.top()));
    sub->move(g.topLeft());
}

// Reads the twelve fields first and writes them in one call, so one unreadable amount means that
// none of them is stored.
void Tgen_pay_one::saveEditor()
{
    if (!DebtorTable::mayWrite(m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    std::array<double, 12> amounts{};
    for (int k = 0; k < 12; ++k) {
        const std::optional<double> v = ParseNumber(MonthEdit[size_t(k)]->text());
        // Stops at the first field that is not a number and puts the cursor there; the editor
        // stays open with the other amounts as typed.
        if (!v) {
            m_ctx.dialogs.info(ReceivablesMessages::cannotSave());
            MonthEdit[size_t(k)]->setFocus();
            return;
        }
        amounts[size_t(k)] = *v;
    }
    QString error;
    // Written to the remembered key, not to the row now selected. If it fails, the panel stays
    // open and the typing is kept for another try.
    if (!DebtorTable::updateMonths(m_conn.db(), m_editHouse, m_editPeriod, amounts, &error)) {
        m_ctx.dialogs.info(ReceivablesMessages::cannotSave());
        return;
    }
    reloadGrid(m_editHouse, m_editPeriod);
    Panel1->hide();
}

void Tgen_pay_one::closeEvent(QCloseEvent* event)
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false when
    // the window around it is not showing, and an open editor would then be missed.
    if (!Panel1->isHidden()) {
        if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, this)) {
            event->ignore();
            return;
        }
        Panel1->hide();
    }
    QWidget::closeEvent(event);
}

void Tgen_pay_one::closeScreen()
{
    // Closing just the inner widget would leave an empty MDI frame, so the parent is closed; it
    // passes the close on, and closeEvent() still asks about the open editor.
    if (parentWidget() && !isWindow())
        parentWidget()->close();
    else
        close();
}
