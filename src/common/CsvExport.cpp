#include "common/CsvExport.h"

#include "common/Seams.h"

#include <QSqlQuery>
#include <QVariant>

QString csvSavedMessage(const QString& path)
{
    return QStringLiteral("Save  ") + path + QStringLiteral(" OK...");
}
QString csvReplacedMessage(qsizetype)
{
    return {};
}
QString csvFieldText(const QVariant& v)
{
    return v.toString();
}
bool ExportQueryCsv(QSqlQuery&, const QString&, Dialogs&, CsvExportStats*, const std::function<void(qint64)>&)
{
    return false;
}
