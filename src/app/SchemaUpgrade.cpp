/*
 * Remembers the schema version of each database file in one process-wide map and upgrades an older
 * file once the user agrees. versionOf() fills the map and label() reads through it, while offer()
 * passes a row of gates, each returning before the later ones run: user level, fresh version,
 * consent, snapshot, upgrade. The map has no lock, so these calls must stay on one thread.
 */
#include "app/SchemaUpgrade.h"

#include "app/Backup.h"
#include "data/Connection.h"
#include "data/Log.h"
#include "data/Schema.h"

#include <QHash>

namespace SchemaUpgrade {
namespace {

QHash<QString, int>& known()
{
    static QHash<QString, int> versions;
    return versions;
}

} // namespace

std::optional<int> versionOf(const QString& databaseFile, bool fresh)
{
    if (databaseFile.isEmpty())
        return std::nullopt;
    // Dropped before the file is opened, so a read that then fails leaves no stale version behind.
    if (fresh)
        known().remove(databaseFile);
    const auto it = known().constFind(databaseFile);
    if (it != known().cend())
        return *it;
    Connection c(databaseFile);
    if (!c.isOpen())
        return std::nullopt;
    const std::optional<int> v = Schema::versionOf(c.db());
    // A failed read is not stored, so the next call tries the file again.
    if (v)
        known().insert(databaseFile, *v);
    return v;
}

QString label(const QString& databaseFile, bool fresh)
{
    const std::optional<int> v = versionOf(databaseFile, fresh);
    if (!v)
        return {};
    QString text = QStringLiteral("ฐานข้อมูลรุ่น %1").arg(*v);
    if (*v < Schema::latestVersion())
        text += QStringLiteral(" (ปรับเป็นรุ่น %1 ได้)").arg(Schema::latestVersion());
    return text;
}

QString question(int version, int latest)
{
    return QStringLiteral("ฐานข้อมูลนี้เป็นรุ่น %1 ... ต้องการปรับเป็นรุ่น %2 หรือไม่ ?").arg(version).arg(latest);
}

Outcome offer(AppContext& ctx)
{
    const QString file = ctx.session.DatabaseFile;
    if (ctx.session.UserLevel != 1 || file.isEmpty())
        return Outcome::NotNeeded;
    // Read again: another workstation may have upgraded it meanwhile.
    const std::optional<int> v = versionOf(file, true);
    const int latest = Schema::latestVersion();
    // A file newer than the program, say version 4 against 3, also ends here and is left alone.
    if (!v || *v >= latest)
        return Outcome::NotNeeded;
    if (!ctx.dialogs.confirm(question(*v, latest)))
        return Outcome::Declined;
    // The snapshot of the exit backup first: the file as it was stays in backup/ whatever happens next.
    QString error;
    if (!Backup::take(file, ctx.session.AppPath, ctx.clock.today().day(), &error)) {
        ctx.dialogs.error(QStringLiteral("สำรองฐานข้อมูลไม่สำเร็จ จึงยังไม่ได้ปรับรุ่นฐานข้อมูล\n") + error);
        return Outcome::Failed;
    }
    Connection c(file);
    // Starting as Failed sends a connection that did not open down the same path as a failed
    // upgrade.
    Schema::UpgradeResult r = Schema::UpgradeResult::Failed;
    if (c.isOpen())
        r = Schema::upgrade(c.db(), &error);
    else
        error = c.lastError();
    // Forgotten whatever the result, and before officeChanged() is emitted, so that whoever asks
    // next reads the file instead of the old number.
    known().remove(file);
    if (r == Schema::UpgradeResult::Failed) {
        qCWarning(lcDb).noquote() << "schema upgrade failed:" << error;
        ctx.dialogs.error(
            Connection::refusal(c.db(), QStringLiteral("ปรับรุ่นฐานข้อมูลไม่สำเร็จ ฐานข้อมูลยังเป็นรุ่น %1 เหมือนเดิม ...").arg(*v)));
        return Outcome::Failed;
    }
    qCInfo(lcDb) << "schema upgraded from version" << *v << "to" << latest;
    ctx.dialogs.info(QStringLiteral("ปรับฐานข้อมูลเป็นรุ่น %1 เรียบร้อยแล้ว").arg(latest));
    emit ctx.session.events->officeChanged(); // the status bar shows the new version
    return Outcome::Upgraded;
}

} // namespace SchemaUpgrade
