#include "registry/RegistryPattern.h"

#include "common/EntryFields.h"
#include "common/NumberFormat.h"
#include "common/PanelRoom.h"
#include "common/Paths.h"
#include "common/PictureImport.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/StatusReport.h"
#include "data/Connection.h"
#include "data/Log.h"
#include "registry/PictureFiles.h"
#include "registry/RegistryListModel.h"
#include "registry/RegistryWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A field reached with Enter has its text selected, so typing replaces a default such as "0".
void enterField(QWidget* e)
{
    e->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(e))
        line->selectAll();
}

// A field's length limit counts UTF-16 units, so an emoji typed at the limit keeps only its first half;
// that half is no character and would be stored as U+FFFD. It is left out, as if it had not fitted.
QString withoutHalfCharacter(QString text)
{
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QString editorText(const QWidget* editor)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(editor))
        return withoutHalfCharacter(e->text());
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(editor))
        return e->toPlainText();
    if (const auto* e = qobject_cast<const QComboBox*>(editor))
        return e->currentText();
    return {};
}

void setEditorText(QWidget* editor, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        line->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->isEditable()) {
            combo->setCurrentIndex(combo->findText(text));
            combo->setEditText(text);
        } else {
            // A stored value outside the choices is shown and kept as it is, not replaced by a choice.
            int at = combo->findText(text);
            if (at < 0 && !text.isEmpty()) {
                combo->addItem(text);
                at = combo->count() - 1;
            }
            combo->setCurrentIndex(at);
        }
    }
}

void setEditorReadOnly(QWidget* editor, bool readOnly)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setReadOnly(readOnly);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setReadOnly(readOnly);
    else if (editor)
        editor->setEnabled(!readOnly); // a list choice cannot be read-only
}

bool isEnterKey(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

using RegistryWidgets::button;

} // namespace

RegistryPattern::RegistryPattern(AppContext& ctx, RegistryStore& store, RegistryHooks& hooks, QWidget* screen,
                                 Config config)
    : QObject(screen), m_ctx(ctx), m_store(store), m_hooks(hooks), m_screen(screen), m_config(std::move(config)),
      m_workingFolder(QDir::currentPath())
{
    m_choice = std::clamp(m_config.searchInitialChoice, 0, std::max(0, int(m_config.searchChoices.size()) - 1));

    m_toolBar = new QWidget(screen);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    auto* bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_add = button(m_toolBar, bar, m_config.addCaption, QStringLiteral("btnAdd"));
    m_edit = button(m_toolBar, bar, m_config.editCaption, QStringLiteral("btnEdit"));
    m_delete = button(m_toolBar, bar, m_config.deleteCaption, QStringLiteral("btnDelete"));
    m_refresh = button(m_toolBar, bar, m_config.refreshCaption, QStringLiteral("btnRefresh"));
    m_cancel = button(m_toolBar, bar, m_config.cancelCaption, QStringLiteral("btnCancel"));
    m_save = button(m_toolBar, bar, m_config.saveCaption, QStringLiteral("btnSave"));
    m_close = button(m_toolBar, bar, m_config.closeCaption, QStringLiteral("btnClose"));
    m_search = button(m_toolBar, bar, m_config.searchCaption, QStringLiteral("btnSearch"));
    bar->addStretch(1);
    m_search->setVisible(!m_config.searchChoices.isEmpty());

    m_navigator = new QWidget(screen);
    m_navigator->setObjectName(QStringLiteral("navigator"));
    auto* nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    const QStringList navNames{QStringLiteral("navFirst"), QStringLiteral("navPrior"), QStringLiteral("navNext"),
                               QStringLiteral("navLast")};
    const QStringList navTexts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QStringList navTips{QStringLiteral("รายการแรก"), QStringLiteral("รายการก่อนหน้า"), QStringLiteral("รายการถัดไป"),
                              QStringLiteral("รายการสุดท้าย")};
    for (int i = 0; i < navNames.size(); ++i) {
        m_navButtons << button(m_navigator, nav, navTexts.at(i), navNames.at(i));
        ScreenTips::setTip(m_navButtons.last(), navTips.at(i));
    }
    nav->addStretch(1);
    ScreenTips::setTip(m_search, QStringLiteral("ค้นหา"));
    ScreenTips::setTip(m_refresh, QStringLiteral("อ่านข้อมูลใหม่"));
    // F1 opens the screen's video, as the help picture does.
    if (!m_config.helpVideo.isEmpty())
        ScreenHelp::set(screen, QStringLiteral("help_korvane/") + m_config.helpVideo);

    m_helpPicture = new QLabel(screen);
    m_helpPicture->setObjectName(QStringLiteral("helpPicture"));
    m_helpPicture->setFixedSize(96, 96);
    m_helpPicture->setScaledContents(true);
    m_helpPicture->setCursor(Qt::PointingHandCursor);
    m_helpPicture->setToolTip(QStringLiteral("วิธีใช้งาน"));
    m_helpPicture->installEventFilter(this);

    // Search panel: the choice, the box with its label, the list and the confirm button.
    m_searchPanel = new QWidget(screen);
    m_searchPanel->setObjectName(QStringLiteral("searchPanel"));
    auto* panel = new QVBoxLayout(m_searchPanel);
    m_searchChoiceBox = new QGroupBox(m_config.searchTitle, m_searchPanel);
    m_searchChoiceBox->setObjectName(QStringLiteral("searchChoice"));
    auto* choices = new QHBoxLayout(m_searchChoiceBox);
    m_searchGroup = new QButtonGroup(this);
    for (int i = 0; i < m_config.searchChoices.size(); ++i) {
        auto* r = new QRadioButton(m_config.searchChoices.at(i).caption, m_searchChoiceBox);
        r->setObjectName(i == 0 ? QStringLiteral("searchByKey") : QStringLiteral("searchByName"));
        r->setChecked(i == m_choice);
        m_searchGroup->addButton(r, i);
        choices->addWidget(r);
    }
    panel->addWidget(m_searchChoiceBox);
    m_searchLabel = new QLabel(m_searchPanel);
    m_searchLabel->setObjectName(QStringLiteral("searchLabel"));
    panel->addWidget(m_searchLabel);
    m_searchBox = new QLineEdit(m_searchPanel);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->installEventFilter(this);
    panel->addWidget(m_searchBox);
    m_searchList = new QTableView(m_searchPanel);
    m_searchList->setObjectName(QStringLiteral("searchList"));
    m_searchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_searchList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_searchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_searchList->verticalHeader()->hide();
    m_searchList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_searchList->horizontalHeader()->setStretchLastSection(true);
    m_searchList->installEventFilter(this);
    panel->addWidget(m_searchList, 1);
    m_searchConfirm = button(m_searchPanel, panel, m_config.searchConfirmCaption, QStringLiteral("searchConfirm"));
    m_searchPanel->setMinimumWidth(320);
    m_searchPanel->hide();
    keepRoom(m_searchPanel, m_helpPicture);
    if (!m_config.searchChoices.isEmpty())
        m_searchLabel->setText(choice().boxLabel);

    connect(m_add, &QPushButton::clicked, this, [this] { startAdd(false); });
    connect(m_edit, &QPushButton::clicked, this, &RegistryPattern::startEdit);
    connect(m_delete, &QPushButton::clicked, this, &RegistryPattern::remove);
    connect(m_refresh, &QPushButton::clicked, this, &RegistryPattern::refresh);
    connect(m_cancel, &QPushButton::clicked, this, &RegistryPattern::cancel);
    connect(m_save, &QPushButton::clicked, this, &RegistryPattern::save);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Inside the main window's work area the frame goes with the screen, not only its contents.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_screen->parentWidget()))
            sub->close();
        else
            m_screen->close();
    });
    connect(m_search, &QPushButton::clicked, this, &RegistryPattern::openSearch);
    connect(m_navButtons.at(0), &QPushButton::clicked, this, &RegistryPattern::showFirst);
    connect(m_navButtons.at(1), &QPushButton::clicked, this, [this] {
        if (m_current)
            if (const auto k = m_store.previousKey(*m_current))
                showKey(*k);
    });
    connect(m_navButtons.at(2), &QPushButton::clicked, this, [this] {
        if (m_current)
            if (const auto k = m_store.nextKey(*m_current))
                showKey(*k);
    });
    connect(m_navButtons.at(3), &QPushButton::clicked, this, &RegistryPattern::showLast);
    connect(m_searchGroup, &QButtonGroup::idClicked, this, &RegistryPattern::searchChoiceChanged);
    connect(m_searchConfirm, &QPushButton::clicked, this, &RegistryPattern::confirmSearch);
    connect(m_searchList, &QTableView::clicked, this, [this](const QModelIndex& i) { searchListClicked(i.row()); });
    // The list's columns are the search's choices in their order: a click on a header chooses it, so the
    // list is ordered by that column and the search looks in it.
    m_searchList->horizontalHeader()->setSectionsClickable(true);
    m_searchList->horizontalHeader()->setSortIndicatorShown(true);
    connect(m_searchList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (QAbstractButton* r = m_searchGroup->button(section)) {
            r->setChecked(true);
            searchChoiceChanged(section);
        }
        m_searchList->horizontalHeader()->setSortIndicator(m_choice, Qt::AscendingOrder);
    });

    screen->installEventFilter(this);
    applyStates();
}

RegistryPattern::~RegistryPattern()
{
    // A screen destroyed without closing still leaves the picker flag reset.
    if (!m_closed && m_config.pickerFlag)
        *m_config.pickerFlag = false;
}

QString RegistryPattern::screenMode() const
{
    switch (m_mode) {
    case Mode::Add:
        return QStringLiteral("add");
    case Mode::Edit:
        return QStringLiteral("edit");
    case Mode::Normal:
        break;
    }
    return QStringLiteral("normal");
}

void RegistryPattern::setFields(const QList<Field>& fields)
{
    m_fields = fields;
    for (const Field& f : m_fields) {
        if (!f.editor)
            continue;
        // The table's number columns take numbers only, in their mask, right-aligned.
        if (auto* line = qobject_cast<QLineEdit*>(f.editor))
            for (const RegistryColumn& c : m_store.table().columns)
                if (c.name == f.column && c.kind != RegistryColumn::Kind::Text)
                    EntryFields::makeNumberField(line, c.mask.isEmpty() ? EntryMask::Quantity : c.mask, {},
                                                 c.kind == RegistryColumn::Kind::NumberOrZero
                                                     ? EntryFields::Empty::IsZero
                                                     : EntryFields::Empty::Refused);
        f.editor->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(f.editor)) {
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (combo->lineEdit())
                combo->lineEdit()->installEventFilter(this);
        }
    }
    applyStates();
}

void RegistryPattern::layOut(QWidget* fieldsArea, QWidget* below)
{
    auto* main = new QVBoxLayout(m_screen);
    main->addWidget(m_toolBar);
    main->addWidget(m_navigator);
    // The fields with the help picture, what the screen puts below them, and the search panel at the
    // right over the whole height, so that its list shows many rows.
    auto* middle = new QHBoxLayout;
    middle->addWidget(fieldsArea, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_helpPicture, 0, Qt::AlignRight | Qt::AlignTop);
    right->addStretch(1);
    middle->addLayout(right);
    auto* left = new QVBoxLayout;
    left->addLayout(middle, 1);
    if (below)
        left->addWidget(below, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(m_searchPanel);
    main->addLayout(body, 1);
}

QPushButton* RegistryPattern::addButton(const QString& caption, const QString& objectName)
{
    auto* layout = static_cast<QHBoxLayout*>(m_toolBar->layout());
    auto* b = button(m_toolBar, nullptr, caption, objectName);
    layout->insertWidget(layout->count() - 1, b); // before the stretch
    m_extraButtons << b;
    applyStates();
    return b;
}

int RegistryPattern::fieldIndex(const QObject* editor) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const QWidget* e = m_fields.at(i).editor;
        if (!e)
            continue;
        if (e == editor)
            return i;
        if (const auto* combo = qobject_cast<const QComboBox*>(e); combo && combo->lineEdit() == editor)
            return i;
    }
    return -1;
}

QString RegistryPattern::value(const QString& column) const
{
    for (const Field& f : m_fields)
        if (f.column == column)
            return f.editor ? editorText(f.editor) : m_carried.value(column);
    return {};
}

void RegistryPattern::setValue(const QString& column, const QString& text)
{
    for (const Field& f : m_fields) {
        if (f.column != column)
            continue;
        if (f.editor)
            setEditorText(f.editor, text);
        else
            m_carried.insert(column, text);
    }
}

FieldValues RegistryPattern::values() const
{
    FieldValues v;
    for (const Field& f : m_fields)
        v.insert(f.column, f.editor ? editorText(f.editor) : m_carried.value(f.column));
    return v;
}

QWidget* RegistryPattern::editor(const QString& column) const
{
    for (const Field& f : m_fields)
        if (f.column == column)
            return f.editor;
    return nullptr;
}

void RegistryPattern::setFieldLocked(const QString& column, bool locked)
{
    m_locked.removeAll(column);
    if (locked)
        m_locked << column;
    applyStates();
}

void RegistryPattern::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Normal)
        m_locked.clear();
    m_save->setEnabled(mode != Mode::Normal);
    applyStates();
    m_hooks.modeChanged();
}

void RegistryPattern::applyStates()
{
    const bool normal = m_mode == Mode::Normal && m_searchPanel->isHidden();
    // Without its database the screen offers nothing but closing: nothing typed could be saved.
    const bool usable = normal && isConnected();
    for (QPushButton* b : {m_add, m_edit, m_delete, m_refresh, m_search})
        b->setEnabled(usable);
    m_close->setEnabled(normal);
    for (QPushButton* b : m_navButtons)
        b->setEnabled(usable);
    for (QPushButton* b : m_extraButtons)
        b->setEnabled(usable);
    m_cancel->setEnabled(m_mode != Mode::Normal);
    if (m_mode == Mode::Normal)
        m_save->setEnabled(false);
    // What a disabled button's tip says.
    const QString busy = !isConnected() ? QStringLiteral("เปิดฐานข้อมูลไม่ได้")
                         : m_mode != Mode::Normal ? QStringLiteral("กำลังเพิ่มหรือแก้ไขข้อมูล กด บันทึก หรือ ยกเลิก ก่อน")
                         : !m_searchPanel->isHidden() ? QStringLiteral("ปิดช่องค้นหาก่อน (กด ตกลง)")
                                                      : QString();
    for (QPushButton* b : {m_add, m_edit, m_delete, m_refresh, m_search})
        ScreenTips::setDisabledReason(b, busy);
    for (QPushButton* b : std::as_const(m_navButtons))
        ScreenTips::setDisabledReason(b, busy);
    for (QPushButton* b : std::as_const(m_extraButtons))
        ScreenTips::setDisabledReason(b, busy);
    ScreenTips::setDisabledReason(m_close, m_mode != Mode::Normal ? QStringLiteral("กด บันทึก หรือ ยกเลิก ก่อนปิดหน้าจอ")
                                                                  : QStringLiteral("ปิดช่องค้นหาก่อน (กด ตกลง)"));
    ScreenTips::setDisabledReason(m_cancel, QStringLiteral("ใช้ได้เมื่อกำลังเพิ่มหรือแก้ไขข้อมูล"));
    ScreenTips::setDisabledReason(m_save, QStringLiteral("กด เพิ่ม หรือ แก้ไข ก่อน"));
    for (const Field& f : m_fields)
        setEditorReadOnly(f.editor, m_mode == Mode::Normal || (m_mode == Mode::Edit && m_locked.contains(f.column)));
}

void RegistryPattern::fillFields(const QSqlRecord& row)
{
    for (const Field& f : m_fields) {
        const int at = row.indexOf(f.column);
        const QString text = at >= 0 ? fieldText(row.value(at)) : QString();
        if (f.editor)
            setEditorText(f.editor, text);
        else
            m_carried.insert(f.column, text);
    }
}

void RegistryPattern::clearFields()
{
    fillFields(QSqlRecord());
}

void RegistryPattern::activate()
{
    if (m_activated)
        return;
    m_activated = true;
    // Picker use is decided when the screen opens: another registry opened or closed meanwhile, which
    // sets the session's flag as well, does not take this one's hand-over away.
    m_picker = m_config.pickerFlag && *m_config.pickerFlag;
    m_close->setText(m_picker ? m_config.pickerCloseCaption : m_config.closeCaption);
    const bool help = m_config.showHelpPicture && (m_config.helpPictureInPickerUse || !m_picker);
    m_helpPicture->setVisible(help);
    if (help) {
        const QImage picture = PictureFiles::load(dataFile(m_ctx.session.AppPath, QStringLiteral("pict_help.jpg")));
        if (!picture.isNull())
            m_helpPicture->setPixmap(QPixmap::fromImage(picture));
        else
            m_helpPicture->setText(QStringLiteral("?"));
    }
    showFirst();
    setMode(Mode::Normal);
}

void RegistryPattern::showKey(const QString& key)
{
    QString shown = key;
    QSqlRecord r = m_store.row(key);
    if (r.isEmpty()) {
        // Gone meanwhile (another workstation): the row after it, or the last.
        const std::optional<QString> near = m_store.nearestKey(key);
        if (near)
            r = m_store.row(*near);
        if (!near || r.isEmpty()) {
            m_current.reset();
            clearFields();
            m_hooks.showDerived(QString(), QSqlRecord());
            return;
        }
        shown = *near;
    }
    m_current = shown;
    fillFields(r);
    m_hooks.showDerived(shown, r);
}

void RegistryPattern::showFirst()
{
    if (const auto k = m_store.firstKey()) {
        showKey(*k);
        return;
    }
    m_current.reset();
    clearFields();
    m_hooks.showDerived(QString(), QSqlRecord());
}

void RegistryPattern::showLast()
{
    if (const auto k = m_store.lastKey()) {
        showKey(*k);
        return;
    }
    m_current.reset();
    clearFields();
    m_hooks.showDerived(QString(), QSqlRecord());
}

void RegistryPattern::reread()
{
    if (m_current)
        showKey(*m_current);
    else
        showFirst();
    if (m_searchModel)
        m_searchModel->reload();
}

bool RegistryPattern::isConnected()
{
    return m_store.db().isOpen();
}

bool RegistryPattern::checkRights()
{
    if (!isConnected())
        return false;
    if (Rights::allows(m_config.writeAction, m_ctx.session.UserLevel))
        return true;
    m_ctx.dialogs.info(Rights::refusedMessage());
    return false;
}

void RegistryPattern::startAdd(bool copyCurrent)
{
    if (m_mode != Mode::Normal || !m_searchPanel->isHidden() || !checkRights())
        return;
    const QSqlRecord source = copyCurrent && m_current ? m_store.row(*m_current) : QSqlRecord();
    m_remembered = m_current;
    m_oldKey.clear();
    FieldValues v;
    for (const Field& f : m_fields)
        v.insert(f.column, QString());
    m_hooks.putDefaults(v);
    if (copyCurrent) {
        for (const Field& f : m_fields) {
            const int at = source.indexOf(f.column);
            if (at >= 0 && (m_config.copyColumns.isEmpty() || m_config.copyColumns.contains(f.column)))
                v.insert(f.column, fieldText(source.value(at)));
        }
    }
    setMode(Mode::Add);
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        setValue(it.key(), it.value());
    m_hooks.showDerived(QString(), QSqlRecord());
    focusAt(0);
}

void RegistryPattern::startEdit()
{
    if (m_mode != Mode::Normal || !m_current || !m_searchPanel->isHidden() || !checkRights())
        return;
    m_remembered = m_current;
    m_oldKey = *m_current;
    setMode(Mode::Edit);
    m_hooks.editStarted(m_oldKey);
    focusAt(0);
}

void RegistryPattern::save()
{
    if (m_mode == Mode::Normal || m_fields.isEmpty() || !checkRights())
        return;
    const QString keyColumn = m_fields.first().column;
    // A key is kept without the blanks around it: " 12" and "12" are one house.
    const QString key = value(keyColumn).trimmed();
    setValue(keyColumn, key);
    const FieldValues v = values();
    if (!m_hooks.checkSave(v) || !checkNumbers())
        return;
    if (m_mode == Mode::Add || key != m_oldKey) {
        const std::optional<bool> taken = m_store.exists(key, m_mode == Mode::Edit ? m_oldKey : QString());
        if (!taken) {
            saveFailed(m_config.saveFailedMessage);
            return;
        }
        if (*taken) {
            m_ctx.dialogs.info(m_config.duplicateMessage);
            if (m_mode == Mode::Add)
                m_save->setEnabled(false);
            focusAt(0);
            return;
        }
    }
    const SaveResult r = m_mode == Mode::Add ? m_store.insert(v) : m_store.update(m_oldKey, v);
    if (r != SaveResult::Saved) {
        saveFailed(m_config.saveFailedMessage);
        return;
    }
    setMode(Mode::Normal);
    showKey(key);
    if (m_searchModel)
        m_searchModel->reload();
    StatusReport::saved(m_ctx.session, key);
}

bool RegistryPattern::choosePicture(const QString& name)
{
    if (m_mode != Mode::Normal || !m_current || !checkRights())
        return false;
    const QString target = PictureFiles::path(m_ctx.session.AppPath, name);
    if (target.isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ชื่อ ") + name + QStringLiteral(" ใช้เป็นชื่อแฟ้มรูปภาพไม่ได้ ..."));
        return false;
    }
    if (!PictureImport::choose(m_ctx.dialogs, QStringLiteral("เลือกรูปภาพ"), target))
        return false;
    reread();
    return true;
}

bool RegistryPattern::checkNumbers()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        auto* line = qobject_cast<QLineEdit*>(m_fields.at(i).editor);
        if (!line || !EntryFields::isNumberField(line) || EntryFields::holdsNumber(line))
            continue;
        m_ctx.dialogs.info(EntryFields::notANumberMessage(EntryFields::caption(line)));
        focusAt(i);
        return false;
    }
    return true;
}

void RegistryPattern::saveFailed(const QString& message)
{
    qCWarning(lcDb).noquote() << m_screen->objectName() << "write refused:" << m_store.lastError();
    const QString shown = Connection::refusal(m_store.db(), message);
    if (!shown.isEmpty())
        m_ctx.dialogs.info(shown);
}

void RegistryPattern::cancel()
{
    if (m_mode == Mode::Normal)
        return;
    if (!m_config.cancelMessage.isEmpty())
        m_ctx.dialogs.info(m_config.cancelMessage);
    if (m_config.cancelResetsPicker && m_config.pickerFlag) {
        // A cancelled pick hands nothing over; the close button says so.
        *m_config.pickerFlag = false;
        m_picker = false;
        m_close->setText(m_config.closeCaption);
    }
    setMode(Mode::Normal);
    if (m_config.afterCancel == AfterCancel::LastRow || !m_remembered)
        showLast();
    else
        showKey(*m_remembered);
}

void RegistryPattern::remove()
{
    if (m_mode != Mode::Normal || !m_current || !m_searchPanel->isHidden() || !checkRights())
        return;
    const QString key = *m_current;
    if (const auto refusal = m_hooks.refuseDelete(key, false)) {
        m_ctx.dialogs.info(*refusal);
        return;
    }
    if (!m_ctx.dialogs.confirm(QStringLiteral("ต้องการลบข้อมูลนี้ ?")))
        return;
    if (const auto refusal = m_hooks.refuseDelete(key, true)) {
        m_ctx.dialogs.info(*refusal);
        return;
    }
    if (!m_store.remove(key)) {
        saveFailed(m_config.saveFailedMessage.isEmpty() ? QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ")
                                                        : m_config.saveFailedMessage);
        return;
    }
    if (m_searchModel)
        m_searchModel->reload();
    showLast();
    StatusReport::report(m_ctx.session, QStringLiteral("ลบ %1 แล้ว").arg(key));
}

void RegistryPattern::refresh()
{
    if (m_mode != Mode::Normal || !m_config.refreshRereads)
        return;
    reread();
}

const RegistryPattern::SearchChoice& RegistryPattern::choice() const
{
    return m_config.searchChoices.at(m_choice);
}

std::optional<QString> RegistryPattern::locateSearch(const QString& text)
{
    return m_store.locate(choice().column, text, choice().match);
}

void RegistryPattern::openSearch()
{
    if (m_mode != Mode::Normal || m_config.searchChoices.isEmpty())
        return;
    m_remembered = m_current;
    if (m_config.searchOpensOnInitialChoice) {
        m_choice = std::clamp(m_config.searchInitialChoice, 0, int(m_config.searchChoices.size()) - 1);
        if (QAbstractButton* r = m_searchGroup->button(m_choice))
            r->setChecked(true);
    }
    if (!m_searchModel) {
        m_searchModel = new RegistryListModel(m_store, m_config.searchHeaders, this);
        m_searchModel->setOrder(choice().column);
        m_searchList->setModel(m_searchModel);
    } else {
        m_searchModel->setOrder(choice().column);
    }
    m_searchLabel->setText(choice().boxLabel);
    m_searchList->horizontalHeader()->setSortIndicator(m_choice, Qt::AscendingOrder);
    m_searchBox->clear();
    m_pickedKey.reset();
    m_searchPanel->show();
    applyStates();
    m_hooks.modeChanged();
    m_searchBox->setFocus(Qt::OtherFocusReason);
}

bool RegistryPattern::isSearching() const
{
    return !m_searchPanel->isHidden();
}

void RegistryPattern::searchChoiceChanged(int which)
{
    if (which < 0 || which >= m_config.searchChoices.size() || which == m_choice)
        return;
    m_choice = which;
    m_pickedKey.reset();
    m_searchLabel->setText(choice().boxLabel);
    m_searchList->horizontalHeader()->setSortIndicator(m_choice, Qt::AscendingOrder);
    if (m_searchModel)
        m_searchModel->setOrder(choice().column);
}

void RegistryPattern::searchBoxEnter()
{
    if (m_config.searchEnterConfirms) {
        confirmSearch();
        return;
    }
    if (const auto key = locateSearch(m_searchBox->text()); key && m_searchModel) {
        const int row = m_searchModel->rowOfKey(*key);
        if (row >= 0) {
            const QModelIndex at = m_searchModel->index(row, 0);
            m_searchList->setCurrentIndex(at);
            m_searchList->scrollTo(at, QAbstractItemView::PositionAtTop);
        }
    }
    m_searchList->setFocus(Qt::OtherFocusReason);
}

void RegistryPattern::searchListClicked(int row)
{
    if (!m_searchModel || row < 0)
        return;
    const QString key = m_searchModel->keyAt(row);
    if (key.isNull())
        return;
    m_pickedText = m_searchModel->orderValueAt(row);
    m_pickedKey = key;
    m_searchBox->setText(m_pickedText);
    if (m_config.searchClickSelectsRecord)
        showKey(key);
}

void RegistryPattern::searchListKey(int row)
{
    searchListClicked(row);
    m_searchConfirm->setFocus(Qt::OtherFocusReason);
}

void RegistryPattern::confirmSearch()
{
    if (m_searchPanel->isHidden())
        return;
    if (m_pickedKey && m_searchBox->text() == m_pickedText)
        showKey(*m_pickedKey);
    else if (const auto key = locateSearch(m_searchBox->text()))
        showKey(*key);
    m_pickedKey.reset();
    m_searchPanel->hide();
    applyStates();
    m_hooks.modeChanged();
}

void RegistryPattern::focusField(const QString& column)
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).column == column)
            focusAt(i);
}

void RegistryPattern::focusAt(int index, bool deferred)
{
    for (int i = index; i < m_fields.size(); ++i) {
        QWidget* e = m_fields.at(i).editor;
        if (!e || !e->isEnabled() || e->isHidden())
            continue;
        if (deferred)
            QTimer::singleShot(0, e, [e] { enterField(e); });
        else
            enterField(e);
        return;
    }
}

bool RegistryPattern::checkKey(bool moveOn, bool deferFocus)
{
    const QString key = value(m_fields.first().column).trimmed();
    m_checkingKey = true;
    const std::optional<bool> taken = m_store.exists(key);
    if (taken.value_or(false)) {
        m_ctx.dialogs.info(m_config.duplicateMessage);
        m_checkingKey = false;
        m_save->setEnabled(false);
        focusAt(0, deferFocus);
        return false;
    }
    m_checkingKey = false;
    // A failed lookup does not hold the user up; the save reports the failure.
    m_save->setEnabled(true);
    if (moveOn)
        enterIn(-1);
    return true;
}

void RegistryPattern::enterIn(int index)
{
    // index -1: the key passed its check, move on from it.
    const int from = index < 0 ? 0 : index;
    if (index >= 0) {
        m_hooks.enterPressed(m_fields.at(index).column);
        if (index == 0 && m_mode == Mode::Add) {
            checkKey(true, false);
            return;
        }
    }
    for (int i = from + 1; i < m_fields.size(); ++i) {
        QWidget* e = m_fields.at(i).editor;
        if (e && e->isEnabled() && !e->isHidden()) {
            enterField(e);
            return;
        }
    }
    // Past the last field: to save while adding or editing, else back to the first field.
    if (m_mode != Mode::Normal && m_save->isEnabled())
        m_save->setFocus(Qt::OtherFocusReason);
    else if (m_mode == Mode::Normal)
        focusAt(0);
}

void RegistryPattern::openHelp()
{
    ScreenHelp::openWithDesktop(m_ctx,
                                QDir(m_workingFolder).filePath(QStringLiteral("help_korvane/") + m_config.helpVideo));
}

QString RegistryPattern::discardQuestion()
{
    return UnsavedTyping::question();
}

void RegistryPattern::closing()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_config.pickerFlag) {
        if (m_picker && m_current)
            m_hooks.handOver(*m_current);
        m_picker = false;
        *m_config.pickerFlag = false;
    }
}

bool RegistryPattern::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen) {
        if (event->type() == QEvent::Show && !m_activated)
            activate();
        else if (event->type() == QEvent::Close) {
            // The window's own close in the middle of an add or edit: asked first, as leaving the typing
            // behind by "ยกเลิก" is, and cancelled properly before the window goes.
            // A panel of the screen's own that is being typed in (a vehicle of the house) counts as well.
            const bool editing = m_mode != Mode::Normal;
            if ((editing || m_hooks.holdsTyping()) && !m_closed) {
                if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, m_screen)) {
                    event->ignore();
                    return true;
                }
                if (editing)
                    cancel();
            }
            closing();
        }
        return false;
    }
    if (watched == m_helpPicture) {
        if (event->type() == QEvent::MouseButtonRelease) {
            openHelp();
            return true;
        }
        return false;
    }
    if (watched == m_searchBox) {
        if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
            searchBoxEnter();
            return true;
        }
        return false;
    }
    if (watched == m_searchList) {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // Enter or a typed character copies the row into the box; arrows still move in the list.
            if (isEnterKey(k) || (!k->text().isEmpty() && k->text().at(0).isPrint())) {
                searchListKey(m_searchList->currentIndex().row());
                return true;
            }
        }
        return false;
    }
    const int index = fieldIndex(watched);
    if (index < 0)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Shift+Enter still breaks a line in a text of several lines.
        if (isEnterKey(k) && !(k->modifiers() & Qt::ShiftModifier)) {
            enterIn(index);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && index == 0 && m_mode == Mode::Add && !m_checkingKey) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // Only the user leaving the field counts: not a message box, a menu, or cancelling the add.
        const bool left = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason ||
                          why == Qt::ShortcutFocusReason;
        if (left && QApplication::focusWidget() != m_cancel)
            checkKey(false, true);
    }
    return false;
}
