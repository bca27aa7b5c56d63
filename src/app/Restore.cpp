#include "app/Restore.h"

#include "app/Backup.h"
#include "common/FileSync.h"
#include "common/ThaiDate.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/ReadOnlyFile.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <filesystem>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace Restore {

namespace {

// Every table of this program, those of the later schema versions included.
QStringList allTables()
{
    QStringList names;
    for (const Schema::Table& t : Schema::tables())
        names << t.name;
    return names + Schema::addedTableNames(Schema::latestVersion());
}

const Schema::Table* tableOf(const QString& name)
{
    const Schema::Table* t = Schema::table(name);
    return t ? t : Schema::addedTable(name);
}

bool isNumber(Schema::Type type)
{
    return type == Schema::Type::Real || type == Schema::Type::Integer || type == Schema::Type::AutoInc;
}

// The number columns of a table, in the schema's order.
QStringList numberColumns(const Schema::Table& t)
{
    QStringList names;
    for (const Schema::Column& c : t.columns)
        if (isNumber(c.type))
            names << c.name;
    return names;
}

bool sameSum(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
}

QString fail(Outcome* out, const QString& why)
{
    out->ok = false;
    out->error = why;
    return why;
}

QString unchanged()
{
    return QStringLiteral("\nฐานข้อมูลที่ใช้งานอยู่ยังไม่ถูกเปลี่ยนแปลง ...");
}

// This machine and process, so that two workstations never write the same temporary file and a leftover
// tells whose it was.
QString temporaryFor(const QString& databaseFile)
{
    return QStringLiteral("%1.restore.%2.%3.tmp")
        .arg(databaseFile, Backup::hostTag())
        .arg(QCoreApplication::applicationPid());
}

// A restore's own mark on the new server database while it is being filled, cleared once the connection
// file names it: a database still marked by a process that has ended is a leftover of a restore cut short.
QString restoreMark()
{
    return QStringLiteral("korvane restore %1 %2").arg(Backup::hostTag()).arg(QCoreApplication::applicationPid());
}

// Whether a leftover's owner, a process of this machine (host, pid), has ended: this process's own count
// as ended, since one process runs one restore at a time. Another machine's are left alone, unless old.
bool ownerEnded(const QString& host, qint64 pid)
{
    return host == Backup::hostTag() && (pid == QCoreApplication::applicationPid() || !Backup::processRuns(pid));
}

// A file not written for this long is a leftover even when its owner (another machine's) cannot be told.
constexpr qint64 kLeftoverSecs = 3600;

QStringList removeFileLeftovers(const QString& databaseFile)
{
    QStringList removed;
    const QFileInfo db(databaseFile);
    static const QRegularExpression owner(
        QStringLiteral(R"(\.restore\.([A-Za-z0-9-]+)\.(\d+)\.tmp(?:-journal|-wal|-shm)?$)"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverSecs);
    const QFileInfoList left =
        QDir(db.absolutePath()).entryInfoList({db.fileName() + QStringLiteral(".restore.*.tmp*")}, QDir::Files);
    for (const QFileInfo& f : left) {
        const QRegularExpressionMatch m = owner.match(f.fileName());
        if (!m.hasMatch())
            continue;
        const bool cutShort =
            f.lastModified().toUTC() < before || ownerEnded(m.captured(1), m.captured(2).toLongLong());
        if (cutShort && QFile::remove(f.absoluteFilePath())) {
            qCInfo(lcDb).noquote() << "removed the leftover of a restore cut short:" << f.fileName();
            removed << f.absoluteFilePath();
        }
    }
    return removed;
}

QStringList removeServerLeftovers(const QString& databaseFile)
{
    QStringList removed;
    Connection current;
    if (!current.open(databaseFile))
        return removed;
    QSqlQuery q(current.db());
    if (!Sql::exec(q,
                   QStringLiteral("select d.datname, shobj_description(d.oid, 'pg_database') from pg_database d "
                                  "where d.datname <> current_database() "
                                  "and shobj_description(d.oid, 'pg_database') like 'korvane restore %'"),
                   nullptr, "the databases of restores cut short"))
        return removed;
    static const QRegularExpression mark(QStringLiteral(R"(^korvane restore ([A-Za-z0-9-]+) (\d+)$)"));
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9_]+_r[0-9]{14}$)"));
    QStringList gone;
    while (q.next()) {
        const QString database = q.value(0).toString();
        const QRegularExpressionMatch m = mark.match(q.value(1).toString());
        if (name.match(database).hasMatch() && m.hasMatch() && ownerEnded(m.captured(1), m.captured(2).toLongLong()))
            gone << database;
    }
    q.finish();
    for (const QString& database : std::as_const(gone)) {
        if (Sql::exec(q, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(database), nullptr,
                      "removing the database of a restore cut short")) {
            qCInfo(lcDb).noquote() << "removed the database of a restore cut short:" << database;
            removed << database;
        }
    }
    return removed;
}

// The rows of a pg_restore script's COPY blocks counted and summed, as figuresOf reads a database.
class DumpReader final {
public:
    void line(const QByteArray& raw)
    {
        QByteArray l = raw;
        if (l.endsWith('\n'))
            l.chop(1);
        if (m_table.isEmpty()) {
            static const QRegularExpression copy(
                QStringLiteral(R"re(^COPY\s+(?:\S+\.)?"?([A-Za-z0-9_]+)"?\s+\((.*)\)\s+FROM stdin;$)re"));
            const QRegularExpressionMatch m = copy.match(QString::fromUtf8(l));
            if (!m.hasMatch())
                return;
            const Schema::Table* t = tableOf(m.captured(1));
            if (!t)
                return;
            m_table = t->name;
            QStringList columns = m.captured(2).split(QLatin1Char(','));
            for (QString& c : columns)
                c = c.trimmed().remove(QLatin1Char('"'));
            m_positions.clear();
            for (const QString& c : numberColumns(*t))
                m_positions << columns.indexOf(c);
            m_receipt = m_table == QLatin1String("invoice") ? columns.indexOf(QStringLiteral("inv_no")) : -1;
            TableFigures& f = m_figures.tables[m_table];
            f.rows = 0;
            f.sums = QList<double>(m_positions.size(), 0.0);
            return;
        }
        if (l == "\\.") {
            m_table.clear();
            return;
        }
        TableFigures& f = m_figures.tables[m_table];
        ++f.rows;
        const QList<QByteArray> values = l.split('\t');
        for (qsizetype i = 0; i < m_positions.size(); ++i) {
            const int at = m_positions.at(i);
            if (at >= 0 && at < values.size() && values.at(at) != "\\N")
                f.sums[i] += values.at(at).toDouble();
        }
        if (m_receipt >= 0 && m_receipt < values.size() && values.at(m_receipt) != "\\N") {
            const QString number = QString::fromUtf8(values.at(m_receipt));
            if (number > m_figures.lastReceipt)
                m_figures.lastReceipt = number;
        }
    }
    const Figures& figures() const { return m_figures; }

private:
    Figures m_figures;
    QString m_table;
    QList<int> m_positions;
    int m_receipt = -1;
};

Candidate inspectSnapshot(const QString& file)
{
    Candidate c;
    ReadOnlyFile copy(file);
    if (!copy.isOpen()) {
        c.check = QStringLiteral("เปิดแฟ้มไม่ได้");
        return c;
    }
    QSqlQuery q(copy.db());
    QStringList found;
    if (q.exec(QStringLiteral("PRAGMA quick_check")))
        while (q.next())
            found << q.value(0).toString();
    if (found != QStringList{QStringLiteral("ok")}) {
        const QString why = q.lastError().isValid() ? q.lastError().text() : found.value(0);
        q = QSqlQuery();
        qCWarning(lcDb).noquote() << "the backup" << file << "fails its check:" << why;
        c.check = QStringLiteral("แฟ้มเสียหาย (%1)").arg(why.isEmpty() ? QStringLiteral("quick_check") : why);
        return c;
    }
    q = QSqlQuery();
    if (!Schema::isProgramDatabase(copy.db())) {
        c.check = QStringLiteral("ไม่ใช่ฐานข้อมูลของโปรแกรม (ไม่มีตารางหรือแถวตั้งค่าของโปรแกรมครบ)");
        return c;
    }
    QString error;
    if (!figuresOf(copy.db(), &c.figures, &error)) {
        c.check = QStringLiteral("อ่านข้อมูลไม่ครบ (%1)").arg(error);
        return c;
    }
    c.whole = true;
    return c;
}

Candidate inspectDump(const QString& file)
{
    Candidate c;
    const QString restore = Backup::serverTool(QStringLiteral("pg_restore"));
    if (restore.isEmpty()) {
        c.check = QStringLiteral("เครื่องนี้ไม่มีโปรแกรม pg_restore จึงตรวจแฟ้มสำรองนี้ไม่ได้");
        return c;
    }
    QByteArray listing;
    QString why;
    if (!Backup::runTool(restore, {QStringLiteral("--list"), file}, &listing, &why)) {
        c.check = QStringLiteral("แฟ้มเสียหาย (%1)").arg(why);
        return c;
    }
    const QStringList missing = Backup::tablesMissingFrom(listing);
    if (!missing.isEmpty()) {
        c.check = QStringLiteral("ไม่ใช่ฐานข้อมูลของโปรแกรม (ไม่มีตาราง %1)").arg(missing.join(QStringLiteral(", ")));
        return c;
    }
    // The listing reads only the table of contents: the rows are read through to the end and counted.
    DumpReader reader;
    if (!Backup::runTool(restore, {QStringLiteral("--file=-"), file}, nullptr, &why,
                         [&reader](const QByteArray& l) { reader.line(l); })) {
        c.check = QStringLiteral("แฟ้มเสียหาย (%1)").arg(why);
        return c;
    }
    c.figures = reader.figures();
    if (c.figures.tables.value(QStringLiteral("vantosys")).rows < 1) {
        c.check = QStringLiteral("ไม่ใช่ฐานข้อมูลของโปรแกรม (ไม่มีแถวตั้งค่าของโปรแกรม)");
        return c;
    }
    c.whole = true;
    return c;
}

bool isDump(const QString& file)
{
    return file.endsWith(QLatin1String(".dump"));
}

// conninfo naming another database: its dbname replaced, or added (after a service name it overrides
// the service's).
QString withDatabase(const QString& conninfo, const QString& database)
{
    static const QRegularExpression dbname(QStringLiteral(R"((^|\s)dbname\s*=\s*('(?:[^'\\]|\\.)*'|[^\s']*))"));
    QString out = conninfo;
    if (dbname.match(out).hasMatch())
        return out.replace(dbname, QStringLiteral("\\1dbname=") + database);
    return out + QStringLiteral(" dbname=") + database;
}

// A server that stops answering gives up as the program's own connection does.
QString withTimeout(const QString& conninfo)
{
    return conninfo.contains(QLatin1String("connect_timeout")) ? conninfo
                                                               : conninfo + QStringLiteral(" connect_timeout=10");
}

// Renames with the platform's one-step replace; false with why in *why.
bool renameFile(const QString& from, const QString& to, QString* why)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec && why)
        *why = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

// The copy's bytes on the disk before it takes the database's name: a power cut after the rename cannot
// leave an empty file there.
bool syncFile(const QString& file)
{
#ifdef Q_OS_UNIX
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
#else
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.flush();
#endif
}

void runFile(const QString& backupFile, const QString& databaseFile, const Candidate& backup,
             const std::function<void(Step)>& progress, Outcome* out)
{
    const QString dir = QFileInfo(databaseFile).absolutePath();
    const QString temp = temporaryFor(databaseFile);
    progress(Step::Copying);
    QFile::remove(temp);
    if (!QFile::copy(backupFile, temp)) {
        QFile::remove(temp);
        fail(out, QStringLiteral("คัดลอกแฟ้มสำรอง %1 ไปไว้ที่โฟลเดอร์ %2 ไม่ได้ (พื้นที่ดิสก์หรือสิทธิ์การเขียน)").arg(backupFile, dir) +
                      unchanged());
        return;
    }
    if (!syncFile(temp))
        qCWarning(lcDb).noquote() << "flushing the restored copy" << temp << "failed";
    progress(Step::CheckingCopy);
    const Candidate copy = inspectSnapshot(temp);
    const QStringList differ = copy.whole ? copy.figures.differences(backup.figures) : QStringList();
    if (!copy.whole || !differ.isEmpty()) {
        QFile::remove(temp);
        fail(out, QStringLiteral("แฟ้มที่คัดลอกมาไม่ตรงกับแฟ้มสำรอง (%1)")
                          .arg(copy.whole ? differ.join(QStringLiteral("; ")) : copy.check) +
                      unchanged());
        return;
    }

    // The writes of the other workstations end first: the restore takes its turn among the file's writers
    // and holds the write lock while the files are renamed, so no write is under way on the old file and
    // it keeps no journal of one.
    progress(Step::Waiting);
    Connection current;
    std::optional<Transaction> turn;
    if (QFileInfo::exists(databaseFile)) {
        if (current.open(databaseFile)) {
            turn.emplace(current.db());
            if (!turn->isActive()) {
                const QSqlError e = Sql::lastFailure(current.db());
                const int code = e.nativeErrorCode().size() < 5 ? e.nativeErrorCode().toInt() & 0xff : -1;
                // A damaged file (SQLITE_CORRUPT, SQLITE_NOTADB) refuses the write lock too: it is what is
                // being replaced. Anything else (the writers ahead, a lock held too long, the account
                // lowered) stops the restore.
                if (code != 11 && code != 26) {
                    const QString why = !e.isValid() || Engine::isBusy(e)
                                            ? Connection::fileInUseMessage(databaseFile)
                                            : Connection::refusal(current.db(), turn->lastError());
                    turn.reset();
                    current.close();
                    QFile::remove(temp);
                    fail(out, why + unchanged());
                    return;
                }
                qCWarning(lcDb).noquote() << "restoring over a file that takes no write lock:" << turn->lastError();
                turn.reset();
            }
        } else if (current.lastError().startsWith(Connection::fileInUseMessage(databaseFile))) {
            QFile::remove(temp);
            fail(out, current.lastError() + unchanged());
            return;
        }
    }

    progress(Step::Replacing);
    QString why;
    if (QFileInfo::exists(databaseFile)) {
        const QString aside = asideName(databaseFile);
        // A journal beside a file that took no lock belongs to the old file: it goes along with it, so
        // that it is never played into the restored one.
        const QString journal = databaseFile + QStringLiteral("-journal");
        if (QFileInfo::exists(journal) && !renameFile(journal, aside + QStringLiteral("-journal"), &why)) {
            QFile::remove(temp);
            fail(out, QStringLiteral("ย้ายแฟ้ม %1 ไม่ได้ (%2)").arg(journal, why) + unchanged());
            return;
        }
        // The old file gets its second name first and the copy then replaces the first in one rename: the
        // database's name never stands empty, even when the restore is cut short. Where the file system
        // has no such links, two renames.
        std::error_code ec;
        std::filesystem::create_hard_link(std::filesystem::path(databaseFile.toStdU16String()),
                                          std::filesystem::path(aside.toStdU16String()), ec);
        if (!ec) {
            if (!renameFile(temp, databaseFile, &why)) {
                QFile::remove(aside);
                QFile::remove(temp);
                fail(out, QStringLiteral("วางแฟ้มที่กู้คืนแทนแฟ้ม %1 ไม่ได้ (%2)").arg(databaseFile, why) + unchanged());
                return;
            }
        } else {
            if (!renameFile(databaseFile, aside, &why)) {
                QFile::remove(temp);
                fail(out, QStringLiteral("ย้ายแฟ้ม %1 ไปเก็บไว้ไม่ได้ (%2) อาจมีเครื่องอื่นเปิดแฟ้มนี้อยู่").arg(databaseFile, why) +
                              unchanged());
                return;
            }
            if (!renameFile(temp, databaseFile, &why)) {
                renameFile(aside, databaseFile, nullptr);
                QFile::remove(temp);
                fail(out, QStringLiteral("วางแฟ้มที่กู้คืนแทนแฟ้ม %1 ไม่ได้ (%2)").arg(databaseFile, why) + unchanged());
                return;
            }
        }
        out->movedAside = aside;
    } else if (!renameFile(temp, databaseFile, &why)) {
        QFile::remove(temp);
        fail(out, QStringLiteral("วางแฟ้มที่กู้คืนเป็นแฟ้ม %1 ไม่ได้ (%2)").arg(databaseFile, why));
        return;
    }
    if (!syncFolder(dir))
        qCWarning(lcDb).noquote() << "flushing the folder" << dir << "failed";
    turn.reset();
    current.close();
    out->ok = true;
    out->figures = backup.figures;
    qCInfo(lcDb).noquote() << "restored" << backupFile << "over" << databaseFile << "; the old file is"
                           << out->movedAside;
}

void runServer(const QString& backupFile, const QString& databaseFile, const Candidate& backup,
               const std::function<void(Step)>& progress, Outcome* out)
{
    const QString serverFile = Engine::serverFileFor(databaseFile);
    const Engine::ServerSetting setting = Engine::readServerFile(serverFile);
    if (!setting.error.isEmpty()) {
        fail(out, setting.error + unchanged());
        return;
    }
    const QString restore = Backup::serverTool(QStringLiteral("pg_restore"));
    progress(Step::Copying);
    QString database;
    {
        Connection current;
        if (!current.open(databaseFile)) {
            fail(out, current.lastError() + unchanged());
            return;
        }
        QSqlQuery q(current.db());
        QString why;
        if (!Sql::exec(q, QStringLiteral("select current_database()"), &why, "the database's name") || !q.next()) {
            fail(out, QStringLiteral("อ่านชื่อฐานข้อมูลจากเครื่องแม่ข่ายไม่ได้ (%1)").arg(why) + unchanged());
            return;
        }
        out->movedAside = q.value(0).toString();
        // The new name from the old one's plain characters and the time, within the server's 63 bytes.
        QString base = out->movedAside;
        base.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
        base.remove(QRegularExpression(QStringLiteral("_r[0-9]{14}$")));
        database = base.left(40) + QStringLiteral("_r") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        if (!Sql::exec(q, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(database),
                       &why, "a database for the restore")) {
            fail(out, QStringLiteral("สร้างฐานข้อมูลใหม่ %1 บนเครื่องแม่ข่ายไม่ได้ (%2)\n"
                                     "บัญชีที่ใช้ต้องมีสิทธิ์สร้างฐานข้อมูล (CREATEDB)")
                              .arg(database, why) +
                          unchanged());
            return;
        }
    }
    // Marked as this restore's until the connection file names it (removeLeftovers).
    {
        Connection admin;
        if (admin.openServer(setting.conninfo, databaseFile)) {
            QSqlQuery q(admin.db());
            Sql::exec(q, QStringLiteral("COMMENT ON DATABASE \"%1\" IS '%2'").arg(database, restoreMark()), nullptr,
                      "marking the restore's database");
        }
    }
    const QString conninfo = withDatabase(setting.conninfo, database);
    // What a failed step made is taken away again; the database in use was not touched.
    const auto dropNew = [&]() {
        Connection admin;
        if (admin.openServer(setting.conninfo, databaseFile)) {
            QSqlQuery q(admin.db());
            Sql::exec(q, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(database), nullptr,
                      "removing a failed restore");
        }
    };
    QString why;
    if (!Backup::runTool(restore,
                         {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                          QStringLiteral("--single-transaction"), QStringLiteral("--dbname=") + withTimeout(conninfo),
                          backupFile},
                         nullptr, &why)) {
        dropNew();
        fail(out, QStringLiteral("นำแฟ้มสำรองเข้าฐานข้อมูลใหม่ไม่สำเร็จ (%1)").arg(why) + unchanged());
        return;
    }
    progress(Step::CheckingCopy);
    {
        Connection restored;
        Figures figures;
        QStringList differ;
        if (!restored.openServer(conninfo, databaseFile))
            differ << restored.lastError();
        else if (!figuresOf(restored.db(), &figures, &why))
            differ << why;
        else
            differ = figures.differences(backup.figures);
        restored.close();
        if (!differ.isEmpty()) {
            dropNew();
            fail(out, QStringLiteral("ข้อมูลในฐานข้อมูลที่กู้คืนไม่ตรงกับแฟ้มสำรอง (%1)").arg(differ.join(QStringLiteral("; "))) +
                          unchanged());
            return;
        }
        out->figures = figures;
    }
    progress(Step::Replacing);
    const QString asideFile = asideName(serverFile);
    if (!QFile::copy(serverFile, asideFile) ||
        !Engine::writeServerFile(QFileInfo(serverFile).absolutePath(), conninfo, &why)) {
        QFile::remove(asideFile);
        dropNew();
        fail(out, QStringLiteral("บันทึกแฟ้มการเชื่อมต่อ %1 ไม่ได้ (%2)").arg(serverFile, why) + unchanged());
        return;
    }
    {
        // The database is the one in use now: no longer a leftover should this process end.
        Connection restored;
        if (restored.openServer(conninfo, databaseFile)) {
            QSqlQuery q(restored.db());
            Sql::exec(q, QStringLiteral("COMMENT ON DATABASE \"%1\" IS NULL").arg(database), nullptr,
                      "unmarking the restored database");
        }
    }
    out->restoredDatabase = database;
    out->ok = true;
    qCInfo(lcDb).noquote() << "restored" << backupFile << "into the new database" << database << "; the old one is"
                           << out->movedAside;
}

} // namespace

QStringList Figures::differences(const Figures& other) const
{
    QStringList out;
    QStringList names = tables.keys();
    for (const QString& n : other.tables.keys())
        if (!names.contains(n))
            names << n;
    for (const QString& n : std::as_const(names)) {
        if (!tables.contains(n) || !other.tables.contains(n)) {
            out << QStringLiteral("ตาราง %1 ไม่มีในฝั่งหนึ่ง").arg(n);
            continue;
        }
        const TableFigures& a = tables.value(n);
        const TableFigures& b = other.tables.value(n);
        bool same = a.rows == b.rows && a.sums.size() == b.sums.size();
        for (qsizetype i = 0; same && i < a.sums.size(); ++i)
            same = sameSum(a.sums.at(i), b.sums.at(i));
        if (!same)
            out << QStringLiteral("ตาราง %1: %2 แถว / %3 แถว").arg(n).arg(a.rows).arg(b.rows);
    }
    if (lastReceipt != other.lastReceipt)
        out << QStringLiteral("เลขที่ใบเสร็จล่าสุด %1 / %2").arg(lastReceipt, other.lastReceipt);
    return out;
}

bool figuresOf(QSqlDatabase& db, Figures* figures, QString* error)
{
    figures->tables.clear();
    figures->lastReceipt.clear();
    QSqlQuery q(db);
    for (const QString& name : allTables()) {
        const std::optional<bool> there = Schema::hasTable(db, name);
        if (!there) {
            if (error)
                *error = QStringLiteral("อ่านรายชื่อตารางไม่ได้");
            return false;
        }
        if (!*there)
            continue;
        const QStringList numbers = numberColumns(*tableOf(name));
        QString sql = QStringLiteral("SELECT count(*)");
        for (const QString& c : numbers)
            sql += QStringLiteral(", sum(%1)").arg(c);
        sql += QStringLiteral(" FROM ") + name;
        if (!Sql::exec(q, sql, error, "the figures of a table") || !q.next())
            return false;
        TableFigures f;
        f.rows = q.value(0).toLongLong();
        for (qsizetype i = 0; i < numbers.size(); ++i)
            f.sums << q.value(int(i) + 1).toDouble();
        figures->tables.insert(name, f);
    }
    if (!Sql::exec(q, QStringLiteral("SELECT max(inv_no) FROM invoice"), error, "the last receipt number") || !q.next())
        return false;
    figures->lastReceipt = q.value(0).toString();
    return true;
}

QStringList backupFiles(const QString& databaseFile, const QString& appPath)
{
    const bool server = !Engine::serverFileFor(databaseFile).isEmpty();
    const QString pattern = server ? QStringLiteral("dat_korvane20*.dump") : QStringLiteral("dat_korvane20*.abs");
    static const QRegularExpression name(QStringLiteral(R"(^dat_korvane20\d{1,2}\.(abs|dump)$)"));
    QStringList out;
    const QFileInfoList found = QDir(Backup::folder(appPath)).entryInfoList({pattern}, QDir::Files, QDir::Time);
    for (const QFileInfo& f : found)
        if (name.match(f.fileName()).hasMatch())
            out << f.absoluteFilePath();
    return out;
}

Candidate inspect(const QString& backupFile)
{
    const QFileInfo info(backupFile);
    Candidate c = !info.isFile()       ? Candidate{}
                  : isDump(backupFile) ? inspectDump(backupFile)
                                       : inspectSnapshot(backupFile);
    if (!info.isFile())
        c.check = QStringLiteral("ไม่พบแฟ้ม");
    c.file = info.absoluteFilePath();
    c.taken = info.lastModified();
    c.size = info.size();
    if (c.whole)
        c.check = QStringLiteral("ผ่าน");
    return c;
}

QString stepText(Step step)
{
    switch (step) {
    case Step::Checking:
        return QStringLiteral("กำลังตรวจแฟ้มสำรอง ...");
    case Step::Copying:
        return QStringLiteral("กำลังคัดลอกข้อมูลจากแฟ้มสำรอง ...");
    case Step::CheckingCopy:
        return QStringLiteral("กำลังตรวจข้อมูลที่คัดลอกกับแฟ้มสำรอง ...");
    case Step::Waiting:
        return QStringLiteral("กำลังรอเครื่องอื่นบันทึกข้อมูลให้เสร็จ ...");
    case Step::Replacing:
        return QStringLiteral("กำลังย้ายฐานข้อมูลเดิมไปเก็บไว้ และนำฐานข้อมูลที่กู้คืนมาใช้ ...");
    case Step::Done:
        return QStringLiteral("เสร็จแล้ว ...");
    }
    return QString();
}

QString asideName(const QString& file)
{
    for (int i = 1;; ++i) {
        const QString name = file + (i == 1 ? QStringLiteral(".old") : QStringLiteral(".old%1").arg(i));
        if (!QFileInfo::exists(name))
            return name;
    }
}

Outcome run(const QString& backupFile, const QString& databaseFile, const std::function<void(Step)>& progress)
{
    const auto step = [&progress](Step s) {
        if (progress)
            progress(s);
    };
    Outcome out;
    const bool server = !Engine::serverFileFor(databaseFile).isEmpty();
    if (server != isDump(backupFile)) {
        fail(&out, (server ? QStringLiteral("ฐานข้อมูลอยู่บนเครื่องแม่ข่าย ต้องใช้แฟ้มสำรอง .dump")
                           : QStringLiteral("ฐานข้อมูลเป็นแฟ้ม ต้องใช้แฟ้มสำรอง .abs")) +
                       unchanged());
        return out;
    }
    removeLeftovers(databaseFile);
    step(Step::Checking);
    const Candidate backup = inspect(backupFile);
    if (!backup.whole) {
        fail(&out, QStringLiteral("แฟ้มสำรอง %1 ใช้กู้คืนไม่ได้: %2").arg(backupFile, backup.check) + unchanged());
        return out;
    }
    if (server)
        runServer(backupFile, databaseFile, backup, step, &out);
    else
        runFile(backupFile, databaseFile, backup, step, &out);
    if (out.ok)
        step(Step::Done);
    else
        qCWarning(lcDb).noquote() << "the restore of" << backupFile << "was refused:" << out.error;
    return out;
}

QStringList removeLeftovers(const QString& databaseFile)
{
    return Engine::serverFileFor(databaseFile).isEmpty() ? removeFileLeftovers(databaseFile)
                                                         : removeServerLeftovers(databaseFile);
}

QString firstQuestion(const Candidate& backup)
{
    return QStringLiteral("ต้องการนำข้อมูลจากแฟ้มสำรอง %1\n(วันที่ %2 ลูกบ้าน %3 หลัง ใบเสร็จ %4 ใบ เลขที่ล่าสุด %5)\n"
                          "กลับมาใช้แทนฐานข้อมูลที่ใช้งานอยู่ หรือไม่ ?")
        .arg(QFileInfo(backup.file).fileName(), FormatThaiDate(backup.taken.date()))
        .arg(backup.figures.houses())
        .arg(backup.figures.receipts())
        .arg(backup.figures.lastReceipt.isEmpty() ? QStringLiteral("-") : backup.figures.lastReceipt);
}

QString secondQuestion()
{
    return QStringLiteral("ยืนยันอีกครั้ง: รายการที่บันทึกหลังวันที่ของแฟ้มสำรองจะไม่อยู่ในฐานข้อมูลที่กู้คืน\n"
                          "ฐานข้อมูลที่ใช้งานอยู่จะถูกย้ายไปเก็บไว้ (ไม่ถูกลบ) และทุกเครื่องจะต้องเปิดฐานข้อมูลใหม่\n"
                          "ต้องการกู้คืนฐานข้อมูล หรือไม่ ?");
}

QString doneMessage(const Outcome& outcome)
{
    const QString kept = outcome.restoredDatabase.isEmpty()
                             ? QStringLiteral("ฐานข้อมูลเดิมเก็บไว้ที่แฟ้ม %1").arg(outcome.movedAside)
                             : QStringLiteral("ข้อมูลที่กู้คืนอยู่ในฐานข้อมูล %1 บนเครื่องแม่ข่าย ฐานข้อมูลเดิม %2 ยังอยู่ครบ")
                                   .arg(outcome.restoredDatabase, outcome.movedAside);
    return QStringLiteral("กู้คืนฐานข้อมูลเรียบร้อยแล้ว (ลูกบ้าน %1 หลัง ใบเสร็จ %2 ใบ)\n%3\n"
                          "เครื่องอื่นที่เปิดโปรแกรมอยู่จะได้รับแจ้งและเปิดฐานข้อมูลใหม่เมื่อบันทึกครั้งถัดไป ...")
        .arg(outcome.figures.houses())
        .arg(outcome.figures.receipts())
        .arg(outcome.movedAside.isEmpty() ? QString() : kept);
}

} // namespace Restore
