#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

// Writers of a shared database file take their turn in order. SQLite's busy wait lets in whichever
// waiter retries first, so under many workstations one of them can wait past its timeout while others
// go round again and again. Here every writer of the file first draws a ticket from a lock file beside
// the database and waits until the writer before it has ended; only then does it BEGIN IMMEDIATE. The
// file's own locks still guard the data: the queue only orders the writers, so a crashed or stopped
// workstation (whose OS locks go with it) never blocks anyone for good. The server queues its writers
// itself (the advisory lock of Engine::beginWriteStatements): nothing is queued there.
namespace WriterQueue {

enum class Outcome {
    Taken,     // the writer's turn has come: place is held
    NotQueued, // nothing to queue (the server, a memory database, a folder where no lock file can be made)
    TimedOut,  // the writers ahead did not end within the overall wait: the write is refused
};

class Place;
// Waits for db's turn among the writers of its file, at most waitMs() in all. A thread that already holds
// its process's place (a second connection's write inside the first) is not queued again: the file's
// busy timeout then decides, as it always did.
Outcome take(const QSqlDatabase& db, Place* place);

// A place in the queue, held until release() (or destruction).
class Place final {
public:
    Place();
    ~Place();
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    bool held() const;
    void release();

    struct State;

private:
    friend Outcome take(const QSqlDatabase& db, Place* place);
    std::unique_ptr<State> m_state;
};

// The overall wait, 60 s unless set (tests shorten it).
int waitMs();
void setWaitMs(int ms);

// The lock file of a database file.
QString lockFilePath(const QString& databaseFile);

} // namespace WriterQueue
