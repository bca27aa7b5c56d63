#include "DemoEstate.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The sample estate: the same seed gives the same rows, on the file and on the server alike.
class TestDemoEstate final : public QObject {
    Q_OBJECT
private slots:
    void sameRowsOnEitherEngine();
};

namespace {

DemoEstate::Sizes sample()
{
    DemoEstate::Sizes s;
    s.houses = 45;
    s.passes = 5100; // on the server a full batch of the insert and part of another
    s.today = QDate(2024, 3, 5);
    s.showcase = true; // korvane-setup's: settings, receipts of three months, purchases
    return s;
}

// Every row of a table as text, sorted: numbers in their exact shortest form, NULL apart from ''.
QStringList rowsOf(QSqlDatabase& db, const Schema::Table& t)
{
    QStringList names;
    for (const Schema::Column& c : t.columns)
        names << c.name;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t.name)) {
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
        return {};
    }
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                row << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::Double)
                row << QString::number(v.toDouble(), 'g', 17);
            else if (v.typeId() == QMetaType::QByteArray)
                row << QString::fromLatin1(v.toByteArray().toHex());
            else
                row << QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        }
        out << row.join(u'|');
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void TestDemoEstate::sameRowsOnEitherEngine()
{
    // The folder's database (the server in a server run) and a plain file beside it.
    TestDataFolder f;
    QVERIFY(f.isValid());
    QTemporaryDir fileDir;
    const QString file = fileDir.filePath(QStringLiteral("dat_korvane20.abs"));
    QString error;
    QVERIFY2(Connection::createFile(file, &error), qPrintable(error));
    Connection reference(file);
    QVERIFY(reference.isOpen() && !reference.isServer());
    QVERIFY2(Schema::create(reference.db(), &error), qPrintable(error));

    QVERIFY2(DemoEstate::fill(f.db(), sample(), &error), qPrintable(error));
    QVERIFY2(DemoEstate::fill(reference.db(), sample(), &error), qPrintable(error));

    int compared = 0;
    for (const Schema::Table& t : Schema::tables()) {
        const QStringList mine = rowsOf(f.db(), t);
        const QStringList theirs = rowsOf(reference.db(), t);
        const auto differ = std::mismatch(mine.begin(), mine.end(), theirs.begin(), theirs.end());
        QVERIFY2(differ.first == mine.end() && differ.second == theirs.end(),
                 qPrintable(QStringLiteral("%1: %2 rows against %3; first difference:\n%4\n%5")
                                .arg(t.name)
                                .arg(mine.size())
                                .arg(theirs.size())
                                .arg(differ.first == mine.end() ? QStringLiteral("(none)") : *differ.first,
                                     differ.second == theirs.end() ? QStringLiteral("(none)") : *differ.second)));
        compared += int(mine.size());
    }
    // The estate is there: its houses, their debtor rows, receipts and gate passes.
    QCOMPARE(f.scalar("SELECT count(*) FROM customer").toInt(), 45);
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 5100);
    QCOMPARE(f.scalar("SELECT count(*) FROM pay WHERE period = '2567'").toInt(), 45);
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice").toInt(), 3 * 45);
    QCOMPARE(f.scalar("SELECT count(*) FROM order0").toInt(), 6);
    QVERIFY(compared > 45 * 4 + 5100);
}

KORVANE_TEST_CLASS(TestDemoEstate)
#include "test_demo_estate.moc"
