/*
 * Shows and edits the office's identity in the settings row, with the logo and a help picture
 * beside the form. The entry fields are built from one table and kept in m_fields by column name,
 * so loading, saving and locking walk the same map. The first showing loads the row; edit()
 * unlocks the fields, and save() writes them, copies part of them into the session, announces the
 * change and reads the row back. m_mode is "normal" or "edit" and decides whether refreshing and
 * closing ask first and whether saving is possible.
 */
#include "app/TRef_Office_Sql.h"

#include "app/ScreenHelpers.h"
#include "common/Paths.h"
#include "common/PictureImport.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/WidgetBuild.h"
#include "data/Schema.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// One entry field. Its position in kFields gives both the row on the form and the place in the
// Enter order.
struct FieldDef {
    const char* column;
    const char* label; // empty: the second address line has none
    int limit;         // 0: the column's width
};

// A column added here is shown, loaded and passed to the store without further code in this class.
// A limit such as 13 is applied as it stands, while 0, as for of_name, asks Schema::textLimit()
// for the column.
const FieldDef kFields[] = {
    {"of_name", "ชื่อสถานประกอบการ", 0},
    {"of_taxid", "เลขประจำตัวผู้เสียภาษี", 13},
    {"of_no", "รหัสสาขา", 2},
    {"of_add1", "ที่อยู่", 80},
    {"of_add2", "", 80},
    {"of_add4", "จังหวัด", 40},
    {"of_zip", "รหัสไปรษณีย์", 5},
    {"of_tel", "โทร.", 0},
    {"of_fax", "แฟกซ์", 0},
    {"of_email", "E-Mail", 0},
};

} // namespace

// m_store is built from m_conn.db(), so m_conn has to stay declared before m_store in the class:
// members are initialised in the order of declaration.
TRef_Office_Sql::TRef_Office_Sql(AppContext& context, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_store(m_conn.db())
{
    setObjectName(QStringLiteral("TRef_Office_Sql"));
    setWindowTitle(QStringLiteral("สำนักงานหมู่บ้าน"));

    auto* toolbar = new QHBoxLayout;
    ButtonEdit = WidgetBuild::button(this, QStringLiteral("ButtonEdit"), QStringLiteral("แ&ก้ไข"));
    ButtonRefresh = WidgetBuild::button(this, QStringLiteral("ButtonRefresh"), QStringLiteral("Refresh"));
    ButtonCancel = WidgetBuild::button(this, QStringLiteral("ButtonCancel"), QStringLiteral("&ยกเลิก"));
    ButtonSave = WidgetBuild::button(this, QStringLiteral("ButtonSave"), QStringLiteral("&บันทึก"));
    ButtonClose = WidgetBuild::button(this, QStringLiteral("ButtonClose"), QStringLiteral("เลิก"));
    for (QPushButton* b : {ButtonEdit, ButtonRefresh, ButtonCancel, ButtonSave, ButtonClose})
        toolbar->addWidget(b);
    // The record navigator of the one-row table: nothing to move to.
    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    for (const char* arrow : {"|<", "<", ">", ">|"}) {
        auto* b = new QPushButton(QString::fromLatin1(arrow), navigator);
        b->setEnabled(false);
        b->setFixedWidth(32);
        nav->addWidget(b);
    }
    toolbar->addStretch();
    toolbar->addWidget(navigator);

    auto* grid = new QGridLayout;
    QList<QWidget*> order;
    int row = 0;
    for (const FieldDef& f : kFields) {
        const QString column = QString::fromLatin1(f.column);
        auto* e = new QLineEdit(this);
        e->setObjectName(column);
        // If neither the table nor the schema gives a positive limit, the field keeps QLineEdit's
        // own default length.
        const int limit = f.limit > 0 ? f.limit : Schema::textLimit(QStringLiteral("vantosys"), column);
        if (limit > 0)
            e->setMaxLength(limit);
        m_fields.insert(column, e);
        order << e;
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    }

    grid->setHorizontalSpacing(12);
    grid->setColumnMinimumWidth(1, 320);

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setFixedSize(160, 160);
    ImageLogo->setAlignment(Qt::AlignCenter);
    ImageLogo->setFrameShape(QFrame::Box);
    ImageHelp = new QLabel(this);
    ImageHelp->setObjectName(QStringLiteral("ImageHelp"));
    ImageHelp->setFixedSize(96, 96);
    ImageHelp->setAlignment(Qt::AlignCenter);
    ButtonLogo = WidgetBuild::button(this, QStringLiteral("ButtonLogo"), QStringLiteral("เลือกโลโก้ ..."));
    auto* side = new QVBoxLayout;
    side->addWidget(ImageLogo);
    side->addWidget(ButtonLogo);
    side->addWidget(ImageHelp, 0, Qt::AlignHCenter);
    side->addStretch();
    // Under the form across the whole width: a long data folder path still fits on its lines.
    LabelLogoHint = new QLabel(this);
    LabelLogoHint->setObjectName(QStringLiteral("LabelLogoHint"));
    LabelLogoHint->setWordWrap(true);
    LabelLogoHint->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addSpacing(12);
    body->addLayout(side);
    auto* main = new QVBoxLayout(this);
    main->addLayout(toolbar);
    main->addLayout(body);
    main->addWidget(LabelLogoHint);
    main->addStretch();

    new EnterOrder(this, order, ButtonSave);
    connect(ButtonEdit, &QPushButton::clicked, this, &TRef_Office_Sql::edit);
    connect(ButtonRefresh, &QPushButton::clicked, this, &TRef_Office_Sql::refreshAsked);
    connect(ButtonCancel, &QPushButton::clicked, this, &TRef_Office_Sql::cancel);
    connect(ButtonSave, &QPushButton::clicked, this, &TRef_Office_Sql::save);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeScreen(this); });
    connect(ButtonLogo, &QPushButton::clicked, this, &TRef_Office_Sql::chooseLogo);

    // A failure is not reported here but by activate(), once the window is shown; refresh() tries
    // to open again.
    m_conn.open(m_ctx.session.DatabaseFile);
    setMode(QStringLiteral("normal"));
}

void TRef_Office_Sql::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window that is hidden and shown again gets this event again, and loading then would
    // overwrite typing in progress.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void TRef_Office_Sql::activate()
{
    // The pictures are set before the connection is checked, so the logo and the hint appear even
    // when the database cannot be opened.
    const QString logo = dataFile(m_ctx.session.AppPath, QStringLiteral("logo.bmp"));
    showPicture(ImageLogo, logo, QStringLiteral("ไม่มีโลโก้"));
    LabelLogoHint->setText(QStringLiteral("นำแฟ้มรูปภาพที่ต้องการ เก็บไว้ที่ ") + logo);
    showPicture(ImageHelp, dataFile(m_ctx.session.AppPath, QStringLiteral("pict_help.jpg")), QString());
    if (!m_conn.isOpen()) {
        m_ctx.dialogs.error(m_conn.lastError());
        return;
    }
    refresh();
    setMode(QStringLiteral("normal"));
}

// Opens the connection if it is not open yet, then loads the row. Either failure returns before a
// field is touched, so the form keeps its last contents.
void TRef_Office_Sql::refresh()
{
    if (!m_conn.isOpen() && !m_conn.open(m_ctx.session.DatabaseFile)) {
        m_ctx.dialogs.error(m_conn.lastError());
        return;
    }
    QString error;
    const std::optional<OfficeProfile> p = m_store.load(&error);
    if (!p) {
        m_ctx.dialogs.error(error);
        return;
    }
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        showStoredText(it.value(), p->value(it.key()));
    // Taken from the loaded row and not from the field, which the user can change: the store has
    // to be told the number the row had.
    m_rowOfNo = p->value(QStringLiteral("of_no"));
}

void TRef_Office_Sql::refreshAsked()
{
    // Reading the row again in the middle of an edit would throw the typing away: asked first, and Yes
    // cancels the edit.
    if (m_mode != QLatin1String("normal")) {
        if (!m_ctx.dialogs.confirm(UnsavedTyping::rereadQuestion()))
            return;
        // cancel() only ends the edit and leaves the typed text, so the refresh() that follows is
        // what brings the stored values back.
        cancel();
    }
    refresh();
}

// ButtonRefresh is left alone because refreshAsked() copes with both modes. ButtonClose is off
// during an edit, but the window can still be closed by its frame, and then closeEvent() asks.
void TRef_Office_Sql::setMode(const QString& mode)
{
    m_mode = mode;
    const bool editing = mode == QLatin1String("edit");
    for (QLineEdit* e : std::as_const(m_fields))
        e->setReadOnly(!editing);
    ButtonEdit->setEnabled(!editing);
    ButtonClose->setEnabled(!editing);
    ButtonCancel->setEnabled(editing);
    ButtonSave->setEnabled(editing);
}

bool TRef_Office_Sql::allowed()
{
    // The levels of the reference-data menu, which opens this screen.
    return Rights::check(Rights::Action::SettingsEdit, m_ctx.session.UserLevel, m_ctx.dialogs);
}

void TRef_Office_Sql::edit()
{
    // Without an open connection the edit could not be saved, so it does not begin.
    if (!allowed() || !m_conn.isOpen())
        return;
    // If of_no is changed from "01" to "02", save() passes "01" to the store along with the new
    // values.
    m_oldOfNo = m_rowOfNo;
    setMode(QStringLiteral("edit"));
    field(QStringLiteral("of_name"))->setFocus();
}

// The mode is checked again although the button is off outside an edit. After an empty name or a
// failed write the method returns still in edit mode, so the typing is kept for another try.
void TRef_Office_Sql::save()
{
    if (m_mode != QLatin1String("edit") || !allowed())
        return;
    if (field(QStringLiteral("of_name"))->text().trimmed().isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ไม่มีข้อมูลรหัส ... "));
        field(QStringLiteral("of_taxid"))->setFocus();
        return;
    }
    OfficeProfile p;
    // The values go to the store as typed; the name is trimmed only for the check above and for
    // the session copy below.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        p.insert(it.key(), it.value()->text());
    QString error;
    if (!m_store.save(p, m_oldOfNo, &error)) {
        m_ctx.dialogs.error(Connection::refusal(m_conn.db(), QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ \n") + error));
        return;
    }
    // Prints made from now on use the new identity; the rest of the row waits for the next start.
    AppSession& s = m_ctx.session;
    s.OfficeName = p.value(QStringLiteral("of_name")).trimmed();
    s.OfficeAdd1 = p.value(QStringLiteral("of_add1"));
    s.OfficeAdd2 = p.value(QStringLiteral("of_add2"));
    s.OfficeAdd4 = p.value(QStringLiteral("of_add4"));
    s.OfficeZip = p.value(QStringLiteral("of_zip"));
    s.OfficeTel = p.value(QStringLiteral("of_tel"));
    // Emitted after the session is filled, so receivers that read it find the new values.
    emit s.events->officeChanged();
    refresh();
    setMode(QStringLiteral("normal"));
}

void TRef_Office_Sql::chooseLogo()
{
    if (!allowed())
        return;
    const QString logo = dataFile(m_ctx.session.AppPath, QStringLiteral("logo.bmp"));
    // The picture is shown again only when choose() returns true. The logo is a file in the data
    // folder, so this works outside an edit and does not involve the settings row.
    if (PictureImport::choose(m_ctx.dialogs, QStringLiteral("เลือกโลโก้"), logo))
        showPicture(ImageLogo, logo, QStringLiteral("ไม่มีโลโก้"));
}

void TRef_Office_Sql::cancel()
{
    // The fields keep what was typed until the next refresh.
    setMode(QStringLiteral("normal"));
}

void TRef_Office_Sql::closeEvent(QCloseEvent* event)
{
    if (m_mode != QLatin1String("normal")) {
        if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, this)) {
            event->ignore();
            return;
        }
        // The edit ends before the window closes, so a further close event does not ask again.
        cancel();
    }
    QWidget::closeEvent(event);
}
