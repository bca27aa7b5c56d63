#include "data/Connection.h"

#include "common/NumberFormat.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/Prepared.h"
#include "data/Sql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <windows.h>
#endif

namespace {
#ifndef Q_OS_UNIX
// A file's volume and file index, Windows' device and inode (its birth time may survive a delete and
// re-create under the same name); empty when the file is not there.
QByteArray windowsFileId(const QString& path)
{
    const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                                 FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok)
        return {};
    return QByteArray::number(quint64(info.dwVolumeSerialNumber)) + ':' +
           QByteArray::number((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}
#endif
} // namespace

namespace {
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("korvane-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}
} // namespace

Connection::~Connection()
{
    close();
}

namespace {
// The server session's settings: the wait for another workstation's lock is as long as the file's busy
// timeout; notices stay out of the log.
bool startServerSession(QSqlQuery& q)
{
    return q.exec(QStringLiteral("SET lock_timeout = 5000")) &&
           q.exec(QStringLiteral("SET client_min_messages = warning")) &&
           q.exec(QStringLiteral("SET client_encoding = 'UTF8'"));
}
} // namespace

namespace {
// round(x, digits) on the file rounds as the program does (RoundDecimal: half away from zero on the
// 15 significant digits), as the server's does through numeric; SQLite's own would read 144177.435
// computed as 144177.43499999994 as 144177.43.
void roundFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, RoundDecimal(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])));
}

bool addFileFunctions(const QSqlDatabase& db)
{
    sqlite3* h = Connection::handleOf(db);
    return h && sqlite3_create_function_v2(h, "round", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, roundFunction,
                                           nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

namespace {
// Whether a server connection with these libpq options, which asks for a writable server
// (target_session_attrs) and did not get one, reaches a server that answers read-only: a standby that
// has not been made the primary yet. libpq's own text for that depends on the workstation's language,
// so a connection of its own that takes any server asks it.
bool onlyReadOnlyAnswers(const QString& options)
{
    if (!options.contains(QLatin1String("target_session_attrs")))
        return false;
    const QString name = nextConnectionName();
    bool readOnly = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // libpq takes the last of a repeated option.
        probe.setConnectOptions(options + QStringLiteral(" target_session_attrs=any connect_timeout=5"));
        if (probe.open()) {
            QSqlQuery q(probe);
            readOnly = q.exec(QStringLiteral("SELECT current_setting('transaction_read_only')")) && q.next() &&
                       q.value(0).toString() == QLatin1String("on");
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return readOnly;
}

// Qt passes the options to libpq as they are; a server that does not answer gives up in 10 seconds.
QString serverOptions(const QString& conninfo)
{
    QString options = conninfo;
    if (!options.contains(QLatin1String("connect_timeout")))
        options += QStringLiteral(" connect_timeout=10");
    if (!options.contains(QLatin1String("application_name")))
        options += QStringLiteral(" application_name=korvane");
    // A server or network that dies under an open connection is noticed within about a minute (TCP
    // keepalives and an unacknowledged-send limit) instead of the system's quarter of an hour; a Unix
    // socket ignores both.
    if (!options.contains(QLatin1String("keepalives")))
        options += QStringLiteral(" keepalives=1 keepalives_idle=30 keepalives_interval=10 keepalives_count=3");
    if (!options.contains(QLatin1String("tcp_user_timeout")))
        options += QStringLiteral(" tcp_user_timeout=60000");
    return options;
}

// The file's pragmas and functions, set on every open of it.
bool startFileSession(const QSqlDatabase& db, QSqlQuery& q)
{
    return addFileFunctions(db) && q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) &&
           q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
}
} // namespace

bool Connection::open(const QString& databaseFile)
{
    const QString serverFile = Engine::serverFileFor(databaseFile);
    bool opened = false;
    if (serverFile.isEmpty()) {
        opened = openWith(databaseFile, false);
    } else {
        const Engine::ServerSetting setting = Engine::readServerFile(serverFile);
        if (!setting.error.isEmpty()) {
            close();
            m_file = databaseFile;
            m_error = setting.error;
            return false;
        }
        opened = openServer(setting.conninfo, databaseFile);
    }
    if (opened) {
        // Resolved once here, so that the check before every step does no path work.
        const QFileInfo info(databaseFile);
        m_fileStatPath = QFile::encodeName(info.absoluteFilePath());
        m_serverStatPath = QFile::encodeName(info.absoluteDir().filePath(Engine::serverFileName()));
        m_identity = identityNow();
    }
    return opened;
}

namespace {
// What tells one file from another at the same path: device and inode, or volume and file index on
// Windows; withTime adds the last change, for a file that may be edited in place. Empty when
// the file is not there.
QByteArray statIdentity(const QByteArray& path, bool withTime)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    QByteArray id = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    if (withTime)
        id +=
            ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
    return id;
#else
    QByteArray id = windowsFileId(QFile::decodeName(path));
    if (!id.isEmpty() && withTime)
        id += ' ' + QFileInfo(QFile::decodeName(path)).lastModified().toString(Qt::ISODateWithMs).toUtf8();
    return id;
#endif
}
} // namespace

QByteArray Connection::identityNow() const
{
    // On a server the folder's connection file stands for the database (replaced or edited, it may name
    // another server); a connection file that appears beside the file moves the folder to the server.
    const QByteArray server = statIdentity(m_serverStatPath, true);
    return server.isEmpty() ? statIdentity(m_fileStatPath, false) : QByteArray("server:") + server;
}

bool Connection::stillSameDatabase() const
{
    if (!isOpen() || m_identity.isEmpty())
        return false;
    return identityNow() == m_identity;
}

bool Connection::openServer(const QString& conninfo, const QString& databaseFile)
{
    close();
    m_file = databaseFile;
    m_error.clear();
    const Engine::ServerSetting setting = Engine::checkConninfo(conninfo);
    if (!setting.error.isEmpty()) {
        m_error = setting.error;
        return false;
    }
    m_name = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (!m_db.isValid()) {
        m_error = QStringLiteral("เครื่องนี้ไม่มีส่วนเชื่อมต่อฐานข้อมูล PostgreSQL (QPSQL) กรุณาติดตั้งเพิ่ม");
        close();
        return false;
    }
    const QString options = serverOptions(setting.conninfo);
    m_db.setConnectOptions(options);
    const QString where = Engine::describe(setting.conninfo);
    if (!m_db.open()) {
        qCWarning(lcDb).noquote() << "connecting to" << where << "failed:" << m_db.lastError().text();
        m_error = onlyReadOnlyAnswers(options) ? standbyOnlyMessage(where)
                                               : QStringLiteral("ไม่สามารถเชื่อมต่อเครื่องแม่ข่ายฐานข้อมูล %1 ได้ (%2)")
                                                     .arg(where, m_db.lastError().text().simplified());
        close();
        return false;
    }
    QSqlQuery q(m_db);
    if (!startServerSession(q)) {
        m_error =
            QStringLiteral("ไม่สามารถเชื่อมต่อเครื่องแม่ข่ายฐานข้อมูล %1 ได้ (%2)").arg(where, q.lastError().text().simplified());
        q = QSqlQuery();
        close();
        return false;
    }
    m_server = where;
    Sql::track(m_db);
    // Opened on what the folder's connection file names: a later switch of that file is noticed.
    if (!databaseFile.isEmpty() && identityOf(databaseFile) == QByteArray("server:") + setting.conninfo.toUtf8())
        Sql::setIdentity(m_db, databaseFile, identityOf(databaseFile));
    return true;
}

bool Connection::createFile(const QString& databaseFile, QString* error)
{
    Connection c;
    if (!c.openWith(databaseFile, true)) {
        if (error)
            *error = c.lastError();
        return false;
    }
    return true;
}

bool Connection::openWith(const QString& databaseFile, bool create)
{
    close();
    m_file = databaseFile;
    m_error.clear();
    if (!create) {
        const QFileInfo info(databaseFile);
        if (!info.exists() || !info.isFile()) {
            m_error = QStringLiteral("ไม่พบแฟ้มฐานข้อมูล %1").arg(databaseFile);
            return false;
        }
    }
    m_server.clear();
    m_name = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // A URI with mode=rw fails on a missing file instead of creating an empty one; the path is
    // percent-encoded so that '#' or '?' in a folder name cannot cut it short.
    const QString uri = QStringLiteral("file:") +
                        QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(databaseFile).absoluteFilePath(), "/")) +
                        (create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw"));
    m_db.setDatabaseName(uri);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        m_error = QStringLiteral("ไม่สามารถเปิดแฟ้มฐานข้อมูล %1 ได้ (%2)").arg(databaseFile, m_db.lastError().text());
        close();
        return false;
    }
    if (!addFileFunctions(m_db)) {
        m_error = QStringLiteral("ไม่สามารถเปิดแฟ้มฐานข้อมูล %1 ได้ (round)").arg(databaseFile);
        close();
        return false;
    }
    QSqlQuery q(m_db);
    // Reading the schema tells a real database from any other file that happens to carry the name.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString code = q.lastError().nativeErrorCode();
        // SQLITE_BUSY / SQLITE_LOCKED: another workstation holds the file longer than the busy timeout.
        if (code == QLatin1String("5") || code == QLatin1String("6"))
            m_error = fileInUseMessage(databaseFile) + QStringLiteral(" (%1)").arg(q.lastError().text());
        else
            m_error = notProgramDatabaseMessage(databaseFile);
        qCWarning(lcDb).noquote() << "opening" << databaseFile << "failed:" << q.lastError().text();
        q = QSqlQuery();
        close();
        return false;
    }
    Sql::track(m_db);
    Sql::setIdentity(m_db, databaseFile, identityOf(databaseFile));
    return true;
}

QByteArray Connection::identityOf(const QString& databaseFile)
{
    const QString serverFile = Engine::serverFileFor(databaseFile);
    if (!serverFile.isEmpty()) {
        const Engine::ServerSetting setting = Engine::readServerFile(serverFile);
        return setting.error.isEmpty() ? QByteArray("server:") + setting.conninfo.toUtf8() : QByteArray();
    }
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(databaseFile).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
#else
    return windowsFileId(databaseFile);
#endif
}

bool Connection::stillSameDatabase(const QSqlDatabase& db)
{
    const std::optional<std::pair<QString, QByteArray>> opened = Sql::identityOf(db);
    if (!opened)
        return true;
    // A file or connection file that cannot be found now (its folder away for a moment) tells nothing:
    // the write then fails or goes through as it would have.
    const QByteArray now = identityOf(opened->first);
    if (now.isEmpty() || now == opened->second)
        return true;
    qCWarning(lcDb).noquote() << "the database" << opened->first << "was replaced since this connection opened it";
    return false;
}

namespace {
struct ReopenWatcher {
    QPointer<QObject> context;
    std::function<void()> f;
};
QMutex g_watchersLock;
std::vector<ReopenWatcher> g_watchers;

void tellReopened()
{
    const QMutexLocker locker(&g_watchersLock);
    std::erase_if(g_watchers, [](const ReopenWatcher& w) { return w.context.isNull(); });
    for (const ReopenWatcher& w : g_watchers)
        QMetaObject::invokeMethod(w.context.data(), w.f, Qt::QueuedConnection);
}
} // namespace

void Connection::whenReopenedReplaced(QObject* context, std::function<void()> f)
{
    const QMutexLocker locker(&g_watchersLock);
    g_watchers.push_back({QPointer<QObject>(context), std::move(f)});
}

bool Connection::reopenReplaced(const QSqlDatabase& db)
{
    const std::optional<std::pair<QString, QByteArray>> opened = Sql::identityOf(db);
    if (!opened)
        return false;
    const QByteArray now = identityOf(opened->first);
    if (now.isEmpty())
        return false;
    QSqlDatabase again = db;
    Sql::forgetStatements(again.connectionName());
    again.close();
    if (Engine::isServer(again)) {
        const Engine::ServerSetting setting = Engine::readServerFile(Engine::serverFileFor(opened->first));
        if (!setting.error.isEmpty())
            return false;
        again.setConnectOptions(serverOptions(setting.conninfo));
    }
    QSqlQuery q(again);
    const bool reopened =
        again.open() && (Engine::isServer(again) ? startServerSession(q) : startFileSession(again, q));
    if (!reopened) {
        qCWarning(lcDb).noquote() << "opening the replaced database" << opened->first
                                  << "failed:" << again.lastError().text();
        return false;
    }
    Sql::setIdentity(again, opened->first, now);
    Sql::noteReopened(again);
    qCInfo(lcDb).noquote() << "opened the database" << opened->first << "again after it was replaced";
    tellReopened();
    return true;
}

QString Connection::replacedMessage(bool reopened)
{
    const QString changed = QStringLiteral("ฐานข้อมูลถูกเปลี่ยนแล้ว (มีการกู้คืนฐานข้อมูลจากแฟ้มสำรองที่เครื่องอื่น) "
                                           "รายการนี้ยังไม่ได้บันทึก\n");
    return changed + (reopened ? QStringLiteral("เปิดฐานข้อมูลใหม่แล้ว กรุณาตรวจสอบข้อมูลบนหน้าจอ แล้วบันทึกอีกครั้ง ...")
                               : QStringLiteral("เปิดฐานข้อมูลใหม่ไม่ได้ กรุณาปิดโปรแกรมแล้วเปิดใหม่อีกครั้ง ..."));
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    Sql::forgetStatements(m_name);
    Sql::untrack(m_db);
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_server.clear();
    m_identity.clear();
}

bool Connection::isOpen() const
{
    return !m_name.isEmpty() && m_db.isOpen();
}

sqlite3* Connection::handle() const
{
    return isOpen() ? handleOf(m_db) : nullptr;
}

sqlite3* Connection::handleOf(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

bool Connection::isReadOnly(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    if (Engine::isServer(db)) {
        // A standby of a replicated server, or a database set read-only for this role.
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT current_setting('transaction_read_only')")) && q.next() &&
               q.value(0).toString() == QLatin1String("on");
    }
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(v.data());
    return h && sqlite3_db_readonly(h, "main") == 1;
}

QString Connection::notProgramDatabaseMessage(const QString& databaseFile)
{
    return QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูลของโปรแกรม หรือเสียหาย").arg(databaseFile);
}

QString Connection::fileInUseMessage(const QString& databaseFile)
{
    return QStringLiteral("ฐานข้อมูล %1 กำลังถูกใช้งานโดยเครื่องอื่น รอสักครู่แล้วลองใหม่อีกครั้ง").arg(databaseFile);
}

QString Connection::readOnlyStartMessage(const QString& databaseFile)
{
    return QStringLiteral("แฟ้มฐานข้อมูล %1 เปิดได้เพื่ออ่านอย่างเดียว จึงบันทึกข้อมูลไม่ได้\n"
                          "กรุณาให้สิทธิ์เขียนแฟ้มนี้ แล้วเริ่มโปรแกรมใหม่อีกครั้ง ...")
        .arg(databaseFile);
}

QString Connection::readOnlySaveMessage()
{
    return QStringLiteral("ไม่สามารถบันทึกได้ แฟ้มฐานข้อมูลเปิดได้เพื่ออ่านอย่างเดียว ...");
}

QString Connection::serverReadOnlySaveMessage()
{
    return QStringLiteral("ไม่สามารถบันทึกได้ ฐานข้อมูลบนเครื่องแม่ข่ายเปิดให้อ่านอย่างเดียว รายการนี้ยังไม่ได้บันทึก\n"
                          "กรุณาแจ้งผู้ดูแลเครื่องแม่ข่าย ...");
}

QString Connection::standbyOnlyMessage(const QString& server)
{
    return QStringLiteral("เครื่องแม่ข่ายฐานข้อมูล %1 ที่ติดต่อได้เป็นเครื่องสำรอง ซึ่งยังเปิดให้อ่านอย่างเดียว "
                          "จึงบันทึกข้อมูลไม่ได้ในขณะนี้ ข้อมูลที่บันทึกไว้แล้วยังอยู่ครบ\n"
                          "กรุณาให้ผู้ดูแลเปลี่ยนเครื่องสำรองเป็นเครื่องหลัก (promote) แล้วลองอีกครั้ง ...")
        .arg(server);
}

QString Connection::refusal(const QSqlDatabase& db, const QString& usual)
{
    if (isReadOnly(db))
        return Engine::isServer(db) ? serverReadOnlySaveMessage() : readOnlySaveMessage();
    const std::optional<bool> lost = reconnectIfLost(db);
    // The primary went away and only a standby answers: the save is refused as read-only, not "try later".
    if (lost && !*lost && onlyReadOnlyAnswers(db.connectOptions()))
        return serverReadOnlySaveMessage();
    if (lost)
        return connectionLostMessage(*lost);
    const QString lasting = lastingFailureMessage(Sql::lastFailure(db));
    return lasting.isEmpty() ? usual : lasting;
}

QString Connection::lastingFailureMessage(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code == Sql::accountRefusalCode())
        return error.databaseText();
    // SQLite's codes are small numbers (an extended code keeps the primary one in its low byte); the
    // server's are five-character SQLSTATEs.
    bool ok = false;
    const int sqlite = code.size() < 5 ? code.toInt(&ok) & 0xff : -1;
    const auto is = [&](int sqliteCode, const char* sqlState) {
        return (ok && sqlite == sqliteCode) || code == QLatin1String(sqlState);
    };
    if (is(13 /* SQLITE_FULL */, "53100"))
        return QStringLiteral("ไม่สามารถบันทึกได้ พื้นที่ดิสก์ของฐานข้อมูลเต็ม รายการนี้ยังไม่ได้บันทึก\n"
                              "กรุณาเพิ่มพื้นที่ว่างบนดิสก์ (หรือแจ้งผู้ดูแลเครื่องแม่ข่าย) แล้วบันทึกอีกครั้ง ...");
    if (is(3 /* SQLITE_PERM */, "42501"))
        return QStringLiteral("ไม่สามารถบันทึกได้ ผู้ใช้นี้ไม่มีสิทธิ์เขียนฐานข้อมูล รายการนี้ยังไม่ได้บันทึก\n"
                              "กรุณาให้ผู้ดูแลระบบกำหนดสิทธิ์เขียนฐานข้อมูล ...");
    if (ok && sqlite == 8 /* SQLITE_READONLY */)
        return readOnlySaveMessage();
    if (code == QLatin1String("25006"))
        return serverReadOnlySaveMessage();
    if (ok && sqlite == 10 /* SQLITE_IOERR */)
        return QStringLiteral("ไม่สามารถบันทึกได้ อ่านหรือเขียนแฟ้มฐานข้อมูลไม่สำเร็จ (ดิสก์หรือเครือข่ายมีปัญหา)\n"
                              "กรุณาตรวจสอบดิสก์และการเชื่อมต่อเครือข่าย แล้วบันทึกอีกครั้ง ...");
    return QString();
}

QString Connection::commitOutcomeMessage(const QString& number, std::optional<bool> saved)
{
    if (!saved)
        return QStringLiteral("ไม่ทราบว่าบันทึกสำเร็จหรือไม่ เอกสารเลขที่ %1 — โปรดตรวจสอบ\n"
                              "การเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลขาดหายขณะยืนยันการบันทึก ...")
            .arg(number);
    return QStringLiteral("การเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลขาดหายขณะยืนยันการบันทึก เอกสารเลขที่ %1\n").arg(number) +
           (*saved ? QStringLiteral("ตรวจสอบแล้ว: บันทึกเรียบร้อยแล้ว ...")
                   : QStringLiteral("ตรวจสอบแล้ว: ยังไม่ได้บันทึก กรุณากดบันทึกอีกครั้ง ..."));
}

QString Connection::connectionLostMessage(bool reconnected)
{
    const QString lost = QStringLiteral("การเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลขาดหายระหว่างบันทึก รายการนี้ยังไม่ได้บันทึก "
                                        "ข้อมูลที่บันทึกไว้ก่อนหน้ายังอยู่ครบ\n");
    return lost + (reconnected ? QStringLiteral("เชื่อมต่อใหม่แล้ว กรุณากดบันทึกอีกครั้ง ...")
                               : QStringLiteral("ขณะนี้ยังติดต่อเครื่องแม่ข่ายไม่ได้ กรุณาตรวจสอบเครือข่าย "
                                                "แล้วกดบันทึกอีกครั้ง ..."));
}

QString Connection::serverAwayMessage()
{
    return QStringLiteral("ติดต่อเครื่องแม่ข่ายฐานข้อมูลไม่ได้ จึงอ่านข้อมูลไม่ได้ในขณะนี้ ข้อมูลที่บันทึกไว้ยังอยู่ครบ\n"
                          "กรุณาตรวจสอบเครือข่าย (หรือแจ้งผู้ดูแลเครื่องแม่ข่าย) แล้วลองอีกครั้ง ...");
}

std::optional<bool> Connection::reconnectIfLost(const QSqlDatabase& db)
{
    if (!db.isValid() || !Engine::isServer(db))
        return std::nullopt;
    // The driver marks the connection closed when the server ended it; else a probe tells.
    if (db.isOpen()) {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1")) || !Engine::isConnectionLost(probe.lastError()))
            return std::nullopt;
    }
    // The server's side of the connection is gone, and with it the unfinished transaction: a new session
    // with the same options lets the next save through.
    QSqlDatabase again = db;
    Sql::forgetStatements(again.connectionName()); // the server's prepared statements went with the session
    again.close();
    if (!again.open()) {
        qCWarning(lcDb).noquote() << "reconnecting to the server failed:" << again.lastError().text();
        return false;
    }
    QSqlQuery q(again);
    if (!startServerSession(q)) {
        qCWarning(lcDb).noquote() << "reconnecting to the server failed:" << q.lastError().text();
        return false;
    }
    Sql::noteReopened(again);
    qCInfo(lcDb).noquote() << "reconnected to the server after the connection was lost";
    return true;
}
