#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Shared pieces of the reliability tests.
namespace Rel {

// A count or duration of a case: KORVANE_SOAK_<name> when set (scripts/soak sets it for long runs),
// else the small figure CI runs with.
int count(const char* name, int ciDefault);

// One line of the figures table: scripts/soak collects the lines that begin with "FIGURE".
void figure(const char* row, const QString& text);

// A worker process (rel_worker) started with the arguments; ready() waits for its "ready" line.
std::unique_ptr<QProcess> startWorker(const QStringList& arguments);
bool waitForLine(QProcess& p, const QByteArray& line, int timeoutMs = 30000);
// Closes the worker's stdin (a looping worker stops) and waits for it; true when it ended cleanly.
bool stopWorker(QProcess& p, int timeoutMs = 60000);
// kill -9, and waits until it has gone.
void killWorker(QProcess& p);

// PRAGMA quick_check on its own connection: "ok" or what it found (or why the file did not open). On a
// server: "ok" when the database is the program's and every table reads.
QString quickCheck(const QString& databaseFile);

// The bytes of a file (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

} // namespace Rel
