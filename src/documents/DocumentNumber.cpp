#include "documents/DocumentNumber.h"

#include "common/ThaiDate.h"

#include <QRandomGenerator>

namespace DocumentNumber {

QString seriesKey(const QString& prefix, int kind)
{
    return prefix + QString::number(kind);
}

int kindOf(const QString& number)
{
    if (number.size() < KeyLength)
        return 0;
    const QChar c = number.at(KeyLength - 1);
    return c >= QLatin1Char('1') && c <= QLatin1Char('8') ? c.unicode() - '0' : 0;
}

QString temporary()
{
    return QStringLiteral("TEMP") + QString::number(QRandomGenerator::global()->bounded(LastRunning));
}

bool isTemporary(const QString& number)
{
    return number.startsWith(QLatin1String("TEMP"));
}

bool isRunningPart(const QString& text)
{
    if (text.size() != RunningDigits)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<QString> following(const QString& counter)
{
    if (counter.size() != Length)
        return std::nullopt;
    const QString running = counter.mid(KeyLength);
    if (!isRunningPart(running))
        return std::nullopt;
    const int next = running.toInt() + 1;
    if (next > LastRunning)
        return std::nullopt;
    return counter.left(KeyLength) + ZeroPad(QString::number(next), RunningDigits);
}

} // namespace DocumentNumber
