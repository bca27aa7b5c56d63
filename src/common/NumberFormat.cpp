#include "common/NumberFormat.h"

QString maskText(NumberMask)
{
    return {};
}
QString FormatNumber(double, NumberMask)
{
    return {};
}
QString FormatMask(double, const QString&)
{
    return {};
}
QString FormatMask(const QString&, const QString&, bool* ok)
{
    if (ok)
        *ok = false;
    return {};
}
std::optional<double> ParseNumber(const QString&)
{
    return std::nullopt;
}
