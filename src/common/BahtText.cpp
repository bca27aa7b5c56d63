#include "common/BahtText.h"

QString BahtText(const QString&, QString*)
{
    return {};
}
QString BahtText(double, QString*)
{
    return {};
}
