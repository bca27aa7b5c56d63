// Saves N new documents of one kind on a database file, as a second workstation would, and prints the
// numbers it got, one per line. A save refused by the lock is tried again (the user's retry); the count
// of such retries goes to stderr. Usage: alloc_worker FILE KIND PREFIX COUNT [PAUSE_MS]; the pause between
// saves, as between two clerks' clicks, lets the other workstation's saves in between. With
// KORVANE_ALLOC_WAIT=1 in its environment the worker opens its connection, then waits for one line on
// standard input before its first save, so that two workers started one after the other begin together.
#include "common/Seams.h"
#include "data/Connection.h"
#include "documents/DocumentHeader.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {
// No box may open: the series is already started, so allocation never prompts.
class NoDialogs final : public Dialogs {
public:
    void info(const QString& text) override { shown << text; }
    void error(const QString& text) override { shown << text; }
    bool confirm(const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        prompted = true;
        return std::nullopt;
    }
    QStringList shown;
    bool prompted = false;
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && args.size() != 6) {
        std::fprintf(stderr, "usage: alloc_worker FILE KIND PREFIX COUNT [PAUSE_MS]\n");
        return 2;
    }
    Connection conn(args.at(1));
    if (!conn.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
        return 3;
    }
    const int kind = args.at(2).toInt();
    const QString prefix = args.at(3);
    const int count = args.at(4).toInt();
    const int pauseMs = args.size() == 6 ? args.at(5).toInt() : 0;
    QTextStream out(stdout);
    char go[8];
    if (qEnvironmentVariableIntValue("KORVANE_ALLOC_WAIT") == 1 && !std::fgets(go, sizeof go, stdin)) {
        std::fprintf(stderr, "no start signal\n");
        return 6;
    }
    NoDialogs dialogs;
    int retries = 0;
    for (int i = 0; i < count;) {
        DocumentHeader h;
        h.inv_type = QString::number(kind);
        h.inv_date = QStringLiteral("05/03/2567");
        h.house_no = QStringLiteral("W%1").arg(QCoreApplication::applicationPid());
        const HeaderStore::SaveResult r = HeaderStore::insertNew(conn.db(), dialogs, kind, prefix, h);
        if (dialogs.prompted) {
            std::fprintf(stderr, "unexpected first-number prompt\n");
            return 4;
        }
        if (r == HeaderStore::SaveResult::Saved) {
            out << h.inv_no << '\n';
            ++i;
            if (pauseMs > 0)
                QThread::msleep(ulong(pauseMs));
        } else if (r == HeaderStore::SaveResult::Failed && ++retries < 100000) {
            continue;
        } else {
            std::fprintf(stderr, "save refused: %s\n", qPrintable(dialogs.shown.join(QLatin1Char('|'))));
            return 5;
        }
    }
    out.flush();
    std::fprintf(stderr, "retries %d\n", retries);
    return 0;
}
