#include "data/LiveUpdates.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/Prepared.h"
#include "data/Sql.h"

#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Live {

bool notify(QSqlDatabase& db, const QString& channel, QString* error)
{
    if (!Engine::isServer(db) || !Sql::firstNotifyInWrite(db, channel))
        return true;
    // Kept prepared: it runs inside every pass-in and fee save, under the writers' lock.
    Sql::Prepared kept(db, QStringLiteral(" select pg_notify(:pchannel, '') "));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":pchannel"), channel);
    return Sql::exec(q, error, "live update notification");
}

} // namespace Live

LiveUpdates::LiveUpdates(const QString& databaseFile, const QStringList& channels, QObject* parent)
    : QObject(parent), m_file(databaseFile), m_channels(channels)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(burstWait);
    connect(m_timer, &QTimer::timeout, this, &LiveUpdates::flush);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &LiveUpdates::retry);
    // The file has no notifications: no connection is opened for them.
    if (Engine::serverFileFor(databaseFile).isEmpty())
        return;
    listen();
    m_check = new QTimer(this);
    m_check->setInterval(checkInterval);
    connect(m_check, &QTimer::timeout, this, &LiveUpdates::checkConnection);
    m_check->start();
    // A screen's connection found the database replaced (a restore): the listening follows at once.
    Connection::whenReopenedReplaced(this, [this] { checkConnection(); });
}

LiveUpdates::~LiveUpdates()
{
    if (m_conn && m_conn->isOpen())
        disconnect(m_conn->db().driver(), nullptr, this, nullptr);
}

bool LiveUpdates::listen()
{
    m_listening = false;
    if (m_conn && m_conn->isOpen())
        disconnect(m_conn->db().driver(), nullptr, this, nullptr);
    m_conn = std::make_unique<Connection>();
    if (!m_conn->open(m_file) || !m_conn->isServer()) {
        qCWarning(lcDb).noquote() << "live updates: no listening connection:" << m_conn->lastError();
        m_conn.reset();
        return false;
    }
    QSqlDriver* driver = m_conn->db().driver();
    bool all = true;
    for (const QString& channel : std::as_const(m_channels)) {
        if (!driver->subscribeToNotification(channel)) {
            qCWarning(lcDb).noquote() << "live updates: cannot listen on" << channel << ":"
                                      << driver->lastError().text();
            all = false;
        }
    }
    connect(driver, &QSqlDriver::notification, this, &LiveUpdates::heard);
    m_listening = all;
    return all;
}

bool LiveUpdates::checkConnection()
{
    if (!m_check)
        return false;
    if (m_conn && m_listening) {
        // A restore at another workstation switched the connection file to a new database: the old one
        // hears no more changes, so the listening moves to the new one.
        if (!Connection::stillSameDatabase(m_conn->db())) {
            qCInfo(lcDb).noquote() << "live updates: the database was replaced; listening on the new one";
        } else {
            QSqlQuery q(m_conn->db());
            if (q.exec(QStringLiteral("select 1")))
                return true;
            qCWarning(lcDb).noquote() << "live updates: the listening connection was lost:" << q.lastError().text();
        }
    }
    if (!listen())
        return false;
    // Whatever changed while no one listened is shown now.
    for (const QString& channel : std::as_const(m_channels))
        m_pending.insert(channel);
    m_timer->start();
    return true;
}

void LiveUpdates::setBurstWait(int ms)
{
    m_timer->setInterval(ms);
}

void LiveUpdates::setCheckInterval(int ms)
{
    if (m_check)
        m_check->setInterval(ms);
}

void LiveUpdates::heard(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload)
{
    Q_UNUSED(source);
    Q_UNUSED(payload);
    if (!m_channels.contains(name))
        return;
    m_pending.insert(name);
    // The first of a burst starts the wait; the rest join it.
    if (!m_timer->isActive())
        m_timer->start();
}

void LiveUpdates::flush()
{
    // In the order the screen asked for the channels, each once.
    const QSet<QString> pending = std::exchange(m_pending, {});
    for (const QString& channel : m_channels)
        if (pending.contains(channel))
            emit changed(channel);
}

QString LiveUpdates::staleNote()
{
    return QStringLiteral(" — ข้อมูลอาจไม่เป็นปัจจุบัน (ติดต่อเครื่องแม่ข่ายไม่ได้ กำลังลองใหม่ ...)");
}

void LiveUpdates::setRetryWait(int ms)
{
    m_retryWait = ms;
    m_nextWait = ms;
}

void LiveUpdates::refreshFailed(const QString& channel)
{
    qCWarning(lcDb).noquote() << "live updates: the refresh after" << channel << "failed; trying again in" << m_nextWait
                              << "ms";
    m_failed.insert(channel);
    setStale(true);
    if (!m_retry->isActive()) {
        m_retry->start(m_nextWait);
        m_nextWait = std::min(m_nextWait * 2, 60000);
    }
}

void LiveUpdates::refreshed()
{
    m_failed.clear();
    m_retry->stop();
    m_nextWait = m_retryWait;
    setStale(false);
}

void LiveUpdates::retry()
{
    // Reported again as a change, in the order the screen asked for the channels.
    const QSet<QString> failed = std::exchange(m_failed, {});
    for (const QString& channel : std::as_const(m_channels))
        if (failed.contains(channel))
            emit changed(channel);
}

void LiveUpdates::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    // The owner is the screen: its window title (a property of every widget) carries the note.
    if (QObject* owner = parent()) {
        const QVariant title = owner->property("windowTitle");
        if (title.isValid()) {
            if (stale) {
                m_title = title.toString();
                owner->setProperty("windowTitle", QString(m_title + staleNote()));
            } else {
                owner->setProperty("windowTitle", m_title);
            }
        }
    }
    emit staleChanged(stale);
}
