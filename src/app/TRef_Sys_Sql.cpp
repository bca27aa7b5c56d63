/*
 * Shows and edits the system settings row: number prefixes, print offsets, gate ports and a set of
 * switches, together with the Thai QR payment target, which is kept apart from that row. Inputs
 * are registered by column name in m_fields or m_groups as they are built, and reload() and save()
 * go through the column lists of SettingsStore to find them. An edit starts with a fresh reload,
 * save() does its checks before writing, and the row is read back afterwards. Hidden inputs take
 * the same path, which is how settings without a visible control are carried through a save.
 */
#include "app/TRef_Sys_Sql.h"

#include "app/ScreenHelpers.h"
#include "common/EntryFields.h"
#include "common/NumberFormat.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/WidgetBuild.h"
#include "receivables/Tarrears.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

// A switch of the settings row: one choice per stored index. A stored value that names no choice (or a
// hidden group whose choices are not shown) is kept and written back as it was.
class SettingsOptionGroup final : public QGroupBox {
public:
    // The button id is the position in options and also the number that is stored, so the choices
    // cannot be reordered without changing the meaning of stored rows. The first choice is 0.
    SettingsOptionGroup(const QString& column, const QString& title, const QStringList& options, QWidget* parent)
        : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
    {
        setObjectName(column);
        // Two short choices side by side, longer lists one under the other: the screen fits a 768-pixel
        // display.
        QBoxLayout* layout = options.size() <= 2 ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                 : static_cast<QBoxLayout*>(new QVBoxLayout(this));
        for (int i = 0; i < options.size(); ++i) {
            auto* r = new QRadioButton(options.at(i), this);
            r->setObjectName(column + QLatin1Char('_') + QString::number(i));
            m_buttons->addButton(r, i);
            layout->addWidget(r);
        }
    }
    // With two choices, "1" checks the second button. "7" finds no button and an empty text is not
    // a number, so both leave the group without a choice, and only m_stored remembers them.
    void setValue(const QString& stored)
    {
        m_stored = stored;
        bool ok = false;
        const int index = stored.trimmed().toInt(&ok);
        if (QAbstractButton* b = ok ? m_buttons->button(index) : nullptr) {
            b->setChecked(true);
            return;
        }
        // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusiveness
        // is lifted while an earlier choice is cleared.
        m_buttons->setExclusive(false);
        for (QAbstractButton* b : m_buttons->buttons())
            b->setChecked(false);
        m_buttons->setExclusive(true);
    }
    // checkedId() is -1 when nothing is checked, and then the stored text goes back unchanged;
    // once the user picks a choice, its number is returned instead. A recognised value comes back
    // in plain form, so " 1 " returns as "1".
    QString value() const
    {
        const int id = m_buttons->checkedId();
        return id >= 0 ? QString::number(id) : m_stored;
    }

private:
    QButtonGroup* m_buttons;
    QString m_stored;
};

namespace {

const QString kPrefixIncomplete = QStringLiteral("ข้อมูลหมวดนำหน้าไม่ครบ 4 หลัก");
const QString kRestart = QStringLiteral("ต้องปิดโปรแกรมนี้ทั้งหมด  แล้วเปิดขึ้นมาใหม่   ข้อมูลถึงจะมีการเปลี่ยนแปลง ...");
const QString kCounters = QStringLiteral("ต้องกำหนดเลขที่ใบสำคัญใหม่ที่ เมนู / เริ่ม-เลิก/กำหนดเลขที่ใบสำคัญ / ปรับปัจจุบัน ... ");

QLabel* fixedText(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Gives up to 15 significant digits without trailing zeros: 12.50 becomes "12.5", and 0.1 stays
// "0.1" instead of showing its binary rounding error.
QString offsetText(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

TRef_Sys_Sql::TRef_Sys_Sql(AppContext& context, QWidget* parent) : QWidget(parent), m_ctx(context), m_store(m_conn.db())
{
    setObjectName(QStringLiteral("TRef_Sys_Sql"));
    setWindowTitle(QStringLiteral("การตั้งค่าระบบ"));

    // Built in this order, which is also the order Tab follows.
    QHBoxLayout* toolbar = buildToolbar();
    QGroupBox* prefixes = buildPrefixes();
    QGroupBox* offsets = buildOffsets();
    QGroupBox* ports = buildPorts();
    QVBoxLayout* documents = buildDocumentOptions(prefixes);
    QVBoxLayout* layouts = buildLayoutOptions(offsets);
    QVBoxLayout* gate = buildGateOptions(ports);
    buildKeptOptions();
    // The column ends with a stretch, so count() - 1 is the place just before it. With line5, the
    // offsets and the stretch there are 3 items: the QR group goes in at 2, and the arrears button
    // then at 3.
    layouts->insertWidget(layouts->count() - 1, buildThaiQr());
    layouts->insertWidget(layouts->count() - 1, buildArrearsButton());

    auto* body = new QHBoxLayout;
    body->addLayout(documents);
    body->addLayout(layouts);
    body->addLayout(gate);
    auto* main = new QVBoxLayout(this);
    main->addLayout(toolbar);
    main->addLayout(body);

    // The hidden prefix2 and prefix4 are left out, since they could not take the focus.
    new EnterOrder(this,
                   {field(QStringLiteral("prefix1")), field(QStringLiteral("prefix3")),
                    field(QStringLiteral("prn_top")), field(QStringLiteral("prn_left")),
                    field(QStringLiteral("com_gate_in_1")), field(QStringLiteral("com_gate_out_1"))},
                   ButtonSave);
    connect(ButtonEdit, &QPushButton::clicked, this, &TRef_Sys_Sql::edit);
    connect(ButtonRefresh, &QPushButton::clicked, this, [this] {
        // In the middle of an edit the reload would throw the typing away: asked first; Yes cancels it.
        if (m_mode != QLatin1String("normal")) {
            // cancel() reloads by itself, so the handler returns without a second reload().
            if (m_ctx.dialogs.confirm(UnsavedTyping::rereadQuestion()))
                cancel();
            return;
        }
        reload();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &TRef_Sys_Sql::cancel);
    connect(ButtonSave, &QPushButton::clicked, this, &TRef_Sys_Sql::save);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeScreen(this); });

    // A failure to open is reported by activate() when the window is first shown, and reload()
    // tries again.
    m_conn.open(m_ctx.session.DatabaseFile);
    setMode(QStringLiteral("normal"));
}

// Registers the field under its column, which is what makes reload(), save() and setMode() include
// it. A limit below 4 is sized as 4: limits 0, 1 and 4 give half the width of 6 letters "W" plus
// 24 pixels, and limit 12 gives half the width of 14 plus 24.
QLineEdit* TRef_Sys_Sql::makeField(const QString& column, int limit)
{
    QLineEdit* e = WidgetBuild::edit(this, column, limit);
    // Wide enough for what the field holds, with room for the frame.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(qMax(limit, 4) + 2, QLatin1Char('W'))) / 2 + 24);
    m_fields.insert(column, e);
    return e;
}

// Registers the switch for loading, saving and locking. setMode() disables whole groups outside an
// edit, hence the call that keeps them readable.
SettingsOptionGroup* TRef_Sys_Sql::makeGroup(const QString& column, const QString& title, const QStringList& options)
{
    auto* g = new SettingsOptionGroup(column, title, options, this);
    keepReadableWhenDisabled(g);
    m_groups.insert(column, g);
    return g;
}

QHBoxLayout* TRef_Sys_Sql::buildToolbar()
{
    auto* toolbar = new QHBoxLayout;
    ButtonEdit = WidgetBuild::button(this, QStringLiteral("ButtonEdit"), QStringLiteral("แ&ก้ไข"));
    ButtonRefresh = WidgetBuild::button(this, QStringLiteral("ButtonRefresh"), QStringLiteral("Refresh"));
    ButtonCancel = WidgetBuild::button(this, QStringLiteral("ButtonCancel"), QStringLiteral("&ยกเลิก"));
    ButtonSave = WidgetBuild::button(this, QStringLiteral("ButtonSave"), QStringLiteral("บัน&ทึก"));
    ButtonClose = WidgetBuild::button(this, QStringLiteral("ButtonClose"), QStringLiteral("เ&ลิก"));
    for (QPushButton* b : {ButtonEdit, ButtonRefresh, ButtonCancel, ButtonSave, ButtonClose})
        toolbar->addWidget(b);
    toolbar->addStretch();
    return toolbar;
}

QGroupBox* TRef_Sys_Sql::buildPrefixes()
{
    // Document number prefixes; the VAT series keep theirs hidden and unchanged.
    QGroupBox* prefixes =
        WidgetBuild::group(this, QStringLiteral("GroupPrefix"), QStringLiteral("[ หมวดนำหน้าใบสำคัญ  ]"));
    auto* pg = new QGridLayout(prefixes);
    QLineEdit* prefix1 = makeField(QStringLiteral("prefix1"), 4);
    QLineEdit* prefix3 = makeField(QStringLiteral("prefix3"), 4);
    // No entry limit on the hidden ones: a stored value of another length must reach the check whole.
    makeField(QStringLiteral("prefix2"), 0)->hide();
    makeField(QStringLiteral("prefix4"), 0)->hide();
    pg->addWidget(new QLabel(QStringLiteral("ค่าสาธารณูปโภค - บริการ"), prefixes), 0, 0);
    pg->addWidget(prefix1, 0, 1);
    pg->addWidget(fixedText(QStringLiteral("-1-000001"), prefixes), 0, 2);
    pg->addWidget(new QLabel(QStringLiteral("นำเข้า วัสดุ - ครุภัณฑ์"), prefixes), 1, 0);
    pg->addWidget(prefix3, 1, 1);
    pg->addWidget(fixedText(QStringLiteral("-3-000001"), prefixes), 1, 2);
    return prefixes;
}

QGroupBox* TRef_Sys_Sql::buildOffsets()
{
    QGroupBox* offsets = WidgetBuild::group(this, QStringLiteral("GroupOffsets"), QString());
    auto* og = new QGridLayout(offsets);
    // The two offsets are doubles in SystemSettings and not part of its text map, so reload() and
    // save() handle them by name.
    QLineEdit* top = makeField(QStringLiteral("prn_top"), 12);
    QLineEdit* left = makeField(QStringLiteral("prn_left"), 12);
    EntryFields::makeNumberField(top, EntryMask::Money, QStringLiteral("ระยะพิมพ์กั้นบน"));
    EntryFields::makeNumberField(left, EntryMask::Money, QStringLiteral("ระยะพิมพ์กั้นซ้าย"));
    og->addWidget(new QLabel(QStringLiteral("ตั้งระยะพิมพ์กั้นบน  ( 0.00-50.00 )"), offsets), 0, 0);
    og->addWidget(top, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("ตั้งระยะพิมพ์กั้นซ้าย ( 0.00-30.00 )"), offsets), 1, 0);
    og->addWidget(left, 1, 1);
    return offsets;
}

QGroupBox* TRef_Sys_Sql::buildPorts()
{
    QGroupBox* ports =
        WidgetBuild::group(this, QStringLiteral("GroupComPort"), QStringLiteral("  ไม้เปิดอัตโนมัติ ต่อที่ COM PORT "));
    auto* cg = new QGridLayout(ports);
    // One character is enough for the port numbers 1 to 8 that the labels announce.
    QLineEdit* portIn = makeField(QStringLiteral("com_gate_in_1"), 1);
    QLineEdit* portOut = makeField(QStringLiteral("com_gate_out_1"), 1);
    cg->addWidget(new QLabel(QStringLiteral("ไม้เปิด เข้า (1 -  8)"), ports), 0, 0);
    cg->addWidget(portIn, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("ไม้เปิด ออก (1 -  8)"), ports), 1, 0);
    cg->addWidget(portOut, 1, 1);
    return ports;
}

QVBoxLayout* TRef_Sys_Sql::buildDocumentOptions(QGroupBox* prefixes)
{
    auto* documents = new QVBoxLayout;
    documents->addWidget(prefixes);
    documents->addWidget(makeGroup(QStringLiteral("line1"), QStringLiteral("  การพิมพ์ ใบสำคัญนำเข้า / ใบสำคัญจำหน่าย   "),
                                   {QStringLiteral("ฟอร์ม"), QStringLiteral("กระดาษเปล่า")}));
    // Stored as 0 for a preview, 1 for printing at once and 2 for not in use; a further choice has
    // to go at the end to leave these numbers alone.
    documents->addWidget(makeGroup(QStringLiteral("view1"), QStringLiteral(" ใบสำคัญ "),
                                   {QStringLiteral("ดูก่อนพิมพ์"), QStringLiteral("พิมพ์เลย"), QStringLiteral("ไม่ใช้งาน")}));
    documents->addWidget(makeGroup(QStringLiteral("line4"), QStringLiteral("  โลโก้  "),
                                   {QStringLiteral("ไม่มีโลโก้"), QStringLiteral("มีโลโก้")}));
    documents->addWidget(makeGroup(QStringLiteral("hide_date"), QStringLiteral("  แสดงวันที่ในใบสำคัญ  "),
                                   {QStringLiteral("ไม่แสดง"), QStringLiteral("แสดง")}));
    documents->addStretch();
    return documents;
}

QVBoxLayout* TRef_Sys_Sql::buildLayoutOptions(QGroupBox* offsets)
{
    auto* layouts = new QVBoxLayout;
    // The captions count from 1 but the stored index counts from 0: the layout captioned 3 is
    // stored as "2".
    layouts->addWidget(
        makeGroup(QStringLiteral("line5"), QStringLiteral(" รูปแบบใบสำคัญ  "),
                  {QStringLiteral("1  กระดาษสั้น (รหัส) 8.5 * 5.5 นิ้ว"), QStringLiteral("2  กระดาษยาว (รหัส) 8.5 * 11 นิ้ว"),
                   QStringLiteral("3  กระดาษสั้น (ลำดับ) 8.5 * 5.5 นิ้ว"), QStringLiteral("4  กระดาษยาว (ลำดับ) 8.5 * 11 นิ้ว"),
                   QStringLiteral("5  ลูกค้าสั่งทำพิเศษ")}));
    layouts->addWidget(offsets);
    layouts->addStretch();
    return layouts;
}

QVBoxLayout* TRef_Sys_Sql::buildGateOptions(QGroupBox* ports)
{
    // Shared by the two check switches: "no" comes first and is stored as 0, the check as 1.
    const QStringList noYes{QStringLiteral("ไม่"), QStringLiteral("ตรวจ")};
    auto* gate = new QVBoxLayout;
    gate->addWidget(makeGroup(QStringLiteral("check_public"), QStringLiteral(" ตรวจค่าสาธารณูปโภค ทุกครั้ง หรือไม่ "), noYes));
    gate->addWidget(makeGroup(QStringLiteral("check_dub"), QStringLiteral(" ตรวจการอยู่ในพื้นที่ก่อนทุกครั้ง หรือไม่   "), noYes));
    gate->addWidget(makeGroup(QStringLiteral("print_slip_in"), QStringLiteral("  พิมพ์ Slip ผ่านเข้า หรือไม่  "),
                              {QStringLiteral("ไม่"), QStringLiteral("พิมพ์")}));
    gate->addWidget(makeGroup(QStringLiteral("open_gate"), QStringLiteral("  เปิดไม้กั้นอัตโนมัติ หรือไม่ (กรุณาสอบถามก่อน)  "),
                              {QStringLiteral("ไม่"), QStringLiteral("ใช้")}));
    gate->addWidget(ports);
    gate->addWidget(makeGroup(QStringLiteral("sound"), QStringLiteral("ใช้ระบบเสียง หรือไม่  "),
                              {QStringLiteral("ไม่"), QStringLiteral("ใช้")}));
    gate->addStretch();
    return gate;
}

// They have to be built although nobody sees them: save() collects text only from registered
// inputs, so a column without one would be absent from the settings handed to the store.
void TRef_Sys_Sql::buildKeptOptions()
{
    // Kept invisible: loaded from the row and written back unchanged.
    makeGroup(QStringLiteral("type_vat"), QStringLiteral("  รูปแบบภาษี  "),
              {QStringLiteral("ไม่รวม (EXT VAT)"), QStringLiteral("รวมแล้ว (INC VAT)")})
        ->hide();
    makeGroup(QStringLiteral("have_vat"), QStringLiteral("  ระบบภาษี    "),
              {QStringLiteral("เหมาจ่าย"), QStringLiteral("มูลค่าเพิ่ม")})
        ->hide();
    makeGroup(QStringLiteral("print_slip_out"), QStringLiteral(" *** พิมพ์ Slip ผ่านออก หรือไม่  "),
              {QStringLiteral("ไม่"), QStringLiteral("พิมพ์")})
        ->hide();
    // With no choices at all, no index finds a button, so value() returns whatever text was
    // stored.
    for (const char* shop : {"line6", "pos_chk_stk", "pos_print"})
        makeGroup(QString::fromLatin1(shop), QString(), {})->hide();
}

// These inputs are not put into m_fields or m_groups, because the target is loaded and saved
// through ThaiQr with the data folder's path. showQrTarget(), typedQrTarget() and setMode() deal
// with them instead.
QGroupBox* TRef_Sys_Sql::buildThaiQr()
{
    // Thai QR payment on billing notes and receipts.
    ThaiQrKind =
        WidgetBuild::group(this, QStringLiteral("ThaiQrKind"), QStringLiteral("  QR ชำระเงิน (Thai QR Payment)  "));
    keepReadableWhenDisabled(ThaiQrKind);
    auto* qg = new QGridLayout(ThaiQrKind);
    m_qrKinds = new QButtonGroup(ThaiQrKind);
    const QStringList qrKinds{QStringLiteral("พร้อมเพย์ (PromptPay)"), QStringLiteral("ชำระบิล (Bill Payment)")};
    // The ids are relied on elsewhere: showQrTarget() and typedQrTarget() take 1 as Bill Payment
    // and 0 as PromptPay, so the two captions cannot trade places alone.
    for (int i = 0; i < qrKinds.size(); ++i) {
        auto* r = new QRadioButton(qrKinds.at(i), ThaiQrKind);
        r->setObjectName(QStringLiteral("ThaiQrKind_") + QString::number(i));
        m_qrKinds->addButton(r, i);
        qg->addWidget(r, 0, i);
    }
    ThaiQrId = WidgetBuild::edit(ThaiQrKind, QStringLiteral("ThaiQrId"),
                                 20); // 15 digits with the blanks and hyphens people type
    ThaiQrSuffix = WidgetBuild::edit(ThaiQrKind, QStringLiteral("ThaiQrSuffix"), 2);
    ThaiQrSuffix->setFixedWidth(ThaiQrSuffix->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 24);
    qg->addWidget(new QLabel(QStringLiteral("หมายเลข (ว่าง = ไม่พิมพ์ QR)"), ThaiQrKind), 1, 0);
    qg->addWidget(ThaiQrId, 1, 1);
    qg->addWidget(new QLabel(QStringLiteral("Suffix (ชำระบิล)"), ThaiQrKind), 2, 0);
    qg->addWidget(ThaiQrSuffix, 2, 1, Qt::AlignLeft);
    auto* qrHint = new QLabel(QStringLiteral("พร้อมเพย์ : เบอร์มือถือ 10 หลัก / เลขประจำตัว 13 หลัก / e-Wallet 15 หลัก\n"
                                             "ชำระบิล : เลขประจำตัวผู้เสียภาษี 13 หลัก + Suffix 2 หลัก"),
                              ThaiQrKind);
    qg->addWidget(qrHint, 3, 0, 1, 2);
    return ThaiQrKind;
}

// setMode() does not touch this button, so it works outside an edit too. exec() returns only when
// the dialog is closed, which is why the dialog can live on the stack.
QPushButton* TRef_Sys_Sql::buildArrearsButton()
{
    // Late charges and reminder letters live in their own file; their dialog checks the level on save.
    ArrearsSettings =
        WidgetBuild::button(this, QStringLiteral("ArrearsSettings"), QStringLiteral("ค่าปรับชำระล่าช้า / หนังสือเตือน ..."));
    connect(ArrearsSettings, &QPushButton::clicked, this, [this] {
        TArrearsSettings dialog(m_ctx, this);
        dialog.exec();
    });
    return ArrearsSettings;
}

// Null when no switch is registered under the column.
QGroupBox* TRef_Sys_Sql::group(const QString& column) const
{
    return m_groups.value(column);
}

void TRef_Sys_Sql::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later showings must not load again, as that would overwrite an edit in progress.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void TRef_Sys_Sql::activate()
{
    if (!m_conn.isOpen()) {
        m_ctx.dialogs.error(m_conn.lastError());
        return;
    }
    if (!reload())
        return;
    // Taken once, from the first load, so that save() compares with the prefixes this screen
    // opened with. A prefix changed in one edit therefore brings the counter reminder after later
    // saves too, until it is set back.
    m_prefixesAtStart.clear();
    for (const QString& c : SettingsStore::prefixColumns())
        m_prefixesAtStart << m_fields.value(c)->text();
    setMode(QStringLiteral("normal"));
}

// Loads the row, its key and the QR target, and returns false after showing the error. Row and key
// are both read before any input is touched, so a failure leaves the screen as it was. The key is
// asked for only when the row was loaded, which keeps the first error text.
bool TRef_Sys_Sql::reload()
{
    if (!m_conn.isOpen() && !m_conn.open(m_ctx.session.DatabaseFile)) {
        m_ctx.dialogs.error(m_conn.lastError());
        return false;
    }
    QString error;
    const std::optional<SystemSettings> s = m_store.load(&error);
    const std::optional<QString> key = s ? m_store.rowKey(&error) : std::nullopt;
    if (!s || !key) {
        m_ctx.dialogs.error(error);
        return false;
    }
    m_ofNo = *key;
    // A column is looked for among the fields first and then among the switches; one that has
    // neither is passed over here and in save() alike.
    for (const QString& c : SettingsStore::textColumns()) {
        if (QLineEdit* e = m_fields.value(c))
            showStoredText(e, s->text.value(c));
        else if (SettingsOptionGroup* g = m_groups.value(c))
            g->setValue(s->text.value(c));
    }
    m_fields.value(QStringLiteral("prn_top"))->setText(offsetText(s->prnTop));
    m_fields.value(QStringLiteral("prn_left"))->setText(offsetText(s->prnLeft));
    // Kept as loaded, so that save() can tell whether the user changed the target.
    m_qrStored = ThaiQr::load(m_ctx.session.AppPath);
    showQrTarget(m_qrStored);
    return true;
}

void TRef_Sys_Sql::showQrTarget(const ThaiQr::Target& target)
{
    m_qrKinds->button(target.kind == ThaiQr::TargetKind::BillPayment ? 1 : 0)->setChecked(true);
    ThaiQrId->setText(target.id);
    ThaiQrSuffix->setText(target.suffix);
}

// Keeps only the digits of what was typed, so "12-34 5" becomes "12345". The suffix is read for
// Bill Payment alone; text left in that field is ignored for PromptPay.
ThaiQr::Target TRef_Sys_Sql::typedQrTarget() const
{
    ThaiQr::Target t;
    t.id = ThaiQr::digitsOnly(ThaiQrId->text());
    if (t.id.isEmpty())
        return {}; // off: what else was chosen does not matter
    t.kind = m_qrKinds->checkedId() == 1 ? ThaiQr::TargetKind::BillPayment : ThaiQr::TargetKind::PromptPay;
    if (t.kind == ThaiQr::TargetKind::BillPayment)
        t.suffix = ThaiQr::digitsOnly(ThaiQrSuffix->text());
    return t;
}

// Fields become read-only while switches are disabled as whole groups. ButtonRefresh and
// ButtonClose stay as they are in both modes, because the refresh handler and closeEvent() ask
// before typing is thrown away.
void TRef_Sys_Sql::setMode(const QString& mode)
{
    m_mode = mode;
    const bool editing = mode == QLatin1String("edit");
    for (QLineEdit* e : std::as_const(m_fields))
        e->setReadOnly(!editing);
    for (SettingsOptionGroup* g : std::as_const(m_groups))
        g->setEnabled(editing);
    // The QR target needs a further right: a user who may edit the settings but lacks
    // PaymentQrEdit sees it locked during the edit.
    const bool qrEditing = editing && Rights::allows(Rights::Action::PaymentQrEdit, m_ctx.session.UserLevel);
    ThaiQrKind->setEnabled(qrEditing);
    ThaiQrId->setReadOnly(!qrEditing);
    ThaiQrSuffix->setReadOnly(!qrEditing);
    ButtonEdit->setEnabled(!editing);
    ButtonCancel->setEnabled(editing);
    ButtonSave->setEnabled(editing);
}

bool TRef_Sys_Sql::allowed()
{
    // The levels of the reference-data menu, which opens this screen.
    return Rights::check(Rights::Action::SettingsEdit, m_ctx.session.UserLevel, m_ctx.dialogs);
}

void TRef_Sys_Sql::edit()
{
    // The row is read again so that the edit starts from what is stored now, with its current key,
    // and not from what was loaded when the screen opened. If that fails, the edit does not begin.
    if (!allowed() || !reload())
        return;
    setMode(QStringLiteral("edit"));
    m_fields.value(QStringLiteral("prefix1"))->setFocus();
}

// Works in stages: all checks, then the settings row, then the QR file, then the reload and the
// messages. A failed check or row write returns in edit mode with the typing intact and the QR
// target unsaved. A failed QR write does not undo the row, and the reload then shows the target as
// ThaiQr::load() gives it.
void TRef_Sys_Sql::save()
{
    if (m_mode != QLatin1String("edit") || !allowed())
        return;
    // Every prefix, the hidden ones with their stored values too, must be exactly four characters.
    for (const QString& c : SettingsStore::prefixColumns()) {
        // size() counts UTF-16 units: "AB1" gives 3 and is refused, "AB12" passes, and a Thai
        // vowel or tone mark written above a letter counts as a unit of its own.
        if (m_fields.value(c)->text().size() != 4) {
            m_ctx.dialogs.info(kPrefixIncomplete);
            // A hidden prefix cannot take the focus, so for it only the message appears.
            if (m_fields.value(c)->isVisible())
                m_fields.value(c)->setFocus();
            return;
        }
    }
    SystemSettings s;
    // Ties each offset to its message and to the member it fills, so that both go through the same
    // check.
    const struct {
        const char* column;
        QString message;
        double* target;
    } offsets[] = {
        {"prn_top", QStringLiteral("ระยะพิมพ์กั้นบน ต้องเป็นตัวเลข เช่น 0.00 ..."), &s.prnTop},
        {"prn_left", QStringLiteral("ระยะพิมพ์กั้นซ้าย ต้องเป็นตัวเลข เช่น 0.00 ..."), &s.prnLeft},
    };
    for (const auto& o : offsets) {
        QLineEdit* e = m_fields.value(QString::fromLatin1(o.column));
        bool ok = false;
        const double v = e->text().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            m_ctx.dialogs.info(o.message);
            e->setFocus();
            e->selectAll();
            return;
        }
        *o.target = v;
    }
    for (const QString& c : SettingsStore::textColumns()) {
        if (QLineEdit* e = m_fields.value(c))
            s.text.insert(c, e->text());
        else if (SettingsOptionGroup* g = m_groups.value(c))
            s.text.insert(c, g->value());
    }
    // The QR target is only checked and written when it was changed, and only level 1 may change it.
    const ThaiQr::Target qr = typedQrTarget();
    // Both sides are brought to the same form before they are compared. A stored target that is
    // off becomes the default one, as typedQrTarget() returns for an empty number, and a PromptPay
    // suffix is dropped, since the typed target does not carry one. Without this an untouched QR
    // group could count as changed.
    ThaiQr::Target stored = m_qrStored.isOn() ? m_qrStored : ThaiQr::Target{};
    if (stored.kind == ThaiQr::TargetKind::PromptPay)
        stored.suffix.clear();
    const bool qrChanged = qr != stored;
    if (qrChanged) {
        // Checked here as well, although setMode() already locks the QR group for a user without
        // this right.
        if (!Rights::check(Rights::Action::PaymentQrEdit, m_ctx.session.UserLevel, m_ctx.dialogs))
            return;
        if (const QString problem = ThaiQr::check(qr); !problem.isEmpty()) {
            m_ctx.dialogs.info(problem);
            // Finds the input to point at by checking the same number with the suffix "00": if
            // that passes, the number is accepted and the suffix is at fault; if it is refused
            // too, the focus goes to the number.
            const bool suffixWrong = qr.kind == ThaiQr::TargetKind::BillPayment &&
                                     ThaiQr::check({qr.kind, qr.id, QStringLiteral("00")}).isEmpty();
            QLineEdit* wrong = suffixWrong ? ThaiQrSuffix : ThaiQrId;
            wrong->setFocus();
            wrong->selectAll();
            return;
        }
    }
    QString error;
    if (!m_store.save(s, m_ofNo, &error)) {
        m_ctx.dialogs.error(Connection::refusal(m_conn.db(), QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ \n") + error));
        return;
    }
    // The row is saved; a QR file that cannot be written is reported on its own.
    if (qrChanged && !ThaiQr::save(m_ctx.session.AppPath, qr, &error))
        m_ctx.dialogs.error(error);
    // Reads back what was stored and renews m_ofNo and m_qrStored, which the next save works from.
    reload();
    m_ctx.dialogs.info(kRestart);
    const QStringList columns = SettingsStore::prefixColumns();
    for (int i = 0; i < columns.size(); ++i) {
        // One differing prefix is enough, and the loop stops there, so the reminder appears once
        // however many were changed.
        if (m_fields.value(columns.at(i))->text() != m_prefixesAtStart.value(i)) {
            m_ctx.dialogs.info(kCounters);
            break;
        }
    }
    // Asked only after the target was changed, so that ordinary saves do not repeat the warning.
    if (qrChanged && qr.isOn() && qr.kind == ThaiQr::TargetKind::BillPayment)
        warnUnusableHouseNumbers();
    setMode(QStringLiteral("normal"));
}

void TRef_Sys_Sql::warnUnusableHouseNumbers()
{
    // A bill-payment reference holds 20 upper-case letters and digits at most: a house whose number is too
    // long to be written that way ("99/12" becomes "99Z12") gets no QR, which the office should know now.
    QString error;
    const std::optional<QStringList> houses = m_store.houseNumbers(&error);
    // The settings are already saved at this point, so a failed read merely drops the warning and
    // shows no error.
    if (!houses)
        return;
    // Collects the houses for which toReference() gives no result; an empty house number is
    // skipped and not counted.
    QStringList refused;
    for (const QString& h : *houses)
        if (!h.isEmpty() && !ThaiQr::toReference(h))
            refused << h;
    if (refused.isEmpty())
        return;
    // With three refused houses the message gives the count 3 and the first of them as an example,
    // not the whole list.
    m_ctx.dialogs.info(QStringLiteral("บ้าน %1 หลัง มีบ้านเลขที่ที่ใช้เป็นเลขอ้างอิงของ QR ชำระบิลไม่ได้ (เช่น %2) "
                                      "เพราะยาวเกิน 20 ตัวเมื่อแปลงเป็นเลขอ้างอิง : เอกสารของบ้านเหล่านี้จะไม่มี QR "
                                      "ชำระเงิน ถ้าต้องการ QR ทุกหลังให้ใช้พร้อมเพย์แทน ...")
                           .arg(refused.size())
                           .arg(refused.first()));
}

// The reload puts the stored values and the QR target back into the inputs. The mode returns to
// normal even if that reload fails.
void TRef_Sys_Sql::cancel()
{
    reload();
    setMode(QStringLiteral("normal"));
}

// A refusal from mayDiscard() keeps the window and the typing. Otherwise cancel() ends the edit
// first, so a further close event passes without asking again.
void TRef_Sys_Sql::closeEvent(QCloseEvent* event)
{
    if (m_mode != QLatin1String("normal")) {
        if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, this)) {
            event->ignore();
            return;
        }
        cancel();
    }
    QWidget::closeEvent(event);
}
