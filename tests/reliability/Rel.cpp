/*
 * Runs worker processes for the reliability tests and inspects the files they leave behind. A test
 * starts a worker, waits for a line on its standard output, then either closes its input for an
 * orderly end or kills it. The QProcess carries all state between these calls, so output not yet
 * consumed stays readable by the test.
 */
#include "Rel.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace Rel {

int count(const char* name, int ciDefault)
{
    const QByteArray var = QByteArray("KORVANE_SOAK_") + name;
    // A variable that is set but empty or not a number gives 0, not the default.
    return qEnvironmentVariableIsSet(var.constData()) ? qEnvironmentVariableIntValue(var.constData()) : ciDefault;
}

void figure(const char* row, const QString& text)
{
    qInfo("FIGURE %s %s", row, qPrintable(text));
}

std::unique_ptr<QProcess> startWorker(const QStringList& arguments)
{
    auto p = std::make_unique<QProcess>();
    // Keeps stderr text out of the lines that waitForLine compares.
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QStringLiteral(KORVANE_REL_WORKER), arguments);
    return p;
}

bool waitForLine(QProcess& p, const QByteArray& line, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        // Drained before the state check, so a line printed just before the worker exited still
        // counts. Lines ahead of the match are discarded.
        while (p.canReadLine())
            if (p.readLine().trimmed() == line)
                return true;
        if (p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(100);
    }
    return false;
}

bool stopWorker(QProcess& p, int timeoutMs)
{
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        killWorker(p);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void killWorker(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    // Its file locks are gone only once the process has ended.
    p.waitForFinished(30000);
}

QString quickCheck(const QString& databaseFile)
{
    Connection c(databaseFile);
    if (!c.isOpen())
        return c.lastError();
    QSqlQuery q(c.db());
    if (c.isServer()) {
        // The server has no check of its storage: the database must be this program's and every table
        // must read to its end.
        if (!Schema::isProgramDatabase(c.db()))
            return QStringLiteral("not the program's database");
        for (const Schema::Table& t : Schema::tables())
            if (!q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)) || !q.next())
                return q.lastError().text();
        return QStringLiteral("ok");
    }
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return q.lastError().text();
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    // Several findings become one string, so two rows "a" and "b" give "a|b".
    return found.join(QLatin1Char('|'));
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace Rel
