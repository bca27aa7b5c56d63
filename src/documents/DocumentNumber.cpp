#include "documents/DocumentNumber.h"

#include "common/ThaiDate.h"

#include <QRandomGenerator>

#include <algorithm>

namespace DocumentNumber {

QString seriesKey(const QString& prefix, int kind)
{
    return prefix + QString::number(kind);
}

QString temporary()
{
    return QStringLiteral("TEMP") + QString::number(QRandomGenerator::global()->bounded(LastRunning));
}

bool isTemporary(const QString& number)
{
    // At most "TEMP999998": a stored number is eleven characters, also one whose prefix is "TEMP".
    const QString digits = number.mid(4);
    return number.startsWith(QLatin1String("TEMP")) && !digits.isEmpty() && number.size() < Length &&
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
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
    // The running part is characters 6 to 11: six characters that read as a whole number not below zero.
    const QString running = counter.mid(KeyLength, RunningDigits);
    if (counter.size() < KeyLength || running.size() != RunningDigits)
        return std::nullopt;
    bool ok = false;
    const int current = running.toInt(&ok);
    if (!ok || current < 0 || current >= LastRunning)
        return std::nullopt;
    return counter.left(KeyLength) + ZeroPad(QString::number(current + 1), RunningDigits);
}

} // namespace DocumentNumber
