#include "Fakes.h"
#include "TestData.h"
#include "app/MainWindow.h"

#include <QTest>

class TestApp final : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(TestApp)
#include "test_app.moc"
