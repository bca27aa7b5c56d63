/*
 * Builds the product screen around RegistryPattern. The constructor opens the connection, creates
 * the store on it and the pattern on the store, then makes the widgets and gives them to the
 * pattern keyed by column name. After that the pattern runs the screen and calls back through the
 * hooks for defaults, the check before saving, values derived from the shown row, and the special
 * rules for the common fee code. Column names tie these parts together, so a name in setFields has
 * to match the one used in defaults, checks and focus calls.
 */
#include "registry/TRef_Part_Sql.h"

#include "common/EntryFields.h"
#include "common/PanelRoom.h"
#include "common/ThaiDate.h"
#include "registry/PictureFiles.h"
#include "registry/RegistryWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

RegistryPattern::Config serviceConfig()
{
    RegistryPattern::Config c;
    c.helpVideo = QStringLiteral("vl_ref_service.mp4");
    c.afterCancel = RegistryPattern::AfterCancel::RememberedRow;
    c.refreshRereads = false;
    // The form also has cut_stock and warn_term, which are not in this list of copied columns.
    c.copyColumns = {QStringLiteral("pro_no"),     QStringLiteral("pro_name"), QStringLiteral("pro_unit"),
                     QStringLiteral("pro_group"),  QStringLiteral("tax_rate"), QStringLiteral("pro_bprice"),
                     QStringLiteral("pro_sprice"), QStringLiteral("pro_sp2"),  QStringLiteral("pro_sp3"),
                     QStringLiteral("pro_sp4"),    QStringLiteral("pro_sp5"),  QStringLiteral("pro_rorder")};
    c.searchTitle = QStringLiteral("ค้นหาโดย");
    // Each choice joins a caption, the column it searches and the prompt for the search text.
    c.searchChoices = {{QStringLiteral("รหัส"), QStringLiteral("pro_no"), QStringLiteral("พิมพ์รายการที่ค้นหา")},
                       {QStringLiteral("ชื่อ"), QStringLiteral("pro_name"), QStringLiteral("พิมพ์รายการที่ค้นหา")}};
    c.searchInitialChoice = 1;
    c.searchHeaders = {QStringLiteral("รหัส"), QStringLiteral("ชื่อ")};
    c.searchConfirmCaption = QStringLiteral("ตกลง");
    return c;
}

// The order is the order of the price levels. Index i here belongs with m_prices[i], m_levels[i]
// and threshold i, so reordering the array would put prices under the wrong quantities.
const QString kPriceColumns[] = {QStringLiteral("pro_sprice"), QStringLiteral("pro_sp2"), QStringLiteral("pro_sp3"),
                                 QStringLiteral("pro_sp4"), QStringLiteral("pro_sp5")};

} // namespace

// The order of work matters here: connection, store, pattern, widgets, fields, then the threshold
// texts, each step using what the ones before it made.
TRef_Part_Sql::TRef_Part_Sql(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_conn(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("TRef_Part_Sql"));
    setWindowTitle(QStringLiteral(" ทะเบียนค่าบริการส่วนกลาง / บริการ อื่น ๆ"));
    // A failed open shows the connection's error and the screen is still built, because pattern()
    // and the hooks dereference members that are created below.
    if (!m_conn.isOpen())
        m_ctx.dialogs.error(m_conn.lastError());
    m_store = std::make_unique<ServiceStore>(m_conn.db());
    // Plain new is needed because RegistryHooks is a private base. The conversion of *this to it
    // is allowed inside this class but not inside std::make_unique, which would not compile.
    m_pattern.reset(new RegistryPattern(ctx, *m_store, *this, this, serviceConfig()));

    using RegistryWidgets::entryLimit;
    using RegistryWidgets::lineEdit;
    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    const QString t = QStringLiteral("product");
    m_code = lineEdit(form, QStringLiteral("pro_no"), entryLimit(t, QStringLiteral("pro_no"), 13));
    auto* name = lineEdit(form, QStringLiteral("pro_name"), entryLimit(t, QStringLiteral("pro_name"), 40));
    auto* unit = lineEdit(form, QStringLiteral("pro_unit"), entryLimit(t, QStringLiteral("pro_unit"), 10));
    auto* group = lineEdit(form, QStringLiteral("pro_group"), entryLimit(t, QStringLiteral("pro_group"), 5));
    m_tax = lineEdit(form, QStringLiteral("tax_rate"), 5);
    auto* cut = lineEdit(form, QStringLiteral("cut_stock"), entryLimit(t, QStringLiteral("cut_stock"), 1));
    auto* buy = lineEdit(form, QStringLiteral("pro_bprice"), 0);
    // Filled in the order of kPriceColumns, which lets setFields pair columns and editors by
    // index.
    for (const QString& c : kPriceColumns)
        m_prices << lineEdit(form, c, 0);
    auto* reorder = lineEdit(form, QStringLiteral("pro_rorder"), 0);
    m_warranty = new QComboBox(form);
    m_warranty->setObjectName(QStringLiteral("warn_term"));
    m_warranty->addItems(WarrantyTermCodes());

    int row = 0;
    auto* hints = new QLabel(QStringLiteral("( ไม่เกิน 13 หลัก 888 = ค่าหุ้น)\n( 999 = ค่าปรับ)"), form);
    // The row is not advanced here, because the hint goes into the same grid row from column 2 on.
    // The next line advances it.
    RegistryWidgets::addRow(grid, row, QStringLiteral("รหัส"), m_code);
    grid->addWidget(hints, row++, 2, 1, 4);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ชื่อ"), name);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("หน่วยนับ"), unit);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("กลุ่มสินค้า"), group);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("อัตราภาษี %"), m_tax);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ตัด STOCK หรือไม่"), cut, QStringLiteral("0 = ไม่ตัด    1 = ตัด"));
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ราคาซื้อ"), buy);
    // Five selling prices side by side, each under the quantity from which it applies.
    auto* levels = new QGridLayout;
    // Each level takes one column, label above editor. Object names count from 1, so index 0 is
    // "scale1". The label texts stay empty until the thresholds are read at the end of the
    // constructor.
    for (int i = 0; i < m_prices.size(); ++i) {
        auto* level = new QLabel(form);
        level->setObjectName(QStringLiteral("scale%1").arg(i + 1));
        m_levels << level;
        levels->addWidget(level, 0, i);
        levels->addWidget(m_prices.at(i), 1, i);
    }
    auto* sellCaption = new QLabel(QStringLiteral("ราคาขาย"), form);
    grid->addWidget(sellCaption, row, 0);
    grid->addLayout(levels, row++, 1, 1, 5);
    // As with the code, the row stays put so that the unit label can stand beside the reorder
    // quantity.
    RegistryWidgets::addRow(grid, row, QStringLiteral("จำนวนต่ำสุดที่ต้องสั่งซื้อ"), reorder);
    m_unitAfterReorder = new QLabel(form);
    m_unitAfterReorder->setObjectName(QStringLiteral("reorderUnit"));
    grid->addWidget(m_unitAfterReorder, row++, 2);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("เวลารับประกัน"), m_warranty);
    m_stockCaption = new QLabel(QStringLiteral("จำนวนคงเหลือ"), form);
    m_stock = new QLabel(form);
    m_stock->setObjectName(QStringLiteral("stock"));
    keepRoom(m_stockCaption, m_stock);
    grid->addWidget(m_stockCaption, row, 0);
    grid->addWidget(m_stock, row++, 1);
    m_picture = new QLabel(form);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setFixedSize(160, 120);
    // The picture is stretched to fill the fixed box without keeping its proportions, so a square
    // photo appears wider than it is high.
    m_picture->setScaledContents(true);
    m_picture->setFrameShape(QFrame::Box);
    m_pictureName = new QLabel(form);
    m_pictureName->setObjectName(QStringLiteral("pictureName"));
    // Column 6 lies to the right of the price levels, which span columns 1 to 5. The picture
    // covers rows 0 to 4 and its name sits in row 5.
    grid->addWidget(m_picture, 0, 6, 5, 1, Qt::AlignTop);
    grid->addWidget(m_pictureName, 5, 6, Qt::AlignTop | Qt::AlignHCenter);
    // By now row is 11, the first unused one (the stock line is row 10). Giving it the stretch
    // keeps the form packed at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // textChanged also fires when the text is set by code, unlike textEdited, so the label follows
    // a loaded record as well as typing.
    connect(unit, &QLineEdit::textChanged, m_unitAfterReorder, &QLabel::setText);

    // The five price entries are written out by index, so another price level needs its own entry
    // here besides the one in kPriceColumns.
    m_pattern->setFields({{QStringLiteral("pro_no"), m_code},
                          {QStringLiteral("pro_name"), name},
                          {QStringLiteral("pro_unit"), unit},
                          {QStringLiteral("pro_group"), group},
                          {QStringLiteral("tax_rate"), m_tax},
                          {QStringLiteral("cut_stock"), cut},
                          {QStringLiteral("pro_bprice"), buy},
                          {kPriceColumns[0], m_prices.at(0)},
                          {kPriceColumns[1], m_prices.at(1)},
                          {kPriceColumns[2], m_prices.at(2)},
                          {kPriceColumns[3], m_prices.at(3)},
                          {kPriceColumns[4], m_prices.at(4)},
                          {QStringLiteral("pro_rorder"), reorder},
                          {QStringLiteral("warn_term"), m_warranty}});
    // The selling prices sit under one caption; each is named by its level in messages.
    EntryFields::setCaption(m_prices.at(0), QStringLiteral("ราคาขาย"));
    // Starts at 1 because the first price has its plain caption already. Index 1 is pro_sp2 and
    // gets the number 2, so caption and column number agree.
    for (int i = 1; i < m_prices.size(); ++i)
        EntryFields::setCaption(m_prices.at(i), QStringLiteral("ราคาขาย %1").arg(i + 1));
    auto* copy = m_pattern->addButton(QStringLiteral("เพิ่ม Copy ข้อมูล"), QStringLiteral("btnAddCopy"));
    connect(copy, &QPushButton::clicked, this, [this] { m_pattern->startAdd(true); });
    auto* picture = m_pattern->addButton(QStringLiteral("เลือกรูปภาพ ..."), QStringLiteral("btnPicture"));
    // The picture is chosen for the pattern's current key, not for the text in the code field.
    connect(picture, &QPushButton::clicked, this, [this] { m_pattern->choosePicture(m_pattern->currentKey()); });
    m_pattern->layOut(form);

    // The thresholds of the price levels, read once.
    const QList<double> scale = m_store->priceLevelThresholds();
    // value(i) gives 0 when the list has fewer entries than there are levels, where at(i) would go
    // out of range.
    for (int i = 0; i < m_levels.size(); ++i)
        m_levels.at(i)->setText(QStringLiteral("x ") + plainNumber(scale.value(i)));
}

TRef_Part_Sql::~TRef_Part_Sql() = default;

// Fills in only the columns with a starting value. Code, name, unit and group are not set here.
// Numbers are given as text, the form in which the fields hold them.
void TRef_Part_Sql::putDefaults(FieldValues& values)
{
    values.insert(QStringLiteral("tax_rate"), QStringLiteral("7"));
    values.insert(QStringLiteral("cut_stock"), QStringLiteral("1"));
    for (const QString& c : kPriceColumns)
        values.insert(c, QStringLiteral("0"));
    values.insert(QStringLiteral("pro_bprice"), QStringLiteral("0"));
    values.insert(QStringLiteral("pro_rorder"), QStringLiteral("0"));
    // The warranty term keeps what it shows.
    values.insert(QStringLiteral("warn_term"), m_warranty->currentText());
}

// Stops at the first failure, puts the focus on that field and returns false. The tax rate comes
// first, so with a bad rate and an empty code only the rate is reported. Names, prices and the
// other fields are not checked here.
bool TRef_Part_Sql::checkSave(const FieldValues& values)
{
    if (!ServiceStore::isValidTaxRate(values.value(QStringLiteral("tax_rate")))) {
        m_ctx.dialogs.info(QStringLiteral("อัตราภาษีผิด..."));
        m_pattern->focusField(QStringLiteral("tax_rate"));
        return false;
    }
    if (values.value(QStringLiteral("pro_no")).isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ข้อมูลไม่ครบ ...."));
        m_pattern->focusField(QStringLiteral("pro_no"));
        return false;
    }
    return true;
}

// Shows what is not typed into a field: the stock figure and the picture.
void TRef_Part_Sql::showDerived(const QString& key, const QSqlRecord& row)
{
    // An empty key ends the test before the row is looked at. Any cut_stock other than exactly "1"
    // hides the stock line and spares the store query.
    const bool stockKept = !key.isEmpty() && row.value(QStringLiteral("cut_stock")).toString() == QLatin1String("1");
    std::optional<double> stock;
    if (stockKept)
        stock = m_store->stockOnHand(key);
    m_stockCaption->setVisible(stockKept);
    m_stock->setVisible(stockKept);
    m_stock->setText(stock ? plainNumber(*stock) : QString());
    // In normal mode the picture goes by the key passed in. While a record is being added or
    // edited it goes by the code now in the field, which may differ.
    showPicture(m_pattern->mode() == RegistryPattern::Mode::Normal ? key : m_code->text());
}

// Tries the product's own picture, then the placeholder, and clears the label if neither loads.
void TRef_Part_Sql::showPicture(const QString& code)
{
    QString file = PictureFiles::path(m_ctx.session.AppPath, code);
    QImage image = PictureFiles::load(file);
    // The test is on the loaded image, not on the path, so a null image for whatever cause leads
    // to the placeholder.
    if (!image.isNull()) {
        m_pictureName->setText(code + QStringLiteral(".jpg"));
    } else {
        m_pictureName->setText(QStringLiteral("ไม่พบรูป ..."));
        // Reusing file makes the pictureFile property below name the placeholder when that is what
        // is shown.
        file = PictureFiles::placeholderPath(m_ctx.session.AppPath);
        image = PictureFiles::load(file);
    }
    if (image.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(image));
    // Which file is shown, for whoever looks at the screen from outside (tests, accessibility).
    m_picture->setProperty("pictureFile", image.isNull() ? QString() : file);
}

// The common fee is refused only on the call with confirmed true. With confirmed false it gets
// nullopt like every other code, so the message does not come on that call.
std::optional<QString> TRef_Part_Sql::refuseDelete(const QString& key, bool confirmed)
{
    if (confirmed && key == ServiceStore::commonFeeCode())
        return QStringLiteral("รหัส 01 สงวนไว้สำหรับค่าสาธารณูปโภค ห้ามลบ ...");
    return std::nullopt;
}

// Takes back the red colour that editStarted gave the code field. Clearing it on each return to
// normal mode does no harm when it was not set.
void TRef_Part_Sql::modeChanged()
{
    if (m_pattern->mode() == RegistryPattern::Mode::Normal)
        m_code->setStyleSheet(QString());
}

// Only the code is locked for the common fee. This hook leaves its name, prices and other fields
// alone.
void TRef_Part_Sql::editStarted(const QString& key)
{
    if (key != ServiceStore::commonFeeCode())
        return;
    m_pattern->setFieldLocked(QStringLiteral("pro_no"), true);
    m_code->setStyleSheet(QStringLiteral("color: red;"));
    m_ctx.dialogs.info(QStringLiteral("รหัส 01 สงวนไว้สำหรับค่าบริการส่วนกลาง ห้ามแก้ไข ..."));
}

// Acts only for the first selling price while adding. With 100 typed there, Enter writes 100 into
// the other four prices, replacing anything already typed in them, and does so again on every
// Enter.
void TRef_Part_Sql::enterPressed(const QString& column)
{
    // A new product's first price becomes every level's price, to be changed where it differs.
    if (column != kPriceColumns[0] || m_pattern->mode() != RegistryPattern::Mode::Add)
        return;
    const QString price = m_prices.at(0)->text();
    // An empty first price must not blank the other levels.
    if (price.isEmpty())
        return;
    for (int i = 1; i < m_prices.size(); ++i)
        m_prices.at(i)->setText(price);
}
