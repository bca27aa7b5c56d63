/*
 * Searches the vehicle register and shows the result in a grid and a printed list. The constructor
 * opens the screen's own connection, builds the widgets and wires their signals. process() turns
 * the radio buttons and the search text into one query, keeps its rows in m_rows and fills the
 * grid model from them. report() prints from m_rows, so it shows the last successful processing
 * even if the choices on the screen have changed since. Both check the reports right at each
 * click.
 */
#include "reports/Trep_vehicle.h"

#include "common/PanelRoom.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/WaitCursor.h"
#include "data/ListGrid.h"
#include "printing/PrintoutSupport.h"
#include "reports/Lookups.h"
#include "reports/ReportWidgets.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Trep_vehicle::Trep_vehicle(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Trep_vehicle"));
    ScreenHelp::set(this, QStringLiteral("help_korvane/vl_rep_vehicle.mp4"));
    setWindowTitle(QStringLiteral(" ค้นหาพาหนะ"));
    // Closing the screen deletes it, and m_conn and m_rows go with it, so the next opening starts
    // empty.
    setAttribute(Qt::WA_DeleteOnClose);
    // The screen is built whether or not the open succeeds; process() asks isOpen() before it
    // reads.
    m_conn.open(ctx.session.DatabaseFile);

    auto* search = new QGroupBox(QStringLiteral("  ค้นหาพาหนะจาก  "), this);
    RadioAll = new QRadioButton(QStringLiteral("ทั้งหมด"), search);
    RadioAll->setObjectName(QStringLiteral("RadioAll"));
    RadioPlate = new QRadioButton(QStringLiteral("เฉพาะพาหนะ"), search);
    RadioPlate->setObjectName(QStringLiteral("RadioPlate"));
    RadioHouse = new QRadioButton(QStringLiteral("บ้านเลขที่"), search);
    RadioHouse->setObjectName(QStringLiteral("RadioHouse"));
    // Checked before the toggled signals are connected below, so searchChanged() does not run
    // here. That is why the label and the search box are hidden by hand further down, to match
    // "all".
    RadioAll->setChecked(true);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(RadioAll);
    searchLayout->addWidget(RadioPlate);
    searchLayout->addWidget(RadioHouse);

    Label1 = new QLabel(QStringLiteral("เลขพาหนะที่ต้องการค้นหา"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(20);
    Edit1->setFixedWidth(160);
    Label1->setBuddy(Edit1);
    Label1->hide();
    Edit1->hide();
    keepRoom(Label1, Edit1);
    Edit1->installEventFilter(this);

    const ReportWidgets::SortChoice sortBy =
        ReportWidgets::sortChoice(this, QStringLiteral("SortPlate"), QStringLiteral("เลขพาหนะ"),
                                  QStringLiteral("SortHouse"), QStringLiteral("บ้านเลขที่"));
    QGroupBox* sort = sortBy.box;
    SortPlate = sortBy.first;
    SortHouse = sortBy.second;

    const ReportWidgets::LookupButtons buttons = ReportWidgets::lookupButtons(this);
    BitBtn1 = buttons.process;
    BitBtn2 = buttons.report;
    BitBtn3 = buttons.close;
    HelpPicture = buttons.help;

    DBGrid1 = ReportWidgets::listGrid(this);
    // Six columns in the order in which process() appends its items: five text fields, then the
    // end date. Headings and field list must change together.
    m_model = new QStandardItemModel(0, 6, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("เลขพาหนะ"), QStringLiteral("บ้านเลขที่"), QStringLiteral("ยี่ห้อ"),
                                        QStringLiteral("รุ่น"), QStringLiteral("สี"), QStringLiteral("วันที่สิ้นสุดค่าส่วนกลาง")});
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    Filter = new GridFilter(DBGrid1, this);

    auto* top = new QHBoxLayout;
    top->addWidget(search);
    top->addWidget(Label1);
    top->addWidget(Edit1);
    top->addStretch();
    top->addWidget(HelpPicture);
    auto* second = new QHBoxLayout;
    second->addWidget(sort);
    second->addWidget(BitBtn1);
    second->addWidget(BitBtn2);
    second->addStretch();
    second->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(Filter);
    layout->addWidget(DBGrid1, 1);

    // Changing the choice toggles two buttons, the old one off and the new one on. Only the "on"
    // signal is passed along, so searchChanged() runs once per change.
    for (QRadioButton* r : {RadioAll, RadioPlate, RadioHouse})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                searchChanged();
        });
    // Choosing the order by its buttons again gives up the order of a header click.
    connect(SortHouse, &QRadioButton::toggled, this,
            [this] { DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); });
    connect(BitBtn1, &QPushButton::clicked, this, &Trep_vehicle::process);
    connect(BitBtn2, &QPushButton::clicked, this, &Trep_vehicle::report);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ReportWidgets::closeScreen(this); });
    connect(HelpPicture, &QPushButton::clicked, this,
            [this] { ReportWidgets::openHelp(m_ctx, QStringLiteral("vl_rep_vehicle.mp4")); });
}

Trep_vehicle::~Trep_vehicle() = default;

// Enter in the search box moves the focus to the process button without starting the search.
// Returning true ends the handling of that key press; other events take the normal way.
bool Trep_vehicle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fits the search box to the chosen kind of search. The text is cleared because a plate is no use
// as a house number, and the box is made visible before it gets the focus. With "all" the old text
// stays in the hidden box, and process() still passes it on together with VehicleSearch::All.
void Trep_vehicle::searchChanged()
{
    const bool all = RadioAll->isChecked();
    Label1->setText(RadioHouse->isChecked() ? QStringLiteral("บ้านเลขที่ที่ต้องการค้นหา")
                                            : QStringLiteral("เลขพาหนะที่ต้องการค้นหา"));
    Label1->setVisible(!all);
    Edit1->setVisible(!all);
    if (!all) {
        Edit1->clear();
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void Trep_vehicle::process()
{
    if (!Rights::check(Rights::Action::Reports, m_ctx.session.UserLevel, m_ctx.dialogs) || !m_conn.isOpen())
        return;
    const Lookups::VehicleSearch search = RadioPlate->isChecked()   ? Lookups::VehicleSearch::Plate
                                          : RadioHouse->isChecked() ? Lookups::VehicleSearch::House
                                                                    : Lookups::VehicleSearch::All;
    WaitCursor wait;
    QSqlQuery q(m_conn.db());
    // Must be set before the query runs. The rows are read once from first to last, so the driver
    // need not keep them for going back.
    q.setForwardOnly(true);
    QString error;
    const bool ok = Lookups::runVehicles(
        q, search, Edit1->text(), SortHouse->isChecked() ? Lookups::VehicleOrder::House : Lookups::VehicleOrder::Plate,
        &error);
    // Replaced only on success: after a failed read, m_rows and the grid both keep the previous
    // result and still agree with each other.
    if (ok)
        m_rows = PrintoutSupport::rowsOf(q);
    // Ended before the error box can open, so that the wait does not last until the user answers
    // it.
    wait.end();
    if (!ok) {
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง"));
        return;
    }
    // Removes the rows but keeps the column headings, which clear() would drop as well.
    m_model->setRowCount(0);
    for (const QVariantHash& r : m_rows) {
        QList<QStandardItem*> items;
        for (const char* f : {"car_no", "house_no", "brand", "model", "color"})
            items << new QStandardItem(r.value(QString::fromLatin1(f)).toString());
        auto* end = new QStandardItem(Lookups::coverEndText(r.value(QStringLiteral("date_end"))));
        // A null date_end becomes an invalid QDate here, while the visible text comes from
        // coverEndText().
        end->setData(r.value(QStringLiteral("date_end")).toDate(), Qt::UserRole); // sorts by the date
        items << end;
        m_model->appendRow(items);
    }
    Filter->setListed(true);
}

// Lays out m_rows in the order the query gave them; a header click or the filter box changes the
// grid but not this list. Before the first processing the list is empty. A null report means the
// layout failed, and its text goes to the dialog.
void Trep_vehicle::report()
{
    if (!Rights::check(Rights::Action::Reports, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    QString error;
    std::shared_ptr<Report> r = Lookups::layOutVehicles(m_rows, m_ctx.clock.today(), &error);
    if (!r) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(std::move(r));
}
