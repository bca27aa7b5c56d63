#pragma once

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class Connection;
class QTimer;

// Live updates between workstations on the server: a writer names a channel inside its transaction and
// every open screen listening on it hears of the change when the transaction commits (LISTEN/NOTIFY).
// On the file there are no notifications: writers send nothing and screens refresh as they always did.
namespace Live {

// Gate passes in and out (the gate log).
inline QString passChannel()
{
    return QStringLiteral("korvane_pass");
}
// Posted payments: debtor rows and the vehicles' fee cover.
inline QString payChannel()
{
    return QStringLiteral("korvane_pay");
}

// On the server, queues a notification on channel; PostgreSQL delivers it when the current transaction
// commits (at once outside a transaction) and drops it on a rollback. Nothing on the file. False when
// the statement failed (logged, the engine's text in *error when given).
bool notify(QSqlDatabase& db, const QString& channel, QString* error = nullptr);

} // namespace Live

// What a screen owns to hear of other workstations' changes: its own connection on the session's
// database that listens on the channels asked for. Notifications arrive on the thread that owns the
// connection (the driver watches its socket); a burst of them becomes one changed() per channel after a
// short wait. The connection is checked now and then: one that was lost (the server restarted, the
// network dropped) is opened again, and since changes may have been missed meanwhile every channel is
// reported changed. On the file it opens nothing and never emits.
class LiveUpdates final : public QObject {
    Q_OBJECT
public:
    LiveUpdates(const QString& databaseFile, const QStringList& channels, QObject* parent = nullptr);
    ~LiveUpdates() override;

    // True while the connection listens on every channel asked for.
    bool isListening() const { return m_listening; }
    // The wait that gathers a burst of notifications into one change (milliseconds).
    static constexpr int burstWait = 200;
    void setBurstWait(int ms);
    // How often the connection is checked (milliseconds).
    static constexpr int checkInterval = 30000;
    void setCheckInterval(int ms);
    // Checks the connection now and opens it again when it was lost; true while listening.
    bool checkConnection();

    // The screen's quiet refresh after changed(channel) failed (the server away): the change is reported
    // again after a wait (retryWait, doubled each time up to a minute), and until a refresh works the
    // title of the window that owns this object says that what it shows may be out of date.
    void refreshFailed(const QString& channel);
    // The screen's refresh worked: the title is as it was and no retry waits.
    void refreshed();
    bool isStale() const { return m_stale; }
    static constexpr int retryWait = 5000;
    void setRetryWait(int ms);
    // What the window's title gets while its rows may be out of date.
    static QString staleNote();

signals:
    // Something on channel changed at another workstation (or at another screen of this one).
    void changed(const QString& channel);
    // A refresh failed (true) or worked again after failing (false).
    void staleChanged(bool stale);

private:
    // Opens the connection and listens on every channel; false (logged) when it cannot.
    bool listen();
    void heard(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload);
    void flush();
    void retry();
    void setStale(bool stale);

    std::unique_ptr<Connection> m_conn;
    QString m_file;
    QStringList m_channels;
    QSet<QString> m_pending;
    QTimer* m_timer = nullptr;
    QTimer* m_check = nullptr;
    QTimer* m_retry = nullptr;
    QSet<QString> m_failed;
    int m_retryWait = retryWait;
    int m_nextWait = retryWait;
    bool m_listening = false;
    bool m_stale = false;
    QString m_title; // the owner's title before the stale note was added
};
