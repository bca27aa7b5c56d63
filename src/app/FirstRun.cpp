#include "app/FirstRun.h"

#include "data/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace FirstRun {

QString flagFileName()
{
    return QStringLiteral("first_run_done");
}

bool due(QSqlDatabase& db, const QString& dataFolder)
{
    if (dataFolder.isEmpty() || QFile::exists(QDir(dataFolder).filePath(flagFileName())))
        return false;
    // The houses and the receipts: a folder at work has either; one that cannot be read is not new.
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT (SELECT count(*) FROM customer) + (SELECT count(*) FROM invoice)"),
                   nullptr, "first run: houses and receipts") ||
        !q.next())
        return false;
    return q.value(0).toLongLong() == 0;
}

bool markDone(const QString& dataFolder, QString* error)
{
    QFile f(QDir(dataFolder).filePath(flagFileName()));
    if (f.open(QIODevice::WriteOnly) && f.write("1\n") == 2 && f.flush())
        return true;
    *error = QStringLiteral("ไม่สามารถบันทึกแฟ้ม %1 ในโฟลเดอร์ข้อมูลได้ : %2").arg(f.fileName(), f.errorString());
    return false;
}

} // namespace FirstRun
