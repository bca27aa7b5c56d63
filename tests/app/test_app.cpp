#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/MainWindow.h"

#include <QTest>

class TestStartUp final : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};

KORVANE_TEST_CLASS(TestStartUp)
#include "test_app.moc"
