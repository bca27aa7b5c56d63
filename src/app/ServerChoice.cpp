/*
 * A data folder is on a server when it holds a connection file, and on its own database file when
 * it does not; this code reads, tries out, writes and deletes that setting. Nothing is cached:
 * serverOf reads the file again on each call, and databaseLabel and readOnlyStartMessageFor choose
 * their wording by its answer. Parsing and checking the connection string are left to Engine.
 */
#include "app/ServerChoice.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace ServerChoice {

FolderSetting ofFolder(const QString& folder)
{
    FolderSetting s;
    // A blank folder would make QDir look in the current directory, so a connection file lying
    // there could be taken for the folder's own.
    if (folder.trimmed().isEmpty())
        return s;
    const QString file = QDir(folder).filePath(Engine::serverFileName());
    if (!QFileInfo(file).isFile())
        return s;
    const Engine::ServerSetting read = Engine::readServerFile(file);
    // Set even when the file could not be used, so callers must look at error before relying on
    // conninfo.
    s.onServer = true;
    s.conninfo = read.conninfo;
    s.error = read.error;
    return s;
}

TestResult test(const QString& conninfo)
{
    TestResult r;
    const Engine::ServerSetting checked = Engine::checkConninfo(conninfo);
    if (!checked.error.isEmpty()) {
        r.message = checked.error;
        return r;
    }
    Connection c;
    if (!c.openServer(checked.conninfo)) {
        r.message = c.lastError();
        return r;
    }
    r.connected = true;
    const QString where = c.serverName();
    // No value means the catalogue could not be read, while an empty list means no table is
    // missing, so the two are told apart before size() is used.
    const std::optional<QStringList> missing = Schema::missingTables(c.db());
    if (!missing) {
        r.message = QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ แต่อ่านรายชื่อตารางในฐานข้อมูลไม่ได้").arg(where);
    } else if (missing->size() == Schema::tables().size()) {
        r.message = QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ แต่ฐานข้อมูลนี้ยังไม่มีตารางของโปรแกรม\n"
                                   "(สร้างตารางได้ด้วยคำสั่ง korvane-setup --server)")
                        .arg(where);
    } else if (!missing->isEmpty()) {
        // At most five names are shown: seven missing tables give five names and "...", exactly
        // five give no dots.
        QStringList shown = missing->mid(0, 5);
        if (missing->size() > shown.size())
            shown << QStringLiteral("...");
        r.message = QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ แต่ฐานข้อมูลนี้ไม่มีตารางของโปรแกรมบางตาราง (%2)")
                        .arg(where, shown.join(QStringLiteral(", ")));
    } else if (!Schema::isProgramDatabase(c.db())) {
        r.message = QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ แต่ฐานข้อมูลนี้ไม่มีแถวการตั้งค่าระบบ").arg(where);
    } else {
        r.programDatabase = true;
        r.message = QStringLiteral("เชื่อมต่อเครื่องแม่ข่าย %1 ได้ ฐานข้อมูลนี้มีตารางของโปรแกรมครบ").arg(where);
    }
    return r;
}

bool store(const QString& folder, bool onServer, const QString& conninfo, QString* error)
{
    if (onServer)
        return Engine::writeServerFile(folder, conninfo, error);
    QFile file(QDir(folder).filePath(Engine::serverFileName()));
    // A file that is already gone counts as success, so switching back to the database file twice
    // does no harm; conninfo plays no part here.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = QStringLiteral("ลบแฟ้มการเชื่อมต่อ %1 ไม่ได้ (%2)")
                     .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return false;
}

QString serverOf(const QString& databaseFile)
{
    const QString file = Engine::serverFileFor(databaseFile);
    if (file.isEmpty())
        return {};
    const Engine::ServerSetting s = Engine::readServerFile(file);
    // An unusable connection file gives an empty name too, so the callers then word their text for
    // the database file.
    return s.error.isEmpty() ? Engine::describe(s.conninfo) : QString();
}

QString databaseLabel(const QString& databaseFile)
{
    const QString server = serverOf(databaseFile);
    return server.isEmpty() ? QDir::toNativeSeparators(databaseFile) : QStringLiteral("ฐานข้อมูล: ") + server;
}

QString notProgramDatabaseMessage(const QString& server)
{
    return QStringLiteral("ฐานข้อมูล %1 บนเครื่องแม่ข่ายไม่ใช่ฐานข้อมูลของโปรแกรม หรือยังไม่ได้สร้างตาราง").arg(server);
}

QString readOnlyStartMessage(const QString& server)
{
    return QStringLiteral("ฐานข้อมูล %1 บนเครื่องแม่ข่ายเปิดได้เพื่ออ่านอย่างเดียว จึงบันทึกข้อมูลไม่ได้\n"
                          "กรุณาเชื่อมต่อเครื่องแม่ข่ายหลัก หรือให้สิทธิ์เขียนแก่ผู้ใช้นี้ แล้วเริ่มโปรแกรมใหม่อีกครั้ง ...")
        .arg(server);
}

QString readOnlyStartMessageFor(const QString& databaseFile)
{
    const QString server = serverOf(databaseFile);
    return server.isEmpty() ? Connection::readOnlyStartMessage(databaseFile) : readOnlyStartMessage(server);
}

} // namespace ServerChoice
