#include "registry/TRef_Cust_Sql.h"

#include "common/PanelRoom.h"
#include "data/LiveUpdates.h"
#include "data/Sql.h"
#include "registry/PictureFiles.h"
#include "registry/RegistryPrints.h"
#include "registry/RegistryWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kSaveFailed = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");

RegistryPattern::Config residentConfig(AppSession& session)
{
    RegistryPattern::Config c;
    c.helpVideo = QStringLiteral("vl_ref_cust.mp4");
    c.closeCaption = QStringLiteral("เลิก");
    c.duplicateMessage = QStringLiteral("ข้อมูลซ้ำ ...");
    c.cancelMessage = QStringLiteral("ข้อมูล ถูกยกเลิก... ");
    c.afterCancel = RegistryPattern::AfterCancel::LastRow;
    c.searchTitle = QStringLiteral("  ค้นหาโดย  ");
    c.searchChoices = {
        {QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), QStringLiteral("บ้านเลขที่ ที่ต้องการค้นหา")},
        {QStringLiteral("ชื่อเจ้าบ้าน"), QStringLiteral("cust_name"), QStringLiteral("ชื่อเจ้าบ้าน ที่ต้องการค้นหา")}};
    c.searchInitialChoice = 1;
    c.searchHeaders = {QStringLiteral("บ้านเลขที่"), QStringLiteral("ชื่อเจ้าบ้าน")};
    c.searchConfirmCaption = QStringLiteral("กลับ");
    c.pickerFlag = &session.ResidentPickerFlag;
    c.cancelResetsPicker = true;
    return c;
}

} // namespace

TRef_Cust_Sql::TRef_Cust_Sql(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_conn(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("TRef_Cust_Sql"));
    setWindowTitle(QStringLiteral(" ทะเบียนลูกบ้าน"));
    if (!m_conn.isOpen())
        m_ctx.dialogs.error(m_conn.lastError());
    m_store = std::make_unique<ResidentStore>(m_conn.db());
    m_pattern.reset(new RegistryPattern(ctx, *m_store, *this, this, residentConfig(ctx.session)));

    using RegistryWidgets::entryLimit;
    using RegistryWidgets::lineEdit;
    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    const QString t = QStringLiteral("customer");
    m_house = lineEdit(form, QStringLiteral("house_no"), entryLimit(t, QStringLiteral("house_no")));
    auto* lane = lineEdit(form, QStringLiteral("cust_add1"), entryLimit(t, QStringLiteral("cust_add1"), 80));
    auto* name = lineEdit(form, QStringLiteral("cust_name"), entryLimit(t, QStringLiteral("cust_name"), 80));
    auto* tel = lineEdit(form, QStringLiteral("cust_tel"), entryLimit(t, QStringLiteral("cust_tel"), 25));
    auto* fax = lineEdit(form, QStringLiteral("cust_fax"), entryLimit(t, QStringLiteral("cust_fax"), 25));
    m_land = lineEdit(form, QStringLiteral("cust_land"), 8);
    m_remarks = new QPlainTextEdit(form);
    m_remarks->setObjectName(QStringLiteral("cust_rem"));
    m_remarks->setTabChangesFocus(true);
    m_remarks->setMaximumHeight(70);
    int row = 0;
    RegistryWidgets::addRow(grid, row++, QStringLiteral("บ้านเลขที่"), m_house);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ซอย"), lane);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ชื่อเจ้าบ้าน"), name);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("โทร."), tel);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("FAX"), fax);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ขนาดพื้นที่"), m_land, QStringLiteral("ต.ร.ว."));
    RegistryWidgets::addRow(grid, row++, QStringLiteral("หมายเหตุ"), m_remarks);
    m_shares = new QLabel(form);
    m_shares->setObjectName(QStringLiteral("shares"));
    grid->addWidget(m_shares, row++, 1);
    m_picture = new QLabel(form);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setFixedSize(200, 150);
    m_picture->setScaledContents(true);
    m_picture->setFrameShape(QFrame::Box);
    grid->addWidget(m_picture, 0, 3, 7, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    m_pattern->setFields({{QStringLiteral("house_no"), m_house},
                          {QStringLiteral("cust_add1"), lane},
                          {QStringLiteral("cust_name"), name},
                          {QStringLiteral("cust_tel"), tel},
                          {QStringLiteral("cust_fax"), fax},
                          {QStringLiteral("cust_land"), m_land},
                          {QStringLiteral("cust_rem"), m_remarks},
                          {QStringLiteral("cust_add2"), nullptr},
                          {QStringLiteral("cust_add4"), nullptr},
                          {QStringLiteral("cust_zip"), nullptr},
                          {QStringLiteral("cust_cre"), nullptr},
                          {QStringLiteral("cust_disc"), nullptr},
                          {QStringLiteral("cust_group"), nullptr}});

    auto* picture = m_pattern->addButton(QStringLiteral("เลือกรูปภาพ ..."), QStringLiteral("btnPicture"));
    connect(picture, &QPushButton::clicked, this,
            [this] { m_pattern->choosePicture(PictureFiles::houseName(m_pattern->currentKey())); });

    // The vehicles of the shown house, their buttons, and the panel that adds or edits one.
    auto* vehicles = new QWidget(this);
    auto* vbox = new QVBoxLayout(vehicles);
    vbox->setContentsMargins(0, 0, 0, 0);
    m_vehicles = new VehicleListModel(m_conn.db(), this);
    m_vehicleGrid = new QTableView(vehicles);
    m_vehicleGrid->setObjectName(QStringLiteral("vehicleGrid"));
    m_vehicleGrid->setModel(m_vehicles);
    m_vehicleGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vehicleGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vehicleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vehicleGrid->verticalHeader()->hide();
    // A house has a few vehicles: the columns fit their texts, and the grid is wide enough for all nine.
    m_vehicleGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_vehicleGrid->horizontalHeader()->setStretchLastSection(true);
    m_vehicleGrid->setMinimumWidth(m_vehicleGrid->horizontalHeader()->length() + 2 * m_vehicleGrid->frameWidth() +
                                   m_vehicleGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 60);
    vbox->addWidget(m_vehicleGrid, 1);
    m_vehicleButtons = new QWidget(vehicles);
    auto* vb = new QHBoxLayout(m_vehicleButtons);
    vb->setContentsMargins(0, 0, 0, 0);
    connect(RegistryWidgets::button(m_vehicleButtons, vb, QStringLiteral("เพิ่ม"), QStringLiteral("vehicleAdd")),
            &QPushButton::clicked, this, &TRef_Cust_Sql::vehicleAdd);
    connect(RegistryWidgets::button(m_vehicleButtons, vb, QStringLiteral("แก้ไข"), QStringLiteral("vehicleEdit")),
            &QPushButton::clicked, this, &TRef_Cust_Sql::vehicleEdit);
    connect(RegistryWidgets::button(m_vehicleButtons, vb, QStringLiteral("ลบ"), QStringLiteral("vehicleDelete")),
            &QPushButton::clicked, this, &TRef_Cust_Sql::vehicleDelete);
    connect(RegistryWidgets::button(m_vehicleButtons, vb, QStringLiteral("พิมพ์"), QStringLiteral("vehiclePrint")),
            &QPushButton::clicked, this, &TRef_Cust_Sql::vehiclePrint);
    vb->addStretch(1);
    vbox->addWidget(m_vehicleButtons);

    m_vehiclePanel = new QWidget(vehicles);
    m_vehiclePanel->setObjectName(QStringLiteral("vehiclePanel"));
    auto* pg = new QGridLayout(m_vehiclePanel);
    const QString v = QStringLiteral("vehicle");
    const QList<QPair<QString, QString>> vehicleFields{{QStringLiteral("car_no"), QStringLiteral("ทะเบียน")},
                                                       {QStringLiteral("brand"), QStringLiteral("ยี่ห้อ")},
                                                       {QStringLiteral("model"), QStringLiteral("รุ่น")},
                                                       {QStringLiteral("color"), QStringLiteral("สี")},
                                                       {QStringLiteral("car_type"), QStringLiteral("ประเภท")}};
    for (int i = 0; i < vehicleFields.size(); ++i) {
        auto* e = lineEdit(m_vehiclePanel, vehicleFields.at(i).first, entryLimit(v, vehicleFields.at(i).first));
        e->installEventFilter(this);
        m_vehicleFields << e;
        pg->addWidget(new QLabel(vehicleFields.at(i).second, m_vehiclePanel), 0, i);
        pg->addWidget(e, 1, i);
    }
    auto* pb = new QHBoxLayout;
    connect(RegistryWidgets::button(m_vehiclePanel, pb, QStringLiteral("ยกเลิก"), QStringLiteral("vehicleCancel")),
            &QPushButton::clicked, this, &TRef_Cust_Sql::vehicleCancel);
    m_vehicleSave = RegistryWidgets::button(m_vehiclePanel, pb, QStringLiteral("บันทึก"), QStringLiteral("vehicleSave"));
    connect(m_vehicleSave, &QPushButton::clicked, this, &TRef_Cust_Sql::vehicleSave);
    pb->addStretch(1);
    pg->addLayout(pb, 2, 0, 1, int(vehicleFields.size()));
    vbox->addWidget(m_vehiclePanel);
    m_vehiclePanel->hide();
    keepRoom(m_vehiclePanel, m_vehicleButtons);

    m_pattern->layOut(form, vehicles);

    m_live = new LiveUpdates(m_ctx.session.DatabaseFile, {Live::payChannel()}, this);
    connect(m_live, &LiveUpdates::changed, this, &TRef_Cust_Sql::liveRefresh);
}

TRef_Cust_Sql::~TRef_Cust_Sql()
{
    // The vehicle list goes before the connection it reads through (the pattern, a member, goes right
    // after this body, before the store).
    m_vehicleGrid->setModel(nullptr);
    delete m_vehicles;
}

void TRef_Cust_Sql::putDefaults(FieldValues& values)
{
    values.insert(QStringLiteral("cust_cre"), QStringLiteral("สด"));
    values.insert(QStringLiteral("cust_disc"), QStringLiteral("0"));
}

bool TRef_Cust_Sql::checkSave(const FieldValues& values)
{
    if (values.value(QStringLiteral("house_no")).isEmpty() ||
        values.value(QStringLiteral("cust_land")).trimmed().isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ข้อมูลไม่ครบ ... "));
        m_pattern->focusField(QStringLiteral("house_no"));
        return false;
    }
    if (!ResidentStore::isValidCreditCode(values.value(QStringLiteral("cust_cre")))) {
        m_ctx.dialogs.info(QStringLiteral("ข้อมูลเครดิตไม่ถูกต้อง"));
        return false;
    }
    return true;
}

void TRef_Cust_Sql::showDerived(const QString& key, const QSqlRecord& row)
{
    Q_UNUSED(row);
    // Shares, picture and vehicles of the shown house; none while a new house is typed.
    const QString house = m_pattern->mode() == RegistryPattern::Mode::Add ? QString() : key;
    if (house.isEmpty()) {
        m_shares->clear();
    } else {
        const std::optional<qint64> shares = m_store->shares(house);
        m_shares->setText(shares ? QStringLiteral("จำนวนหุ้นสะสม ") + QString::number(*shares) + QStringLiteral(" หุ้น")
                                 : QString());
    }
    QString file = PictureFiles::path(m_ctx.session.AppPath, PictureFiles::houseName(house));
    QImage image = PictureFiles::load(file);
    if (image.isNull()) {
        file = PictureFiles::placeholderPath(m_ctx.session.AppPath);
        image = PictureFiles::load(file);
    }
    if (image.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(image));
    // Which file is shown, for whoever looks at the screen from outside (tests, accessibility).
    m_picture->setProperty("pictureFile", image.isNull() ? QString() : file);
    showVehicles(house);
}

std::optional<QString> TRef_Cust_Sql::refuseDelete(const QString& key, bool confirmed)
{
    if (!confirmed)
        return std::nullopt;
    const std::optional<bool> vehicles = m_store->hasVehicles(key);
    if (!vehicles)
        return kSaveFailed;
    if (*vehicles)
        return QStringLiteral("มีข้อมูลพาหนะอยู่ ต้องลบออกก่อน...");
    return std::nullopt;
}

void TRef_Cust_Sql::modeChanged()
{
    m_vehicleButtons->setVisible(m_pattern->mode() == RegistryPattern::Mode::Normal);
    if (m_pattern->mode() != RegistryPattern::Mode::Normal)
        setVehiclePanel(false);
    // While the search panel is open its confirm may move to another house: no vehicle is started.
    m_vehicleButtons->setEnabled(!m_pattern->isSearching() && m_vehicleMode == VehicleMode::Normal);
}

void TRef_Cust_Sql::handOver(const QString& key)
{
    PartyReceiver* receiver = m_target.get();
    if (!receiver)
        return;
    if (const std::optional<Party> party = m_store->party(key))
        receiver->takeResident(*party);
}

bool TRef_Cust_Sql::showVehicles(const QString& houseNo, const QString& selectCard, bool selectLast)
{
    const bool ok = m_vehicles->setHouse(houseNo);
    int row = selectLast ? m_vehicles->rowCount() - 1 : 0;
    if (!selectCard.isEmpty())
        row = m_vehicles->rowOfCard(selectCard);
    if (row >= 0 && row < m_vehicles->rowCount())
        m_vehicleGrid->selectRow(row);
    return ok;
}

void TRef_Cust_Sql::liveRefresh()
{
    if (m_vehicleMode != VehicleMode::Normal || m_vehicles->house().isEmpty())
        return;
    if (showVehicles(m_vehicles->house(), currentCard()))
        m_live->refreshed();
    else
        m_live->refreshFailed(Live::payChannel());
}

QString TRef_Cust_Sql::currentCard() const
{
    const QModelIndex at = m_vehicleGrid->currentIndex();
    return at.isValid() ? m_vehicles->cardAt(at.row()) : QString();
}

bool TRef_Cust_Sql::vehicleActionsOpen() const
{
    return m_pattern->mode() == RegistryPattern::Mode::Normal && !m_pattern->isSearching() &&
           m_vehicleMode == VehicleMode::Normal;
}

void TRef_Cust_Sql::setVehiclePanel(bool open)
{
    m_vehiclePanel->setVisible(open);
    // While a vehicle is typed the house stays where it is.
    m_pattern->toolBar()->setEnabled(!open);
    m_pattern->navigator()->setEnabled(!open);
    m_vehicleButtons->setEnabled(!open && !m_pattern->isSearching());
    if (!open)
        m_vehicleMode = VehicleMode::Normal;
}

void TRef_Cust_Sql::vehicleAdd()
{
    if (!vehicleActionsOpen() || !m_pattern->hasCurrent() || !m_pattern->checkRights())
        return;
    const QString house = m_pattern->currentKey();
    Sql::reopenIfClosed(m_conn.db());
    const std::optional<bool> paid = m_store->hasPayment(house);
    if (!paid) {
        m_ctx.dialogs.info(m_store->failure(kSaveFailed));
        return;
    }
    if (!*paid) {
        setVehiclePanel(false);
        m_ctx.dialogs.info(QStringLiteral("ไม่พบข้อมูลการชำระค่าส่วนกลาง..."));
        return;
    }
    m_editedVehicle = Vehicle{};
    m_editedVehicle.houseNo = house;
    for (QLineEdit* e : std::as_const(m_vehicleFields))
        e->clear();
    setVehiclePanel(true);
    m_vehicleMode = VehicleMode::Add;
    m_vehicleFields.first()->setFocus(Qt::OtherFocusReason);
}

void TRef_Cust_Sql::vehicleEdit()
{
    if (!vehicleActionsOpen() || !m_pattern->checkRights())
        return;
    const QString card = currentCard();
    if (card.isEmpty())
        return;
    const std::optional<Vehicle> vehicle = m_store->vehicle(card);
    if (!vehicle)
        return;
    m_editedVehicle = *vehicle;
    m_vehicleFields.at(0)->setText(vehicle->carNo);
    m_vehicleFields.at(1)->setText(vehicle->brand);
    m_vehicleFields.at(2)->setText(vehicle->model);
    m_vehicleFields.at(3)->setText(vehicle->color);
    m_vehicleFields.at(4)->setText(vehicle->carType);
    setVehiclePanel(true);
    m_vehicleMode = VehicleMode::Edit;
    m_vehicleFields.first()->setFocus(Qt::OtherFocusReason);
}

void TRef_Cust_Sql::vehicleSave()
{
    if (m_vehicleMode == VehicleMode::Normal || !m_pattern->checkRights())
        return;
    Vehicle v = m_editedVehicle;
    v.carNo = m_vehicleFields.at(0)->text();
    v.brand = m_vehicleFields.at(1)->text();
    v.model = m_vehicleFields.at(2)->text();
    v.color = m_vehicleFields.at(3)->text();
    v.carType = m_vehicleFields.at(4)->text();
    QString card;
    if (m_vehicleMode == VehicleMode::Add) {
        // A new vehicle gets the next card number, issued in the same transaction as the insert.
        const std::optional<QString> issued = m_store->addVehicle(v);
        if (!issued) {
            m_ctx.dialogs.info(kSaveFailed);
            return;
        }
        card = *issued;
        m_ctx.dialogs.info(card);
    } else {
        // An edited vehicle keeps its card: the printed card stays valid and its gate history with it.
        card = m_editedVehicle.cardNo;
        if (!m_store->updateVehicle(card, v)) {
            m_ctx.dialogs.info(kSaveFailed);
            return;
        }
    }
    setVehiclePanel(false);
    showVehicles(m_vehicles->house(), card);
}

void TRef_Cust_Sql::vehicleCancel()
{
    setVehiclePanel(false);
}

void TRef_Cust_Sql::vehicleDelete()
{
    if (!vehicleActionsOpen() || !m_pattern->checkRights())
        return;
    const QString card = currentCard();
    if (card.isEmpty())
        return;
    if (!m_ctx.dialogs.confirm(QStringLiteral("ต้องการลบข้อมูลนี้ ?")))
        return;
    if (!m_store->removeVehicle(card)) {
        m_ctx.dialogs.info(kSaveFailed);
        return;
    }
    showVehicles(m_vehicles->house(), QString(), true);
}

void TRef_Cust_Sql::vehiclePrint()
{
    const QString card = currentCard();
    if (!card.isEmpty())
        RegistryPrints::residentCard(m_ctx, m_conn.db(), card);
}

bool TRef_Cust_Sql::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const qsizetype at = m_vehicleFields.indexOf(qobject_cast<QLineEdit*>(watched));
        if (at >= 0 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Plate, brand, model, colour, type, then the panel's save.
            if (at + 1 < m_vehicleFields.size()) {
                m_vehicleFields.at(at + 1)->setFocus(Qt::OtherFocusReason);
                m_vehicleFields.at(at + 1)->selectAll(); // typing replaces what the field held
            } else {
                m_vehicleSave->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
