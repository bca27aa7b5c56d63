#include "common/Cp874.h"

bool AppendCp874(QByteArray&, QStringView, qsizetype*)
{
    return false;
}
QByteArray ToCp874(QStringView, qsizetype*)
{
    return {};
}
