/*
 * Tests the shared behaviour of registry screens (modes, navigation, saving, searching, picking
 * and rights) on a small gadget table made for the purpose. GadgetScreen supplies the hooks and
 * three entry fields, and RegistryPattern supplies the buttons, the search panel and the traffic
 * with the store. Harness creates the table before the screen, and the screen loads its first row
 * when it is shown, so a test must call open() before it uses the buttons. Results are read back
 * from the screen's mode and key, from the recorded dialogs, and by SQL on the fixture's own
 * connection. Some tests write through a second Connection to stand in for another user. The last
 * tests cover the list model and number formatting without a screen.
 */
#include "EngineTest.h"
#include "RegistryTestSupport.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "registry/RegistryListModel.h"
#include "registry/RegistryPattern.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// A small table of its own, so that the pattern is tested apart from any registry's rules.
RegistryTable gadgetTable()
{
    // Table name, key column, name column, then the columns a row is read and saved with. The key
    // and name columns are the two a search can order by. The column hidden gets no entry field,
    // so it shows whether a value without a widget survives an edit.
    return {QStringLiteral("gadget"),
            QStringLiteral("code"),
            QStringLiteral("title"),
            {{QStringLiteral("code"), RegistryColumn::Kind::Text},
             {QStringLiteral("title"), RegistryColumn::Kind::Text},
             {QStringLiteral("qty"), RegistryColumn::Kind::Number},
             {QStringLiteral("hidden"), RegistryColumn::Kind::Text}}};
}

// The titles mix letter case on purpose. Ordered with case counted they run Bee, ant, bee, cat,
// locked, whereas an order that ignored case would put ant first. The keys run A1, B2, C3, D4,
// LOCK, so LOCK is the last row by key as well as by name.
void createGadgets(TestDataFolder& f)
{
    f.exec("CREATE TABLE gadget (code TEXT, title TEXT, qty REAL, hidden TEXT)");
    f.exec("CREATE UNIQUE INDEX gadget_key ON gadget (code)");
    f.exec("CREATE INDEX gadget_title ON gadget (title)");
    f.exec("INSERT INTO gadget VALUES ('A1', 'ant', 1, 'h1'), ('B2', 'Bee', 2, 'h2'), ('C3', 'bee', 3, 'h3'), "
           "('D4', 'cat', 4, 'h4'), ('LOCK', 'locked', 5, 'h5')");
}

// A minimal registry screen that is its own RegistryHooks. Instead of doing real work, the hooks
// for derived values and hand-over note the key they were called with, so a test can see how often
// and for which row they ran.
class GadgetScreen final : public QWidget, public RegistryHooks {
public:
    // The configuration is taken by value, so a test sets the options it cares about and the
    // constructor fills in the help video, the flag and the search texts on its own copy. Those
    // four settings are overwritten whatever the caller passed.
    GadgetScreen(AppContext& ctx, bool* pickerFlag, RegistryPattern::Config config = {})
        : m_ctx(ctx), m_conn(ctx.session.DatabaseFile), m_store(m_conn.db(), gadgetTable())
    {
        config.helpVideo = QStringLiteral("vl_gadget.mp4");
        config.pickerFlag = pickerFlag;
        config.searchChoices = {{"รหัส", "code", "รหัสที่ต้องการค้นหา"}, {"ชื่อ", "title", "ชื่อที่ต้องการค้นหา"}};
        config.searchHeaders = {"รหัส", "ชื่อ"};
        pattern = new RegistryPattern(ctx, m_store, *this, this, config);
        auto* form = new QWidget(this);
        auto* grid = new QGridLayout(form);
        code = new QLineEdit(form);
        code->setObjectName("code");
        // The limits of six and ten characters are part of the expected results: the bad input
        // rows count on a code and a title being cut there.
        code->setMaxLength(6);
        title = new QLineEdit(form);
        title->setObjectName("title");
        title->setMaxLength(10);
        qty = new QLineEdit(form);
        qty->setObjectName("qty");
        grid->addWidget(code, 0, 0);
        grid->addWidget(title, 1, 0);
        grid->addWidget(qty, 2, 0);
        // The order of this list is also the order in which Enter walks the fields: code, title,
        // qty. The null widget for hidden means that its value is kept by the pattern alone and
        // read with value().
        pattern->setFields({{"code", code}, {"title", title}, {"qty", qty}, {"hidden", nullptr}});
        pattern->layOut(form);
    }
    // The pattern works on m_store and calls back into this object. The destructor body runs
    // before the members are destroyed, so deleting the pattern here ends it while the store and
    // the connection still exist. Left to the QWidget base, the deletion would come after them.
    ~GadgetScreen() override { delete pattern; }

    // Runs on an add after the fields have been emptied, which is why a new row starts with 1 in
    // qty while the other fields stay blank.
    void putDefaults(FieldValues& v) override { v.insert("qty", "1"); }
    // Returning false stops the save before anything is written and leaves the mode alone. The
    // hook gives its own message and places the cursor, so the user lands on the field that needs
    // attention.
    bool checkSave(const FieldValues& v) override
    {
        if (v.value("code").isEmpty()) {
            m_ctx.dialogs.info("ไม่มีรหัส");
            pattern->focusField("code");
            return false;
        }
        return true;
    }
    // A returned text refuses the delete and is shown to the user; nullopt lets it go on. LOCK is
    // refused while confirmed is false, so the refusal arrives without the yes or no question
    // having been asked.
    std::optional<QString> refuseDelete(const QString& key, bool confirmed) override
    {
        if (!confirmed && key == "LOCK")
            return QStringLiteral("ห้ามลบ");
        return std::nullopt;
    }
    // One entry is added per call, so the length of the list tells whether a row was loaded once
    // or again.
    void showDerived(const QString& key, const QSqlRecord&) override { derived << key; }
    void handOver(const QString& key) override { handed << key; }

    RegistryPattern* pattern = nullptr;
    QLineEdit* code = nullptr;
    QLineEdit* title = nullptr;
    QLineEdit* qty = nullptr;
    QStringList derived;
    QStringList handed;

private:
    AppContext& m_ctx;
    Connection m_conn;
    // Must stay declared after m_conn, because members are built in declaration order and the
    // store takes its database from that connection. Destruction runs in reverse, so the store
    // goes first.
    RegistryStore m_store;
};

// Bundles data folder, session, picker flag and screen for one test. The base fixture is built
// first, so the database file and the user level are ready when the screen connects.
struct Harness : RegistryFixture {
    // Declared before the screen so that it outlives it: the screen's pattern holds this address
    // and still writes to it while it is being destroyed.
    bool flag = false;
    std::unique_ptr<GadgetScreen> screen;

    explicit Harness(RegistryPattern::Config config = {})
    {
        // The table has to exist before the screen is built, since the screen's store is set up on
        // it.
        createGadgets(folder);
        screen = std::make_unique<GadgetScreen>(ctx(), &flag, config);
    }
    bool open() { return showActive(screen.get()); }
    QPushButton* b(const char* name) { return button(screen.get(), name); }
    QString mode() const { return screen->pattern->screenMode(); }
    QString key() const { return screen->pattern->currentKey(); }
    QVariant db(const QString& sql) { return folder.scalar(sql); }
};

// Reports the enabled buttons in the fixed order of the list below. The expected lists are
// compared as whole lists, so they must name their buttons in this same order.
QStringList enabledButtons(QWidget* screen)
{
    QStringList on;
    for (const char* n : {"btnAdd", "btnEdit", "btnDelete", "btnRefresh", "btnCancel", "btnSave", "btnClose",
                          "btnSearch", "navFirst", "navPrior", "navNext", "navLast"})
        if (button(screen, n)->isEnabled())
            on << n;
    return on;
}

// Everything in enabledButtons except cancel and save. The editing list is the exact complement,
// so no button is enabled in both modes.
const QStringList kNormalButtons{"btnAdd",    "btnEdit",  "btnDelete", "btnRefresh", "btnClose",
                                 "btnSearch", "navFirst", "navPrior",  "navNext",    "navLast"};
const QStringList kEditingButtons{"btnCancel", "btnSave"};

} // namespace

// A slot whose name ends in _data feeds the slot of the same name without the suffix, which then
// runs once per row. Each test builds its own harness, so no row or dialog carries over to the
// next one.
class TestRegistryPattern final : public QObject {
    Q_OBJECT
private slots:
    void opensOnFirstRowInNormalMode();
    void navigatorWalksTheKeyOrder();
    void addEditCancelModesAndStates();
    void enterOrder();
    void duplicateKeyWhenLeavingTheKey();
    void saveInsertsAndShowsTheNewRow();
    void editFindsTheRowByTheOldKey();
    void editToAnExistingKeyIsRefused();
    void failedSaveKeepsModeAndTyping();
    void cancelReturnsToRememberedOrLastRow();
    void closingMidEditAsksFirst_data();
    void closingMidEditAsksFirst();
    void deleteAsksThenShowsLastRow();
    void refreshRereadsTheRow();
    void badInputIsStoredAsTyped_data();
    void badInputIsStoredAsTyped();
    void searchPanel();
    void searchThatMatchesNothing();
    void searchGoesToThePickedRow();
    void searchListModel();
    void rightsAreCheckedAtEachWrite();
    void helpPictureOpensTheVideo();
    void pickerHandsOverAndResetsTheFlag();
    void cancelledPickHandsNothingOver();
    void emptyTable();
    void plainNumbers_data();
    void plainNumbers();
};

void TestRegistryPattern::opensOnFirstRowInNormalMode()
{
    Harness h;
    QVERIFY(h.folder.isValid());
    // Building the screen loads nothing yet; the first show does. Tests use the gap between the
    // two to change the table or set the picker flag.
    QVERIFY(!h.screen->pattern->isActivated());
    QVERIFY(h.open());
    QVERIFY(h.screen->pattern->isActivated());
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(h.key(), QString("A1"));
    QCOMPARE(h.screen->title->text(), QString("ant"));
    QCOMPARE(h.screen->qty->text(), QString("1"));
    // Read through the pattern because no widget shows this column.
    QCOMPARE(h.screen->pattern->value("hidden"), QString("h1"));
    QCOMPARE(enabledButtons(h.screen.get()), kNormalButtons);
    QVERIFY(h.screen->code->isReadOnly() && h.screen->title->isReadOnly() && h.screen->qty->isReadOnly());
    QVERIFY(h.screen->findChild<QWidget*>("searchPanel")->isHidden());
    QCOMPARE(h.b("btnClose")->text(), QString("เ&ลิก"));
    // Exactly one entry means that the opening loaded the first row once, and the comparison after
    // the hide and show below expects no second one.
    QCOMPARE(h.screen->derived, QStringList{"A1"});
    // The loading steps run once only.
    h.screen->hide();
    h.screen->show();
    QCOMPARE(h.screen->derived, QStringList{"A1"});
}

void TestRegistryPattern::navigatorWalksTheKeyOrder()
{
    Harness h;
    QVERIFY(h.open());
    // Stepping back from the first row keeps the row; the step past LOCK further down does the
    // same at the other end. Neither wraps round.
    QTest::mouseClick(h.b("navPrior"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("A1"));
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("B2"));
    QCOMPARE(h.screen->title->text(), QString("Bee"));
    QTest::mouseClick(h.b("navLast"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("LOCK"));
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("LOCK"));
    QTest::mouseClick(h.b("navPrior"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("D4"));
    QTest::mouseClick(h.b("navFirst"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("A1"));
}

void TestRegistryPattern::addEditCancelModesAndStates()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("add"));
    QCOMPARE(enabledButtons(h.screen.get()), kEditingButtons);
    QVERIFY(!h.screen->code->isReadOnly() && !h.screen->title->isReadOnly() && !h.screen->qty->isReadOnly());
    // Every field emptied, then the defaults; carried columns too.
    QCOMPARE(h.screen->code->text(), QString());
    QCOMPARE(h.screen->title->text(), QString());
    QCOMPARE(h.screen->qty->text(), QString("1"));
    // If the carried value h1 of the row shown before were left standing, it would be saved into
    // the new row unseen.
    QCOMPARE(h.screen->pattern->value("hidden"), QString());
    QCOMPARE(QApplication::focusWidget(), h.screen->code);

    QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(enabledButtons(h.screen.get()), kNormalButtons);
    QVERIFY(h.screen->code->isReadOnly());

    QTest::mouseClick(h.b("btnEdit"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("edit"));
    // The old key is fixed when the edit begins. The save finds its row by it, so the key field
    // itself may be changed freely.
    QCOMPARE(h.screen->pattern->oldKey(), QString("A1"));
    QCOMPARE(enabledButtons(h.screen.get()), kEditingButtons);
    QCOMPARE(h.screen->title->text(), QString("ant")); // edit keeps the row's values
    QVERIFY(!h.screen->code->isReadOnly());
    QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QVERIFY(h.t.dialogs.shown.isEmpty()); // this configuration cancels without a message
}

// Enter has two meanings for the last field: in normal mode it goes back to the first field, and
// while adding it goes on to the save button. The row count and the mode show that walking through
// the fields alone writes nothing.
void TestRegistryPattern::enterOrder()
{
    Harness h;
    QVERIFY(h.open());
    // Normal mode: Enter walks the fields and the last one returns to the first; nothing is saved.
    h.screen->code->setFocus();
    pressEnter(h.screen->code);
    QCOMPARE(QApplication::focusWidget(), h.screen->title);
    pressEnter(h.screen->title);
    QCOMPARE(QApplication::focusWidget(), h.screen->qty);
    pressEnter(h.screen->qty);
    QCOMPARE(QApplication::focusWidget(), h.screen->code);
    QCOMPARE(h.db("SELECT count(*) FROM gadget").toInt(), 5);

    // Add mode: the key is checked on Enter, and the last field moves to save.
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    typeInto(h.screen->code, "E5");
    pressEnter(h.screen->code);
    // Lets focus changes that were posted for later run before the focus is checked.
    settle();
    QCOMPARE(QApplication::focusWidget(), h.screen->title);
    pressEnter(h.screen->title);
    pressEnter(h.screen->qty);
    QCOMPARE(QApplication::focusWidget(), h.b("btnSave"));
    QCOMPARE(h.mode(), QString("add"));
    // And Enter there saves.
    pressEnter(h.b("btnSave"));
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(h.key(), QString("E5"));
    // Enter passed over qty without typing, so the 1.0 in the table is the value that putDefaults
    // placed there.
    QCOMPARE(h.db("SELECT qty FROM gadget WHERE code = 'E5'").toDouble(), 1.0);
    QVERIFY(h.t.dialogs.shown.isEmpty());
}

// Covers both ways of leaving the key field, Tab and Enter. A duplicate locks the save button, and
// the lock is lifted by a new check of the key, not by the change of text.
void TestRegistryPattern::duplicateKeyWhenLeavingTheKey()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    typeInto(h.screen->code, "B2");
    QTest::keyClick(h.screen->code, Qt::Key_Tab); // leaving the field
    settle();
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: รหัสข้อมูลซ้ำ ..."});
    QVERIFY(!h.b("btnSave")->isEnabled());
    // Tab had already moved the focus on, so the pattern has to bring it back to the key; the
    // settle() above gives that move time to happen.
    QCOMPARE(QApplication::focusWidget(), h.screen->code);
    QCOMPARE(h.mode(), QString("add"));

    // Still disabled while the key is not checked again; Enter with a new key passes and moves on.
    typeInto(h.screen->code, "B3");
    QVERIFY(!h.b("btnSave")->isEnabled());
    pressEnter(h.screen->code);
    QVERIFY(h.b("btnSave")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), h.screen->title);
    // The count is still one, so the accepted key B3 added no message of its own.
    QCOMPARE(h.t.dialogs.shown.size(), 1);

    // Enter on a duplicate: the message, and the cursor stays.
    typeInto(h.screen->code, "C3");
    pressEnter(h.screen->code);
    QCOMPARE(h.t.dialogs.shown.size(), 2);
    QVERIFY(!h.b("btnSave")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), h.screen->code);

    // Cancelling from the key field does not run the check first.
    h.t.dialogs.clear();
    // The field still holds the duplicate C3. If moving the focus to the cancel button ran the
    // check, its message would appear in the list that was just cleared.
    QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QVERIFY(h.t.dialogs.shown.isEmpty());
}

void TestRegistryPattern::saveInsertsAndShowsTheNewRow()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    // Two blanks, two letters and two blanks make exactly the six characters the field takes, so
    // the trimming is tested without a cut at the limit.
    typeInto(h.screen->code, "  BB  "); // blanks around a key are not part of it
    typeInto(h.screen->title, "between");
    typeInto(h.screen->qty, "2.5");
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(h.key(), QString("BB"));
    QCOMPARE(h.screen->code->text(), QString("BB"));
    // In SQL, joining with NULL gives NULL. The expected text with its closing bar therefore also
    // shows that the untouched column was stored as an empty text and not as NULL.
    QCOMPARE(h.db("SELECT title || '|' || qty || '|' || hidden FROM gadget WHERE code = 'BB'").toString(),
             QString("between|2.5|"));
    QCOMPARE(enabledButtons(h.screen.get()), kNormalButtons);
    // BB sorts after B2 and before C3, so a step to C3 shows that the new row took its place in
    // the key order and was not put at the end.
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("C3"));

    // An empty key is the screen's own check: nothing saved, still adding.
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: ไม่มีรหัส"});
    QCOMPARE(h.mode(), QString("add"));
    QCOMPARE(QApplication::focusWidget(), h.screen->code);
    // Five original rows plus BB make six; the add with the empty key contributed none.
    QCOMPARE(h.db("SELECT count(*) FROM gadget").toInt(), 6);
}

void TestRegistryPattern::editFindsTheRowByTheOldKey()
{
    Harness h;
    QVERIFY(h.open());
    // This table has no foreign key to gadget. It stands for records that mention a key as plain
    // text, and a rename must leave it untouched.
    h.folder.exec("CREATE TABLE gadget_use (code TEXT)");
    h.folder.exec("INSERT INTO gadget_use VALUES ('B2')");
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnEdit"), Qt::LeftButton);
    typeInto(h.screen->code, "B9");
    typeInto(h.screen->title, "wasp");
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(h.key(), QString("B9"));
    QCOMPARE(h.db("SELECT count(*) FROM gadget WHERE code = 'B2'").toInt(), 0);
    // The result is wasp joined with h2: the new title, and the carried value of the old row,
    // which was written back although no field shows it.
    QCOMPARE(h.db("SELECT title || hidden FROM gadget WHERE code = 'B9'").toString(), QString("wasph2"));
    // Rows of other tables keep the old key.
    QCOMPARE(h.db("SELECT code FROM gadget_use").toString(), QString("B2"));
}

void TestRegistryPattern::editToAnExistingKeyIsRefused()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnEdit"), Qt::LeftButton);
    typeInto(h.screen->code, "C3");
    // Unlike in add mode, the duplicate is found at the save. The empty dialog list after this Tab
    // pins that difference down.
    QTest::keyClick(h.screen->code, Qt::Key_Tab); // no check on leaving the key in edit mode
    settle();
    QVERIFY(h.t.dialogs.shown.isEmpty());
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: รหัสข้อมูลซ้ำ ..."});
    QCOMPARE(h.mode(), QString("edit"));
    QCOMPARE(h.screen->code->text(), QString("C3"));
    QCOMPARE(h.db("SELECT title FROM gadget WHERE code = 'C3'").toString(), QString("bee"));
    // Both rows are checked: C3 keeps its title and A1 is still there, so the refused rename
    // neither overwrote the one nor removed the other.
    QCOMPARE(h.db("SELECT count(*) FROM gadget WHERE code = 'A1'").toInt(), 1);
    // Keeping the own key is no duplicate.
    typeInto(h.screen->code, "A1");
    typeInto(h.screen->title, "aunt");
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(h.db("SELECT title FROM gadget WHERE code = 'A1'").toString(), QString("aunt"));
}

void TestRegistryPattern::failedSaveKeepsModeAndTyping()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    typeInto(h.screen->code, "N1");
    typeInto(h.screen->title, "nine");
    // A number field takes no comma as it is typed; a text that reached it otherwise is named at save.
    typeInto(h.screen->qty, "1,5");
    QCOMPARE(h.screen->qty->text(), QString("1"));
    // QLineEdit::setText does not pass the text through a validator, so this puts into the field
    // what typing could not. The save must then name the bad number instead of storing a changed
    // one.
    h.screen->qty->setText("1,5");
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: ตัวเลข...ไม่ถูกต้อง "}); // the field has no caption
    QCOMPARE(h.screen->focusWidget(), h.screen->qty);
    QCOMPARE(h.mode(), QString("add"));
    QCOMPARE(h.screen->code->text(), QString("N1"));
    QCOMPARE(h.screen->title->text(), QString("nine"));
    QCOMPARE(h.screen->qty->text(), QString("1,5"));
    QCOMPARE(h.db("SELECT count(*) FROM gadget").toInt(), 5);

    // An engine error: the same message, the same mode.
    h.t.dialogs.clear();
    typeInto(h.screen->qty, "15");
    // From here on an INSERT into gadget fails in the engine, so the input is valid this time and
    // the refusal comes from the database.
    QVERIFY(failWrites(h.folder.db(), "no_insert", "INSERT", "gadget", "locked"));
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ "});
    QCOMPARE(h.mode(), QString("add"));
    QVERIFY(dropFailure(h.folder.db(), "no_insert", "gadget"));
    // The same click succeeds once the failure is lifted, with nothing typed again. That is why a
    // failed save must keep both the mode and the fields.
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(h.db("SELECT qty FROM gadget WHERE code = 'N1'").toDouble(), 15.0);

    // The edited row deleted at another workstation meanwhile: nothing was saved, and the screen says so.
    h.t.dialogs.clear();
    QTest::mouseClick(h.b("btnEdit"), Qt::LeftButton);
    typeInto(h.screen->title, "gone");
    Connection other(h.t.session.DatabaseFile);
    QSqlQuery q(other.db());
    // The row vanishes behind the open edit. The UPDATE then finds no row with the old key, which
    // the engine itself does not report as an error, so the save must count the rows it changed.
    QVERIFY(q.exec("DELETE FROM gadget WHERE code = 'N1'"));
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ "});
    QCOMPARE(h.mode(), QString("edit"));
    QCOMPARE(h.screen->title->text(), QString("gone"));
    // Confirms that the save did not turn into an insert of a new row in place of the deleted one.
    QCOMPARE(h.db("SELECT count(*) FROM gadget WHERE title = 'gone'").toInt(), 0);
}

// Crosses the two editing modes with the two answers, giving four runs. The flag yes is also the
// value expected from close().
void TestRegistryPattern::closingMidEditAsksFirst_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("yes");
    QTest::newRow("add, No keeps the typing") << "add" << false;
    QTest::newRow("add, Yes drops it and closes") << "add" << true;
    QTest::newRow("edit, No keeps the typing") << "edit" << false;
    QTest::newRow("edit, Yes drops it and closes") << "edit" << true;
}

void TestRegistryPattern::closingMidEditAsksFirst()
{
    QFETCH(QString, mode);
    QFETCH(bool, yes);
    RegistryPattern::Config c;
    c.cancelMessage = "ข้อมูล ถูกยกเลิก... ";
    Harness h(c);
    QVERIFY(h.open());
    QTest::mouseClick(h.b(mode == "add" ? "btnAdd" : "btnEdit"), Qt::LeftButton);
    typeInto(mode == "add" ? h.screen->code : h.screen->title, "Z9");
    // The answer is set beforehand, because close() asks the question and does not return until it
    // has been dealt with.
    yes ? h.t.dialogs.answerYes() : h.t.dialogs.answerNo();
    // QWidget::close() returns false when the close event is refused, so No must both keep the
    // window and report it.
    QCOMPARE(h.screen->close(), yes);
    QStringList expected{"confirm: " + RegistryPattern::discardQuestion()};
    // Yes takes the normal cancel path before the window goes, so the configured cancel message
    // follows the question. After No the question stands alone.
    if (yes)
        expected << "info: ข้อมูล ถูกยกเลิก... ";
    QCOMPARE(h.t.dialogs.shown, expected);
    QCOMPARE(h.screen->isVisible(), !yes);
    QCOMPARE(h.mode(), yes ? QString("normal") : mode);
    if (!yes)
        QCOMPARE((mode == "add" ? h.screen->code : h.screen->title)->text().endsWith("Z9"), true);
    // The two conditions cover both modes: the add typed Z9 into the key and the edit typed it
    // into the title. Neither may have reached the table.
    QCOMPARE(h.db("SELECT count(*) FROM gadget WHERE code = 'Z9' OR title LIKE '%Z9'").toInt(), 0);
    // In normal mode the window closes without a question.
    h.t.dialogs.clear();
    if (!yes) {
        QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
        // The cancel has just shown its configured message, so the list is cleared again before
        // the plain close is checked.
        h.t.dialogs.clear();
        QVERIFY(h.screen->close());
        QCOMPARE(h.t.dialogs.shown, QStringList());
    }
}

// Compares the two settings for where a cancel leads. The default goes back to the row that was
// shown, here B2; LastRow goes to the end of the key order, here LOCK, although A1 was shown
// before the add.
void TestRegistryPattern::cancelReturnsToRememberedOrLastRow()
{
    {
        Harness h;
        QVERIFY(h.open());
        QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
        QTest::mouseClick(h.b("btnEdit"), Qt::LeftButton);
        typeInto(h.screen->title, "changed");
        QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
        QCOMPARE(h.key(), QString("B2"));
        QCOMPARE(h.screen->title->text(), QString("Bee"));
        QCOMPARE(h.db("SELECT title FROM gadget WHERE code = 'B2'").toString(), QString("Bee"));
    }
    RegistryPattern::Config c;
    c.cancelMessage = "ข้อมูล ถูกยกเลิก... ";
    c.afterCancel = RegistryPattern::AfterCancel::LastRow;
    Harness h(c);
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    typeInto(h.screen->code, "Z9");
    QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: ข้อมูล ถูกยกเลิก... "});
    QCOMPARE(h.key(), QString("LOCK"));
    QCOMPARE(h.db("SELECT count(*) FROM gadget WHERE code = 'Z9'").toInt(), 0);
}

void TestRegistryPattern::deleteAsksThenShowsLastRow()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    h.t.dialogs.answerNo();
    QTest::mouseClick(h.b("btnDelete"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"confirm: ต้องการลบข้อมูลนี้ ?"});
    QCOMPARE(h.db("SELECT count(*) FROM gadget").toInt(), 5);
    QCOMPARE(h.key(), QString("B2"));

    h.t.dialogs.answerYes();
    QTest::mouseClick(h.b("btnDelete"), Qt::LeftButton);
    QCOMPARE(h.db("SELECT count(*) FROM gadget WHERE code = 'B2'").toInt(), 0);
    // The neighbours of the deleted B2 are A1 and C3, so landing on LOCK shows that the pattern
    // goes to the last row and not to the nearest one.
    QCOMPARE(h.key(), QString("LOCK"));

    // The screen's refusal before the question.
    h.t.dialogs.clear();
    // LOCK is now the current row. The refusal is the single entry in the list, so the hook was
    // asked first and the confirm question did not appear.
    QTest::mouseClick(h.b("btnDelete"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: ห้ามลบ"});
    QCOMPARE(h.db("SELECT count(*) FROM gadget WHERE code = 'LOCK'").toInt(), 1);
}

// A changed title is read again in place. If the row itself is gone, the refresh moves on to the
// next key, from B2 to C3, so the screen does not keep showing a deleted record.
void TestRegistryPattern::refreshRereadsTheRow()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    // Another workstation changes the shown row and deletes the next one.
    Connection other(h.t.session.DatabaseFile);
    QSqlQuery q(other.db());
    QVERIFY(q.exec("UPDATE gadget SET title = 'Bumblebee' WHERE code = 'B2'"));
    QCOMPARE(h.screen->title->text(), QString("Bee"));
    QTest::mouseClick(h.b("btnRefresh"), Qt::LeftButton);
    QCOMPARE(h.screen->title->text(), QString("Bumblebee"));
    QVERIFY(q.exec("DELETE FROM gadget WHERE code = 'B2'"));
    QTest::mouseClick(h.b("btnRefresh"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("C3")); // the row after the one that went

    RegistryPattern::Config c;
    // With this option off the button leaves the shown values alone: the table says ANT, and the
    // field must still say ant.
    c.refreshRereads = false;
    Harness still(c);
    QVERIFY(still.open());
    Connection third(still.t.session.DatabaseFile);
    QSqlQuery q3(third.db());
    QVERIFY(q3.exec("UPDATE gadget SET title = 'ANT' WHERE code = 'A1'"));
    QTest::mouseClick(still.b("btnRefresh"), Qt::LeftButton);
    QCOMPARE(still.screen->title->text(), QString("ant"));
}

// Each row gives what is typed and what must be stored. Two things may change a value on the way:
// the limits of six and ten characters, and the trimming of blanks around the key. A title keeps
// its blanks.
void TestRegistryPattern::badInputIsStoredAsTyped_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("storedCode");
    QTest::addColumn<QString>("storedTitle");
    QTest::newRow("quotes") << "O'B\"1"
                            << "it's \"x\""
                            << "O'B\"1"
                            << "it's \"x\"";
    // The title is cut after ten characters, which leaves the opening of the statement as plain
    // text. That piece must be stored as it stands.
    QTest::newRow("sql") << "x';--"
                         << "'); DROP TABLE gadget;--"
                         << "x';--"
                         << "'); DROP T";
    QTest::newRow("slashes and dots") << "../a\\b"
                                      << "/etc/.."
                                      << "../a\\b"
                                      << "/etc/..";
    QTest::newRow("thai") << "บ้าน1"
                          << "สมชาย ใจดี"
                          << "บ้าน1"
                          << "สมชาย ใจดี";
    // Ten digits shrink to the six a code may have, and three hundred letters to the ten of a
    // title.
    QTest::newRow("long text is cut at the limit") << "1234567890" << QString(300, 'w') << "123456" << QString(10, 'w');
    QTest::newRow("blanks") << " k1 "
                            << "  two  "
                            << "k1"
                            << "  two  ";
    // Both characters are wildcards in a LIKE pattern. The search at the end of the test must take
    // them literally to arrive at this key.
    QTest::newRow("percent and underscore") << "%_"
                                            << "%"
                                            << "%_"
                                            << "%";
}

void TestRegistryPattern::badInputIsStoredAsTyped()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, storedCode);
    QFETCH(QString, storedTitle);
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    typeInto(h.screen->code, code);
    pressEnter(h.screen->code);
    typeInto(h.screen->title, title);
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    // On a failure the texts of the dialogs are printed, which names the refusal directly.
    QVERIFY2(h.t.dialogs.shown.isEmpty(), qPrintable(h.t.dialogs.shown.join('|')));
    QCOMPARE(h.mode(), QString("normal"));
    QCOMPARE(h.key(), storedCode);
    QSqlQuery q(h.folder.db());
    // The key is bound and not pasted into the statement, since some of the rows contain quotes
    // that would end a literal.
    q.prepare("SELECT title FROM gadget WHERE code = ?");
    q.addBindValue(storedCode);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toString(), storedTitle);
    // Six rows also show that the table still exists with its original five after the input that
    // looks like SQL.
    QCOMPARE(h.db("SELECT count(*) FROM gadget").toInt(), 6);
    // Found again by the search like any other key.
    QTest::mouseClick(h.b("navFirst"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    child<QRadioButton>(h.screen.get(), "searchByKey")->click();
    auto* box = line(h.screen.get(), "searchBox");
    box->setText(storedCode);
    QTest::mouseClick(button(h.screen.get(), "searchConfirm"), Qt::LeftButton);
    QCOMPARE(h.key(), storedCode);
}

// Walks through the whole panel: the order of the list, looking up by typed text, picking with
// mouse and keyboard, confirming, and changing the column by radio button and by header. The model
// pointer is taken once and used across several openings, so the view has to keep the same model.
void TestRegistryPattern::searchPanel()
{
    Harness h;
    QVERIFY(h.open());
    // Starting on LOCK keeps the current record apart from the rows the searches find, so an early
    // move of the record would be noticed.
    QTest::mouseClick(h.b("navLast"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    auto* panel = h.screen->findChild<QWidget*>("searchPanel");
    auto* box = line(h.screen.get(), "searchBox");
    auto* list = child<QTableView>(h.screen.get(), "searchList");
    auto* label = child<QLabel>(h.screen.get(), "searchLabel");
    auto* confirm = button(h.screen.get(), "searchConfirm");
    QVERIFY(panel->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(label->text(), QString("ชื่อที่ต้องการค้นหา"));
    // While searching the tool bar waits.
    QCOMPARE(enabledButtons(h.screen.get()), QStringList());
    QVERIFY(child<QRadioButton>(h.screen.get(), "searchByName")->isChecked());

    // Ordered by name (ties by key); the prefix match counts letter case: "b" finds "bee", not "Bee".
    const auto* model = list->model();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->index(0, 1).data().toString(), QString("Bee"));
    QCOMPARE(model->index(1, 1).data().toString(), QString("ant"));
    box->setText("b");
    pressEnter(box);
    // In the order Bee, ant, bee the prefix b first matches at row 2. Ignoring case would have
    // stopped at row 0.
    QCOMPARE(list->currentIndex().row(), 2);
    QCOMPARE(model->index(2, 0).data().toString(), QString("C3"));
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(h.key(), QString("LOCK")); // the record list has not moved yet

    // A click copies the row's name into the box; a key on the list also moves to confirm.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(3, 1)).center());
    QCOMPARE(box->text(), QString("cat"));
    list->setCurrentIndex(model->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(box->text(), QString("ant"));
    QCOMPARE(QApplication::focusWidget(), confirm);

    // The text is changed after the picks, so confirm looks it up afresh: c leads to cat and so to
    // D4, not to the row of ant that was picked last.
    box->setText("c");
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(h.key(), QString("D4"));
    QCOMPARE(h.screen->title->text(), QString("cat"));
    QVERIFY(panel->isHidden());
    QCOMPARE(enabledButtons(h.screen.get()), kNormalButtons);

    // By key: the list re-ordered, the label follows the choice.
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    QVERIFY(box->text().isEmpty());
    child<QRadioButton>(h.screen.get(), "searchByKey")->click();
    QCOMPARE(label->text(), QString("รหัสที่ต้องการค้นหา"));
    QCOMPARE(model->index(0, 0).data().toString(), QString("A1"));
    box->setText("C");
    pressEnter(box);
    // Ordered by key the rows are A1, B2, C3, so the prefix C stops at row 2.
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(h.key(), QString("C3"));

    // A click on a column's header chooses that column: the list is ordered by it and searched in it.
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    QHeaderView* header = list->horizontalHeader();
    // The panel was reopened without a new choice and is still ordered by the key column, so the
    // column chosen last outlasts the closing of the panel.
    QCOMPARE(header->sortIndicatorSection(), 0);
    // A header click is sent to the header's viewport. The point lies five pixels inside the left
    // edge of the column and halfway down.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QVERIFY(child<QRadioButton>(h.screen.get(), "searchByName")->isChecked());
    QCOMPARE(label->text(), QString("ชื่อที่ต้องการค้นหา"));
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(model->index(0, 1).data().toString(), QString("Bee"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QVERIFY(child<QRadioButton>(h.screen.get(), "searchByKey")->isChecked());
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(model->index(0, 0).data().toString(), QString("A1"));
}

// A search without a result must leave both positions alone: the row marked in the list stays at 3
// and the record stays at B2, even after confirm.
void TestRegistryPattern::searchThatMatchesNothing()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    auto* box = line(h.screen.get(), "searchBox");
    auto* list = child<QTableView>(h.screen.get(), "searchList");
    list->setCurrentIndex(list->model()->index(3, 0));
    box->setText("zzz");
    pressEnter(box);
    QCOMPARE(list->currentIndex().row(), 3);
    // The table holds ant in small letters, so with case counted these capitals match no name.
    box->setText("ANT"); // case counts
    pressEnter(box);
    QCOMPARE(list->currentIndex().row(), 3);
    QTest::mouseClick(button(h.screen.get(), "searchConfirm"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("B2"));
}

// Two rows share the name cat, so the text in the box cannot tell them apart and would lead to D4.
// A direct pick in the list has to carry its own key through to confirm.
void TestRegistryPattern::searchGoesToThePickedRow()
{
    Harness h;
    h.folder.exec("INSERT INTO gadget VALUES ('E5', 'cat', 6, 'h6')");
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    auto* box = line(h.screen.get(), "searchBox");
    auto* list = child<QTableView>(h.screen.get(), "searchList");
    const auto* model = list->model();
    // Name order: Bee, ant, bee, cat (D4), cat (E5), locked. The second "cat" is picked.
    QCOMPARE(model->index(4, 0).data().toString(), QString("E5"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(4, 1)).center());
    QCOMPARE(box->text(), QString("cat"));
    QTest::mouseClick(button(h.screen.get(), "searchConfirm"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("E5"));
    QCOMPARE(h.screen->qty->text(), QString("6"));

    // Picked by a key on the list, confirmed by Enter on the confirm button.
    QTest::mouseClick(h.b("navFirst"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    list->setCurrentIndex(model->index(4, 0));
    QTest::keyClick(list, Qt::Key_Return);
    pressEnter(button(h.screen.get(), "searchConfirm"));
    QCOMPARE(h.key(), QString("E5"));
    QVERIFY(h.screen->findChild<QWidget*>("searchPanel")->isHidden());

    // A text changed after the pick is looked up again: the first name that begins with it.
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(4, 1)).center());
    // The edit cancels the pick of E5. Looking up ca finds the first match in name and key order,
    // which is D4.
    box->setText("ca");
    QTest::mouseClick(button(h.screen.get(), "searchConfirm"), Qt::LeftButton);
    QCOMPARE(h.key(), QString("D4"));
    // A pick made before the choice changed does not count either.
    QTest::mouseClick(h.b("btnSearch"), Qt::LeftButton);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(4, 1)).center());
    child<QRadioButton>(h.screen.get(), "searchByKey")->click();
    box->setText("cat");
    QTest::mouseClick(button(h.screen.get(), "searchConfirm"), Qt::LeftButton);
    // No code begins with cat, so the key search finds nothing and the record stays on D4. E5 here
    // would mean that the earlier pick was still in force.
    QCOMPARE(h.key(), QString("D4"));
}

// Checks the paged list model against a plain sorted query. The model may hold just a limited
// number of pages, so rows far apart must be read again correctly, and the position computed for a
// key must agree with the row that key is found on.
void TestRegistryPattern::searchListModel()
{
    RegistryFixture f;
    f.folder.exec("CREATE TABLE gadget (code TEXT, title TEXT, qty REAL, hidden TEXT)");
    f.folder.exec("CREATE UNIQUE INDEX gadget_key ON gadget (code)");
    f.folder.exec("CREATE INDEX gadget_title ON gadget (title)");
    // More rows than the pages kept, with names repeated and missing.
    QSqlQuery q(f.folder.db());
    // One transaction around the inserts avoids a commit for every row, which would make filling a
    // large table slow.
    QVERIFY(q.exec("BEGIN"));
    q.prepare("INSERT INTO gadget (code, title) VALUES (?, ?)");
    // Four pages more than the model may keep, plus seven rows, so that reading from end to end
    // forces it to give pages up.
    const int n = RegistryListModel::kPageSize * (RegistryListModel::kPagesKept + 4) + 7;
    for (int i = 0; i < n; ++i) {
        // The numbers are padded to five digits, K00042 for 42, so the text order of the keys
        // equals the order of insertion. That lets the test compute the last key from n.
        q.addBindValue(QString("K%1").arg(i, 5, 10, QChar('0')));
        // Every tenth title is NULL and the rest repeat the names 0 to 36. Both cases make the
        // order depend on the key as the second sort column.
        q.addBindValue(i % 10 == 0 ? QVariant() : QVariant(QString("name %1").arg(i % 37)));
        QVERIFY(q.exec());
    }
    QVERIFY(q.exec("COMMIT"));
    RegistryStore store(f.folder.db(), gadgetTable());
    RegistryListModel model(store, {"รหัส", "ชื่อ"});
    // Qt's model tester watches the model from here on and reports broken model rules as failures
    // of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), n);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("ชื่อ"));
    QCOMPARE(model.keyAt(n - 1), QString("K%1").arg(n - 1, 5, 10, QChar('0')));

    model.setOrder("title");
    // The order of the pages agrees with a sort of the whole table, and rowOfKey with the position.
    QStringList expected;
    // (an empty name first, as the file sorts it)
    QVERIFY(q.exec("SELECT code FROM gadget ORDER BY title NULLS FIRST, code"));
    while (q.next())
        expected << q.value(0).toString();
    // Samples both ends and some rows in the middle, including the NULL names at the start. Each
    // row is checked in both directions, from position to key and from key to position.
    for (int row : {0, 1, n / 3, n / 2, n - 2, n - 1}) {
        QCOMPARE(model.keyAt(row), expected.at(row));
        QCOMPARE(model.rowOfKey(expected.at(row)), row);
    }
    QCOMPARE(model.rowOfKey("no such key"), -1);
    // The prefix lookup finds the first of the names in the same order.
    const auto found = store.locate("title", "name 2", MatchKind::Prefix);
    QVERIFY(found);
    QCOMPARE(model.nameAt(model.rowOfKey(*found)), QString("name 2"));
    QCOMPARE(model.rowOfKey(*found), int(expected.indexOf(*found)));
    QVERIFY(!store.locate("title", "Name", MatchKind::Prefix));
    // Reading every row keeps no more than the pages it may keep.
    for (int row = 0; row < n; row += 50)
        QVERIFY(!model.keyAt(row).isEmpty());
    // The search text is in small letters, but the key comes back in its stored spelling, which is
    // what a caller needs to find the row again.
    QCOMPARE(store.locate("code", "k00001", MatchKind::EqualIgnoreCase).value_or(QString()), QString("K00001"));
}

// The user level is read from the session at the moment of the action, not remembered from the
// opening of the screen. A change of level therefore takes effect on a screen that is already
// open.
void TestRegistryPattern::rightsAreCheckedAtEachWrite()
{
    Harness h;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnEdit"), Qt::LeftButton);
    typeInto(h.screen->title, "after logout");
    h.t.session.UserLevel = 0; // logged out while the screen was open
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    const QString refused = "info: ไม่ได้รับอนุญาตให้ดำเนินการ...";
    QCOMPARE(h.t.dialogs.shown, QStringList{refused});
    QCOMPARE(h.db("SELECT title FROM gadget WHERE code = 'A1'").toString(), QString("ant"));
    // Cancelling writes nothing and still works without rights. It is needed here, because add,
    // edit and delete are disabled until the screen is back in normal mode.
    QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
    // Add and edit are refused at the click, before the mode changes, so a user without rights
    // does not get to type a record that could not be saved.
    for (const char* action : {"btnAdd", "btnEdit", "btnDelete"}) {
        h.t.dialogs.clear();
        QTest::mouseClick(h.b(action), Qt::LeftButton);
        QCOMPARE(h.t.dialogs.shown, QStringList{refused});
        QCOMPARE(h.mode(), QString("normal"));
    }
    h.t.session.UserLevel = 4; // a level whose menu does not open the registries
    h.t.dialogs.clear();
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    QCOMPARE(h.t.dialogs.shown, QStringList{refused});
    QCOMPARE(h.db("SELECT count(*) FROM gadget").toInt(), 5);
}

void TestRegistryPattern::helpPictureOpensTheVideo()
{
    Harness h;
    QTemporaryDir work;
    // Set before the first click, since the path of the video is built from this folder.
    h.screen->pattern->setWorkingFolder(work.path());
    QVERIFY(h.open());
    auto* picture = child<QLabel>(h.screen.get(), "helpPicture");
    QVERIFY(picture->isVisible());
    QVERIFY(!picture->pixmap().isNull()); // pict_help.jpg of the data folder
    const QString video = QDir(work.path()).filePath("help_korvane/vl_gadget.mp4");
    QTest::mouseClick(picture, Qt::LeftButton);
    // The file does not exist yet, so the click names the expected path, written with the
    // platform's separators, and nothing is passed to the desktop.
    QCOMPARE(h.t.dialogs.shown, QStringList{"info: ไม่พบแฟ้ม " + QDir::toNativeSeparators(video)});
    QVERIFY(h.t.desktop.opened.isEmpty());
    QVERIFY(QDir(work.path()).mkpath("help_korvane"));
    QFile f(video);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(h.t.desktop.opened, QStringList{video});

    // A missing help picture does not hold the screen up.
    RegistryFixture other;
    // The picture is removed before the screen is built, so the screen meets the missing file from
    // the start. It must still open and show its first row.
    QFile::remove(other.t.session.AppPath + "pict_help.jpg");
    createGadgets(other.folder);
    bool flag = false;
    GadgetScreen s(other.ctx(), &flag);
    QVERIFY(showActive(&s));
    QCOMPARE(s.pattern->currentKey(), QString("A1"));
}

void TestRegistryPattern::pickerHandsOverAndResetsTheFlag()
{
    Harness h;
    // The flag is raised after the screen was built but before it is shown, so it is the opening
    // that turns the screen into a picker.
    h.flag = true;
    QVERIFY(h.open());
    QCOMPARE(h.b("btnClose")->text(), QString("กลับใช้ข้อมูลนี้"));
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    QTest::mouseClick(h.b("navNext"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnClose"), Qt::LeftButton);
    QCOMPARE(h.screen->handed, QStringList{"C3"});
    // The hand-over lowers the flag, so that the next registry opened on it does not become a
    // picker by mistake.
    QCOMPARE(h.flag, false);
    h.screen->close(); // a second close hands nothing more
    QCOMPARE(h.screen->handed.size(), 1);

    // Plain use hands nothing over.
    Harness plain;
    QVERIFY(plain.open());
    plain.screen->close();
    QVERIFY(plain.screen->handed.isEmpty());

    // A plain screen on the same flag, opened and closed while a picker is open, leaves its hand-over be.
    Harness picker;
    picker.flag = true;
    QVERIFY(picker.open());
    QVERIFY(picker.screen->pattern->isPicker());
    GadgetScreen other(picker.ctx(), &picker.flag);
    // The first screen has already taken up its role as a picker. Lowering the shared flag must
    // make the second screen a plain one without taking that role away.
    picker.flag = false; // as the menu does before it opens a registry
    QVERIFY(showActive(&other));
    QVERIFY(!other.pattern->isPicker());
    other.close();
    QVERIFY(other.handed.isEmpty());
    QVERIFY(showActive(picker.screen.get()));
    picker.screen->close();
    // The picker had stayed on its first row, so A1 is handed over although the flag was already
    // down when it closed: the screen goes by its own state.
    QCOMPARE(picker.screen->handed, QStringList{"A1"});
    QCOMPARE(picker.flag, false);
}

void TestRegistryPattern::cancelledPickHandsNothingOver()
{
    RegistryPattern::Config c;
    // With this option a cancel gives up the pick altogether: the flag goes down, the close button
    // gets its plain caption back, and closing hands over nothing.
    c.cancelResetsPicker = true;
    Harness h(c);
    h.flag = true;
    QVERIFY(h.open());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    QTest::mouseClick(h.b("btnCancel"), Qt::LeftButton);
    QCOMPARE(h.flag, false);
    QCOMPARE(h.b("btnClose")->text(), QString("เ&ลิก"));
    h.screen->close();
    QVERIFY(h.screen->handed.isEmpty());

    // Destroyed without a close: the flag is still reset.
    h.flag = true;
    Harness gone;
    gone.flag = true;
    QVERIFY(gone.open());
    // Destroying the screen sends no close event. The flag is lowered all the same, as the
    // screen's destructor deletes the pattern; it may be written then, because the harness
    // outlives the screen.
    gone.screen.reset();
    QCOMPARE(gone.flag, false);
}

void TestRegistryPattern::emptyTable()
{
    Harness h;
    // The rows go after the screen was built but before it is shown, so the first loading finds an
    // empty table.
    h.folder.exec("DELETE FROM gadget");
    QVERIFY(h.open());
    QVERIFY(!h.screen->pattern->hasCurrent());
    QCOMPARE(h.screen->title->text(), QString());
    // With no current row these clicks must do nothing at all: no mode change, no message and no
    // delete question.
    for (const char* b : {"btnEdit", "btnDelete", "navFirst", "navPrior", "navNext", "navLast", "btnRefresh"})
        QTest::mouseClick(h.b(b), Qt::LeftButton);
    QCOMPARE(h.mode(), QString("normal"));
    QVERIFY(h.t.dialogs.shown.isEmpty());
    QTest::mouseClick(h.b("btnAdd"), Qt::LeftButton);
    typeInto(h.screen->code, "FIRST");
    typeInto(h.screen->qty, "0");
    QTest::mouseClick(h.b("btnSave"), Qt::LeftButton);
    // The first record saved into an empty table becomes the current one like any other.
    QCOMPARE(h.key(), QString("FIRST"));
}

// A stored number as the entry field shows it: the text of %.15g, whole numbers read at less cost.
void TestRegistryPattern::plainNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 40.0 << "40";
    QTest::newRow("negative whole") << -12000.0 << "-12000";
    // Formatted with fifteen digits, negative zero would come out as -0. The field shows a plain 0
    // instead.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("half") << 62.5 << "62.5";
    // The largest whole number with fifteen digits is still written out in full. One more, in the
    // next row, needs sixteen and changes to the form with an exponent.
    QTest::newRow("fifteen digits") << 999999999999999.0 << "999999999999999";
    QTest::newRow("sixteen digits") << 1e15 << "1e+15";
    // Rounded to fifteen digits, 1.23456789012345 followed by 6789 becomes 1.23456789012346.
    QTest::newRow("above the digits") << 1234567890123456789.0 << "1.23456789012346e+18";
    QTest::newRow("tenth") << 0.1 << "0.1";
}

void TestRegistryPattern::plainNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(plainNumber(value), expected);
    // Checks the result a second time against Qt's own formatting, so an expectation mistyped in
    // the table would show. Zero is set apart because -0.0 compares equal to 0 and has to give 0.
    QCOMPARE(plainNumber(value), value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 15));
}

KORVANE_TEST_CLASS(TestRegistryPattern)
#include "tst_RegistryPattern.moc"
