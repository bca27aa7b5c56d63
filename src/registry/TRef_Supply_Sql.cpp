/*
 * Sets up the supplier screen on RegistryPattern, both as a registry and as a picker for another
 * screen. The constructor creates connection, store and pattern, then registers the editors under
 * their columns in the supply table. The pattern calls back for defaults and the check before
 * saving, and handOver passes the chosen supplier to the receiver held in m_target. The picker
 * flag lives in the session, not here, and the pattern is given a pointer to it.
 */
#include "registry/TRef_Supply_Sql.h"

#include "common/ThaiDate.h"
#include "registry/RegistryPrints.h"
#include "registry/RegistryWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The session comes in by reference because the config stores the address of one of its members. A
// copy would leave that pointer dangling once this function returned.
RegistryPattern::Config supplierConfig(AppSession& session)
{
    RegistryPattern::Config c;
    c.helpVideo = QStringLiteral("vl_ref_supply.mp4");
    c.helpPictureInPickerUse = false;
    c.cancelMessage = QStringLiteral("ข้อมูล ถูกยกเลิก... ");
    c.afterCancel = RegistryPattern::AfterCancel::LastRow;
    c.searchTitle = QStringLiteral("  ค้นหาโดย  ");
    // The two choices match differently: a code has to be equal apart from case, while a name
    // needs only its beginning. So "a01" finds the code "A01" but "a0" does not.
    c.searchChoices = {
        {QStringLiteral("รหัส"), QStringLiteral("cust_no"), QStringLiteral("รหัสที่ต้องการค้นหา"),
         MatchKind::EqualIgnoreCase},
        {QStringLiteral("ชื่อ"), QStringLiteral("cust_name"), QStringLiteral("ชื่อที่ต้องการค้นหา"), MatchKind::Prefix}};
    c.searchInitialChoice = 1;
    c.searchHeaders = {QStringLiteral("รหัสผู้ขาย"), QStringLiteral("ชื่อผู้ขาย")};
    c.searchConfirmCaption = QStringLiteral("ตกลง");
    c.searchEnterConfirms = true;
    c.searchClickSelectsRecord = true;
    c.searchOpensOnInitialChoice = true;
    // Being a pointer, it shows the flag's present value whenever it is read, including changes
    // made after this screen was built.
    c.pickerFlag = &session.SupplierPickerFlag;
    c.cancelResetsPicker = true;
    return c;
}

} // namespace

TRef_Supply_Sql::TRef_Supply_Sql(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_conn(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("TRef_Supply_Sql"));
    setWindowTitle(QStringLiteral(" ทะเบียนผู้ขาย"));
    if (!m_conn.isOpen())
        m_ctx.dialogs.error(m_conn.lastError());
    m_store = std::make_unique<SupplierStore>(m_conn.db());
    // The session passed here must outlive the pattern, which gets a pointer into it through the
    // config. The store is taken by reference and so is created first.
    m_pattern.reset(new RegistryPattern(ctx, *m_store, *this, this, supplierConfig(ctx.session)));

    using RegistryWidgets::entryLimit;
    using RegistryWidgets::lineEdit;
    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    const QString t = QStringLiteral("supply");
    m_code = lineEdit(form, QStringLiteral("cust_no"), entryLimit(t, QStringLiteral("cust_no"), 5));
    auto* name = lineEdit(form, QStringLiteral("cust_name"), entryLimit(t, QStringLiteral("cust_name"), 80));
    auto* add1 = lineEdit(form, QStringLiteral("cust_add1"), entryLimit(t, QStringLiteral("cust_add1"), 80));
    auto* add2 = lineEdit(form, QStringLiteral("cust_add2"), entryLimit(t, QStringLiteral("cust_add2"), 80));
    auto* add4 = lineEdit(form, QStringLiteral("cust_add4"), entryLimit(t, QStringLiteral("cust_add4"), 80));
    auto* zip = lineEdit(form, QStringLiteral("cust_zip"), entryLimit(t, QStringLiteral("cust_zip"), 5));
    auto* tel = lineEdit(form, QStringLiteral("cust_tel"), entryLimit(t, QStringLiteral("cust_tel"), 25));
    auto* fax = lineEdit(form, QStringLiteral("cust_fax"), entryLimit(t, QStringLiteral("cust_fax"), 25));
    // The choices come from CreditTermCodes(), the same list that checkSave tests against, so a
    // term added there is offered and accepted alike.
    m_credit = RegistryWidgets::choiceBox(form, QStringLiteral("cust_cre"), CreditTermCodes(),
                                          entryLimit(t, QStringLiteral("cust_cre")));
    auto* grade = lineEdit(form, QStringLiteral("cust_group"), entryLimit(t, QStringLiteral("cust_group"), 1));
    int row = 0;
    RegistryWidgets::addRow(grid, row++, QStringLiteral("รหัสผู้ขาย"), m_code, QStringLiteral("( ไม่เกิน 5 หลัก )"));
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ชื่อผู้ขาย"), name);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ที่อยู่"), add1);
    RegistryWidgets::addRow(grid, row++, QString(), add2);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("จังหวัด"), add4);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("รหัสไปรษณีย์"), zip);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("โทร."), tel);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("FAX"), fax);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("เครดิต"), m_credit);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("เกรด"), grade, QStringLiteral("( 1 หลัก )"));
    grid->setRowStretch(row, 1);

    // The last entry, cust_disc, has no widget. It is listed all the same, and putDefaults
    // supplies its "0", since nobody can type it on this form.
    m_pattern->setFields({{QStringLiteral("cust_no"), m_code},
                          {QStringLiteral("cust_name"), name},
                          {QStringLiteral("cust_add1"), add1},
                          {QStringLiteral("cust_add2"), add2},
                          {QStringLiteral("cust_add4"), add4},
                          {QStringLiteral("cust_zip"), zip},
                          {QStringLiteral("cust_tel"), tel},
                          {QStringLiteral("cust_fax"), fax},
                          {QStringLiteral("cust_cre"), m_credit},
                          {QStringLiteral("cust_group"), grade},
                          {QStringLiteral("cust_disc"), nullptr}});
    m_envelope = m_pattern->addButton(QStringLiteral("ซอง จม."), QStringLiteral("btnEnvelope"));
    connect(m_envelope, &QPushButton::clicked, this, &TRef_Supply_Sql::printEnvelope);
    m_pattern->layOut(form);
}

// Defaulted, as the owned objects clean up after themselves: the members are destroyed before the
// QWidget base deletes its children.
TRef_Supply_Sql::~TRef_Supply_Sql() = default;

// The credit default must be one of CreditTermCodes(), or checkSave would refuse a new supplier
// whose credit was left as it came.
void TRef_Supply_Sql::putDefaults(FieldValues& values)
{
    values.insert(QStringLiteral("cust_cre"), QStringLiteral("สด"));
    values.insert(QStringLiteral("cust_disc"), QStringLiteral("0"));
}

// The code is checked before the credit term, and the first failure ends the check with the focus
// on its field. With both wrong, only the code is reported.
bool TRef_Supply_Sql::checkSave(const FieldValues& values)
{
    if (values.value(QStringLiteral("cust_no")).isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ไม่มีข้อมูลรหัสลูกค้า ... "));
        m_pattern->focusField(QStringLiteral("cust_no"));
        return false;
    }
    // The match is exact, so an empty credit passes only if the list itself holds an empty entry.
    // This also covers a stored term that is no longer in the list.
    if (!CreditTermCodes().contains(values.value(QStringLiteral("cust_cre")))) {
        m_ctx.dialogs.info(QStringLiteral("ข้อมูลเครดิตไม่ถูกต้อง"));
        m_pattern->focusField(QStringLiteral("cust_cre"));
        return false;
    }
    return true;
}

// Gives the supplier with this key to the screen that asked for it. With no receiver it returns
// before the store is read.
void TRef_Supply_Sql::handOver(const QString& key)
{
    PartyReceiver* receiver = m_target.get();
    if (!receiver)
        return;
    // The supplier is read from the store by key, not gathered from the fields, so the receiver
    // gets the stored data. If the store returns no party, the receiver is not called.
    if (const std::optional<Party> party = m_store->party(key))
        receiver->takeSupplier(*party);
}

// Prints by key and only when there is a current supplier. The form's texts are not handed over,
// so unsaved changes are not passed to the print.
void TRef_Supply_Sql::printEnvelope()
{
    if (m_pattern->hasCurrent())
        RegistryPrints::supplierEnvelope(m_ctx, m_conn.db(), m_pattern->currentKey());
}
