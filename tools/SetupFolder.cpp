/*
 * Sets up a data folder: run() builds a database file under a temporary name and renames it into
 * place, while runOnServer() makes or imports the database on a PostgreSQL server. Both finish in
 * finishFolders(), which adds the pictures and sounds and, when a working folder is given, the app
 * path and help files there. Steps report by returning false with a message in *error, so callers
 * chain them and stop at the first failure. The folder files come last, so a failure among them
 * leaves the finished database in place.
 */
#include "SetupFolder.h"

#include "ServerImport.h"

#include "app/Passwords.h"
#include "app/Restore.h"
#include "app/StartUp.h"
#include "common/Paths.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include <cmath>

namespace SetupFolder {
namespace {

// Returns false so that a caller can set the message and leave in one statement; a null error
// drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// QSaveFile writes to a temporary file and puts it under the final name in commit(). A failed
// open, a short write or a failed commit therefore leaves a file already at path as it was.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(error, QStringLiteral("เขียนแฟ้ม %1 ไม่ได้ (%2)").arg(path, f.errorString()));
    return true;
}

// A neutral picture: a soft gradient with a house outline, no text (no font is needed to draw it).
QImage picture(int w, int h, QColor top, QColor bottom)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // The line width follows the picture width but never drops below 2 pixels: a width of 640
    // gives 10, while 96 would give 1 and is raised to 2.
    p.setPen(QPen(QColor(255, 255, 255, 200), std::max(2, w / 60)));
    // All shapes are fractions of the size, so one drawing fits every picture. At 160 x 160 the
    // walls span x 48 to 112 and y 72 to 136.
    const QRectF body(w * 0.3, h * 0.45, w * 0.4, h * 0.4);
    p.drawRect(body);
    p.drawPolyline(QPolygonF({QPointF(w * 0.22, h * 0.5), QPointF(w * 0.5, h * 0.18), QPointF(w * 0.78, h * 0.5)}));
    // The door stands on the floor line: 0.62 + 0.23 equals the 0.45 + 0.4 of the walls. Change
    // one pair and the other must follow.
    p.drawRect(QRectF(w * 0.45, h * 0.62, w * 0.1, h * 0.23));
    return img;
}

// A short 16-bit mono PCM WAV: a tone that fades out, so the two gate sounds differ.
QByteArray tone(double frequency, double seconds)
{
    const int rate = 22050;
    // The cast drops a part sample: 0.5 s gives 11025 samples, and so 22050 bytes of data at two
    // bytes each.
    const int samples = static_cast<int>(rate * seconds);
    // The buffer starts uninitialized, so the loop has to write both bytes of each sample.
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // Falls in a straight line from 1 at the first sample to just above 0 at the last, so the
        // tone ends without a click. The peak of 12000 stays well inside the qint16 range.
        const double envelope = 1.0 - double(i) / samples;
        const auto v = static_cast<qint16>(12000 * envelope * std::sin(2 * M_PI * frequency * t));
        qToLittleEndian(v, data.data() + 2 * i);
    }
    QByteArray wav;
    // WAV numbers are little-endian whatever the machine, so header fields go through these two
    // helpers instead of being appended from memory.
    const auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk with its header, 8
    // for the data chunk's header, then the samples. With 22050 bytes of samples it is 22086.
    u32(36 + data.size());
    wav.append("WAVEfmt ");
    // The length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. Adding a field
    // means changing this and the 36 above.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: 22050 samples of 2 bytes make 44100. It has to agree with the block size
    // and the bits per sample below.
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(data.size());
    wav.append(data);
    return wav;
}

// The image is encoded straight into the QSaveFile, so a failed encoding is never committed over
// an existing picture. The format must be named because a device gives Qt no file suffix to judge
// by.
bool saveImage(const QImage& img, const QString& path, const char* format, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !img.save(&f, format) || !f.commit())
        return fail(error, QStringLiteral("เขียนรูป %1 ไม่ได้").arg(path));
    return true;
}

// Reads the whole resource and writes it with saveBytes(), which replaces a target that is already
// there.
bool copyResource(const QString& resource, const QString& target, QString* error)
{
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("ไม่พบแฟ้มต้นฉบับ %1").arg(resource));
    return saveBytes(target, in.readAll(), error);
}

} // namespace

QString asAppPath(const QString& folder)
{
    QString p = QDir::toNativeSeparators(QDir(folder).absolutePath());
    // absolutePath() drops a trailing slash except on a root folder, so the test avoids doubling
    // it there: "/data" becomes "/data/" and "/" stays "/".
    if (!p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}

bool writeDataFiles(const QString& dataFolder, QString* error)
{
    const QDir dir(dataFolder);
    // The subfolders come first because QSaveFile does not create folders and picture/temp.jpg is
    // written further down. mkpath() also succeeds for a folder that exists.
    for (const char* sub : {"backup", "csv", "picture"})
        if (!dir.mkpath(QString::fromLatin1(sub)))
            return fail(error, QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(dir.filePath(QString::fromLatin1(sub))));
    // Only the files that are missing: an office's own logo, pictures and sounds stay as they are.
    const auto image = [&dir, error](const QString& name, const QImage& img, const char* format) {
        const QString path = dir.filePath(name);
        // Existence alone decides; the content is not looked at, so a changed built-in picture
        // reaches only folders that lack the file.
        return QFileInfo::exists(path) || saveImage(img, path, format, error);
    };
    const auto sound = [&dir, error](const QString& name, const QByteArray& wav) {
        const QString path = dir.filePath(name);
        return QFileInfo::exists(path) || saveBytes(path, wav, error);
    };
    // The chain stops at the first file that cannot be written. Files written before it stay, and
    // a second call skips them.
    return image(QStringLiteral("logo.bmp"), picture(160, 160, QColor(0x2e, 0x6b, 0x9e), QColor(0x1b, 0x3f, 0x5e)),
                 "BMP") &&
           image(QStringLiteral("business.jpg"), picture(640, 120, QColor(0x4f, 0x9d, 0x69), QColor(0x2f, 0x5d, 0x3e)),
                 "JPEG") &&
           image(QStringLiteral("pict_help.jpg"), picture(96, 96, QColor(0xf2, 0xa6, 0x3b), QColor(0xb8, 0x6b, 0x12)),
                 "JPEG") &&
           image(QStringLiteral("picture/temp.jpg"),
                 picture(320, 240, QColor(0xbb, 0xbb, 0xbb), QColor(0x88, 0x88, 0x88)), "JPEG") &&
           sound(QStringLiteral("gate_in.wav"), tone(880, 0.35)) &&
           sound(QStringLiteral("gate_out.wav"), tone(523, 0.5));
}

QString madeHelpFolder()
{
    // The variable's value is returned as given, without a check that the folder exists;
    // linkHelpVideos() finds no files in a missing one and still succeeds.
    const QString asked = qEnvironmentVariable("KORVANE_HELP_VIDEOS");
    if (!asked.isEmpty())
        return asked;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../share/korvane/help_korvane"));
}

bool linkHelpVideos(const QString& from, const QString& to, QString* error)
{
    const QDir made(from);
    const QStringList files = made.entryList({QStringLiteral("vl_*")}, QDir::Files);
    for (const QString& name : files) {
        const QString target = QDir(to).filePath(name);
        // exists() follows links and is false for one whose video is gone; isSymLink() catches
        // that case, so the name counts as taken and no new link is tried on it.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            continue;
        // A link keeps one copy of the videos; a folder that cannot hold links gets copies.
        if (!QFile::link(made.absoluteFilePath(name), target) && !QFile::copy(made.absoluteFilePath(name), target))
            return fail(error, QStringLiteral("วางแฟ้มวิธีใช้ %1 ไม่ได้").arg(QDir::toNativeSeparators(target)));
    }
    return true;
}

bool writeHelpFiles(const QString& workingFolder, QString* error)
{
    const QDir dir(workingFolder);
    // Both folders must exist before the pages and videos are placed in them.
    if (!dir.mkpath(QStringLiteral("Thai_Langque")) || !dir.mkpath(QStringLiteral("help_korvane")))
        return fail(error, QStringLiteral("สร้างโฟลเดอร์ช่วยเหลือใน %1 ไม่ได้").arg(workingFolder));
    // Unlike the files of writeDataFiles(), these pages are overwritten on each call, so a
    // repeated setup brings them up to date. The videos come last and keep what is there.
    return copyResource(QStringLiteral(":/help/HB_korvane20.html"), dir.filePath(QStringLiteral("HB_korvane20.html")),
                        error) &&
           copyResource(QStringLiteral(":/help/Thai_Langque/index.html"),
                        dir.filePath(QStringLiteral("Thai_Langque/index.html")), error) &&
           copyResource(QStringLiteral(":/help/help_korvane/README.txt"),
                        dir.filePath(QStringLiteral("help_korvane/README.txt")), error) &&
           linkHelpVideos(madeHelpFolder(), dir.filePath(QStringLiteral("help_korvane")), error);
}

namespace {

// The first level-1 account and the staff row it points to.
bool addFirstAccount(QSqlDatabase& db, const Options& o, QString* error)
{
    const QString hash = Passwords::hash(o.adminPassword);
    // An empty hash means hashing failed. Stopping here, before the transaction, keeps an account
    // without a usable password out of the table.
    if (hash.isEmpty())
        return fail(error, QStringLiteral("สร้างรหัสผ่านไม่ได้"));
    // Both rows belong to one transaction that is committed after the second insert, and each
    // error return leaves before the commit.
    Transaction tx(db);
    QSqlQuery q(db);
    // The number '001' is the link between the two rows: the account below carries it in per_no.
    // Change it in both statements or in neither.
    q.prepare(QStringLiteral("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('001', :name, 0, 0)"));
    q.bindValue(QStringLiteral(":name"), o.adminName.isEmpty() ? o.adminLogin : o.adminName);
    if (!Sql::exec(q, error, "the first staff row"))
        return false;
    q.prepare(QStringLiteral("INSERT INTO market (usrname, passwd, name, position, ac1, per_no) "
                             "VALUES (:u, :p, :n, :pos, 1, '001')"));
    q.bindValue(QStringLiteral(":u"), o.adminLogin);
    q.bindValue(QStringLiteral(":p"), hash);
    q.bindValue(QStringLiteral(":n"), o.adminName.isEmpty() ? o.adminLogin : o.adminName);
    q.bindValue(QStringLiteral(":pos"), QStringLiteral("ผู้ดูแลระบบ"));
    if (!Sql::exec(q, error, "the first account"))
        return false;
    if (!tx.commit())
        return fail(error, tx.lastError());
    return true;
}

// The new database, complete with its first account (and the sample estate when asked for), in temp.
bool build(const Options& o, const QString& temp, QString* error)
{
    if (!Connection::createFile(temp, error))
        return false;
    // The connection is local, so it is gone before run() renames or removes the file it was open
    // on.
    Connection c(temp);
    if (!c.isOpen())
        return fail(error, c.lastError());
    if (!Schema::create(c.db(), error))
        return false;
    if (!addFirstAccount(c.db(), o, error))
        return false;
    // The callback runs last and so finds the tables and the first account already there. Its
    // failure counts like any other, and the caller discards the database.
    if (o.fill && !o.fill(c.db(), error))
        return false;
    return true;
}

bool checkAccount(const Options& o, QString* error)
{
    // A login made of spaces counts as empty; the password is tested without trimming.
    if (o.adminLogin.trimmed().isEmpty() || o.adminPassword.isEmpty())
        return fail(error, QStringLiteral("ต้องกำหนดชื่อผู้ใช้และรหัสผ่านของผู้ดูแลระบบ (--admin และ --password)"));
    // Exactly 16 characters pass and 17 are refused. QString::size() counts UTF-16 units, so a
    // Thai vowel or tone mark counts as one of its own.
    if (o.adminLogin.size() > 16 || o.adminPassword.size() > 16)
        return fail(error, QStringLiteral("ชื่อผู้ใช้และรหัสผ่านยาวได้ไม่เกิน 16 ตัวอักษร"));
    return true;
}

// The folder's own files and, when asked, the working folder's.
bool finishFolders(const Options& o, QString* error)
{
    if (!writeDataFiles(o.dataFolder, error))
        return false;
    if (!o.workingFolder.isEmpty()) {
        if (!QDir().mkpath(o.workingFolder))
            return fail(error, QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(o.workingFolder));
        // The app path is written before the help files, so it is already in place if one of those
        // fails.
        if (!StartUp::writeAppPath(o.workingFolder, asAppPath(o.dataFolder), error) ||
            !writeHelpFiles(o.workingFolder, error))
            return false;
    }
    return true;
}

// Takes away what a failed setup made on a server database that held no tables before it.
void dropCreated(QSqlDatabase& db)
{
    // Call this only for a database found empty beforehand: tables are dropped by name, whoever
    // made them. The list joins the base tables with those added up to the latest schema version.
    QStringList names;
    for (const Schema::Table& t : Schema::tables())
        names << t.name;
    names << Schema::addedTableNames(Schema::latestVersion());
    QSqlQuery q(db);
    // One statement with CASCADE makes the order of the names irrelevant, and IF EXISTS covers a
    // setup that stopped halfway. The null error keeps the message of the failure that led here.
    Sql::exec(q, QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(names.join(QStringLiteral(", "))), nullptr,
              "removing a failed setup");
    // The argument types pick out one overload; PostgreSQL's own round(numeric, integer) is not
    // affected.
    Sql::exec(q, QStringLiteral("DROP FUNCTION IF EXISTS round(double precision, integer)"), nullptr,
              "removing a failed setup");
}

} // namespace

bool run(const Options& o, QString* error, QString* oldDatabase)
{
    if (!checkAccount(o, error))
        return false;
    const QDir dir(o.dataFolder);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(o.dataFolder));
    const QString dbFile = dir.filePath(databaseFileName());
    // Every connection on the folder goes to the server its connection file names, the new file's too.
    if (!Engine::serverFileFor(dbFile).isEmpty())
        return fail(error, QStringLiteral("โฟลเดอร์ %1 ใช้ฐานข้อมูลบนเครื่องแม่ข่าย (แฟ้ม %2) ไม่ได้เปลี่ยนแปลงสิ่งใด "
                                          "(ย้ายแฟ้ม %2 ออกก่อนหากต้องการใช้แฟ้มฐานข้อมูล)")
                               .arg(o.dataFolder, Engine::serverFileName()));
    if (QFile::exists(dbFile)) {
        if (!o.force)
            return fail(error, QStringLiteral("โฟลเดอร์ %1 มีฐานข้อมูลอยู่แล้ว ไม่ได้เปลี่ยนแปลงสิ่งใด "
                                              "(ใช้ --force หากต้องการสร้างใหม่ทับของเดิม)")
                                   .arg(o.dataFolder));
    }
    // Build the database beside its final name and move it in place only when complete.
    const QString temp = dbFile + QStringLiteral(".new");
    // Clears what an interrupted earlier setup may have left, so that build() starts without a
    // file under this name.
    QFile::remove(temp);
    if (!build(o, temp, error)) {
        QFile::remove(temp);
        return false;
    }
    // Only now that the new database is complete does the old one move aside, under a name of its own.
    if (QFileInfo::exists(dbFile)) {
        const QString aside = Restore::asideName(dbFile);
        // If the old database cannot be moved it stays where it is, and the new one is thrown
        // away.
        if (!QFile::rename(dbFile, aside)) {
            QFile::remove(temp);
            return fail(error, QStringLiteral("ย้ายฐานข้อมูลเดิม %1 ไม่ได้").arg(dbFile));
        }
        // Reported before the last rename, so the caller learns where the old database went even
        // if that rename fails.
        if (oldDatabase)
            *oldDatabase = aside;
    }
    // QFile::rename() does not replace an existing file, which is why the old database has to be
    // out of the way first. If it fails, the finished database remains under its .new name.
    if (!QFile::rename(temp, dbFile))
        return fail(error, QStringLiteral("ย้ายฐานข้อมูลไปที่ %1 ไม่ได้").arg(dbFile));
    return finishFolders(o, error);
}

bool runOnServer(const Options& o, QString* error, const std::function<void(const QString& line)>& progress)
{
    const bool importing = !o.importFile.isEmpty();
    // An import creates no account here, so the login and password are demanded only for a new
    // database.
    if (!importing && !checkAccount(o, error))
        return false;
    const QDir dir(o.dataFolder);
    const QString dbFile = dir.filePath(databaseFileName());
    // Empty when the folder has no connection file; the choices below turn on this and on
    // o.server.
    const QString present = Engine::serverFileFor(dbFile);
    QString conninfo;
    if (!o.server.isEmpty()) {
        const Engine::ServerSetting s = Engine::checkConninfo(o.server);
        if (!s.error.isEmpty())
            return fail(error, s.error);
        conninfo = s.conninfo;
        // A folder already sent to a server keeps its connection file unless told otherwise.
        if (!present.isEmpty() && !o.force && Engine::readServerFile(present).conninfo != conninfo)
            return fail(error, QStringLiteral("โฟลเดอร์ %1 มีแฟ้มการเชื่อมต่อ %2 อยู่แล้ว ไม่ได้เปลี่ยนแปลงสิ่งใด "
                                              "(ใช้ --force หากต้องการเปลี่ยนไปใช้เครื่องแม่ข่ายนี้)")
                                   .arg(o.dataFolder, Engine::serverFileName()));
    } else if (!present.isEmpty()) {
        // Without a named server the folder's own connection file decides, and one that cannot be
        // used stops the setup.
        const Engine::ServerSetting s = Engine::readServerFile(present);
        if (!s.error.isEmpty())
            return fail(error, s.error);
        conninfo = s.conninfo;
    } else {
        return fail(
            error,
            QStringLiteral("ไม่ได้ระบุเครื่องแม่ข่ายฐานข้อมูล: ใช้ --server หรือโฟลเดอร์ที่มีแฟ้ม %1").arg(Engine::serverFileName()));
    }
    // A new, empty server database would hide the estate's file: only when told so (the file stays).
    if (!importing && !o.force && QFileInfo::exists(dbFile))
        return fail(error, QStringLiteral("โฟลเดอร์ %1 มีฐานข้อมูลอยู่แล้ว ไม่ได้เปลี่ยนแปลงสิ่งใด "
                                          "(ใช้ --import เพื่อย้ายข้อมูลไปยังเครื่องแม่ข่าย หรือ --force)")
                               .arg(o.dataFolder));
    // The folder is made after the checks that need no server, so a refusal by those creates
    // nothing.
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(o.dataFolder));

    if (importing) {
        const auto tableDone = [&progress](const ServerImport::TableDone& d) {
            // Calling an empty std::function throws, so a caller that wants no progress has to be
            // caught here.
            if (!progress)
                return;
            QString line = QStringLiteral("%1: %2 rows copied and checked").arg(d.table).arg(d.rows);
            if (d.blankNumbers > 0)
                line += QStringLiteral(" (%1 blank numbers stored as empty)").arg(d.blankNumbers);
            progress(line);
        };
        // The connection file is written further down, after this succeeds, so a failed import
        // does not change where the folder points.
        if (!ServerImport::run(o.importFile, conninfo, error, tableDone))
            return false;
    } else {
        Connection c;
        if (!c.openServer(conninfo, dbFile))
            return fail(error, c.lastError());
        const QString where = c.serverName();
        const std::optional<Schema::Content> content = Schema::contentOf(c.db());
        // An unreadable table list is kept apart from an empty one; taking it for empty could lead
        // dropCreated() to remove tables that were there before.
        if (!content)
            return fail(error, QStringLiteral("อ่านรายการตารางของฐานข้อมูล %1 ไม่ได้").arg(where));
        // Only a wholly empty database is accepted, stricter than an import, which also takes this
        // program's tables without rows. dropCreated() relies on this.
        if (*content != Schema::Content::Empty)
            return fail(error, (*content == Schema::Content::Other
                                    ? QStringLiteral("ฐานข้อมูล %1 บนเครื่องแม่ข่ายมีตารางอยู่แล้ว")
                                    : QStringLiteral("ฐานข้อมูล %1 บนเครื่องแม่ข่ายมีตารางของโปรแกรมนี้อยู่แล้ว"))
                                       .arg(where) +
                                   QStringLiteral(" ไม่ได้เปลี่ยนแปลงสิ่งใด (สร้างได้เฉพาะบนฐานข้อมูลว่าง)"));
        if (!Schema::create(c.db(), error) || !addFirstAccount(c.db(), o, error) ||
            (o.fill && !o.fill(c.db(), error))) {
            dropCreated(c.db());
            return false;
        }
        // Written once the database is complete, so the folder is not sent to a half-made one. If
        // writing fails, the tables are removed again.
        if (!Engine::writeServerFile(o.dataFolder, o.server, error)) {
            dropCreated(c.db());
            return false;
        }
    }
    // Without o.server the connection came from the folder's own file, so there is nothing to
    // write. The import is already committed at this point and stays on the server if this fails.
    if (importing && !o.server.isEmpty() && !Engine::writeServerFile(o.dataFolder, o.server, error))
        return false;
    if (QFileInfo::exists(dbFile) && progress)
        progress(QStringLiteral("The database file %1 stays in the folder but is no longer used: the folder's "
                                "connection file names the server.")
                     .arg(QDir::toNativeSeparators(dbFile)));
    return finishFolders(o, error);
}

} // namespace SetupFolder
