#pragma once

#include "common/AppContext.h"
#include "common/Rights.h"
#include "registry/RegistryStore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class RegistryListModel;

// What a registry screen adds to the pattern: its defaults, checks, derived displays, refusals and
// the steps around them. Every member has a default that does nothing.
class RegistryHooks {
public:
    virtual ~RegistryHooks() = default;
    // Add: every field has been emptied; put the screen's defaults.
    virtual void putDefaults(FieldValues& values) { Q_UNUSED(values); }
    // Save: the screen's completeness checks, in its order. false stops the save; the hook has shown its
    // message and placed the cursor.
    virtual bool checkSave(const FieldValues& values)
    {
        Q_UNUSED(values);
        return true;
    }
    // The shown row changed (also to none: empty key and record): recompute what is derived from it.
    virtual void showDerived(const QString& key, const QSqlRecord& row)
    {
        Q_UNUSED(key);
        Q_UNUSED(row);
    }
    // Delete: a refusal message for this key, asked before the Yes/No box (confirmed false) and after
    // a Yes (confirmed true); nullopt lets the delete go on.
    virtual std::optional<QString> refuseDelete(const QString& key, bool confirmed)
    {
        Q_UNUSED(key);
        Q_UNUSED(confirmed);
        return std::nullopt;
    }
    // The mode changed, or the search panel opened or closed: the screen's own buttons follow.
    virtual void modeChanged() {}
    // Edit has begun on the row with this key (fields editable).
    virtual void editStarted(const QString& key) { Q_UNUSED(key); }
    // Enter was pressed in the field of this column, before the cursor moves on.
    virtual void enterPressed(const QString& column) { Q_UNUSED(column); }
    // The screen closes as a picker: hand the row with this key to the screen that opened it.
    virtual void handOver(const QString& key) { Q_UNUSED(key); }
    // A panel of the screen's own holds typing not yet saved: closing the window asks first.
    virtual bool holdsTyping() const { return false; }
};

// The registry screen pattern, built once and composed by every registry: the record list in key order
// with its navigator, the modes normal/add/edit with their button states, the Enter order of the fields,
// the duplicate check when the key is left, save/cancel/delete/refresh, the search panel with its
// indexed prefix lookup, the help picture that opens the screen's video, and picker use with hand-over
// and flag reset. The screen owns its fields and lays them out; the pattern makes the buttons, the
// navigator, the search panel and the help picture, and drives all of them through the store.
class RegistryPattern final : public QObject {
    Q_OBJECT
public:
    enum class Mode { Normal, Add, Edit };
    enum class AfterCancel { RememberedRow, LastRow };

    // An entry field: QLineEdit, QPlainTextEdit or QComboBox. Without an editor the column is carried:
    // read with the row and written back by save.
    struct Field {
        QString column;
        QWidget* editor = nullptr;
    };

    struct SearchChoice {
        QString caption;  // the choice's caption
        QString column;   // the key or the name column
        QString boxLabel; // the search box's label while this choice is made
        MatchKind match = MatchKind::Prefix;
    };

    struct Config {
        QString helpVideo; // the file under help_korvane/ that the help picture opens
        bool showHelpPicture = true;
        bool helpPictureInPickerUse = true; // false: shown in plain use only

        QString addCaption = QStringLiteral("เ&พิ่ม");
        QString editCaption = QStringLiteral("แ&ก้ไข");
        QString deleteCaption = QStringLiteral("ล&บ");
        QString refreshCaption = QStringLiteral("Refresh");
        QString cancelCaption = QStringLiteral("&ยกเลิก");
        QString saveCaption = QStringLiteral("บัน&ทึก");
        QString closeCaption = QStringLiteral("เ&ลิก");
        QString pickerCloseCaption = QStringLiteral("กลับใช้ข้อมูลนี้");
        QString searchCaption = QStringLiteral("?");

        QString duplicateMessage = QStringLiteral("รหัสข้อมูลซ้ำ ...");
        QString saveFailedMessage = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
        QString cancelMessage; // empty: cancel shows nothing
        AfterCancel afterCancel = AfterCancel::RememberedRow;
        bool refreshRereads = true;
        QStringList copyColumns; // add a copy: the columns taken from the current row (empty: all)
        Rights::Action writeAction = Rights::Action::RegistryWrite; // who may add, edit and delete

        QString searchTitle = QStringLiteral(" ค้นหาโดย ");
        QList<SearchChoice> searchChoices; // the key choice first, then the name choice
        int searchInitialChoice = 1;
        QStringList searchHeaders;
        QString searchConfirmCaption = QStringLiteral("ตกลง");
        bool searchEnterConfirms = false;        // Enter in the box moves the record list and closes
        bool searchClickSelectsRecord = false;   // clicking a list row also makes it the shown record
        bool searchOpensOnInitialChoice = false; // every opening of the panel starts on the initial choice

        bool* pickerFlag = nullptr; // the session's picker flag, true while serving a document screen
        bool cancelResetsPicker = false;
    };

    RegistryPattern(AppContext& ctx, RegistryStore& store, RegistryHooks& hooks, QWidget* screen, Config config);
    ~RegistryPattern() override;

    // The entry fields in their Enter order; the first is the key.
    void setFields(const QList<Field>& fields);
    // Asked when the window is closed in the middle of an add or edit; No keeps it open with the typing.
    static QString discardQuestion();

    // The folder that holds help_korvane/ (the program's working folder).
    void setWorkingFolder(const QString& folder) { m_workingFolder = folder; }

    // The pieces the screen places. layOut() puts them in the usual arrangement around the fields.
    QWidget* toolBar() const { return m_toolBar; }
    QWidget* navigator() const { return m_navigator; }
    QWidget* searchPanel() const { return m_searchPanel; }
    QLabel* helpPicture() const { return m_helpPicture; }
    void layOut(QWidget* fieldsArea, QWidget* below = nullptr);
    // A further tool-bar button of the screen, enabled in normal mode only.
    QPushButton* addButton(const QString& caption, const QString& objectName);
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    Mode mode() const { return m_mode; }
    QString screenMode() const; // "normal", "add" or "edit"
    bool isActivated() const { return m_activated; }
    bool isSearching() const;
    // Whether the screen serves a document screen as its picker: opened with the picker flag "1", and
    // no add or edit cancelled since.
    bool isPicker() const { return m_picker; }
    // The key of the shown row; empty when the list is empty.
    QString currentKey() const { return m_current.value_or(QString()); }
    bool hasCurrent() const { return m_current.has_value(); }
    const QString& oldKey() const { return m_oldKey; }

    QString value(const QString& column) const;
    void setValue(const QString& column, const QString& text);
    FieldValues values() const;
    QWidget* editor(const QString& column) const;
    // Keeps a field read-only in edit mode (until the mode changes).
    void setFieldLocked(const QString& column, bool locked);

    // The first-activation steps: help picture, close caption, first row, normal mode. Runs once; the
    // pattern calls it when the screen is first shown.
    void activate();
    // Shows the row with this key (the nearest one when it has gone); normal mode only.
    void showKey(const QString& key);
    void showFirst();
    void showLast();
    // Re-reads the shown row (and the search list).
    void reread();

    // The actions behind the buttons, for screens that start them from elsewhere.
    void startAdd(bool copyCurrent = false);
    void startEdit();
    void save();
    void cancel();
    void remove();
    void refresh();
    void openSearch();
    void confirmSearch();

    // The rights check of a write; false after the refusal message.
    // False when the database could not be opened: every action is refused (the screen said why on
    // opening).
    bool isConnected();
    bool checkRights();
    // A write the database refused: the screen's failure message (the read-only message on a file that
    // can only be read), with the engine's text in the log.
    void saveFailed(const QString& message);
    // Asks for a picture file and copies it, converted, over the picture of the shown row (`name` as
    // PictureFiles names it), then shows the row again. Only in normal mode, with a row shown, for a
    // user who may write. true when the picture was replaced.
    bool choosePicture(const QString& name);
    // Every number field holds a number: else the field is named in a message, gets the cursor and the
    // result is false.
    bool checkNumbers();
    // Moves the cursor to the field of this column.
    void focusField(const QString& column);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int fieldIndex(const QObject* editor) const;
    void setMode(Mode mode);
    void applyStates();
    void fillFields(const QSqlRecord& row);
    void clearFields();
    bool checkKey(bool moveOn, bool deferFocus);
    void enterIn(int index);
    void focusAt(int index, bool deferred = false);
    void openHelp();
    void searchChoiceChanged(int choice);
    void searchBoxEnter();
    void searchListClicked(int row);
    void searchListKey(int row);
    void closing();
    const SearchChoice& choice() const;
    std::optional<QString> locateSearch(const QString& text);

    AppContext& m_ctx;
    RegistryStore& m_store;
    RegistryHooks& m_hooks;
    QWidget* m_screen = nullptr;
    Config m_config;
    QString m_workingFolder;

    QList<Field> m_fields;
    QStringList m_locked;
    FieldValues m_carried;
    Mode m_mode = Mode::Normal;
    std::optional<QString> m_current;
    std::optional<QString> m_remembered;
    QString m_oldKey;
    bool m_activated = false;
    bool m_closed = false;
    bool m_checkingKey = false;
    bool m_picker = false;
    int m_choice = 1;
    // The row of the search list the user picked (clicked or pressed a key on) and the text that copied
    // into the box: confirming with that text goes to that row, not to the first of equal names.
    std::optional<QString> m_pickedKey;
    QString m_pickedText;

    QWidget* m_toolBar = nullptr;
    QWidget* m_navigator = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_search = nullptr;
    QList<QPushButton*> m_navButtons;
    QList<QPushButton*> m_extraButtons;
    QLabel* m_helpPicture = nullptr;

    QWidget* m_searchPanel = nullptr;
    QGroupBox* m_searchChoiceBox = nullptr;
    QButtonGroup* m_searchGroup = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QTableView* m_searchList = nullptr;
    QPushButton* m_searchConfirm = nullptr;
    RegistryListModel* m_searchModel = nullptr;
};
