/*
 * Builds the header part of the document screen and fills it from a party: a resident's house on
 * sales kinds, a supplier on purchase kinds. A party arrives by a typed code through partyEntered
 * or from a picker through takeResident and takeSupplier, and these all end in takeParty, which
 * fills the fields, the due date and the monthly fee. Mode, kind and current document are read
 * from the owning DocumentScreen. In mode kNormal the handlers change nothing, and houseLocked
 * guards the house of a document that already has lines.
 */
#include "documents/DocumentHeaderForm.h"
#include "data/Sql.h"

#include "common/EntryFields.h"
#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "data/DocumentKind.h"
#include "documents/CommonFee.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentScreen.h"
#include "documents/DocumentWidgets.h"
#include "registry/RegistryScreens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace DocumentWidgets;

// Valid only because DocumentScreen derives from this class; static_cast makes no check at run
// time.
DocumentScreen& DocumentHeaderForm::owner()
{
    return static_cast<DocumentScreen&>(*this);
}

QWidget* DocumentHeaderForm::buildHeader(QWidget* parent)
{
    auto* w = new QGroupBox(parent);
    w->setObjectName(QStringLiteral("HeaderPanel"));
    auto* g = new QGridLayout(w);
    g->setVerticalSpacing(4);
    LabelPartyCode = caption(QStringLiteral("บ้านเลขที่"), w);
    Edit2 = field(w, QStringLiteral("Edit2"), 13);
    Edit2->setMaximumWidth(160);
    Button10 = button(w, QStringLiteral("Button10"), QStringLiteral("เพิ่ม"));
    LabelPartyName = caption(QStringLiteral("ชื่อเจ้าบ้าน"), w);
    Edit3 = field(w, QStringLiteral("Edit3"));
    Edit4 = field(w, QStringLiteral("Edit4"));
    Edit13 = field(w, QStringLiteral("Edit13"));
    Edit14 = field(w, QStringLiteral("Edit14"));
    LabelLand = caption(QStringLiteral("ขนาดพื้นที่"), w);
    Label57 = new QLabel(w);
    Label57->setObjectName(QStringLiteral("Label57"));
    DBEdit2 = field(w, QStringLiteral("DBEdit2"), 11);
    DBEdit1 = field(w, QStringLiteral("DBEdit1"), 10);
    ComboBox1 = new QComboBox(w);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems(CreditTermCodes());
    // NoInsert keeps a typed credit term from being added to the list of codes.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    DBEdit4 = field(w, QStringLiteral("DBEdit4"), 10);
    ComboBox3 = new QComboBox(w);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // Never typed into (always disabled); editable so that a staff name no longer in the register still
    // shows, and is written back, as the document holds it.
    ComboBox3->setEditable(true);
    LabelReference = caption(QStringLiteral("อ้างถึงใบสั่งซื้อ"), w);
    DBEdit3 = field(w, QStringLiteral("DBEdit3"), 20);
    LabelDiscount = caption(QStringLiteral("ส่วนลดรวม (บาท)"), w);
    DBEdit6 = field(w, QStringLiteral("DBEdit6"));
    EntryFields::makeNumberField(DBEdit6, EntryMask::Money, QStringLiteral("ส่วนลดรวม (บาท)"),
                                 EntryFields::Empty::IsZero);
    DocumentScreen* screen = &owner();
    // Must come before the connection to DateField::of(DBEdit1) below, which looks up the object
    // attached here.
    EntryFields::DateField::attach(DBEdit1, screen->m_ctx.clock);

    auto* code = new QHBoxLayout;
    code->addWidget(Edit2);
    code->addWidget(Button10);
    code->addStretch();
    auto* phone = new QHBoxLayout;
    phone->addWidget(Edit13);
    phone->addWidget(Edit14);
    g->addWidget(LabelPartyCode, 0, 0);
    g->addLayout(code, 0, 1);
    g->addWidget(LabelPartyName, 1, 0);
    g->addWidget(Edit3, 1, 1);
    g->addWidget(caption(QStringLiteral("       ที่อยู่"), w), 2, 0);
    g->addWidget(Edit4, 2, 1);
    g->addWidget(caption(QStringLiteral("โทร. / Fax"), w), 3, 0);
    g->addLayout(phone, 3, 1);
    g->addWidget(LabelLand, 4, 0);
    g->addWidget(Label57, 4, 1);
    g->addWidget(caption(QStringLiteral("ใบสำคัญเลขที่"), w), 0, 2);
    g->addWidget(DBEdit2, 0, 3);
    g->addWidget(caption(QStringLiteral("วันที่"), w), 1, 2);
    g->addWidget(DBEdit1, 1, 3);
    g->addWidget(caption(QStringLiteral("การชำระเงิน"), w), 2, 2);
    g->addWidget(ComboBox1, 2, 3);
    g->addWidget(caption(QStringLiteral("วันครบชำระ"), w), 3, 2);
    g->addWidget(DBEdit4, 3, 3);
    g->addWidget(caption(QStringLiteral("พนักงาน"), w), 4, 2);
    g->addWidget(ComboBox3, 4, 3);
    g->addWidget(LabelReference, 5, 0);
    g->addWidget(DBEdit3, 5, 1);
    g->addWidget(LabelDiscount, 5, 2);
    g->addWidget(DBEdit6, 5, 3);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);

    // Enter moves through the fields in order; the party code looks the party up.
    QObject::connect(Edit2, &QLineEdit::returnPressed, screen, [this] { partyEntered(); });
    QObject::connect(Button10, &QPushButton::clicked, screen, [this] { openPicker(); });
    QObject::connect(DBEdit1, &QLineEdit::returnPressed, screen, [this] { ComboBox1->setFocus(); });
    // The due date follows three user actions: leaving the date field or pressing Enter in it,
    // picking a date, and choosing a credit term. Setting these widgets from code does not emit
    // editingFinished or activated, so takeParty recomputes the due date itself.
    QObject::connect(DBEdit1, &QLineEdit::editingFinished, screen, [this] { recomputeDueDate(); });
    QObject::connect(EntryFields::DateField::of(DBEdit1), &EntryFields::DateField::picked, screen,
                     [this] { recomputeDueDate(); });
    QObject::connect(ComboBox1, &QComboBox::activated, screen, [this] { recomputeDueDate(); });
    QObject::connect(DBEdit3, &QLineEdit::returnPressed, screen, [this, screen] {
        // The discount field can be hidden, and a hidden field cannot take the focus, so Enter
        // then goes straight to Button88.
        if (DBEdit6->isVisible())
            DBEdit6->setFocus();
        else
            screen->Button88->setFocus();
    });
    QObject::connect(DBEdit6, &QLineEdit::returnPressed, screen, [screen] { screen->Button88->setFocus(); });
    // An editable combo box takes typing in its own line edit, so the screen's event filter has to
    // be on both widgets to see the keys of either.
    ComboBox1->installEventFilter(screen);
    ComboBox1->lineEdit()->installEventFilter(screen);
    return w;
}

void DocumentHeaderForm::showParty(const Party& p)
{
    DocumentScreen& screen = owner();
    // The same field holds the supplier code on purchase kinds and the house number on the others,
    // matching the lookup in partyEntered.
    Edit2->setText(screen.m_purchase ? p.custNo : p.houseNo);
    Edit3->setText(p.custName);
    Edit4->setText(p.add1);
    Edit13->setText(p.tel);
    Edit14->setText(p.fax);
    Label57->setText(plain(p.land));
}

void DocumentHeaderForm::setHeaderEditable(bool editable)
{
    for (QLineEdit* e : {Edit2, DBEdit1, DBEdit3, DBEdit6})
        e->setReadOnly(!editable);
    // These fields stay read-only in both states, because they show the party's details, the
    // document number and the computed due date.
    for (QLineEdit* e : {Edit3, Edit4, Edit13, Edit14, DBEdit2, DBEdit4})
        e->setReadOnly(true);
    ComboBox1->setEnabled(editable);
    ComboBox3->setEnabled(false);
}

void DocumentHeaderForm::clearHeaderFields()
{
    // The document number in DBEdit2, the date in DBEdit1 and the staff name in ComboBox3 are not
    // cleared here, so a caller that wants them changed must set them itself.
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit13, Edit14, DBEdit4, DBEdit3, DBEdit6})
        e->clear();
    Label57->clear();
    // The chosen item and the text of an editable combo box are separate, so both are reset.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
}

// On a sales kind the house of a saved document that has lines stays: its months are posted on it.
bool DocumentHeaderForm::houseLocked()
{
    DocumentScreen& screen = owner();
    // Purchase kinds, new documents and a screen without a header are never locked, and the
    // database is not asked for them.
    if (screen.m_purchase || screen.m_mode != kEdit || !screen.m_header)
        return false;
    const std::optional<bool> lines =
        DocumentStore::hasLines(screen.m_conn.db(), screen.m_kind, screen.m_header->inv_no);
    // A failed read counts as locked: nullopt gives true, just as existing lines do, and only a
    // clear "no lines" frees the house.
    return !lines || *lines;
}

void DocumentHeaderForm::partyEntered()
{
    DocumentScreen& screen = owner();
    if (screen.m_mode == kNormal)
        return;
    const QString code = Edit2->text().trimmed();
    // Entering the stored house again is allowed and reloads its details. Any other code is put
    // back, and since this test comes first, emptying the field of a locked house does not open
    // the search.
    if (houseLocked() && code != screen.m_header->house_no) {
        screen.m_ctx.dialogs.info(DocumentMessages::hasLines());
        Edit2->setText(screen.m_header->house_no);
        return;
    }
    if (code.isEmpty()) {
        screen.openPartySearch();
        return;
    }
    // The watch is created before the lookup so that serverAway can tell a read that failed from a
    // code that does not exist. Without it a lost connection would be reported as an unknown
    // party.
    const Sql::ReadWatch read(screen.m_conn.db());
    const std::optional<Party> p = screen.m_purchase ? DocumentStore::supplier(screen.m_conn.db(), code)
                                                     : DocumentStore::resident(screen.m_conn.db(), code);
    if (!p && screen.serverAway(read, Edit2))
        return;
    if (!p) {
        screen.m_ctx.dialogs.info(screen.m_purchase ? QStringLiteral("ไม่พบ รหัสลูกค้านี้..")
                                                    : QStringLiteral("ไม่พบ รายการนี้.."));
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    takeParty(*p);
    DBEdit1->setFocus();
}

// Overwrites the credit term and the discount with the party's own, even when the same code is
// entered again, so values typed before are replaced.
void DocumentHeaderForm::takeParty(const Party& p)
{
    DocumentScreen& screen = owner();
    screen.m_party = p;
    showParty(p);
    ComboBox1->setCurrentText(p.credit);
    // VAT kinds start with a discount of 0 whatever the party's discount is.
    DBEdit6->setText(plain(DocumentKinds::isVat(screen.m_kind) ? 0.0 : p.discount));
    // Only a new document loses its reference; one being edited keeps it when the party changes.
    if (screen.m_mode == kAdd)
        DBEdit3->clear();
    // Has to follow the credit term set above, because the due date is worked out from the text in
    // ComboBox1.
    recomputeDueDate();
    screen.m_monthFee = screen.m_purchase ? 0.0 : CommonFee::monthFee(screen.m_conn.db(), p.houseNo);
}

void DocumentHeaderForm::openPicker()
{
    DocumentScreen& screen = owner();
    if (screen.m_mode == kNormal)
        return;
    // Refused outright here, while partyEntered and takeResident compare house numbers, because no
    // house has been chosen yet.
    if (houseLocked()) {
        screen.m_ctx.dialogs.info(DocumentMessages::hasLines());
        return;
    }
    const PickerTarget target{this, &screen};
    QWidget* picker =
        screen.m_purchase ? createSupplierPicker(screen.m_ctx, target) : createResidentPicker(screen.m_ctx, target);
    // Inside the main window the registry opens as a child window beside this one.
    auto* sub = qobject_cast<QMdiSubWindow*>(screen.parentWidget());
    // A screen that is not inside an MDI area, for example one shown alone, gets the picker as a
    // window of its own.
    if (sub && sub->mdiArea()) {
        QMdiSubWindow* w = sub->mdiArea()->addSubWindow(picker);
        // Closing the child window destroys it and the picker inside it instead of only hiding it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    } else {
        picker->show();
    }
}

void DocumentHeaderForm::takeResident(const Party& house)
{
    DocumentScreen& screen = owner();
    // show() returns at once, so the mode or document may have changed by the time a house is
    // chosen. The mode, kind and lock are therefore tested again here.
    if (screen.m_mode == kNormal || screen.m_purchase)
        return;
    if (houseLocked() && house.houseNo != screen.m_header->house_no) {
        screen.m_ctx.dialogs.info(DocumentMessages::hasLines());
        return;
    }
    takeParty(house);
}

void DocumentHeaderForm::takeSupplier(const Party& supplier)
{
    DocumentScreen& screen = owner();
    // No lock test is needed, since houseLocked gives false for every purchase kind.
    if (screen.m_mode == kNormal || !screen.m_purchase)
        return;
    takeParty(supplier);
}

void DocumentHeaderForm::recomputeDueDate()
{
    DocumentScreen& screen = owner();
    // In kNormal the due date on show is left as it is, so one read from a stored document is not
    // replaced by a computed one.
    if (screen.m_mode == kNormal)
        return;
    DBEdit4->setText(DueDate(DBEdit1->text(), ComboBox1->currentText()));
}
