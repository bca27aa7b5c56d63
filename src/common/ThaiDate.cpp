#include "common/ThaiDate.h"

#include "common/Seams.h"

QString FormatThaiDate(const QDate&)
{
    return kEmptyDateText;
}
QDate ParseThaiDate(const QString&, Dialogs&)
{
    return ZeroDate();
}
QDate ParseThaiDate(const QString&, bool* ok)
{
    if (ok)
        *ok = false;
    return ZeroDate();
}
bool IsValidThaiDate(const QString&)
{
    return false;
}
int ThaiMonthLength(int, int)
{
    return 0;
}
QDate MonthStart(int, int)
{
    return {};
}
QDate MonthEnd(int, int)
{
    return {};
}
QStringList CreditTermCodes()
{
    return {};
}
QStringList WarrantyTermCodes()
{
    return {};
}
QString DueDate(const QString& d, const QString&, Dialogs&)
{
    return d;
}
QString DueDate(const QString& d, const QString&)
{
    return d;
}
QString WarrantyEnd(const QString& d, const QString&, Dialogs&)
{
    return d;
}
QString WarrantyEnd(const QString& d, const QString&)
{
    return d;
}
bool CheckNumber(const QString&, Dialogs&)
{
    return false;
}
QString ZeroPad(const QString& t, int)
{
    return t;
}
QString PadTime(const QString& t)
{
    return t;
}
