/*
 * Puts one set of awkward texts through the entry forms of five registry screens, the functions
 * that make a picture path from a name, and the CSV export. A save from a form may end in two
 * ways: one new row that matches what the fields held, or no new row and a message; in both the
 * number of tables must not change. The three tests share hostileTexts, so a text added there
 * reaches each of them.
 */
#include "Fakes.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/CsvExport.h"
#include "data/Engine.h"
#include "data/Sql.h"
#include "registry/CardStore.h"
#include "registry/PictureFiles.h"
#include "registry/ResidentStore.h"
#include "registry/ServiceStore.h"
#include "registry/StaffStore.h"
#include "registry/SupplierStore.h"
#include "registry/TRef_Card_Sql.h"
#include "registry/TRef_Cust_Sql.h"
#include "registry/TRef_Part_Sql.h"
#include "registry/TRef_Sale_Sql.h"
#include "registry/TRef_Supply_Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTest>

#include <functional>
#include <memory>

// Hostile text typed into every key and text field of the registry screens: it is stored as typed or
// refused with a message, never run as SQL, never a path out of picture/, and it stays one field on one
// line of a CSV export.
class TestHostileInput final : public QObject {
    Q_OBJECT
private slots:
    void typedIntoRegistryScreens_data();
    void typedIntoRegistryScreens();
    void pictureNamesStayInTheFolder();
    void csvKeepsLinesAndFields();
    void cleanupTestCase();
};

namespace {

int g_stored = 0;
int g_refused = 0;

QList<QPair<const char*, QString>> hostileTexts()
{
    QString longText;
    // The piece is 19 characters long, so the loop stops after 53 rounds with 1007, and the list
    // below cuts that to 1000.
    while (longText.size() < 1000)
        longText += QStringLiteral("บ้านเลขที่ ก/ข 'x' ");
    // Quotes and the SQL line aim at the statements, slashes and dots at the paths, blanks at the
    // trimmed key, and CR LF at the lines of the CSV.
    return {
        {"quotes", QStringLiteral("O'Brien \"x\" '' `")},
        {"slashes", QStringLiteral("12/3\\4/")},
        {"dot dot", QStringLiteral("../..")},
        {"1000 characters", longText.left(1000)},
        {"emoji", QStringLiteral("บ้าน 🏠👍🏽")},
        {"sql", QStringLiteral("1'); DROP TABLE customer; --")},
        {"blanks", QStringLiteral("   ")},
        {"cr lf", QStringLiteral("a\r\nb")},
        {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
}

struct Registry {
    const char* name;
    std::function<RegistryTable()> definition;
    std::function<QWidget*(AppContext&)> make;
};

QList<Registry> registries()
{
    return {
        {"residents", &ResidentStore::definition, [](AppContext& c) -> QWidget* { return new TRef_Cust_Sql(c); }},
        {"services", &ServiceStore::definition, [](AppContext& c) -> QWidget* { return new TRef_Part_Sql(c); }},
        {"staff", &StaffStore::definition, [](AppContext& c) -> QWidget* { return new TRef_Sale_Sql(c); }},
        {"suppliers", &SupplierStore::definition, [](AppContext& c) -> QWidget* { return new TRef_Supply_Sql(c); }},
        {"visitor cards", &CardStore::definition, [](AppContext& c) -> QWidget* { return new TRef_Card_Sql(c); }},
    };
}

// The fields the user types the hostile text into: the editable line fields of the table's text columns.
QList<QLineEdit*> textFields(QWidget* screen, const RegistryTable& table)
{
    // A column's name is also the object name of its line edit, which is how the two are matched;
    // a column without such a field is passed over. Call it after btnAdd, since the fields are
    // judged by their state at that moment.
    QList<QLineEdit*> out;
    for (const RegistryColumn& c : table.columns) {
        if (c.kind != RegistryColumn::Kind::Text)
            continue;
        QLineEdit* e = screen->findChild<QLineEdit*>(c.name);
        if (e && e->isVisibleTo(screen) && e->isEnabled() && !e->isReadOnly())
            out << e;
    }
    return out;
}

} // namespace

void TestHostileInput::typedIntoRegistryScreens_data()
{
    QTest::addColumn<int>("registry");
    QTest::addColumn<QString>("text");
    const QList<Registry> regs = registries();
    // Nine texts on five screens make 45 rows. A row carries only the index of its registry, so
    // registries() must keep its order between this call and the one in the test.
    for (int r = 0; r < regs.size(); ++r)
        for (const auto& h : hostileTexts())
            QTest::addRow("%s, %s", regs[r].name, h.first) << r << h.second;
}

void TestHostileInput::typedIntoRegistryScreens()
{
    QFETCH(int, registry);
    QFETCH(QString, text);
    const Registry reg = registries().at(registry);
    const RegistryTable table = reg.definition();
    TestDataFolder f;
    QVERIFY(f.isValid());
    TestContext t;
    f.fillSession(t.session);
    t.session.UserLevel = 1;
    const QString countTables = QStringLiteral("SELECT count(*) FROM (%1) t").arg(Engine::tableListSql(f.db()));
    const int tablesBefore = f.scalar(countTables).toInt();
    const int rowsBefore = f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table.table)).toInt();

    std::unique_ptr<QWidget> screen(reg.make(t.ctx));
    screen->show();
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
    const QList<QLineEdit*> fields = textFields(screen.get(), table);
    // Without a field to type in, the row would pass having tested nothing.
    QVERIFY(!fields.isEmpty());
    for (QLineEdit* e : fields) {
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        e->insert(text); // as typed: the field's length limit cuts it
    }
    QHash<QString, QString> typed;
    for (QLineEdit* e : fields) {
        // An emoji cut in half by the field's limit is left out: half of it is no character.
        QString kept = e->text();
        // Example: in a field of 6 characters the emoji text leaves the five of "บ้าน " and the
        // first half of the house, 0xD83C; that half is dropped from the expected value.
        if (!kept.isEmpty() && kept.back().isHighSurrogate())
            kept.chop(1);
        typed.insert(e->objectName(), kept);
    }
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);

    QCOMPARE(f.scalar(countTables).toInt(), tablesBefore);
    const int rowsAfter = f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table.table)).toInt();
    if (rowsAfter == rowsBefore) {
        // Refused: with a message, and nothing stored.
        QVERIFY(!t.dialogs.shown.isEmpty());
        ++g_refused;
        return;
    }
    // Stored (perhaps with a warning, as a card number that cannot be a barcode): exactly as typed, but
    // for a NUL character, which neither engine stores.
    QCOMPARE(rowsAfter, rowsBefore + 1);
    for (QString& v : typed)
        v.remove(QChar(0));
    // Only the key is expected without its outer blanks; in other columns they must come back. A
    // key cut to "บ้าน " is looked up as "บ้าน".
    const QString key = typed.value(table.key).trimmed();
    QSqlQuery q(f.db());
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(table.table, table.key));
    q.bindValue(QStringLiteral(":k"), key);
    QVERIFY(q.exec() && q.next());
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        QCOMPARE(q.value(it.key()).toString(), it.key() == table.key ? key : it.value());
    ++g_stored;
}

void TestHostileInput::pictureNamesStayInTheFolder()
{
    TestDataFolder f;
    const QString folder = QDir::cleanPath(f.path() + QStringLiteral("picture"));
    QStringList names;
    for (const auto& h : hostileTexts())
        names << h.second;
    names << QStringLiteral("..") << QStringLiteral("C:x") << QStringLiteral("/etc/passwd")
          << QStringLiteral("\\\\server\\s") << QStringLiteral("a\tb");
    for (const QString& n : std::as_const(names)) {
        // Tried raw as well as through houseName, so path() has to keep a name inside without help
        // from the conversion.
        for (const QString& name : {PictureFiles::houseName(n), n}) {
            const QString p = PictureFiles::path(f.path(), name);
            if (p.isEmpty())
                continue;
            const QString clean = QDir::cleanPath(QFileInfo(p).absoluteFilePath());
            // cleanPath has resolved the dots, so picture/../x fails the prefix. The slash in the
            // prefix keeps out a sibling such as picture2, and a second slash, as in picture/a/b,
            // would mean a subfolder.
            QVERIFY2(clean.startsWith(folder + QLatin1Char('/')) &&
                         !clean.mid(folder.size() + 1).contains(QLatin1Char('/')),
                     qPrintable(name + QStringLiteral(" -> ") + p));
        }
    }
}

void TestHostileInput::csvKeepsLinesAndFields()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    const QList<QPair<const char*, QString>> texts = hostileTexts();
    QSqlQuery ins(f.db());
    ins.prepare(QStringLiteral("INSERT INTO customer (cust_no, house_no, cust_name) VALUES (:no, :h, :n)"));
    for (int i = 0; i < texts.size(); ++i) {
        // The index is the customer number, and the export is sorted by it as a number, so line i
        // + 1 of the file belongs to texts[i].
        ins.bindValue(QStringLiteral(":no"), QString::number(i));
        ins.bindValue(QStringLiteral(":h"), texts[i].second);
        // This name contains the very separator between two fields, ','. Its quotes are doubled in
        // the file, x'',''y, and so do not end the field.
        ins.bindValue(QStringLiteral(":n"), QString(QStringLiteral("x','y") + texts[i].second));
        QVERIFY(Sql::exec(ins, nullptr, "hostile row"));
    }
    QSqlQuery q(f.db());
    q.setForwardOnly(true);
    QVERIFY(
        q.exec(QStringLiteral("SELECT cust_no, house_no, cust_name FROM customer ORDER BY CAST(cust_no AS INTEGER)")));
    FakeDialogs dialogs;
    const QString path = f.path() + QStringLiteral("csv/hostile.csv");
    QVERIFY(ExportQueryCsv(q, path, dialogs));
    QStringDecoder thai("windows-874");
    const QString content = thai.decode(Rel::fileBytes(path));
    QVERIFY(content.endsWith(QLatin1String("\r\n")));
    // The last line break is cut first, or split() would add an empty line at the end. What
    // remains is one heading and nine rows.
    const QStringList lines = content.chopped(2).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), texts.size() + 1);
    // Texts are written as they are but for a single quote, which is doubled; a line break in a text is a
    // blank, so every row stays on its line and begins with its own first field.
    for (int i = 0; i < lines.size(); ++i) {
        // The split is at CR LF pairs only, so a lone CR or LF left in a text is found here.
        QVERIFY2(!lines[i].contains(QLatin1Char('\r')) && !lines[i].contains(QLatin1Char('\n')), qPrintable(lines[i]));
        QVERIFY(lines[i].startsWith(QLatin1Char('\'')) && lines[i].endsWith(QLatin1Char('\'')));
        if (i > 0) {
            QVERIFY2(lines[i].startsWith(QStringLiteral("'%1','").arg(i - 1)), qPrintable(lines[i]));
            // (an emoji has no Thai code-page byte: it is written as "?")
            if (!texts[i - 1].second.contains(QChar(0xD83C)))
                QVERIFY(lines[i].endsWith(Sql::withoutNul(texts[i - 1].second)
                                              .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                              .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                              .replace(QStringLiteral("'"), QStringLiteral("''")) +
                                          QLatin1Char('\'')));
        }
    }
}

void TestHostileInput::cleanupTestCase()
{
    Rel::figure("R5",
                QStringLiteral("%1 hostile texts x 5 registry screens: %2 saves stored verbatim, %3 refused with a "
                               "message, no SQL run, no crash; picture names stay in picture/; the CSV keeps one "
                               "line each")
                    .arg(hostileTexts().size())
                    .arg(g_stored)
                    .arg(g_refused));
}

KORVANE_TEST_CLASS(TestHostileInput)
#include "test_hostile.moc"
