#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/WriterQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestWriterQueue final : public QObject {
    Q_OBJECT

private slots:
    void lockFileBesideTheDatabase_data();
    void lockFileBesideTheDatabase();
};

void TestWriterQueue::lockFileBesideTheDatabase_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("latin") << QStringLiteral("office");
    // The file name comes back from SQLite in UTF-8, whatever the system's code page.
    QTest::newRow("thai, with a blank") << QStringLiteral("สำนักงาน หมู่บ้าน");
}

// A writer takes its turn through the lock file beside the database, in whatever folder that is, and
// the next writer gets its turn after it.
void TestWriterQueue::lockFileBesideTheDatabase()
{
    SKIP_ON_SERVER("the server queues its writers itself");
    QFETCH(QString, folder);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(QDir(tmp.path()).mkpath(folder));
    const QString file = QDir(tmp.path()).filePath(folder + QStringLiteral("/dat_korvane20.abs"));
    QFile empty(file); // an empty file is a new database
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    Connection c(file);
    QVERIFY(c.db().isOpen());
    for (int turn = 0; turn < 2; ++turn) {
        WriterQueue::Place place;
        QCOMPARE(WriterQueue::take(c.db(), &place), WriterQueue::Outcome::Taken);
        QVERIFY(place.held());
        QVERIFY2(QFileInfo::exists(WriterQueue::lockFilePath(file)), qPrintable(WriterQueue::lockFilePath(file)));
    }
}

KORVANE_TEST_CLASS(TestWriterQueue)
#include "test_writer_queue.moc"
