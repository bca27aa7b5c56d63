/*
 * Sets up the staff screen on RegistryPattern and adds an envelope print to it. The constructor
 * creates connection, store and pattern in that order, builds the editors and registers each under
 * its column in the sale table. The pattern then runs the screen and calls putDefaults and
 * checkSave on this object, while the envelope button goes straight to printEnvelope. Both the
 * store and the print use the one connection held here.
 */
#include "registry/TRef_Sale_Sql.h"

#include "registry/RegistryPrints.h"
#include "registry/RegistryWidgets.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

RegistryPattern::Config staffConfig()
{
    RegistryPattern::Config c;
    c.helpVideo = QStringLiteral("vl_ref_sale.mp4");
    c.saveCaption = QStringLiteral("บันทึก");
    c.cancelMessage = QStringLiteral("ข้อมูล ถูกยกเลิก... ");
    c.afterCancel = RegistryPattern::AfterCancel::LastRow;
    c.searchTitle = QStringLiteral("  ค้นหาโดย  ");
    // The columns searched here are the code and name that the two result headers below describe.
    c.searchChoices = {{QStringLiteral("รหัส"), QStringLiteral("sale_no"), QStringLiteral("รหัสที่ต้องการค้นหา")},
                       {QStringLiteral("ชื่อ"), QStringLiteral("sale_name"), QStringLiteral("ชื่อที่ต้องการค้นหา")}};
    c.searchInitialChoice = 1;
    c.searchHeaders = {QStringLiteral("รหัสพนักงาน"), QStringLiteral("ชื่อพนักงาน")};
    c.searchConfirmCaption = QStringLiteral("กลับ");
    c.searchOpensOnInitialChoice = true;
    return c;
}

} // namespace

TRef_Sale_Sql::TRef_Sale_Sql(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_conn(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("TRef_Sale_Sql"));
    setWindowTitle(QStringLiteral(" ทะเบียนพนักงาน"));
    if (!m_conn.isOpen())
        m_ctx.dialogs.error(m_conn.lastError());
    m_store = std::make_unique<StaffStore>(m_conn.db());
    // The pattern is given the store and this object by reference, so the store has to exist
    // first. The private base RegistryHooks is reachable only from inside the class, which rules
    // out std::make_unique here.
    m_pattern.reset(new RegistryPattern(ctx, *m_store, *this, this, staffConfig()));

    using RegistryWidgets::entryLimit;
    using RegistryWidgets::lineEdit;
    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    const QString t = QStringLiteral("sale");
    m_code = lineEdit(form, QStringLiteral("sale_no"), entryLimit(t, QStringLiteral("sale_no"), 5));
    auto* name = lineEdit(form, QStringLiteral("sale_name"), entryLimit(t, QStringLiteral("sale_name"), 80));
    auto* add1 = lineEdit(form, QStringLiteral("sale_add1"), entryLimit(t, QStringLiteral("sale_add1"), 80));
    auto* add2 = lineEdit(form, QStringLiteral("sale_add2"), entryLimit(t, QStringLiteral("sale_add2"), 80));
    auto* add4 = lineEdit(form, QStringLiteral("sale_add4"), entryLimit(t, QStringLiteral("sale_add4"), 80));
    auto* zip = lineEdit(form, QStringLiteral("sale_zip"), entryLimit(t, QStringLiteral("sale_zip"), 5));
    auto* tel = lineEdit(form, QStringLiteral("sale_tel"), entryLimit(t, QStringLiteral("sale_tel"), 25));
    auto* salary = lineEdit(form, QStringLiteral("salary"), 15);
    auto* com = lineEdit(form, QStringLiteral("sale_com"), 5);
    int row = 0;
    RegistryWidgets::addRow(grid, row++, QStringLiteral("รหัสพนักงาน"), m_code, QStringLiteral("( ไม่เกิน 5 หลัก )"));
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ชื่อพนักงาน"), name);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("ที่อยู่"), add1);
    // The empty caption makes this a second address line under the one above. There is no
    // sale_add3 on the form; the province is in sale_add4.
    RegistryWidgets::addRow(grid, row++, QString(), add2);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("จังหวัด"), add4);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("รหัสไปรษณีย์"), zip);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("โทร."), tel);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("เงินเดือน"), salary);
    RegistryWidgets::addRow(grid, row++, QStringLiteral("อัตราคอมมิสชั่น %"), com);
    // Nine rows were added, so row is 9, an empty row that takes up the spare height below the
    // fields.
    grid->setRowStretch(row, 1);

    // The names given here are the keys under which putDefaults and checkSave find the values, and
    // the ones focusField is called with.
    m_pattern->setFields({{QStringLiteral("sale_no"), m_code},
                          {QStringLiteral("sale_name"), name},
                          {QStringLiteral("sale_add1"), add1},
                          {QStringLiteral("sale_add2"), add2},
                          {QStringLiteral("sale_add4"), add4},
                          {QStringLiteral("sale_zip"), zip},
                          {QStringLiteral("sale_tel"), tel},
                          {QStringLiteral("salary"), salary},
                          {QStringLiteral("sale_com"), com}});
    m_envelope = m_pattern->addButton(QStringLiteral("ซอง จม."), QStringLiteral("btnEnvelope"));
    connect(m_envelope, &QPushButton::clicked, this, &TRef_Sale_Sql::printEnvelope);
    m_pattern->layOut(form);
}

// The members go first, in reverse order of declaration, and the QWidget base deletes the
// remaining child widgets after them.
TRef_Sale_Sql::~TRef_Sale_Sql() = default;

// Salary and commission start at "0" rather than empty; the other fields get no default.
void TRef_Sale_Sql::putDefaults(FieldValues& values)
{
    values.insert(QStringLiteral("salary"), QStringLiteral("0"));
    values.insert(QStringLiteral("sale_com"), QStringLiteral("0"));
}

// Only the staff code is required. An empty name, or whatever stands in salary and commission,
// passes this check.
bool TRef_Sale_Sql::checkSave(const FieldValues& values)
{
    if (values.value(QStringLiteral("sale_no")).isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ไม่มีข้อมูลรหัสลูกค้า ... "));
        m_pattern->focusField(QStringLiteral("sale_no"));
        return false;
    }
    return true;
}

// Does nothing when the pattern has no current record, so the print is never started without one.
void TRef_Sale_Sql::printEnvelope()
{
    if (!m_pattern->hasCurrent())
        return;
    // The print gets the key and the database, not the texts on the form, so typing that is not
    // yet saved is not passed to it.
    RegistryPrints::staffEnvelope(m_ctx, m_conn.db(), m_pattern->currentKey());
}
