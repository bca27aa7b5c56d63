// The residents registry on a large estate (10,000 houses by default, or the number given): opening
// the screen, moving through it, searching by name and by house number, saving a house and adding a
// vehicle, each timed as the user sees it (best of 5 runs), with the query plans of the lookups.
// Target: every step well under 100 ms, so that nothing shows a pause.
#include "DemoEstate.h"
#include "SetupFolder.h"
#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "registry/TRef_Cust_Sql.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

class QuietDialogs final : public Dialogs {
public:
    void info(const QString& text) override { last = text; }
    void error(const QString& text) override { last = text; }
    bool confirm(const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString& preset) override { return preset; }
    QString last;
};

class NoDesktop final : public Desktop {
public:
    bool openFile(const QString&) override { return true; }
    bool playSound(const QString&) override { return true; }
    void preview(std::shared_ptr<const Report>) override {}
    bool print(std::shared_ptr<const Report>, QString*) override { return true; }
};

class NowClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class NoPorts final : public SerialPorts {
public:
    QString deviceFor(const QString&) const override { return {}; }
};

double bestOf(int runs, const std::function<void()>& setUp, const std::function<void()>& step)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        if (setUp)
            setUp();
        QElapsedTimer t;
        t.start();
        step();
        QCoreApplication::processEvents();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void plan(QSqlDatabase& db, const char* title, const QString& sql)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    std::printf("  %s\n", title);
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(3).toString()));
}

void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

template <typename T> T* find(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int houses = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    QTemporaryDir dir;
    const QString appPath = SetupFolder::asAppPath(dir.path());
    const QString file = appPath + QStringLiteral("dat_korvane20.abs");
    QString error;
    if (!Connection::createFile(file, &error) || !SetupFolder::writeDataFiles(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    {
        Connection c(file);
        DemoEstate::Sizes sizes;
        sizes.houses = houses;
        sizes.passes = 0;
        QElapsedTimer t;
        t.start();
        if (!Schema::create(c.db(), &error) || !DemoEstate::fill(c.db(), sizes, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        QSqlQuery q(c.db());
        q.exec(QStringLiteral("SELECT count(*) FROM customer"));
        q.next();
        const int rows = q.value(0).toInt();
        q.exec(QStringLiteral("SELECT count(*) FROM vehicle"));
        q.next();
        std::printf("estate: %d houses, %d vehicles (made in %.1f s)\n", rows, q.value(0).toInt(),
                    t.nsecsElapsed() / 1e9);
        // A credit term the registry accepts on save, and one document line for the house that gets a vehicle.
        q.exec(QStringLiteral("UPDATE customer SET cust_cre = 'สด'"));
        q.exec(QStringLiteral("INSERT INTO invoice (inv_no, house_no) VALUES ('RCPT199999', '99/5000')"));
        q.exec(QStringLiteral(
            "INSERT INTO invoice1 (inv_no, pro_no, pro_qty, stk_post) VALUES ('RCPT199999', '01', 1, 1)"));

        std::printf("query plans:\n");
        plan(c.db(), "first name at or after a prefix",
             QStringLiteral(
                 "SELECT house_no, cust_name FROM customer WHERE cust_name >= 'ส' ORDER BY cust_name, house_no "
                 "LIMIT 1"));
        plan(c.db(), "position of a row in name order",
             QStringLiteral("SELECT (SELECT count(*) FROM customer WHERE cust_name IS NULL) + (SELECT count(*) FROM "
                            "customer WHERE cust_name < 'ส') + (SELECT count(*) FROM customer WHERE cust_name = 'ส' "
                            "AND house_no < '99/1')"));
        plan(c.db(), "a page of the search list",
             QStringLiteral(
                 "SELECT house_no, cust_name FROM customer ORDER BY cust_name, house_no LIMIT 128 OFFSET 9000"));
        plan(c.db(), "next house",
             QStringLiteral("SELECT house_no FROM customer WHERE house_no > '99/5' ORDER BY house_no "
                            "LIMIT 1"));
        plan(c.db(), "vehicles of a house",
             QStringLiteral("SELECT * FROM vehicle WHERE house_no = '99/5' ORDER BY card_no"));
        plan(c.db(), "next card number", QStringLiteral("SELECT card_no FROM vehicle ORDER BY card_no DESC"));
    }

    AppSession session;
    session.AppPath = appPath;
    session.DatabaseFile = file;
    session.UserLevel = 1;
    QuietDialogs dialogs;
    NoDesktop desktop;
    NowClock clock;
    NoPorts ports;
    AppContext ctx{session, dialogs, desktop, clock, ports};

    std::printf("residents screen, best of 5 runs (ms):\n");
    std::unique_ptr<TRef_Cust_Sql> w;
    const double open = bestOf(
        5, [&] { w.reset(); },
        [&] {
            w = std::make_unique<TRef_Cust_Sql>(ctx);
            w->resize(1000, 700);
            w->show();
        });
    std::printf("  %-44s %8.2f\n", "open and show the first house", open);

    const double last = bestOf(5, {}, [&] { find<QPushButton>(w.get(), "navLast")->click(); });
    const double next = bestOf(
        5, [&] { find<QPushButton>(w.get(), "navFirst")->click(); },
        [&] { find<QPushButton>(w.get(), "navNext")->click(); });
    std::printf("  %-44s %8.2f\n  %-44s %8.2f\n", "last house", last, "next house", next);

    auto* box = find<QLineEdit>(w.get(), "searchBox");
    auto* list = find<QTableView>(w.get(), "searchList");
    const double panel = bestOf(
        5, [&] { find<QPushButton>(w.get(), "searchConfirm")->click(); },
        [&] {
            find<QPushButton>(w.get(), "btnSearch")->click();
            list->viewport()->repaint();
        });
    const double byName = bestOf(5, {}, [&] {
        box->setText(QStringLiteral("สม"));
        pressEnter(box);
        list->viewport()->repaint();
    });
    const int nameRow = list->currentIndex().row();
    const double confirm = bestOf(
        5,
        [&] {
            if (find<QWidget>(w.get(), "searchPanel")->isHidden())
                find<QPushButton>(w.get(), "btnSearch")->click();
            box->setText(QStringLiteral("สม"));
        },
        [&] { find<QPushButton>(w.get(), "searchConfirm")->click(); });
    const QString shownByName = w->pattern().currentKey();
    find<QPushButton>(w.get(), "btnSearch")->click();
    find<QRadioButton>(w.get(), "searchByKey")->click();
    const double byHouse = bestOf(5, {}, [&] {
        box->setText(QStringLiteral("99/9998"));
        pressEnter(box);
        list->viewport()->repaint();
    });
    const int houseRow = list->currentIndex().row();
    find<QPushButton>(w.get(), "searchConfirm")->click();
    std::printf("  %-44s %8.2f\n  %-44s %8.2f  (row %d)\n  %-44s %8.2f  (house %s)\n  %-44s %8.2f  (row %d)\n",
                "open the search panel", panel, "find a name prefix in the list", byName, nameRow,
                "move the record list to it", confirm, qPrintable(shownByName), "find a house number in the list",
                byHouse, houseRow);

    auto* name = find<QLineEdit>(w.get(), "cust_name");
    int n = 0;
    const double save = bestOf(
        5,
        [&] {
            find<QPushButton>(w.get(), "btnEdit")->click();
            name->setText(QStringLiteral("ทดสอบ บันทึก %1").arg(++n));
        },
        [&] { find<QPushButton>(w.get(), "btnSave")->click(); });
    std::printf("  %-44s %8.2f  (%s)\n", "save an edited house", save,
                dialogs.last.isEmpty() ? "saved" : qPrintable(dialogs.last));

    w->pattern().showKey(QStringLiteral("99/5000"));
    auto* plate = find<QLineEdit>(w.get(), "car_no");
    const double vehicle = bestOf(
        5,
        [&] {
            find<QPushButton>(w.get(), "vehicleAdd")->click();
            plate->setText(QStringLiteral("ทด %1").arg(++n));
        },
        [&] { find<QPushButton>(w.get(), "vehicleSave")->click(); });
    std::printf("  %-44s %8.2f  (card %s)\n", "add a vehicle (next card and insert)", vehicle,
                qPrintable(dialogs.last));
    w.reset();
    return 0;
}
