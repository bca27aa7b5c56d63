/*
 * Lists payments in a grid, for one house or for all, ordered by document or by house, and
 * previews the same choice as a report. filterFromControls() turns the radio buttons and the house
 * field into a PaymentHistory::Filter, from which runQuery() gets its SQL and bound values.
 * runQuery() keeps that filter in m_lastFilter, and previewReport() reads it back, so the report
 * follows the last processed list and not later changes to the controls. Both check the reports
 * right before they read data. A click on the picture opens the help film.
 */
#include "receivables/Trep_public.h"

#include "common/PanelRoom.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/WaitCursor.h"
#include "data/ListGrid.h"
#include "data/PagedQueryModel.h"
#include "data/Sql.h"
#include "printing/ReportPicture.h"
#include "receivables/ReceivablesMessages.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

Trep_public::Trep_public(AppContext& ctx, const QString& helpFolder, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_helpFolder(helpFolder)
{
    setObjectName(QStringLiteral("Trep_public"));
    ScreenHelp::set(this, QStringLiteral("help_korvane/vl_rep_pay.mp4"));
    setWindowTitle(QStringLiteral(" รายงานการชำระค่าบริการส่วนกลาง"));
    m_conn.open(ctx.session.DatabaseFile);

    RadioGroup1 = new QGroupBox(QStringLiteral("  จัดเรียงโดย    "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* g1 = new QHBoxLayout(RadioGroup1);
    ByDocument = new QRadioButton(QStringLiteral("ใบสำคัญ"), RadioGroup1);
    ByDocument->setObjectName(QStringLiteral("ByDocument"));
    ByHouse = new QRadioButton(QStringLiteral("บ้านเลขที่"), RadioGroup1);
    ByHouse->setObjectName(QStringLiteral("ByHouse"));
    g1->addWidget(ByDocument);
    g1->addWidget(ByHouse);
    // The two pairs of radio buttons have different parents, so each pair is exclusive by itself
    // and the order can be chosen independently of the search.
    ByDocument->setChecked(true);

    RadioGroup2 = new QGroupBox(QStringLiteral("  ค้นหาจาก  "), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    auto* g2 = new QHBoxLayout(RadioGroup2);
    AllHouses = new QRadioButton(QStringLiteral("ทั้งหมด"), RadioGroup2);
    AllHouses->setObjectName(QStringLiteral("AllHouses"));
    OneHouse = new QRadioButton(QStringLiteral("เฉพาะบ้าน"), RadioGroup2);
    OneHouse->setObjectName(QStringLiteral("OneHouse"));
    g2->addWidget(AllHouses);
    g2->addWidget(OneHouse);
    // Checked before the toggled handler is connected further down, so building the screen does
    // not run that handler; the house field simply starts out visible.
    OneHouse->setChecked(true);

    Label1 = new QLabel(QStringLiteral("เลขบ้านที่ต้องการค้นหา"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(10);
    Edit1->setMaximumWidth(140);
    Label1->setBuddy(Edit1);
    keepRoom(Label1, Edit1);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(true);
        b->setMinimumWidth(b->sizeHint().width() + 16);
        return b;
    };
    Button3 = makeButton(QStringLiteral("Button3"), QStringLiteral("ประมวลผล"));
    SpeedButton2 = makeButton(QStringLiteral("SpeedButton2"), QStringLiteral("รายงาน"));
    SpeedButton1 = makeButton(QStringLiteral("SpeedButton1"), QStringLiteral("เลิก"));

    // The help picture is optional: without the file the screen opens with a "?" in its place.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(64, 64);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    // An unreadable or absent picture comes back as a null image, which the next test looks for.
    const QImage help = ReportPicture::load(dataFile(ctx.session.AppPath, QStringLiteral("pict_help.jpg")));
    if (!help.isNull())
        Image1->setPixmap(
            QPixmap::fromImage(help).scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image1->setText(QStringLiteral("?"));
    // QLabel has no clicked signal, so eventFilter() watches the label for the mouse release
    // instead.
    Image1->installEventFilter(this);

    m_model = new PagedQueryModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(760, 320);
    Filter = new GridFilter(DBGrid1, this);

    auto* house = new QHBoxLayout;
    house->addWidget(Label1);
    house->addWidget(Edit1);
    house->addStretch();
    auto* controls = new QHBoxLayout;
    controls->addWidget(RadioGroup1);
    controls->addWidget(RadioGroup2);
    auto* side = new QVBoxLayout;
    side->addLayout(controls);
    side->addLayout(house);
    auto* top = new QHBoxLayout;
    top->addLayout(side);
    top->addWidget(Button3, 0, Qt::AlignBottom);
    top->addWidget(SpeedButton2, 0, Qt::AlignBottom);
    top->addWidget(SpeedButton1, 0, Qt::AlignBottom);
    top->addStretch();
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Filter);
    layout->addWidget(DBGrid1, 1);

    // Listening to OneHouse is enough, because choosing AllHouses unchecks it. Coming back to one
    // house clears the field, so a number typed earlier does not slip into the next search.
    connect(OneHouse, &QRadioButton::toggled, this, [this](bool on) {
        Label1->setVisible(on);
        Edit1->setVisible(on);
        if (on) {
            Edit1->clear();
            Edit1->setFocus();
        }
    });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Button3->setFocus(); });
    connect(Button3, &QPushButton::clicked, this, &Trep_public::runQuery);
    connect(SpeedButton2, &QPushButton::clicked, this, &Trep_public::previewReport);
    connect(SpeedButton1, &QPushButton::clicked, this, &Trep_public::closeScreen);
    // Focus given to the screen as a whole goes on to the house field.
    setFocusProxy(Edit1);
}

Trep_public::~Trep_public()
{
    // The model's query runs on this screen's connection: let it go before the connection closes.
    DBGrid1->setModel(nullptr);
    // Left to the base class destructor, the model would outlive m_conn, since members are
    // destroyed before child widgets and objects.
    delete m_model;
    m_model = nullptr;
}

void Trep_public::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the window is shown again. Placing it just the first time
    // leaves it where the user has moved it since.
    if (m_placed)
        return;
    m_placed = true;
    // 2 pixels from the left and 15 from the top of the office area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->move(2, 15);
    Edit1->setFocus();
}

bool Trep_public::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the handling of the release here; other events of the label take their
    // normal course through the base class.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        openHelp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The house text is copied as typed even when all houses are wanted; oneHouse tells whether it is
// meant to count.
PaymentHistory::Filter Trep_public::filterFromControls() const
{
    PaymentHistory::Filter f;
    f.order = ByHouse->isChecked() ? PaymentHistory::Order::House : PaymentHistory::Order::Document;
    f.oneHouse = OneHouse->isChecked();
    f.house = Edit1->text();
    return f;
}

void Trep_public::runQuery()
{
    if (!Rights::check(Rights::Action::Reports, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    // If the database could not be opened when the screen was built, each press tries again, so
    // the screen need not be reopened once the file can be reached.
    if (!m_conn.isOpen() && !m_conn.open(m_ctx.session.DatabaseFile)) {
        m_ctx.dialogs.error(m_conn.lastError());
        return;
    }
    WaitCursor wait;
    const PaymentHistory::Filter f = filterFromControls();
    const bool ok = m_model->setQuery(m_conn.db(), PaymentHistory::gridSelectSql(f), PaymentHistory::gridOrderSql(f),
                                      PaymentHistory::binds(f));
    // Ended by hand and not at the end of the method, so that the error message below does not
    // appear under a wait cursor.
    wait.end();
    Filter->setListed(ok);
    // Kept for previewReport(). Switching the order to house afterwards changes the report only
    // once the list has been processed again.
    m_lastFilter = f;
    const QSqlRecord r = m_model->record();
    const QList<std::pair<const char*, QString>> captions{
        {"inv_no", QStringLiteral("เลขที่ใบสำคัญ")}, {"inv_date", QStringLiteral("วันที่ชำระ")},
        {"house_no", QStringLiteral("บ้านเลขที่")},  {"pro_qty", QStringLiteral("จำนวนหน่วย")},
        {"pro_unit", QStringLiteral("หน่วยนับ")},   {"date_beg", QStringLiteral("วันที่เริ่มต้น")},
        {"date_end", QStringLiteral("วันที่สิ้นสุด")}};
    // Headings are matched to columns by field name, so the select may change its column order
    // without putting a caption on the wrong column.
    for (const auto& [field, caption] : captions)
        m_model->setHeaderData(r.indexOf(QLatin1String(field)), Qt::Horizontal, caption);
    // These two fields stay in the model and are just kept off the screen.
    DBGrid1->setColumnHidden(r.indexOf(QStringLiteral("pro_no")), true);
    DBGrid1->setColumnHidden(r.indexOf(QStringLiteral("line_auto")), true);
    if (!ok)
        m_ctx.dialogs.error(ReceivablesMessages::cannotRead());
}

void Trep_public::previewReport()
{
    if (!Rights::check(Rights::Action::Reports, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    WaitCursor wait;
    QString error;
    const std::shared_ptr<Report> report =
        PaymentHistory::report(m_conn.db(), m_lastFilter.value_or(filterFromControls()), m_ctx.clock.today(), &error);
    wait.end();
    // A null report means that it could not be built; the reason is in the error text, and no
    // preview opens.
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(report);
}

void Trep_public::openHelp()
{
    // Without a folder given to the constructor, the film is looked for below the program's
    // current directory.
    const QString folder = m_helpFolder.isEmpty() ? QDir::currentPath() : m_helpFolder;
    const QString path = QDir(folder).filePath(QStringLiteral("help_korvane/vl_rep_pay.mp4"));
    // The message names the full path in the platform's own notation, with backslashes on Windows,
    // so the user can see where the file was expected.
    if (!m_ctx.desktop.openFile(path))
        m_ctx.dialogs.info(QStringLiteral("ไม่พบแฟ้ม %1").arg(QDir::toNativeSeparators(path)));
}

void Trep_public::closeScreen()
{
    // In an MDI frame the parent is closed, as closing this widget alone would leave the frame
    // standing empty.
    if (parentWidget() && !isWindow())
        parentWidget()->close();
    else
        close();
}
