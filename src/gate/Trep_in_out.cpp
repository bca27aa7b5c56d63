/*
 * Runs the gate report window: process() reads the counts and the list for the choices on screen,
 * and preview and both exports then run queries of their own from the same stored choices in
 * m_processed. m_hasList opens the outputs and the counts, m_listCurrent opens the quiet re-read
 * in liveRefresh(), and a changed choice clears both until the next run. applyState() is the last
 * step of each such change and brings the title, dates and counts into line with the flags. The
 * queries made here share m_conn, so the grid's model has to let go of its query before that
 * connection is destroyed.
 */
#include "gate/Trep_in_out.h"

#include "common/EntryFields.h"
#include "common/PanelRoom.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/StatusReport.h"
#include "common/ThaiDate.h"
#include "common/WaitCursor.h"
#include "common/XlsxExport.h"
#include "data/ListGrid.h"
#include "data/LiveUpdates.h"
#include "data/Sql.h"
#include "gate/GateTime.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Button ids are the caption positions, and choice() casts the checked id straight to an enum, so
// the captions have to stand in the order of the enum's values. The list must not be empty,
// because button 0 is checked without a test; that check also means checkedId() has a real id from
// the start.
QButtonGroup* choiceBox(QWidget* parent, QLayout* into, const QString& title, const QStringList& captions,
                        const QString& prefix)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions.at(i), box);
        r->setObjectName(prefix + QString::number(i));
        // Without an id of its own the group would hand out negative numbers, which fit no state
        // or kind.
        group->addButton(r, i);
        layout->addWidget(r);
    }
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

} // namespace

// Signals are connected after the widgets are built and the first dates are set, so
// choicesChanged() does not run on a half-built window. The live updates come last, since their
// slot works on the model, the grid and the labels.
Trep_in_out::Trep_in_out(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_conn(ctx.session.DatabaseFile), m_workingFolder(QDir::currentPath())
{
    setObjectName(QStringLiteral("Trep_in_out"));
    ScreenHelp::set(this, QStringLiteral("help_korvane/vl_ref_gard.mp4"));
    setWindowTitle(QStringLiteral("  รายงานการผ่านเข้า - ออก"));
    // A failed open is told but does not stop the window from being built; process() reports its
    // own read failure later.
    if (!m_conn.isOpen())
        m_ctx.dialogs.error(m_conn.lastError());

    auto* choices = new QHBoxLayout;
    m_state = choiceBox(this, choices, QStringLiteral("สถานะ ( การเข้า - ออก)  "),
                        {QStringLiteral("1 ยังอยู่"), QStringLiteral("2 ออกไปแล้ว"), QStringLiteral("เข้าทั้งหมด")},
                        QStringLiteral("state"));
    m_kind = choiceBox(this, choices, QStringLiteral("  ประเภท    "),
                       {QStringLiteral("0  คนนอก"), QStringLiteral("1  ลูกบ้าน"), QStringLiteral("ทั้งหมด")},
                       QStringLiteral("kind"));
    auto* dates = new QGridLayout;
    // Thai date texts, as on every office screen: dd/mm/yyyy with the Buddhist-era year.
    m_from = new QLineEdit(FormatThaiDate(m_ctx.clock.today()), this);
    m_from->setObjectName(QStringLiteral("DateFrom"));
    m_to = new QLineEdit(FormatThaiDate(m_ctx.clock.today()), this);
    m_to->setObjectName(QStringLiteral("DateTo"));
    for (QLineEdit* d : {m_from, m_to}) {
        d->setMaxLength(10);
        EntryFields::DateField::attach(d, m_ctx.clock);
        // Wide enough for a whole date in the screen's font, however small the window opens.
        QStyleOptionFrame frame;
        frame.initFrom(d);
        frame.lineWidth = d->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, d);
        const QMargins m = d->textMargins();
        // The text width is measured for ten characters in the current font, then the style adds
        // its frame. If the sample measures 70 pixels and there are no text margins, the content
        // width is 70 + 6 + 24 = 100.
        const int text = d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + m.left() + m.right() + 6 +
                         24; // the calendar button
        const int width =
            d->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(text, d->sizeHint().height()), d).width();
        d->setMinimumWidth(width);
        // The larger of the two keeps the maximum from falling below the minimum: a width of 104
        // may grow to 120, while a big font that needs 150 fixes the field at 150.
        d->setMaximumWidth(std::max(120, width));
    }
    dates->addWidget(new QLabel(QStringLiteral("ตั้งแต่วันที่"), this), 0, 0);
    dates->addWidget(m_from, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("ถึงวันที่"), this), 1, 0);
    dates->addWidget(m_to, 1, 1);
    choices->addLayout(dates);

    m_process = new QPushButton(QStringLiteral("&ประมวลผล"), this);
    m_process->setObjectName(QStringLiteral("btnProcess"));
    m_report = new QPushButton(QStringLiteral("รายงาน"), this);
    m_report->setObjectName(QStringLiteral("btnReport"));
    m_export = new QPushButton(QStringLiteral("Export"), this);
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_excel = new QPushButton(QStringLiteral("Export to Excel"), this);
    m_excel->setObjectName(QStringLiteral("btnExcel"));
    m_close = new QPushButton(QStringLiteral("เ&ลิก"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_process, m_report, m_export, m_excel, m_close})
        buttons->addWidget(b);
    buttons->addStretch();
    choices->addLayout(buttons);
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("HelpPicture"));
    m_help->setFixedSize(120, 90);
    m_help->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, so eventFilter() watches it for the mouse release.
    m_help->installEventFilter(this);
    const QPixmap help(dataFile(m_ctx.session.AppPath, QStringLiteral("pict_help.jpg")));
    if (!help.isNull())
        m_help->setPixmap(help.scaled(m_help->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_help->setText(QStringLiteral("?"));
    choices->addWidget(m_help, 0, Qt::AlignTop);
    choices->addStretch(); // a wider window keeps the dates beside their captions

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Title"));
    QFont tf = m_title->font();
    tf.setPointSize(tf.pointSize() + 4);
    tf.setBold(true);
    m_title->setFont(tf);

    m_model = new GateReport::ListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_filter = new GridFilter(m_grid, this);

    auto* counts = new QHBoxLayout;
    // The labels are passed as pointers to the members because they are created here; applyState()
    // later sets their text and shows or hides caption and figure together.
    const auto count = [this, counts](QLabel** caption, QLabel** value, const QString& text, const QString& name) {
        *caption = new QLabel(text, this);
        *value = new QLabel(QStringLiteral("0"), this);
        (*value)->setObjectName(name);
        (*value)->setMinimumWidth(80);
        (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counts->addWidget(*caption);
        counts->addWidget(*value);
        counts->addSpacing(20);
    };
    count(&m_insideCaption, &m_inside, QStringLiteral("จำนวนที่ยังอยู่"), QStringLiteral("CountInside"));
    count(&m_leftCaption, &m_left, QStringLiteral("จำนวนที่ออกไปแล้ว"), QStringLiteral("CountLeft"));
    count(&m_entriesCaption, &m_entries, QStringLiteral("จำนวนที่เข้าทั้งหมด"), QStringLiteral("CountAll"));
    counts->addStretch();

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(choices);
    outer->addWidget(m_title);
    outer->addWidget(m_filter);
    outer->addWidget(m_grid, 1);
    outer->addLayout(counts);

    connect(m_process, &QPushButton::clicked, this, &Trep_in_out::process);
    connect(m_report, &QPushButton::clicked, this, &Trep_in_out::preview);
    connect(m_export, &QPushButton::clicked, this, &Trep_in_out::exportCsv);
    connect(m_excel, &QPushButton::clicked, this, &Trep_in_out::exportExcel);
    // Inside an MDI area the parent is the sub-window frame, and that is what has to close;
    // elsewhere the widget is closed itself. The class is tested by name, so its header is not
    // needed.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (QWidget* w = parentWidget(); w && w->inherits("QMdiSubWindow"))
            w->close();
        else
            close();
    });
    connect(m_state, &QButtonGroup::idClicked, this, &Trep_in_out::choicesChanged);
    connect(m_kind, &QButtonGroup::idClicked, this, &Trep_in_out::choicesChanged);
    connect(m_from, &QLineEdit::textChanged, this, &Trep_in_out::choicesChanged);
    connect(m_to, &QLineEdit::textChanged, this, &Trep_in_out::choicesChanged);

    // The outputs stay off until process() has found something to show.
    m_report->hide();
    keepRoom(m_report, m_insideCaption, m_inside, m_leftCaption, m_left, m_entriesCaption, m_entries);
    m_export->setEnabled(false);
    m_excel->setEnabled(false);
    applyState();

    m_live = new LiveUpdates(m_ctx.session.DatabaseFile, {Live::passChannel()}, this);
    connect(m_live, &LiveUpdates::changed, this, &Trep_in_out::liveRefresh);
}

// m_conn is a member and is destroyed before the QWidget base deletes its children, the model
// among them. Without the clear, the model would still hold a query on a connection already gone.
Trep_in_out::~Trep_in_out()
{
    // The list's query goes before the connection it runs on.
    m_model->clear();
}

// Reads the controls as they stand, without checking them. applyState() calls it while a date is
// half typed and uses just the state; process() checks both dates before it relies on them.
GateReport::Choice Trep_in_out::choice() const
{
    GateReport::Choice c;
    c.state = static_cast<GateReport::State>(m_state->checkedId());
    c.kind = static_cast<GateReport::Kind>(m_kind->checkedId());
    c.from = ParseThaiDate(m_from->text());
    c.to = ParseThaiDate(m_to->text());
    return c;
}

void Trep_in_out::choicesChanged()
{
    // The list shown belongs to the choices it was made with: preview and export wait for the next run.
    m_hasList = false;
    // Stops liveRefresh() from reading the old choices again. The rows themselves stay in the
    // grid.
    m_listCurrent = false;
    m_report->hide();
    m_export->setEnabled(false);
    m_excel->setEnabled(false);
    applyState();
}

// Two states are at work: the title and the date fields follow the buttons on screen, while the
// visible counts follow the list when there is one. It changes no flags, so callers set m_hasList,
// m_processed and m_counts first.
void Trep_in_out::applyState()
{
    const GateReport::State state = m_hasList ? m_processed.state : choice().state;
    const GateReport::State shown = choice().state;
    m_title->setText(GateReport::title(shown));
    // Who is still inside is asked for this moment and not for a period, so the dates are closed
    // for that choice.
    m_from->setEnabled(shown != GateReport::State::Inside);
    m_to->setEnabled(shown != GateReport::State::Inside);
    const bool counted = m_hasList;
    m_inside->setText(GateReport::countText(counted ? m_counts.inside : 0));
    m_left->setText(GateReport::countText(counted ? m_counts.left : 0));
    m_entries->setText(GateReport::countText(counted ? m_counts.entries : 0));
    // Inside shows its own count, Left shows its own, and All shows these two and the total.
    const bool in = state == GateReport::State::Inside || state == GateReport::State::All;
    const bool out = state == GateReport::State::Left || state == GateReport::State::All;
    const bool all = state == GateReport::State::All;
    m_insideCaption->setVisible(in);
    m_inside->setVisible(in);
    m_leftCaption->setVisible(out);
    m_left->setVisible(out);
    m_entriesCaption->setVisible(all);
    m_entries->setVisible(all);
}

// Checks rights and dates before it touches anything, so a refused run leaves the former list and
// its flags as they were. After that the run either replaces the list or clears it.
void Trep_in_out::process()
{
    if (!Rights::check(Rights::Action::GateReport, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    for (QLineEdit* d : {m_from, m_to}) {
        if (!IsValidThaiDate(d->text()) || !ParseThaiDate(d->text()).isValid()) {
            ParseThaiDate(d->text(), m_ctx.dialogs); // says what is wrong with it
            d->setFocus();
            return;
        }
    }
    WaitCursor wait;
    const GateReport::Choice c = choice();
    // Counted into a local first: m_counts changes together with m_processed, and just when both
    // reads have succeeded. If the counts fail, the list is not queried at all.
    GateReport::Counts counts;
    const bool ok = GateReport::counts(m_conn.db(), c, &counts) &&
                    m_model->setQuery(m_conn.db(), GateReport::listSelectSql(c), GateReport::listOrderSql(c),
                                      GateReport::listBinds(c));
    // An empty result that was read well is still current, though it gives no m_hasList. With
    // nobody inside, liveRefresh() can therefore bring in the first entry without a new press of
    // the button.
    m_listCurrent = ok;
    if (ok) {
        setColumnWidths();
        m_processed = c;
        m_counts = counts;
    } else {
        m_model->clear();
    }
    m_filter->setListed(ok);
    // One counted entry or one listed row is enough to open the outputs: 0 inside and 3 left gives
    // 3 > 0.
    const bool rows = ok && (counts.inside + counts.left > 0 || m_model->rowCount() > 0);
    m_hasList = rows;
    m_report->setVisible(rows);
    m_export->setEnabled(rows);
    m_excel->setEnabled(rows);
    applyState();
    // The wait cursor ends before the error box opens, since the box waits for the user.
    wait.end();
    if (!ok)
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ กรุณาลองใหม่อีกครั้ง ..."));
}

// Columns are addressed by position, so a change in the order of the list's columns has to be
// followed here. Both process() and liveRefresh() call this after a good load.
void Trep_in_out::setColumnWidths()
{
    m_grid->setColumnWidth(5, 160);
    m_grid->setColumnWidth(6, 160);
    m_grid->setColumnWidth(7, 180);
}

void Trep_in_out::liveRefresh()
{
    // Only a list made with the choices on screen is read again; a failed read keeps what is shown, marks
    // the window out of date and is tried again (the guard did not ask for it: no box).
    if (!m_listCurrent || !Rights::allows(Rights::Action::GateReport, m_ctx.session.UserLevel))
        return;
    // The counts are read with m_processed, the choices the model's list was made with, and kept
    // local until the reload has also succeeded. That way a failure halfway leaves the old counts
    // beside the old rows.
    GateReport::Counts counts;
    if (!GateReport::counts(m_conn.db(), m_processed, &counts)) {
        m_live->refreshFailed(Live::passChannel());
        return;
    }
    // The place is remembered by the row's key, because row numbers shift on a reload: with two
    // new entries above it, row 4 becomes row 6. The column is kept from the old index.
    const QModelIndex at = m_grid->currentIndex();
    const QVariantList key = m_model->rowKey(at.row());
    const int scrolled = m_grid->verticalScrollBar()->value();
    if (!m_model->reload()) {
        m_live->refreshFailed(Live::passChannel());
        return;
    }
    m_live->refreshed();
    setColumnWidths();
    // An empty key, or a row no longer in the list, leaves the current row unset. An invalid index
    // has column -1, which the maximum turns into 0.
    if (const int row = key.isEmpty() ? -1 : m_model->rowOfKey(key); row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, std::max(0, at.column())));
    // Set after the current row, because making a row current can scroll the grid to it and would
    // undo the position.
    m_grid->verticalScrollBar()->setValue(scrolled);
    m_counts = counts;
    const bool rows = counts.inside + counts.left > 0 || m_model->rowCount() > 0;
    // The last row may have gone, as when the last visitor inside leaves. The outputs then close,
    // but m_listCurrent stays set and later passes are still followed.
    m_hasList = rows;
    m_report->setVisible(rows);
    m_export->setEnabled(rows);
    m_excel->setEnabled(rows);
    applyState();
}

// Prints from a fresh query on m_processed and not from the grid. The counts handed over are the
// ones on screen.
void Trep_in_out::preview()
{
    if (!m_hasList || !Rights::check(Rights::Action::GateReport, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    QSqlQuery q(m_conn.db());
    // Has to be set before the query is prepared or run. The rows are read once, front to back, so
    // the driver need not keep them all.
    q.setForwardOnly(true);
    GateReport::prepareList(q, m_processed);
    QString error;
    const auto report = GateReport::layOut(q, m_processed.state, m_counts, m_ctx.clock.now(), &error);
    // An empty result means the layout failed, and the reason is in error; nothing is previewed
    // then.
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(report);
}

void Trep_in_out::exportCsv()
{
    if (!m_hasList || !Rights::check(Rights::Action::GateReport, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    WaitCursor wait;
    WaitCursorDialogs dialogs(m_ctx.dialogs, wait);
    QSqlQuery q(m_conn.db());
    q.setForwardOnly(true);
    GateReport::prepareList(q, m_processed);
    // The name is built from the state and takes no account of the kind or the dates.
    const QString name = GateReport::fileName(m_processed.state);
    const QString path = dataFile(m_ctx.session.AppPath, name);
    const bool ok = GateReport::writeCsv(q, m_processed.state, path);
    if (ok) {
        dialogs.info(GateReport::exportedMessage(m_processed.state));
        // Reported just for a file that was written.
        StatusReport::exported(m_ctx.session, path);
    } else
        dialogs.error(QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้ ...").arg(name));
}

// Goes the same way as the CSV export but with its own prepared statement, which it runs here
// before handing the query to the writer.
void Trep_in_out::exportExcel()
{
    if (!m_hasList || !Rights::check(Rights::Action::GateReport, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    WaitCursor wait;
    WaitCursorDialogs dialogs(m_ctx.dialogs, wait);
    QSqlQuery q(m_conn.db());
    q.setForwardOnly(true);
    // A statement that fails leaves the query inactive: the writer then says the file was not saved.
    if (GateReport::prepareExport(q, m_processed))
        Sql::exec(q, nullptr, "gate report: excel export");
    // The times as the CSV has them: Buddhist-era texts, the time left out at midnight.
    const auto time = [](const QVariant& v) { return GateTime::exportText(v); };
    // The formats are found by column name, so these two names have to match the columns of the
    // export statement.
    const XlsxTextFormats texts{{QStringLiteral("time_in"), time}, {QStringLiteral("time_out"), time}};
    const QString path = dataFile(m_ctx.session.AppPath, GateReport::excelFileName(m_processed.state));
    if (ExportQueryXlsx(q, path, dialogs, {}, nullptr, {}, texts, GateReport::columnHeadings()))
        StatusReport::exported(m_ctx.session, path);
}

bool Trep_in_out::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of whichever mouse button and returns true to end the event there. Other
    // events go on to the base class. The film is looked for under m_workingFolder, which starts
    // as the current directory and can be changed by setWorkingFolder().
    if (watched == m_help && event->type() == QEvent::MouseButtonRelease) {
        ScreenHelp::openWithDesktop(m_ctx,
                                    QDir(m_workingFolder).filePath(QStringLiteral("help_korvane/vl_ref_gard.mp4")));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
